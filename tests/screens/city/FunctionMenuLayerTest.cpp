// The main interface and its function menu on the built layout, pressed as a player would: the
// unlock checks, the guide's hold and continuations, the screens each button opens (name, owner,
// place, hand-off values, timelines), the strip's toggle, the jump links, the badges and the
// player panel.
#include "screens/city/FunctionMenuLayer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/GuideTables.h"
#include "engine/layouts/TDNodeLoaderLibrary.h"
#include "engine/render/TDSprite.h"
#include "engine/render/TDTextureCache.h"
#include "engine/render/TDTransitionScene.h"
#include "foundation/GameUtils.h"
#include "foundation/TextLookup.h"
#include "screens/city/MainInterfaceLayer.h"
#include "screens/city/SettingLayer.h"
#include "shell/kit/ActivityBadgeCount.h"
#include "shell/kit/ChapterSession.h"
#include "shell/kit/RunningScene.h"
#include "state/scene/PlayerLoadData.h"
#include "state/scene/SceneKind.h"
#include "state/scene/TransitionScene.h"
#include "tests/screens/city/MainInterfaceTestSupport.h"
#include "tests/state/RecordTestSupport.h"
#include "tests/support/LogCapture.h"

namespace {

using city_test::MainInterfaceTest;
using Names = std::vector<std::string>;

// Answers that every scene is of the kind a test sets.
class SceneKinds : public RunningSceneDoor {
public:
    // Whatever scene is asked about, the answer is the kind set last, so a test can begin a link
    // "in a chapter" without building that scene.
    int sceneClassKind(tide::TDScene* /*scene*/) override { return kind; }
    int kind = -1;
};

class FunctionMenuLayerTest : public MainInterfaceTest {
protected:
    void TearDown() override
    {
        // The door points at an object on a test's stack, so it is emptied before the base
        // teardown can ask it about a scene.
        installDoor<RunningSceneDoor>(nullptr);
        MainInterfaceTest::TearDown();
    }

    // Presses the button of the strip's holder and lets the screen it opens come in.
    void pressFunction(FunctionMenuLayer* menu, int holder)
    {
        // The press hits the holder's button and the frame after it gives the new screen time to
        // enter, so the checks that follow see its parent and timeline.
        press(functionButton(menu, holder));
        frame();
    }
    // Writes the level straight into the shared record and posts no notification; the unlock check
    // must read it at the moment of the press.
    static void setLevel(int level) { PlayerLoadData::sharedPlayerLoadData()->record.level = level; }
    // Takes the opened screens off their parent, skipping refused loads, whose screen is null. The
    // list itself is untouched and its pointers are borrowed, so a test clears the openings before
    // it reads them again.
    static void closeOpened(const std::vector<city_test::Opening>& openings)
    {
        for (const city_test::Opening& opening : openings) {
            if (opening.screen != nullptr) {
                opening.screen->removeFromParentAndCleanup(true);
            }
        }
    }
};

// Each function is pressed at level 19 and again at 20, with its unlock level set to 20, so the
// limit itself must already open it. The news has the same entry in the table and still opens at
// both levels.
TEST_F(FunctionMenuLayerTest, EachFunctionOpensAtItsUnlockLevelAndTipsItOneLevelBelow)
{
    struct Case {
        int holder;
        const char* key;
        const char* screen;
        bool takesTimelines;
        const char* timeline;  // "" for none
        const char* args;      // "" for none
    };
    // The bag and the awards open the same screen and are told apart by the mode they hand over, 0
    // and 2. Holder 8, the messages, has a test of its own below.
    const Case cases[] = {
        {1, "hero", "HeroBGLayer", true, "", "{'startTab':0}"},
        {2, "formation", "LineupLayer", true, "", "{'mode':0}"},
        {3, "train", "CardsDevelopBGLayer", true, "", ""},
        {4, "bag", "PlayerGoodsBGLayer", true, "", "{'mode':0}"},
        {5, "shop", "ShoppeLayer", true, "", ""},
        {6, "friend", "FriendLayer", true, "", ""},
        {7, "award", "PlayerGoodsBGLayer", true, "", "{'mode':2}"},
        {9, "news", "ActivityNoticeLayer", true, "in", ""},
    };
    // The unlock levels are set before the interface opens, so nothing built from them can hold
    // the demo's values.
    for (const Case& c : cases) {
        MenuUnlockTable[c.key] = 20;
    }
    MainInterfaceLayer* layer = openInterface();
    FunctionMenuLayer* menu = menuOf(layer);
    ASSERT_NE(nullptr, menu);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const bool anyLevel = c.holder == 9;
        // One level below: the tip names the level, and nothing opens.
        setLevel(19);
        opened.openings.clear();
        pressFunction(menu, c.holder);
        if (!anyLevel) {
            EXPECT_EQ(Names{}, opened.names());
            EXPECT_EQ("Opens when the castle reaches level 20.", shownText("tip"));
        } else {
            EXPECT_EQ(Names{c.screen}, opened.names()) << "the news opens at any level";
            // The news has opened already at level 19; it is closed so that the second press meets
            // the bare interface again.
            closeOpened(opened.openings);
        }

        // At the level: the screen opens on the main interface, the menu its layout's owner.
        setLevel(20);
        opened.openings.clear();
        pressFunction(menu, c.holder);
        // Stops the test unless exactly this one screen opened, since the first opening is read
        // right after.
        ASSERT_EQ(Names{c.screen}, opened.names());
        const city_test::Opening& opening = opened.openings[0];
        EXPECT_EQ(menu, opening.owner);
        ASSERT_NE(nullptr, opening.screen);
        EXPECT_EQ(layer, opening.screen->getParent());
        // An empty name means that the opener started no timeline; the news is the one case here
        // that must have started "in".
        EXPECT_EQ(c.timeline, opening.standIn->timeline());
        EXPECT_EQ(c.takesTimelines, opening.standIn->takenTimelines != nullptr);
        EXPECT_EQ(tide::test::json(c.args), opening.args);
        closeOpened(opened.openings);
    }
}

