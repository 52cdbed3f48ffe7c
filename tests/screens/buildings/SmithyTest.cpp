// The smithy on its built layouts over the returning player: the forge's prices and list, its
// checks, a strengthening through the stand-in server and its effect, every form of the two
// strengthenings' replies; the frame's tabs; the pop-up's and page's entries and markers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/TDLabelTTF.h"
#include "data/ItemUnlockTables.h"
#include "data/GuideTables.h"
#include "foundation/GuideKind.h"
#include "screens/buildings/PopSmithyLayer.h"
#include "screens/buildings/SmithyCombineLayer.h"
#include "screens/buildings/SmithyWillCombineLayer.h"
#include "screens/buildings/SmithyBGLayer.h"
#include "screens/buildings/SmithyForgeLayer.h"
#include "screens/buildings/SmithyInfoLayer.h"
#include "shell/common/ScreenCatalogue.h"
#include "tests/screens/buildings/BuildingsGuide.h"
#include "tests/screens/buildings/BuildingsTestSupport.h"
#include "tests/support/CorpusRows.h"

namespace {


using Texts = std::vector<std::string>;

// The city's pop-up frame as the pop-up sees it.
JsonCore::Value piece(int id, const char* key, int level, int effect = 10, int nextEffect = 12, int wearer = 0)
{
    // Builds an item as the player's record holds it. The count is fixed at 1, and a test that
    // needs another overwrites "num" afterwards. A wearer of 0 means that nobody wears the piece.
    JsonCore::Value item;
    item["id"] = JsonCore::Value(id);
    item["key"] = JsonCore::Value(key);
    item["num"] = JsonCore::Value(1);
    item["level"] = JsonCore::Value(level);
    item["effect"] = JsonCore::Value(effect);
    item["next_effect"] = JsonCore::Value(nextEffect);
    item["rcard_id"] = JsonCore::Value(wearer);
    return item;
}

// Every test starts from the returning player of the base fixture and changes only the fields it
// is about. Screens read that record, so levels, copper and items have to be set before the step
// that depends on them.
class SmithyTest : public buildings_test::BuildingsTest {
protected:
    void SetUp() override
    {
        BuildingsTest::SetUp();
        // Sets the level the artifact tests turn on: 15 is still locked, 16 is open.
        MenuUnlockTable["artifact"] = 16;
    }
    // The forge and the combination guides still to do, as the test says.
    void setGuides(bool forge, bool combination)
    {
        // Emptied first, so each call states the whole set and a second call in the same test does
        // not add to the first.
        guide.unfinished.clear();
        if (forge) {
            guide.unfinished.insert(GuideKind::kSmithy);
        }
        if (combination) {
            guide.unfinished.insert(GuideKind::kCombination);
        }
    }
    void setItems(const std::vector<JsonCore::Value>& items)
    {
        // Replaces everything the player holds. Items are stored under their id as text, so two
        // pieces with the same id would leave only the later one.
        record().items.clear();
        for (const JsonCore::Value& item : items) {
            record().items[std::to_string(RecordView(item)["id"].asInt())] = item;
        }
    }
    // By default the frame opens on the forge with no piece preselected; a combineFirst of 1 opens
    // the combine tab instead.
    SmithyBGLayer* openFrame(int combineFirst = 0, int preselected = 0)
    {
        SmithyBGLayer::Args args;
        args.combineTab = combineFirst;
        args.preselectedItemId = preselected;
        SmithyBGLayer* frame = openScreen<SmithyBGLayer>(scene, args);
        frames(2);
        return frame;
    }
    // Null when the forge page has not been loaded, as in a frame opened on the combine tab, so
    // callers use it only after the forge was shown.
    SmithyForgeLayer* forge(SmithyBGLayer* frame) { return dynamic_cast<SmithyForgeLayer*>(frame->forgePage()); }
    PopSmithyLayer* openPopup()
    {
        // The frame is the size of the layout and the pop-up sits at its middle, 480 by 320. The
        // frame is kept in the fixture because the tests tell that the pop-up closed by the frame
        // losing its parent.
        popupFrame = buildings_test::TestFrame::create();
        popupFrame->setContentSize(tide::TDSize(960, 640));
        scene->addChild(popupFrame);
        PopSmithyLayer* popup = loadScreen<PopSmithyLayer>(scene);
        if (popup != nullptr) {
            popup->setPosition(480, 320);
            popupFrame->addChild(popup);
        }
        return popup;
    }
    // Looks only at the scene's direct children and returns the first of the asked type, or null;
    // screens nested deeper are not found.
    template <typename Screen>
    Screen* onScene() const
    {
        for (tide::TDObject* child : *scene->getChildren()) {
            if (auto* screen = dynamic_cast<Screen*>(child)) {
                return screen;
            }
        }
        return nullptr;
    }

