// The attribute page from its built layout, for the current hero: its values and colours, the
// experience share, the troop kinds with the hero's own marked, the skills in their slots and
// the description of the chosen one, and the tips of its icons.
#include "screens/heroes/HeroAttributeLayer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/CardTables.h"
#include "data/TroopTables.h"
#include "engine/core/TDActionManager.h"
#include "engine/core/TDDirector.h"
#include "engine/render/TDProgressTimer.h"
#include "shell/kit/NodePaths.h"
#include "shell/views/LongPressPopLayer.h"
#include "state/scene/PlayerLoadData.h"
#include "tests/screens/heroes/HeroTestSupport.h"
#include "tests/support/ContentTexts.h"
#include "tests/support/FixtureData.h"
#include "tests/support/LogCapture.h"

namespace tide::test {
namespace {

using Texts = std::vector<std::string>;

constexpr char kMaxLevelColour[] = "30,70,140";  // the layout's colour of "MaxLvLabel"

// Opens the page for one hero, anna: level 9 of at most 10, 50 experience, troop 102. Tests change
// her record or card row, then open the page or call showCard to have it filled again.
class HeroAttributeLayerTest : public HeroScreenTest {
protected:
    void SetUp() override
    {
        HeroScreenTest::SetUp();
        CardRow& row = addCardRow("anna", "@anna", 2);
        row.aptitude = 11;
        row.max_level = 10;
        row.troop_list = "line";
        loadShippedTexts();
        addTexts({{"@anna", "Anna"}, {"@marines", "Marines"}, {"@boarders", "Boarders"}});
        addTroop("101", "@marines");
        addTroop("102", "@boarders");
        addTroop("201", "@pikes");
        JsonCore::Value line{JsonCore::Object()};
        JsonCore::Array troops;
        // The order of this list is the order of the troop cells, so the hero's own troop 102
        // belongs in cell 2.
        for (const char* key : {"101", "102", "201"}) {
            troops.pushBack(JsonCore::Value(key));
        }
        line["troop_sort_list"] = troops;
        TroopListTable["line"] = line;
        // Only levels 9 and 10 have an experience row, so a hero at level 11 has no amount to
        // measure against.
        CardLevelupExpTable["9"] = 200;
        CardLevelupExpTable["10"] = 400;
        for (const char* key : {"s1", "s2", "s3", "l1", "l2", "l3"}) {
            JsonCore::Value skill{JsonCore::Object()};
            skill["name"] = std::string("@name_") + key;
            skill["desc"] = std::string("@desc_") + key;
            SkillTable[key] = skill;
        }
        // No name is given for s2, so its slot is expected to be shown with an empty name.
        addTexts({{"@name_s1", "S1"},
                  {"@name_s3", "S3"},
                  {"@name_l1", "L1"},
                  {"@name_l2", "L2"},
                  {"@name_l3", "L3"},
                  {"@desc_s1", "S1 does"},
                  {"@desc_s3", "S3 does"},
                  {"@desc_l1", "L1 does"}});
        JsonCore::Value& anna = addHero(1, "anna", 9, 2);
        anna["tp"] = "102";
        anna["troop_level"] = 3;
        anna["max_hp"] = 1395;
        anna["attack"] = 120;
        anna["defence"] = 84;
        anna["speed"] = 30;
        anna["exp"] = 50;
    }
    HeroAttributeLayer* openPage()
    {
        HeroAttributeLayer* page = openScreen<HeroAttributeLayer>(scene, HeroAttributeLayer::Args{1});
        frame();
        return page;
    }
    // Refers to the stored record itself, so a change made through it is what the page reads the
    // next time it shows the hero.
    static JsonCore::Value& anna() { return PlayerLoadData::sharedPlayerLoadData()->record.cards["1"]; }
    // The name must be bound to exactly one node. Otherwise the test is marked failed, and the
    // first node, or null if there is none, is returned.
    static TDNode* member(HeroAttributeLayer* page, const std::string& name)
    {
        const std::vector<TDNode*> nodes = page->boundNodes(name);
        EXPECT_EQ(1u, nodes.size()) << name;
        return nodes.empty() ? nullptr : nodes.front();
    }
    static std::string text(HeroAttributeLayer* page, const std::string& name) { return textOf(member(page, name)); }
    static TDNode* slot(HeroAttributeLayer* page, int n) { return member(page, "SkillNode")->getChildByTag(n); }
    // The names of the shown skill slots, "-" for a hidden one.
    static Texts slotNames(HeroAttributeLayer* page)
    {
        Texts names;
        for (int n = 1; n <= 5; ++n) {
            // An empty string in the result therefore means a slot that is shown without a name,
            // not a hidden one.
            names.push_back(visible(slot(page, n)) ? textOf(nodeAtPath(slot(page, n), {7})) : "-");
        }
        return names;
    }
    // The node to press lies at {n, n} under slot n, so its path changes with the slot.
    static void chooseSlot(HeroAttributeLayer* page, int n) { press(nodeAtPath(slot(page, n), {n, n})); }
};

TEST_F(HeroAttributeLayerTest, ShowsTheHerosValuesWithItsLevelInTheMaximumsColourOnlyAtTheMaximum)
{
    for (const int level : {9, 10}) {
        SCOPED_TRACE(level);
        anna()["level"] = level;
        HeroAttributeLayer* page = openPage();
        ASSERT_NE(nullptr, page);
        EXPECT_EQ(Texts{}, page->unboundNames());
        EXPECT_EQ("Anna", text(page, "HeroNameLabel"));
        EXPECT_EQ("11", text(page, "HeroAptitudeLabel"));
        EXPECT_EQ(std::to_string(level), text(page, "HeroCurrLVLabel"));
        EXPECT_EQ("10", text(page, "MaxLvLabel"));
        // At level 9 the number has its own colour; at 10 it equals max_level and takes the colour
        // of the maximum's label.
        EXPECT_EQ(level == 10 ? kMaxLevelColour : "120,11,0", colourOf(member(page, "HeroCurrLVLabel")));
        EXPECT_EQ(" Boarders", text(page, "ArmTypeLabel"));
        EXPECT_FLOAT_EQ(20, dynamic_cast<TDLabelTTF*>(member(page, "ArmTypeLabel"))->getFontSize());
        EXPECT_EQ("LV.3", text(page, "TroopCurrLVLabel"));
        EXPECT_EQ("1395", text(page, "MaxHpLabel"));
        EXPECT_EQ("(120)", text(page, "CurAttackLabel"));
        EXPECT_EQ("(84)", text(page, "CurDefenseLabel"));
        EXPECT_EQ("(30)", text(page, "CurSpeedLabel"));
        // The page goes before the next level is tried, so two pages never stand in the scene
        // together.
        page->removeFromParentAndCleanup(true);
    }
}

TEST_F(HeroAttributeLayerTest, TheExperienceShareTruncatesAndShowsNothingWithoutALevelOrAModulus)
{
    struct Case {
        int level;
        float modulus;
        const char* shown;
    };
    // The modulus is cut to a whole number before use. With 50 experience against 200 for level 9,
    // 1.0 gives 25%; 2.5 counts as 2, so 50 of 400 is 12.5 and shows 12%. 0.5 becomes 0 and level
    // 11 has no row, so both show 0%.
    const Case cases[] = {{9, 1.0f, "25%"}, {9, 2.5f, "12%"}, {9, 0.5f, "0%"}, {11, 1.0f, "0%"}};
    HeroAttributeLayer* page = openPage();
    ASSERT_NE(nullptr, page);
    TDNode* barParent = member(page, "LevelProcessLabel")->getParent();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        anna()["level"] = c.level;
        CardTable.find("anna")->exp_modulus = c.modulus;
        // A new capture for each case keeps a message logged by one from counting for the next.
        LogCapture log;
        page->showCard(1);
        EXPECT_EQ(c.shown, text(page, "LevelProcessLabel"));
        // The page has been filled several times by now, and each time must leave a single
        // progress timer beside the label, still drawing the layout's own bar sprite.
        std::vector<TDProgressTimer*> timers;
        for (TDObject* child : *barParent->getChildren()) {
            if (auto* timer = dynamic_cast<TDProgressTimer*>(child)) {
                timers.push_back(timer);
            }
        }
        ASSERT_EQ(1u, timers.size());
        // The bar takes the truncated number too: 12 for the second case, not 12.5.
        EXPECT_FLOAT_EQ(static_cast<float>(std::stoi(c.shown)), timers[0]->getPercentage());
        EXPECT_EQ(member(page, "LevelProcessBar"), timers[0]->getSprite());
        // Both ways of having no share, a missing level row and a modulus of 0, are logged.
        EXPECT_EQ(std::string(c.shown) == "0%", log.contains("no experience share"));
    }
}

TEST_F(HeroAttributeLayerTest, OnlyTheHerosOwnTroopAmongItsTroopKindsIsMarked)
{
    HeroAttributeLayer* page = openPage();
    ASSERT_NE(nullptr, page);
    TDNode* troops = member(page, "TroopNode");
    for (int cell = 1; cell <= 5; ++cell) {
        SCOPED_TRACE(cell);
        // Three troop kinds fill cells 1 to 3; the two left over are hidden.
        EXPECT_EQ(cell <= 3, visible(troops->getChildByTag(cell)));
        TDNode* mark = nodeAtPath(troops, {cell, 10});
        EXPECT_EQ(cell == 2, visible(mark));
    }
    // The mark pulses once, however often the hero is shown.
    page->showCard(1);
    // A showCard that started the pulse again without stopping the old one would leave two actions
    // running here.
    EXPECT_EQ(1u, TDDirector::sharedDirector()->getActionManager()->numberOfRunningActionsInTarget(
                      nodeAtPath(troops, {2, 10})));
}

TEST_F(HeroAttributeLayerTest, FixedSkillsKeepTheirSlotsLearnedOnesFillTheGapsAndASixthIsDropped)
{
    CardRow& row = *CardTable.find("anna");
    // The index fixes the slot: skills[0] belongs in slot 1 and skills[2] in slot 3. The learned
    // l1, l2 and l3 then take the free slots 2, 4 and 5 in order.
    row.skills[0] = CardSlot{"s1", 1};
    row.skills[2] = CardSlot{"s3", 30};
    JsonCore::Array learned;
    for (const char* key : {"l1", "l2", "l3"}) {
        learned.pushBack(JsonCore::Value(key));
    }
    anna()["learn_skills"] = learned;
    HeroAttributeLayer* page = openPage();
    ASSERT_NE(nullptr, page);
    EXPECT_EQ((Texts{"S1", "L1", "S3", "L2", "L3"}), slotNames(page));

    row.skills[1] = CardSlot{"s2", 5};
    // A fixed skill without a row gives up its slot, so l1 moves into slot 1. Slot 2 now belongs
    // to s2, which leaves 4 and 5 for l2 and l3.
    row.skills[0] = CardSlot{"missing", 1};
    LogCapture log;
    page->showCard(1);
    EXPECT_TRUE(log.contains("no skill row for key 'missing'"));
    EXPECT_EQ((Texts{"L1", "", "S3", "L2", "L3"}), slotNames(page));
    // With s1 back, three slots are fixed and only 4 and 5 are free, so l3 would be the sixth
    // skill and is left out.
    row.skills[0] = CardSlot{"s1", 1};
    page->showCard(1);
    EXPECT_EQ((Texts{"S1", "", "S3", "L1", "L2"}), slotNames(page));
}

// Slot 2 holds the learned l1 although skills[1] is empty, so a tap has to be resolved through
// what the slot shows, not through the card row's index.
TEST_F(HeroAttributeLayerTest, TheChosenSlotDescribesTheSkillItsNameStandsFor)
{
    CardRow& row = *CardTable.find("anna");
    row.skills[0] = CardSlot{"s1", 1};
    row.skills[2] = CardSlot{"s3", 30};
    JsonCore::Array learned;
    learned.pushBack(JsonCore::Value("l1"));
    anna()["learn_skills"] = learned;
    HeroAttributeLayer* page = openPage();
    ASSERT_NE(nullptr, page);
    TDNode* unlock = member(page, "SkillUnLockTextLabel");
    TDNode* desc = member(page, "SkillDescLabel");
    // Slot 1 is chosen at this point and has an unlock line, so this is the description's place
    // below such a line.
    const TDPoint descAt = desc->getPosition();

    // Slot 1 is chosen when the hero shows.
    EXPECT_TRUE(visible(member(page, "SkillDescNode")));
    EXPECT_EQ("S1 does", textOf(desc));
    EXPECT_EQ("Unlocks at hero level 1", textOf(unlock));
    // The hero is level 9, so an unlock level of 1 is reached and has this colour; the 30 of s3 is
    // not, and has another.
    EXPECT_EQ("0,241,255", colourOf(unlock));

    struct Step {
        int slot;
        const char* desc;
        const char* unlock;  // null: hidden, the description in its place
        const char* colour;
    };
    // Slot 2 is chosen twice, with a fixed skill between. The description must move up and come
    // back to the same place each time, which a shift added on every tap would not do.
    const Step steps[] = {{2, "L1 does", nullptr, nullptr},
                          {3, "S3 does", "Unlocks at hero level 30", "255,160,140"},
                          {2, "L1 does", nullptr, nullptr},
                          {1, "S1 does", "Unlocks at hero level 1", "0,241,255"}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.slot);
        chooseSlot(page, step.slot);
        EXPECT_EQ(step.desc, textOf(desc));
        EXPECT_EQ(step.unlock != nullptr, visible(unlock));
        if (step.unlock != nullptr) {
            EXPECT_EQ(step.unlock, textOf(unlock));
            EXPECT_EQ(step.colour, colourOf(unlock));
            EXPECT_EQ(pointText(descAt), pointText(desc->getPosition()));
        } else {
            // A learned skill has no unlock line, so its description stands where that line would
            // be.
            EXPECT_EQ(pointText(unlock->getPosition()), pointText(desc->getPosition()));
        }
        // Only slots 1 to 3 hold skills here. The mark and the yellow name must leave the slot
        // chosen before as well as appear on the new one.
        for (int n = 1; n <= 3; ++n) {
            EXPECT_EQ(n == step.slot, visible(nodeAtPath(slot(page, n), {6}))) << n;
            EXPECT_EQ(n == step.slot ? "255,255,0" : "255,190,120", colourOf(nodeAtPath(slot(page, n), {7}))) << n;
        }
    }
    // A slot no skill stands in describes nothing.
    TDNode* empty = nodeAtPath(slot(page, 5), {5, 5});
    // The handler is called directly with the node of slot 5, which is hidden because just three
    // skills are shown.
    page->onSkillTapped(empty);
    EXPECT_FALSE(visible(member(page, "SkillDescNode")));
}

TEST_F(HeroAttributeLayerTest, TheAttackDefenceAndSpeedIconsExplainThemselves)
{
    HeroAttributeLayer* page = openPage();
    ASSERT_NE(nullptr, page);
    // Listed in the order of the buttons' tags, 0 to 2, so the tag picks the expected tip.
    const char* const tips[] = {"@long_press_attack_icon", "@long_press_defense_icon", "@long_press_speed_icon"};
    for (int tag = 0; tag < 3; ++tag) {
        SCOPED_TRACE(tag);
        press("HeroAttributeLayer.HeroAttributeLayerHitPopBtn#" + std::to_string(tag));
        auto* popup = dynamic_cast<LongPressPopLayer*>(page->getChildByTag(1001));
        ASSERT_NE(nullptr, popup);
        EXPECT_EQ(shippedText(tips[tag]), textOf(nodeAtPath(popup, {0, 0})));
        // The next tip is looked up under the same tag, so one left behind could be found in its
        // place.
        page->removeChildByTag(1001, true);
    }
}

}  // namespace
}  // namespace tide::test