TEST_F(FunctionMenuLayerTest, TheMessagesOpenAtAnyLevel)
{
    // The demo's player is at level 12, far below the 50 set here, so the messages can open only
    // if that entry isn't heeded.
    MenuUnlockTable["information"] = 50;
    MainInterfaceLayer* layer = openInterface();
    pressFunction(menuOf(layer), 8);
    // The messages are looked up on the interface itself instead of in the noted openings.
    tide::TDNode* messages = findOpenScreen("MessageLayer", layer);
    ASSERT_NE(nullptr, messages);
    EXPECT_EQ(layer, messages->getParent());
}

TEST_F(FunctionMenuLayerTest, AFunctionThatDoesNotLoadOpensNothing)
{
    opened.refused = {"HeroBGLayer"};
    MainInterfaceLayer* layer = openInterface();
    // Counted after the interface stands and before the press. The refused load is still noted by
    // name, so the names prove that the press reached the catalogue and the count that its null
    // result was not added.
    const unsigned children = layer->getChildrenCount();
    pressFunction(menuOf(layer), 1);
    EXPECT_EQ(Names{"HeroBGLayer"}, opened.names());
    EXPECT_EQ(children, layer->getChildrenCount());
}

// Runs on one interface throughout: the guide's state is changed between presses with no refresh,
// so each button must ask the guide when it is pressed.
TEST_F(FunctionMenuLayerTest, TheFirstGuideHoldsHeroesAndTrainingAndTheGuidesMoveOnWithTheirButtons)
{
    struct Case {
        const char* what;
        std::set<int> unfinished;
        std::set<int> armed;
        int holder;  // 0: the chapter button
        Names opens;
        Names guideCalls;
    };
    // With guide 2 unfinished and armed, heroes and training open nothing, while the line-up and
    // the chapters open and move it on. Unarmed, it gets no call. When 2 and 25 are both pending
    // the chapter button continues 2 and leaves 25 alone. For training, guide 31 is continued
    // although it isn't armed, but step 10 is shown only when 10 is.
    const Case cases[] = {
        {"heroes held", {2}, {2}, 1, {}, {}},
        {"training held", {2}, {2}, 3, {}, {}},
        {"the line-up leads the first guide on", {2}, {2}, 2, {"LineupLayer"}, {"continue 2"}},
        {"an unarmed first guide", {2}, {}, 2, {"LineupLayer"}, {}},
        {"the chapters lead the first guide on", {2, 25}, {2, 25}, 0, {"CustomsPassLayer"}, {"continue 2"}},
        {"else the chapter guide", {25}, {25}, 0, {"CustomsPassLayer"}, {"continue 25"}},
        {"training leads its guide and shows the evolution step",
         {10, 31},
         {10},
         3,
         {"CardsDevelopBGLayer"},
         {"continue 31", "show 10"}},
        {"an unarmed evolution guide", {10}, {}, 3, {"CardsDevelopBGLayer"}, {}},
    };
    MainInterfaceLayer* layer = openInterface();
    FunctionMenuLayer* menu = menuOf(layer);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        guide.unfinished = c.unfinished;
        guide.armed = c.armed;
        guide.calls.clear();
        opened.openings.clear();
        // Holder 0 stands for the chapter button, which is pressed by its bound name because it
        // has no holder in the strip.
        if (c.holder == 0) {
            press("CustomsPassBtn");
            frame();
        } else {
            pressFunction(menu, c.holder);
        }
        EXPECT_EQ(c.opens, opened.names());
        EXPECT_EQ(c.guideCalls, guide.calls);
        closeOpened(opened.openings);
    }
}