    // The page the smithy frame on the scene opened on: 1 combine, 0 forge, -1 no frame.
    int openedTab()
    {
        // The combine page is asked first, so the answer is the opening tab only for a fresh
        // frame. Once both pages are loaded it would be 1 whichever is visible.
        frames(2);
        auto* frame = onScene<SmithyBGLayer>();
        if (frame == nullptr) {
            return -1;
        }
        return frame->combinePage() != nullptr ? 1 : frame->forgePage() != nullptr ? 0 : -1;
    }

    // Null until openPopup runs; each further call points it at a new frame.
    buildings_test::TestFrame* popupFrame = nullptr;
};

TEST(SmithyForgeRules, PricesAndTheReachableLevel)
{
    // normal: level^2 x update_cost / 70 (truncated) + basic_cost
    EXPECT_EQ(200, SmithyForgeLayer::normalForgeCost(0, 50, 200));
    // 10 x 10 x 7 / 70 is exactly 10, plus the basic 100.
    EXPECT_EQ(110, SmithyForgeLayer::normalForgeCost(10, 7, 100));
    // 3 x 3 x 200 / 70 is 25.7, cut to 25 before the basic 800 is added.
    EXPECT_EQ(825, SmithyForgeLayer::normalForgeCost(3, 200, 800));
    // perfect: (level x 0.1 + 1) x (quality^2 + 5), truncated
    EXPECT_EQ(21, SmithyForgeLayer::perfectForgeCost(0, 4));
    // 1.5 x 9 is 13.5, cut to 13.
    EXPECT_EQ(13, SmithyForgeLayer::perfectForgeCost(5, 2));
    // The reachable level is twice the smithy's level but no more than the piece's maximum: 2 x 3
    // = 6 stays under 10, while 2 x 6 = 12 is held at 10.
    EXPECT_EQ(6, SmithyForgeLayer::reachableLevel(3, 10));
    EXPECT_EQ(10, SmithyForgeLayer::reachableLevel(6, 10));
}

// Quality outranks level: the cutlass has the highest level, 9, yet comes last with quality 2.
// Within the anchors level 7 goes before level 1, and the two equal ones, 3 and 4, stay in the
// order of the items.
TEST_F(SmithyTest, EquipmentIsListedBestFirstAndEqualPiecesKeepTheItemsOrder)
{
    // quality: cutlass 2, anchor 4, compass 3, spyglass 1; type: cutlass 1, anchor 2.
    setItems({piece(1, "equip_cutlass_1", 9), piece(2, "equip_anchor_1", 1), piece(3, "equip_anchor_1", 7),
              piece(4, "equip_anchor_1", 7), piece(5, "material_iron", 0), piece(6, "no_such_item", 3),
              piece(7, "equip_compass_1", 4)});
    std::vector<int> ids;
    const JsonCore::Array listed = SmithyForgeLayer::collectEquipment();
    for (unsigned i = 0; i < listed.getSize(); ++i) {
        ids.push_back(RecordView(listed[i])["id"].asInt());
    }
    EXPECT_EQ((std::vector<int>{3, 4, 2, 7, 1}), ids) << "materials and items without a row are no equipment";
}

TEST_F(SmithyTest, TheForgeShowsTheBestPieceWithItsLevelsValuesAndPrices)
{
    SmithyBGLayer* frame = openFrame();
    ASSERT_NE(frame, nullptr);
    SmithyForgeLayer* page = forge(frame);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(nullptr, frame->combinePage()) << "the other tab loads on its first choice";
    EXPECT_EQ("52000", shownText("SmithyBGLayer.CopperCountLabel"));
    EXPECT_EQ("1500", shownText("SmithyBGLayer.CashCountLabel"));

    // The returning player's anchor 610 (quality 4, level 3) comes first; his smithy is level 2.
    EXPECT_EQ(610, page->selectedItemId());
    EXPECT_EQ(6, page->entryCount());
    EXPECT_EQ("@equip_anchor_1", shownText("WeaponNameLabel"));
    // The number in brackets is the level this smithy can reach, 2 x 2 = 4.
    EXPECT_EQ("3(4)", shownText("CurrLevelLabel"));
    EXPECT_EQ("4", shownText("NextLevelLabel"));
    EXPECT_EQ("120(135)", shownText("CurrProValLabel"));
    EXPECT_EQ("135", shownText("NextProValLabel"));
    EXPECT_EQ("@defense", shownText("PropertyLabel"));
    // The anchor's row gives 200 and 800, so this is the 825 worked out in the price test for
    // level 3.
    EXPECT_EQ("825", shownText("ForgeCostLabel"));
    // (3 x 0.1 + 1) x (4 x 4 + 5) is 27.3, cut to 27.
    EXPECT_EQ("27", shownText("PerfectForgeCostLabel"));

    // Rows of four; the worn anchor 505 (second) names its wearer, the first does not.
    std::vector<tide::TDNode*> buttons = page->boundNodes("ViewItemBtn");
    ASSERT_EQ(6u, buttons.size());
    // Three parents up from a button is the list entry, four is the row that holds it. The paths
    // in braces are child positions counted from the entry.
    tide::TDNode* worn = buttons[1]->getParent()->getParent()->getParent();
    EXPECT_TRUE(visibleAt(worn, {0, 0, 6}));
    EXPECT_EQ("@card_name_on_Euqip", textAt(worn, {0, 0, 6}));
    EXPECT_FALSE(visibleAt(buttons[0]->getParent()->getParent()->getParent(), {0, 0, 6}));
    // The fourth and fifth entries must have different rows, since a row takes four.
    EXPECT_NE(buttons[3]->getParent()->getParent()->getParent()->getParent(),
              buttons[4]->getParent()->getParent()->getParent()->getParent());

    press(buttons[1]);
    EXPECT_EQ(505, page->selectedItemId());
    EXPECT_EQ("2(4)", shownText("CurrLevelLabel"));
}

TEST_F(SmithyTest, APreselectedPieceIsShownFirstWhenListed)
{
    SmithyBGLayer* frame = openFrame(0, 614);
    EXPECT_EQ(614, forge(frame)->selectedItemId());
    // Choosing the forge tab again shows the page anew, and by then the preselected id has been
    // used up.
    frame->onForgeTab(nullptr);
    EXPECT_EQ(610, forge(frame)->selectedItemId()) << "the choice is shown once, then the list's own";
    scene->removeAllChildrenWithCleanup(true);

    frame = openFrame(0, 999);
    EXPECT_EQ(610, forge(frame)->selectedItemId()) << "an id not listed leaves the first piece";
}

TEST_F(SmithyTest, TheForgeChecksPricesFirstThenTheLimits)
{
    struct Case {
        const char* name;
        int level;
        int copper;
        int cash;
        bool perfect;
        const char* dialog;
    };
    // The anchor's highest level is 40; the level-2 smithy allows 4.
    const Case cases[] = {
        {"copper before the maximum", 40, 10, 1500, false, "@no_resource_3"},
        {"cash for the perfect forge", 3, 52000, 5, true, "@no_resource_4"},
        {"the piece's maximum", 40, 999999, 1500, false, "@pop_smithy_4"},
        {"the smithy's bound", 4, 52000, 1500, false, "@pop_smithy_1"},
    };
    // Each case also breaks, where it can, a limit checked later. At level 40 with 10 copper both
    // the price and the maximum fail, and the price is reported; with copper enough the maximum is
    // reported, though level 40 is also beyond the smithy's 4.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The piece is the only item, so it is the one selected and its level alone decides the
        // case.
        setItems({piece(610, "equip_anchor_1", c.level)});
        record().copper = c.copper;
        record().cash = c.cash;
        openFrame();
        // The page starts on the normal forge, so only the cash case has to switch.
        if (c.perfect) {
            press("PerfectForgeRadioBtn");
        }
        press("ForgeBtn");
        EXPECT_EQ(Texts{c.dialog}, dialogs());
        closeDialogs();
        scene->removeAllChildrenWithCleanup(true);
    }

