#include "net/ReplyDeclaration.h"
#include "state/replies/DeclaredReplies.h"

using namespace reply_shape;

void declareSocialReplies(ReplyDeclarations& /*declarations*/) {}
