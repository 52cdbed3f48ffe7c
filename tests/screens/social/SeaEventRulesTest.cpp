// The sea events' rules without a screen: the hit-point bar, the battle's way back, the rank
// award badge, what a monster row's button asks, the goods description's wrap, the encounter
// list entries and the close and thanks rules.
#include "screens/social/SeaEventRules.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

// Makes no check of its own, so a text that fails to parse shows only in the expectation that uses
// the value.
JsonCore::Value parse(const std::string& text)
{
    JsonCore::Value value;
    value.loadFromString(text);
    return value;
}

TEST(SeaEventRulesTest, TheHitPointBarIsTheShareLeftAndEmptyWithoutHitPoints)
{
    // The width is the full 200 times hp / maxHp, held between 0 and 200: 300 of 1200 gives 50,
    // 1500 of 1200 stays at 200 and -5 gives 0. A maximum of 0 gives an empty bar instead of a
    // division by zero, and 1 of 3 shows that the share is not cut to a whole number.
    struct Case {
        int hp;
        int maxHp;
        float width;
    } cases[] = {{300, 1200, 50.0f}, {1200, 1200, 200.0f}, {0, 1200, 0.0f},  {5, 0, 0.0f},
                 {0, 0, 0.0f},       {1500, 1200, 200.0f}, {-5, 1200, 0.0f}, {1, 3, 200.0f / 3}};
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(c.width, sea_rules::hpBarWidth(200.0f, c.hp, c.maxHp)) << c.hp << "/" << c.maxHp;
    }
}

TEST(SeaEventRulesTest, TheWayBackFollowsTheOpenerWithTheBattlesSpelling)
{
    // The names are compared letter for letter, so "frient_layer" must keep this spelling. An
    // opener that is neither of the two constants, such as 2, has no layer to go back to and gives
    // an empty name.
    EXPECT_EQ("chapter_interface_layer", sea_rules::parentLayerOf(sea_rules::kOpenedByChapter));
    EXPECT_EQ("frient_layer", sea_rules::parentLayerOf(sea_rules::kOpenedByFriends));
    EXPECT_EQ("", sea_rules::parentLayerOf(2));
}

TEST(SeaEventRulesTest, TheBadgeCountsTheGoneMonstersUpToTheFirstLivingOne)
{
    // The count runs from the front and ends at the first entry whose monster_alive is not 0. In
    // the first list two gone monsters are counted, the living one stops the walk, and the gone
    // one behind it is left out.
    struct Case {
        const char* list;
        int waiting;
    } cases[] = {{R"([{"monster_alive": 0}, {"monster_alive": 0}, {"monster_alive": 1}, {"monster_alive": 0}])", 2},
                 {R"([{"monster_alive": 1}, {"monster_alive": 0}])", 0},
                 // A monster of no state (none given, or none that read) is neither: the count
                 // stops there.
                 {R"([{"monster_alive": 0}, {}, {"monster_alive": 0}])", 1},
                 {R"([{"monster_alive": null}, {"monster_alive": 0}])", 0},
                 {"[]", 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.waiting, sea_rules::waitingRankAwards(parse(c.list).getArray())) << c.list;
    }
}

