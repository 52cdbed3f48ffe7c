// The alliance requests over a recording friends screen against the stand-in server: the two
// lists a row a frame with the heading's counts, the row states, an invitation behind its
// question and taken back without one, and the answers to an invitation.
#include "screens/social/AllyRequestLayer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/layouts/HGVList.h"
#include "shell/common/ScreenCatalogue.h"
#include "shell/kit/RecordView.h"
#include "tests/screens/social/SocialTestSupport.h"
#include "tests/support/ContentTexts.h"

namespace social_test {
namespace {

using tide::TDNode;

// After id and name come the friend status and the alliance status, then level and VIP. As the
// tests show, alliance status 0 can be invited, 1 is an ally, 2 has invited the player and 3 was
// invited by the player. Eve has an alliance status of 2 but a friend status of 2, so she must
// appear in no list and no count. Tests read friends back by position, so the order matters.
const std::vector<Friend> kFriends = {
    {"a", "Ann", 1, 0, 12, 2}, {"b", "Bo", 1, 1},  {"c", "Cy", 1, 2},
    {"d", "Dee", 1, 3},        {"e", "Eve", 2, 2}, {"f", "Fay", 1, 2, 20, 0},
};

// The hub stands for the friends screen and notes what it is asked to redraw. The friends are
// installed in SetUp, before a layer is opened on them.
class AllyRequestLayerTest : public SocialTest {
protected:
    void SetUp() override
    {
        SocialTest::SetUp();
        hub = RecordingHub::create();
        scene->addChild(hub);
        installFriends(kFriends);
    }
    // Mode 1 lists the friends without an invitation to answer, mode 2 the invitations received.
    AllyRequestLayer* openRequests(int mode)
    {
        auto* requests = openForResult<AllyRequestLayer>(hub, AllyRequestLayer::Args{mode}, hub->road());
        EXPECT_NE(nullptr, requests);
        // Eight frames are more than the longest list here, three rows, needs to fill.
        frames(8);  // a row a frame
        return requests;
    }
    static HGVList* listOf(AllyRequestLayer* requests)
    {
        for (TDNode* child : childrenOf(requests)) {
            if (auto* list = dynamic_cast<HGVList*>(child)) {
                return list;
            }
        }
        return nullptr;
    }
    // Each row as "name:state": "answer", "invite", "ally", "withdraw" or "".
    static Names looks(AllyRequestLayer* requests)
    {
        Names found;
        for (TDNode* row : childrenOf(listOf(requests)->getContainer())) {
            TDNode* body = nodeAtPath(row, {0});
            std::string state;
            // The states are told apart by which nodes show together, not by a single one. Node 8
            // is shared by three of them, so its children decide: an ally has its caption but no
            // button, while an invitation sent also shows the mark at 5. A row that fits no
            // combination keeps an empty state and fails the comparison.
            if (visibleAt(body, {6}) && visibleAt(body, {7})) {
                state = "answer";
            } else if (visibleAt(body, {8}) && visibleAt(body, {8, 1}) && visibleAt(body, {8, 0})) {
                state = "invite";
            } else if (visibleAt(body, {8}) && visibleAt(body, {8, 2}) && !visibleAt(body, {8, 0})) {
                state = "ally";
            } else if (visibleAt(body, {8}) && visibleAt(body, {8, 3}) && visibleAt(body, {5})) {
                state = "withdraw";
            }
            found.push_back(textAt(body, {1}) + ":" + state);
        }
        return found;
    }