// The first press comes before a chapter is published, so the choice of chapters opens. Publishing
// chapter_2 is all that changes before the second press, which must leave the city instead.
TEST_F(FunctionMenuLayerTest, TheChapterButtonSailsToTheChapterLastEnteredElseOpensTheChoice)
{
    MainInterfaceLayer* layer = openInterface();
    press("CustomsPassBtn");
    frame();
    ASSERT_EQ(Names{"CustomsPassLayer"}, opened.names());
    EXPECT_EQ(layer, opened.openings[0].screen->getParent());
    EXPECT_NE(nullptr, opened.openings[0].standIn->takenTimelines);

    opened.openings.clear();
    chapter_session::publishChapter("chapter_2");
    press("CustomsPassBtn");
    EXPECT_EQ(Names{}, opened.names());
    // Checked before the next frame: the scene kind changes with the press itself, not when the
    // fade has come in.
    EXPECT_EQ(kSceneKindChapter, currentSceneKind);
    frame();  // the fade comes in
    // The running scene is the fade, which wraps the scene it brings in; the chapter's name has to
    // be read from that inner scene.
    auto* fade = dynamic_cast<tide::TDTransitionScene*>(director->getRunningScene());
    ASSERT_NE(nullptr, fade);
    auto* transition = dynamic_cast<TransitionScene*>(fade->getInScene());
    ASSERT_NE(nullptr, transition);
    EXPECT_EQ(0, transition->getTargetInt());
    EXPECT_EQ("chapter_2", transition->getTargetString());
}

// Shows both sides of one static flag: until the toggle is used, the strip opens by itself with
// each new interface; afterwards a new interface leaves it shut, even though the player's last
// press had opened it.
TEST_F(FunctionMenuLayerTest, TheStripOpensByItselfUntilThePlayerFirstUsesItsToggle)
{
    MainInterfaceLayer* layer = openInterface();
    FunctionMenuLayer* menu = menuOf(layer);
    tide::TDNode* strip = named("FunctionStrip");
    EXPECT_TRUE(menu->isMenuOpen());
    EXPECT_TRUE(strip->isVisible());
    EXPECT_EQ(0.0f, strip->getPositionX());
    EXPECT_EQ(Names{}, deadControls(menu));

    press("MainFunctionBtn");
    // Half a second lets the strip finish moving, so visibility and position are read at rest.
    // Reopened, it must be back at x 0 and not where the closing left it.
    seconds(0.5f);
    EXPECT_FALSE(menu->isMenuOpen());
    EXPECT_FALSE(strip->isVisible());
    // The flag belongs to the class and not to a layer, which is how the use of the toggle
    // outlives the interface removed further down.
    EXPECT_TRUE(FunctionMenuLayer::menuToggledByUser);
    press("MainFunctionBtn");
    seconds(0.5f);
    EXPECT_TRUE(menu->isMenuOpen());
    EXPECT_TRUE(strip->isVisible());
    EXPECT_EQ(0.0f, strip->getPositionX());

    // The next visit of the city: the strip stays as the layout starts, shut.
    layer->removeFromParentAndCleanup(true);
    // Built after the old interface has gone, so the strip named here can only be the new one's.
    MainInterfaceLayer* next = openInterface();
    EXPECT_FALSE(menuOf(next)->isMenuOpen());
    ASSERT_NE(nullptr, menuOf(next));
    EXPECT_FALSE(named("FunctionStrip")->isVisible());
}

