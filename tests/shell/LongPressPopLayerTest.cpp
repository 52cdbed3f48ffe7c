// The long-press detail box from its built layout: placement by quadrant with the gap and
// the edge margins, the panel of each kind of content, and closing on the next touch.
#include <gtest/gtest.h>

#include "data/ItemTables.h"
#include "engine/core/TDLayer.h"
#include "engine/layouts/TDScale9Sprite.h"
#include "engine/render/TDLabelTTF.h"
#include "shell/kit/NodePaths.h"
#include "shell/views/LongPressPopLayer.h"
#include "tests/shell/ViewTestSupport.h"
#include "tests/support/CatalogueStandIns.h"
#include "tests/support/ContentTexts.h"
#include "tests/support/FixtureData.h"
#include "tests/support/LogCapture.h"

namespace {

using tide::TDNode;
using tide::TDPoint;
using tide::TDSize;
using tide::test::pointText;

// Fixture for the detail box tests. SetUp fills the card, troop, skill, item and love tables with
// a few rows whose names are text keys, so the tests can expect the resolved text. The helpers
// read the built box by child tag: the panels carry tags 0 to 7 and each panel's background is
// child 1000.
class LongPressPopLayerTest : public tide::test::ViewTest {
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        tide::test::loadShippedTexts();
        tide::test::addTexts({{"@hero_name", "Captain Vey"},
                              {"@sail", "Silk Sail"},
                              {"@sail_desc", "Catches every wind."},
                              {"@blade", "Cutlass"},
                              {"@blade_skill", "Cuts twice."},
                              {"@skill_a", "Broadside"},
                              {"@skill_a_desc", "Fires every gun."},
                              {"@skill_b", "Board"},
                              {"@skill_b_desc", "Leaps across."},
                              {"@skill_c", "Rally"},
                              {"@skill_c_desc", "Lifts the crew."},
                              {"@love_a", "Old friends"},
                              {"@love_b", "Rivals"},
                              {"@love_desc", "Might +5"},
                              {"@map_name", "Sea Chart"},
                              {"@map_desc", "Shows the reefs."}});
        // Type 1 puts this card in panel 3. Its numbers and those of its troop all differ, so a
        // value written to the wrong label makes the card test fail.
        CardRow& hero = addCardRow("hero_vey");
        hero.name = "@hero_name";
        hero.type = 1;
        hero.quality = 5;
        hero.max_level = 40;
        hero.hp_basic = 900;
        hero.might_basic = 31;
        hero.leadership_basic = 42;
        hero.wisdom_basic = 53;
        hero.troop_default = "pikes";
        // Slots 0 and 2 are filled and slot 1 stays empty, which lets the card test check that an
        // empty slot adds neither text nor a separator.
        hero.skills[0].key = "sa";
        hero.skills[2].key = "sb";
        TroopRow& pikes = addTroopRow("pikes", "@pikes");
        pikes.troop_atk = 11;
        pikes.troop_def = 12;
        pikes.troop_spd = 13;
        CardRow& chart = addCardRow("chart");
        chart.name = "@map_name";
        chart.desc = "@map_desc";
        // Type 3 sends this card to panel 4, which shows a description instead of the hero values.
        chart.type = 3;
        chart.max_level = 40;
        SkillTable["sa"]["name"] = "@skill_a";
        SkillTable["sa"]["desc"] = "@skill_a_desc";
        SkillTable["sb"]["name"] = "@skill_b";
        SkillTable["sb"]["desc"] = "@skill_b_desc";
        // No card row lists this skill. It can reach the box only through a player card's
        // learn_skills.
        SkillTable["sc"]["name"] = "@skill_c";
        SkillTable["sc"]["desc"] = "@skill_c_desc";
        ItemTable["sail"]["name"] = "@sail";
        ItemTable["sail"]["desc"] = "@sail_desc";
        JsonCore::Value& blade = ItemTable["blade"];
        blade["name"] = "@blade";
        // Item type 1 opens the equipment panel 1, while "sail", which sets no type, opens the
        // plain item panel 2.
        blade["item_type"] = 1;
        blade["quality"] = 3;
        blade["provalue"] = 10;
        blade["upgrade"] = 2;
        blade["max_lv"] = 20;
        blade["property"] = "attack";
        JsonCore::Array extras;
        extras.pushBack("might");
        extras.pushBack("wisdom");
        blade["extra"] = extras;
        // Numbers pair with the extras by index, so "wisdom" goes with "7". Two entries leave the
        // third extra row unused.
        JsonCore::Array extraNumbers;
        extraNumbers.pushBack("5");
        extraNumbers.pushBack("7");
        blade["extra_num"] = extraNumbers;
        JsonCore::Array skill;
        skill.pushBack("@blade_skill");
        blade["skilldesc"] = skill;
        // With the smithy at 6 the equipment test expects a level cap of 12, below the blade's own
        // max_lv of 20. Changing this number changes the bracketed values there.
        record().smithy["lv"] = 6;
        LovesTable["la"]["name"] = "@love_a";
        LovesTable["la"]["desc"] = "@love_desc";
        LovesTable["lb"]["name"] = "@love_b";
        LovesTable["lb"]["desc"] = "@love_desc";
    }

