// The laboratory's troop tab over the demo's tables and returning player: the initial troops
// and their families' trees, filled a frame at a time, the chosen troop's values, the locks, the
// level-up panel and its checks, and the level-up through the stand-in server.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/CardTables.h"
#include "data/TroopTables.h"
#include "engine/core/TDNotificationCenter.h"
#include "engine/render/TDSprite.h"
#include "screens/buildings/LabLayer.h"
#include "tests/screens/buildings/BuildingsTestSupport.h"
#include "tests/support/ContentTexts.h"

namespace {

using Texts = std::vector<std::string>;

// Searches depth first, testing a node before its children, and returns the first match or null.
// Troop keys such as 10103 are far larger than the small places and columns also used as tags, so
// a search by key does not stop at one of those.
tide::TDNode* findTagged(tide::TDNode* node, int tag)
{
    if (node == nullptr) {
        return nullptr;
    }
    if (node->getTag() == tag) {
        return node;
    }
    if (tide::TDArray* children = node->getChildren()) {
        for (unsigned i = 0; i < children->count(); ++i) {
            if (tide::TDNode* found = findTagged(static_cast<tide::TDNode*>(children->objectAtIndex(i)), tag)) {
                return found;
            }
        }
    }
    return nullptr;
}

// Matches the exact colour of a need that is not met, 255, 160, 140. A null node or one that is
// not a label counts as not red, so a wrong path fails the check instead of crashing.
bool isRed(tide::TDNode* node)
{
    auto* label = dynamic_cast<tide::TDLabelTTF*>(node);
    return label != nullptr && label->getColor().r == 255 && label->getColor().g == 160 && label->getColor().b == 140;
}

// The counterpart for a need that is met: pure yellow, with the same false answer for null or
// another kind of node.
bool isYellow(tide::TDNode* node)
{
    auto* label = dynamic_cast<tide::TDLabelTTF*>(node);
    return label != nullptr && label->getColor().r == 255 && label->getColor().g == 255 && label->getColor().b == 0;
}

class LabTroopTabTest : public buildings_test::BuildingsTest {
protected:
    void SetUp() override
    {
        BuildingsTest::SetUp();
        ScreenTest::frame(0.5f);
        standIns.standIn("DropLinkLayer");
    }
    // The lab on its troop tab with the first tree registered and filled.
    LabLayer* openTroopTab()
    {
        LabLayer* lab = openScreen<LabLayer>(scene);
        EXPECT_NE(lab, nullptr);
        frame(0);
        press("ResearchTroopBtn");
        // Just over the tenth of a second after which the tree registers and chooses its first
        // troop. The eight frames then leave room to spare for filling a three-troop tree at one
        // troop a frame.
        seconds(0.15f);
        frames(8);
        return lab;
    }
    // The menu item of the troop in the tree shown, and its container.
    static tide::TDNode* treeItem(int key) { return findTagged(named("TroopTreeListNode"), key); }
    // Goes two parents up, from the menu item past its menu, and gives null for a troop outside
    // the tree shown. Of the container's children, 1 is the mark of the chosen troop, 2 the lock,
    // 3 the level and 4 holds the figure.
    static tide::TDNode* treeContainer(int key)
    {
        tide::TDNode* item = treeItem(key);
        return item != nullptr ? item->getParent()->getParent() : nullptr;
    }
    // The initial troop items' menu items, by place.
    static tide::TDNode* initialItem(int index)
    {
        // The holder's first child is the list itself, and its container holds one item for each
        // initial troop. An index past the last item gives null, which is how the first test sees
        // that there are two.
        tide::TDNode* holder = named("InitTroopListNode");
        auto* list = dynamic_cast<HGHList*>(holder->getChildren()->objectAtIndex(0));
        tide::TDArray* items = list->getContainer()->getChildren();
        if (items == nullptr || static_cast<unsigned>(index) >= items->count()) {
            return nullptr;
        }
        // The menu item carries the troop's place as its tag.
        return nodeAtPath(static_cast<tide::TDNode*>(items->objectAtIndex(static_cast<unsigned>(index))),
                          {0, 2, index});
    }
    // The troop must be in the tree shown, so the tab has to be open on its family first. The two
    // frames let the detail and the highlight follow the tap before a test reads them.
    void chooseTreeTroop(int key)
    {
        press(treeItem(key));
        frames(2);
    }
    // Hands out a reference into the table that the screen reads. A change made before the tab
    // opens is seen at once, while an open panel needs an items_value_change notice to show it.
    static JsonCore::Value& levelRow(const std::string& key) { return TroopLvupTable[key]; }
};

TEST_F(LabTroopTabTest, TheTabIsBuiltOnceAndTheTreeRegistersAfterATenthAndFillsOneTroopAFrame)
{
    LabLayer* lab = openScreen<LabLayer>(scene);
    ASSERT_NE(lab, nullptr);
    frame(0);
    press("ResearchTroopBtn");
    EXPECT_TRUE(named("TroopResearchSelectSprite")->isVisible());
    EXPECT_FALSE(named("ResearchSkillTabNode")->isVisible());
    // Two initial troops, each standing as its troop's figure in place of its placeholder.
    ASSERT_NE(nullptr, initialItem(1));
    EXPECT_EQ(nullptr, initialItem(2));
    EXPECT_EQ(1, initialItem(1)->getTag());
    // Two parents up from an initial troop's menu item is the node whose child 0 is the highlight
    // and child 1 the placeholder.
    EXPECT_FALSE(visibleAt(initialItem(0)->getParent()->getParent(), {1}));
    EXPECT_TRUE(visibleAt(initialItem(0)->getParent()->getParent(), {0})) << "the first is highlighted";
    EXPECT_FALSE(visibleAt(initialItem(1)->getParent()->getParent(), {0}));

    // The marines' tree is in, but nothing is chosen until a tenth of a second has passed.
    ASSERT_NE(nullptr, treeItem(10103));
    int waited = 0;
    // Counts the frames until a name appears. The limit of 30 makes a tree that does not register
    // fail at the name check below instead of looping forever.
    for (; shownText("TroopNameLabel").empty() && waited < 30; ++waited) {
        frame();
    }
    EXPECT_GE(waited, 4) << "the tree registers a tenth of a second after it is shown";
    EXPECT_EQ("@troop_name_101", shownText("TroopNameLabel"));
    EXPECT_TRUE(visibleAt(treeContainer(10101), {1}));
    // Then one troop is filled a frame.
    auto filled = [] {
        // A troop counts as filled once its figure is visible; its container is there earlier, so
        // the container's presence would prove nothing.
        int count = 0;
        for (int key : {10101, 10102, 10103}) {
            count += visibleAt(treeContainer(key), {4, 0}) ? 1 : 0;
        }
        return count;
    };
    // Compares each frame with the one before it, so two troops filled together fail even if the
    // total comes out right. Five frames are more than the three troops need, and the total is
    // checked after the loop.
    for (int previous = filled(), f = 0; f < 5; ++f) {
        frame();
        EXPECT_LE(filled() - previous, 1);
        previous = filled();
    }
    EXPECT_EQ(3, filled());
    EXPECT_EQ("3", textAt(treeContainer(10101), {3}));
    EXPECT_EQ("1", textAt(treeContainer(10102), {3}));
    EXPECT_TRUE(visibleAt(treeContainer(10101), {4, 0}));
    EXPECT_FALSE(visibleAt(treeContainer(10102), {2})) << "the marines reached 3, which opens the boarders";
    EXPECT_TRUE(visibleAt(treeContainer(10103), {2})) << "the boarders are below 10";

    // Another troop, the research tab and back: the tab keeps its tree and choice.
    chooseTreeTroop(10102);
    EXPECT_FALSE(visibleAt(treeContainer(10101), {1}));
    EXPECT_EQ("@troop_name_102", shownText("TroopNameLabel"));
    // The second troop is chosen on purpose, since a tab that was rebuilt on return would fall
    // back to the first. The 0.2 seconds outlast the tenth after which such a rebuild would show.
    press("ResearchSkillBtn");
    EXPECT_FALSE(named("ResearchTroopTabNode")->isVisible());
    press("ResearchTroopBtn");
    seconds(0.2f);
    EXPECT_EQ("@troop_name_102", shownText("TroopNameLabel"));
    EXPECT_TRUE(visibleAt(treeContainer(10102), {1}));

    // The other family, then the same one again: each tap reloads the tree and its first troop.
    press(initialItem(1));
    EXPECT_FALSE(visibleAt(initialItem(0)->getParent()->getParent(), {0}));
    EXPECT_TRUE(visibleAt(initialItem(1)->getParent()->getParent(), {0}));
    seconds(0.15f);
    frames(4);
    EXPECT_EQ(nullptr, treeItem(10101));
    EXPECT_EQ("@troop_name_201", shownText("TroopNameLabel"));
    // Leaves the first troop of the family, so that the second tap on the same initial troop has a
    // visible effect when the choice returns to 20101.
    chooseTreeTroop(20102);
    press(initialItem(1));
    seconds(0.15f);
    EXPECT_EQ("@troop_name_201", shownText("TroopNameLabel"));
}

TEST_F(LabTroopTabTest, AnInitialTroopWithoutARowKeepsItsPlaceAndAMissingTreeChoosesNothing)
{
    TroopInitialTable = JsonCore::Array();
    // 40404 has no row, 20101 is the first key that has one, and 90101 belongs to a family without
    // a tree. The order matters: the keyless row comes first to show that the choice skips it
    // while its place stays counted.
    for (const char* key : {"40404", "20101", "90101"}) {
        TroopInitialTable.pushBack(JsonCore::Value(std::string(key)));
    }
    openTroopTab();
    // The troop with no row is shown without a figure; the first troop with a row is chosen,
    // and every item carries its own place.
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(nullptr, initialItem(i));
        EXPECT_EQ(i, initialItem(i)->getTag());
    }
    EXPECT_TRUE(visibleAt(initialItem(1)->getParent()->getParent(), {0}));
    EXPECT_EQ("@troop_name_201", shownText("TroopNameLabel"));