// Three things happen to the interface: it opens, it is moved within the same visit, and it is
// replaced by a new one. The first and the last each log one line and the move logs none, which
// gives 2.
TEST_F(FunctionMenuLayerTest, TheInterfaceLogsThatItShowsOncePerVisitOfTheCity)
{
    const std::string line = "screen shown: MainInterfaceLayer";
    // Counts by searching on from one character past each hit, so lines that follow each other
    // directly are all found.
    auto count = [&line](const std::string& text) {
        int found = 0;
        for (auto at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) {
            ++found;
        }
        return found;
    };
    // The capture starts before the first interface opens, or that visit's line would be missing
    // from the count.
    tide::test::LogCapture log;
    MainInterfaceLayer* layer = openInterface();
    ASSERT_NE(nullptr, layer);
    // Moved to another scene on the way back from a battle: still the same visit.
    layer->retain();
    // Removal drops the parent's reference, so the retain above keeps the layer alive until the
    // scene takes its own; the release then balances it. Passing false skips the cleanup, as for a
    // layer that will be used again.
    layer->removeFromParentAndCleanup(false);
    scene->addChild(layer);
    layer->release();
    // A frame passes so that a second line logged on re-entry would be in the text before the
    // interface is removed for good.
    frame();
    layer->removeFromParentAndCleanup(true);
    openInterface();
    EXPECT_EQ(2, count(log.text())) << log.text();
}

TEST_F(FunctionMenuLayerTest, TheEntriesOpenTheirScreensOnTheMainInterface)
{
    struct Case {
        const char* button;
        const char* screen;
        const char* timeline;
    };
    // Both charge buttons lead to the same shop, and only the activities start a timeline. No case
    // hands over a level, so these entries are tried at the demo's own.
    const Case cases[] = {
        {"ShowUserInfomationBtn", "PlayerInfoLayer", ""},
        {"EnterVipBtn", "VipLayer", ""},
        {"ChargeBtn#3", "ShoppeLayer", ""},
        {"ChargeBtn#4", "ShoppeLayer", ""},
        {"MainActivityBtn", "ActivityBGLayer", "play"},
        {"MainLineBtn", "TaskAchievementBGLayer", ""},
        {"FirstDepositBtn", "FirstRechargeLayer", ""},
    };
    MainInterfaceLayer* layer = openInterface();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        opened.openings.clear();
        ASSERT_TRUE(press(std::string("FunctionMenuLayer.") + c.button));
        frame();
        ASSERT_EQ(Names{c.screen}, opened.names());
        // The menu owns the layout while the interface is the parent: the screen's bindings are
        // offered to the menu, but it stands beside the menu and not inside it.
        EXPECT_EQ(menuOf(layer), opened.openings[0].owner);
        EXPECT_EQ(layer, opened.openings[0].screen->getParent());
        EXPECT_EQ(c.timeline, opened.openings[0].standIn->timeline());
        closeOpened(opened.openings);
    }
}

