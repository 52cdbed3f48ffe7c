/*
 * Follows a screen from its layout file to its removal. The fixture compiles layout sources into a
 * sandbox, and the loader builds the screen from them, filling members, callbacks and tagged paths
 * from the screen's bindings table. Names the layout fails to supply are listed as unbound, and a
 * layout whose root is another class is refused. The later tests cover what an open screen holds
 * and gives back: nodes, a notification observer, a touch handler and its timelines. Probe buttons
 * and a journal of strings show which callbacks ran and in what order.
 */
#include "shell/kit/GameLayer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/TDTouchDispatcher.h"
#include "engine/core/TDTouchHandler.h"
#include "engine/render/TDSprite.h"
#include "shell/kit/ScreenStack.h"
#include "tests/shell/ProbeScreen.h"
#include "tests/shell/ScreenTestSupport.h"
#include "tests/support/CompiledLayouts.h"
#include "tests/support/FileSandbox.h"
#include "tests/support/LogCapture.h"

namespace {

using Journal = std::vector<std::string>;

// A screen whose layouts name it otherwise.
class RenamedScreen : public GameLayer<RenamedScreen> {};

// A screen whose cells, read later with the screen as owner, call one of its callbacks and
// hand it a node.
class CellOwnerScreen : public GameLayer<CellOwnerScreen> {
public:
    // The layout name used when the caller of the loader gives none.
    static constexpr char kLayout[] = "cell_owner";
    static void bindings(Bindings<CellOwnerScreen>& b)
    {
        // onOk must be present in the screen's own layout. The three cell bindings are resolved in
        // the same way but are not missed there, because cells read later bring them.
        b.menu("onOk", &CellOwnerScreen::onOk);
        b.cellMenu("onCell", &CellOwnerScreen::onCell);
        b.cellControl("onCellControl", &CellOwnerScreen::onCellControl);
        b.cellMember("cellLabel", &CellOwnerScreen::cellLabel);
    }
    static void registerLoaders(tide::extension::TDNodeLoaderLibrary* library)
    {
        // This function hides the base's version, so it has to call it to keep the standard
        // registration before adding the probe button.
        GameLayer::registerLoaders(library);
        library->registerTDNodeLoader("ProbeButton", ProbeButtonLoader::create());
    }
    void onOk(tide::TDObject* sender) { journal.push_back("ok"); }
    void onCell(tide::TDObject* sender) { journal.push_back("cell"); }
    void onCellControl(tide::TDObject* sender, tide::extension::TDControlEvent event)
    {
        journal.push_back("cell control");
    }
    std::vector<std::string> journal;
    Retained<tide::TDNode> cellLabel;
};

}  // namespace

// Outside the anonymous namespace: tests name it by its class.
// A screen whose layout's contract fixes two nodes by their tags.
class PathScreen : public GameLayer<PathScreen> {
public:
    static constexpr char kLayout[] = "path_screen";
    static void bindings(Bindings<PathScreen>& b)
    {
        // A path is a chain of tags from the screen downwards: {3, 1} is the child tagged 1 of the
        // child tagged 3. Seal names a tag the test layouts never supply, so it stays unbound.
        // Wing belongs to the layout path_screen_wide alone and is not expected of any other.
        b.path("Panel", {3});
        b.path("Mark", {3, 1});
        b.path("Seal", {3, 9});
        b.layoutPath("path_screen_wide", "Wing", {4});
    }
};

// Registers the loader under the name the layouts use, which here differs from the C++ class; the
// other two use their class names.
DEFINE_NAMED_LAYER_LOADER(RenamedScreen, "ScreenAlias");
DEFINE_LAYER_LOADER(CellOwnerScreen);
DEFINE_LAYER_LOADER(PathScreen);

