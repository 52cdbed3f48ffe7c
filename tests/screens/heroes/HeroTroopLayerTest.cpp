// The troop page and the before/after pop-up on their built layouts, against the stand-in
// server: the values at this and the next level, the maximum, the costs and their colours, the
// next troop and its preview, the shortfalls told before anything is sent, the requests, their
// replies and the level-up's timeline, and the pop-up's rows on the clock.
#include "screens/heroes/HeroTroopLayer.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/CardTables.h"
#include "data/GuideTables.h"
#include "data/ItemTables.h"
#include "data/TroopTables.h"
#include "engine/core/TDActionManager.h"
#include "engine/core/TDDirector.h"
#include "engine/core/TDNotificationCenter.h"
#include "screens/heroes/SoldiersEvolutionLayer.h"
#include "shell/kit/NodePaths.h"
#include "state/scene/PlayerLoadData.h"
#include "tests/screens/heroes/HeroPagesTestSupport.h"
#include "tests/screens/heroes/HeroTestSupport.h"
#include "tests/shell/OverlayReading.h"
#include "tests/support/ContentTexts.h"
#include "tests/support/FixtureData.h"
#include "tests/support/LogCapture.h"

namespace hero_pages_test {
namespace {

using tide::TDNode;

// Puts a troop row into the global TroopTable, which owns it after the move. The three values are
// those at level 0, and the gain per level comes from levelRow. The last argument is the key of
// the troop this one follows; it stays empty for the first of a line, and the pop-up uses it to
// fill its "before" column.
void addTroop(const std::string& key, const std::string& name, int attack, int defence, int speed,
              const std::string& before = std::string())
{
    auto row = std::make_unique<TroopRow>();
    row->key = key;
    row->index = "i" + key;
    row->name = name;
    row->desc = name + "_desc";
    row->troop_atk = attack;
    row->troop_def = defence;
    row->troop_spd = speed;
    row->pic = "troop_" + key + ".png";
    row->beforeid_client = before;
    TroopTable.insert(std::move(row));
}

// One entry of a step's cost_list. For an item the type is "item" and the key names the item; for
// a currency the tests pass the same word twice, as in cost("copper", "copper", 2000).
JsonCore::Value cost(const char* type, const char* key, int num)
{
    JsonCore::Value entry{JsonCore::Object()};
    entry["type"] = type;
    entry["key"] = key;
    entry["num"] = num;
    return entry;
}

// Gives each test the same three heroes, all on troop 101. Card 1 stands below the maximum level,
// card 2 at the maximum with a next troop, and card 3 at the maximum without a troop line. Tests
// then change single values in the record or the tables and open or redraw the page.
class HeroTroopLayerTest : public HeroPagesTest {
protected:
    void SetUp() override
    {
        HeroPagesTest::SetUp();
        // Only Anna's row names a troop line. Cards 1 and 2 are hers and can change troop; card 3
        // is the loner's, so no next troop can be found for it although its troop and level equal
        // card 2's.
        tide::test::addCardRow("anna", "@anna", 3).troop_list = "line";
        tide::test::addCardRow("loner", "@loner", 1);
        tide::test::loadShippedTexts();
        tide::test::addTexts({{"@marines", "Marines"},
                              {"@boarders", "Boarders"},
                              {"@drill", "Drill"},
                              {"@banner", "Banner"},
                              {"@copper", "Copper"}});
        tide::test::addItemRow("drill", "@drill", 2);
        tide::test::addItemRow("banner", "@banner", 3);
        // A currency takes its shown name from this table rather than from an item row, so
        // "Copper" on the page depends on this entry and on the "@copper" text above.
        JsonCore::Value copper{JsonCore::Object()};
        copper["name"] = "@copper";
        ItemResourcesTable["copper"] = copper;
        addTroop("101", "@marines", 20, 12, 8);
        addTroop("102", "@boarders", 32, 18, 9, "101");
        levelRow("101", 10, 3, 2, 0, 2, "copper", "drill");
        levelRow("102", 20, 5, 3, 1, 3, "rum", "");

        // The line's steps are keyed by the troop the hero has now. Step 101 leads to 102 for five
        // banners and 2000 copper, in that order; step 102 names no next_troop and so ends the
        // line. The order of the costs matters, because the page shows the first one and reports
        // shortfalls in sequence.
        JsonCore::Value steps{JsonCore::Object()};
        JsonCore::Value first{JsonCore::Object()};
        first["troop"] = "101";
        first["next_troop"] = "102";
        JsonCore::Array costs;
        costs.pushBack(cost("item", "banner", 5));
        costs.pushBack(cost("copper", "copper", 2000));
        first["cost_list"] = costs;
        steps["101"] = first;
        JsonCore::Value last{JsonCore::Object()};
        last["troop"] = "102";
        last["cost_list"] = JsonCore::Array();
        steps["102"] = last;
        TroopListTable["line"]["troop_list"] = steps;

        JsonCore::Value cards{JsonCore::Object()};
        cards["1"] = hero(1, "anna", "101", 2);
        cards["2"] = hero(2, "anna", "101", 10);
        cards["3"] = hero(3, "loner", "101", 10);
        // Each item lies in two stacks, which keeps the two counting rules apart. A level-up looks
        // at the first stack alone, so it sees 1 drill and not 6; a troop change adds the stacks
        // up, so it sees 3 + 3 = 6 banners.
        JsonCore::Value items{JsonCore::Object()};
        items["21"] = stack(21, "drill", 1);
        items["22"] = stack(22, "drill", 5);
        items["23"] = stack(23, "banner", 3);
        items["24"] = stack(24, "banner", 3);
        tide::test::PlayerRecordBuilder()
            .level(12)
            .base("copper", JsonCore::Value(5000))
            .base("rum", JsonCore::Value(10))
            .base("gold", JsonCore::Value(0))
            .base("mana", JsonCore::Value(0))
            .section("cards", cards)
            .section("items", items)
            .install();
    }

