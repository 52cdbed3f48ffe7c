#include "state/replies/DeclaredReplies.h"

#include <algorithm>
#include <vector>

#include "foundation/GameUtils.h"
#include "net/ReplyDeclaration.h"
#include "state/player/RecordTables.h"
#include "state/replies/SharedShapes.h"

bool isAwardType(const std::string& type)
{
    // The types an award may name, in order: asked for every award of a long list.
    static const std::vector<std::string> kTypes = [] {
        std::vector<std::string> types = resourceAwardTypes();
        types.push_back("card");
        types.push_back("item");
        std::sort(types.begin(), types.end());
        return types;
    }();
    return std::binary_search(kTypes.begin(), kTypes.end(), type);
}

std::vector<ReplyDeclarer>& replyDeclarers()
{
    static std::vector<ReplyDeclarer> declarers = {declareRecordReplies, declareLoginReplies, declareCityReplies,
                                                   declareFieldReplies, declareSocialReplies};
    return declarers;
}

bool declareAllReplies(std::string* missing)
{
    ReplyDeclarations& declarations = ReplyDeclarations::shared();
    declarations.clear();
    declarations.addTable(shared_shapes::kItemTable, itemKeyKnown);
    declarations.addTable(shared_shapes::kCardTable, cardKeyKnown);
    declarations.addTable(shared_shapes::kTroopTable, troopKeyKnown);
    declarations.addTable(ReplyDeclarations::kAwardTypes, isAwardType);
    for (const ReplyDeclarer declare : replyDeclarers()) {
        declare(declarations);
    }
    // A name without a look-up would take no id: start-up stops on it, where a misspelt one is found.
    declarations.reportMissingLookups();
    const std::vector<std::string> unknown = declarations.missingLookups();
    if (missing != nullptr) {
        missing->clear();
        for (const std::string& named : unknown) {
            *missing += (missing->empty() ? "" : ", ") + named;
        }
    }
    return unknown.empty();
}
