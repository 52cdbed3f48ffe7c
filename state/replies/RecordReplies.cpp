#include <utility>

#include "net/ReplyDeclaration.h"
#include "state/replies/DeclaredReplies.h"
#include "state/replies/SharedShapes.h"

using namespace reply_shape;
using namespace shared_shapes;

namespace {

// A date or an icon name of an activity: short, and never shown whole when longer.
constexpr unsigned kShortTextLength = 32;

// The same object with more members (a load section holds what its notice holds, and more).
ReplyShapePtr withMembers(const ReplyShapePtr& shape, std::initializer_list<ReplyField> more)
{
    auto grown = std::make_shared<ReplyShape>(*shape);
    grown->fields.insert(grown->fields.end(), more);
    return grown;
}

// The base values as a notice changes them. Cool-downs keep their sign, as do the flags, the
// main card's id and the storehouse's capacity.
ReplyShapePtr baseNoticeShape()
{
    return object({
        field("is_guide", integer()),
        field("level", count()),
        field("exp", count()),
        field("copper", count()),
        field("gold", count()),
        field("rum", count()),
        field("cash", count()),
        field("honor", count()),
        field("star", count()),
        field("star_level", count()),
        field("recharge_cash", count()),
        field("vip", count()),
        field("compass", count()),
        field("max_compass", count()),
        field("next_compass_cd", integer()),
        field("finish_compass_cd", integer()),
        field("hp", count()),
        field("max_hp", count()),
        field("energy", count()),
        field("max_energy", count()),
        field("mana", count()),
        field("max_mana", count()),
        field("card_max_level", count()),
        field("main_card_id", integer()),
        field("max_card_count", count()),
        field("max_item_count", integer()),
        field("free_slot_info", keyed(IdForm::Text, object({
                                                        field("cd", integer()),
                                                        field("num", count()),
                                                        field("free", count()),
                                                        field("times", count()),
                                                    }))),
        // Troop key to the troop's level.
        field("troop", keyed(IdForm::Text, count())),
        field("base_lineup_key", id(IdForm::Text)),
        // Card ids by position, 0 where none stands: a position is never left out.
        field("base_lineup_info", list(integer())),
        field("lab_research_cd", integer()),
        // A research list comes keyed by research id or as a list of levels: the base's own
        // reading checks it in either shape.
        field("lab_research_list", any()),
        field("unlock_item_count", count()),
        field("unlock_card_count", count()),
        field("max_friend_num", count()),
        field("max_union_num", count()),
        field("union_award_info", object({})),
    });
}

ReplyShapePtr arenaShape()
{
    return object({
        // The ranking may give "not ranked" below zero.
        field("arena_id", integer()),
        field("issue_rank", integer()),
        field("daily_score", count()),
        field("issue_score", count()),
        field("win_rate", count()),
        field("opp_cd", integer()),
        // The claimed daily tiers by index.
        field("daily_award_info", list(id(IdForm::Integer))),
    });
}

// The buildings, as loaded and as a notice changes them.
ReplyShapePtr buildingShape()
{
    const auto building = [](std::initializer_list<ReplyField> own) {
        return withMembers(object({
                               field("unlock", integer()),
                               field("lv", count()),
                               field("lv_cd", integer()),
                           }),
                           own);
    };
    return object({
        field("castle", building({field("postions", any())})),
        field("dock", building({
                          field("plunder_cd", integer()),
                          field("raid_cd", integer()),
                          field("rob_cd", integer()),
                          field("retrieve_targets_cd", integer()),
                          field("retrieve_times", count()),
                          field("meet_player", integer()),
                          // The attack on a met ship sends his uid.
                          field("meet_player_infos", list(object({
                                                         field("uid", id(IdForm::Text)).entryId(),
                                                         field("main_card_key", id(IdForm::Text, kCardTable)),
                                                         field("name", orInteger(text(kNameLength))),
                                                         field("level", orNumberText(count())),
                                                     }))),
                          // Slot "1" to "3" to its target.
                          field("raid_targets", keyed(IdForm::Integer, object({
                                                                           field("key", id(IdForm::Text)),
                                                                           field("status", state({0, 1, 2})),
                                                                       }))),
                          field("raid_target_key", id(IdForm::Either)),
                          field("raid_can_gain", integer()),
                          field("raid_battle_result", integer()),
                          field("plunder_award_list", list(awardShape())),
                      })),
        field("tower", building({
                           field("exc_mana_cd", integer()),
                           field("exc_mana_list", list(any())),
                       })),
        field("tavern", building({field("free_enlist_cd", integer())})),
        field("smithy", building({})),
        field("lab", building({field("lab_cd", integer())})),
        field("market", building({
                            field("rum_cd", integer()),
                            field("rum_bonus", integer()),
                        })),
    });
}

// A card of the player, by its id; the key is a row of the card table.
ReplyShapePtr cardShape()
{
    return object({
        field("id", id(IdForm::Integer)).entryId(),
        field("key", id(IdForm::Text, kCardTable)),
        field("type", integer()),
        field("ind", integer()),
        field("status", integer()),
        field("arena_status", integer()),
        field("lock", flag()),
        field("is_superior", flag()),
        field("level", count()),
        field("troop_level", count()),
        field("exp", count()),
        field("hp", count()),
        field("max_hp", count()),
        field("might", count()),
        field("leadership", count()),
        field("wisdom", count()),
        field("attack", count()),
        field("defence", count()),
        field("speed", count()),
        field("score", count()),
        field("firepower", count()),
        field("sale_copper", count()),
        field("sale_mana", count()),
        field("tp", id(IdForm::Text)),
        // Slot to the id of the item in it, 0 for none: the map is sent back whole.
        field("equiped_items", keyed(IdForm::Integer, id(IdForm::Integer))),
        field("unlock_loves", keyed(IdForm::Text, integer())),
        field("learn_skills", list(id(IdForm::Text))),
    });
}

// An item of the player, by its id (which Use and the forge send); the key is a row of the
// item table.
ReplyShapePtr itemShape()
{
    return object({
        field("id", id(IdForm::Integer)).entryId(),
        field("key", id(IdForm::Text, kItemTable)),
        field("num", count()),
        field("sale_copper", count()),
        field("attack", count()),
        field("defence", count()),
        field("hp", count()),
        field("is_fit", integer()),
        // The wearing card's id, below 1 when none.
        field("rcard_id", integer()),
        field("level", count()),
        field("effect", count()),
        field("next_effect", count()),
    });
}

ReplyShapePtr chapterShape()
{
    return object({
        field("key", id(IdForm::Text)),
        field("status", integer()),
        field("perfect", integer()),
        field("pass_is_award", integer()),
        field("perfect_is_award", integer()),
    });
}

// A mission is filed under its chapter, so one without a chapter has no place.
ReplyShapePtr missionsShape()
{
    return keyed(IdForm::Text, object({
                                   field("chapter_key", id(IdForm::Text)).entryId(),
                                   field("key", id(IdForm::Text)),
                                   field("status", integer()),
                                   field("star", count()),
                                   field("attack_times", count()),
                                   field("max_attack_times", count()),
                                   field("is_first_attack", integer()),
                                   field("is_open_box", integer()),
                               }));
}

ReplyShapePtr lineupShape()
{
    return object({field("unlock_count", count())});
}

// An achievement's grades "1" to "5"; whatever else it holds is not read.
ReplyShapePtr achievementShape()
{
    const ReplyShapePtr grade = object({
        field("status", integer()),
        field("is_gain", integer()),
        field("num", count()),
    });
    return object({
        field("1", grade),
        field("2", grade),
        field("3", grade),
        field("4", grade),
        field("5", grade),
    });
}

ReplyShapePtr trunkAchievementShape()
{
    return object({
        field("key", id(IdForm::Text)),
        field("status", integer()),
    });
}

ReplyShapePtr dailyTaskShape()
{
    return object({
        field("num", count()),
        field("status", integer()),
    });
}

// A period's dates as the activity shows them.
ReplyField dateField(const char* key)
{
    return field(key, orInteger(text(kShortTextLength)));
}

// A recharge or spending activity: levels by number, each with its awards.
ReplyShapePtr levelActivityShape()
{
    return object({
        dateField("starttime"),
        dateField("endtime"),
        field("now_level", count()),
        field("next_req_num", count()),
        field("gain_info", keyed(IdForm::Integer, integer())),
        field("item_list", keyed(IdForm::Integer, object({
                                                      field("req_num", count()),
                                                      field("value", count()),
                                                      field("award_list", list(awardShape())),
                                                  }))),
    });
}

// The activities, as loaded and as a notice changes them.
ReplyShapePtr activityShape()
{
    return object({
        field("worship", object({
                             field("day_count", count()),
                             field("status", integer()),
                         })),
        // A slot below zero is open; "status1" and "status2" are kept whatever they are.
        field("witch", object({
                           field("0", integer()),
                           field("1", integer()),
                           field("2", integer()),
                           field("3", integer()),
                       })),
        field("turn_card", object({
                               field("award_count", count()),
                               field("login_day_count", count()),
                               field("already_get_award", object({})),
                           })),
        // Keyed by the level that earns it.
        field("grade_reward", keyed(IdForm::Integer, any())),
        field("recharge", levelActivityShape()),
        field("consume", levelActivityShape()),
        // The claim sends the level's id.
        field("deposit", object({
                             dateField("starttime"),
                             dateField("endtime"),
                             // Rows by their place: a row whose id does not read stays, shown but not
                             // claimable, so the rows after it keep their index.
                             field("item_list", keyed(IdForm::Text, object({
                                                                        field("id", id(IdForm::Integer)),
                                                                        field("req_num", count()),
                                                                        field("rate", count()),
                                                                    }))),
                             field("gain_info", keyed(IdForm::Integer, integer())),
                         })),
        // Its "cash" keeps its sign and its text: the first recharge reads either.
        field("first_deposit", object({field("status", integer())})),
        field("vip_bag", object({})),
        field("login_bag", keyed(IdForm::Integer, object({field("status", integer())}))),
        field("holiday", object({
                             dateField("starttime"),
                             dateField("endtime"),
                             field("nameicon", text(kKeyLength)),
                             field("exchange_list", keyed(IdForm::Integer, object({
                                                                               field("cost_list", list(awardShape())),
                                                                               field("award_list", list(awardShape())),
                                                                           }))),
                             field("exchange_info", keyed(IdForm::Integer, count())),
                         })),
    });
}

// The modules, with the daily tasks' entries as the section gives them.
ReplyShapePtr moduleShape(ReplyShapePtr dailyTasks)
{
    return object({
        field("daily_task", std::move(dailyTasks)),
        field("island", object({
                            field("open_type", list(text(kNameLength))),
                            field("train_cd", integer()),
                        })),
        field("get_mana", object({
                              field("status", integer()),
                              field("cd", integer()),
                              field("index", integer()),
                              field("times", count()),
                          })),
        field("match", object({
                           field("match_cd", integer()),
                           field("award_cd", integer()),
                           field("fight_times", count()),
                           field("max_fight_times", count()),
                           field("win_rate", count()),
                           // The ladder may give "not ranked" below zero.
                           field("rank", integer()),
                           // The honour shop's exchanges left, by goods.
                           field("shop_info", keyed(IdForm::Text, count())),
                       })),
        field("sea", object({
                         field("is_auto", integer()),
                         field("max_floor_id", integer()),
                         field("now_floor_id", integer()),
                         field("auto_cd", integer()),
                         field("reset_times", count()),
                         field("max_reset_times", count()),
                     })),
        field("friendship", keyed(IdForm::Integer, object({
                                                       field("is_unlock", integer()),
                                                       field("card_id", id(IdForm::Integer)),
                                                   }))),
    });
}

ReplyShapePtr broadcastShape()
{
    return object({
        field("type_id", integer()),
        field("data", object({
                          field("player_name", orInteger(text(kNameLength))),
                          field("arena_key", id(IdForm::Either)),
                          field("rank", integer()),
                          field("card_key", id(IdForm::Text, kCardTable)),
                          field("award_list", list(awardShape())),
                      })),
    });
}

// A null entry of a notice's id-keyed section removes the id (an achievement's is skipped),
// and the check would leave it out as an entry that does not read: until it keeps one, these
// entries pass as they came and the merge's own reading checks them. Their keys are read.
ReplyShapePtr removableEntries(IdForm keyForm)
{
    return keyed(keyForm, any());
}

}  // namespace