    // Writes the growth of a troop into TroopLvupTable. A value at a level is the base plus level
    // times the gain: troop 101 at level 2 has attack 20 + 2 * 3 = 26. The price of a level-up is
    // the level being reached times the cost: from level 2 with a cost of 2 it is 3 * 2 = 6. An
    // empty scroll key means that the troop asks for no scroll.
    static void levelRow(const std::string& key, int maxLevel, int attack, int defence, int speed, int cost,
                         const char* currency, const char* scroll)
    {
        JsonCore::Value row{JsonCore::Object()};
        row["key"] = key;
        row["maxlv"] = maxLevel;
        row["attackplus"] = attack;
        row["defenceplus"] = defence;
        row["speedplus"] = speed;
        row["upgradenum"] = cost;
        row["upgradecardnumtype"] = currency;
        row["upgradescroll"] = scroll;
        JsonCore::Array scrolls;
        // The scroll counts are texts, and the hero's present level is the index: level 1 asks for
        // 1, level 2 for 2, level 3 for "0", which is none. From level 4 on the list has ended,
        // and no scroll is asked either.
        for (const char* n : {"1", "1", "2", "0"}) {
            scrolls.pushBack(JsonCore::Value(n));
        }
        row["upgradescrollnum"] = scrolls;
        TroopLvupTable[key] = row;
    }
    // A card with the fields the troop page reads: "tp" is the key of the hero's troop and
    // "troop_level" the level of that troop, not of the hero.
    static JsonCore::Value hero(int id, const std::string& key, const std::string& troop, int level)
    {
        JsonCore::Value card{JsonCore::Object()};
        card["id"] = id;
        card["key"] = key;
        card["type"] = 1;
        card["tp"] = troop;
        card["troop_level"] = level;
        return card;
    }
    static JsonCore::Value stack(int id, const std::string& key, int num)
    {
        JsonCore::Value item{JsonCore::Object()};
        item["id"] = id;
        item["key"] = key;
        item["num"] = num;
        return item;
    }

