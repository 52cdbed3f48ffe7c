#include "net/ReplyDeclaration.h"
#include "state/replies/DeclaredReplies.h"
#include "state/replies/SharedShapes.h"

using namespace reply_shape;
using namespace shared_shapes;

namespace {

// Every server under its id, kept as it came; a name longer than its bar shows is cut to fit. The
// login sends the key and the server choice hands back the "server_id": an entry whose id is not
// its key would name two servers, and is left out.
ReplyShapePtr serverList()
{
    return entities(IdForm::Integer,
                    object({
                        field("server_id", id(IdForm::Integer)).entryId(),
                        // Without them the entry shows no name and the first status mark.
                        field("name", orInteger(text(kTextBound))),
                        field("status", integer()),
                        field("gateway", text(0)),
                    }),
                    ReplyDeclarations::kWholeEntries);
}

// The notices: a row shows the date as it came and wraps its title; the detail scrolls its text.
ReplyShapePtr boardInfo()
{
    const ReplyShapePtr notices = list(object({
        field("date", orInteger(text(0))),
        field("title_sc", orInteger(text(0))),
        field("board_sc", orInteger(text(0))),
    }));
    return object({field("base", object({field("base", notices)}))});
}

// A reply that logs an account in: the account every later request carries.
void declareAccountReply(ReplyDeclarations& declarations, const char* requestName)
{
    declarations.declare(requestName)
        .dataHolds({
            field("uid", id(IdForm::Either)).need(),
            field("game_token", orInteger(text(0))).need(),
        });
}

void declareLoginRoad(ReplyDeclarations& declarations)
{
    // The router's answer: where the game service is. Without one no later request can reach it:
    // the lookup has failed, and is sent again as one. An empty one is no address either.
    declarations.declare("service_gateway").dataHolds({field("url", text(0, 1)).failsReply()});
    declarations.declare("system.load")
        .dataHolds({
            field("version", text(0)).need(),
            // 1 the update is required, 0 offered; the step offers it for any other mode.
            field("upgrade", integer()),
            field("checksum", text(0)),
        });
    declarations.declare("account.load")
        .dataHolds({
            field("recommend_game_server_id", integer()),
            field("logined_server_ids", list(id(IdForm::Either))),
            field("all_server_list", serverList()).need(),
        });
    declareAccountReply(declarations, "account.login");
    declareAccountReply(declarations, "account.login_cb");
    declareAccountReply(declarations, "account.register");
    // Never sent by this client: nothing of their replies is read.
    declarations.declare("account.visitor_login");
    declarations.declare("account.edit");
    declarations.declare("game.load")
        .dataHolds({
            field("cdn_url", text(0)).need(),
            field("cdn_version", text(0)).need(),
            field("checksum", text(0)).need(),
        });
    // The new role's base and card come as notice sections, read as every reply's are.
    declarations.declare("rplayer.init_role");
}

void declareNews(ReplyDeclarations& declarations)
{
    // Its compass arrives as a notice section, read as every reply's are.
    declarations.declare("game.hello");
    declarations.declare("rmsg.get_list")
        .dataHolds({
            field("rmsg_list", list(messageShape())).need(),
        });
    declarations.declare("rmsg.read");
    declarations.declare("operator.board")
        .dataHolds({
            field("board_info", boardInfo()),
        });
    declarations.declare("share.day_award");
}

void declareGuideAndFight(ReplyDeclarations& declarations)
{
    // The steps each guide has done, by the guide's name.
    declarations.declare("rguide.init").dataHolds({field("guide_info", keyed(IdForm::Text, count()))});
    declarations.declare("rguide.step");
    declarations.declare("monster.attack")
        .dataHolds({
            foughtBattle(),
            field("monster_key", id(IdForm::Text)).need(),
        });
}

}  // namespace

void declareLoginReplies(ReplyDeclarations& declarations)
{
    declareLoginRoad(declarations);
    declareNews(declarations);
    declareGuideAndFight(declarations);
}