    RecordingHub* hub = nullptr;
};

TEST_F(AllyRequestLayerTest, EachModeListsItsFriendsUnderItsHeadingWithTheCounts)
{
    AllyRequestLayer* requests = openRequests(1);
    EXPECT_EQ((Names{"Ann:invite", "Bo:ally", "Dee:withdraw"}), looks(requests));
    EXPECT_TRUE(visibleAt(named("HeadingNode"), {1}));
    EXPECT_FALSE(visibleAt(named("HeadingNode"), {0}));
    // Bo is the one ally. The friends are five of the six, as Eve's friend status leaves her out.
    EXPECT_EQ("1/20", shownText("AlliesCountLabel"));
    EXPECT_EQ("5/30", shownText("FriendsCountLabel"));
    TDNode* ann = childrenOf(listOf(requests)->getContainer())[0];
    EXPECT_EQ("VIP2", textAt(ann, {0, 0, 1}));
    EXPECT_EQ("12", textAt(ann, {0, 3}));
    TDNode* bo = childrenOf(listOf(requests)->getContainer())[1];
    EXPECT_EQ("", textAt(bo, {0, 0, 1})) << "VIP 0 shows nothing";
    // Both layers have nodes of the same names, so the first is removed before the second's
    // heading is looked up.
    requests->removeFromParentAndCleanup(true);

    requests = openRequests(2);
    // Cy and Fay have alliance status 2 and are friends. Eve has it too but is not listed.
    EXPECT_EQ((Names{"Cy:answer", "Fay:answer"}), looks(requests));
    EXPECT_TRUE(visibleAt(named("HeadingNode"), {0}));
    EXPECT_FALSE(visibleAt(named("HeadingNode"), {1}));
}

TEST_F(AllyRequestLayerTest, AnInvitationWaitsForTheQuestionAndIsTakenBackWithoutOne)
{
    startServer();
    installFriends(kFriends);
    reply("rfriend.invite_union", R"({"code": 0, "data": {"error": 0}})");
    reply("rfriend.remove_union_invite", R"({"code": 0, "data": {"error": 0}})");
    AllyRequestLayer* requests = openRequests(1);
    // Ann's row comes first; the path leads through the row's body and node 8 to its button.
    ASSERT_TRUE(press(nodeAtPath(childrenOf(listOf(requests)->getContainer())[0], {0, 8, 0})));
    EXPECT_EQ(Names{"Stand in alliance with Ann?"}, overlay_test::dialogTexts());
    // Nothing may reach the server until the question is answered.
    EXPECT_TRUE(calls("rfriend.invite_union").empty());
    ASSERT_TRUE(overlay_test::pressDialog());
    ASSERT_TRUE(settle());
    EXPECT_EQ((Names{R"(["a"])"}), calls("rfriend.invite_union"));
    EXPECT_EQ(tide::test::shippedText("@ally_4"), overlay_test::tipText());
    EXPECT_EQ("Ann:withdraw", looks(requests)[0]);
    // The record is changed along with the row: Ann goes from 0 to 3, invited.
    EXPECT_EQ(3, RecordView(playerRecord().friends).at(0)["ustatus"].asInt());

    // The same button now takes the invitation back, and the row is fetched again rather than kept
    // from before.
    ASSERT_TRUE(press(nodeAtPath(childrenOf(listOf(requests)->getContainer())[0], {0, 8, 0})));
    EXPECT_EQ(Names{}, overlay_test::dialogTexts());
    ASSERT_TRUE(settle());
    EXPECT_EQ((Names{R"(["a"])"}), calls("rfriend.remove_union_invite"));
    EXPECT_EQ("Ann:invite", looks(requests)[0]);
    EXPECT_EQ(0, RecordView(playerRecord().friends).at(0)["ustatus"].asInt());
    // Inviting and taking back don't change who is an ally, so the friends screen is not asked to
    // redraw.
    EXPECT_EQ(Names{}, hub->calls);
}

TEST_F(AllyRequestLayerTest, AnswersChangeTheFriendRebuildTheInvitationsAndRedrawTheAllyTab)
{
    startServer();
    installFriends(kFriends);
    // One reply for each of the three answers below, in order: error 5, then two successes.
    reply(
        "rfriend.operate_union",
        R"([{"code": 0, "data": {"error": 5}}, {"code": 0, "data": {"error": 0}}, {"code": 0, "data": {"error": 0}}])");
    AllyRequestLayer* requests = openRequests(2);

    // A full alliance: only the tip.
    ASSERT_TRUE(press("JujueBtn#0"));
    ASSERT_TRUE(settle());
    EXPECT_EQ(tide::test::shippedText("@ally_5"), overlay_test::tipText());
    // Cy stays in the list after the failed answer, which lets the next step accept the same
    // invitation.
    EXPECT_EQ((Names{"Cy:answer", "Fay:answer"}), looks(requests));

    // Accepted after the question: an ally more in the heading.
    ASSERT_TRUE(press(nodeAtPath(childrenOf(listOf(requests)->getContainer())[0], {0, 6, 0})));
    EXPECT_EQ(Names{"Stand in alliance with Cy?"}, overlay_test::dialogTexts());
    ASSERT_TRUE(overlay_test::pressDialog());
    ASSERT_TRUE(settle());
    // The list is rebuilt a row a frame, so its rows are read after a few frames.
    frames(4);
    EXPECT_EQ(tide::test::shippedText("@ally_3"), overlay_test::tipText());
    EXPECT_EQ("2/20", shownText("AlliesCountLabel"));
    EXPECT_EQ((Names{"Fay:answer"}), looks(requests));
    // Cy is third in the friends and goes from 2 to 1, an ally, which is what lifts the heading
    // from 1 to 2.
    EXPECT_EQ(1, RecordView(playerRecord().friends).at(2)["ustatus"].asInt());
    EXPECT_EQ(Names{"ally list"}, hub->calls);

    // Refused at once: the counts stay.
    ASSERT_TRUE(press(nodeAtPath(childrenOf(listOf(requests)->getContainer())[0], {0, 7, 0})));
    EXPECT_EQ(Names{}, overlay_test::dialogTexts());
    ASSERT_TRUE(settle());
    frames(4);
    EXPECT_EQ("2/20", shownText("AlliesCountLabel"));
    EXPECT_EQ(Names{}, looks(requests));
    // A refusal puts the alliance status back to 0, so Fay could be invited again.
    EXPECT_EQ(0, RecordView(playerRecord().friends).at(5)["ustatus"].asInt());
    // One redraw for each answer that succeeded; the failed one added none.
    EXPECT_EQ((Names{"ally list", "ally list"}), hub->calls);
    // The first value is 1 for accepting and 2 for refusing, followed by the friend's id. The
    // failed refusal was sent as well, so there are three calls.
    EXPECT_EQ((Names{R"([2,"c"])", R"([1,"c"])", R"([2,"f"])"}), calls("rfriend.operate_union"));
}

TEST_F(AllyRequestLayerTest, AnEmptyListStillShowsTheCounts)
{
    // Ann's friend status of 2 keeps her out of the count, so both counts are 0 though the record
    // holds one entry.
    installFriends({{"a", "Ann", 2}});
    AllyRequestLayer* requests = openRequests(2);
    EXPECT_EQ(Names{}, looks(requests));
    EXPECT_EQ("0/20", shownText("AlliesCountLabel"));
    EXPECT_EQ("0/30", shownText("FriendsCountLabel"));
}

}  // namespace
}  // namespace social_test