// Three links run one after another through the same shared link object. What differs is the
// value, 2 or 1, and the kind of scene the link began in. Each part has to leave the link empty
// for the next.
TEST_F(FunctionMenuLayerTest, AJumpLinkPutsItsScreenBackOrReopensTheTasks)
{
    SceneKinds kinds;
    installDoor<RunningSceneDoor>(&kinds);
    LinkDataManager* link = LinkDataManager::sharedLinkDataManager();

    // Value 2, begun in the city: the kept screen comes back, shown, on the new interface.
    tide::TDLayer* source = tide::TDLayer::create();
    // Hidden first, so that its being visible later proves the interface showed it and did not
    // merely add it.
    source->setVisible(false);
    // The kind is set before beginLink, so that the link can take it as the place it started from.
    kinds.kind = kSceneKindMainCity;
    link->beginLink(source);
    link->setLinkTarget("chapter_1", "", 2);
    MainInterfaceLayer* layer = openInterface();
    EXPECT_EQ(layer, source->getParent());
    EXPECT_TRUE(source->isVisible());
    // A screen put back in the city leaves the link in force, unlike the two parts below, which is
    // why the test clears it by hand afterwards.
    EXPECT_FALSE(link->isEmpty());
    EXPECT_EQ(Names{}, opened.names());
    layer->removeFromParentAndCleanup(true);
    link->clear();

    // Value 2, begun elsewhere: back in the city, the link ends and nothing comes back.
    tide::TDLayer* elsewhere = tide::TDLayer::create();
    kinds.kind = kSceneKindChapter;
    link->beginLink(elsewhere);
    link->setLinkTarget("chapter_1", "", 2);
    // The current kind says city while the link began in a chapter, and it is this mismatch that
    // ends the link. The kept layer must not be given a parent.
    currentSceneKind = kSceneKindMainCity;
    layer = openInterface();
    EXPECT_TRUE(link->isEmpty());
    EXPECT_EQ(nullptr, elsewhere->getParent());
    layer->removeFromParentAndCleanup(true);

    // Value 1: the link ends and the task frame opens again, on the interface.
    link->beginLink(tide::TDLayer::create());
    link->setLinkTarget("chapter_1", "", 1);
    layer = openInterface();
    // Put back before the checks, because the ASSERT below leaves the test on failure and would
    // otherwise skip this line.
    currentSceneKind = -1;
    EXPECT_TRUE(link->isEmpty());
    ASSERT_EQ(Names{"TaskAchievementBGLayer"}, opened.names());
    // Here the interface owns the layout, whereas the same screen opened from its button is owned
    // by the menu.
    EXPECT_EQ(layer, opened.openings[0].owner);
    EXPECT_EQ(layer, opened.openings[0].screen->getParent());
}