    // Nothing to strengthen.
    setItems({piece(502, "material_iron", 0)});
    // With only a material in the bag the list is empty, so there is no piece to price. Both
    // buttons must answer with the dialog instead of reaching for a selected piece.
    openFrame();
    EXPECT_EQ("N/A", shownText("ForgeCostLabel"));
    EXPECT_EQ("N/A", shownText("PerfectForgeCostLabel"));
    for (const char* button : {"ForgeBtn", "BatchForgeBtn"}) {
        press(button);
        EXPECT_EQ(Texts{"@pop_smithy_2"}, dialogs());
        closeDialogs();
    }
}

TEST_F(SmithyTest, AStrengtheningShowsItsEffectAndTakesNoTapUntilItEnds)
{
    // The forged piece is read under the id sent, though another item comes first in the notice.
    startServer({{"ritem.up_level", "{'code':0,'data':{'error':0},'notice':{'base':{'copper':51175},"
                                    "'items':{'100':{'id':100,'key':'material_iron','num':2},"
                                    "'610':{'level':5,'effect':150,'next_effect':165}}}}"}});
    // Level 5 doubles to a reachable 10, the number expected in brackets once the effect is over.
    record().smithy["lv"] = 5;
    SmithyBGLayer* frame = openFrame();
    SmithyForgeLayer* page = forge(frame);
    press("ForgeBtn");
    ASSERT_TRUE(settle());
    // The second argument is the kind of forge: 0 for the normal one, 1 for the perfect one.
    EXPECT_EQ(Texts{"ritem.up_level[610,0]"}, calls());
    EXPECT_FALSE(page->isReady());
    // The copper follows the reply at once, while the piece's details are checked only after the
    // effect has ended.
    EXPECT_EQ("51175", shownText("SmithyBGLayer.CopperCountLabel"));
    // The effect is a child of the page under this tag. Its presence marks the time in which the
    // page is not ready.
    tide::TDNode* effect = page->getChildByTag(1110);
    ASSERT_NE(effect, nullptr);
    EXPECT_TRUE(visibleAt(effect, {1, 1})) << "two levels gained";
    EXPECT_FALSE(visibleAt(effect, {1, 0}));
    // From level 3 to 5 is 2 levels, and from 120 to 150 is +30.
    EXPECT_EQ("2", textAt(effect, {1, 1, 0}));
    EXPECT_EQ("+30", textAt(effect, {1, 1, 2}));

    // During the effect a tap on another piece changes nothing.
    press(page->boundNodes("ViewItemBtn")[1]);
    EXPECT_EQ(610, page->selectedItemId());

    // Long enough for the effect to end, which removes its node and makes the page ready again.
    seconds(1.5f);
    EXPECT_TRUE(page->isReady());
    EXPECT_EQ(nullptr, page->getChildByTag(1110));
    EXPECT_EQ("5(10)", shownText("CurrLevelLabel"));
    // The bracket carries the step to the next level on to the reachable one: 165 - 150 = 15 a
    // level, 5 levels from 5 to 10, so 150 + 75 = 225.
    EXPECT_EQ("150(225)", shownText("CurrProValLabel"));
}