    // Opens the page outside the hero frame, so the test itself hands over the layout's timelines;
    // the level-up needs them to run "shengji". A page that failed to open comes back as null,
    // which is why the tests assert on the result before they use any other helper.
    HeroTroopLayer* openPage(int cardId = 1)
    {
        m_page = openScreen<HeroTroopLayer>(scene, HeroTroopLayer::Args{cardId});
        if (m_page != nullptr) {
            m_page->setAnimationManager(layoutTimelines(m_page));
        }
        frame();
        return m_page;
    }
    // Looks up a node by the name the layout binds it to. More than one node under a name is a
    // failure as well as none, since the tests could not tell which of them the page writes to.
    TDNode* member(const std::string& name)
    {
        const std::vector<TDNode*> nodes = m_page->boundNodes(name);
        EXPECT_EQ(1u, nodes.size()) << name;
        return nodes.empty() ? nullptr : nodes.front();
    }
    std::string text(const std::string& name) { return textOf(member(name)); }
    bool shown(const std::string& name) { return visible(member(name)); }
    // Presses a control of the page by its member name.
    void pressControl(const char* member)
    {
        // The page hides controls that do not apply, for instance the level-up at the maximum.
        // Showing the control first lets a test press it in such a state and reach the page's own
        // checks.
        m_page->boundNodes(member).front()->setVisible(true);
        press(m_page->boundNodes(member).front());
    }
    // Writes the amount straight into the player's record. A page that is already open shows it
    // once showCurrentTroop runs; a press on one of its buttons checks the new amount at once.
    void setCopper(int copper) { PlayerLoadData::sharedPlayerLoadData()->record.copper = copper; }

