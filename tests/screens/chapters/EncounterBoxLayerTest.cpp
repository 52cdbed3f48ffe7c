// The card box encounter on its built layout, over the chapter interface, against the stand-in
// server: the preview, the shuffle and the boxes already turned, the checks before a paid turn,
// the turn's reply, the countdown and the close rules.
#include "screens/chapters/EncounterBoxLayer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/EncounterTables.h"
#include "engine/render/TDLabelTTF.h"
#include "engine/render/TDMenuItem.h"
#include "foundation/GameUtils.h"
#include "foundation/TextLookup.h"
#include "screens/chapters/ChapterInterfaceLayer.h"
#include "shell/kit/NodePaths.h"
#include "shell/views/LongPressPopLayer.h"
#include "state/scene/PlayerLoadData.h"
#include "state/scene/SceneLoadSteps.h"
#include "tests/screens/chapters/ChapterTestSupport.h"
#include "tests/shell/OverlayReading.h"
#include "tests/support/ContentTexts.h"
#include "tests/support/LogCapture.h"

namespace {

using chapters_test::ChapterServerTest;
using chapters_test::Mission;
using tide::test::shippedText;

// One object per card, from box key to 0 for face down or 1 for already turned. The five cards
// hold boxes 1, 2, 3, 1 and 2.
constexpr char kAllDown[] = R"([{"1": 0}, {"2": 0}, {"3": 0}, {"1": 0}, {"2": 0}])";

// Opens the box over one chapter interface and reads its cards by node path. In those paths the
// second number is the card, from 1 to 5.
class EncounterBoxLayerTest : public ChapterServerTest {
protected:
    void SetUp() override
    {
        ChapterServerTest::SetUp();
        installChapter("c_test", {Mission{"m1"}});
        // The box keys used in the lists: 1 shows as Supply Crate, 2 as Captain's Chest and 3 as
        // Drill Scroll.
        EncounterBoxsTable["encounter_boxs"] = json(
            R"({"1": {"item_key": "box_supply"}, "2": {"item_key": "box_captain"}, "3": {"item_key": "item_scroll_1"}})");
        // The two lists run side by side, one entry per turn: the first turn costs 100 copper, the
        // second 10 gold, the third 20 rum. The number of cards already turned is the index of the
        // next price.
        setPrices(R"(["copper", "gold", "rum", "cash", "energy"])", R"(["100", "10", "20", "30", "5"])");
        PlayerRecord& record = PlayerLoadData::sharedPlayerLoadData()->record;
        // Enough of each of these currencies and plenty of storage, so that no turn is refused
        // unless a test lowers them.
        record.copper = record.gold = record.rum = record.cash = 1000;
        record.maxItemCount = 100;
        // The first turn is refused with error 3. The second reply grants box 2 and goes on
        // answering the turns after it, which is why five turns in a row can succeed.
        startServer(
            {{"rencounter.box_turn_card",
              R"([{"code": 0, "data": {"error": 3}}, {"code": 0, "data": {"error": 0, "turn_key": "2"}}])"},
             {"rencounter.get_happy_encounter_list", R"({"code": 0, "data": {"error": 0, "happy_encounter": {}}})"}});
    }
    void TearDown() override
    {
        // The encounters sit in a shared object that outlives the test, so they are emptied here.
        ChapterSceneLoadData::sharedChapterSceneLoadData()->happyEncounters.clear();
        ChapterServerTest::TearDown();
    }
    static void setPrices(const std::string& types, const std::string& nums)
    {
        EncounterBoxsTable["cost_type"] = json(types);
        EncounterBoxsTable["cost_num"] = json(nums);
    }
    // The chapter interface with the box over it, as the interface opens it.
    EncounterBoxLayer* open(const std::string& listJson, bool justFound = false, int secondsLeft = 600)
    {
        // The interface is opened once and kept, so a test that opens several boxes in a loop puts
        // them all over the same one.
        if (interface == nullptr) {
            interface = openScreen<ChapterInterfaceLayer>(scene);
        }
        EXPECT_NE(nullptr, interface);
        EncounterBoxLayer::Args args;
        args.encounter["event_id"] = JsonCore::Value("e9");
        // The end is a point in time, not a duration: the current second plus the seconds left.
        args.encounter["cd_end"] = JsonCore::Value(getCurrentSeconds() + secondsLeft);
        args.encounter["list"] = json(listJson);
        args.justFound = justFound;
        // The box reports its outcome to the interface when it closes, and the interface then
        // decides whether to reload the encounters or restart its timer.
        EncounterBoxLayer* box = openForResult<EncounterBoxLayer>(
            interface, args, resultTo(interface, &ChapterInterfaceLayer::onEncounterOutcome));
        EXPECT_NE(nullptr, box);
        frame();
        return box;
    }
    void shuffle()
    {
        ASSERT_TRUE(press("ShuffleBtn"));
        // Two seconds outlast the movement of the cards; until it ends, taps on them are ignored.
        seconds(2.0f);
    }
    bool pressCard(EncounterBoxLayer* box, int card) { return press(nodeAtPath(box, {1, card, 2, 0})); }
    // Each card as shown: the name of the box on its face, "-" face down.
    static std::string cards(EncounterBoxLayer* box)
    {
        std::string shown;
        for (int card = 1; card <= 5; ++card) {
            shown += visibleAt(box, {1, card, 1}) ? textAt(box, {1, card, 1, 1, 10}) : "-";
            shown += card < 5 ? "|" : "";
        }
        return shown;
    }
    static LongPressPopLayer* detailOn(EncounterBoxLayer* box)
    {
        for (tide::TDObject* child : *box->getChildren()) {
            if (auto* detail = dynamic_cast<LongPressPopLayer*>(child)) {
                return detail;
            }
        }
        return nullptr;
    }
    // Whether a card's detail box is up; it is taken away, so the next tap shows its own.
    bool detailShown(EncounterBoxLayer* box)
    {
        LongPressPopLayer* detail = detailOn(box);
        if (detail != nullptr) {
            detail->removeFromParentAndCleanup(true);
            frame();
        }
        return detail != nullptr;
    }
    // The price line: "" when hidden.
    std::string price() { return named("ConsumeLabel")->isVisible() ? shownText("ConsumeNumberLabel") : ""; }
    // Compares the pointer with the parent's present children and never reads through it, so it
    // can be asked after the box has closed and may be gone.
    static bool isOpen(EncounterBoxLayer* box, ChapterInterfaceLayer* parent)
    {
        for (tide::TDObject* child : *parent->getChildren()) {
            if (child == box) {
                return true;
            }
        }
        return false;
    }