TEST_F(SmithyTest, ARefusedStrengtheningLeavesTheForgeReady)
{
    startServer({{"ritem.up_level", "{'code':0,'data':{'error':7}}"}});
    SmithyBGLayer* frame = openFrame();
    press("ForgeBtn");
    ASSERT_TRUE(settle());
    EXPECT_TRUE(forge(frame)->isReady());
    // The tip for a refused request names the request, so this also proves that the tip belongs to
    // the strengthening.
    EXPECT_NE(std::string::npos, tip().find("ritem.up_level"));
    EXPECT_EQ("3(4)", shownText("CurrLevelLabel"));
}

TEST_F(SmithyTest, EveryFormOfAStrengtheningsReplyShowsItsGainOrLeavesThePiece)
{
    // Starts without replies; each row below puts in its own just before the forge is opened.
    startServer({});
    struct Shows {
        bool perfect;       // the forge kind chosen
        int variant;        // the effect's variant: 0 one level, 1 more, 2 a batch; -1 no effect
        const char* gain;   // the effect's levels and property increase
        const char* level;  // the details after the effect
    };
    // Each entry's text names the reply row it goes with, and the values beside it are what the
    // forge must show for that row.
    const tide::test::ScreenRow<Shows> single[] = {
        {"a normal strengthening: the piece's record under the id sent, the copper paid", {false, 0, "1 +4", "5(10)"}},
        {"a perfect strengthening, paid in cash", {true, 0, "1 +4", "5(10)"}},
        {"refused: too little copper; the piece and the copper stay", {false, -1, "", "4(10)"}},
    };
    const tide::test::ScreenRow<Shows> batch[] = {
        {"the piece strengthened by several levels, paid in cash", {true, 2, "5 +20", "9(10)"}},
        {"refused: the piece and the cash stay", {true, -1, "", "4(10)"}},
    };
    const auto forgeRow = [&](const std::string& request, const char* button, const tide::test::CorpusRow& row,
                              const Shows& shows) {
        // The piece the row starts with, the smithy able to take it to level 10, the batch open.
        tide::test::deliverStart(request, row);
        // The smithy level, VIP level and cash are set after the row's start has been delivered,
        // so that they hold whatever the start brought with it. Smithy level 5 gives the 10 in
        // "4(10)".
        record().smithy["lv"] = 5;
        // The batch is closed to a lower VIP level, and its button would then show only a tip.
        record().vip = 3;
        record().cash = 500;
        standin.reply(sandbox, request, row.served());
        // The piece is preselected by its id, so the row does not depend on where the list places
        // it.
        SmithyBGLayer* frame = openFrame(0, 31);
        SmithyForgeLayer* page = forge(frame);
        // A failed ASSERT returns from this lambda only, not from the test around it.
        ASSERT_EQ(31, page->selectedItemId());
        ASSERT_EQ("4(10)", shownText("CurrLevelLabel"));
        press(shows.perfect ? "PerfectForgeRadioBtn" : "NormalForgeRadioBtn");
        press(button);
        // Single forges go straight to the server. The perfect batch first asks, and nothing is
        // sent until the question is confirmed.
        if (!dialogs().empty()) {
            overlay_test::pressDialog();  // the cash batch's question
        }
        ASSERT_TRUE(settle());
        const std::vector<std::string> made = calls();
        // Only the last request is compared, as the list may still hold those made for earlier
        // rows. An empty list gives an empty text, which fails the comparison instead of reading
        // past the end.
        EXPECT_EQ(request + (shows.perfect ? "[31,1]" : "[31,0]"), made.empty() ? "" : made.back());
        tide::TDNode* effect = page->getChildByTag(1110);
        // On a refusal no effect may start, and the tip must name the request.
        if (shows.variant < 0) {
            EXPECT_EQ(nullptr, effect);
            EXPECT_NE(std::string::npos, tip().find(request)) << tip();
        } else {
            ASSERT_NE(nullptr, effect);
            // Exactly one of the three variants may be visible, so the other two are checked to be
            // hidden as well.
            for (int variant = 0; variant < 3; ++variant) {
                EXPECT_EQ(variant == shows.variant, visibleAt(effect, {1, variant})) << variant;
            }
            // Joins the variant's level count and its property increase, so "5 +20" stands for 5
            // levels and 20 more attack.
            EXPECT_EQ(shows.gain, textAt(effect, {1, shows.variant, 0}) + " " + textAt(effect, {1, shows.variant, 2}));
            EXPECT_EQ("@attack", textAt(effect, {1, shows.variant, 1}));
        }
        seconds(1.5f);  // the effect ends
        EXPECT_TRUE(page->isReady());
        EXPECT_EQ(shows.level, shownText("CurrLevelLabel"));
        // The next row opens its own frame. This one has to go first, or lookups by name could
        // meet two forges.
        frame->removeFromParentAndCleanup(true);
        // A tip left from a refused row could otherwise be read as the next row's.
        seconds(3.0f);  // the tips go
    };
    tide::test::forEachRowShown("ritem.up_level", single, [&](const tide::test::CorpusRow& row, const Shows& shows) {
        forgeRow("ritem.up_level", "ForgeBtn", row, shows);
    });
    tide::test::forEachRowShown("ritem.batch_up_level", batch,
                                [&](const tide::test::CorpusRow& row, const Shows& shows) {
                                    forgeRow("ritem.batch_up_level", "BatchForgeBtn", row, shows);
                                });
}