    HeroTroopLayer* m_page = nullptr;
};

// Levels 9 and 10 sit on both sides of the edge. At 9 the next column already shows the maximum,
// 20 + 10 * 3 = 50 attack; at 10 the same values move to the current column, and the arrow, the
// cost and the enabled button give way to the maximum label and the disabled node.
TEST_F(HeroTroopLayerTest, ShowsTheValuesAtThisAndTheNextLevelAndAtTheMaximumOnlyTheMaximum)
{
    struct Case {
        int level;
        const char* current;
        const char* next;  // level, attack, defence, speed; "" at the maximum
    };
    for (const Case& c : {Case{2, "Lv.2 26 16 8", "Lv.3 29 18 8"}, Case{9, "Lv.9 47 30 8", "Lv.10 50 32 8"},
                          Case{10, "Lv.10 50 32 8", ""}}) {
        SCOPED_TRACE(c.level);
        card(1)["troop_level"] = c.level;
        ASSERT_NE(nullptr, openPage());
        EXPECT_EQ(Names{}, m_page->unboundNames());
        EXPECT_EQ(c.current, text("TroopCurrLvLabel") + " " + text("TroopAtkValLabel") + " " +
                                 text("TroopDefValLabel") + " " + text("TroopSpdValLabel"));
        EXPECT_EQ("Lv." + std::to_string(c.level) + " Marines", text("CurrHeroTroopNameLabel"));
        EXPECT_EQ("Marines", text("TroopNameLabel"));
        EXPECT_EQ("10", text("MaxLvNumLabel"));
        const bool atMaximum = *c.next == '\0';
        EXPECT_EQ(!atMaximum, shown("MaxLvHideNode"));
        EXPECT_EQ(!atMaximum, shown("ShengjiArrowNode"));
        EXPECT_EQ(!atMaximum, shown("ShengjiEnableNode"));
        EXPECT_EQ(!atMaximum, shown("BaseResNode"));
        EXPECT_EQ(atMaximum, shown("MaxLvLabel"));
        EXPECT_EQ(atMaximum, shown("ShengjiDisableNode"));
        // At the maximum the next column is hidden, so whatever its labels hold is of no interest
        // and is not compared.
        if (!atMaximum) {
            EXPECT_EQ(c.next, text("TroopNextLvLabel") + " " + text("TroopNextAtkValLabel") + " " +
                                  text("TroopNextDefValLabel") + " " + text("TroopNextSpdValLabel"));
        }
        // The page goes before the next case opens its own; otherwise the old one would stay in
        // the scene beneath it.
        m_page->removeFromParentAndCleanup(true);
    }
}

// Readiness needs both the currency and a scroll. With 3 copper against a price of (1 + 1) * 2 = 4
// the amount turns red and the blink stays off although the drill is there; at level 2 the copper
// suffices but the first stack holds 1 of 2 drills.
TEST_F(HeroTroopLayerTest, TheLevelCostCountsTheFirstScrollStackAndMarksTheLevelUpReadyOnlyWhenAllIsCovered)
{
    struct Case {
        int level;
        int copper;
        const char* base;    // amount and colour
        const char* scroll;  // "" when no scroll is asked
        bool ready;
    };
    const Case cases[] = {
        {1, 5000, "4 255,255,255", "Drill1/1 255,255,0", true},
        {1, 3, "4 255,160,140", "Drill1/1 255,255,0", false},
        {2, 5000, "6 255,255,255", "Drill1/2 255,160,140", false},  // the second stack is not counted
        {3, 5000, "8 255,255,255", "", false},                      // "0": no scroll, so never ready
        {6, 5000, "14 255,255,255", "", false},                     // past the list's end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + " " + std::to_string(c.copper));
        card(1)["troop_level"] = c.level;
        setCopper(c.copper);
        ASSERT_NE(nullptr, openPage());
        TDNode* amount = nodeAtPath(member("BaseResNode"), {0});
        EXPECT_EQ(c.base, textOf(amount) + " " + tide::test::colourOf(amount));
        TDNode* scroll = nodeAtPath(member("NeedScroolResNode"), {0});
        EXPECT_EQ(c.scroll, shown("NeedScroolResNode") ? textOf(scroll) + " " + tide::test::colourOf(scroll) : "");
        // The second child of the enabled node is the mark that says the level-up can be paid. The
        // node itself is shown below the maximum in any case, so the child has to be asked.
        EXPECT_EQ(c.ready, visible(nodeAtPath(member("ShengjiEnableNode"), {1})));
        m_page->removeFromParentAndCleanup(true);
    }
}

TEST_F(HeroTroopLayerTest, AtTheMaximumTheNextTroopIsOfferedWithItsFirstCostAndReadyWhenEveryCostIsCovered)
{
    ASSERT_NE(nullptr, openPage(2));
    EXPECT_TRUE(shown("NoUpTroopHideNode"));
    EXPECT_EQ("Banner", text("EvoluteResNameLabel"));
    EXPECT_EQ("6/5", text("EvoluteResNumLabel"));  // both stacks count
    EXPECT_EQ("255,255,255", tide::test::colourOf(member("EvoluteResNumLabel")));
    EXPECT_TRUE(shown("EnableEvoluteNode"));
    TDNode* blink = nodeAtPath(member("EnableEvoluteNode"), {1});
    // Redrawing must not start a second blink on top of the first. The page drew itself once when
    // it opened and draws again here, yet exactly one action may run on the node.
    m_page->showCurrentTroop();
    EXPECT_EQ(1u, tide::TDDirector::sharedDirector()->getActionManager()->numberOfRunningActionsInTarget(blink));

    // One copper short of 2000, while the six banners still cover their cost. A single uncovered
    // entry is enough to hide the ready node, although the label goes on showing the banners.
    setCopper(1999);
    m_page->showCurrentTroop();
    EXPECT_FALSE(shown("EnableEvoluteNode"));

    // A currency first: only the amount asked, red only when the player holds less.
    JsonCore::Value& costs = TroopListTable["line"]["troop_list"]["101"]["cost_list"];
    // The label shows the first entry of the list, so swapping the two brings the copper forward.
    // The new list goes into the table under the open page, which reads it again on the next
    // redraw. Holding exactly 2000 counts as covered; 1999 does not.
    JsonCore::Array reordered;
    reordered.pushBack(cost("copper", "copper", 2000));
    reordered.pushBack(cost("item", "banner", 5));
    costs = reordered;
    for (const auto& [copper, colour] : {std::pair{2000, "255,255,255"}, std::pair{1999, "255,160,140"}}) {
        SCOPED_TRACE(copper);
        setCopper(copper);
        m_page->showCurrentTroop();
        EXPECT_EQ("Copper", text("EvoluteResNameLabel"));
        EXPECT_EQ(std::string("2000 ") + colour,
                  text("EvoluteResNumLabel") + " " + tide::test::colourOf(member("EvoluteResNumLabel")));
    }
}

// The page keeps the next troop's key between redraws. Moving from Anna's card to the loner's on
// the same open page shows that the key is cleared and not left at "102", which would offer the
// loner a change that its line does not have.
TEST_F(HeroTroopLayerTest, AHeroWithoutATroopLineNeverKeepsTheLastHerosNextTroop)
{
    ASSERT_NE(nullptr, openPage(2));
    ASSERT_EQ("102", m_page->getNextTroopKey());
    m_page->setHeroCardId(3);
    m_page->showCurrentTroop();
    EXPECT_EQ("", m_page->getNextTroopKey());
    EXPECT_FALSE(shown("NoUpTroopHideNode"));
}

TEST_F(HeroTroopLayerTest, WithoutANextTroopItsItemKeepsTheCurrentTroopShown)
{
    ASSERT_NE(nullptr, openPage(3));
    const std::string name = text("TroopNameLabel");
    const std::string values = text("TroopAtkValLabel") + " " + text("TroopNextLvLabel");
    // The item is shown by hand so that it can be pressed for a hero without a next troop. The
    // press must then leave the marker on the current troop and the values as they were, which is
    // why the texts are read before it and compared after.
    member("NextTroopItem")->setVisible(true);
    ASSERT_TRUE(press("OnNextTroopItem"));
    EXPECT_TRUE(shown("CurrTroopSanjiaoSprite"));
    EXPECT_FALSE(shown("NextTroopSanjiaoSprite"));
    EXPECT_EQ(name, text("TroopNameLabel"));
    EXPECT_EQ(values, text("TroopAtkValLabel") + " " + text("TroopNextLvLabel"));
}

// The preview treats the next troop as not yet trained. Level 0 gives the bare values 32, 18 and
// 9, and level 1 adds one gain of 5, 3 and 1. The price follows the same rule as a real level-up,
// (0 + 1) * 3 = 3, but the button stays disabled because the hero does not have this troop.
TEST_F(HeroTroopLayerTest, TheNextTroopIsPreviewedAtLevelZeroUntilTheItemsChange)
{
    ASSERT_NE(nullptr, openPage(1));
    ASSERT_TRUE(press("OnNextTroopItem"));
    EXPECT_EQ("Boarders", text("TroopNameLabel"));
    EXPECT_EQ("Lv.0 32 18 9", text("TroopCurrLvLabel") + " " + text("TroopAtkValLabel") + " " +
                                  text("TroopDefValLabel") + " " + text("TroopSpdValLabel"));
    EXPECT_EQ("Lv.1 37 21 10", text("TroopNextLvLabel") + " " + text("TroopNextAtkValLabel") + " " +
                                   text("TroopNextDefValLabel") + " " + text("TroopNextSpdValLabel"));
    EXPECT_EQ("3", textOf(nodeAtPath(member("BaseResNode"), {0})));
    EXPECT_FALSE(shown("ShengjiEnableNode"));
    EXPECT_TRUE(shown("ShengjiDisableNode"));
    EXPECT_FALSE(visible(nodeAtPath(member("ShengjiEnableNode"), {1})));

    // A change of the items makes the page redraw from the hero's own troop, which also ends the
    // preview: the marker and the name go back to Marines.
    tide::TDNotificationCenter::sharedNotificationCenter()->postNotification("items_value_change");
    EXPECT_TRUE(shown("CurrTroopSanjiaoSprite"));
    EXPECT_EQ("Marines", text("TroopNameLabel"));
}

// The player holds 1 of every currency with a rule, so a level-up at (1 + 1) * 2 = 4 and a change
// at 2000 both fall short. The same currency may be told in different ways by the two buttons.
// "pearls" has no rule, so there the request must go out.
TEST_F(HeroTroopLayerTest, EachCurrencysShortfallIsToldBeforeAnythingIsSent)
{
    struct Case {
        const char* currency;
        const char* level;   // what a level's shortfall tells: "dialog @key", "tip @key", or "" (sent)
        const char* change;  // what the change's tells
    };
    const Case cases[] = {
        {"rum", "dialog @no_resource_11", "tip @no_resource_26"},
        {"copper", "dialog @no_resource_10", "tip @no_resource_25"},
        {"gold", "tip @no_resource_28", "tip @no_resource_28"},
        {"cash", "dialog @no_resource_9", "tip @no_resource_27"},
        {"compass", "dialog @no_resource_40", "tip @no_resource_33"},
        {"mana", "tip @no_resource_34", "tip @no_resource_34"},
        {"pearls", "", ""},  // a currency of no rule is the server's to check
    };
    // A dialog wins over a tip, and the topmost dialog counts. Nothing open and no tip gives an
    // empty text, which is what a request that was sent leaves behind.
    const auto told = [] {
        const Names open = dialogs();
        return !open.empty() ? "dialog " + open.back() : (tip().empty() ? std::string() : "tip " + tip());
    };
    // "dialog @key" as the player reads it.
    const auto expected = [](const std::string& shown) {
        const size_t key = shown.find('@');
        return key == std::string::npos ? shown : shown.substr(0, key) + tide::test::shippedText(shown.substr(key));
    };
    card(1)["troop_level"] = 1;
    // The array needs one element before the loop can assign to index 0; its value is replaced in
    // each case.
    JsonCore::Array changeCosts;
    changeCosts.pushBack(cost("copper", "copper", 0));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.currency);
        tide::test::PlayerRecordBuilder builder;
        for (const char* currency : {"rum", "copper", "gold", "cash", "compass", "mana"}) {
            builder.base(currency, JsonCore::Value(1));
        }
        // The cards are copied out of the present record before install() replaces it, so the
        // troop level of 1 set above survives from case to case. One drill covers the scroll and
        // leaves the currency as the only thing missing.
        JsonCore::Value cards{JsonCore::Object()};
        cards["1"] = card(1);
        cards["2"] = card(2);
        JsonCore::Value items{JsonCore::Object()};
        items["21"] = stack(21, "drill", 1);
        builder.section("cards", cards).section("items", items).install();
        TroopLvupTable["101"]["upgradecardnumtype"] = c.currency;
        changeCosts[0] = cost(c.currency, c.currency, 2000);
        TroopListTable["line"]["troop_list"]["101"]["cost_list"] = changeCosts;
        standIns.loaded.clear();
        // The server's log runs on through all cases, so the calls are compared with the count
        // taken before this one.
        const size_t levelsSent = callsOf("rtroop.upgrade_level").size();
        const size_t changesSent = callsOf("rtroop.degree").size();