// Goes through three states of the first deposit. Status 0 shows the entry without its badge, 1
// shows both, and 2 hides the entry and puts child 9 in its place.
TEST_F(FunctionMenuLayerTest, ThePanelAndBadgesFollowTheRecord)
{
    // The demo's returning player (here without VIP, and his recharge, holiday and login gifts
    // set aside): a daily task done, awards, the witch's slot, worship, a level reward and card
    // turns waiting, no recharge, no messages.
    PlayerRecord& demo = PlayerLoadData::sharedPlayerLoadData()->record;
    demo.vip = 0;
    demo.rechargeCash = 0;
    demo.firstDeposit = tide::test::json("{'status':0}").getObject();
    // Emptying these five activities keeps them out of the badge count, so the numbers expected
    // below rest on the few that the demo leaves waiting.
    for (JsonCore::Object* activity : {&demo.recharge, &demo.deposit, &demo.consume, &demo.holiday, &demo.loginBag}) {
        *activity = JsonCore::Object();
    }
    MainInterfaceLayer* layer = openInterface();
    FunctionMenuLayer* menu = menuOf(layer);
    EXPECT_EQ("Captain Mara", textAt(named("PlayerRoleNode"), {3}));
    EXPECT_EQ("12", textAt(named("PlayerRoleNode"), {0}));
    EXPECT_EQ("52000", textAt(named("ResNode"), {0}));
    EXPECT_EQ("8", textAt(named("ResNode"), {1}));
    EXPECT_EQ("1500", textAt(named("ResNode"), {2}));
    EXPECT_TRUE(nodeAtPath(named("VipNode"), {0})->isVisible());
    EXPECT_FALSE(nodeAtPath(named("VipNode"), {1})->isVisible());
    struct Badge {
        const char* what;
        std::initializer_list<int> path;
        bool shown;
    };
    // A path starts at the menu: {0, 6, 0} is the strip, its holder 6 and that holder's child 0. A
    // missing node returns from the lambda alone, so the badges after it go unchecked while the
    // test itself runs on.
    auto expectBadges = [menu](std::initializer_list<Badge> badges) {
        for (const Badge& badge : badges) {
            SCOPED_TRACE(badge.what);
            tide::TDNode* node = nodeAtPath(menu, badge.path);
            ASSERT_NE(nullptr, node);
            EXPECT_EQ(badge.shown, node->isVisible());
        }
    };
    expectBadges({{"friends", {0, 6, 0}, false},
                  {"awards", {0, 7, 0}, true},
                  {"messages", {0, 8, 0}, false},
                  {"tasks", {5, 1}, true},
                  {"activities", {6, 1}, true},
                  {"first deposit", {8}, true},
                  {"its badge", {8, 0}, false},
                  {"in its place", {9}, false}});
    // The four are the witch's slot, worship, the level reward and the card turns. The finished
    // daily task and the awards have badges of their own and add nothing.
    EXPECT_EQ(4, activity_badge::count());
    // The faces of the opened functions: at level 12 all nine are open.
    for (int holder = 1; holder <= 9; ++holder) {
        // Child 100 of each holder is its open face.
        SCOPED_TRACE(holder);
        EXPECT_TRUE(nodeAtPath(menu, {0, holder, 100})->isVisible());
    }

    // The record changes and says so: a VIP level, a fortune, a recharge with its reward
    // waiting, an unread message, a friend asking.
    PlayerRecord& record = PlayerLoadData::sharedPlayerLoadData()->record;
    record.vip = 3;
    record.copper = 250000;
    record.cash = 100000;
    record.rechargeCash = 60;
    record.firstDeposit = tide::test::json("{'status':1}").getObject();
    record.messages = tide::test::json("[{'type_id':104,'status':'0'}]").getArray();
    record.friends = tide::test::json("[{'status':2}]").getArray();
    record.worship = tide::test::json("{'status':1}");
    tide::TDNotificationCenter::sharedNotificationCenter()->postNotification("play_base_value_change", nullptr);
    EXPECT_FALSE(nodeAtPath(named("VipNode"), {0})->isVisible());
    EXPECT_TRUE(nodeAtPath(named("VipNode"), {1})->isVisible());
    EXPECT_EQ("3", textAt(named("VipNode"), {1, 0}));
    // 250000 is shortened to 250000 / 10000 = 25 with the unit's text after it, while the cash of
    // exactly 100000 is still written out, so the limit itself counts as short enough.
    EXPECT_EQ("25" + lookUpText("@myriad"), textAt(named("ResNode"), {0}));
    EXPECT_EQ("100000", textAt(named("ResNode"), {2})) << "up to 100000 in plain decimal";
    expectBadges({{"friends", {0, 6, 0}, true},
                  {"messages", {0, 8, 0}, true},
                  {"first deposit", {8}, true},
                  {"its badge", {8, 0}, true},
                  {"in its place", {9}, false}});
    // Worship with status 1 no longer waits, so 4 - 1 = 3. The first deposit's waiting reward
    // shows on its own entry and does not raise this count.
    EXPECT_EQ(3, activity_badge::count());

    // Taken: the entry gives way.
    record.firstDeposit = tide::test::json("{'status':2}").getObject();
    // A different notification from the one above, so this also proves that the entry follows the
    // news signal.
    tide::TDNotificationCenter::sharedNotificationCenter()->postNotification("news_tip_Data__change", nullptr);
    expectBadges({{"first deposit", {8}, false}, {"in its place", {9}, true}});
    EXPECT_EQ(Names{}, deadControls(menu));
}

TEST_F(FunctionMenuLayerTest, TheAvatarIsTheMainCardsPictureElseTheEmptyCard)
{
    tide::TDTextureCache* textures = tide::TDTextureCache::sharedTextureCache();
    tide::TDTexture2D* cardPicture = textures->addImage(resolveResourcePath("card_small_1001.png", "char/").c_str());
    tide::TDTexture2D* emptyCard = textures->addImage(resolveResourcePath("nothing_small_card.jpg", "char/").c_str());
    // Both pictures must load: the cases compare texture pointers, and with two nulls they would
    // tell nothing apart. The cache gives the same texture for the same file, so equal pointers
    // mean the same picture.
    ASSERT_NE(nullptr, cardPicture);
    ASSERT_NE(nullptr, emptyCard);
    struct Case {
        const char* what;
        int mainCardId;
        const char* picture;  // of card_1001's row
        tide::TDTexture2D* expected;
    };
    // In the last two cases the picture would load, so the empty card there can come only from the
    // id: 0 names no card, and 77 is one the player does not hold.
    const Case cases[] = {
        {"the main card", 1, "card_small_1001.png", cardPicture},
        {"a picture that does not load", 1, "missing.png", emptyCard},
        {"no main card", 0, "card_small_1001.png", emptyCard},
        {"a card the player lacks", 77, "card_small_1001.png", emptyCard},
    };
    MainInterfaceLayer* layer = openInterface();
    auto* avatar = dynamic_cast<tide::TDSprite*>(nodeAtPath(named("PlayerRoleNode"), {1}));
    ASSERT_NE(nullptr, avatar);
    PlayerRecord& record = PlayerLoadData::sharedPlayerLoadData()->record;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both the id and the table's picture are written for every case, so "missing.png" from
        // one case doesn't carry over to the next.
        record.mainCardId = c.mainCardId;
        CardTable.find("card_1001")->pic_small = c.picture;
        // Taken before the refresh, because looking for card 77 must not add an entry for it to
        // the bag.
        const unsigned cards = record.cards.getSize();
        tide::test::LogCapture log;
        menuOf(layer)->refreshPlayerPanel();
        EXPECT_EQ(c.expected, avatar->getTexture());
        EXPECT_EQ(cards, record.cards.getSize()) << "the bag's fill stays";
    }
}