    // A target of 80 x 80 points at the position, on the scene.
    TDNode* target(float x, float y)
    {
        TDNode* node = TDNode::create();
        node->setContentSize(TDSize(80, 80));
        // No anchor is set, and the expected positions take this point as the lower left corner: a
        // target at 100 reaches to 180.
        node->setPosition(TDPoint(x, y));
        scene->addChild(node);
        return node;
    }
    // Which of the panels 0 to 7 show.
    static std::vector<int> shownPanels(LongPressPopLayer* popup)
    {
        std::vector<int> shown;
        for (int panel = 0; panel <= 7; ++panel) {
            // The child is used without a null check, so the layout must hold all eight panels or
            // the test crashes here.
            if (popup->getChildByTag(panel)->isVisible()) {
                shown.push_back(panel);
            }
        }
        return shown;
    }
    static TDSize backgroundSize(LongPressPopLayer* popup, int panel)
    {
        return nodeAtPath(popup, {panel, 1000})->getContentSize();
    }
    // The box's background edge on the screen: 0 left, 1 bottom, 2 right, 3 top.
    static float backgroundEdge(LongPressPopLayer* popup, int panel, int edge)
    {
        TDNode* background = nodeAtPath(popup, {panel, 1000});
        const TDSize size = background->getContentSize();
        // The local origin converted to the screen gives the lower left corner. The far edges add
        // the content size as it is, so they hold only while the box is drawn unscaled.
        const TDPoint bottomLeft = background->convertToWorldSpace(TDPoint(0, 0));
        const float edges[] = {bottomLeft.x, bottomLeft.y, bottomLeft.x + size.width, bottomLeft.y + size.height};
        return edges[edge];
    }
};

