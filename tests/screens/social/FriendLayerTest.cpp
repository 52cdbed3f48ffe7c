// The friends screen against the stand-in server: its opening chain and the tab it opens on,
// the city shown again after a battle, the friend pages on the stepped clock, the count and
// badges, the ally tab's lock, the batch help, closing, and a drag over the cards.
#include "screens/social/FriendLayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/FriendTables.h"
#include "engine/core/TDScene.h"
#include "engine/layouts/HGHList.h"
#include "engine/layouts/HGVList.h"
#include "screens/social/FriendInfoLayer.h"
#include "shell/common/ScreenCatalogue.h"
#include "shell/kit/RecordView.h"
#include "state/player/PlayerRecord.h"
#include "state/scene/PlayerLoadData.h"
#include "state/scene/SceneLoadSteps.h"
#include "tests/screens/social/SocialTestSupport.h"
#include "tests/support/ContentTexts.h"
#include "tests/support/FixtureData.h"

namespace social_test {
namespace {

using tide::TDNode;

// A city: its interface layer holds the screens, and the city's map stands beside it.
class CityStandInScene : public tide::TDScene, public SceneInterfaceHost {
public:
    // The scene is handed to the release pool, so the caller has to give it to the director before
    // the pool is drained. The interface layer is an ordinary child of the scene, which is what
    // lets showSceneLayers reach it together with the map.
    static CityStandInScene* create()
    {
        auto* scene = new CityStandInScene();
        scene->init();
        scene->interface = tide::TDLayer::create();
        scene->addChild(scene->interface);
        scene->autorelease();
        return scene;
    }
    TDNode* interfaceLayer() override { return interface; }
    // The city's layers: every child of the scene.
    void showSceneLayers() override
    {
        for (TDNode* layer : childrenOf(this)) {
            layer->setVisible(true);
        }
    }
    // The scene holds the layer as its child; this pointer just gives quick access to it.
    TDNode* interface = nullptr;
};

// Uids and names count from 0, so a friend's number equals his place in the list and his card's
// tag: "u601" belongs to the button "#601".
std::vector<Friend> numbered(int count, int status = 1)
{
    std::vector<Friend> friends;
    for (int i = 0; i < count; ++i) {
        friends.push_back(Friend{"u" + std::to_string(i), "Friend " + std::to_string(i), status});
    }
    return friends;
}

// Opens the friends screen and waits until its chain of requests is through. The helpers find the
// frame and its buttons by name, so tests with several rounds remove one screen before opening the
// next.
class FriendLayerTest : public SocialTest {
protected:
    void SetUp() override { SocialTest::SetUp(); }

