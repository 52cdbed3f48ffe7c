// The ally awards over a recording friends screen: the award table on both tabs, one ally's
// gift packs with their bars and states, a claim against the stand-in server, and closing.
#include "screens/social/AllyAwardsLookLayer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/FriendTables.h"
#include "engine/layouts/HGVList.h"
#include "engine/render/TDSprite.h"
#include "engine/render/TDTexture2D.h"
#include "shell/common/ScreenCatalogue.h"
#include "shell/kit/GameResources.h"
#include "shell/kit/RecordView.h"
#include "tests/screens/social/SocialTestSupport.h"
#include "tests/support/ContentTexts.h"
#include "tests/support/FixtureData.h"
#include "tests/support/LogCapture.h"

namespace social_test {
namespace {

using tide::TDNode;

// Each test opens the layer on a road from the recording hub, so what the layer asks of the
// friends screen can be read from hub->calls. The helpers read rows by child position, so a change
// in the row's layout has to be followed in their paths.
class AllyAwardsLookLayerTest : public SocialTest {
protected:
    void SetUp() override
    {
        SocialTest::SetUp();
        // The level awards unlock at 10, 20 and 25, so an ally of level 20 is above, at and below
        // them.
        AllyTable["lv_awards"] = json(R"([{"index": "1", "unlocklv": "10", "award": {"type": "copper", "num": "2000"}},
                                          {"index": "2", "unlocklv": "20", "award": {"type": "gold", "num": "20"}},
                                          {"index": "3", "unlocklv": "25", "award": {"type": "gold", "num": "40"}}])");
        // The indexes are 1 and 3, so a row's position can't pass for its index, and an unlock
        // level of 0 tests the bar's division.
        AllyTable["vip_awards"] = json(R"([{"index": "1", "unlocklv": "2", "award": {"type": "gold", "num": "10"}},
                                           {"index": "3", "unlocklv": "0", "award": {"type": "copper", "num": "500"}}])");
        hub = RecordingHub::create();
        scene->addChild(hub);
    }
    // Installs the demo player anew with the given claims, then the friends, then opens the layer.
    // Calling it a second time therefore drops claims made before; a test that wants to keep them
    // opens the layer itself. Ann is level 20 with VIP 0, Bo level 30 with VIP 3.
    AllyAwardsLookLayer* openAwards(int mode, const std::string& uid, const std::string& taken = "{}")
    {
        tide::test::PlayerRecordBuilder::demoPlayer(true).base("union_award_info", json(taken)).install();
        installFriends({{"a", "Ann", 1, 1, 20, 0, "card_1001"}, {"b", "Bo", 1, 1, 30, 3}});
        auto* awards = openForResult<AllyAwardsLookLayer>(hub, AllyAwardsLookLayer::Args{mode, uid}, hub->road());
        EXPECT_NE(nullptr, awards);
        return awards;
    }
    static std::vector<TDNode*> rows(AllyAwardsLookLayer* awards)
    {
        for (TDNode* child : childrenOf(awards)) {
            if (auto* list = dynamic_cast<HGVList*>(child)) {
                return childrenOf(list->getContainer());
            }
        }
        // A layer without a list gives no rows, the same answer as an empty list.
        return {};
    }
    // A gift pack as "index progress bar% state": the state "claim", "locked" or "claimed".
    static Names packs(AllyAwardsLookLayer* awards)
    {
        Names found;
        for (TDNode* row : rows(awards)) {
            auto* bar = nodeAtPath<tide::TDSprite>(row, {0, 2, 1});
            auto* claim = nodeAtPath<tide::extension::TDControlButton>(row, {0, 3, 0});
            // The bar is read from how much of its texture is shown, as a rounded percentage: 20
            // of 25 shows four fifths, 80. A row without a bar gives -1, which no expectation
            // contains.
            const int share =
                bar != nullptr
                    ? static_cast<int>(
                          bar->getTextureRect().size.width * 100 / bar->getTexture()->getContentSize().width + 0.5f)
                    : -1;
            // The claimed mark is looked at first, and the button's enabled state decides between
            // the other two.
            std::string state = visibleAt(row, {0, 3, 2}) ? "claimed" : claim->isEnabled() ? "claim" : "locked";
            // A claimed row must hide its button and what goes with it. If either still shows, the
            // added "?" makes the comparison fail.
            if (visibleAt(row, {0, 3, 2}) && (visibleAt(row, {0, 3, 0}) || visibleAt(row, {0, 3, 1}))) {
                state += "?";
            }
            found.push_back(std::to_string(row->getTag()) + " " + textAt(row, {0, 5}) + " " + std::to_string(share) +
                            "% " + state);
        }
        return found;
    }

