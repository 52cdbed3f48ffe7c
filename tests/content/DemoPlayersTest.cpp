// The demo scenario's players against the design tables, as the client loads them from the
// built bundle: every key a player, the created role or the guide progress names is a row of
// its table, so what the screens look up is there.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "data/AchievementTables.h"
#include "data/ArenaTables.h"
#include "data/BuildingTables.h"
#include "data/CardTables.h"
#include "data/ChapterTables.h"
#include "data/EncounterTables.h"
#include "data/GuideTables.h"
#include "data/ItemTables.h"
#include "data/JobTables.h"
#include "data/OperationsTables.h"
#include "data/SummonTables.h"
#include "data/TableStages.h"
#include "data/TroopTables.h"
#include "engine/core/TDFileUtils.h"
#include "engine/core/linux/TDPlatformPaths.h"
#include "json/JsonValue.h"
#include "shell/login/RoleChoiceData.h"
#include "state/player/PlayerRecord.h"
#include "state/player/ReplyMerge.h"
#include "tests/content/ContentTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/PooledTest.h"

namespace {

using JsonCore::Object;
using JsonCore::Value;
using Names = std::vector<std::string>;

// The directory macro is joined straight onto the relative path, so it has to be a string literal
// that ends in a slash.
const std::string kDemo = std::string(HARBOUR_CONTENT_DIR) + "scenarios/demo/";

// A file that cannot be opened is not reported here: its text is simply empty. A loop over an
// empty reply would pass with nothing checked, which is why the tests assert on sizes or on
// collected names as well.
Value readReply(const std::string& name)
{
    std::ifstream file(kDemo + name + ".json");
    std::ostringstream text;
    text << file.rdbuf();
    Value reply;
    reply.loadFromString(text.str());
    return reply;
}

// Range-for over the members of an object and the elements of an array.
struct Members {
    // Held by reference, not copied: the object has to outlive the loop that walks it.
    const Object& object;
    Object::const_iterator begin() const { return object.getBegin(); }
    Object::const_iterator end() const { return object.getEnd(); }
};
Members members(const Value& value)
{
    return {value.getObject()};
}
// The array twin of Members, with the same lifetime rule; the iterator types are deduced from the
// array.
struct Elements {
    const JsonCore::Array& array;
    auto begin() const { return array.getBegin(); }
    auto end() const { return array.getEnd(); }
};
Elements elements(const Value& value)
{
    return {value.getArray()};
}

// Compares the result of a find on a const object, so asking for a key cannot add it to the table.
bool has(const Object& object, const std::string& key)
{
    return object.find(key) != object.getEnd();
}

// Lets a section of a reply, such as the player's cards, be asked the same way as a table; the
// value has to hold an object.
bool has(const Value& value, const std::string& key)
{
    return has(value.getObject(), key);
}

// Ids come as integers, keys as strings; both as the text the sections are keyed by.
std::string idText(const Value& value)
{
    // The integer 1001 becomes "1001" and can be looked up among the cards or items; a value that
    // is already a string comes back unchanged.
    return value.isInteger() ? std::to_string(value.getInt()) : value.getString();
}

// A troop key: the troop table also holds each row under its index, which is no key.
bool isTroopKey(const std::string& key)
{
    // A find by index succeeds too, but the row it returns carries another key. Comparing the
    // row's own key with the one asked for turns "3" away when row 3 is keyed by a name.
    const TroopRow* row = TroopTable.find(key);
    return row != nullptr && row->key == key;
}

// The checks gather what they miss instead of failing on the spot, so one run lists all the gaps
// of a player. A test that calls them has to compare the list with an empty one at its end, or a
// gap goes unnoticed.
class DemoPlayersTest : public tide::test::BundleTablesTest {
protected:
    // The place and the quoted key make one entry: "new player troop" and "abc" are kept as: new
    // player troop "abc".
    void need(bool found, const std::string& where, const std::string& key)
    {
        if (!found) {
            missing.push_back(where + " \"" + key + "\"");
        }
    }

