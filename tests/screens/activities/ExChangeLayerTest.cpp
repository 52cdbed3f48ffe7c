// The exchange activity: the award panel of the board's mode with the currencies as they were on
// opening and a hidden cell for an award the action lacks, the add button's tip on every press,
// closing with and without the layout's timelines, and the catalogue names of the exchange and
// recharge screens.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "data/OperationsTables.h"
#include "screens/activities/ExChangeLayer.h"
#include "shell/kit/NodePaths.h"
#include "tests/screens/activities/ActivitiesTestSupport.h"
#include "tests/support/CompiledLayouts.h"
#include "tests/support/ContentTexts.h"

namespace {

using activities_test::ActivitiesTest;
using tide::test::shippedText;

class ExChangeLayerTest : public ActivitiesTest {
protected:
    // The mode travels in the screen's Args and picks the panel: 1 shows AwardPanel, 2 shows
    // SecondPanel. The options matter just to the closing test, which asks for a timeline.
    ExChangeLayer* openExchange(int mode, const OpenOptions& options = OpenOptions())
    {
        ExChangeLayer* exchange = openScreen<ExChangeLayer>(scene, ExChangeLayer::Args{mode}, options);
        frame();
        return exchange;
    }
};

TEST_F(ExChangeLayerTest, ModeOneShowsTheFirstActionsAwardsUnderTheCurrenciesOfTheOpening)
{
    tide::test::loadShippedTexts();
    // Two awards are given to a panel with at least three cells, so the third has nothing to show
    // and must be hidden.
    OperationsAction1Table["action1"] =
        json("[{'type':'gold','key':'gold','num':'100'},{'type':'item','key':'box_captain','num':'2'}]");
    ExChangeLayer* exchange = openExchange(1);
    ASSERT_NE(nullptr, exchange);
    EXPECT_FALSE(named("SecondPanel")->isVisible());
    EXPECT_TRUE(named("AwardPanel")->isVisible());
    EXPECT_EQ(shippedText("@action1_desc"), textAt(named("AwardPanel"), {1}));
    // The panel's child 1 is the description and the award cells start at child 2, so award 0 is
    // read under {2, ...}, award 1 under {3, ...}, and {4} is the cell left over.
    EXPECT_EQ("100", textAt(named("AwardPanel"), {2, 0, 0, 1}));
    EXPECT_EQ("2", textAt(named("AwardPanel"), {3, 0, 0, 1}));
    EXPECT_FALSE(visibleAt(named("AwardPanel"), {4})) << "no third award";
    EXPECT_EQ("1500", shownText("CashLabel"));
    EXPECT_EQ("180", shownText("GoldLabel"));

    // The record changes while the screen is open and a full second passes, time enough for a
    // label that followed it to move away from 1500 and 180.
    record().cash = 9;
    record().gold = 9;
    seconds(1.0f);
    EXPECT_EQ("1500", shownText("CashLabel")) << "as on opening";
    EXPECT_EQ("180", shownText("GoldLabel"));
}

TEST_F(ExChangeLayerTest, TheAddButtonTellsItsTipOnEveryPress)
{
    tide::test::loadShippedTexts();
    ExChangeLayer* exchange = openExchange(2);
    ASSERT_NE(nullptr, exchange);
    EXPECT_TRUE(named("SecondPanel")->isVisible());
    EXPECT_FALSE(named("AwardPanel")->isVisible());
    // The tip has to be gone before the second press. Otherwise the first tip, still on show,
    // would pass for the second one.
    for (int press = 0; press < 2; ++press) {
        SCOPED_TRACE(press);
        // The loop variable has the same name as the fixture's method and hides it, hence the
        // explicit this.
        this->press("ExChangeAddRewardBtn");
        EXPECT_EQ(shippedText("@pop_wareroom_6"), tip());
        seconds(3.0f);
        EXPECT_EQ("", tip());
    }
}

TEST_F(ExChangeLayerTest, ClosingWaitsForTheOutTimelineWhenTheLayoutHasOne)
{
    ExChangeLayer* exchange = openExchange(1, OpenOptions().withTimeline("in"));
    ASSERT_NE(nullptr, exchange);
    // The opening timeline gets half a second before the button is pressed.
    seconds(0.5f);
    press("CloseBtn");
    // Right after the press the screen still has its parent; it leaves once the closing timeline
    // has had its time, checked half a second later.
    EXPECT_EQ(scene, exchange->getParent()) << "\"out\" runs";
    seconds(0.5f);
    EXPECT_EQ(nullptr, exchange->getParent());

    // The same layout without its timelines closes at once.
    JsonCore::Value source;
    source.loadFromString(tide::test::contentLayoutSource("77_huodong_04"));
    JsonCore::Object bare;
    // Every top-level key but "sequences" is copied, so the two layouts differ in their timelines
    // and nothing else.
    for (auto it = source.getObject().getBegin(); it != source.getObject().getEnd(); ++it) {
        if (it->first != "sequences") {
            bare[it->first] = it->second;
        }
    }
    std::ostringstream text;
    JsonCore::Value(bare).writeToStream(text, false, false);
    // The order matters: the sandbox first takes on the built bundle, then the bare layout is
    // written into it under the real one's name, and then it becomes the resource root, before the
    // screen is opened again.
    sandbox.linkBuiltBundle(HARBOUR_BUNDLE_DIR);
    sandbox.write(sandbox.bundlePath() + "res/tdb/77_huodong_04.tdbi",
                  tide::test::compiledLayout(tide::test::layoutSource(text.str())));
    useResourceRoot(sandbox.bundlePath());
    exchange = openExchange(1);
    ASSERT_NE(nullptr, exchange);
    press("CloseBtn");
    // No time runs between the press and this check, so the screen must be gone within the press
    // itself.
    EXPECT_EQ(nullptr, exchange->getParent());
}

TEST_F(ExChangeLayerTest, EveryScreenOfTheExchangesIsInTheCatalogueUnderItsName)
{
    // The names are looked up exactly as spelled here, the small l in "OpenServerBaglayer"
    // included.
    for (const char* name : {"ActivityHolidayLayer", "OpenServerBaglayer", "RechargeActivityLayer", "ExChangeLayer",
                             "FirstRechargeLayer", "GetExpCopperLayer"}) {
        SCOPED_TRACE(name);
        const ScreenEntry* entry = ScreenCatalogue::shared().find(name);
        ASSERT_NE(nullptr, entry);
        tide::TDNode* screen = entry->load(scene);
        EXPECT_NE(nullptr, screen);
        // Loading something isn't enough: the entry must also recognise the loaded node as its own
        // kind of screen, which would catch a name tied to the wrong one.
        EXPECT_TRUE(entry->isInstance(screen));
    }
}

}  // namespace