TEST_F(SmithyTest, TheBatchWaitsForItsVipLevelAndAsksBeforeSpendingCash)
{
    openFrame();
    press("BatchForgeBtn");
    EXPECT_EQ("@pop_pay_5", tip());
    EXPECT_TRUE(dialogs().empty());

    // The page stays open while the VIP level is raised, so the button must read the level at the
    // press, not at opening.
    record().vip = 3;
    press("PerfectForgeRadioBtn");
    press("BatchForgeBtn");
    // The question alone is checked here; confirming it is part of the test of the replies.
    EXPECT_EQ(Texts{"@forge_4"}, dialogs());
}

TEST_F(SmithyTest, TheFrameOpensOnTheChosenTabAndGuardsTheArtifactTab)
{
    SmithyBGLayer* frame = openFrame(1);
    EXPECT_EQ(nullptr, frame->forgePage()) << "only the combine page loads";
    EXPECT_NE(nullptr, frame->combinePage());
    // Switching loads the forge page and hides the combine page but keeps it, so going back need
    // not load it again.
    frame->onForgeTab(nullptr);
    ASSERT_NE(nullptr, frame->forgePage());
    EXPECT_FALSE(frame->combinePage()->isVisible());
    scene->removeAllChildrenWithCleanup(true);

    // Below the artifact level (16) the tab only shows the tip.
    frame = openFrame();
    // The tab's handler makes the level check itself. A refusal must neither load the page nor
    // move the selection.
    frame->onCombineTab(nullptr);
    EXPECT_EQ("@castle_unlock15", tip());
    EXPECT_EQ(nullptr, frame->combinePage());
    EXPECT_TRUE(visibleAt(named("SmithyBGLayer.ForgeTab"), {0})) << "the forge tab stays selected";
    EXPECT_FALSE(visibleAt(named("SmithyBGLayer.CombineTab"), {0}));

    // The level rises with the frame still open, and the same handler now lets the player through.
    record().level = 16;
    frame->onCombineTab(nullptr);
    EXPECT_NE(nullptr, frame->combinePage());
    EXPECT_FALSE(frame->forgePage()->isVisible());
    EXPECT_FALSE(visibleAt(frame, {0, 0, 0}));
    EXPECT_TRUE(visibleAt(frame, {0, 1, 0}));
}

