#include "net/ReplyDeclaration.h"
#include "state/replies/DeclaredReplies.h"
#include "state/replies/SharedShapes.h"

using namespace reply_shape;
using namespace shared_shapes;

namespace {

// An island's "add_type" is only compared ("exp" or the coppers); a longer one is no type.
constexpr unsigned kGainTypeLength = 16;
// A holder's uid is only compared with the player's own.
constexpr unsigned kUidLength = 32;
// The encounter kind no icon stands for.
constexpr int kUnlistedEncounter = 4;

// An opponent of the arena or the ladder. The ladder sends his uid back with a challenge, so an
// opponent without one is not offered; the arena challenges by place in the list, which must stay
// whole.
ReplyShapePtr opponent(bool uidSentBack)
{
    ReplyField uid = field("uid", id(IdForm::Text));
    if (uidSentBack) {
        uid.entryId();
    }
    return object({
        uid,
        field("name", text(kTextBound)),
        // Only shown, each as its number.
        field("vip", integer()),
        field("fight", integer()),
        field("level", integer()),
        field("rank", integer()),
        field("win_rate", integer()),
        field("lineup_key", id(IdForm::Text)),
        // One sent empty ends the arena's list; one that does not read, or names no card, is
        // drawn with the fallback head.
        field("card_key", orEmpty(id(IdForm::Text, kCardTable))),
    });
}

// The encounter a mission's fight met: none is type 0 with an empty id.
ReplyField metEncounter()
{
    return field("event_id", withFallback(id(IdForm::Either), JsonCore::Value("")));
}

// What a mission's fight tells of the encounter it met.
void declareMissionFights(ReplyDeclarations& d)
{
    d.declare("rmission.attack")
        .dataHolds({
            // 0 the server's battle, 1 a prerecorded one; another value starts no battle.
            field("x", integer()),
            field("event_type", integer()),
            metEncounter(),
            // A prerecorded battle is read from its file: the reply then holds none.
            field("battle_data", battleRecordShape()),
        });
    // A sweep's battle is shown, not played, the same record as a fight's.
    d.declare("rmission.sweep")
        .dataHolds({
            field("event_type", integer()),
            metEncounter(),
            foughtBattle(),
        });
}

void declareInventory(ReplyDeclarations& d)
{
    // What these replies bring (the items, the cards, the awards, the base) is what every reply
    // may carry.
    d.declare("ract.buy_vip_bag");
    // What a box held: the box's contents show the last awards, which its list replaces.
    for (const char* box : {"ritem.open_box", "ritem.open_key_box"}) {
        d.declare(box).dataHolds({shownAwardList()});
    }
    d.declare("ritem.sale");
    d.declare("rplayer.get_award");
    d.declare("rplayer.unlock_bag");
    d.declare("rplayer.unlock_storage");
    d.declare("shop.get_new_price")
        .dataHolds({
            // A price that does not read is shown and checked as 0.
            field("new_price_list", keyed(IdForm::Text, integer())).need(),
        });
    d.declare("shop.sbuy")
        .dataHolds({
            field("next_price", integer()),
        });
}

void declareChapters(ReplyDeclarations& d)
{
    d.declare("monster.gain_award").dataHolds({shownAwardList()});
    d.declare("monster.get_monster")
        .dataHolds({
            // The monster's figures are integers, shown as they come, as the friends' monsters'
            // are: the bar reads a share of none below zero.
            field("monster_base_info", object({
                                           field("monster_key", id(IdForm::Text, kSeaMonsterTable)),
                                           field("level", integer()),
                                           field("hp", integer()),
                                           field("max_hp", integer()),
                                           // Seconds left; the countdown shows zeros below zero.
                                           field("cd", integer()),
                                           // A combination the buttons know nothing of changes
                                           // nothing.
                                           field("alive", integer()),
                                           field("is_kill", integer()),
                                           field("is_award", integer()),
                                       }))
                .need(),
            // Asked for its "base" alone, the monster comes without the player's tries and the
            // bonus cards.
            field("monster_role_info", object({
                                           field("fight_times", integer()),
                                       })),
            field("monster_buff_cards", keyed(IdForm::Either, object({
                                                                  field("card_key", id(IdForm::Text, kCardTable)),
                                                                  field("buff", integer()),
                                                              }))),
        });
    d.declare("rchapter.get_award");
    d.declare("rplayer.get_chapter_task_award");
    d.declare("rmission.open_box").dataHolds({shownAwardList()});
    declareMissionFights(d);
    d.declare("rencounter.get_happy_encounter_list")
        .dataHolds({
            field("happy_encounter",
                  keyed(IdForm::Text,
                        object({
                            // A kind that does not read shows no icon.
                            field("type", withFallback(state({1, 2, 3, 4}), JsonCore::Value(kUnlistedEncounter))),
                            field("cd", integer()),
                        })))
                .need(),
        });
    d.declare("rencounter.encounter_detail")
        .dataHolds({
            field("cd", integer()).need(),
            field("list", encounterGoodsShape()).need(),
        });
    d.declare("rencounter.box_turn_card")
        .dataHolds({
            field("turn_key", id(IdForm::Text)).need(),
        });
}

void declareArena(ReplyDeclarations& d)
{
    d.declare("rarena.init")
        .dataHolds({
            field("arean_base_info", object({
                                         field("start_time", time()),
                                         field("end_time", time()),
                                     }))
                .need(),
        });
    // A list sent as null leaves the one kept from the last reply.
    const ReplyShapePtr opponents = withFallback(list(opponent(false)), JsonCore::Value());
    d.declare("rarena.enter")
        .dataHolds({
            field("opp_list", opponents),
        });
    d.declare("rarena.refurbish")
        .dataHolds({
            field("opp_list", opponents),
        });
    d.declare("rarena.rank_list")
        .dataHolds({
            field("rank_list", list(object({
                                   field("name", text(kTextBound)),
                                   field("score", integer()),
                                   field("win_rate", integer()),
                                   field("rank", integer()),
                                   field("level", integer()),
                                   field("card_key", id(IdForm::Text, kCardTable)),
                               })))
                .need(),
        });
    d.declare("rarena.fight")
        .dataHolds({
            foughtBattle(),
        });
    d.declare("rarena.buy_energy");
    d.declare("rarena.clear_cd");
    d.declare("rarena.get_daily_award");
}

void declareLadder(ReplyDeclarations& d)
{
    d.declare("rmatch.init")
        .dataHolds({
            field("opp_list", list(opponent(true))).need(),
        });
    d.declare("rmatch.attack")
        .dataHolds({
            foughtBattle(),
        });
    d.declare("rmatch.rank_list")
        .dataHolds({
            field("rank_list", list(object({
                                   field("rank", integer()),
                                   field("name", text(kTextBound)),
                                   // The level comes as its text.
                                   field("level", orNumberText(count())),
                                   field("card_key", id(IdForm::Text, kCardTable)),
                               })))
                .need(),
        });
    d.declare("rmatch.buy");
    d.declare("rmatch.clear_cd");
}

void declareIslands(ReplyDeclarations& d)
{
    // The rooms stand in island order: a room is never left out, or the islands after it would
    // show their neighbours' rooms.
    d.declare("island.get_list")
        .dataHolds({
            field("room_list", list(object({
                                   field("room_id", orNumberText(id(IdForm::Integer))),
                                   // Any status is shown, one below one as free and one past two
                                   // by the marker of that number; one that does not read is
                                   // none, and the room offers nothing to send.
                                   field("status", withFallback(integer(), JsonCore::Value())),
                                   field("capture_second", integer()),
                                   field("capture_name", text(kTextBound)),
                                   field("user_num", integer()),
                                   field("fight_num", integer()),
                                   field("enmity_uid", orInteger(text(kUidLength))),
                                   field("card_status", integer()),
                               })))
                .need(),
            field("garrison_cd", time()).need(),
        });
    // A fight the server settled without a battle comes with none: the rooms are asked again.
    // Whether one was won is read before it plays, and what was gained shown after it.
    d.declare("island.do_fight")
        .dataHolds({
            field("battle_data", battleRecordShape()),
            field("add_type", text(kGainTypeLength)),
            field("add_num", integer()),
        });
    d.declare("island.leave")
        .dataHolds({
            field("add_type", text(kGainTypeLength)),
            field("add_num", integer()),
        });
    d.declare("island.use_garrison_card")
        .dataHolds({
            field("garrison_cd", time()).need(),
        });
}

void declareRaids(ReplyDeclarations& d)
{
    // The dock's targets and the encounter arrive in the notice's "building", as every reply's.
    d.declare("rdock.get_targets");
    d.declare("rmarket.inquire");
    d.declare("rdock.raid");
    d.declare("rdock.accelerate_raid");
    d.declare("rdock.runaway_raid");
    d.declare("rdock.attack_raid")
        .dataHolds({
            foughtBattle(),
        });
}

}  // namespace

void declareFieldReplies(ReplyDeclarations& declarations)
{
    declareInventory(declarations);
    declareChapters(declarations);
    declareArena(declarations);
    declareLadder(declarations);
    declareIslands(declarations);
    declareRaids(declarations);
}