namespace {

// The probe screen's layout: its two members, a stranger it does not know, buttons for its
// menu and control callbacks, and a button aimed at the opener instead of the screen.
const char kProbeLayout[] = R"({
  "sequences": [{"name": "in", "duration": 0.5}, {"name": "out", "duration": 0.25}],
  "root": {
    "class": "TDLayer", "customClass": "ProbeScreen",
    "children": [
      {"class": "TDLayerColor", "member": {"name": "title", "target": "root"},
       "properties": {"contentSize": [100, 40], "color": [255, 0, 0], "opacity": 255}},
      {"class": "TDNode", "member": {"name": "box", "target": "root"}},
      {"class": "TDNode", "member": {"name": "stranger", "target": "root"}},
      {"class": "TDNode", "customClass": "ProbeButton", "member": {"name": "okButton", "target": "root"},
       "properties": {"block": {"selector": "onOk", "target": "root"}}},
      {"class": "TDNode", "customClass": "ProbeButton",
       "properties": {"tdControl": {"selector": "onBuy", "target": "root", "events": ["touchUpInside"]}}},
      {"class": "TDNode", "customClass": "ProbeButton",
       "properties": {"block": {"selector": "onOk", "target": "owner"}}}
    ]
  }
})";

// Holds only onOk and none of the cell names, so a screen that asked its own layout for those
// would report them as unbound.
const char kCellOwnerLayout[] = R"({
  "root": {
    "class": "TDLayer", "customClass": "CellOwnerScreen",
    "children": [
      {"class": "TDNode", "customClass": "ProbeButton", "properties": {"block": {"selector": "onOk", "target": "root"}}}
    ]
  }
})";
// The targets are the owner, not the root, so the names are resolved by whatever node is passed as
// owner when the cell is read. The test picks the children by position, so their order matters.
const char kCellLayout[] = R"({
  "root": {
    "class": "TDNode",
    "children": [
      {"class": "TDNode", "customClass": "ProbeButton", "properties": {"block": {"selector": "onCell", "target": "owner"}}},
      {"class": "TDNode", "customClass": "ProbeButton",
       "properties": {"tdControl": {"selector": "onCellControl", "target": "owner", "events": ["touchUpInside"]}}},
      {"class": "TDNode", "member": {"name": "cellLabel", "target": "owner"}}
    ]
  }
})";

// The panel is tagged 3 and the mark inside it 1. Nothing carries 9 or 4, which leaves Seal
// without a node and Wing with none to find.
const char kPathLayout[] = R"({
  "root": {
    "class": "TDLayer", "customClass": "PathScreen",
    "children": [
      {"class": "TDLayerColor", "properties": {"tag": 3, "contentSize": [200, 100], "position": [100, 100]},
       "children": [{"class": "TDLayerColor", "properties": {"tag": 1, "contentSize": [40, 40]}}]}
    ]
  }
})";

class GameLayerTest : public tide::test::ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        writeLayout("path_screen", kPathLayout);
        writeLayout("probe_screen", kProbeLayout);
        writeLayout("cell_owner", kCellOwnerLayout);
        writeLayout("cell", kCellLayout);
        // Points resource lookup at the sandbox, so the layouts are read from the files written
        // above.
        useResourceRoot(sandbox.bundlePath());
    }

    void writeLayout(const std::string& name, const std::string& source)
    {
        // The loader reads the compiled form, so the source is compiled before it is written under
        // the name the loader looks for.
        sandbox.write("bundle/res/tdb/" + name + ".tdbi", tide::test::compiledLayout(tide::test::layoutSource(source)));
    }

    // Gives the screen on the scene, or null when the layout is refused; a caller has to check
    // before using it.
    ProbeScreen* open(const char* layout = ProbeScreen::kLayout)
    {
        ProbeScreen* screen = loadScreen<ProbeScreen>(scene, ScreenArgs(), layout);
        if (screen != nullptr) {
            scene->addChild(screen);
        }
        return screen;
    }

    // The screen's buttons, in layout order.
    static std::vector<ProbeButton*> buttons(ProbeScreen* screen)
    {
        std::vector<ProbeButton*> found;
        for (tide::TDObject* child : *screen->getChildren()) {
            // Other children are skipped, so an index into the result counts buttons alone: the
            // probe layout has six children and three of them are buttons.
            if (auto* button = dynamic_cast<ProbeButton*>(child)) {
                found.push_back(button);
            }
        }
        return found;
    }

    tide::test::FileSandbox sandbox;
};