TEST_F(SmithyTest, TheArtifactMarkerLeadsOnOnceTheForgeGuideIsDone)
{
    record().level = 16;
    setGuides(true, true);
    openFrame();
    // An empty path means the node itself. With both guides to do, the marker is held back until
    // the forge guide is done.
    EXPECT_FALSE(visibleAt(named("SmithyBGLayer.CombineTabMarker"), {}));
    scene->removeAllChildrenWithCleanup(true);
    setGuides(false, true);
    openFrame();
    EXPECT_TRUE(visibleAt(named("SmithyBGLayer.CombineTabMarker"), {}));
}

TEST_F(SmithyTest, ThePopupsEntriesAndMarkersFollowLevelsGuidesAndEquipment)
{
    struct Case {
        const char* name;
        int level;
        bool equipment;
        bool smithyGuide;
        bool combinationGuide;
        bool combineOpen;
        bool forgeMarker;
        bool combineMarker;
    };
    // The markers lead through the guides in order: the forge first, then the combination, which
    // also needs its level. Without equipment the forge marker stays away although its guide is
    // unfinished, and the combine marker still waits for that guide.
    const Case cases[] = {
        {"below the artifact level", 15, true, true, true, false, true, false},
        {"at the artifact level", 16, true, false, true, true, false, true},
        {"no equipment", 16, false, true, false, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        record().level = c.level;
        if (!c.equipment) {
            // The items are not put back afterwards, so the case without equipment has to stay the
            // last one.
            setItems({piece(502, "material_iron", 0)});
        }
        setGuides(c.smithyGuide, c.combinationGuide);
        PopSmithyLayer* popup = openPopup();
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(c.combineOpen, shown("CombineEntry"));
        EXPECT_EQ(!c.combineOpen, shown("LockedCombine"));
        EXPECT_EQ(c.forgeMarker, shown("ForgeMarker"));
        EXPECT_EQ(c.combineMarker, shown("CombineMarker"));
        // Each case needs a pop-up opened after its settings; clearing the scene keeps the
        // previous one from answering the lookups.
        scene->removeAllChildrenWithCleanup(true);
    }
}

TEST_F(SmithyTest, ThePopupOpensTheFrameOnEitherTabButItsPageWaitsForTheGuide)
{
    record().level = 16;
    openPopup();
    press("SmithyCombinateBtn");
    EXPECT_EQ(nullptr, popupFrame->getParent());
    // The frame is found as a direct child of the scene, so the pop-up has been replaced and not
    // covered.
    EXPECT_EQ(1, openedTab());
    scene->removeAllChildrenWithCleanup(true);

    openPopup();
    press("SmithyForgeBtn");
    EXPECT_EQ(0, openedTab());
    scene->removeAllChildrenWithCleanup(true);

    // Set before the press: while the guide is on the screen the information button does nothing,
    // and the same button works once the flag is cleared.
    guide.shown = true;
    openPopup();
    press("SmithyInformationBtn");
    EXPECT_NE(nullptr, popupFrame->getParent()) << "the guide's overlay holds the page back";
    guide.shown = false;
    press("SmithyInformationBtn");
    EXPECT_EQ(nullptr, popupFrame->getParent());
    EXPECT_NE(nullptr, onScene<SmithyInfoLayer>());
    scene->removeAllChildrenWithCleanup(true);

    // Below the artifact level the locked entry tells the level.
    record().level = 12;
    openPopup();
    press("SmithyCombinateCloseBtn");
    EXPECT_EQ("@castle_unlock15", tip());
}

TEST_F(SmithyTest, ThePageShowsItsLevelAndCostAndGuardsTheArtifactEntry)
{
    // An end time of 0 lies in the past, so no upgrade cool-down is running while the page's level
    // and cost are read.
    record().smithy["lv_cd_endtime"] = 0;
    SmithyInfoLayer* page = openScreen<SmithyInfoLayer>(scene);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ("LV 2", shownText("SmithyLevelLabel"));
    EXPECT_EQ("@building_smithy_desc", shownText("SmithyDesc"));
    EXPECT_EQ("3500", shownText("CoinLabel"));
    press("SmithyInfoCombinateBtn");
    EXPECT_EQ("@castle_unlock15", tip());
    // The refused entry must not open a frame, otherwise the tab found after the next press could
    // be that of the wrong one.
    EXPECT_EQ(nullptr, onScene<SmithyBGLayer>());

    press("SmithyInfoForgeBtn");
    EXPECT_EQ(0, openedTab());
    // The page gives way to the frame it opened and does not stay beneath it.
    EXPECT_EQ(nullptr, onScene<SmithyInfoLayer>());
}

// The returning player holds 2 of the 5 anchor flukes needed, no shank, and every trident part.
TEST_F(SmithyTest, ArtifactsAreMaskedUntilEveryPartIsOwnedInItsNumber)
{
    record().level = 16;
    SmithyBGLayer* frame = openFrame(1);
    auto* page = dynamic_cast<SmithyCombineLayer*>(frame->combinePage());
    ASSERT_NE(page, nullptr);
    // Key order: equip_anchor_1, equip_trident_1.
    EXPECT_EQ(0, RecordView(page->states()).at(0).asInt());
    // A state is 1 when every part is owned in its number and 0 otherwise. The states stand in the
    // same order as the entries, so index 1 is the trident in both.
    EXPECT_EQ(1, RecordView(page->states()).at(1).asInt());
    std::vector<tide::TDNode*> buttons = page->boundNodes("ViewItemBtn");
    ASSERT_EQ(2u, buttons.size());
    tide::TDNode* anchor = buttons[0]->getParent()->getParent()->getParent();
    // This child is the mask: it lies over the anchor and is hidden on the trident.
    EXPECT_TRUE(visibleAt(anchor, {0, 3}));
    EXPECT_EQ("@equip_anchor_1", textAt(anchor, {0, 1}));
    EXPECT_FALSE(visibleAt(buttons[1]->getParent()->getParent()->getParent(), {0, 3}));

    // Fewer part keys owned than the combination has parts: masked without comparing numbers.
    JsonCore::Object one;
    one["part_anchor_1"] = piece(1, "part_anchor_1", 0);
    // 99 of one part cannot make up for the missing other one.
    one["part_anchor_1"]["num"] = JsonCore::Value(99);
    EXPECT_FALSE(SmithyCombineLayer::isCombinable(SmithyCombineLayer::combinationAt(0), one));
    // There are two combinations, so index 7 is past the end; the lookup answers with a null value
    // and does not fail.
    EXPECT_TRUE(SmithyCombineLayer::combinationAt(7).isNull());
}

TEST(SmithyMergeSlots, PartsTakeTheirSlotsByCount)
{
    // An odd count uses slot 0, while two and four parts leave it empty. There are only five
    // slots, so six parts get the same list as five would.
    EXPECT_EQ((std::vector<int>{0}), SmithyWillCombineLayer::slotsForPartCount(1));
    EXPECT_EQ((std::vector<int>{3, 4}), SmithyWillCombineLayer::slotsForPartCount(2));
    EXPECT_EQ((std::vector<int>{0, 3, 4}), SmithyWillCombineLayer::slotsForPartCount(3));
    EXPECT_EQ((std::vector<int>{1, 2, 3, 4}), SmithyWillCombineLayer::slotsForPartCount(4));
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 4}), SmithyWillCombineLayer::slotsForPartCount(6));
}