    // The claim button of the award of that index.
    static TDNode* claimOf(AllyAwardsLookLayer* awards, int index)
    {
        // Searched by tag, which carries the award's index, as the position differs from it on the
        // VIP tab. An index without a row gives null.
        for (TDNode* row : rows(awards)) {
            if (row->getTag() == index) {
                return nodeAtPath(row, {0, 3, 0});
            }
        }
        return nullptr;
    }

    RecordingHub* hub = nullptr;
};

TEST_F(AllyAwardsLookLayerTest, TheAwardTableListsEachTabsUnlockLevelsAndCounts)
{
    // The plain table belongs to no ally, hence the empty id.
    AllyAwardsLookLayer* awards = openAwards(kAllyAwardTable, "");
    EXPECT_FALSE(visibleAt(named("HeadingPanel"), {1}));
    EXPECT_TRUE(visibleAt(named("HeadingPanel"), {3}));
    ASSERT_EQ(3u, rows(awards).size());
    // In the table's rows the level badge and the VIP badge are separate nodes, and exactly one
    // may show.
    EXPECT_TRUE(visibleAt(rows(awards)[1], {0, 1}));
    EXPECT_FALSE(visibleAt(rows(awards)[1], {0, 0}));
    EXPECT_EQ("20", textAt(rows(awards)[1], {0, 1, 1}));
    EXPECT_EQ("20", textAt(rows(awards)[1], {0, 2, 0}));
    // Each count beside its currency's emblem.
    EXPECT_EQ(currencyIconPath("copper", CurrencyIcon::Small), amountMarkOf(nodeAtPath(rows(awards)[0], {0, 2, 0})));
    EXPECT_EQ(currencyIconPath("gold", CurrencyIcon::Small), amountMarkOf(nodeAtPath(rows(awards)[1], {0, 2, 0})));

    ASSERT_TRUE(press("VipAwardsBtn"));
    EXPECT_TRUE(visibleAt(named("HeadingPanel"), {4}));
    EXPECT_FALSE(visibleAt(named("HeadingPanel"), {3}));
    // The rows are fetched again after the tab changes; the count falls from 3 to 2 with the VIP
    // table.
    ASSERT_EQ(2u, rows(awards).size());
    EXPECT_TRUE(visibleAt(rows(awards)[0], {0, 0}));
    EXPECT_EQ("2", textAt(rows(awards)[0], {0, 0, 2}));
    EXPECT_EQ("10", textAt(rows(awards)[0], {0, 2, 0}));
}

TEST_F(AllyAwardsLookLayerTest, AnAllysPacksShowBarsBelowAtAndAboveTheUnlockLevelAndTheClaimedOnes)
{
    AllyAwardsLookLayer* awards = openAwards(kAllyMemberPacks, "a", R"({"a": {"level": [1], "vip": [3]}})");
    EXPECT_EQ("Ann", textAt(rows(awards)[0], {0, 1}));
    EXPECT_FALSE(visibleAt(rows(awards)[0], {0, 0, 1})) << "VIP 0: no VIP";
    EXPECT_FALSE(visibleAt(rows(awards)[0], {0, 0, 2}));
    // Ann's level 20 against 10, 20 and 25: the text keeps the true numbers, the bar stops at
    // 100%, and a level equal to the unlock level can be claimed.
    EXPECT_EQ((Names{"1 20/10 100% claimed", "2 20/20 100% claim", "3 20/25 80% locked"}), packs(awards));
    EXPECT_EQ(currencyIconPath("gold", CurrencyIcon::Small), amountMarkOf(nodeAtPath(rows(awards)[1], {0, 6, 2})));

    // The claimed lists are per tab: the VIP tab's 3 is claimed, its 1 not; an unlock level of
    // 0 is reached.
    ASSERT_TRUE(press("VipAwardsBtn"));
    // VIP 0 against 2 gives an empty bar, and 0 against 0 a full one.
    EXPECT_EQ((Names{"1 0/2 0% locked", "3 0/0 100% claimed"}), packs(awards));
    ASSERT_TRUE(press("LvAwardsBtn"));
    EXPECT_EQ(3u, rows(awards).size());
}