        ASSERT_NE(nullptr, openPage(1));
        pressControl("TroopUpLvBtn");
        ASSERT_TRUE(settle());
        EXPECT_EQ(expected(c.level), told());
        EXPECT_EQ(levelsSent + (*c.level == '\0' ? 1 : 0), callsOf("rtroop.upgrade_level").size());
        if (std::string(c.level).rfind("dialog", 0) == 0) {
            ASSERT_TRUE(overlay_test::pressDialog(overlay_test::DialogButton::CloseOrOk));
            EXPECT_EQ(Names{"ShoppeLayer"}, standIns.loaded);
        }
        m_page->removeFromParentAndCleanup(true);
        seconds(3.0f);  // the tip fades

        ASSERT_NE(nullptr, openPage(2));
        pressControl("EvoluteTroopButton");
        ASSERT_TRUE(settle());
        EXPECT_EQ(expected(c.change), told());
        EXPECT_EQ(changesSent + (*c.change == '\0' ? 1 : 0), callsOf("rtroop.degree").size());
        m_page->removeFromParentAndCleanup(true);
        seconds(3.0f);
    }
}

// The second stack's five drills do not help, since a level-up counts the first stack only.
// Accepting the dialog opens the item source for the missing scroll, and no request may have been
// sent.
TEST_F(HeroTroopLayerTest, AMissingScrollOffersWhereToFindIt)
{
    ASSERT_NE(nullptr, openPage(1));  // level 2 asks two drills, the first stack holds one
    pressControl("TroopUpLvBtn");
    EXPECT_EQ(Names{"You need more Drill. Find out where to get it?"}, dialogs());
    ASSERT_TRUE(overlay_test::pressDialog(overlay_test::DialogButton::CloseOrOk));
    ASSERT_EQ(Names{"DropLinkLayer"}, standIns.loaded);
    auto* source = dynamic_cast<tide::test::StandInScreen*>(m_page->getParent()->getChildren()->lastObject());
    ASSERT_NE(source, nullptr);
    EXPECT_EQ("drill", source->args["item_key"].getString()) << "the key the item source reads";
    ASSERT_TRUE(settle());
    EXPECT_EQ(Names{}, callsOf("rtroop.upgrade_level"));
}

