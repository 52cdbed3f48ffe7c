#include <utility>
#include <vector>

#include "net/ReplyDeclaration.h"
#include "state/player/PlayerRecord.h"
#include "state/replies/DeclaredReplies.h"
#include "state/replies/SharedShapes.h"
#include "state/scene/PlayerLoadData.h"

using namespace reply_shape;
using namespace shared_shapes;

namespace {

// The record's id-keyed sections a notice changes entry by entry, as their look-ups are named:
// an entry for an id the record holds is an update of it, any other a whole new entry.
constexpr const char* kCardsSection = "cards";
constexpr const char* kItemsSection = "items";
constexpr const char* kChaptersSection = "chapters";
constexpr const char* kLineupsSection = "lineups";
constexpr const char* kTrunkAchievementsSection = "trunk_achievement";
constexpr const char* kDailyTasksSection = "daily_task";
// A player load replaces every section: none of its entries updates one the record holds.
constexpr const char* kPlayerLoadSection = "player load";
// The slots a card's equipment map names, "1" to PlayerRecord::kSlotCount.
constexpr const char* kEquipmentSlots = "equipment slot";

// Whether the live record's section holds the id. A record no player load has filled tells
// nothing of what the player holds (every load sets hasCastle, which only a fresh record lacks):
// as a table not loaded, it takes every id as held, its entry as an update. Asked while a reply
// is checked, the record is not made for the asking.
ReplyDeclarations::Lookup heldIn(JsonCore::Object PlayerRecord::*section)
{
    return [section](const std::string& id) {
        const PlayerRecord* record = PlayerLoadData::liveRecord();
        return record == nullptr || !record->hasCastle || (record->*section).find(id) != (record->*section).getEnd();
    };
}

// The same object with more members (a load section holds what its notice holds, and more).
ReplyShapePtr withMembers(const ReplyShapePtr& shape, const std::vector<ReplyField>& more)
{
    auto grown = std::make_shared<ReplyShape>(*shape);
    grown->fields.insert(grown->fields.end(), more.begin(), more.end());
    return grown;
}

// The base values as a notice changes them. Cool-downs keep their sign, as do the flags, the
// main card's id and the storehouse's capacity. An "is_guide" that does not read is taken as 1,
// no guide: read as 0, a player past the guides would be led through them again.
ReplyShapePtr baseNoticeShape()
{
    return object({
        field("is_guide", withFallback(integer(), JsonCore::Value(1))),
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
        // Replaced whole.
        field("free_slot_info", takenWhole(keyed(IdForm::Text, object({
                                                                   field("cd", integer()),
                                                                   field("num", count()),
                                                                   field("free", count()),
                                                                   field("times", count()),
                                                               })))),
        // Troop key to the troop's level.
        field("troop", keyed(IdForm::Text, count())),
        field("base_lineup_key", id(IdForm::Text)),
        // Card ids by position, 0 where none stands: a position is never left out.
        field("base_lineup_info", list(integer())),
        field("lab_research_cd", integer()),
        // Open: a research list comes keyed by research id (each to its level's row key) or as a
        // list of levels by place, and the base's own reading checks it in either shape.
        field("lab_research_list", any()),
        field("unlock_item_count", count()),
        field("unlock_card_count", count()),
        field("max_friend_num", count()),
        field("max_union_num", count()),
        // By ally uid, the indexes of the awards already taken for the ally's level and VIP level.
        // It replaces the record's whole: one that does not read is none, so that the record's
        // stands.
        field("union_award_info", takenWhole(withFallback(keyed(IdForm::Text, object({
                                                                                  field("level", list(integer())),
                                                                                  field("vip", list(integer())),
                                                                              })),
                                                          JsonCore::Value()))),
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
        // The castle's bonus on the tavern's collection, a whole percentage as text.
        field("castle", building({field("postions", takenWhole(object(
                                                        {field("bt", object({field("quot", text(kKeyLength))}))})))})),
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
                                                         field("name", orInteger(text(kTextBound))),
                                                         field("level", orNumberText(count())),
                                                     }))),
                          // Slot "1" to "3" to its target.
                          field("raid_targets", takenWhole(keyed(IdForm::Integer, object({
                                                                                      field("key", id(IdForm::Text)),
                                                                                      field("status", state({0, 1, 2})),
                                                                                  })))),
                          field("raid_target_key", id(IdForm::Either)),
                          field("raid_can_gain", integer()),
                          field("raid_battle_result", integer()),
                          field("plunder_award_list", list(keptAwardShape())),
                      })),
        field("tower", building({
                           field("exc_mana_cd", integer()),
                           // Open: stored as a list and read by no one, so what its entries hold is
                           // never said.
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

// A card of the player, by its id; the key is a row of the card table, and a card always has
// one.
ReplyShapePtr cardShape()
{
    return object({
        field("id", id(IdForm::Integer)).entryId(),
        field("key", id(IdForm::Text, kCardTable)).need(),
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
        // Its troop's key, a row of the troop table.
        field("tp", id(IdForm::Text, kTroopTable)),
        // Slot to the id of the item in it, 0 for none. The map is sent back whole when one slot
        // changes: one that does not read is none, so that the map the record holds stands and no
        // slot is emptied.
        field("equiped_items", takenWhole(withFallback(keyed(IdForm::Integer, id(IdForm::Integer), kEquipmentSlots),
                                                       JsonCore::Value()))),
        field("unlock_loves", takenWhole(keyed(IdForm::Text, integer()))),
        field("learn_skills", list(id(IdForm::Text))),
    });
}

// An item of the player, by its id (which Use and the forge send); the key is a row of the
// item table. An item is always of a key and a number.
ReplyShapePtr itemShape()
{
    return object({
        field("id", id(IdForm::Integer)).entryId(),
        field("key", id(IdForm::Text, kItemTable)).need(),
        field("num", count()).need(),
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
        // What the item raises: "attack", "defence" or "max_hp".
        field("property", text(kKeyLength)),
    });
}

// A chapter of the player: cleared (1) or not, perfect (1) or not, and its two awards taken
// (above 0) or not. Its key is its id: a chapter holds no id of its own, so a new one is stored
// whole under the key it came by.
ReplyShapePtr chapterShape()
{
    return object({
        field("status", state({0, 1})),
        field("perfect", state({0, 1})),
        field("pass_is_award", integer()),
        field("perfect_is_award", integer()),
    });
}

// A mission is filed under its chapter, so one without a chapter has no place, in a load and in
// an update alike. It is open (0) or cleared (1), with up to three stars.
ReplyShapePtr missionsShape()
{
    return keyed(IdForm::Text, object({
                                   field("chapter_key", id(IdForm::Text)).entryId(),
                                   field("key", id(IdForm::Text)),
                                   field("status", state({0, 1})),
                                   field("star", state({0, 1, 2, 3})),
                                   field("attack_times", count()),
                                   field("max_attack_times", count()),
                                   field("is_first_attack", integer()),
                                   field("is_open_box", integer()),
                               }));
}

// A formation: the boxes it has open.
ReplyShapePtr lineupShape()
{
    return object({field("unlock_count", count()).need()});
}

// An achievement's grades "1" to "5", each taken whole: in progress (status 0), reached (status 1
// and "is_gain" 0) or claimed, which any other pair is, kept as it came; whatever else it holds
// is not read.
ReplyShapePtr achievementShape()
{
    const ReplyShapePtr grade = takenWhole(object({
        field("status", integer()),
        field("is_gain", integer()),
        field("num", integer()),
    }));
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

// A daily task: how much is done, and open (0), finished (1) or claimed (any other). A task the
// record lacks is made of the members it brings: neither is always there.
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
    return field(key, orInteger(text(kTextBound)));
}

// A recharge or spending activity: levels by number, each with its awards. A notice's member
// replaces the one held whole.
ReplyShapePtr levelActivityShape()
{
    return object({
        dateField("starttime"),
        dateField("endtime"),
        // Below zero, no progress is shown.
        field("now_level", integer()),
        field("next_req_num", integer()),
        field("gain_info", takenWhole(keyed(IdForm::Integer, integer()))),
        field("item_list", takenWhole(keyed(IdForm::Integer, object({
                                                                 field("req_num", integer()),
                                                                 field("value", integer()),
                                                                 field("award_list", list(awardShape())),
                                                             })))),
    });
}

// The activities, as loaded (load) or as a notice changes them. The cards a player has turned
// load keyed by the card's number, each holding its award under "0"; a notice brings the card
// just turned as that award under "0" alone.
ReplyShapePtr activityShape(bool load)
{
    const ReplyShapePtr turned = object({field("0", awardShape())});
    return object({
        field("worship", object({
                             field("day_count", integer()),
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
                               field("award_count", integer()),
                               field("login_day_count", count()),
                               field("already_get_award", load ? keyed(IdForm::Integer, turned) : turned),
                           })),
        // Keyed by the level of each reward not yet claimed. Open: only the keys are read, and
        // what a level holds is never said.
        field("grade_reward", keyed(IdForm::Integer, any())),
        field("recharge", levelActivityShape()),
        field("consume", levelActivityShape()),
        // The claim sends the level's id.
        field("deposit", object({
                             dateField("starttime"),
                             dateField("endtime"),
                             // Rows by their place: a row whose id does not read stays, shown but not
                             // claimable, so the rows after it keep their index.
                             field("item_list", takenWhole(keyed(IdForm::Text, object({
                                                                                   field("id", id(IdForm::Integer)),
                                                                                   field("req_num", integer()),
                                                                                   field("rate", integer()),
                                                                               })))),
                             field("gain_info", takenWhole(keyed(IdForm::Integer, integer()))),
                         })),
        // Its "cash" keeps its sign and its text: the first recharge reads either.
        field("first_deposit", object({field("status", integer())})),
        // VIP level to the state of its pack (4: bought). Of these two only the first entry is
        // applied: one that does not read leaves the map out whole, so that no later entry
        // stands in its place.
        field("vip_bag", takenWhole(keyed(IdForm::Integer, integer()))),
        field("login_bag", takenWhole(keyed(IdForm::Integer, takenWhole(object({field("status", integer())}))))),
        field("holiday",
              object({
                  dateField("starttime"),
                  dateField("endtime"),
                  field("nameicon", text(kKeyLength)),
                  field("exchange_list", takenWhole(keyed(IdForm::Integer, object({
                                                                               field("cost_list", list(awardShape())),
                                                                               field("award_list", list(awardShape())),
                                                                           })))),
                  field("exchange_info", takenWhole(keyed(IdForm::Integer, integer()))),
              })),
    });
}

// The modules, with the daily tasks' entries as the section gives them.
ReplyShapePtr moduleShape(ReplyShapePtr dailyTasks)
{
    return object({
        field("daily_task", std::move(dailyTasks)),
        field("island", object({
                            field("open_type", list(text(kTextBound))),
                            field("train_cd", integer()),
                        })),
        field("get_mana", object({
                              field("status", integer()),
                              field("cd", integer()),
                              field("index", integer()),
                          })),
        field("match", object({
                           field("match_cd", integer()),
                           field("award_cd", integer()),
                           field("fight_times", count()),
                           field("max_fight_times", count()),
                           field("win_rate", count()),
                           // The ladder may give "not ranked" below zero.
                           field("rank", integer()),
                           // The honour shop's exchanges left, by goods, replaced whole.
                           field("shop_info", takenWhole(keyed(IdForm::Text, integer()))),
                       })),
        field("sea", object({
                         field("is_auto", integer()),
                         field("max_floor_id", integer()),
                         field("now_floor_id", integer()),
                         field("auto_cd", integer()),
                         field("reset_times", count()),
                         field("max_reset_times", count()),
                     })),
        // Only its first entry is applied, as the bags' above.
        field("friendship", takenWhole(keyed(IdForm::Integer, takenWhole(object({
                                                                  field("is_unlock", integer()),
                                                                  field("card_id", id(IdForm::Integer)),
                                                              }))))),
    });
}

ReplyShapePtr broadcastShape()
{
    return object({
        field("type_id", integer()),
        field("data", object({
                          field("player_name", orInteger(text(kTextBound))),
                          field("arena_key", id(IdForm::Either)),
                          field("rank", integer()),
                          field("card_key", id(IdForm::Text, kCardTable)),
                          field("award_list", list(keptAwardShape())),
                      })),
    });
}

// The record's sections keyed by id, one shape each for a player load and a notice. A null entry
// of a notice takes the id out (an achievement's is skipped). The entries of an entity section are
// taken as new or as updates by the look-up named (a load's are all new); an award, a chapter's
// tasks and an achievement's grade are replaced whole, held or not, and a mission is filed under
// the chapter it names.
struct RecordSections {
    ReplyShapePtr cards;
    ReplyShapePtr items;
    ReplyShapePtr chapters;
    ReplyShapePtr missions;
    ReplyShapePtr lineups;
    ReplyShapePtr awards;
    ReplyShapePtr achievements;
    ReplyShapePtr trunkAchievements;
    ReplyShapePtr dailyTasks;
    ReplyShapePtr chapterTasks;
    ReplyShapePtr activities;
};

RecordSections recordSections(bool load)
{
    const auto held = [load](const char* section) { return load ? kPlayerLoadSection : section; };
    return {
        entities(IdForm::Integer, cardShape(), held(kCardsSection)),
        entities(IdForm::Integer, itemShape(), held(kItemsSection)),
        entities(IdForm::Text, chapterShape(), held(kChaptersSection)),
        missionsShape(),
        entities(IdForm::Text, lineupShape(), held(kLineupsSection)),
        // Under the award's id, a decimal text: the award box claims it by that number.
        keyed(IdForm::Integer, awardShape()),
        keyed(IdForm::Text, achievementShape()),
        entities(IdForm::Text, trunkAchievementShape(), held(kTrunkAchievementsSection)),
        entities(IdForm::Text, dailyTaskShape(), held(kDailyTasksSection)),
        // A chapter's task records come as a list under one member, whatever its name; each is
        // closed (0), ready (1), opened (2) or a state the box does not show.
        keyed(IdForm::Text, keyed(IdForm::Text, list(object({field("status", integer())})))),
        activityShape(load),
    };
}

// The sections a player load and a notice both hold, from the cards on, in the order the merge
// takes them.
std::vector<ReplyField> sectionFields(const RecordSections& sections)
{
    return {
        field("cards", sections.cards),
        field("items", sections.items),
        field("chapters", sections.chapters),
        field("missions", sections.missions),
        field("lineups", sections.lineups),
        field("awards", sections.awards),
        field("achievement", sections.achievements),
        field("trunk_achievement", sections.trunkAchievements),
        field("act", sections.activities),
        field("chapters_task", sections.chapterTasks),
        field("module", moduleShape(sections.dailyTasks)),
    };
}

// Installs what the look-ups of the record's sections ask: whether the live record holds an id.
void addRecordLookups(ReplyDeclarations& declarations)
{
    declarations.addRecordLookup(kCardsSection, heldIn(&PlayerRecord::cards));
    declarations.addRecordLookup(kItemsSection, heldIn(&PlayerRecord::items));
    declarations.addRecordLookup(kChaptersSection, heldIn(&PlayerRecord::chapters));
    declarations.addRecordLookup(kLineupsSection, heldIn(&PlayerRecord::lineups));
    declarations.addRecordLookup(kTrunkAchievementsSection, heldIn(&PlayerRecord::trunkAchievements));
    declarations.addRecordLookup(kDailyTasksSection, heldIn(&PlayerRecord::dailyTasks));
    declarations.addRecordLookup(kPlayerLoadSection, [](const std::string&) { return false; });
    declarations.addTable(kEquipmentSlots, [](const std::string& slot) {
        return slot.size() == 1 && slot[0] >= '1' && slot[0] < '1' + PlayerRecord::kSlotCount;
    });
}

}  // namespace

void declareRecordReplies(ReplyDeclarations& declarations)
{
    addRecordLookups(declarations);
    const ReplyShapePtr base = baseNoticeShape();
    const RecordSections changed = recordSections(false);
    declarations.declareCommon(
        object({
            errorField(),
            field("rmsg_list", list(messageShape())),
            field("award_list", list(keptAwardShape())),
            field("broadcast_list", list(broadcastShape())),
        }),
        withMembers(object({
                        field("base", base),
                        field("building", buildingShape()),
                        field("arena", arenaShape()),
                        field("daily_task", changed.dailyTasks),
                        field("rmodule", object({field("dynamic_nums", takenWhole(keyed(IdForm::Text, count())))})),
                    }),
                    sectionFields(changed)));

    // The player load: the whole record. A section left out loads empty, but the base: a player
    // without one would play on as one who has nothing, so the load fails and is asked again.
    // A "tutorial_progress" that does not read is taken as 1, the opening played: read as 0, a
    // returning player would be sent back through the opening story and the making of a role.
    declarations.declare("rplayer.init")
        .dataIs(withMembers(
            object({
                field("base", withMembers(base,
                                          {
                                              field("tutorial_progress", withFallback(integer(), JsonCore::Value(1))),
                                              // Sent back as the player's own uid.
                                              field("role_id", id(IdForm::Text)),
                                              field("name", text(kTextBound)),
                                              field("fight", count()),
                                          }))
                    .failsReply(),
                field("arena", arenaShape()),
                field("building", buildingShape()),
            }),
            sectionFields(recordSections(true))));
}