    // The items are passed along because equipment is named by item id, which is resolved among
    // the player's own items and not in a design table.
    void checkCards(Value cards, Value items, const std::string& where)
    {
        for (const auto& [id, card] : members(cards)) {
            // The loop hands out a const element; the subscripts below work on this mutable copy.
            // The same step recurs in the other loops.
            Value c = card;
            const std::string at = where + " card " + id;
            need(CardTable.contains(c["key"].getString()), at + " key", c["key"].getString());
            // A card may name no troop; a troop it does name must be a real key and not a row
            // index.
            if (!c["tp"].getString().empty()) {
                need(isTroopKey(c["tp"].getString()), at + " troop", c["tp"].getString());
            }
            for (const Value& skill : elements(c["learn_skills"])) {
                need(has(SkillTable, skill.getString()), at + " skill", skill.getString());
            }
            // The table is asked for the member's name; the unlocked state beside it plays no
            // part.
            for (const auto& [love, unlocked] : members(c["unlock_loves"])) {
                need(has(LovesTable, love), at + " love", love);
            }
            // An item id of 0 is an empty slot and passes. A slot holding 15 needs an item "15" in
            // the same player's items.
            for (const auto& [slot, item] : members(c["equiped_items"])) {
                need(item.getInt() == 0 || has(items, idText(item)), at + " equipment slot " + slot, idText(item));
            }
        }
    }