TEST_F(GameLayerTest, TheLayoutBindsTheTableIntoTheScreenBeforeItCompletesItself)
{
    ProbeScreen* screen = open();
    ASSERT_NE(nullptr, screen);

    ASSERT_NE(nullptr, screen->title.get());
    EXPECT_EQ(100, screen->title->getContentSize().width);
    ASSERT_NE(nullptr, screen->box.get());
    EXPECT_EQ(screen, screen->box->getParent());
    const std::vector<ProbeButton*> pressable = buttons(screen);
    // Asserted, not merely expected, because the lines below index the list.
    ASSERT_EQ(3u, pressable.size());
    EXPECT_TRUE(pressable[0]->press());
    EXPECT_TRUE(pressable[1]->press());
    // Aimed at the opener, which resolves nothing: no callback.
    EXPECT_FALSE(pressable[2]->press());

    // The first entry is written when the screen completes itself and already reports the title,
    // so the members were bound by then. The refused third button adds nothing.
    EXPECT_EQ((Journal{"loaded with title", "ok", "buy 32"}), screen->journal);
    EXPECT_TRUE(screen->unboundNames().empty());
}

TEST_F(GameLayerTest, CallbacksAndMembersOfCellsReadLaterAreNotAskedOfTheScreensOwnLayout)
{
    CellOwnerScreen* screen = loadScreen<CellOwnerScreen>(scene);
    ASSERT_NE(nullptr, screen);
    scene->addChild(screen);
    EXPECT_TRUE(screen->unboundNames().empty());

    // Passing the screen as owner is what connects the cell to it; the cell's own root is a plain
    // node that knows none of these names.
    tide::TDNode* cell =
        loadTdbiNode("cell", screen, tide::extension::TDNodeLoaderLibrary::sharedTDNodeLoaderLibrary(), nullptr);
    ASSERT_NE(nullptr, cell);
    auto* button = dynamic_cast<ProbeButton*>(cell->getChildren()->objectAtIndex(0));
    auto* control = dynamic_cast<ProbeButton*>(cell->getChildren()->objectAtIndex(1));
    ASSERT_NE(nullptr, button);
    ASSERT_NE(nullptr, control);
    EXPECT_TRUE(button->press());
    EXPECT_TRUE(control->press());
    EXPECT_EQ((Journal{"cell", "cell control"}), screen->journal);
    // The third child was handed over by the cell member binding, after the screen itself had been
    // loaded.
    EXPECT_EQ(cell->getChildren()->objectAtIndex(2), screen->cellLabel.get());
    EXPECT_TRUE(screen->unboundNames().empty());
}

TEST_F(GameLayerTest, AScreenAnswersOnlyForItselfAndOnlyForItsOwnNames)
{
    ProbeScreen* screen = open();
    ASSERT_NE(nullptr, screen);
    tide::TDLayerColor* title = screen->title;
    tide::TDLayerColor* other = tide::TDLayerColor::create();
    tide::TDNode* elsewhere = tide::TDNode::create();

    // An assignment is taken only when the target is this screen and the name is in its table.
    // Either failure returns false and leaves the node already held in place.
    EXPECT_FALSE(screen->assignMemberVariable(elsewhere, "title", other));
    EXPECT_FALSE(screen->assignMemberVariable(screen, "unknown", other));
    EXPECT_EQ(title, screen->title.get());
    EXPECT_EQ(nullptr, screen->resolveMenuItemSelector(elsewhere, "onOk"));
    EXPECT_EQ(nullptr, screen->resolveControlSelector(elsewhere, "onBuy"));
    // Menu and control callbacks are looked up separately: onBuy exists only as a control callback
    // and onOk only as a menu one, so each is unknown to the other lookup. onSell is in neither.
    EXPECT_EQ(nullptr, screen->resolveMenuItemSelector(screen, "onBuy"));
    EXPECT_EQ(nullptr, screen->resolveControlSelector(screen, "onOk"));
    EXPECT_EQ(nullptr, screen->resolveControlSelector(screen, "onSell"));

    // Binding a member again replaces the node held.
    EXPECT_TRUE(screen->assignMemberVariable(screen, "title", other));
    EXPECT_EQ(other, screen->title.get());
}