    FriendLayer* openFriends(int tab = 0, TDNode* parent = nullptr)
    {
        // Requests from earlier openings stay on record, so the count before this one is what
        // shows that a new request has been sent.
        const std::size_t asked = calls("rfriend.get_monster_list").size();
        auto* layer = openScreen<FriendLayer>(parent != nullptr ? parent : scene, FriendLayer::Args{tab});
        EXPECT_NE(nullptr, layer);
        // The monster list is asked for from the friend list's reply: the tab stands once the
        // server has been asked for it and its reply is in.
        for (int tries = 0; tries < 100 && calls("rfriend.get_monster_list").size() == asked; ++tries) {
            settle();
        }
        // The loop above ends when the monster request is out; this last wait brings in its reply.
        // The limit of 100 tries makes a screen that does not ask fail its checks rather than hang
        // the test.
        EXPECT_TRUE(settle());
        return layer;
    }
    // Found by name in the scene and not through the layer given, which is right as long as one
    // friends screen is open.
    static TDNode* frameOf(FriendLayer* /*layer*/) { return named("FriendLayer.FrameNode"); }
    static std::vector<TDNode*> pages(FriendLayer* layer) { return childrenOf(layer->getPageList()->getContainer()); }
    // Returns the tab whose page is visible, or 0 before any is built. The page of tab n lies
    // under tag n * 10 + 1, so tab 2 has 21. The highlights are checked on the way: the shown tab
    // has one and the others have none.
    static int shownTab(FriendLayer* layer)
    {
        int shown = 0;
        for (int tab = 1; tab <= 3; ++tab) {
            if (visibleAt(frameOf(layer), {tab * 10 + 1})) {
                EXPECT_EQ(0, shown) << "two pages shown";
                shown = tab;
            }
            EXPECT_EQ(shown == tab, visibleAt(frameOf(layer), {tab, 2})) << "the highlight of tab " << tab;
        }
        return shown;
    }
    static bool pressTab(FriendLayer* layer, int tab) { return press(nodeAtPath(frameOf(layer), {tab, 0, 0})); }
};

TEST(FriendScreensTest, EachScreenIsInTheCatalogueUnderItsName)
{
    // An entry without a layout would have nothing to build its screen from, so the name alone is
    // not enough.
    for (const char* name :
         {"FriendLayer", "FriendInfoLayer", "FriendSousuoLayer", "AllyRequestLayer", "AllyAwardsLookLayer"}) {
        const ScreenEntry* entry = ScreenCatalogue::shared().find(name);
        ASSERT_NE(nullptr, entry) << name;
        EXPECT_FALSE(entry->layout.empty()) << name;
    }
}

TEST_F(FriendLayerTest, OpeningAsksForTheFriendsAndThenTheMonstersAndShowsTheFriends)
{
    startServer({{"u1", "Brann"}, {"u2", "Odile", 2}});
    FriendLayer* layer = openFriends();
    EXPECT_EQ((Names{"[]"}), calls("rfriend.get_list"));
    EXPECT_EQ((Names{"[]"}), calls("rfriend.get_monster_list"));
    EXPECT_EQ(2u, playerRecord().friends.getSize()) << "the reply's list replaces the record's";
    EXPECT_EQ(1, layer->getCurrentTab());
    EXPECT_EQ(1, shownTab(layer));
    seconds(0.25f);
    ASSERT_EQ(1u, pages(layer).size());
    // The request from Odile gets a card just as the friend does.
    EXPECT_EQ(2u, childrenOf(pages(layer)[0]).size());
}

TEST_F(FriendLayerTest, AFailedFriendListShowsTheStoredOneAndStillAsksForTheMonsters)
{
    startServer();
    reply("rfriend.get_list", R"({"code": 0, "data": {"error": 3}})");
    // The reply fails, so this list in the player's record is what the screen has left to show.
    installFriends({{"u1", "Stored"}});
    FriendLayer* layer = openFriends();
    EXPECT_EQ(tide::test::shippedText("@connect_error_7") + "(rfriend.get_list:3)", overlay_test::tipText());
    // The failure does not break the chain: the monsters are still asked for, and the tab depends
    // on that reply.
    EXPECT_EQ(1u, calls("rfriend.get_monster_list").size());
    EXPECT_EQ(1, shownTab(layer));
    seconds(0.25f);
    ASSERT_EQ(1u, pages(layer).size());
    EXPECT_EQ("Stored", textAt(pages(layer)[0], {0, 0, 1}));
}

TEST_F(FriendLayerTest, AFailedMonsterListBuildsNoTabAndTheScreenStillCloses)
{
    startServer({{"u1", "Brann"}});
    reply("rfriend.get_monster_list", R"({"code": 0, "data": {"error": 5}})");
    FriendLayer* layer = openFriends();
    EXPECT_EQ(tide::test::shippedText("@connect_error_7") + "(rfriend.get_monster_list:5)", overlay_test::tipText());
    // The first tab is chosen when the monster list has come in. With an error there is none, and
    // the current tab stays 0.
    EXPECT_EQ(0, layer->getCurrentTab());
    EXPECT_EQ(0, shownTab(layer));
    // A weak reference does not keep the screen alive, so it tells whether closing really frees
    // it.
    tide::TDWeakRef watched(layer);
    EXPECT_TRUE(press("CloseBtn"));
    frame();
    // Objects waiting in the release pool live until it is drained, so without this the screen
    // could still exist at the check.
    drainPool();
    EXPECT_EQ(nullptr, watched.get());
}

TEST_F(FriendLayerTest, TheOpenersTabHoldsUnlessABattleBroughtThePlayerBackAndTheBattleIsThenForgotten)
{
    startServer({{"u1", "Brann"}});
    // A recorded battle outweighs the tab asked for: after type 3 the friends open although tab 3
    // was wanted, and after type 7 the third tab opens although none was. Without a tab or one of
    // these types the first tab opens.
    struct Case {
        const char* name;
        int askedTab;
        int battleType;  // -1: no battle record
        int tab;
    } cases[] = {
        {"the menu", 0, -1, 1},
        {"a task's link", 3, -1, 3},
        {"after a friend duel", 3, 3, 1},
        {"after a sea-monster fight", 0, 7, 3},
        {"after another battle", 0, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A reference to the shared record, not a copy, so the check after the opening sees
        // whether the screen has cleared it.
        JsonCore::Value& battle = BattleSceneLoadData::sharedBattleSceneLoadData()->battleRecord;
        battle.setNull();
        if (c.battleType >= 0) {
            battle["type"] = c.battleType;
        }
        FriendLayer* layer = openFriends(c.askedTab);
        EXPECT_EQ(c.tab, layer->getCurrentTab());
        EXPECT_EQ(c.tab, shownTab(layer));
        EXPECT_TRUE(battle.isNull());
        EXPECT_EQ(c.tab == 3, named("FriendLayer.EmptyMonstersHint")->isVisible()) << "no sea monster: the hint";
        EXPECT_EQ("1/30", shownText("FriendCountLabel")) << "the frame's count over whichever tab opens";
        layer->removeFromParentAndCleanup(true);
    }
}

TEST_F(FriendLayerTest, TheCityShowsItsInterfaceAndMapAgainWhenTheScreenEntersAfterABattle)
{
    startServer();
    standIns.standIn("CityBGLayer");
    CityStandInScene* city = CityStandInScene::create();
    director->replaceScene(city);
    frame();
    TDNode* map = loadNamed("CityBGLayer", city);
    ASSERT_NE(nullptr, map);
    // The map is a sibling of the interface layer, drawn behind it, so showing the interface alone
    // would leave the map hidden.
    city->addChild(map, -1);
    // Both are hidden first, so if they are visible later the opening screen must have shown them.
    map->setVisible(false);
    city->interface->setVisible(false);
    // The battle record has to be in place before the opening, as the screen reads it while it
    // enters.
    BattleSceneLoadData::sharedBattleSceneLoadData()->battleRecord["type"] = 3;

    // The screen is opened on the hidden interface layer itself, so it would stay unseen if its
    // parent were not shown again.
    FriendLayer* layer = openFriends(0, city->interface);
    ASSERT_NE(nullptr, layer);
    EXPECT_TRUE(city->interface->isVisible());
    EXPECT_TRUE(map->isVisible());
    EXPECT_EQ(1, layer->getCurrentTab());
}

TEST_F(FriendLayerTest, FriendPagesOfSixCardsAreMadeOnlyWhileInView)
{
    struct Case {
        int friends;
        unsigned pages;  // made at the start: the page in view and the next
    };
    startServer();
    // Seven friends fill one page of six and put one on a second. A thousand need 167 pages, yet
    // two are made here as well, so the cost of opening does not grow with the list.
    for (const Case c : {Case{7, 2}, Case{1000, 2}}) {
        SCOPED_TRACE(c.friends);
        replyFriendList(numbered(c.friends));
        FriendLayer* layer = openFriends();
        ASSERT_EQ(c.pages, pages(layer).size());
        EXPECT_EQ(6u, childrenOf(pages(layer)[0]).size());
        const std::vector<TDNode*> second = childrenOf(pages(layer)[1]);
        ASSERT_EQ(c.friends == 7 ? 1u : 6u, second.size());
        // The tag counts through the whole list and does not start again on each page: the second
        // page begins with 6.
        EXPECT_EQ(6, second[0]->getTag());
        EXPECT_FLOAT_EQ(100.0f, second[0]->getPositionX());
        EXPECT_FLOAT_EQ(second[0]->getContentSize().height, second[0]->getPositionY()) << "the top row";
        const std::vector<TDNode*> first = childrenOf(pages(layer)[0]);
        // Three cards make a row with gaps of 30, so card 2 stands two steps to the right of the
        // first and card 3 starts the lower row, at height 0.
        EXPECT_FLOAT_EQ(100.0f + 2 * (first[0]->getContentSize().width + 30), first[2]->getPositionX());
        EXPECT_FLOAT_EQ(0.0f, first[3]->getPositionY()) << "the second row";
        EXPECT_FLOAT_EQ(980.0f, pages(layer)[1]->getPositionX()) << "a page's width and the gap along";
        layer->removeFromParentAndCleanup(true);
    }

    // Far along, the pages there are made and the first ones go; a card there opens its friend.
    FriendLayer* layer = openFriends();
    // The server still gives the thousand friends of the last case. Moving the container by a
    // hundred page steps of 980 brings page 100 into view.
    layer->getPageList()->getContainer()->setPositionX(-980.0f * 100);
    frame();
    std::vector<int> held;
    for (TDNode* page : pages(layer)) {
        held.push_back(page->getTag());
    }
    // The children need not stand in page order, so the tags are sorted before they are compared.
    std::sort(held.begin(), held.end());
    EXPECT_EQ((std::vector<int>{99, 100, 101}), held);
    // Page 100 holds the cards 600 to 605, so 601 is its second card and exists just because the
    // page has been made.
    ASSERT_TRUE(press("ViewOpponentBtn#601"));
    auto* info = dynamic_cast<FriendInfoLayer*>(findOpenScreen("FriendInfoLayer"));
    ASSERT_NE(nullptr, info);
    EXPECT_EQ("u601", RecordView(info->args().entry)["uid"].asText());
}

TEST_F(FriendLayerTest, SwitchingTabsTakesThePagesAwayAndSwitchingBackShowsThemFromTheFirst)
{
    // Thirteen friends need three pages, of which the first two are made at the opening.
    startServer(numbered(13));
    FriendLayer* layer = openFriends();
    ASSERT_EQ(2u, pages(layer).size());
    ASSERT_TRUE(pressTab(layer, 2));
    EXPECT_EQ(2, shownTab(layer));
    // The tabs share one page list. The second gives a friends page still on its way the time to
    // turn up wrongly beside the ally page.
    seconds(1.0f);
    ASSERT_EQ(1u, pages(layer).size()) << "only the ally page";
    EXPECT_FALSE(named("FriendLayer.FriendsPage")->isVisible());

    ASSERT_TRUE(pressTab(layer, 1));
    EXPECT_EQ(1, shownTab(layer));
    ASSERT_EQ(2u, pages(layer).size());
    // Both the first card's tag and the container's position are checked, as the right pages could
    // still be scrolled to the wrong place.
    EXPECT_EQ(0, childrenOf(pages(layer)[0])[0]->getTag());
    EXPECT_FLOAT_EQ(0.0f, layer->getPageList()->getContainer()->getPositionX());
}

TEST_F(FriendLayerTest, TheCountAndTheBadgesFollowTheList)
{
    startServer();
    // The count takes in entries with status 1, and requests are those with status 2. In the last
    // case A and B are friends, which gives 2/30; C's status 2 makes him a request, and his
    // alliance state 2 is not counted as an invitation, which leaves A's alone.
    struct Case {
        const char* name;
        std::vector<Friend> friends;
        const char* count;
        int requests;
        int invitations;
    } cases[] = {
        {"empty", {}, "0/30", 0, 0},
        {"friends and requests", {{"a", "A", 1}, {"b", "B", 2}, {"c", "C", 3}, {"d", "D", 2}}, "1/30", 2, 0},
        {"alliance invitations", {{"a", "A", 1, 2}, {"b", "B", 1, 1}, {"c", "C", 2, 2}}, "2/30", 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        replyFriendList(c.friends);
        FriendLayer* layer = openFriends();
        EXPECT_EQ(c.count, shownText("FriendCountLabel"));
        EXPECT_EQ(!c.friends.empty(), named("FriendLayer.FriendsPage")->isVisible());
        EXPECT_EQ(c.friends.empty(), named("FriendLayer.EmptyFriendsHint")->isVisible()) << "the empty hint";
        EXPECT_EQ(c.requests > 0, named("FriendLayer.FriendsBadge")->isVisible());
        EXPECT_EQ(c.invitations > 0, named("FriendLayer.AllyBadge")->isVisible());
        // The number on a badge is read just when there is something to count; at zero it is
        // enough that the badge is hidden.
        if (c.requests > 0) {
            EXPECT_EQ(std::to_string(c.requests), textAt(named("FriendLayer.FriendsBadge"), {1}));
        }
        if (c.invitations > 0) {
            EXPECT_EQ(std::to_string(c.invitations), textAt(named("FriendLayer.AllyBadge"), {1}));
        }
        seconds(0.25f);
        EXPECT_EQ(c.friends.empty() ? 0u : 1u, pages(layer).size()) << "an empty list makes no page";
        layer->removeFromParentAndCleanup(true);
    }
}

TEST_F(FriendLayerTest, ACardShowsItsMarksAndACardTheTableLacksStillItsName)
{
    // The card id is one the table does not hold, while the last two values mark the friend as
    // helped and compared.
    Friend unknown{"u2", "Nameless", 1, 0, 30, 3, "card_none", 1, 1};
    Friend known{"u1", "Brann", 2, 0, 14, 2, "card_1001"};
    startServer({known, unknown});
    FriendLayer* layer = openFriends();
    seconds(0.21f);
    ASSERT_EQ(1u, pages(layer).size());
    TDNode* first = childrenOf(pages(layer)[0])[0];
    TDNode* second = childrenOf(pages(layer)[0])[1];
    EXPECT_EQ("Brann", textAt(first, {0, 1}));
    EXPECT_TRUE(visibleAt(first, {0, 3, 1})) << "a request to answer";
    EXPECT_FALSE(visibleAt(first, {0, 3, 3}));
    // For a card the table knows, the picture carries the friend's own level and VIP.
    EXPECT_EQ("14", textAt(first, {0, 0, 0, 1, 1}));
    EXPECT_EQ("VIP2", textAt(first, {0, 0, 0, 1, 4}));
    EXPECT_TRUE(visibleAt(first, {0, 0, 0, 1, 4}));

    // The name and the two marks come from the friend's entry, so they show without a table row.
    // The level 30 and VIP 3 belong to the picture, which is left as the layout has it.
    EXPECT_EQ("Nameless", textAt(second, {0, 1}));
    EXPECT_TRUE(visibleAt(second, {0, 3, 3}));
    EXPECT_TRUE(visibleAt(second, {0, 3, 4}));
    EXPECT_EQ("1", textAt(second, {0, 0, 0, 1, 1})) << "the layout's level";
    EXPECT_FALSE(visibleAt(second, {0, 0, 0, 1, 4})) << "no VIP shown";
}

TEST_F(FriendLayerTest, TheAllyTabBelowItsLevelTipsItAndKeepsTheFriendsTab)
{
    // Level 9 is one below the level the tip names, so this is the last level at which the tab is
    // locked.
    tide::test::PlayerRecordBuilder::demoPlayer(true).level(9).install();
    startServer({{"u1", "Brann"}});
    FriendLayer* layer = openFriends();
    ASSERT_TRUE(pressTab(layer, 2));
    EXPECT_EQ("The alliance opens when the castle reaches level 10.", overlay_test::tipText());
    EXPECT_EQ(1, shownTab(layer));
}

TEST_F(FriendLayerTest, BatchHelpChecksInOrderBeforeItAsks)
{
    startServer();
    // The cases fail at one check after the other. The first would fail all three and must name
    // the VIP level; the second has the VIP but no entry with status 1, and also no copper; the
    // third has friends and is short of copper alone.
    struct Case {
        const char* name;
        int vip;
        int copper;
        std::vector<Friend> friends;
        std::string tip;     // "": none
        const char* dialog;  // its key
    } cases[] = {
        {"VIP too low", 1, 0, {{"a", "A", 2}}, "This opens at VIP level 2.", nullptr},
        {"no friend yet", 2, 0, {{"a", "A", 2}, {"b", "B", 3}}, tide::test::shippedText("@ally_6"), nullptr},
        {"one help's copper", 2, 99, {{"a", "A"}, {"b", "B"}}, "", "@no_resource_25"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tide::test::PlayerRecordBuilder::demoPlayer(true)
            .base("vip", JsonCore::Value(c.vip))
            .base("copper", JsonCore::Value(c.copper))
            .install();
        replyFriendList(c.friends);
        FriendLayer* layer = openFriends();
        ASSERT_TRUE(press("RefurbishOpponentBtn"));
        ASSERT_TRUE(settle());
        if (!c.tip.empty()) {
            EXPECT_EQ(c.tip, overlay_test::tipText());
        }
        // The first two cases expect an empty list here, so a tip must not come with a dialog.
        EXPECT_EQ(c.dialog != nullptr ? Names{tide::test::shippedText(c.dialog)} : Names{},
                  overlay_test::dialogTexts());
        // Each of these checks is made on the player's side, so no case may reach the server.
        EXPECT_TRUE(calls("rfriend.batch_help").empty());
        if (c.dialog != nullptr) {
            // The dialog is answered before the screen goes, so it does not stand over the next
            // case.
            overlay_test::pressDialog();
        }
        layer->removeFromParentAndCleanup(true);
        frames(90);
    }
}

TEST_F(FriendLayerTest, BatchHelpRepliesMarkTheHelpedCardsOrSayWhyNot)
{
    startServer();
    // With 50 honour for each help, the five ids of the first reply make the 250 in its tip.
    FriendTable["friend"]["award"]["num"] = "50";
    // B is a request and not yet a friend; E has already been helped, so his card carries the mark
    // before the button is pressed.
    const std::vector<Friend> friends = {
        {"a", "A"}, {"b", "B", 2}, {"c", "C"}, {"d", "D"}, {"e", "E", 1, 0, 10, 0, "card_1001", 1}};
    // In the first case the server names all five. The tip counts the five ids as they come, but
    // B's card, number 1, gets no mark because he is no friend. In the other cases nobody new is
    // helped, and E's earlier mark at 4 is the only one.
    struct Case {
        const char* name;
        const char* reply;
        std::string tip;
        std::vector<int> helpedCards;
    } cases[] = {
        {"helped",
         R"({"code": 0, "data": {"error": 0, "help_ids": ["a", "b", "c", "d", "e"]}})",
         "Friends helped: 5. Honour earned: 250.",
         {0, 2, 3, 4}},
        {"nobody", R"({"code": 0, "data": {"error": 0, "help_ids": []}})", "", {4}},
        {"all helped today", R"({"code": 0, "data": {"error": 2}})", tide::test::shippedText("@pop_friend_4"), {4}},
        {"short", R"({"code": 0, "data": {"error": 4}})", tide::test::shippedText("@pop_noresources"), {4}},
        {"other",
         R"({"code": 0, "data": {"error": 9}})",
         tide::test::shippedText("@connect_error_7") + "(rfriend.batch_help:9)",
         {4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        replyFriendList(friends);
        reply("rfriend.batch_help", c.reply);
        FriendLayer* layer = openFriends();
        seconds(0.21f);
        frames(90);  // the opening's tips fade
        ASSERT_TRUE(press("RefurbishOpponentBtn"));
        ASSERT_TRUE(settle());
        // This is compared even when the text is empty, so the "nobody" case proves that no tip
        // came; earlier tips must have faded by then.
        EXPECT_EQ(c.tip, overlay_test::tipText());
        std::vector<int> helped;
        const std::vector<TDNode*> cards = childrenOf(pages(layer)[0]);
        for (std::size_t i = 0; i < cards.size(); ++i) {
            // Five friends fit on one page, so a card's place on it is also the entry's place in
            // the record. The mark on the card and the flag in the record have to agree.
            if (visibleAt(cards[i], {0, 3, 3})) {
                helped.push_back(static_cast<int>(i));
                EXPECT_EQ(
                    1, playerRecord().friends[static_cast<unsigned>(i)].getObject().find("is_help")->second.getInt());
            }
        }
        EXPECT_EQ(c.helpedCards, helped);
        layer->removeFromParentAndCleanup(true);
        frames(90);
    }
    // One request for each case, whatever the reply was.
    EXPECT_EQ(5u, calls("rfriend.batch_help").size());
}

TEST_F(FriendLayerTest, ACardOpensItsFriendsCardButADragEndingOnItOpensNothing)
{
    startServer({{"u1", "Brann"}, {"u2", "Odile"}});
    FriendLayer* layer = openFriends();
    seconds(0.21f);
    TDNode* button = named("ViewOpponentBtn#1");
    ASSERT_NE(nullptr, button);
    // A finger from the card's left part to its middle, in view points.
    const tide::TDPoint at = viewCentreOf(button);
    // The finger goes down 40 points to the left, moves in two steps and lifts exactly on the
    // button's middle. Judged by its end alone it would be a press, so the movement has to be what
    // rules it out.
    touchBegin(at.x - 40, at.y);
    touchMove(at.x - 10, at.y);
    touchMove(at.x, at.y);
    touchEnd(at.x, at.y);
    frame();
    EXPECT_EQ(nullptr, findOpenScreen("FriendInfoLayer"));

    // The drag may have moved the pages, so they are put back and given some frames to come to
    // rest before the real press.
    layer->getPageList()->getContainer()->setPosition(tide::TDPoint(0, 0));
    frames(30);
    // The same button now opens the card, which shows that it was the drag, and not a dead button,
    // that opened nothing before.
    ASSERT_TRUE(press("ViewOpponentBtn#1"));
    auto* info = dynamic_cast<FriendInfoLayer*>(findOpenScreen("FriendInfoLayer"));
    ASSERT_NE(nullptr, info);
    EXPECT_EQ("u2", RecordView(info->args().entry)["uid"].asText());
    EXPECT_EQ(layer, info->getParent());
}

}  // namespace
}  // namespace social_test