    ChapterInterfaceLayer* interface = nullptr;
};

TEST_F(EncounterBoxLayerTest, ThePreviewShowsEveryBoxAndTheShuffleTurnsDownAllButTheTurnedOnes)
{
    tide::test::LogCapture log;
    // Cards 3 and 5 are already turned, and the sixth entry is one more than there are cards.
    EncounterBoxLayer* box = open(R"([{"1": 0}, {"2": 0}, {"3": 1}, {"1": 0}, {"2": 1}, {"3": 0}])");
    EXPECT_EQ("Supply Crate|Captain's Chest|Drill Scroll|Supply Crate|Captain's Chest", cards(box));
    // Still the first price, although two cards count as turned: until the shuffle the preview
    // treats all cards alike.
    EXPECT_EQ("100", price());

    // Before the shuffle a card tells what it hides.
    ASSERT_TRUE(pressCard(box, 2));
    frame();
    EXPECT_TRUE(detailShown(box));

    ASSERT_TRUE(press("ShuffleBtn"));
    frames(3);
    // During the shuffle the turned cards lie face down too, and come up again only when it ends.
    EXPECT_EQ("-|-|-|-|-", cards(box));
    // The press itself reaches the card, hence ASSERT_TRUE; what must not follow is a detail box.
    ASSERT_TRUE(pressCard(box, 1));  // while the cards move, a tap does nothing
    frame();
    EXPECT_FALSE(detailShown(box));
    EXPECT_FALSE(box->isReady());

    seconds(2.0f);
    EXPECT_TRUE(box->isReady());
    EXPECT_FALSE(named("ShuffleMenu")->isVisible());
    // Two turned boxes: the third price is next; the sixth entry has no card.
    EXPECT_EQ("-|-|Drill Scroll|-|Captain's Chest", cards(box));
    // The count comes from the list, not from taps: two entries are 1, so the price at index 2 is
    // shown, 20 rum.
    EXPECT_EQ(2, box->getTurnCount());
    EXPECT_EQ("20", price());
    EXPECT_TRUE(log.contains("6 boxes listed, only the first 5 are shown")) << log.text();

    // A turned card shows its box again; a face-down one is paid for.
    ASSERT_TRUE(pressCard(box, 3));
    frame();
    EXPECT_TRUE(detailShown(box));
    EXPECT_EQ(0, calls("rencounter.box_turn_card"));
}

TEST_F(EncounterBoxLayerTest, ABoxNameTooLongForOneLineTakesTwoAtTheSizeOfTheOthers)
{
    EncounterBoxLayer* box = open(kAllDown);
    auto* oneLine = nodeAtPath<tide::TDLabelTTF>(box, {1, 3, 1, 1, 10});
    auto* longName = nodeAtPath<tide::TDLabelTTF>(box, {1, 2, 1, 1, 10});
    ASSERT_NE(nullptr, oneLine);
    ASSERT_NE(nullptr, longName);
    EXPECT_EQ("Drill Scroll", std::string(oneLine->getString()));
    EXPECT_EQ("Captain's Chest", std::string(longName->getString()));
    // Equal scales show that the long name was not shrunk to fit, and the height below, over one
    // and a half times the other, that it wrapped instead.
    EXPECT_EQ(oneLine->getScaleX(), longName->getScaleX());
    EXPECT_GT(longName->getContentSize().height, 1.5f * oneLine->getContentSize().height);
    // Drawn at its icon group's scale, it stays within its card.
    const float drawn = longName->getContentSize().width * longName->getScaleX() * longName->getParent()->getScaleX();
    // The label's own scale and its parent's bring the width into the measure of the card's face,
    // the node whose content width it is compared with.
    EXPECT_LE(drawn, nodeAtPath(box, {1, 2, 1})->getContentSize().width);
}

TEST_F(EncounterBoxLayerTest, ATurnIsCheckedBeforeItIsSent)
{
    struct Case {
        const char* name;
        const char* types;
        const char* nums;
        int balance;  // of every currency
        bool storeFull;
        const char* dialog;  // the keys of the dialog and the tip, or none
        const char* tip;
        bool sent;
    };
    // Balances of 99 and 100 against a price of 100 lie on either side of the limit. The
    // storehouse case has 1000 of everything, so only the lack of room can stop it.
    const Case cases[] = {
        {"storehouse full", R"(["copper"])", R"(["10"])", 1000, true, nullptr, "@encounter_box_pop_1", false},
        {"copper short", R"(["copper"])", R"(["100"])", 99, false, "@no_resource_25", nullptr, false},
        {"copper just enough", R"(["copper"])", R"(["100"])", 100, false, nullptr, nullptr, true},
        {"gold short", R"(["gold"])", R"(["100"])", 99, false, "@no_resource_28", nullptr, false},
        {"rum short", R"(["rum"])", R"(["100"])", 99, false, "@no_resource_26", nullptr, false},
        {"cash short: refused without a word", R"(["cash"])", R"(["100"])", 99, false, nullptr, nullptr, false},
        {"another currency is the server's to check", R"(["energy"])", R"(["100"])", 0, false, nullptr, nullptr, true},
        {"no price for the turn", "[]", "[]", 1000, false, nullptr, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setPrices(c.types, c.nums);
        PlayerRecord& record = PlayerLoadData::sharedPlayerLoadData()->record;
        record.copper = record.gold = record.rum = record.cash = c.balance;
        record.items.clear();
        // One item is held in every case, so a maximum of 1 means full and 100 leaves room.
        record.maxItemCount = c.storeFull ? 1 : 100;
        record.items["100"] = json(R"({"key": "item_scroll_1", "num": 1})");
        // The server's log runs on through all the cases, so each one counts only what it adds.
        const int sentBefore = calls("rencounter.box_turn_card");

        EncounterBoxLayer* box = open(kAllDown);
        EXPECT_EQ(std::string(c.types) == "[]", price().empty());  // no price, no price line
        shuffle();
        ASSERT_TRUE(pressCard(box, 1));
        // Needed even where nothing should be sent: a request that did go out is then in the log
        // before the count is read.
        settleRequests();
        EXPECT_EQ(c.dialog != nullptr ? std::vector<std::string>{shippedText(c.dialog)} : std::vector<std::string>{},
                  overlay_test::dialogTexts());
        // A sent turn brings a tip of its own with the reply, so the tip is compared only where
        // the case names one.
        if (c.tip != nullptr) {
            EXPECT_EQ(shippedText(c.tip), tip());
        }
        EXPECT_EQ(c.sent ? 1 : 0, calls("rencounter.box_turn_card") - sentBefore);
        // A dialog left open would be read again as the next case's.
        while (!overlay_test::dialogTexts().empty()) {
            overlay_test::pressDialog();
            frame();
        }
        box->removeFromParentAndCleanup(true);
        seconds(3.0f);  // the tips fade
    }
}

TEST_F(EncounterBoxLayerTest, ATurnedCardShowsTheBoxTheServerGaveAndTheLastTurnHidesThePrice)
{
    // One currency with five different prices, so the number shown tells which turn comes next.
    setPrices(R"(["copper", "copper", "copper", "copper", "copper"])", R"(["10", "20", "30", "40", "50"])");
    EncounterBoxLayer* box = open(kAllDown);
    shuffle();

    ASSERT_TRUE(pressCard(box, 1));  // refused by the server: the card stays down
    settleRequests();
    EXPECT_EQ(lookUpText("@connect_error_7") + "(rencounter.box_turn_card:3)", tip());
    EXPECT_EQ("-|-|-|-|-", cards(box));
    // A refused turn does not count, so the same price stays for the second try.
    EXPECT_EQ("10", price());
    seconds(3.0f);

    ASSERT_TRUE(pressCard(box, 1));
    settleRequests();
    // The request names the encounter by its event_id, e9, and the card by its number, both as
    // strings.
    EXPECT_NE(std::string::npos, server.logLines().back().find(R"("params":["e9","1"])")) << server.logLines().back();
    // The server's box, not the one previewed there.
    EXPECT_EQ("Captain's Chest|-|-|-|-", cards(box));
    // Card 1 was previewed as a Supply Crate, yet shows box 2 from the reply's turn_key. Only now
    // does the count rise, which moves the price on to 20.
    EXPECT_EQ(1, box->getTurnCount());
    EXPECT_EQ("20", price());
    EXPECT_NE(std::string::npos, tip().find("Captain's Chest")) << tip();

    for (int card = 2; card <= 5; ++card) {
        seconds(3.0f);
        ASSERT_TRUE(pressCard(box, card));
        settleRequests();
    }
    EXPECT_EQ(5, box->getTurnCount());
    EXPECT_EQ("Captain's Chest|Captain's Chest|Captain's Chest|Captain's Chest|Captain's Chest", cards(box));
    // Five turns have used up the five prices, so there is none left to show and the line is
    // hidden.
    EXPECT_EQ("", price());
    EXPECT_FALSE(named("ConsumeIconSprite")->isVisible());
    ASSERT_TRUE(pressCard(box, 4));
    frame();
    EXPECT_TRUE(detailShown(box));
    // One refused turn and five granted ones make six; the last tap, on a card already turned,
    // added none.
    EXPECT_EQ(6, calls("rencounter.box_turn_card"));
}

TEST_F(EncounterBoxLayerTest, TheCountdownClosesTheBoxAndReloadsTheEncounters)
{
    EncounterBoxLayer* box = open(kAllDown, false, 3);
    EXPECT_EQ("00:00:03", shownText("BoxDisappearTimeLabel"));
    // Stops midway between two seconds, so a slight delay does not change the time shown.
    seconds(1.5f);
    EXPECT_EQ("00:00:02", shownText("BoxDisappearTimeLabel"));
    const int before = calls("rencounter.get_happy_encounter_list");
    // Together with the 1.5 seconds before, 4.5 seconds have passed, well beyond the 3 the box
    // had.
    seconds(3.0f);
    settleRequests();
    EXPECT_FALSE(isOpen(box, interface));
    EXPECT_EQ(1, calls("rencounter.get_happy_encounter_list") - before);
}

TEST_F(EncounterBoxLayerTest, ClosingReloadsTheEncountersAfterABattleOrTheLastTurn)
{
    struct Case {
        const char* name;
        bool justFound;
        const char* list;
        int reloads;
    };
    // Closing asks for the encounters again if the box was met after a battle or has no card left
    // to turn. A box opened from its icon with cards still down asks for nothing.
    const Case cases[] = {
        {"met after a battle", true, kAllDown, 1},
        {"opened from its icon", false, kAllDown, 0},
        {"every card turned", false, R"([{"1": 1}, {"2": 1}, {"3": 1}, {"1": 1}, {"2": 1}])", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EncounterBoxLayer* box = open(c.list, c.justFound);
        // The cards already turned are counted by the end of the shuffle, which the third case
        // relies on to close with five.
        shuffle();
        const int before = calls("rencounter.get_happy_encounter_list");
        ASSERT_TRUE(press("CloseBtn"));
        settleRequests();
        EXPECT_FALSE(isOpen(box, interface));
        EXPECT_EQ(c.reloads, calls("rencounter.get_happy_encounter_list") - before);
    }
}

TEST_F(EncounterBoxLayerTest, ClosingRestartsTheInterfacesEncounterTimer)
{
    // Set before open(), which creates the interface, so that its timer has an encounter to wait
    // for.
    ChapterSceneLoadData::sharedChapterSceneLoadData()->happyEncounters =
        json(R"({"e1": {"type": 2, "cd": 3}})").getObject();
    // This box has 600 seconds left, so its own countdown cannot cause the reload expected below.
    open(kAllDown);
    // As opening it from the encounter's detail does.
    interface->stopEncounterTimer();
    ASSERT_TRUE(press("CloseBtn"));
    settleRequests();
    // The close alone asks for nothing, so the single request after the wait must come from the
    // timer. It had been stopped, so the close started it again.
    EXPECT_EQ(0, calls("rencounter.get_happy_encounter_list"));
    seconds(6.0f);  // the box runs out, and the timer asks again
    settleRequests();
    EXPECT_EQ(1, calls("rencounter.get_happy_encounter_list"));
}

}  // namespace