    // Takes the "data" part of one player's reply. Two kinds of reference are followed: keys into
    // the design tables, and ids that must resolve inside the same reply, such as a line-up card
    // among the cards. The label opens each entry, so the two players can be told apart in the
    // list.
    void checkPlayer(Value d, const std::string& where)
    {
        Value base = d["base"];
        Value cards = d["cards"];
        const int level = base["level"].getInt();
        checkCards(cards, d["items"], where);

        // For places that may stay empty: id 0 passes, any other id must be one of this player's
        // cards.
        auto needCard = [&](const Value& id, const std::string& at) {
            need(id.getInt() == 0 || has(cards, idText(id)), where + " " + at, idText(id));
        };
        // A teaching superior may meet any card the player holds, up to the cap of twice his level.
        for (int cardLevel = 1; cardLevel <= 2 * level; ++cardLevel) {
            // A player of level 12 needs the rows "1" to "24". One missing row in between is
            // reported by its own number.
            need(has(EncounterSuperiorTable, std::to_string(cardLevel)), where + " teaching row of card level",
                 std::to_string(cardLevel));
        }
        needCard(base["main_card_id"], "main card");
        for (const Value& id : elements(base["base_lineup_info"])) {
            needCard(id, "line-up card");
        }
        // The line-up in use and the saved line-ups below are both named by formation, so they are
        // checked against the same table.
        need(has(FormationTable, base["base_lineup_key"].getString()), where + " line-up",
             base["base_lineup_key"].getString());
        for (const auto& [formation, lineup] : members(d["lineups"])) {
            need(has(FormationTable, formation), where + " line-ups", formation);
        }
        // Goes through the key check rather than a bare find, which would also accept a row's
        // index.
        for (const auto& [troop, troopLevel] : members(base["troop"])) {
            need(isTroopKey(troop), where + " troop", troop);
        }
        for (const auto& [slot, state] : members(base["free_slot_info"])) {
            need(SummonTable.contains(slot), where + " summon slot", slot);
        }
        // The player's list maps a research to the Key of one of its rows. That Key is a field
        // inside the row, not the name the row is filed under, so the levels of the research are
        // scanned until one matches.
        for (const auto& [research, rowKey] : members(base["lab_research_list"])) {
            bool found = false;
            // The table is subscripted only once the research is known to be in it; otherwise an
            // empty value stands in, no row matches, and the research is reported.
            Value levels = has(ResearchSkillsTable, research) ? ResearchSkillsTable[research] : Value();
            for (const auto& [researchLevel, row] : members(levels)) {
                Value r = row;
                found = found || r["Key"].getString() == rowKey.getString();
            }
            need(found, where + " research " + research, rowKey.getString());
        }

        for (const auto& [id, item] : members(d["items"])) {
            Value i = item;
            need(has(ItemTable, i["key"].getString()), where + " item " + id, i["key"].getString());
            // Anything below 1 counts as worn by nobody, so -1 passes here, while the card check
            // above lets only 0 through.
            need(i["rcard_id"].getInt() < 1 || has(cards, idText(i["rcard_id"])), where + " item " + id + " worn by",
                 idText(i["rcard_id"]));
        }
        for (const auto& [id, award] : members(d["awards"])) {
            Value a = award;
            const std::string type = a["type"].getString();
            const std::string key = a["key"].getString();
            // Items and cards are found by the award's key. For any other type the type itself is
            // the row looked up, and the key serves only as part of the message.
            const bool found = type == "item"   ? has(ItemTable, key)
                               : type == "card" ? CardTable.contains(key)
                                                : has(ItemResourcesTable, type);
            need(found, where + " award " + id, type + " " + key);
        }

        for (const auto& [chapter, progress] : members(d["chapters"])) {
            need(ChapterTable.contains(chapter), where + " chapter", chapter);
        }
        for (const auto& [mission, progress] : members(d["missions"])) {
            Value m = progress;
            const std::string chapter = m["chapter_key"].getString();
            // A mission is checked twice: its chapter has to be among the player's own chapters,
            // and the mission has to be listed under that chapter in the table.
            need(has(d["chapters"], chapter), where + " mission " + mission + " chapter", chapter);
            Value missions = has(ChapterMissionTable, chapter) ? ChapterMissionTable[chapter] : Value();
            need(has(missions, mission), where + " mission of " + chapter, mission);
        }
        for (const auto& [chapter, tasks] : members(d["chapters_task"])) {
            need(has(ChapterTaskTable, chapter), where + " chapter tasks", chapter);
        }

        // Each building is open at the player's level and stands at a level its table has;
        // the castle's level is the player's own.
        const std::map<std::string, std::function<bool(const std::string&)>> levelRows = {
            {"dock", [](const std::string& lv) { return BuildingDockTable.contains(lv); }},
            {"tower", [](const std::string& lv) { return BuildingTowerTable.contains(lv); }},
            {"tavern", [](const std::string& lv) { return BuildingTavernTable.contains(lv); }},
            {"smithy", [](const std::string& lv) { return BuildingSmithyTable.contains(lv); }},
            {"lab", [](const std::string& lv) { return BuildingLabTable.contains(lv); }},
            {"market", [](const std::string& lv) { return BuildingMarketTable.contains(lv); }},
        };
        for (const auto& [key, building] : members(d["building"])) {
            // The order of the two conditions matters: the unlock level is read only for a
            // building the table has. A building that opens at 12 is reported for a player of
            // level 11.
            need(has(BuildingUnlockTable, key) && BuildingUnlockTable[key].getInt() <= level,
                 where + " building open at level " + std::to_string(level), key);
            Value b = building;
            // The castle is left out because it has no entry in the map above; without this
            // condition it would be reported as a building without level rows.
            if (key != "castle") {
                const auto rows = levelRows.find(key);
                const std::string lv = std::to_string(b["lv"].getInt());
                // An unknown building fails on the first condition, before its iterator is used. A
                // dock at level 11 is reported for a player of level 10 even when the dock table
                // has a row "11".
                need(rows != levelRows.end() && rows->second(lv) && b["lv"].getInt() <= level,
                     where + " " + key + " level", lv);
            }
        }

        for (const auto& [achievement, grades] : members(d["achievement"])) {
            for (const auto& [grade, state] : members(grades)) {
                // Grades are nested under their achievement, so the achievement is looked up first
                // and its grade only if that succeeds.
                need(has(AchievementTable, achievement) && has(AchievementTable[achievement], grade),
                     where + " achievement grade " + grade, achievement);
            }
        }
        Value module = d["module"];
        for (const auto& [task, state] : members(module["daily_task"])) {
            need(has(DailyTaskTable, task), where + " daily task", task);
        }
        for (const auto& [slot, friendship] : members(module["friendship"])) {
            Value f = friendship;
            needCard(f["card_id"], "friendship " + slot);
        }
        Value act = d["act"];
        for (const auto& [gradeLevel, state] : members(act["grade_reward"])) {
            need(has(OperationsAction6Table, gradeLevel), where + " level reward", gradeLevel);
        }
        const int arenaId = d["arena"]["arena_id"].getInt();
        // Arena id 0 means no arena and counts as found. Other ids are compared with the values of
        // the arena list, not with its member names.
        bool arenaFound = arenaId == 0;
        for (const auto& [arena, order] : members(ArenaConfigTable["config"]["op_arenas"])) {
            arenaFound = arenaFound || order.getInt() == arenaId;
        }
        need(arenaFound, where + " arena", std::to_string(arenaId));
    }

