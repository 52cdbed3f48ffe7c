#include "data/FriendTables.h"
#include "net/ReplyDeclaration.h"
#include "state/replies/DeclaredReplies.h"
#include "state/replies/SharedShapes.h"

using namespace reply_shape;
using namespace shared_shapes;

namespace {

// A question or a game master's answer: two lines of its row.
constexpr unsigned kFeedbackLength = 120;
// A fight rate shown with "%".
constexpr unsigned kRateLength = 8;

// Read for their "error" alone: what they pay or change comes in the notice sections every reply
// may carry.
constexpr const char* kReadForTheirErrorAlone[] = {"rfriend.operate",
                                                   "rfriend.remove",
                                                   "rfriend.help",
                                                   "rfriend.invite",
                                                   "rfriend.invite_union",
                                                   "rfriend.remove_union_invite",
                                                   "rfriend.operate_union",
                                                   "rfriend.gain_union_award",
                                                   "code.use_sn",
                                                   "ract.first_recharge_reward",
                                                   "ract.get_award_from_witch",
                                                   "ract.grade_reward",
                                                   "ract.login_reward",
                                                   "ract.worship",
                                                   "roperator.consume",
                                                   "roperator.deposit",
                                                   "roperator.holiday_exchange",
                                                   "roperator.recharge",
                                                   "feedback.send",
                                                   "rdailytask.award",
                                                   "rplayer.get_ach_award",
                                                   "rencounter.secrect_buy",
                                                   "rencounter.teach_card"};

// Whether the object's member table holds the key; true while the table is not loaded.
bool holdsKey(const JsonCore::Object& table, const std::string& key)
{
    return table.getSize() == 0 || table.find(key) != table.getEnd();
}

bool seaMonsterKnown(const std::string& key)
{
    const auto list = FriendBossTable.find("boss_list");
    if (list == FriendBossTable.getEnd() || list->second.getType() != JsonCore::kObject) {
        return true;
    }
    return holdsKey(list->second.getObject(), key);
}

// A friend entry, of the friend list or of a player search; the status differs between them.
ReplyShapePtr friendEntry(ReplyShapePtr status)
{
    return object({
        field("uid", id(IdForm::Text)).entryId(),
        field("name", text(kNameLength)),
        field("level", count()),
        field("vip", count()),
        field("card_key", id(IdForm::Text, kCardTable)),
        field("status", std::move(status)),
        field("ustatus", state({0, 1, 2, 3})),
        field("is_help", integer()),
        field("is_try", integer()),
        field("base_lineup_key", id(IdForm::Text)),
        field("fight", count()),
        field("issue_score", count()),
        field("win_rate", count()),
        field("issue_rank", count()),
        field("last_login_time", time()),
    });
}

void declareFriends(ReplyDeclarations& d)
{
    // Only a friend, a request either way; anything else is no relation, on no badge.
    d.declare("rfriend.get_list")
        .dataHolds({
            field("friend_list", list(friendEntry(withFallback(state({1, 2, 3}), JsonCore::Value(0))))),
        });
    // Search results also carry 0 or below for no relation.
    for (const char* search : {"rfriend.rand_list", "rfriend.search"}) {
        d.declare(search).dataHolds({
            field("friend_list", list(friendEntry(integer()))),
        });
    }
    d.declare("rfriend.batch_help")
        .dataHolds({
            field("help_ids", list(id(IdForm::Text))).need(),
        });
    d.declare("rfriend.match")
        .dataHolds({
            foughtBattle(),
        });
}

void declareSeaEvents(ReplyDeclarations& d)
{
    // A row's button sends what its state needs: a living monster's owner, a gone monster's rank
    // award. A row stays whatever it lacks (its place is what a claim takes out); one whose
    // button would send what did not read offers none.
    d.declare("rfriend.get_monster_list")
        .dataHolds({
            field("monster_list", list(object({
                                      field("uid", id(IdForm::Text)),
                                      field("monster_key", id(IdForm::Text, kSeaMonsterTable)),
                                      field("name", text(kNameLength)),
                                      field("level", count()),
                                      field("card_key", id(IdForm::Text, kCardTable)),
                                      field("monster_level", count()),
                                      field("monster_hp", count()),
                                      field("monster_max_hp", count()),
                                      // Non-zero while it can be fought; one that does not read
                                      // shows no state and offers no button.
                                      field("monster_alive", withFallback(integer(), JsonCore::Value())),
                                      field("monster_cd", time()),
                                      field("raward_id", id(IdForm::Integer)),
                                  })))
                .need(),
        });
    d.declare("monster.gain_rank_award").dataHolds({shownAwardList()});
    d.declare("monster.get_record")
        .dataHolds({
            field("monster_record_list", list(object({
                                             field("card_key", id(IdForm::Text, kCardTable)),
                                             field("level", count()),
                                             field("name", text(kNameLength)),
                                             field("fight_times", count()),
                                             field("total_hp", count()),
                                             field("rate", orInteger(text(kRateLength))),
                                         })))
                .need(),
        });
    d.declare("rencounter.encounter_refresh")
        .dataHolds({
            field("list", encounterGoodsShape()).need(),
        });
}

void declareActivities(ReplyDeclarations& d)
{
    // The turns left and the card turned, and the other cards where the server reveals them.
    const ReplyShapePtr card = object({field("0", awardShape()).need()});
    const ReplyShapePtr turns = object({
        field("award_count", count()).need(),
        field("already_get_award", card),
        field("remain", keyed(IdForm::Integer, card)),
    });
    d.declare("ract.turn_card")
        .noticeHolds({
            field("act", object({field("turn_card", turns)})),
        });
}

void declareTasks(ReplyDeclarations& d)
{
    d.declare("feedback.get_list")
        .dataHolds({
            field("list", list(object({
                              field("content", text(kFeedbackLength)),
                              field("reply", text(kFeedbackLength)),
                          }))),
        });
}

}  // namespace

void declareSocialReplies(ReplyDeclarations& declarations)
{
    declarations.addTable(kSeaMonsterTable, seaMonsterKnown);
    declareFriends(declarations);
    declareSeaEvents(declarations);
    declareActivities(declarations);
    declareTasks(declarations);
    for (const char* answered : kReadForTheirErrorAlone) {
        declarations.declare(answered);
    }
}