TEST_F(FunctionMenuLayerTest, TheTrainingBadgeArmsTheEvolutionGuideEachTimeItShows)
{
    // The level equals the unlock level, 16 against 16, so the limit is inclusive here too.
    PlayerLoadData::sharedPlayerLoadData()->record.level = 16;
    MenuUnlockTable["card_evolution"] = 16;
    guide.unfinished = {10};
    evolution.canRun = true;
    MainInterfaceLayer* layer = openInterface();
    FunctionMenuLayer* menu = menuOf(layer);
    EXPECT_TRUE(nodeAtPath(menu, {0, 3, 200})->isVisible());
    EXPECT_EQ(Names{"arm 10"}, guide.calls);
    menu->refreshLineupBadges();
    // The calls were not cleared, so the list holds the one made on opening and one more for this
    // refresh: the guide is armed again each time, not once.
    EXPECT_EQ((Names{"arm 10", "arm 10"}), guide.calls);

    // While the first guide runs every line-up badge hides.
    guide.unfinished = {2, 10};
    guide.calls.clear();
    menu->refreshBadges();
    for (int holder : {1, 2, 3}) {
        EXPECT_FALSE(nodeAtPath(menu, {0, holder, 200})->isVisible()) << holder;
    }
    EXPECT_EQ(Names{}, guide.calls);
}

// No notification is posted in this test. The menu has to notice by itself that the screen above
// it has gone and read the record again.
TEST_F(FunctionMenuLayerTest, TheBadgesFollowWhatAScreenAboveChangedOnceItCloses)
{
    MainInterfaceLayer* layer = openInterface();
    FunctionMenuLayer* menu = menuOf(layer);
    ASSERT_NE(nullptr, menu);
    SettingLayer* above = openScreen<SettingLayer>(layer);
    ASSERT_NE(nullptr, above);
    // Two frames let the menu run while it is covered, so the later change counts as one made
    // under an open screen.
    frames(2);
    // A friend's request came in while the screen above was open.
    PlayerLoadData::sharedPlayerLoadData()->record.friends = tide::test::json("[{'status':2}]").getArray();
    // Still hidden right after the write, which shows that the badge isn't read live from the
    // record and that the close is what refreshes it.
    EXPECT_FALSE(nodeAtPath(menu, {0, 6, 0})->isVisible());
    above->removeFromParentAndCleanup(true);
    frames(2);
    EXPECT_TRUE(nodeAtPath(menu, {0, 6, 0})->isVisible());
}

TEST_F(FunctionMenuLayerTest, TheFourScreensAreRegistered)
{
    struct Case {
        const char* name;
        const char* layout;
    };
    // The interface is registered with an empty layout name, while the other three each name the
    // layout they are built from.
    const Case cases[] = {{"MainInterfaceLayer", ""},
                          {"FunctionMenuLayer", "02_mainCityInterface"},
                          {"MessageLayer", "17_xiaoxi"},
                          {"SettingLayer", "41_shezhi"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ScreenEntry* entry = ScreenCatalogue::shared().find(c.name);
        // Stops the test on an unregistered name, as the entry is read through the pointer right
        // after.
        ASSERT_NE(nullptr, entry);
        EXPECT_EQ(c.layout, entry->layout);
        EXPECT_TRUE(entry->openFixture);
    }
}

}  // namespace
