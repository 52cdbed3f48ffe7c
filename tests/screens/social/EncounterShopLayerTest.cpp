// The encounter secret shop on a chapter: its goods and sold marks, the checks before a buy,
// the buy and its report, the refresh, the end of its time and the close rules.
#include "screens/social/EncounterShopLayer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/layouts/HGVList.h"
#include "engine/layouts/TDControl.h"
#include "engine/platform/device/AnalyticsService.h"
#include "foundation/GameUtils.h"
#include "shell/common/ScreenCatalogue.h"
#include "state/scene/PlayerLoadData.h"
#include "tests/screens/social/SeaEventTestSupport.h"
#include "tests/support/ContentTexts.h"
#include "tests/support/FileSandbox.h"
#include "tests/support/LogCapture.h"

namespace social_test {
namespace {

using tide::TDNode;

// Opens the shop over a RecordingChapter, presses its buttons and checks the rows, the requests
// sent, the tips and dialogs, and the calls the chapter receives. record() gives the shared player
// record, which resetPlayer fills with room and money before each test and each buying case.
// openShop turns key and status pairs into the encounter data, and rows() reads the goods list
// afresh, since a refresh can replace it. Money and bag limits have to be set before the press
// that checks them.
PlayerRecord& record()
{
    return PlayerLoadData::sharedPlayerLoadData()->record;
}

class EncounterShopLayerTest : public SocialTest {
protected:
    void SetUp() override
    {
        SocialTest::SetUp();
        resetPlayer();
    }
    // Room in both bags and plenty of each currency, unless a test says otherwise.
    static void resetPlayer()
    {
        // The limits are set from the present counts, so five places are free in each bag whatever
        // the player already holds.
        record().maxCardCount = static_cast<int>(record().cards.getSize()) + 5;
        record().maxItemCount = static_cast<int>(record().items.getSize()) + 5;
        record().copper = 50000;
        record().gold = 500;
        record().rum = 500;
        setCash(500);
    }