TEST_F(GameLayerTest, ANodeOfAnotherClassLeavesTheMemberEmptyAndTheContractBroken)
{
    writeLayout("probe_wrong", R"({"root": {"class": "TDLayer", "customClass": "ProbeScreen", "children": [
      {"class": "TDNode", "member": {"name": "title", "target": "root"}},
      {"class": "TDNode", "customClass": "ProbeButton", "properties": {"block": {"selector": "onOk", "target": "root"}}}
    ]}})");
    tide::test::LogCapture log;
    ProbeScreen* screen = open("probe_wrong");
    ASSERT_NE(nullptr, screen);

    EXPECT_EQ(nullptr, screen->title.get());
    EXPECT_TRUE(
        log.contains("ProbeScreen: the layout's \"title\" is a tide::TDNode, not a tide::TDLayerColor; "
                     "the member stays empty"))
        << log.text();
    // The title counts as unbound although the layout names it, because its node has the wrong
    // class. The box and onBuy are absent altogether, while onOk is supplied and so not listed.
    EXPECT_EQ((Journal{"title", "box", "onBuy"}), screen->unboundNames());
}

TEST_F(GameLayerTest, ALayoutOfAnotherScreenIsNotOpened)
{
    writeLayout("not_probe", R"({"root": {"class": "TDLayer"}})");
    tide::test::LogCapture log;
    // Two ways to fail give the same null: a file whose root is a plain layer, and a name with no
    // file. The first also logs the class that was built.
    EXPECT_EQ(nullptr, loadScreen<ProbeScreen>(scene, ScreenArgs(), "not_probe"));
    EXPECT_EQ(nullptr, loadScreen<ProbeScreen>(scene, ScreenArgs(), "missing"));
    EXPECT_TRUE(log.contains("ProbeScreen: layout \"not_probe\" builds a tide::TDLayer, not this screen; not opened"))
        << log.text();
}

TEST_F(GameLayerTest, ALoaderBuildsItsScreenForTheClassNameItIsDefinedWith)
{
    writeLayout("renamed", R"({"root": {"class": "TDLayer", "customClass": "ScreenAlias"}})");
    EXPECT_NE(nullptr, loadScreen<RenamedScreen>(scene, ScreenArgs(), "renamed"));
    tide::extension::TDNodeLoaderLibrary* library = tide::extension::TDNodeLoaderLibrary::sharedTDNodeLoaderLibrary();
    EXPECT_NE(nullptr, dynamic_cast<RenamedScreenLoader*>(library->getTDNodeLoader("ScreenAlias")));
    // The class name itself is not registered, so a layout has to use the alias.
    EXPECT_EQ(nullptr, library->getTDNodeLoader("RenamedScreen"));
}

TEST_F(GameLayerTest, EverythingTheScreenHeldGoesWithIt)
{
    ProbeScreen* screen = open();
    ASSERT_NE(nullptr, screen);
    tide::TDNotificationCenter* center = tide::TDNotificationCenter::sharedNotificationCenter();
    // The count is for the whole centre, so this screen must be the sole observer here for the
    // later return to 0 to mean anything.
    EXPECT_EQ(1u, center->observerCount());
    std::vector<tide::TDWeakRef> watched;
    // The tree is noted while the box is still in it, so the final count includes the box. Weak
    // references do not themselves keep the nodes alive.
    watchTree(screen, watched);
    // Off the tree, the box lives on in its member.
    tide::TDWeakRef box(screen->box.get());
    screen->box->removeFromParentAndCleanup(true);
    // Drops the references still waiting in the autorelease pool, so that what is alive afterwards
    // is held by an owner.
    drainPool();
    EXPECT_FALSE(box.expired());

    screen->removeFromParentAndCleanup(true);
    drainPool();

    EXPECT_EQ(0, living(watched));
    // The box was already off the tree, so only the screen's member kept it; its end shows that
    // the member let go when the screen did.
    EXPECT_TRUE(box.expired());
    EXPECT_EQ(0u, center->observerCount());
}

