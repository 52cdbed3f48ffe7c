#include "net/ReplyDeclaration.h"
#include "state/replies/DeclaredReplies.h"

using namespace reply_shape;

void declareRecordReplies(ReplyDeclarations& /*declarations*/) {}