    // Googletest builds a new fixture object for each test, so the list starts empty in each of
    // them.
    Names missing;
};

TEST_F(DemoPlayersTest, EveryKeyTheNewAndTheReturningPlayerNameIsARowOfItsTable)
{
    Value players = readReply("rplayer.init");
    // Stops the test before the two entries are indexed: entry 0 is the new player, entry 1 the
    // returning one.
    ASSERT_EQ(2u, players.getArray().getSize());
    checkPlayer(players[0u]["data"], "new player");
    checkPlayer(players[1u]["data"], "returning player");
    EXPECT_EQ(Names{}, missing);
}

TEST_F(DemoPlayersTest, TheCreatedRoleLeadsWithAChoosableCardAndTheGuidesAreTheTables)
{
    // One answer for each of the two roles offered, whose card is the one picked; any other card
    // is answered with the card asked for.
    const Names offered = RoleChoiceData::load().cardKeys;
    // The comparison at the end takes the first two offered cards by iterator, which needs at
    // least two of them.
    ASSERT_GE(offered.size(), 2u);
    Names answered;
    const Value replies = readReply("rplayer.init_role");
    for (const Value& reply : elements(replies)) {
        Value picked = reply;
        Value notice = picked["notice"];
        // A reply without a condition is the general answer. Its card key is still the unfilled
        // parameter, which no table holds, so it is compared as text and skips the lookups.
        if (!has(picked, "$when")) {
            EXPECT_EQ("${param.0}", notice["cards"]["1"]["key"].getString());
            continue;
        }
        answered.push_back(picked["$when"][0u].getString());
        Value cards = notice["cards"];
        ASSERT_EQ(1u, cards.getObject().getSize());
        for (const auto& [id, card] : members(cards)) {
            Value c = card;
            EXPECT_EQ(answered.back(), c["key"].getString());
        }
        // A created role comes without items, so an empty object is passed: any equipped item
        // other than 0 would be reported.
        checkCards(cards, Value(Object()), "created role");
        EXPECT_TRUE(has(cards, idText(notice["base"]["main_card_id"])));
        EXPECT_TRUE(has(cards, idText(notice["base"]["base_lineup_info"][0u])));
    }
    // Compares order as well as content: the conditional replies have to stand in the order in
    // which the roles are offered.
    EXPECT_EQ(Names(offered.begin(), offered.begin() + 2), answered);

    Value guides = readReply("rguide.init")["data"]["guide_info"];
    // With no guides at all the loop below would check nothing and pass.
    ASSERT_NE(0u, guides.getObject().getSize());
    for (const auto& [guide, progress] : members(guides)) {
        // A guide's row must also have "steps"; a row without them is reported like a missing one.
        need(has(GuideTable, guide) && has(GuideTable[guide], "steps"), "guide", guide);
    }
    EXPECT_EQ(Names{}, missing);
}

// Here the replies go through the client's own loading and merging, and the resulting records are
// compared with the numbers in the replies.
TEST_F(DemoPlayersTest, TheClientReadsThePlayersAndTheCreatedRoleAsTheyAreMeant)
{
    Value players = readReply("rplayer.init");
    Value role = readReply("rplayer.init_role")[0u];
    Value returningData = players[1u]["data"];
    PlayerRecord fresh;
    PlayerRecord returning;
    tide::test::LogCapture log;
    loadPlayerInitReply(fresh, players[0u]["data"], players[0u]["notice"]);
    // The role's changes are merged into the record the init reply has just filled, so the two
    // calls have to stay in this order.
    applyReplyChanges(fresh, role["data"], role["notice"]);
    loadPlayerInitReply(returning, returningData, players[1u]["notice"]);
    EXPECT_EQ("", log.text());

    // The created role's card leads the line-up the same notice sets, so it gives the power.
    ASSERT_EQ(1u, fresh.cards.getSize());
    EXPECT_EQ(role["notice"]["cards"]["1"]["score"].getInt(), fresh.fight);
    EXPECT_TRUE(has(fresh.cards.getBegin()->second, "quality"));

    // The returning player's power is what its line-up adds up to, every research it lists has
    // a level, and no mission is dropped for want of its chapter.
    EXPECT_EQ(returningData["base"]["fight"].getInt(), returning.fight);
    // Wrapped in a Value because the range helpers take one; the chapters below are wrapped for
    // the same reason.
    const Value researchLevels(returning.labResearchLevels);
    unsigned researched = 0;
    for (const Value& researchLevel : elements(researchLevels)) {
        researched += researchLevel.getInt() > 0 ? 1 : 0;
    }
    // Only levels above 0 are counted, so a listed research that ended up without a level leaves
    // the count short.
    EXPECT_EQ(returningData["base"]["lab_research_list"].getObject().getSize(), researched);
    const Value chapters(returning.chapters);
    unsigned grouped = 0;
    for (const auto& [chapter, progress] : members(chapters)) {
        Value p = progress;
        // The reply lists missions flat, the record groups them by chapter. Groups of 3 and 2 add
        // up to the 5 of the reply; a dropped mission would leave the sum short.
        grouped += p["missions"].getObject().getSize();
    }
    EXPECT_EQ(returningData["missions"].getObject().getSize(), grouped);
}

}  // namespace
