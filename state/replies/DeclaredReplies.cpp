#include "state/replies/DeclaredReplies.h"

#include "foundation/GameUtils.h"
#include "net/ReplyDeclaration.h"
#include "state/player/RecordTables.h"
#include "state/replies/SharedShapes.h"

void declareAllReplies()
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
    // A name without a look-up would take no id: shown at start-up, where a misspelt one is found.
    declarations.reportMissingLookups();
}