TEST_F(AllyAwardsLookLayerTest, AClaimMarksItsRowAndClosingThenRedrawsTheAllyTab)
{
    startServer();
    // The replies are used up in order: the first claim is refused with error 7, the second
    // succeeds and its notice brings the new claimed list.
    reply("rfriend.gain_union_award", R"([{"code": 0, "data": {"error": 7}},
        {"code": 0, "data": {"error": 0}, "notice": {"base": {"union_award_info": {"b": {"level": [2], "vip": []}}}}}])");
    AllyAwardsLookLayer* awards = openAwards(kAllyMemberPacks, "b");
    EXPECT_EQ("VIP3", textAt(rows(awards)[0], {0, 0, 1}));
    ASSERT_TRUE(press(claimOf(awards, 2)));
    ASSERT_TRUE(settle());
    EXPECT_EQ(tide::test::shippedText("@connect_error_7") + "(rfriend.gain_union_award:7)", overlay_test::tipText());
    // A refused claim leaves the pack claimable, so the player can try again.
    EXPECT_EQ("2 30/20 100% claim", packs(awards)[1]);
    ASSERT_TRUE(press("CloseBtn"));
    EXPECT_EQ(Names{}, hub->calls) << "nothing claimed: nothing to redraw";

    // A new layer on a fresh record, so the redraw expected below can come only from this layer's
    // own claim.
    awards = openAwards(kAllyMemberPacks, "b");
    ASSERT_TRUE(press(claimOf(awards, 2)));
    ASSERT_TRUE(settle());
    EXPECT_EQ(tide::test::shippedText("@pop_achievemen"), overlay_test::tipText());
    EXPECT_EQ("2 30/20 100% claimed", packs(awards)[1]);
    // The request names the tab, the ally and the award's index. Both tries send the same, the
    // refused one included.
    EXPECT_EQ((Names{R"(["level","b",2])", R"(["level","b",2])"}), calls("rfriend.gain_union_award"));
    ASSERT_TRUE(press("CloseBtn"));
    EXPECT_EQ(Names{"ally list"}, hub->calls);
}

TEST_F(AllyAwardsLookLayerTest, ClaimedAwardsSentAsATextAreNamedAndTheOnesHeldStay)
{
    startServer();
    // The claim itself succeeds, but its notice has a text where the level list belongs, beside a
    // proper VIP list.
    reply("rfriend.gain_union_award", R"({"code": 0, "data": {"error": 0},
        "notice": {"base": {"union_award_info": {"b": {"level": "all", "vip": [3]}}}}})");
    // Level award 1 is held beforehand, so there is something the bad notice could wipe out.
    AllyAwardsLookLayer* awards = openAwards(kAllyMemberPacks, "b", R"({"b": {"level": [1]}})");
    std::vector<std::string> lines;
    {
        // The capture lasts for the claim alone, and the lines are copied out before it ends.
        tide::test::LogCapture log;
        ASSERT_TRUE(press(claimOf(awards, 2)));
        ASSERT_TRUE(settle());
        lines = log.linesFrom("replies: ");
    }
    EXPECT_EQ((Names{R"(replies: rfriend.gain_union_award notice "base" "union_award_info" "level" is "all", not a )"
                     R"(list; the value held stays)"}),
              lines);
    ASSERT_TRUE(press("CloseBtn"));

    // Opened again on the record the claim left: the claims are taken whole, so the level award
    // held stays claimed, and the VIP one told beside the text is not taken.
    awards = openForResult<AllyAwardsLookLayer>(hub, AllyAwardsLookLayer::Args{kAllyMemberPacks, "b"}, hub->road());
    ASSERT_NE(nullptr, awards);
    // Award 2 can still be claimed although the server answered without an error: the claimed
    // state comes from the record, which did not change. Level 30 is above all three unlock
    // levels, so each bar is full.
    EXPECT_EQ((Names{"1 30/10 100% claimed", "2 30/20 100% claim", "3 30/25 100% claim"}), packs(awards));
    ASSERT_TRUE(press("VipAwardsBtn"));
    // VIP award 3 is the second row; it would read "claimed" if half of the notice had been taken.
    EXPECT_EQ("3 3/0 100% claim", packs(awards)[1]);
}

TEST_F(AllyAwardsLookLayerTest, PacksOfAnAllyNoLongerListedShowNothing)
{
    // The id matches neither installed friend. Both tabs must come up empty rather than fail on
    // the missing ally.
    AllyAwardsLookLayer* awards = openAwards(kAllyMemberPacks, "gone");
    EXPECT_TRUE(rows(awards).empty());
    ASSERT_TRUE(press("VipAwardsBtn"));
    EXPECT_TRUE(rows(awards).empty());
}

}  // namespace
}  // namespace social_test