// The press blocks redrawing until the level-up's timeline has ended. The reply is merged into the
// record before that, so without the block the label would jump to Lv.2 while "shengji" still
// runs.
TEST_F(HeroTroopLayerTest, ALevelUpWaitsForItsTimelineBeforeRedrawing)
{
    setReply("rtroop.upgrade_level",
             "{'code':0,'data':{'error':0},'notice':{'cards':{'1':{'troop_level':2}},"
             "'items':{'21':{'num':1}}}}");
    card(1)["troop_level"] = 1;
    ASSERT_NE(nullptr, openPage(1));
    pressControl("TroopUpLvBtn");
    EXPECT_FALSE(m_page->isRefreshAllowed());
    ASSERT_TRUE(settle());
    EXPECT_EQ(Names{"[1]"}, callsOf("rtroop.upgrade_level"));
    EXPECT_EQ("Lv.1", text("TroopCurrLvLabel"));  // merged, but "shengji" runs first
    EXPECT_FALSE(m_page->isRefreshAllowed());
    seconds(0.7f);
    EXPECT_EQ("Lv.2", text("TroopCurrLvLabel"));
    EXPECT_TRUE(m_page->isRefreshAllowed());
}

// A refusal has to lift the redraw block that the press set, or the page would stay frozen at old
// values. Codes 3 and 4 have texts of their own; a code without one, here 9, still has to tell the
// player something.
TEST_F(HeroTroopLayerTest, RefusedLevelUpsAndChangesTellWhyAndAllowRedrawingAgain)
{
    struct Case {
        const char* reply;
        const char* tip;
    };
    const Case cases[] = {{"{'code':0,'data':{'error':3}}", "@train_troop_pop_1"},
                          {"{'code':0,'data':{'error':4}}", "@pop_noresources"},
                          {"{'code':0,'data':{'error':9}}", ""}};
    card(1)["troop_level"] = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        setReply("rtroop.upgrade_level", c.reply);
        setReply("rtroop.degree", c.reply);
        ASSERT_NE(nullptr, openPage(1));
        pressControl("TroopUpLvBtn");
        ASSERT_TRUE(settle());
        frame();
        if (*c.tip != '\0') {
            EXPECT_EQ(tide::test::shippedText(c.tip), tip());
        } else {
            EXPECT_NE("", tip());  // the request-error tip
        }
        EXPECT_TRUE(m_page->isRefreshAllowed());
        m_page->removeFromParentAndCleanup(true);
        // Three seconds let the tip fade. A tip left over from this request could otherwise pass
        // for the one expected from the next.
        seconds(3.0f);

        ASSERT_NE(nullptr, openPage(2));
        pressControl("EvoluteTroopButton");
        ASSERT_TRUE(settle());
        frame();
        if (*c.tip != '\0') {
            EXPECT_EQ(tide::test::shippedText(c.tip), tip());
        } else {
            EXPECT_NE("", tip());
        }
        EXPECT_EQ(nullptr, dynamic_cast<SoldiersEvolutionLayer*>(m_page->getChildByTag(tide::kNodeTagInvalid)));
        m_page->removeFromParentAndCleanup(true);
        seconds(3.0f);
    }
}