TEST_F(GameLayerTest, NotificationsReachTheScreenFromItsCreation)
{
    // Created directly, with no layout and no scene, so the observer cannot depend on either. The
    // second notification is one the screen did not ask for and must leave no entry.
    ProbeScreen* screen = ProbeScreen::create();
    tide::TDNotificationCenter::sharedNotificationCenter()->postNotification("cards_value_change");
    tide::TDNotificationCenter::sharedNotificationCenter()->postNotification("items_value_change");
    EXPECT_EQ((Journal{"cards changed"}), screen->journal);
}

TEST_F(GameLayerTest, TheTouchRowOfTheTableHoldsWhileTheScreenIsOnTheScene)
{
    ProbeScreen* screen = open();
    ASSERT_NE(nullptr, screen);
    tide::TDTouchDispatcher* dispatcher = director->getTouchDispatcher();
    auto* handler = dynamic_cast<tide::TDTargetedTouchHandler*>(dispatcher->findHandler(screen));
    ASSERT_NE(nullptr, handler);
    // The only screen on the stack: the lowest row, whatever row its table names.
    EXPECT_EQ(ScreenStack::screenRow(0), handler->getPriority());
    EXPECT_TRUE(handler->isSwallowsTouches());

    // A layout that switches the layer's touches on changes nothing.
    screen->setTouchEnabled(true);
    // The standard list is searched by itself, because a search over all handlers would find the
    // targeted one and prove nothing about a second registration.
    EXPECT_EQ(nullptr, dispatcher->findHandler(dispatcher->getStandardHandlers(), screen));

    screen->removeFromParentAndCleanup(true);
    // Leaving the scene must also end the registration, or the dispatcher would go on offering
    // touches to a screen no longer shown.
    EXPECT_EQ(nullptr, dispatcher->findHandler(screen));
}

TEST_F(GameLayerTest, NamedPathsLeadCodeAndTestsToTheNodesTheirTagsFix)
{
    PathScreen* screen = openScreen<PathScreen>(scene);
    ASSERT_NE(nullptr, screen);
    tide::TDNode* panel = screen->getChildByTag(3);
    ASSERT_NE(nullptr, panel);
    EXPECT_EQ(panel->getChildByTag(1), screen->pathNode("Mark"));
    // The typed form gives the node only if it is of that class. The panel is a colour layer, so
    // asking for a sprite gives null, just as a missing node does.
    EXPECT_EQ(panel, screen->pathNode<tide::TDLayerColor>("Panel"));
    EXPECT_EQ(nullptr, screen->pathNode<tide::TDSprite>("Panel")) << "another class";
    EXPECT_EQ(nullptr, screen->pathNode("Seal")) << "the layout lacks it";
    // Seal and Mast both give null, but for different reasons: Seal is in the table and lacks a
    // node, while Mast is not in the table, which is a mistake in the calling code and is logged.
    tide::test::LogCapture log;
    EXPECT_EQ(nullptr, screen->pathNode("Mast"));
    EXPECT_TRUE(log.contains("PathScreen: its bindings name no path \"Mast\"")) << log.text();

    // The names are the screen's like its members': listed, pressed and read by name, and a
    // path the layout breaks is part of what it does not bind.
    EXPECT_EQ((Journal{"Panel", "Mark", "Seal", "Wing"}), screen->boundNames());
    EXPECT_EQ(panel->getChildByTag(1), named("Mark"));
    // A name can also be written with its screen's class before the dot.
    EXPECT_EQ(panel, named("PathScreen.Panel"));
    EXPECT_TRUE(press("Mark"));
    // Wing is not listed, since this screen was read from path_screen and the path belongs to the
    // wide layout.
    EXPECT_EQ((Journal{"Seal"}), screen->unboundNames());
    // Its view's name in log lines is its class name.
    EXPECT_STREQ("PathScreen", PathScreen::kView);
}

