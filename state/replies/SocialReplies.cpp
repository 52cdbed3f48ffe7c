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
                                                   "ract.grade_reward",
                                                   "ract.login_reward",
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

// A list the screen reads only where it is given: one given as null is none, and one that does not
// read is none too, so that what the player has stands.
ReplyShapePtr listWhereGiven(ReplyShapePtr entry)
{
    return withFallback(list(std::move(entry)), JsonCore::Value());
}

// A friend entry, of the friend list or of a player search; the status and the portrait's card
// differ between them. Levels, powers, ranks and times are shown as they come, whatever their sign.
ReplyShapePtr friendEntry(ReplyShapePtr status, ReplyShapePtr cardKey)
{
    return object({
        field("uid", id(IdForm::Text)).entryId(),
        field("name", text(kTextBound)),
        field("level", integer()),
        field("vip", integer()),
        field("card_key", std::move(cardKey)),
        field("status", std::move(status)),
        field("ustatus", state({0, 1, 2, 3})),
        field("is_help", integer()),
        field("is_try", integer()),
        // A formation the table lacks, or none at all, shows the empty picture.
        field("base_lineup_key", text(kKeyLength)),
        field("fight", integer()),
        field("issue_score", integer()),
        field("win_rate", integer()),
        field("issue_rank", integer()),
        field("last_login_time", integer()),
    });
}

void declareFriends(ReplyDeclarations& d)
{
    // Only a friend, a request either way; anything else is no relation, on no badge.
    d.declare("rfriend.get_list")
        .dataHolds({
            field("friend_list", listWhereGiven(friendEntry(withFallback(state({1, 2, 3}), JsonCore::Value(0)),
                                                            id(IdForm::Text, kCardTable)))),
        });
    // Search results also carry 0 or below for no relation, and a player without a portrait or a
    // name comes with an empty one; a portrait that does not read is none.
    for (const char* search : {"rfriend.rand_list", "rfriend.search"}) {
        d.declare(search).dataHolds({
            field("friend_list",
                  listWhereGiven(friendEntry(integer(), withFallback(text(kKeyLength), JsonCore::Value())))),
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
    // button would send what did not read offers none. A list left out is no monster.
    d.declare("rfriend.get_monster_list")
        .dataHolds({
            field("monster_list", listWhereGiven(object({
                                      field("uid", id(IdForm::Text)),
                                      field("monster_key", id(IdForm::Text, kSeaMonsterTable)),
                                      field("name", text(kTextBound)),
                                      field("level", integer()),
                                      field("card_key", id(IdForm::Text, kCardTable)),
                                      field("monster_level", integer()),
                                      field("monster_hp", integer()),
                                      field("monster_max_hp", integer()),
                                      // Non-zero while it can be fought; one that does not read
                                      // shows no state and offers no button.
                                      field("monster_alive", withFallback(integer(), JsonCore::Value())),
                                      // Seconds left; the countdown shows zeros below zero.
                                      field("monster_cd", integer()),
                                      // Sent back as it came, the server answering for it; one
                                      // that does not read offers no button.
                                      field("raward_id", withFallback(integer(), JsonCore::Value())),
                                  }))),
        });
    d.declare("monster.gain_rank_award").dataHolds({shownAwardList()});
    // A list left out is no record.
    d.declare("monster.get_record")
        .dataHolds({
            field("monster_record_list", listWhereGiven(object({
                                             field("card_key", id(IdForm::Text, kCardTable)),
                                             field("level", integer()),
                                             field("name", text(kTextBound)),
                                             field("fight_times", integer()),
                                             field("total_hp", integer()),
                                             field("rate", orInteger(text(kRateLength))),
                                         }))),
        });
    // A list left out is an offer of nothing.
    d.declare("rencounter.encounter_refresh")
        .dataHolds({
            field("list", withFallback(encounterGoodsShape(), JsonCore::Value())),
        });
}

void declareActivities(ReplyDeclarations& d)
{
    // The turns left and the card turned, and the other cards where the server reveals them.
    const ReplyShapePtr card = object({field("0", awardShape()).need()});
    const ReplyShapePtr turns = object({
        field("award_count", integer()).need(),
        field("already_get_award", card),
        field("remain", keyed(IdForm::Integer, card)),
    });
    d.declare("ract.turn_card")
        .noticeHolds({
            field("act", object({field("turn_card", turns)})),
        });
    // The worship's state and day count as the reply leaves them; the awards it paid come in the
    // notice's "awards".
    d.declare("ract.worship")
        .noticeHolds({
            field("act", object({field("worship", object({
                                                      field("status", integer()),
                                                      field("day_count", integer()),
                                                  }))})),
        });
    // The claim states of the two windows (1 claimed).
    d.declare("ract.get_award_from_witch")
        .noticeHolds({
            field("act", object({field("witch", object({
                                                    field("status1", integer()),
                                                    field("status2", integer()),
                                                }))})),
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