TEST_F(HeroTroopLayerTest, AChangeIsRefusedBelowTheMaximumAndForEachMissingCostInOrder)
{
    ASSERT_NE(nullptr, openPage(1));
    pressControl("EvoluteTroopButton");
    EXPECT_EQ(tide::test::shippedText("@bingzhongtips2"), tip());
    m_page->removeFromParentAndCleanup(true);
    seconds(3.0f);

    // The stacks now hold 3 + 1 = 4 banners of the five asked, while 5000 copper covers its share.
    // The item comes first in the cost list and is the one reported.
    item(24)["num"] = 1;  // four banners of five
    ASSERT_NE(nullptr, openPage(2));
    pressControl("EvoluteTroopButton");
    EXPECT_EQ(Names{"You need more Banner. Find out where to get it?"}, dialogs());
    ASSERT_TRUE(overlay_test::pressDialog(overlay_test::DialogButton::CloseOrOk));
    EXPECT_EQ(Names{"DropLinkLayer"}, standIns.loaded);

    // The banners are back at six and only the copper is short. The page is still the same one, so
    // the press must judge by the record as it is now and not by what was drawn on opening.
    item(24)["num"] = 3;
    setCopper(10);
    pressControl("EvoluteTroopButton");
    EXPECT_EQ(tide::test::shippedText("@no_resource_25"), tip());
    ASSERT_TRUE(settle());
    EXPECT_EQ(Names{}, callsOf("rtroop.degree"));
}

