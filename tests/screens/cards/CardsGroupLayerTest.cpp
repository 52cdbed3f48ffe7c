// The summon screen: the counters and free-draw badges, the panels on the clock and under the
// guide, what a draw button decides and sends, the busy guard, what a reply opens, and closing.
#include "screens/cards/CardsGroupLayer.h"

#include <gtest/gtest.h>

#include "data/GuideTables.h"
#include "engine/core/TDWeakRef.h"
#include "foundation/Door.h"
#include "screens/cards/LotteryCardShowLayer.h"
#include "screens/cards/LotteryCardsAnimationLayer.h"
#include "screens/cards/LotteryCardsTypeSelectLayer.h"
#include "shell/kit/GameResources.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/StartupDoors.h"
#include "state/player/PlayerRecord.h"
#include "state/scene/PlayerLoadData.h"
#include "tests/screens/cards/SummonTestSupport.h"
#include "tests/shell/OverlayReading.h"
#include "tests/support/ContentTexts.h"
#include "tests/support/FixtureData.h"

namespace cards_test {
namespace {

using tide::test::shippedText;

// Builds the draw record with medals in slot_2, cash in slot_3 and the great draw in slot_4. A
// null argument leaves its key out altogether instead of storing a null, which is how the tests
// make a slot without an entry.
JsonCore::Value slots(const JsonCore::Value& medal, const JsonCore::Value& cash, const JsonCore::Value& great)
{
    JsonCore::Value info{JsonCore::Object()};
    if (!medal.isNull()) {
        info["slot_2"] = medal;
    }
    if (!cash.isNull()) {
        info["slot_3"] = cash;
    }
    if (!great.isNull()) {
        info["slot_4"] = great;
    }
    return info;
}

using CardsGroupLayerTest = SummonTest;

TEST_F(CardsGroupLayerTest, TheTopShowsTheBagCashAndMedalsAndTheBadgesFollowTheFreeDraws)
{
    // The slots read as used, granted and seconds to wait. Two used of five leaves "3/5"; seven of
    // five stops at "0/5". Cooling keeps "5/5" but hides the badge, as the draw cannot be made
    // yet. The first-draw badge shows for a fourth value of 0 or for no entry, and hides for 4 and
    // 1.
    struct Case {
        const char* what;
        JsonCore::Value medal, cash, great;
        bool medalBadge, cashBadge, greatBadge;
        const char* cashNumber;
        const char* today;
        bool firstDrawBadge;
    };
    const Case cases[] = {
        {"all ready", slot(2, 5), slot(0, 2), slot(0, 1, 0, 0), true, true, true, "2", "Free medal draws today: 3/5",
         true},
        {"used up", slot(5, 5), slot(1, 1), slot(1, 1, 0, 4), false, false, false, "", "Free medal draws today: 0/5",
         false},
        {"cooling", slot(0, 5, 600), slot(0, 1, 600), slot(0, 1, 600, 1), false, false, false, "",
         "Free medal draws today: 5/5", false},
        // More used than granted never reads below zero.
        {"over-used", slot(7, 5), JsonCore::Value(), JsonCore::Value(), false, false, false, "",
         "Free medal draws today: 0/5", true},
    };
    // The medal is named by its row, as the shipped resource table names it.
    tide::test::addItemRow("medal_1", "@medal_1", 3, "medal_1.png", ItemResourcesTable);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The last three numbers are the cash, the medals and the cards in the bag. They are the
        // same in each case, so the top row must read alike whatever the slots say.
        installSummoner(slots(c.medal, c.cash, c.great), 640, 3, 2);
        CardsGroupLayer* screen = openSummon();
        EXPECT_EQ("2/40", shownText("CardCapacityLabel"));
        EXPECT_EQ("640", shownText("TopCashNumLabel"));
        EXPECT_EQ("3", shownText("TopMedalNumLabel"));
        EXPECT_EQ(shippedText("@res_cash"), currencyCaptionOf(named("TopCashNumLabel")))
            << "named as the top bar names it";
        EXPECT_EQ(shippedText("@medal_1"), currencyCaptionOf(named("TopMedalNumLabel")));
        EXPECT_EQ(c.today, shownText("TodayFreeLotteryInfoLabel"));
        EXPECT_EQ(c.medalBadge, visibleAt(panel(screen, 0), {12}));
        EXPECT_EQ(c.cashBadge, visibleAt(panel(screen, 1), {12}));
        EXPECT_EQ(c.greatBadge, visibleAt(panel(screen, 2), {12}));
        if (c.medalBadge) {
            EXPECT_EQ("1", textAt(panel(screen, 0), {12, 1}));  // the medal slot's badge reads 1
        }
        if (c.cashBadge) {
            // The cash badge shows the draws left, 2 for none used of two, unlike the medal badge,
            // which does not show its three.
            EXPECT_EQ(c.cashNumber, textAt(panel(screen, 1), {12, 1}));
        }
        EXPECT_EQ(c.firstDrawBadge, visibleAt(panel(screen, 2), {13}));
        // The labels are looked up by name, so the screen is closed before the next case opens
        // another with the same names.
        screen->closeNow();
    }
}

TEST_F(CardsGroupLayerTest, PanelsShowTheirPricesAndFollowTheCoolDownsOnTheClock)
{
    // The cash slot cools down for 2 s; the great slot used its draw and its time is up; the
    // medal slot used all of its draws.
    alignClock();
    installSummoner(slots(slot(5, 5), slot(0, 1, 2), slot(1, 1)));
    CardsGroupLayer* screen = openSummon();
    // The price sits at another child index on the medal panel, 7 and not 8, so the paths cannot
    // be shared. The last panel is the draw of ten, priced at 280 where ten single draws would
    // come to 300.
    EXPECT_EQ("x1", textAt(panel(screen, 0), {7, 1}));
    EXPECT_EQ("x30", textAt(panel(screen, 1), {8, 1}));
    EXPECT_EQ("x28", textAt(panel(screen, 2), {8, 1}));
    EXPECT_EQ("x280", textAt(panel(screen, 3), {8, 1}));

    // Child 4 is what a panel shows when its draw is free, and child 6 is the count-down. A medal
    // slot with all five draws used shows neither.
    EXPECT_FALSE(visibleAt(panel(screen, 0), {4}));
    EXPECT_FALSE(visibleAt(panel(screen, 0), {6}));
    EXPECT_TRUE(visibleAt(panel(screen, 1), {6}));
    EXPECT_FALSE(visibleAt(panel(screen, 1), {4}));
    EXPECT_EQ("00:00:02", textAt(panel(screen, 1), {6, 0}));
    // Having no time left is not enough: the one granted draw is used, so the count-down stays up
    // and reads zero.
    EXPECT_TRUE(visibleAt(panel(screen, 2), {6}));
    EXPECT_EQ("00:00:00", textAt(panel(screen, 2), {6, 0}));

    // The two one-second frames take the wait from 2 to 1 and then to 0. At 0 the panel swaps the
    // count-down for the free mark without being opened again.
    frame(1.0f);
    EXPECT_EQ("00:00:01", textAt(panel(screen, 1), {6, 0}));
    frame(1.0f);
    EXPECT_TRUE(visibleAt(panel(screen, 1), {4}));
    EXPECT_FALSE(visibleAt(panel(screen, 1), {6}));
}

TEST_F(CardsGroupLayerTest, TheMainGuideMarksThePanelsItLeadsTo)
{
    GuideTable["point_step_01"] = JsonCore::Value(3);
    GuideTable["point_step_02"] = JsonCore::Value(6);
    guides.unfinished = {2};
    // Progress 3 equals the first point step and marks both the cash and the great panel; 5 is
    // past it but short of the second step, 6, and leaves only the great panel marked.
    for (const auto& [progress, cashMarked] : {std::pair<int, bool>{3, true}, {5, false}}) {
        SCOPED_TRACE(progress);
        // Both slots are used up and have 600 seconds to wait, so by themselves they would show
        // the count-down. A free mark on them can only come from the guide.
        installSummoner(slots(slot(0, 5), slot(1, 1, 600), slot(1, 1, 600)));
        PlayerLoadData::sharedPlayerLoadData()->record.guideProgress["guide_2"] = JsonCore::Value(progress);
        CardsGroupLayer* screen = openSummon();
        // The panels are read after the clock has run for a second, so the guide's marks have to
        // outlast the refresh and not just the opening.
        seconds(1.0f);
        EXPECT_EQ(cashMarked, visibleAt(panel(screen, 1), {4}));
        EXPECT_EQ(!cashMarked, visibleAt(panel(screen, 1), {6}));
        EXPECT_TRUE(visibleAt(panel(screen, 2), {4}));
        EXPECT_FALSE(visibleAt(panel(screen, 2), {6}));
        screen->closeNow();
    }
    // The guide table is shared by all tests, so the steps put in above are cleared again.
    GuideTable = JsonCore::Object();
}

TEST_F(CardsGroupLayerTest, ADrawButtonChecksWhatTheDrawNeedsAndSendsIt)
{
    // The request carries the slot, 1 for a free draw or 0 for a paid one, and the number of
    // cards. The limits are tried at their edges: 30 cash pays for one card and 29 does not, 280
    // pays for ten and 279 does not. The bag holds 40, so 30 cards leave room for ten and 31 do
    // not. The bag cases have ample cash, leaving room as the only obstacle.
    struct Case {
        const char* what;
        JsonCore::Value info;
        int cash, medals, cards;
        const char* button;
        const char* sent;    // the params, or "" for no request
        const char* dialog;  // the key of the dialog shown, or ""
    };
    const Case cases[] = {
        {"a free draw", slots(slot(0, 5), slot(0, 1), slot(0, 1)), 0, 0, 2, "ChooseCardsGroupBtn#1",
         R"(["slot_3",1,1])", ""},
        {"a paid draw", slots(slot(0, 5), slot(1, 1), slot(0, 1)), 30, 0, 2, "ChooseCardsGroupBtn#1",
         R"(["slot_3",0,1])", ""},
        {"no entry pays", slots(slot(0, 5), JsonCore::Value(), slot(0, 1)), 30, 0, 2, "ChooseCardsGroupBtn#1",
         R"(["slot_3",0,1])", ""},
        {"too little cash", slots(slot(0, 5), slot(1, 1), slot(0, 1)), 29, 0, 2, "ChooseCardsGroupBtn#1", "",
         "@no_resource_8"},
        {"a medal", slots(slot(5, 5), slot(1, 1), slot(0, 1)), 0, 1, 2, "ChooseCardsGroupBtn#0", R"(["slot_2",0,1])",
         ""},
        {"no medal", slots(slot(5, 5), slot(1, 1), slot(0, 1)), 999, 0, 2, "ChooseCardsGroupBtn#0", "",
         "@no_resource_39"},
        {"ten cards", slots(slot(0, 5), slot(1, 1), slot(0, 1)), 280, 0, 30, "ChooseCardsGroupBtn#3",
         R"(["slot_4",0,10])", ""},
        {"cash for nine", slots(slot(0, 5), slot(1, 1), slot(0, 1)), 279, 0, 2, "ChooseCardsGroupBtn#3", "",
         "@no_resource_8"},
        {"a full bag", slots(slot(0, 5), slot(0, 1), slot(0, 1)), 999, 0, 40, "ChooseCardsGroupBtn#1", "",
         "@pop_tower_1"},
        {"room for one, not ten", slots(slot(0, 5), slot(0, 1), slot(0, 1)), 999, 0, 31, "ChooseCardsGroupBtn#3", "",
         "@pop_tower_1"},
    };
    // The server's log grows over the whole test, so a case is judged by how much the count rises
    // and by the last entry, not by the total.
    std::size_t sentBefore = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        installSummoner(c.info, c.cash, c.medals, c.cards);
        CardsGroupLayer* screen = openSummon();
        ASSERT_TRUE(press(c.button));
        ASSERT_TRUE(settle());
        const Names sent = callsOf("rcard.draw");
        if (*c.sent != '\0') {
            ASSERT_EQ(sentBefore + 1, sent.size());
            EXPECT_EQ(c.sent, sent.back());
        } else {
            EXPECT_EQ(sentBefore, sent.size());
        }
        sentBefore = sent.size();
        // The whole list is compared, so a draw that was sent must also have raised no dialog.
        EXPECT_EQ(*c.dialog != '\0' ? Names{shippedText(c.dialog)} : Names{}, dialogs());
        // An open dialog would stand over the next case. Cancel is tried first, and the default
        // button serves a dialog that has none. The limit of three keeps a dialog that will not
        // close from hanging the test.
        for (int i = 0; i < 3 && !dialogs().empty(); ++i) {
            if (!overlay_test::pressDialog(overlay_test::DialogButton::Cancel)) {
                overlay_test::pressDialog();
            }
            frame();
        }
        screen->closeNow();
        frame();
    }
}

