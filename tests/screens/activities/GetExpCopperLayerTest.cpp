// The island offers: the covers of the offers closed today, the days a closed one opens, and an
// open offer that keeps its kind for the contest and switches to it, after the guide's step
// while its guide is on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/OperationsTables.h"
#include "foundation/Door.h"
#include "foundation/GuideDoor.h"
#include "screens/activities/GetExpCopperLayer.h"
#include "shell/kit/ContestIslandChoice.h"
#include "shell/kit/NodePaths.h"
#include "tests/screens/activities/ActivitiesTestSupport.h"
#include "tests/support/ContentTexts.h"
#include "tests/support/RecordingGuide.h"

namespace {

using activities_test::ActivitiesTest;

class GetExpCopperLayerTest : public ActivitiesTest {
protected:
    void SetUp() override
    {
        ActivitiesTest::SetUp();
        // The door is handed the address of a member of this fixture, so it must be cleared again
        // before the fixture is destroyed.
        installDoor<GuideDoor>(&guide);
        currentSceneKind = kSceneKindMainCity;
    }
    void TearDown() override
    {
        // The door and the scene kinds outlive the fixture. Left as they are, the next test would
        // meet a pointer to a destroyed guide and the scene kind this one switched to.
        installDoor<GuideDoor>(nullptr);
        currentSceneKind = -1;
        previousSceneKind = -1;
        ActivitiesTest::TearDown();
    }
    GetExpCopperLayer* openOffers(const std::vector<std::string>& openToday)
    {
        tide::test::PlayerRecordBuilder::demoPlayer(true).install();
        // The list is replaced after the player is installed, so just the kinds in openToday are
        // open, in the order given.
        record().islandOpenTypes = JsonCore::Array();
        for (const std::string& kind : openToday) {
            record().islandOpenTypes.pushBack(JsonCore::Value(kind));
        }
        GetExpCopperLayer* offers = openScreen<GetExpCopperLayer>(scene);
        frame();
        return offers;
    }
    tide::test::RecordingGuide guide;
};

TEST_F(GetExpCopperLayerTest, TheCoversFollowTheOffersOpenTodayAndTheirGuidesStart)
{
    // Both guides are still to be done, 20 for "exp" and 21 for "copper", so each starts if its
    // offer is open.
    guide.unfinished = {20, 21};
    // A cover is visible while its offer is closed. The guides start in the order of the open
    // list, so {"copper", "exp"} gives 21 before 20, and a kind such as "wood", which has no offer
    // here, changes nothing.
    const struct {
        std::vector<std::string> open;
        bool expCover, copperCover;
        std::vector<std::string> guides;
    } cases[] = {
        {{}, true, true, {}},
        {{"exp"}, false, true, {"arm 20", "show 20"}},
        {{"copper", "exp"}, false, false, {"arm 21", "show 21", "arm 20", "show 20"}},
        {{"wood"}, true, true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.open.size());
        // Cleared before the screen opens, because the guides are armed and shown during the
        // opening.
        guide.calls.clear();
        GetExpCopperLayer* offers = openOffers(c.open);
        ASSERT_NE(nullptr, offers);
        EXPECT_EQ(c.expCover, named("ExpCover")->isVisible());
        EXPECT_EQ(c.copperCover, named("CopperCover")->isVisible());
        EXPECT_EQ(c.guides, guide.calls);
        offers->removeFromParentAndCleanup(true);
    }
}

TEST_F(GetExpCopperLayerTest, AClosedOfferTellsTheDaysItOpens)
{
    tide::test::loadShippedTexts();
    // The days are numbered as text: '3' reads Wed, and '2', '4' and '6' read Tue, Thu and Sat,
    // joined by commas without a space.
    FightExpTable["opendate"] = json("['3']");
    FightCoppersTable["opendate"] = json("['2','4','6']");
    GetExpCopperLayer* offers = openOffers({});
    ASSERT_NE(nullptr, offers);
    // #1 and #3 are the presses on the closed exp and copper offers; the tests below press #0 and
    // #2 for the same offers when open.
    press("OnGetExpCopperItem#1");
    EXPECT_EQ("This island opens on Wed. Come back then, captain!", tip()) << "one day, no comma";
    seconds(3.0f);
    press("OnGetExpCopperItem#3");
    EXPECT_EQ("This island opens on Tue,Thu,Sat. Come back then, captain!", tip());
    EXPECT_EQ(kSceneKindMainCity, currentSceneKind);
}

TEST_F(GetExpCopperLayerTest, AnOpenOfferKeepsItsKindAndSwitchesToTheContestAtOnce)
{
    // No guide is listed as unfinished here, so nothing stands between the press and the switch.
    GetExpCopperLayer* offers = openOffers({"copper"});
    ASSERT_NE(nullptr, offers);
    press("OnGetExpCopperItem#2");
    EXPECT_EQ("copper", contest_island_choice::chosen());
    EXPECT_EQ(kSceneKindContestIsland, currentSceneKind);
}

TEST_F(GetExpCopperLayerTest, WhileItsGuideIsOnTheSwitchWaitsForTheGuidesStep)
{
    guide.unfinished = {20};
    // The recording guide now keeps the step it is given until confirm() is called, which lets the
    // test look at the moment between press and switch.
    guide.holdSteps = true;
    GetExpCopperLayer* offers = openOffers({"exp"});
    ASSERT_NE(nullptr, offers);
    press("OnGetExpCopperItem#0");
    // The kind is kept at the press already, so it is in place whenever the guide lets the switch
    // go ahead.
    EXPECT_EQ("exp", contest_island_choice::chosen());
    EXPECT_EQ((std::vector<std::string>{"arm 20", "show 20", "after step", "continue 20 quietly"}), guide.calls);
    EXPECT_EQ(kSceneKindMainCity, currentSceneKind) << "not before the step is confirmed";
    guide.confirm();
    EXPECT_EQ(kSceneKindContestIsland, currentSceneKind);
}

}  // namespace
