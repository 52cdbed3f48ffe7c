#include "net/ReplyDeclaration.h"
#include "state/replies/DeclaredReplies.h"
#include "state/replies/SharedShapes.h"

using namespace reply_shape;
using namespace shared_shapes;

namespace {

// The code the login road's screens answer an "error" that does not read with: a refusal. Read
// as 0 it would take a garbled refusal for a login.
constexpr int kUnreadableLoginError = -1;

// The code of a reply on the login road, where nothing but a plain 0 lets the player in.
ReplyField loginErrorCode()
{
    return field("error", withFallback(integer(), JsonCore::Value(kUnreadableLoginError)));
}

// Every server under its id, kept as it came; the name sits on a bar that shrinks it to fit.
ReplyShapePtr serverList()
{
    return keyed(IdForm::Integer, object({
                                      // What the server choice hands back: a server without one
                                      // cannot be chosen, so it is left out.
                                      field("server_id", id(IdForm::Integer)).entryId(),
                                      field("name", orInteger(text(kNameLength))),
                                      field("status", integer()),
                                      field("gateway", text(0)),
                                  }));
}

// The player's messages: each a line built from its template, its time and whether it is read.
ReplyShapePtr messageList()
{
    const ReplyShapePtr shown = object({
        field("time", time()),
        field("award_list", list(awardShape())),
    });
    return list(object({
        field("type_id", id(IdForm::Integer)),
        field("msg_time", time()),
        // "1" once read; anything else is unread.
        field("status", orInteger(text(0))),
        field("data", shown),
    }));
}

// The notices: a row shows the date and two lines of title; the detail scrolls its text.
ReplyShapePtr boardInfo()
{
    const ReplyShapePtr notices = list(object({
        field("date", orInteger(text(16))),
        field("title_sc", orInteger(text(48))),
        field("board_sc", orInteger(text(0))),
    }));
    return object({field("base", object({field("base", notices)}))});
}

// A reply that logs an account in: the account every later request carries.
void declareAccountReply(ReplyDeclarations& declarations, const char* requestName)
{
    declarations.declare(requestName)
        .dataHolds({
            loginErrorCode(),
            field("uid", id(IdForm::Either)),
            field("game_token", orInteger(text(0))),
        });
}

void declareLoginRoad(ReplyDeclarations& declarations)
{
    // The router's answer: where the game service is.
    declarations.declare("service_gateway").dataHolds({field("url", text(0)).need()});
    declarations.declare("system.load")
        .dataHolds({
            field("version", text(0)).need(),
            // 1 the update is required, 0 offered.
            field("upgrade", state({0, 1})),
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
    declareAccountReply(declarations, "account.visitor_login");
    // Never sent by this client: nothing of its reply is read.
    declarations.declare("account.edit").dataIs(any());
    declarations.declare("game.load")
        .dataHolds({
            field("cdn_url", text(0)).need(),
            field("cdn_version", text(0)).need(),
            field("checksum", text(0)).need(),
        });
    // The new role's base and card come as notice sections, read as every reply's are.
    declarations.declare("rplayer.init_role").dataHolds({loginErrorCode()});
}

void declareNews(ReplyDeclarations& declarations)
{
    // Its compass arrives as a notice section, read as every reply's are.
    declarations.declare("game.hello").dataHolds({errorField()});
    declarations.declare("rmsg.get_list")
        .dataHolds({
            field("rmsg_list", messageList()).need(),
        });
    declarations.declare("rmsg.read").dataHolds({errorField()});
    declarations.declare("operator.board")
        .dataHolds({
            errorField(),
            field("board_info", boardInfo()),
        });
    declarations.declare("share.day_award").dataHolds({errorField(), field("award_list", list(awardShape()))});
}

void declareGuideAndFight(ReplyDeclarations& declarations)
{
    // The steps each guide has done, by the guide's name.
    declarations.declare("rguide.init").dataHolds({errorField(), field("guide_info", keyed(IdForm::Text, count()))});
    declarations.declare("rguide.step").dataHolds({errorField()});
    // The battle record has its own reader; here it only has to be one. One that is not reads
    // as none, so no fight starts on it.
    declarations.declare("monster.attack")
        .dataHolds({
            errorField(),
            field("battle_data", withFallback(object({}), JsonCore::Value())),
            field("monster_key", id(IdForm::Text)),
        });
}

}  // namespace

void declareLoginReplies(ReplyDeclarations& declarations)
{
    declareLoginRoad(declarations);
    declareNews(declarations);
    declareGuideAndFight(declarations);
}