TEST_F(HeroTroopLayerTest, AChangeOpensTheBeforeAndAfterPopUp)
{
    // The reply carries the whole result: the new troop with its level kept at 10, and five of six
    // banners used, with stack 23 removed by null and one banner left in stack 24.
    setReply("rtroop.degree",
             "{'code':0,'data':{'error':0},'notice':{'cards':{'2':{'tp':'102','troop_level':10}},"
             "'items':{'23':null,'24':{'num':1}}}}");
    ASSERT_NE(nullptr, openPage(2));
    pressControl("EvoluteTroopButton");
    ASSERT_TRUE(settle());
    EXPECT_EQ(Names{"[2]"}, callsOf("rtroop.degree"));
    SoldiersEvolutionLayer* popup = nullptr;
    for (tide::TDObject* child : *m_page->getChildren()) {
        if (auto* found = dynamic_cast<SoldiersEvolutionLayer*>(child)) {
            popup = found;
        }
    }
    ASSERT_NE(nullptr, popup);
    EXPECT_EQ(2, popup->args().cardId) << "the page's hero";
    // The page behind the pop-up has already moved on to troop 102. That is the last step of the
    // line, so no further troop is offered.
    EXPECT_EQ("Boarders", text("TroopNameLabel"));
    EXPECT_FALSE(shown("NoUpTroopHideNode"));
}

// Uses the same heroes and tables as the page's tests under a suite name of its own.
class SoldiersEvolutionLayerTest : public HeroTroopLayerTest {};

// Both columns are worked out at the hero's level, 10. Before, troop 101 has 20 + 10 * 3 = 50
// attack; after, troop 102 has 32 + 10 * 5 = 82. The former troop is found through the row's
// beforeid_client, since the card already holds the new one.
TEST_F(SoldiersEvolutionLayerTest, RowsShowOnTheClockTapsWaitForTheFourthAndBothColumnsShareTheLevel)
{
    card(2)["tp"] = "102";
    SoldiersEvolutionLayer* popup = openScreen<SoldiersEvolutionLayer>(scene, SoldiersEvolutionLayer::Args{2});
    ASSERT_NE(nullptr, popup);
    EXPECT_EQ(Names{}, popup->unboundNames());
    const auto text = [popup](const char* name) { return textOf(popup->boundNodes(name).front()); };
    EXPECT_EQ("50 32 8",
              text("TroopAttackNumerical") + " " + text("TroopDefenseNumerical") + " " + text("TroopSpeedNumerical"));
    EXPECT_EQ("82 48 19", text("TroopNextAtkValLabel") + " " + text("TroopNextDefenseNumerical") + " " +
                              text("TroopNextSpeedNumerical"));
    const auto shownRows = [popup] {
        int count = 0;
        for (const char* row : {"Row1", "Row2", "Row3", "Row4"}) {
            count += visible(popup->pathNode(row)) ? 1 : 0;
        }
        return count;
    };
    EXPECT_EQ(0, shownRows());
    // Each round taps while at least one row is still missing, and the pop-up has to swallow that
    // tap. The waits add up to 0.35, 0.7, 1.05 and 1.4 s against rows due at about 0.3, 0.6, 0.9
    // and 1.2 s, so each check finds one row more.
    for (int expected = 1; expected <= 4; ++expected) {
        SCOPED_TRACE(expected);
        tap(480, 320);
        EXPECT_NE(nullptr, popup->getParent());  // swallowed, still open
        seconds(0.35f);                          // one row about every 0.3 s
        EXPECT_EQ(expected, shownRows());
    }
    tap(480, 320);
    frame();
    EXPECT_EQ(nullptr, popup->getParent());
}

TEST_F(SoldiersEvolutionLayerTest, ATroopWithoutAKnownPredecessorLeavesTheBeforeColumnAsLaidOut)
{
    // No troop has the key 999, so the search for the former troop fails. The after column must
    // still be filled, the before column keeps the layout's "0", and the log names the key.
    TroopTable.find("102")->beforeid_client = "999";
    card(2)["tp"] = "102";
    // The capture has to exist before the pop-up opens, because the message is written while it
    // fills its columns.
    tide::test::LogCapture log;
    SoldiersEvolutionLayer* popup = openScreen<SoldiersEvolutionLayer>(scene, SoldiersEvolutionLayer::Args{2});
    ASSERT_NE(nullptr, popup);
    EXPECT_EQ("0", textOf(popup->boundNodes("TroopAttackNumerical").front()));
    EXPECT_EQ("82", textOf(popup->boundNodes("TroopNextAtkValLabel").front()));
    EXPECT_TRUE(log.contains("names no known previous troop ('999')"));
}

}  // namespace
}  // namespace hero_pages_test