TEST_F(SmithyTest, TheMergePopupCountsPartsAndRefusesWhatCannotBeMerged)
{
    standIns.standIn("DropLinkLayer");
    record().level = 16;
    SmithyBGLayer* frame = openFrame(1);
    auto* page = dynamic_cast<SmithyCombineLayer*>(frame->combinePage());
    ASSERT_NE(page, nullptr);
    press(page->boundNodes("ViewItemBtn")[0]);
    // The pop-up is added to the combine page as its last child, which is how it is found.
    auto* popup = dynamic_cast<SmithyWillCombineLayer*>(page->getChildren()->lastObject());
    ASSERT_NE(popup, nullptr);
    frames(1);
    // Two parts: slots 3 and 4; the layout's slot 0 stays hidden.
    EXPECT_EQ("2/5", textAt(named("FourthNode"), {2}));
    EXPECT_TRUE(visibleAt(named("FourthNode"), {3}));
    EXPECT_EQ("0/5", textAt(named("FifthNode"), {2}));
    EXPECT_FALSE(shown("FirstNode"));
    EXPECT_EQ("@defense", shownText("BasePropertyLabel"));
    EXPECT_EQ("90", shownText("PropertyLabel"));
    EXPECT_EQ("@hp", shownText("SpecialPropertyLabel_1"));
    EXPECT_EQ("300", shownText("SpeSkillValLabel_1"));
    EXPECT_FALSE(named("SpecialPropertyLabel_3")->isVisible());

    // With 2 of 5 flukes and no shank the merge is refused with a tip, and the pop-up stays open
    // for the steps below.
    press("ArtCombineBtn");
    EXPECT_EQ("@pop_equip_combine", tip());

    // A part's button opens where it is found, handed the part's key.
    press(named("FourthNode")->getChildByTag(4)->getChildByTag(3));
    EXPECT_EQ(Texts{"DropLinkLayer"}, standIns.loaded);
    auto* source = dynamic_cast<tide::test::StandInScreen*>(popup->getChildren()->lastObject());
    ASSERT_NE(source, nullptr);
    EXPECT_EQ("part_anchor_1", source->args["item_key"].getString()) << "the key the item source reads";

    // A tap outside the buttons closes it.
    tap(20, 20);
    EXPECT_EQ(nullptr, popup->getParent());

    // The trident: every part there, but a full bag, then too little copper.
    press(page->boundNodes("ViewItemBtn")[1]);
    // Sets the limit to exactly the number of items held, which makes the bag full without adding
    // any.
    record().maxItemCount = static_cast<int>(record().items.getSize());
    press("ArtCombineBtn");
    EXPECT_EQ(Texts{"@pop_wareroom_12"}, dialogs());
    closeDialogs();
    // Room is given back before the copper is cut, so that the copper check is the one that
    // refuses.
    record().maxItemCount = 120;
    record().copper = 10;
    press("ArtCombineBtn");
    EXPECT_EQ(Texts{"@no_resource_3"}, dialogs());
}