    // The shop of the goods (key -> status) on a chapter; ends in endsIn seconds.
    EncounterShopLayer* openShop(const std::vector<std::pair<std::string, int>>& goods, bool justFound = false,
                                 int endsIn = 3600)
    {
        chapter = RecordingChapter::create();
        scene->addChild(chapter);
        EncounterShopLayer::Args args;
        args.encounter["event_id"] = JsonCore::Value("9101");
        // The end is an absolute time in seconds and not a duration, so it is worked out from the
        // clock when the shop opens.
        args.encounter["cd_end"] = JsonCore::Value(getCurrentSeconds() + endsIn);
        JsonCore::Array list;
        // Each entry becomes an object with a single key, the goods, and its status as the value.
        // The array keeps the given order, so rows()[i] belongs to goods[i].
        for (const auto& entry : goods) {
            JsonCore::Value one;
            one[entry.first] = JsonCore::Value(entry.second);
            list.pushBack(one);
        }
        args.encounter["list"] = JsonCore::Value(list);
        args.justFound = justFound;
        auto* shop = openForResult<EncounterShopLayer>(chapter, args, chapter->road());
        EXPECT_NE(nullptr, shop);
        frames(2);
        return shop;
    }
    static std::vector<TDNode*> rows()
    {
        for (TDNode* child : childrenOf(named("EncounterShopLayer.GoodsPanel"))) {
            if (auto* list = dynamic_cast<HGVList*>(child)) {
                return childrenOf(list->getContainer());
            }
        }
        ADD_FAILURE() << "no goods list";
        return {};
    }
    // The buttons' parent holds two children: the first is the buy button, the second its twin,
    // which stays hidden.
    static TDNode* buyButton(TDNode* row) { return childrenOf(nodeAtPath(row, {0, 3}))[0]; }
    static bool isSold(TDNode* row)
    {
        // Sold is read from the disabled button, and the two marks must agree with it: the sold
        // mark at {0, 5, 1} and its opposite at {0, 5, 0} are never both visible.
        auto* buy = dynamic_cast<tide::extension::TDControl*>(buyButton(row));
        const bool disabled = buy != nullptr && !buy->isEnabled();
        EXPECT_EQ(disabled, visibleAt(row, {0, 5, 1}));
        EXPECT_EQ(!disabled, visibleAt(row, {0, 5, 0}));
        return disabled;
    }
    void closeShop()
    {
        ASSERT_TRUE(press("EncounterShopLayer.CloseBtn"));
        frames(2);
        chapter->removeFromParentAndCleanup(true);
    }
    RecordingChapter* chapter = nullptr;
};

TEST_F(EncounterShopLayerTest, SoldGoodsShowSoldAndClosingAsksForAListWhenJustMetOrSoldOut)
{
    // Status 3 is sold and 0 is on sale. A plain close reports only the timer. Closing also asks
    // for a list when every row is sold, as in the second case, or when justFound is set although
    // goods remain, as in the third.
    struct Case {
        std::vector<std::pair<std::string, int>> goods;
        bool justFound;
        std::vector<bool> sold;
        Names chapterCalls;
    } cases[] = {
        {{{"secret_1", 3}, {"secret_2", 0}}, false, {true, false}, {"encounter timer"}},
        {{{"secret_1", 3}, {"secret_2", 3}}, false, {true, true}, {"encounter list", "encounter timer"}},
        {{{"secret_1", 0}}, true, {false}, {"encounter list", "encounter timer"}},
    };
    for (const Case& c : cases) {
        openShop(c.goods, c.justFound);
        const std::vector<TDNode*> shown = rows();
        ASSERT_EQ(c.sold.size(), shown.size());
        for (std::size_t i = 0; i < shown.size(); ++i) {
            EXPECT_EQ(c.sold[i], isSold(shown[i])) << "row " << i;
            EXPECT_FALSE(childrenOf(nodeAtPath(shown[i], {0, 3})).at(1)->isVisible()) << "the buy button's twin";
        }
        closeShop();
        EXPECT_EQ(c.chapterCalls, chapter->calls);
    }
}

TEST_F(EncounterShopLayerTest, ARowShowsItsAwardPriceAndWrappedDescription)
{
    openShop({{"secret_1", 0}, {"secret_3", 0}});
    const std::vector<TDNode*> shown = rows();
    ASSERT_EQ(2u, shown.size());
    EXPECT_TRUE(visibleAt(shown[0], {0, 1}));
    EXPECT_EQ(tide::test::shippedText("@part_anchor_1"), textAt(shown[0], {0, 1, 0, 0}));
    EXPECT_EQ("8000", textAt(shown[0], {0, 1, 0, 1}));
    EXPECT_EQ("One part of a \nlegendary anchor.", textAt(shown[0], {0, 1, 0, 2}));
    EXPECT_EQ("5", textAt(shown[0], {0, 6, 0}));
    EXPECT_EQ("30", textAt(shown[1], {0, 1, 0, 1}));
    EXPECT_EQ("X10", shownText("RefreshPriceLabel"));
    EXPECT_EQ("50000", shownText("CopperLabel"));
    EXPECT_EQ("500", shownText("CashLabel"));
}

TEST_F(EncounterShopLayerTest, ABuyIsCheckedForRoomThenPriceBeforeItIsSent)
{
    startServer();
    // The accepted buys are answered with an error, so the cases that do send need no new balance
    // or award from the reply.
    reply("rencounter.secrect_buy", R"({"code": 0, "data": {"error": 5}})");
    struct Case {
        const char* goods;
        // A plain function pointer is enough because the lambdas capture nothing and reach the
        // player through record() and setCash.
        void (*set)();
        const char* tip;     // its key
        const char* dialog;  // its key
        // The first two cases fill a bag exactly: secret_2 needs card room, secret_1 item room.
        // The next four are one short of the price, such as 7999 for 8000 copper or 29 for 30
        // cash. The last two hold exactly the price and must be sent.
        bool sent;
    } cases[] = {
        {"secret_2", [] { record().maxCardCount = static_cast<int>(record().cards.getSize()); },
         "@encounter_shop_pop_2", nullptr, false},
        {"secret_1", [] { record().maxItemCount = static_cast<int>(record().items.getSize()); },
         "@encounter_shop_pop_1", nullptr, false},
        {"secret_1", [] { record().copper = 7999; }, nullptr, "@no_resource_15", false},
        {"secret_2", [] { record().gold = 119; }, nullptr, "@no_resource_16", false},
        {"secret_3", [] { setCash(29); }, nullptr, "@evolve_1", false},
        {"secret_4", [] { record().rum = 199; }, nullptr, "@no_resource_18", false},
        {"secret_1", [] { record().copper = 8000; }, nullptr, nullptr, true},
        {"secret_3", [] { setCash(30); }, nullptr, nullptr, true},
    };
    // The recorded calls add up over the whole loop, so the expected number is a running total: 0
    // through the six refusals, then 1 and 2.
    std::size_t sent = 0;
    for (const Case& c : cases) {
        // The reset comes before the case's own change, otherwise a full bag or low balance from
        // the last case would decide this one.
        resetPlayer();
        c.set();
        openShop({{c.goods, 0}});
        ASSERT_TRUE(press(buyButton(rows()[0])));
        ASSERT_TRUE(settle());
        if (c.tip != nullptr) {
            EXPECT_EQ(tide::test::shippedText(c.tip), overlay_test::tipText()) << c.goods;
        }
        if (c.dialog != nullptr) {
            EXPECT_EQ((Names{tide::test::shippedText(c.dialog)}), overlay_test::dialogTexts()) << c.goods;
            // The dialog is dismissed here, before the shop's close button is pressed.
            overlay_test::pressDialog();
            frames(2);
        }
        sent += c.sent ? 1 : 0;
        EXPECT_EQ(sent, calls("rencounter.secrect_buy").size()) << c.goods;
        closeShop();
    }
    EXPECT_EQ((Names{R"(["9101","secret_1"])", R"(["9101","secret_3"])"}), calls("rencounter.secrect_buy"));
}

TEST_F(EncounterShopLayerTest, ABoughtRowIsMarkedSoldReportedAndTold)
{
    startServer();
    // The notice carries the new balance, 50000 - 8000 = 42000, and the label has to follow it.
    reply("rencounter.secrect_buy", R"({"code": 0, "data": {"error": 0}, "notice": {"base": {"copper": 42000}}})");
    // secret_2 is sold from the start, so buying secret_1 sells out the shop and changes what
    // closing reports.
    openShop({{"secret_2", 3}, {"secret_1", 0}});
    ASSERT_TRUE(press(buyButton(rows()[1])));
    ASSERT_TRUE(settle());
    EXPECT_EQ((Names{R"(["9101","secret_1"])"}), calls("rencounter.secrect_buy"));
    EXPECT_TRUE(isSold(rows()[1]));
    EXPECT_EQ("42000", shownText("CopperLabel"));
    EXPECT_EQ("Bought Anchor Fluke.", overlay_test::tipText());
    const std::string analytics = tide::test::FileSandbox::read(AnalyticsService::logFilePath());
    // The purchase: the award's key, "item", its count, the price and its currency.
    const std::size_t purchase = analytics.find("\"purchase\"");
    ASSERT_NE(std::string::npos, purchase) << analytics;
    // Steps back to the start of the line that holds the purchase. If it is the first line, rfind
    // returns npos, and adding 1 wraps to 0, the start of the log. The text runs from there to the
    // log's end.
    const std::string line = analytics.substr(analytics.rfind('\n', purchase) + 1);
    for (const char* part : {"\"part_anchor_1\"", "\"item\"", "5", "8000", "\"copper\""}) {
        EXPECT_NE(std::string::npos, line.find(part)) << part << " in " << line;
    }
    // Both goods sold now: closing asks for a fresh list.
    closeShop();
    EXPECT_EQ((Names{"encounter list", "encounter timer"}), chapter->calls);
}

TEST_F(EncounterShopLayerTest, TheRefreshNeedsTwentyOneCashAndShowsTheNewOffer)
{
    startServer();
    reply("rencounter.encounter_refresh",
          R"({"code": 0, "data": {"error": 0, "list": [{"secret_3": 0}]}, "notice": {"base": {"cash": 0}}})");
    openShop({{"secret_1", 0}, {"secret_2", 0}});
    // 20 is refused with a dialog and no request, and 21 is the first amount that is sent.
    setCash(20);
    ASSERT_TRUE(press("RefreshBtn"));
    ASSERT_TRUE(settle());
    EXPECT_EQ((Names{tide::test::shippedText("@evolve_1")}), overlay_test::dialogTexts());
    EXPECT_TRUE(calls("rencounter.encounter_refresh").empty());
    overlay_test::pressDialog();
    frames(2);

    setCash(21);
    ASSERT_TRUE(press("RefreshBtn"));
    ASSERT_TRUE(settle());
    EXPECT_EQ((Names{R"(["9101"])"}), calls("rencounter.encounter_refresh"));
    // The new offer replaces the old rows and is not added to them: two goods before, one after.
    ASSERT_EQ(1u, rows().size());
    EXPECT_EQ("30", textAt(rows()[0], {0, 1, 0, 1}));
    // The notice sets cash to 0, and the label shows that value, not the 21 set above.
    EXPECT_EQ("0", shownText("CashLabel"));
}

TEST_F(EncounterShopLayerTest, AGoodsStateOfTheNewOfferThatDoesNotReadIsNamedAndOfferedAsSold)
{
    startServer();
    // The first status is the text "3" and not a number, while its neighbours are well formed, so
    // the test shows that one unreadable entry doesn't spoil the others.
    reply("rencounter.encounter_refresh", R"({"code": 0, "data": {"error": 0,
        "list": [{"secret_1": "3"}, {"secret_2": 0}, {"secret_3": 3}]}})");
    openShop({{"secret_1", 0}});
    std::string logged;
    {
        // The capture lasts only for this block, so its text is copied out before the block ends.
        tide::test::LogCapture log;
        ASSERT_TRUE(press("RefreshBtn"));
        ASSERT_TRUE(settle());
        logged = log.text();
    }
    EXPECT_NE(std::string::npos,
              logged.find(R"(replies: rencounter.encounter_refresh data "list"[] is "3", not an integer)"))
        << logged;
    const std::vector<TDNode*> shown = rows();
    ASSERT_EQ(3u, shown.size());
    EXPECT_TRUE(isSold(shown[0])) << "no Buy for goods the server may have sold";
    EXPECT_FALSE(isSold(shown[1]));
    EXPECT_TRUE(isSold(shown[2]));
}

TEST_F(EncounterShopLayerTest, TheEndOfItsTimeClosesTheShopAlsoUnderADialog)
{
    openShop({{"secret_1", 0}}, false, 2);
    // With 20 cash the refresh is refused, which brings up the dialog that has to be open when the
    // time runs out.
    setCash(20);
    ASSERT_TRUE(press("RefreshBtn"));
    frames(2);
    ASSERT_EQ(1u, overlay_test::dialogTexts().size());
    // Three seconds go past the end, which was set two seconds ahead.
    seconds(3.0f);
    EXPECT_EQ(nullptr, findOpenScreen("EncounterShopLayer"));
    // Running out of time asks only for the list. The "encounter timer" call made by the close
    // button is absent.
    EXPECT_EQ((Names{"encounter list"}), chapter->calls);
}

}  // namespace
}  // namespace social_test