TEST(SeaEventRulesTest, ARowsButtonAsksOnlyWithTheIdItsStateNeeds)
{
    // monster_alive picks the request and with it the id needed: 1 takes the uid, 0 takes
    // raward_id. A uid goes out as a string even when it came as the number 2007, while the award
    // id stays a number.
    struct Case {
        const char* entry;
        const char* request;  // "" for no button
        const char* params;
    } cases[] = {
        {R"({"monster_alive": 1, "uid": "u7", "raward_id": 0})", "monster.get_monster", R"(["u7"])"},
        {R"({"monster_alive": 1, "uid": 2007})", "monster.get_monster", R"(["2007"])"},
        {R"({"monster_alive": 0, "uid": "u7", "raward_id": 501})", "monster.gain_rank_award", "[501]"},
        // A gone monster's award needs no owner.
        {R"({"monster_alive": 0, "raward_id": 502})", "monster.gain_rank_award", "[502]"},
        // What did not read was left as none by the reply's declaration: no button sends it.
        {R"({"monster_alive": 1, "uid": null})", "", "[]"},
        {R"({"monster_alive": 1})", "", "[]"},
        {R"({"monster_alive": 0, "raward_id": null})", "", "[]"},
        {R"({"monster_alive": null, "uid": "u7", "raward_id": 0})", "", "[]"},
        {R"({"uid": "u7", "raward_id": 501})", "", "[]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        const sea_rules::MonsterRequest request = sea_rules::monsterRequestOf(parse(c.entry));
        EXPECT_EQ(c.request, request.name);
        // The parameters are compared as written JSON, so the type counts as well: ["2007"] and
        // [2007] would differ.
        std::ostringstream params;
        JsonCore::Value(request.params).writeToStream(params, false, false);
        EXPECT_EQ(c.params, params.str());
    }
}

TEST(SeaEventRulesTest, ALongDescriptionBreaksOnceAfterItsSixteenthCharacter)
{
    const std::string e = "\xC3\xA9";             // two bytes
    const std::string han = "\xE6\xB5\xB7";       // three bytes
    const std::string ship = "\xF0\x9F\x9A\xA2";  // four bytes
    // Two measures are at work. Length is tested in bytes: 30 stay whole and 31 may break. The
    // place of the break is counted in characters, so sixteen three-byte ones fill the first line
    // just as sixteen letters do. Even a long text stays whole when a single byte follows the
    // sixteenth character: 9 + 7 * 3 + 1 is 31 bytes, yet no break is made. Nine four-byte
    // characters are 36 bytes but never reach the sixteenth.
    struct Case {
        const char* what;
        std::string text;
        std::string shown;
    } cases[] = {
        {"30 bytes stay", std::string(30, 'a'), std::string(30, 'a')},
        {"31 bytes break after 16", std::string(31, 'a'), std::string(16, 'a') + "\n" + std::string(15, 'a')},
        {"one byte after the 16th stays", std::string(9, 'a') + han + han + han + han + han + han + han + "b",
         std::string(9, 'a') + han + han + han + han + han + han + han + "b"},
        {"multi-byte characters count once",
         han + han + han + han + han + han + han + han + han + han + han + han + han + han + han + han + "xy",
         han + han + han + han + han + han + han + han + han + han + han + han + han + han + han + han + "\nxy"},
        {"16 characters or fewer stay", ship + ship + ship + ship + ship + ship + ship + ship + ship,
         ship + ship + ship + ship + ship + ship + ship + ship + ship},
        {"mixed widths", e + std::string(14, 'a') + ship + "0123456789abcdef",
         e + std::string(14, 'a') + ship + "\n0123456789abcdef"},
        {"a word across the 16th moves to the second line", "One part of a legendary anchor.",
         "One part of a \nlegendary anchor."},
        {"a space after the 16th stays on the first line", "Sixteen letters! and then the rest",
         "Sixteen letters! \nand then the rest"},
        {"one long word is cut after 16", "Unseaworthinesses of the old fleet", "Unseaworthinesse\ns of the old fleet"},
        {"a broken last sequence ends the text",
         han + han + han + han + han + han + han + han + han + han + han + han + han + han + han + "\xF0\x9F",
         han + han + han + han + han + han + han + han + han + han + han + han + han + han + han + "\xF0\x9F"},
    };
    for (const Case& c : cases) {
        // Where a word straddles the limit, the break falls after the last space before it: "One
        // part of a " is 14 characters, so "legendary" moves down whole. With no space to fall
        // back on, the cut comes right after the sixteenth character.
        EXPECT_EQ(c.shown, sea_rules::wrapGoodsDescription(c.text)) << c.what;
    }
}

TEST(SeaEventRulesTest, AnEncounterEntryIsOneKeyWithItsStatus)
{
    // The key is given only for an object of exactly one member. Two members or an array give an
    // empty key, and the two-member entry is not sold although both its values are 3, the status
    // that marks a sale.
    EXPECT_EQ("secret_1", sea_rules::entryKeyOf(parse(R"({"secret_1": 3})")));
    EXPECT_TRUE(sea_rules::isSoldEntry(parse(R"({"secret_1": 3})")));
    EXPECT_FALSE(sea_rules::isSoldEntry(parse(R"({"secret_1": 0})")));
    EXPECT_EQ("", sea_rules::entryKeyOf(parse(R"({"a": 3, "b": 3})")));
    EXPECT_FALSE(sea_rules::isSoldEntry(parse(R"({"a": 3, "b": 3})")));
    EXPECT_EQ("", sea_rules::entryKeyOf(parse("[3]")));
}

TEST(SeaEventRulesTest, ClosingTheShopAsksForAListWhenJustMetOrSoldOut)
{
    // A shop just met asks for the list even with none of 3 sold. Otherwise the sold count has to
    // reach the total: 3 of 3 asks, 2 of 3 does not.
    EXPECT_TRUE(sea_rules::shopCloseAsksForList(true, 0, 3));
    EXPECT_TRUE(sea_rules::shopCloseAsksForList(false, 3, 3));
    EXPECT_FALSE(sea_rules::shopCloseAsksForList(false, 2, 3));
}

TEST(SeaEventRulesTest, AThanksBringsTheRowsFirstExperienceAndAHeavyOneItsSecond)
{
    const JsonCore::Value row = parse(R"({"exp_1": 200, "exp_2": 400})");
    // The second argument picks the column, 1 for exp_1 and 2 for exp_2. A null row, as when the
    // table has no such entry, gives 0.
    EXPECT_EQ(200, sea_rules::thanksExperience(row, 1));
    EXPECT_EQ(400, sea_rules::thanksExperience(row, 2));
    EXPECT_EQ(0, sea_rules::thanksExperience(JsonCore::Value(), 1));
}

}  // namespace