TEST_F(CardsGroupLayerTest, TheCashDialogKeepsTheScreenBusyUntilAnsweredAndTheMedalDialogDoesNot)
{
    // Medals and cash are both at zero and neither slot has a free draw, so each button leads to
    // its dialog.
    installSummoner(slots(slot(5, 5), slot(1, 1), slot(0, 1)), 0, 0);
    CardsGroupLayer* screen = openSummon();
    ASSERT_TRUE(press("ChooseCardsGroupBtn#1"));
    // A press makes the screen busy for a moment in any case. The tenth of a second lets that run
    // out, so what is still busy afterwards is busy because of the dialog.
    seconds(0.1f);
    EXPECT_TRUE(screen->isBusy());
    ASSERT_TRUE(overlay_test::pressDialog(overlay_test::DialogButton::Cancel));
    EXPECT_FALSE(screen->isBusy());

    ASSERT_TRUE(press("ChooseCardsGroupBtn#1"));
    // Ok has to release the screen just as Cancel does; otherwise no button would answer after
    // that choice.
    ASSERT_TRUE(overlay_test::pressDialog());  // Ok
    EXPECT_FALSE(screen->isBusy());
    frame();

    ASSERT_TRUE(press("ChooseCardsGroupBtn#0"));
    EXPECT_EQ(Names{shippedText("@no_resource_39")}, dialogs());
    seconds(0.1f);
    EXPECT_FALSE(screen->isBusy());
}