TEST_F(GameLayerTest, AScreenOfTwoLayoutsMissesOnlyThePathsOfTheLayoutItWasReadFrom)
{
    const std::string panel =
        R"({"class": "TDLayerColor", "properties": {"tag": 3}, "children": [{"class": "TDNode", "properties": {"tag": 1}}]})";
    const std::string wing = R"({"class": "TDNode", "properties": {"tag": 4}})";
    // The second row is the telling one: the node tagged 4 is there, yet Wing is not reached,
    // because the screen was read from the layout that does not own that path. In the last row the
    // owning layout lacks the node, so Wing joins Seal among the unbound names.
    const struct {
        const char* layout;
        std::string children;
        Journal unbound;
        bool wingReached;
    } cases[] = {
        {"path_screen", panel, {"Seal"}, false},
        {"path_screen", panel + "," + wing, {"Seal"}, false},
        {"path_screen_wide", panel + "," + wing, {"Seal"}, true},
        {"path_screen_wide", panel, {"Seal", "Wing"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.layout) + " " + c.children);
        // Rows share layout names, so a round may overwrite the file of the round before; the load
        // below has to read the new content.
        writeLayout(c.layout, R"({"root": {"class": "TDLayer", "customClass": "PathScreen", "children": [)" +
                                  c.children + "]}}");
        PathScreen* screen = loadScreen<PathScreen>(scene, ScreenArgs(), c.layout);
        ASSERT_NE(nullptr, screen);
        EXPECT_EQ(c.unbound, screen->unboundNames());
        EXPECT_EQ(c.wingReached, screen->pathNode("Wing") != nullptr);
        // Mark is bound for both layouts, so it is found in every row.
        EXPECT_NE(nullptr, screen->pathNode("Mark"));
    }
}

TEST_F(GameLayerTest, TimelinesRunByNameAndALeavingScreenGoesWhenItsTimelineEnds)
{
    ProbeScreen* screen = open();
    ASSERT_NE(nullptr, screen);
    // The timeline lasts 0.5 s and a frame a thirtieth of a second. After 12 frames, 0.4 s, the
    // callback must not have run; after 6 more, 0.6 s in all, it must have.
    EXPECT_TRUE(screen->runTimeline("in", &ProbeScreen::onInEnded));
    frames(12);  // 0.4 s
    EXPECT_EQ((Journal{"loaded with title"}), screen->journal);
    frames(6);
    EXPECT_EQ((Journal{"loaded with title", "in ended"}), screen->journal);

    // The out timeline lasts 0.25 s, so the screen is still on the scene after 6 frames and gone
    // after 10, at about 0.33 s.
    screen->leaveWithTimeline("out");
    frames(6);  // 0.2 s
    EXPECT_EQ(scene, screen->getParent());
    frames(4);
    EXPECT_EQ(nullptr, screen->getParent());
}

TEST_F(GameLayerTest, WithoutTheTimelineALeavingScreenGoesAtOnce)
{
    ProbeScreen* screen = open();
    ASSERT_NE(nullptr, screen);
    tide::test::LogCapture log;
    // An unknown timeline is reported by the return value, so a caller waiting for an end callback
    // can tell that nothing was started.
    EXPECT_FALSE(screen->runTimeline("bounce"));
    // With nothing to wait for, the screen is removed within the call itself; no frame passes
    // before the check below.
    screen->leaveWithTimeline("xiaoshi");
    EXPECT_EQ(nullptr, screen->getParent());
    EXPECT_TRUE(log.contains("ProbeScreen: no timeline \"xiaoshi\" to run")) << log.text();

    // A screen made without a layout has no timelines at all.
    ProbeScreen* bare = ProbeScreen::create();
    EXPECT_FALSE(bare->runTimeline("in"));
}

}  // namespace