    // A family without a tree: no tree, no troop chosen, the detail as it was.
    press(initialItem(2));
    seconds(0.15f);
    frames(2);
    EXPECT_EQ(nullptr, treeItem(20101));
    EXPECT_EQ("@troop_name_201", shownText("TroopNameLabel"));
    // The name of the old troop is still on show, so the button is pressed to prove that it is no
    // longer the chosen one: no request may go out for it.
    press("UpTroopLvBtn");
    ASSERT_TRUE(settle());
    EXPECT_EQ(Texts{}, calls());
}

TEST_F(LabTroopTabTest, StatsGrowByTheirGainsUpToTheHighestLevel)
{
    TroopRow* marines = TroopTable.find("10101");
    ASSERT_NE(nullptr, marines);
    // Base and gain are set to round numbers so that the attack can be checked by hand: 100 + 12 x
    // level.
    marines->troop_atk = 100;
    levelRow("10101")["attackplus"] = JsonCore::Value(12);
    struct Case {
        int level;
        int maxLevel;
        const char* attack;
        const char* nextAttack;  // null: the highest level
    };
    // At level 3 the attack is 100 + 36 = 136 and the next 148. Level 9 is the last with a next
    // level, 208 and then 220, and at 10 the same 220 stands as the current value with nothing
    // after it.
    const Case cases[] = {{3, 10, "136", "148"}, {9, 10, "208", "220"}, {10, 10, "220", nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        // Level and highest level are both written before the tab opens, because the panel is
        // built from them then.
        record().troops["10101"] = JsonCore::Value(c.level);
        levelRow("10101")["maxlv"] = JsonCore::Value(c.maxLevel);
        openTroopTab();
        EXPECT_EQ("Lv." + std::to_string(c.level), shownText("TroopCurrLvLabel"));
        EXPECT_EQ(c.attack, shownText("TroopAtkValLabel"));
        EXPECT_EQ(c.nextAttack != nullptr, named("MaxLvHideNode")->isVisible());
        EXPECT_EQ(c.nextAttack == nullptr, named("MaxLvLabel")->isVisible());
        if (c.nextAttack != nullptr) {
            EXPECT_EQ(c.nextAttack, shownText("TroopNextAtkValLabel"));
            EXPECT_EQ("Lv." + std::to_string(c.level + 1), shownText("TroopNextLvLabel"));
        } else {
            // The highest level: no costs, the disabled button without a reason.
            EXPECT_FALSE(named("BaseResNode")->isVisible());
            EXPECT_FALSE(named("ShengjiEnableNode")->isVisible());
            EXPECT_TRUE(named("ShengjiDisableNode")->isVisible());
            EXPECT_FALSE(visibleAt(named("ShengjiDisableNode"), {0}));
        }
        scene->removeAllChildrenWithCleanup(true);
    }
}

TEST_F(LabTroopTabTest, ThePanelShowsTheBaseCostAndOneExtraNeedCardsFirst)
{
    // One row of the table: what the troop's level row and the player's level are set to, then
    // what the panel must show. The count is held against the need, and enough tells whether it
    // stands in yellow or red.
    struct Case {
        const char* name;
        const char* kind;
        const char* cardNeeds;
        const char* scrollNeeds;
        int troopLevel;
        const char* amount;
        bool cards;
        bool scrolls;
        const char* count;
        bool enough;
    };
    // The boarders: card_1001 and item_scroll_1; the player holds two scrolls and no spare card.
    const Case cases[] = {
        {"rum, cards before scrolls", "rum", "1,2,3", "1,1,1", 1, "6", true, false, "0/2", false},
        {"gold, scrolls enough", "gold", "0,0,0", "1,2,3", 1, "6", false, true, "2/2", true},
        {"cash, scrolls short", "cash", "0,0,0", "1,2,3", 2, "9", false, true, "2/3", false},
        {"compass, past the list", "compass", "1", "1", 2, "9", false, false, "", false},
        {"mana, spare cards counted", "mana", "0,0,1", "", 2, "9", true, false, "1/1", true},
        {"copper, nothing extra", "copper", "0,0", "0,0", 1, "6", false, false, "", false},
    };
    for (const Case& c : cases) {
        // Needs are read at the place equal to the current level, counted from 0. In "1,2,3" level
        // 1 finds 2 and level 2 finds 3. A list of one entry has nothing at place 2, so nothing
        // extra is asked, the same as for a 0.
        SCOPED_TRACE(c.name);
        JsonCore::Value& row = levelRow("10102");
        row["upgradecardnumtype"] = JsonCore::Value(std::string(c.kind));
        for (const char* list : {"upgradecardnum", "upgradescrollnum"}) {
            JsonCore::Array needs;
            std::string text = list == std::string("upgradecardnum") ? c.cardNeeds : c.scrollNeeds;
            // Splits the text at its commas into string values. An empty text skips the loop and
            // leaves an empty list, and after the last comma substr takes the rest because its
            // length is npos.
            for (size_t at = 0; !text.empty() && at != std::string::npos;) {
                const size_t comma = text.find(',', at);
                needs.pushBack(JsonCore::Value(text.substr(at, comma == std::string::npos ? comma : comma - at)));
                at = comma == std::string::npos ? comma : comma + 1;
            }
            row[list] = JsonCore::Value(needs);
        }
        record().troops["10102"] = JsonCore::Value(c.troopLevel);
        // Of these only the first is spare: the others are levelled or in use.
        JsonCore::Object spare;
        spare["key"] = "card_1001";
        spare["level"] = 1;
        spare["status"] = 0;
        // Each of these two starts as a copy of the spare card and breaks one condition, level 2
        // for the first and status 1 for the second, so a count that ignored either would come out
        // too high.
        JsonCore::Object levelled = spare;
        levelled["level"] = 2;
        JsonCore::Object used = spare;
        used["status"] = 1;
        record().cards["7002"] = levelled;
        record().cards["7003"] = used;
        // The record is not reset between cases, so the spare card stays in it from here on. A
        // case that expects no spare card, such as the rum one, has to come before this one.
        if (std::string(c.kind) == "mana") {
            record().cards["7001"] = spare;
        }
        openTroopTab();
        chooseTreeTroop(10102);
        EXPECT_EQ(c.amount, textAt(named("BaseResNode"), {0}));
        EXPECT_EQ(c.cards, named("NeedCardResNode")->isVisible());
        EXPECT_EQ(c.scrolls, named("NeedScroolResNode")->isVisible());
        // The card and the scroll keep their count at different depths. When neither is asked for,
        // the node picked here is not used.
        tide::TDNode* count = c.cards ? nodeAtPath(named("NeedCardResNode"), {0, 0, 1, 1})
                                      : nodeAtPath(named("NeedScroolResNode"), {0, 0, 0, 0});
        if (c.cards || c.scrolls) {
            EXPECT_EQ(c.count, textAt(count, {}));
            EXPECT_TRUE(c.enough ? isYellow(count) : isRed(count));
        }
        if (c.cards) {
            EXPECT_EQ("@card_name_1001", textAt(named("NeedCardResNode"), {1}));
        }
        if (c.scrolls) {
            EXPECT_EQ("@item_scroll_1", textAt(named("NeedScroolResNode"), {0, 0, 0, 1}));
            EXPECT_TRUE(visibleAt(named("NeedScroolResNode"), {0, 0, 1, 2})) << "the scroll's quality 2";
            EXPECT_FALSE(visibleAt(named("NeedScroolResNode"), {0, 0, 1, 1}));
        }
        // The button stays enabled even when cards or scrolls are short; the shortage is told when
        // it is pressed. Only a lock or the highest level swaps it for the disabled one.
        EXPECT_TRUE(named("ShengjiEnableNode")->isVisible());
        scene->removeAllChildrenWithCleanup(true);
    }
}

TEST_F(LabTroopTabTest, ALockedTroopNamesWhatOpensIt)
{
    tide::test::loadShippedTexts();
    openTroopTab();
    chooseTreeTroop(10103);
    EXPECT_FALSE(named("ShengjiEnableNode")->isVisible());
    EXPECT_TRUE(named("ShengjiDisableNode")->isVisible());
    // The reason is child 0 of the disabled button, the same label that is hidden at the highest
    // level. The shipped texts are loaded so that the troop's name and the level can be read in
    // the finished sentence.
    EXPECT_EQ("Raise Boarders to level 10 first.", textAt(named("ShengjiDisableNode"), {0}));
    EXPECT_TRUE(named("BaseResNode")->isVisible()) << "a locked troop still shows its cost";
}

TEST_F(LabTroopTabTest, TheLevelUpChecksTheCostThenCardsThenScrolls)
{
    startServer({{"rtroop.upgrade_level", "{'code':0,'data':{'error':0}}"}});
    // The cost is this number times the next level: at level 2 that is 150 x 3 = 450, so 449 is
    // the largest amount refused and 450 is just enough.
    levelRow("20101")["upgradenum"] = JsonCore::Value(150);
    openTroopTab();
    press(initialItem(1));
    seconds(0.15f);
    frames(4);
    // The pikemen at level 2 cost 450 copper.
    record().copper = 449;
    press("UpTroopLvBtn");
    EXPECT_EQ("@no_resource_25", tip());
    record().copper = 450;

    // Cards short: the question, whose Ok opens where the card is found.
    levelRow("20101")["upgradecard"] = JsonCore::Value(std::string("card_1001"));
    JsonCore::Array cardNeeds;
    for (const char* need : {"0", "0", "2"}) {
        cardNeeds.pushBack(JsonCore::Value(std::string(need)));
    }
    // Place 2 of the list belongs to level 2, so two cards are now needed and none is held. The
    // scrolls still suffice at this point, which leaves the cards as the only shortage.
    levelRow("20101")["upgradecardnum"] = JsonCore::Value(cardNeeds);
    tide::TDNotificationCenter::sharedNotificationCenter()->postNotification("items_value_change");
    EXPECT_TRUE(named("NeedCardResNode")->isVisible()) << "an item change refreshes the panel";
    press("UpTroopLvBtn");
    EXPECT_EQ(Texts{"@train_troop_pop_5"}, dialogs());
    overlay_test::pressDialog();
    EXPECT_EQ(Texts{"DropLinkLayer"}, standIns.loaded);

    // Scrolls short: the same question for the scroll; its source button opens it too.
    levelRow("20101")["upgradecardnum"] = JsonCore::Value(JsonCore::Array());
    record().items.clear();
    tide::TDNotificationCenter::sharedNotificationCenter()->postNotification("items_value_change");
    EXPECT_EQ("0/2", textAt(named("NeedScroolResNode"), {0, 0, 0, 0}));
    press("UpTroopLvBtn");
    EXPECT_EQ(Texts{"@train_troop_pop_5"}, dialogs());
    // The question is closed without Ok, so the second DropLinkLayer in the list can only come
    // from the source button pressed next.
    closeDialogs();
    press(nodeAtPath(named("NeedScroolResNode"), {0, 0, 2, 0}));
    EXPECT_EQ((Texts{"DropLinkLayer", "DropLinkLayer"}), standIns.loaded);
    // Covers the whole test: copper, cards and scrolls were each refused on the player's side, so
    // the server must not have been asked once.
    ASSERT_TRUE(settle());
    EXPECT_EQ(Texts{}, calls());
}

TEST_F(LabTroopTabTest, ASuccessfulLevelUpRefreshesTheTroopAndOpensItsNext)
{
    tide::test::loadShippedTexts();
    startServer({{"rtroop.upgrade_level",
                  "{'code':0,'data':{'error':0},'notice':{'base':{'copper':51550,'troop':{'20101':3}}}}"}});
    levelRow("20101")["upgradenum"] = JsonCore::Value(150);
    openTroopTab();
    press(initialItem(1));
    seconds(0.15f);
    frames(4);
    ASSERT_TRUE(visibleAt(treeContainer(20102), {2}));
    // The figure of the locked next troop is kept by pointer and dimmed by hand. When its green
    // reads 255 after the reply, the refresh must have restored the colour of this same sprite.
    auto* picture = dynamic_cast<tide::TDSprite*>(nodeAtPath(treeContainer(20102), {4, 0}));
    ASSERT_NE(picture, nullptr);
    picture->setColor(tide::tdColor3B{90, 90, 90});
    EXPECT_EQ("2/2", textAt(named("NeedScroolResNode"), {0, 0, 0, 0}));

    press("UpTroopLvBtn");
    ASSERT_TRUE(settle());
    EXPECT_EQ(Texts{"rtroop.upgrade_level[\"20101\"]"}, calls());
    EXPECT_EQ(tide::test::shippedText("@train_troop_pop_4"), tip());
    EXPECT_EQ("Lv.3", shownText("TroopCurrLvLabel"));
    EXPECT_EQ("3", textAt(treeContainer(20101), {3}));
    EXPECT_FALSE(visibleAt(treeContainer(20102), {2})) << "level 3 opens the halberdiers";
    EXPECT_EQ(255, picture->getColor().g);
    EXPECT_EQ("2/2", textAt(named("NeedScroolResNode"), {0, 0, 0, 0})) << "level 3 needs two scrolls too";
}

TEST_F(LabTroopTabTest, RefusedLevelUpsTellWhyAndChangeNothing)
{
    struct Case {
        int error;
        std::string tipText;  // empty: the request-error tip
    };
    // Errors 3 and 4 have tips of their own. 7 stands for the others, where the exact text is left
    // open and it is enough that some tip appears and that it is not the one for success.
    for (const Case& c : {Case{3, "@train_troop_pop_1"}, Case{4, "@pop_noresources"}, Case{7, ""}}) {
        SCOPED_TRACE(c.error);
        startServer({{"rtroop.upgrade_level", "{'code':0,'data':{'error':" + std::to_string(c.error) + "}}"}});
        openTroopTab();
        press("UpTroopLvBtn");
        ASSERT_TRUE(settle());
        if (c.tipText.empty()) {
            EXPECT_NE("", tip());
            EXPECT_NE("@train_troop_pop_4", tip());
        } else {
            EXPECT_EQ(c.tipText, tip());
        }
        EXPECT_EQ("Lv.3", shownText("TroopCurrLvLabel"));
        scene->removeAllChildrenWithCleanup(true);
        // The server is stopped at the end of each round because the next one starts it again with
        // another reply.
        standin.stop();
    }
}

TEST_F(LabTroopTabTest, AnItemChangeWithNoTroopChosenChangesNothing)
{
    // The lab opens on research, so the first notice arrives before the troop tab has been shown
    // at all, and the panel must keep its empty state with a cost of 0.
    LabLayer* lab = openScreen<LabLayer>(scene);
    ASSERT_NE(lab, nullptr);
    frame(0);
    tide::TDNotificationCenter::sharedNotificationCenter()->postNotification("items_value_change");
    EXPECT_FALSE(named("NeedScroolResNode")->isVisible());
    EXPECT_FALSE(named("NeedCardResNode")->isVisible());
    EXPECT_EQ("0", textAt(named("BaseResNode"), {0}));
    // The second notice falls into the gap between showing the tab and the tenth of a second after
    // which a troop is chosen. No time is let pass in between, since the choice would otherwise be
    // made.
    press("ResearchTroopBtn");
    tide::TDNotificationCenter::sharedNotificationCenter()->postNotification("items_value_change");
    EXPECT_EQ("", shownText("TroopNameLabel")) << "the tree has not registered its troops yet";
}

}  // namespace