TEST_F(LongPressPopLayerTest, TheBoxOpensOnTheSideFacingTheMiddleFiveCornersAway)
{
    // Corner 0 lets the box choose by the target's quadrant; other numbers force a side. For the
    // target at (100, 100) the box starts at x = 100 + 80 + 5 = 185 with its bottom at 100. At
    // (700, 400) it ends at 700 - 5 = 695 with its top at 400 + 80 = 480. A target exactly on the
    // middle lines counts as right and upper. The one wholly off the screen gets no gap: the box
    // sits at the target's upper left corner, (-300, -200 + 80).
    struct Case {
        const char* name;
        TDPoint at;
        int corner;
        TDPoint anchor;
        TDPoint position;
    } cases[] = {
        {"lower left", {100, 100}, 0, {0, 0}, {185, 100}},
        {"upper left", {100, 400}, 0, {0, 1}, {185, 480}},
        {"upper right", {700, 400}, 0, {1, 1}, {695, 480}},
        {"lower right", {700, 100}, 0, {1, 0}, {695, 100}},
        {"on the middle lines", {480, 320}, 0, {1, 1}, {475, 400}},
        {"off the screen", {-300, -200}, 0, {0, 0}, {-300, -120}},
        {"corner 2 asked for", {700, 100}, 2, {0, 1}, {785, 180}},
        {"corner 4 asked for", {100, 400}, 4, {1, 0}, {95, 400}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LongPressPopLayer* popup = LongPressPopLayer::show(scene);
        ASSERT_NE(nullptr, popup);
        EXPECT_EQ(1001, popup->getTag());
        EXPECT_EQ(1001, popup->getZOrder());
        popup->placeBeside(target(c.at.x, c.at.y), c.corner);
        EXPECT_EQ(pointText(c.anchor), pointText(popup->getAnchorPoint()));
        EXPECT_EQ(pointText(c.position), pointText(popup->getPosition()));
        // Each case gets a new box, so the anchor and position of one case cannot carry over into
        // the next. The targets stay in the scene.
        popup->removeFromParentAndCleanup(true);
    }

    // A scaled target in a moved parent is measured on the screen.
    TDNode* holder = TDNode::create();
    holder->setPosition(TDPoint(50, 20));
    scene->addChild(holder);
    TDNode* scaled = TDNode::create();
    scaled->setContentSize(TDSize(40, 40));
    scaled->setAnchorPoint(TDPoint(0.5f, 0.5f));
    scaled->setScale(2);
    scaled->setPosition(TDPoint(100, 100));
    holder->addChild(scaled);
    LongPressPopLayer* popup = LongPressPopLayer::show(scene);
    popup->placeBeside(scaled, 0);
    // The 40-point node at scale 2 covers 80 points around (50 + 100, 20 + 100) = (150, 120), so
    // its right edge is 190 and its bottom 80. Adding the gap of 5 gives (195, 80).
    EXPECT_EQ(pointText(TDPoint(195, 80)), pointText(popup->getPosition()));
}

TEST_F(LongPressPopLayerTest, FittingKeepsTheAnchoredEdgeAndEndsFortyPointsInsideACrossedEdge)
{
    // Long enough to wrap over many lines, so that the background has to grow past 200 points.
    std::string longText;
    for (int i = 0; i < 60; ++i) {
        longText += "sea wind ";
    }
    // The expected ends follow from a 960 x 640 screen with a margin of 40. A target at x = 800
    // would open a 300-point box from 885 to 1185, so it is pulled back to end at 920. One at y =
    // 600 would put the box's top at 680, and it comes down to 600. On the left and at the bottom
    // the box ends at 40.
    struct Case {
        const char* name;
        TDPoint at;
        int corner;
        std::string text;
        int edge;  // the edge checked (0 left, 1 bottom, 2 right, 3 top) and where it ends
        float end;
    } cases[] = {
        // Taller than the layout's background, it still rises from the target's bottom.
        {"rising from the bottom", {100, 100}, 3, longText, 1, 100},
        {"crossing the right edge", {800, 100}, 3, "short", 2, 920},
        {"crossing the top edge", {100, 600}, 2, "short", 3, 600},
        {"crossing the left edge", {20, 100}, 4, "short", 0, 40},
        {"crossing the bottom edge", {100, -60}, 3, "short", 1, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LongPressPopLayer* popup = LongPressPopLayer::show(scene);
        // Placing comes before the content: the side and anchor are set here, and the edges are
        // checked after the text has given the box its final size.
        popup->placeBeside(target(c.at.x, c.at.y), c.corner);
        popup->showTextDetail(c.text);
        const float labelHeight = nodeAtPath(popup, {0, 0})->getContentSize().height;
        // The width stays at 300 whatever the text; the height is the label's plus 20.
        EXPECT_EQ(pointText(TDPoint(300, labelHeight + 20)),
                  pointText(TDPoint(backgroundSize(popup, 0).width, backgroundSize(popup, 0).height)));
        if (c.text == longText) {
            EXPECT_GT(labelHeight + 20, 200);
        }
        EXPECT_FLOAT_EQ(c.end, backgroundEdge(popup, 0, c.edge));
        popup->removeFromParentAndCleanup(true);
    }
}

TEST_F(LongPressPopLayerTest, AwardsOpenThePanelOfTheirKind)
{
    struct Case {
        const char* type;
        const char* key;
        // The panels expected to show, in rising order. An unknown type such as "trinket" leaves
        // all of them hidden.
        std::vector<int> panels;
    } cases[] = {
        {"gold", "gold", {0}},     {"item", "sail", {2}},  {"item", "blade", {1}},
        {"card", "hero_vey", {3}}, {"card", "chart", {4}}, {"trinket", "x", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.key);
        LongPressPopLayer* popup = LongPressPopLayer::show(scene);
        popup->placeBeside(target(100, 100), 0);
        JsonCore::Value award;
        award["type"] = c.type;
        award["key"] = c.key;
        popup->showAwardDetail(award);
        EXPECT_EQ(c.panels, shownPanels(popup));
        popup->removeFromParentAndCleanup(true);
    }

    LongPressPopLayer* popup = LongPressPopLayer::show(scene);
    popup->placeBeside(target(100, 100), 0);
    JsonCore::Value gold;
    // The award has no key here: for gold the type alone selects the shipped description.
    gold["type"] = "gold";
    popup->showAwardDetail(gold);
    EXPECT_EQ(tide::test::shippedText("@gold_desc"), textAt(popup, {0, 0}));
    EXPECT_EQ(300, backgroundSize(popup, 0).width);
    std::string key = "sail";
    // The same box is filled a second time. The last check of this test proves that the text panel
    // from the gold award is hidden again and only panel 2 is left.
    popup->showItemDetail(key);
    EXPECT_EQ("Silk Sail", textAt(popup, {2, 0}));
    EXPECT_EQ("Catches every wind.", textAt(popup, {2, 1}));
    EXPECT_EQ(std::vector<int>{2}, shownPanels(popup));
}

TEST_F(LongPressPopLayerTest, EquipmentShowsLevelsValuesExtrasAndItsOwner)
{
    LongPressPopLayer* popup = LongPressPopLayer::show(scene);
    popup->placeBeside(target(100, 100), 0);
    // Read before the box is filled, because filling it moves the skill text. With the third extra
    // row hidden, the text is expected 30 points higher than the layout put it.
    const float skillY = nodeAtPath(popup, {1, 7})->getPosition().y;
    std::string key = "blade";
    // Id 0 means no owned piece, so the values come from the item table by key and the level shown
    // is 1.
    popup->showEquipmentDetail(0, key);
    EXPECT_EQ("Cutlass", textAt(popup, {1, 0}));
    EXPECT_EQ((tide::tdColor3B{0, 255, 0}), dynamic_cast<tide::TDLabelTTF*>(nodeAtPath(popup, {1, 0}))->getColor());
    // The current value stands first and the one at the level cap in brackets. Cap 12 is eleven
    // steps above level 1, so the effect below reads 10 and 10 + 11 x 2 = 32.
    EXPECT_EQ("1(12)", textAt(popup, {1, 2}));
    EXPECT_EQ("10(32)", textAt(popup, {1, 3, 1}));
    EXPECT_EQ("Not worn", textAt(popup, {1, 1})) << "the layout's own text for a piece nobody wears";
    EXPECT_TRUE(visibleAt(popup, {1, 4}));
    EXPECT_TRUE(visibleAt(popup, {1, 5}));
    EXPECT_FALSE(visibleAt(popup, {1, 6}));
    EXPECT_EQ("7", textAt(popup, {1, 5, 1}));
    EXPECT_EQ("Cuts twice.", textAt(popup, {1, 7}));
    EXPECT_EQ(skillY + 30, nodeAtPath(popup, {1, 7})->getPosition().y);
    // Child 8 stays hidden when the box opens on the plain scene; the second half of the test
    // shows it on the hero equipment screen.
    EXPECT_FALSE(visibleAt(popup, {1, 8}));
    popup->removeFromParentAndCleanup(true);

    // The player's piece, worn by a card, opened from the hero equipment screen.
    addPlayerCard(5, "hero_vey");
    // The record is keyed by the id as text, and rcard_id has to match the player card added above
    // for the owner's name to be found. Effect 14 fits level 3: 10 + 2 x 2.
    JsonCore::Value& owned = record().items["77"];
    owned["key"] = "blade";
    owned["level"] = 3;
    owned["effect"] = 14;
    owned["next_effect"] = 16;
    owned["rcard_id"] = 5;
    tide::test::CatalogueStandIns standIns;
    standIns.standIn("HeroEquipmentLayer");
    TDNode* screen = openNamed("HeroEquipmentLayer", scene);
    ASSERT_NE(nullptr, screen);
    popup = LongPressPopLayer::show(screen);
    popup->placeBeside(target(100, 100), 0);
    // The key is passed by reference and starts empty. The call finds the piece by its id and
    // writes the piece's key back, which is checked next.
    key = "";
    popup->showEquipmentDetail(77, key);
    EXPECT_EQ("blade", key);
    EXPECT_EQ("3(12)", textAt(popup, {1, 2}));
    EXPECT_EQ("14(32)", textAt(popup, {1, 3, 1}));
    EXPECT_EQ("Worn by Captain Vey", textAt(popup, {1, 1}));
    EXPECT_EQ((tide::tdColor3B{0, 255, 0}), dynamic_cast<tide::TDLabelTTF*>(nodeAtPath(popup, {1, 1}))->getColor());
    EXPECT_TRUE(visibleAt(popup, {1, 8}));
    EXPECT_EQ(-257, dynamic_cast<tide::TDLayer*>(nodeAtPath(popup, {1, 8, 0}))->getTouchPriority());
}

TEST_F(LongPressPopLayerTest, EquipmentWithMoreThanThreeExtrasShowsTheFirstThree)
{
    JsonCore::Array extras;
    for (const char* extra : {"might", "wisdom", "leadership", "speed"}) {
        extras.pushBack(extra);
    }
    // Four extras replace the two from SetUp while extra_num keeps its two numbers, so the third
    // row shows without a value.
    ItemTable["blade"]["extra"] = extras;
    LongPressPopLayer* popup = LongPressPopLayer::show(scene);
    popup->placeBeside(target(100, 100), 0);
    std::string key = "blade";
    // The capture has to exist before the call, or the message about the extra entries would be
    // missed.
    tide::test::LogCapture log;
    popup->showEquipmentDetail(0, key);
    const std::string& logged = log.text();
    EXPECT_NE(std::string::npos, logged.find("long-press box: item 'blade' has 4 extras; the first 3 are shown"));
    EXPECT_TRUE(visibleAt(popup, {1, 6}));
    EXPECT_EQ("", textAt(popup, {1, 6, 1}));  // no number for the third extra
}

TEST_F(LongPressPopLayerTest, CardsShowTheirValuesAndSkills)
{
    LongPressPopLayer* popup = LongPressPopLayer::show(scene);
    popup->placeBeside(target(100, 100), 0);
    std::string key = "hero_vey";
    popup->showCardDetail(0, key);
    EXPECT_EQ(std::vector<int>{3}, shownPanels(popup));
    EXPECT_EQ("Captain Vey", textAt(popup, {3, 0}));
    EXPECT_EQ((tide::tdColor3B{255, 0, 255}), dynamic_cast<tide::TDLabelTTF*>(nodeAtPath(popup, {3, 0}))->getColor());
    // In label order: maximum level, hit points, the troop's attack, defence and speed, then
    // might, leadership and wisdom. With id 0 they come from the card and troop rows.
    const char* expected[] = {"40", "900", "11", "12", "13", "31", "42", "53"};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(expected[i], textAt(popup, {3, i + 1})) << "label " << i + 1;
    }
    // Each skill gives its name and description on two lines, and a line holding one space parts
    // two skills.
    EXPECT_EQ("Broadside\nFires every gun.\n \nBoard\nLeaps across.", textAt(popup, {3, 10000}));

    // The player's card with a learnt skill.
    JsonCore::Value& owned = addPlayerCard(8, "hero_vey");
    // Values of the player's card replace those of the table: label 1 turns from 40 to 12 and
    // label 3 from 11 to 70. The learnt skill follows the card's own ones.
    owned["level"] = 12;
    owned["attack"] = 70;
    JsonCore::Array learnt;
    learnt.pushBack("sc");
    owned["learn_skills"] = learnt;
    key = "";
    popup->showCardDetail(8, key);
    EXPECT_EQ("hero_vey", key);
    EXPECT_EQ("12", textAt(popup, {3, 1}));
    EXPECT_EQ("70", textAt(popup, {3, 3}));
    EXPECT_EQ("Broadside\nFires every gun.\n \nBoard\nLeaps across.\n \nRally\nLifts the crew.",
              textAt(popup, {3, 10000}));

    key = "chart";
    // Filling the same box with a card of the other type must hide panel 3 as well as show panel
    // 4.
    popup->showCardDetail(0, key);
    EXPECT_EQ(std::vector<int>{4}, shownPanels(popup));
    EXPECT_EQ("Sea Chart", textAt(popup, {4, 0}));
    EXPECT_EQ("40", textAt(popup, {4, 1}));
    EXPECT_EQ("Shows the reefs.", textAt(popup, {4, 2}));
}

TEST_F(LongPressPopLayerTest, AnAffectionListGrowsThirtyPointsAnEntry)
{
    LongPressPopLayer* popup = LongPressPopLayer::show(scene);
    popup->placeBeside(target(100, 100), 0);
    JsonCore::Array list;
    // "la" appears twice to show that repeated entries each get their own row. State 2 on the
    // first entry goes with the green name checked at the end.
    for (auto [love, state] : {std::pair{"la", 2}, std::pair{"lb", 1}, std::pair{"la", 1}}) {
        JsonCore::Value entry;
        entry["love"] = love;
        entry["lock_state"] = state;
        list.pushBack(entry);
    }
    popup->showLoveDetail(list);
    // Three entries at 30 points each make 90 of the 190; the remaining 100 is the height without
    // entries.
    EXPECT_EQ(pointText(TDPoint(490, 190)),
              pointText(TDPoint(backgroundSize(popup, 7).width, backgroundSize(popup, 7).height)));
    TDNode* panel = popup->getChildByTag(7);
    ASSERT_EQ(4u, panel->getChildrenCount());  // the background and three rows
    // Index 0 is the background, so the rows start at 1 and follow the order of the list.
    auto* firstRow = static_cast<TDNode*>(panel->getChildren()->objectAtIndex(1));
    EXPECT_EQ(pointText(TDPoint(-130, 140)), pointText(firstRow->getPosition()));
    auto* name = dynamic_cast<tide::TDLabelTTF*>(firstRow->getChildren()->objectAtIndex(0));
    ASSERT_NE(nullptr, name);
    EXPECT_STREQ("Old friends:", name->getString());
    EXPECT_EQ((tide::tdColor3B{0, 255, 0}), name->getColor());
}

TEST_F(LongPressPopLayerTest, TheNextTouchAnywhereClosesTheBoxAndGoesOnBehindIt)
{
    tide::test::TouchCounter* behind = tide::test::TouchCounter::create();
    scene->addChild(behind);
    LongPressPopLayer* popup = LongPressPopLayer::show(scene);
    popup->placeBeside(target(100, 100), 0);
    popup->showTextDetail("Gold buys ships.");
    frame();
    // A weak reference does not keep the box alive, so it can tell whether the box was really
    // freed and not just taken off the scene.
    tide::TDWeakRef watched(popup);
    // This point lies outside the box, which starts at x = 185 and is 300 wide, so a touch need
    // not hit the box to close it.
    tap(900, 50);
    frame();
    // The pool may still hold a last reference to the removed box, so it is drained before the
    // weak reference is asked.
    drainPool();
    EXPECT_TRUE(watched.expired());
    // Exactly one touch arrives behind the box: closing it neither swallows the touch nor delivers
    // it twice.
    EXPECT_EQ(1, behind->began);
}

}  // namespace
