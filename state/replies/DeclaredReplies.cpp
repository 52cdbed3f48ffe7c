#include "state/replies/DeclaredReplies.h"

#include "foundation/GameUtils.h"
#include "net/ReplyDeclaration.h"
#include "state/player/RecordTables.h"

void declareAllReplies()
{
    ReplyDeclarations& declarations = ReplyDeclarations::shared();
    declarations.clear();
    declarations.addTable("item", itemKeyKnown);
    declarations.addTable("card", cardKeyKnown);
    declarations.addTable(ReplyDeclarations::kAwardTypes,
                          [](const std::string& type) { return classifyAwardType(type) != kAwardKindUnknown; });
    declareRecordReplies(declarations);
    declareLoginReplies(declarations);
    declareCityReplies(declarations);
    declareFieldReplies(declarations);
    declareSocialReplies(declarations);
}
