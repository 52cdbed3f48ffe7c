#include "state/replies/DeclaredReplies.h"

#include <vector>

#include "foundation/GameUtils.h"
#include "net/ReplyDeclaration.h"
#include "state/player/RecordTables.h"
#include "state/replies/SharedShapes.h"

bool declareAllReplies(std::string* missing)
{
    ReplyDeclarations& declarations = ReplyDeclarations::shared();
    declarations.clear();
    declarations.addTable(shared_shapes::kItemTable, itemKeyKnown);
    declarations.addTable(shared_shapes::kCardTable, cardKeyKnown);
    declarations.addTable(ReplyDeclarations::kAwardTypes,
                          [](const std::string& type) { return classifyAwardType(type) != kAwardKindUnknown; });
    declareRecordReplies(declarations);
    declareLoginReplies(declarations);
    declareCityReplies(declarations);
    declareFieldReplies(declarations);
    declareSocialReplies(declarations);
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