TEST_F(CardsGroupLayerTest, TwoQuickPressesStartOneDraw)
{
    // 999 cash would pay for many draws at 30, so lack of money cannot be what stops the second
    // press. No frame runs between the two presses.
    installSummoner(slots(slot(0, 5), slot(1, 1), slot(0, 1)), 999);
    openSummon();
    ASSERT_TRUE(press("ChooseCardsGroupBtn#1"));
    ASSERT_TRUE(press("ChooseCardsGroupBtn#1"));
    ASSERT_TRUE(settle());
    EXPECT_EQ(1u, callsOf("rcard.draw").size());
}

TEST_F(CardsGroupLayerTest, AReplyLaysTheAnimationOfItsCount)
{
    struct Case {
        const char* button;
        std::string reply;
        bool ten;
    };
    const Case cases[] = {
        {"ChooseCardsGroupBtn#1", drawReply({101}), false},
        {"ChooseCardsGroupBtn#3", drawReply({101, 102, 103, 104, 105, 106, 107, 108, 109, 110}), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // The reply is in place before the press, since the server answers from it as soon as the
        // request comes.
        setReply("rcard.draw", c.reply);
        installSummoner(slots(slot(0, 5), slot(1, 1), slot(0, 1)), 999, 0, 2);
        CardsGroupLayer* screen = openSummon();
        ASSERT_TRUE(press(c.button));
        ASSERT_TRUE(settle());
        frame();
        auto* layer =
            dynamic_cast<LotteryCardsAnimationLayer*>(screen->getChildByTag(CardsGroupLayer::kAnimationNodeTag));
        ASSERT_NE(nullptr, layer);
        // The list of drawn keys is filled only for a draw of ten; a single card leaves it empty.
        EXPECT_EQ(c.ten ? 10u : 0u, layer->getDrawnCardKeys().size());
        EXPECT_EQ(c.ten, nodeAtPath(layer, {0, 1, 10}) != nullptr);
        // The bag starts with two cards, so the label must read 2 + 1 = 3 or 2 + 10 = 12. This
        // shows that the reply reached the player record and that the screen was refreshed from
        // it.
        EXPECT_EQ(c.ten ? "12/40" : "3/40", shownText("CardsGroupLayer.CardCapacityLabel"));
        screen->closeNow();
        frame();
    }
}

TEST_F(CardsGroupLayerTest, TheGuidedDrawSendsNothingAndShowsTheGuideCard)
{
    GuideTable["point_step_01"] = JsonCore::Value(3);
    guides.unfinished = {2};
    guides.armed = {2};
    // There is no cash and the cash slot's free draw is used, so an ordinary press would end in
    // the dialog for missing cash. The guided draw has to pass by that check as well as the
    // server.
    installSummoner(slots(slot(0, 5), slot(1, 1), slot(0, 1)), 0, 0, 0);
    addRow("role_26_0", 1, 4);
    PlayerLoadData::sharedPlayerLoadData()->record.cards["7"] = cardObject(7, "role_26_0", 1, 1);
    // The progress matches point step 3 set above, which together with the armed guide makes the
    // press a guided one.
    PlayerLoadData::sharedPlayerLoadData()->record.guideProgress["guide_2"] = JsonCore::Value(3);
    CardsGroupLayer* screen = openSummon();
    ASSERT_TRUE(press("ChooseCardsGroupBtn#1"));
    ASSERT_TRUE(settle());
    frame();
    EXPECT_TRUE(callsOf("rcard.draw").empty());
    EXPECT_EQ(Names{"continue 2"}, guides.calls);
    auto* layer = dynamic_cast<LotteryCardsAnimationLayer*>(findOpenScreen("LotteryCardsAnimationLayer", screen));
    ASSERT_NE(nullptr, layer);
    EXPECT_TRUE(layer->isGuideDraw());
    GuideTable = JsonCore::Object();
}

TEST_F(CardsGroupLayerTest, PanelTwoOffersTheChoiceAndThePreviewListsTheSlot)
{
    installSummoner(slots(slot(0, 5), slot(1, 1), slot(0, 1)));
    CardsGroupLayer* screen = openSummon();
    ASSERT_TRUE(press("ChooseCardsGroupBtn#2"));
    frame();
    EXPECT_NE(nullptr,
              dynamic_cast<LotteryCardsTypeSelectLayer*>(screen->getChildByTag(CardsGroupLayer::kChoiceNodeTag)));
    // Panel 2 opens a choice instead of drawing, and already selects slot_4, the slot that the
    // draw of ten on panel 3 uses too.
    EXPECT_EQ("slot_4", screen->selectedSlot());
    ASSERT_TRUE(press("LotteryCardsTypeSelectLayer.CloseBtn"));
    frame();
    // Lets the short busy time pass, as a press on a busy screen would be ignored and the preview
    // would not open.
    seconds(0.1f);
    ASSERT_TRUE(press("PreviewCardBtn#1"));
    frame();
    EXPECT_EQ("slot_3", screen->selectedSlot());
    EXPECT_NE(nullptr, findOpenScreen("LotteryCardShowLayer", screen));
}

TEST_F(CardsGroupLayerTest, ClosingWhileTheGuideIsArmedGoesOnWithTheGuideEvenWhenBusy)
{
    guides.unfinished = {2};
    guides.armed = {2};
    installSummoner(slots(slot(0, 5), slot(1, 1), slot(0, 1)), 0, 0);
    CardsGroupLayer* screen = openSummon();
    ASSERT_TRUE(press("PreviewCardBtn#1"));  // busy for a moment
    ASSERT_TRUE(screen->isBusy());
    // Only what the close itself does should be counted, so anything recorded up to here is
    // dropped.
    guides.calls.clear();
    // The handler is called directly while the screen is busy. An armed guide takes the close
    // over: it goes on a step and the screen stays open.
    screen->onClose(nullptr, tide::extension::kTDControlEventTouchUpInside);
    EXPECT_EQ(Names{"continue 2"}, guides.calls);
    EXPECT_EQ(screen, findOpenScreen("CardsGroupLayer"));

    seconds(0.1f);
    guides.armed.clear();
    guides.unfinished.clear();
    // With the guide cleared and the busy time over, the same call closes the screen. The list
    // still holds the one earlier entry, so this close did not touch the guide.
    screen->onClose(nullptr, tide::extension::kTDControlEventTouchUpInside);
    frame();
    EXPECT_EQ(nullptr, findOpenScreen("CardsGroupLayer"));
    EXPECT_EQ(Names{"continue 2"}, guides.calls);
}

}  // namespace
}  // namespace cards_test