TEST_F(SmithyTest, AMergeStaysUpUntilOkAndTheListFollowsTheItems)
{
    // In the notice a null removes an item, so 701 and 703 are used up, 702 keeps 1, and 704 is
    // the new trident.
    startServer({{"ritem.merge_equip",
                  "{'code':0,'data':{'error':0},'notice':{'base':{'copper':47000},"
                  "'items':{'701':null,'702':{'num':1},'703':null,"
                  "'704':{'id':704,'key':'equip_trident_1','num':1,'level':0}}}}"}});
    record().level = 16;
    SmithyBGLayer* frame = openFrame(1);
    auto* page = dynamic_cast<SmithyCombineLayer*>(frame->combinePage());
    ASSERT_NE(page, nullptr);
    press(page->boundNodes("ViewItemBtn")[1]);
    auto* popup = dynamic_cast<SmithyWillCombineLayer*>(page->getChildren()->lastObject());
    ASSERT_NE(popup, nullptr);
    // The count before the merge, compared with the one after it: the first part goes from 2 of 2
    // to 0 of 2.
    EXPECT_EQ("2/2", textAt(named("FirstNode"), {2}));
    press("ArtCombineBtn");
    ASSERT_TRUE(settle());
    EXPECT_EQ(Texts{"ritem.merge_equip[\"equip_trident_1\"]"}, calls());
    EXPECT_EQ("47000", shownText("SmithyBGLayer.CopperCountLabel"));
    // Checked before the tap below: this flag is what keeps a tap outside the buttons from closing
    // the pop-up after a merge.
    EXPECT_FALSE(popup->isClosable());
    // The items' change recounted the parts and remade the list under the pop-up.
    EXPECT_EQ("0/2", textAt(named("FirstNode"), {2}));
    // The trident's parts are spent, so its state falls from 1 back to 0 while the pop-up is still
    // open.
    EXPECT_EQ(0, RecordView(page->states()).at(1).asInt());

    tap(20, 20);
    EXPECT_NE(nullptr, popup->getParent()) << "after a merge only OK closes";
    press("CertainBtn");
    EXPECT_EQ(nullptr, popup->getParent());
}

TEST_F(SmithyTest, TheSmithyScreensAreRegistered)
{
    // Screens are found in the catalogue by their name as text, so a missing or misspelt
    // registration shows only at run time. The name is added to the message because the loop would
    // not otherwise tell which one failed.
    for (const char* name : {"PopSmithyLayer", "SmithyInfoLayer", "SmithyBGLayer", "SmithyForgeLayer",
                             "SmithyCombineLayer", "SmithyWillCombineLayer"}) {
        EXPECT_NE(nullptr, ScreenCatalogue::shared().find(name)) << name;
    }
}

}  // namespace