void declareRecordReplies(ReplyDeclarations& declarations)
{
    const ReplyShapePtr base = baseNoticeShape();
    declarations.declareCommon(object({
                                   errorField(),
                                   field("rmsg_list", list(messageShape())),
                                   field("award_list", list(awardShape())),
                                   field("broadcast_list", list(broadcastShape())),
                               }),
                               object({
                                   field("base", base),
                                   field("cards", removableEntries(IdForm::Integer)),
                                   field("building", buildingShape()),
                                   field("arena", arenaShape()),
                                   field("items", removableEntries(IdForm::Integer)),
                                   field("chapters", removableEntries(IdForm::Text)),
                                   field("missions", missionsShape()),
                                   field("lineups", removableEntries(IdForm::Text)),
                                   field("awards", removableEntries(IdForm::Text)),
                                   field("achievement", removableEntries(IdForm::Text)),
                                   field("trunk_achievement", removableEntries(IdForm::Text)),
                                   field("daily_task", removableEntries(IdForm::Text)),
                                   field("act", activityShape()),
                                   field("chapters_task", removableEntries(IdForm::Text)),
                                   field("module", moduleShape(removableEntries(IdForm::Text))),
                                   field("rmodule", object({field("dynamic_nums", keyed(IdForm::Text, count()))})),
                               }));

    // The player load: the whole record. A section left out loads empty, but the base: a player
    // without one would play on as one who has nothing, so the load fails and is asked again.
    declarations.declare("rplayer.init")
        .dataHolds({
            field("base", withMembers(base,
                                      {
                                          field("tutorial_progress", integer()),
                                          // Sent back as the player's own uid.
                                          field("role_id", id(IdForm::Text)),
                                          field("name", text(kNameLength)),
                                          field("fight", count()),
                                      }))
                .failsReply(),
            field("arena", arenaShape()),
            field("building", buildingShape()),
            field("cards", keyed(IdForm::Integer, cardShape())),
            field("items", keyed(IdForm::Integer, itemShape())),
            field("chapters", keyed(IdForm::Text, chapterShape())),
            field("missions", missionsShape()),
            field("lineups", keyed(IdForm::Text, lineupShape())),
            field("awards", keyed(IdForm::Text, awardShape())),
            field("achievement", keyed(IdForm::Text, achievementShape())),
            field("trunk_achievement", keyed(IdForm::Text, trunkAchievementShape())),
            field("act", activityShape()),
            // A chapter's task records are its first member, whatever its name.
            field("chapters_task", keyed(IdForm::Text, object({}))),
            field("module", moduleShape(keyed(IdForm::Text, dailyTaskShape()))),
        });
}
