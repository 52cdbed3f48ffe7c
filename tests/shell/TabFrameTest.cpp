// Tab pages from written layouts on a screen of the headless scene: loaded on first choice and
// then shown or hidden, marks, a page that fails and is tried again, the "out" then "in"
// switch with the last choice winning, and a screen that goes while a page runs "out".
#include "shell/kit/TabFrame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/shell/KitTestSupport.h"
#include "tests/support/LogCapture.h"

using tide::TDNode;

namespace {

// A page whose timelines say when they start by a sound of their own.
std::string pageLayout(const std::string& name)
{
    // For page_a the files are page_a_in.mp3 and page_a_out.mp3. Each sound sits at time 0, so the
    // played list gives the order in which timelines started. The lengths of 0.5 s and 0.25 s are
    // what the frame steps of 0.6 s and 0.3 s in the tests must outlast.
    return R"({"sequences": [
      {"name": "in", "duration": 0.5, "sounds": [{"time": 0, "file": ")" +
           name + R"(_in.mp3"}]},
      {"name": "out", "duration": 0.25, "sounds": [{"time": 0, "file": ")" +
           name + R"(_out.mp3"}]}],
      "root": {"class": "TDLayer"}})";
}

class TabFrameTest : public tide::test::KitTest {
protected:
    void SetUp() override
    {
        KitTest::SetUp();
        for (const char* name : {"page_a", "page_b", "page_c"}) {
            writeLayout(name, pageLayout(name));
        }
        // Has no timelines, for the tests where pages switch at once.
        writeLayout("page_plain", R"({"root": {"class": "TDLayer"}})");
        tabs = TabFrame::attach(screen);
        ASSERT_NE(nullptr, tabs);
        // Records the id of every page reported as shown, in order, so repeats and missing reports
        // both show up.
        tabs->setOnShown([this](int id, TDNode* page) { shown.push_back(id); });
        // Marks and load counts are indexed by tab id, so tabs in these tests must use ids 0 to 2.
        for (int id = 0; id < 3; ++id) {
            marks.push_back(TDNode::create());
            marks.back()->setVisible(false);
            screen->addChild(marks.back());
            loads.push_back(0);
        }
    }

    void addPage(int id, const char* layout)
    {
        tabs->addTab(
            id,
            [this, id, layout] {
                // Counted before the load is tried, so a failed attempt counts too. The layout
                // name is held as a bare pointer, which is sound for the string literals passed
                // here.
                ++loads[id];
                return load(layout, screen);
            },
            marks[id]);
    }
    std::vector<bool> marksShown() const
    {
        std::vector<bool> visible;
        for (TDNode* mark : marks) {
            visible.push_back(mark->isVisible());
        }
        return visible;
    }
    // The null check comes first because a tab that has not loaded, or has closed its page, has
    // none to ask.
    bool pageShown(int id) { return tabs->page(id) != nullptr && tabs->page(id)->isVisible(); }

    TabFrame* tabs = nullptr;
    std::vector<TDNode*> marks;
    std::vector<int> loads;
    std::vector<int> shown;
};

TEST_F(TabFrameTest, APageIsLoadedOnItsFirstChoiceAndThenOnlyShownOrHidden)
{
    addPage(0, "page_plain");
    addPage(1, "page_plain");
    addPage(2, "page_plain");
    // With no tab chosen yet the current id is -1, and adding tabs has loaded nothing.
    EXPECT_EQ(-1, tabs->current());
    EXPECT_EQ(nullptr, tabs->page(0));

    tabs->choose(1);
    ASSERT_NE(nullptr, tabs->page(1));
    EXPECT_EQ(screen, tabs->page(1)->getParent());
    EXPECT_EQ((std::vector<bool>{false, true, false}), marksShown());
    tabs->choose(0);
    tabs->choose(1);
    EXPECT_EQ(1, tabs->current());
    EXPECT_TRUE(pageShown(1));
    EXPECT_FALSE(pageShown(0));
    EXPECT_EQ((std::vector<int>{1, 1, 0}), loads) << "each page read once, the third never";
    EXPECT_EQ((std::vector<int>{1, 0, 1}), shown);

    // The current tab again: the marks move back, nothing else happens.
    marks[1]->setVisible(false);
    // The mark was hidden by hand to stand for a button that changed its own look. Choosing the
    // current tab puts it right without a load or a second report.
    tabs->choose(1);
    EXPECT_EQ((std::vector<bool>{false, true, false}), marksShown());
    EXPECT_EQ((std::vector<int>{1, 0, 1}), shown);
}

TEST_F(TabFrameTest, ATabWithTwoLooksShowsItsNormalLookWhileAnotherIsCurrent)
{
    std::vector<TDNode*> normal;
    for (int id = 0; id < 2; ++id) {
        normal.push_back(TDNode::create());
        screen->addChild(normal.back());
        // The fourth argument is the look shown while the tab is not current, the reverse of the
        // mark.
        tabs->addTab(
            id, [this] { return load("page_plain", screen); }, marks[id], normal[id]);
    }
    // Covers a first choice, a switch and the same tab chosen again.
    for (int id : {1, 0, 0}) {
        SCOPED_TRACE(id);
        tabs->choose(id);
        EXPECT_EQ((std::vector<bool>{id == 0, id == 1, false}), marksShown());
        EXPECT_EQ(id != 0, normal[0]->isVisible());
        EXPECT_EQ(id != 1, normal[1]->isVisible());
    }
}

TEST_F(TabFrameTest, APageThatFailsIsTriedAgainAndAnUnknownTabChangesNothing)
{
    addPage(0, "page_plain");
    // No layout of this name is written in SetUp, so every attempt to load it fails.
    addPage(1, "page_missing");
    tabs->choose(0);
    tide::test::LogCapture log;
    tabs->choose(1);
    EXPECT_TRUE(log.contains("tab frame: the page of tab 1 did not load; choosing it again tries again")) << log.text();
    EXPECT_EQ((std::vector<bool>{false, true, false}), marksShown());
    EXPECT_FALSE(pageShown(0)) << "the page left is hidden all the same";
    tabs->choose(1);
    // The failed page is not kept, so the second choice tries again although the tab is already
    // current.
    EXPECT_EQ(2, loads[1]);

    tide::test::LogCapture unknown;
    tabs->choose(7);
    EXPECT_TRUE(unknown.contains("tab frame: no tab 7 to choose")) << unknown.text();
    // The current tab is the last valid choice, even when its page did not load; the unknown id 7
    // leaves it at 1.
    EXPECT_EQ(1, tabs->current());
    EXPECT_EQ((std::vector<int>{0}), shown);
}

TEST_F(TabFrameTest, PagesOfTheScreensLayoutStayHiddenUntilTheirTabIsChosen)
{
    // Pages the layout shows as it is read, as the lab's and the friends screen's do.
    std::vector<TDNode*> pages;
    for (int id = 0; id < 2; ++id) {
        pages.push_back(TDNode::create());
        screen->addChild(pages.back());
        // Handing over a page that already exists hides it at once, before any tab is chosen.
        tabs->addPage(id, pages.back(), marks[id]);
    }
    EXPECT_FALSE(pages[0]->isVisible());
    EXPECT_FALSE(pages[1]->isVisible());

    tabs->choose(1);
    EXPECT_TRUE(pages[1]->isVisible());
    EXPECT_FALSE(pages[0]->isVisible()) << "a page never chosen stays hidden";
    EXPECT_EQ(screen, pages[1]->getParent()) << "a page with a parent is not placed again";
    tabs->choose(0);
    EXPECT_TRUE(pages[0]->isVisible());
    EXPECT_FALSE(pages[1]->isVisible());
    EXPECT_EQ((std::vector<int>{1, 0}), shown);

    // A page gone from the screen (or never in the layout) is a page that does not load.
    tabs->addPage(2, nullptr, marks[2]);
    tide::test::LogCapture log;
    tabs->choose(2);
    EXPECT_TRUE(log.contains("tab frame: the page of tab 2 did not load")) << log.text();
    // The marks follow the choice even though there is no page to show.
    EXPECT_EQ((std::vector<bool>{false, false, true}), marksShown());
}

TEST_F(TabFrameTest, AFrameThatClosesPagesLeftLoadsAFreshPageOnEachVisit)
{
    tabs->setClosesPagesLeft(true);
    addPage(0, "page_plain");
    addPage(1, "page_plain");
    tabs->choose(0);
    // A weak reference, so watching the page does not keep it alive.
    tide::TDWeakRef first(tabs->page(0));
    tabs->choose(1);
    EXPECT_EQ(nullptr, tabs->page(0));
    // Either outcome counts as closed: the page may be freed already, or be off the screen and
    // waiting for its last release.
    EXPECT_TRUE(first.expired() || static_cast<TDNode*>(first.get())->getParent() == nullptr)
        << "the page left is closed, not hidden";
    tabs->choose(0);
    // Tab 0 was visited twice and read twice; a frame that only hid its pages would have read it
    // once.
    EXPECT_EQ((std::vector<int>{2, 1, 0}), loads);
    EXPECT_TRUE(pageShown(0));

    // A page that closed itself to be built again: the current tab chosen again loads anew.
    tabs->page(0)->removeFromParentAndCleanup(true);
    // Makes the frame drop the page that was just removed. With none held, choosing tab 0 loads
    // again although it never stopped being current.
    tabs->forgetPage(0);
    EXPECT_EQ(nullptr, tabs->page(0));
    tabs->choose(0);
    EXPECT_EQ(3, loads[0]);
    EXPECT_TRUE(pageShown(0));
    EXPECT_EQ(0, tabs->current());
}

TEST_F(TabFrameTest, WithTimelinesThePageLeftRunsOutAndTheLastTabChosenComesInOnce)
{
    addPage(0, "page_a");
    addPage(1, "page_b");
    addPage(2, "page_c");
    tabs->setTimelines("in", "out");
    tabs->choose(0);
    frame();
    EXPECT_EQ((std::vector<std::string>{"page_a_in.mp3"}), audio.played);
    // Longer than the 0.5 s of "in", so the first page has settled before the switch begins.
    frame(0.6f);

    tabs->choose(1);
    // Comes in the same frame as the choice of tab 1, while page 0 has yet to run its "out", so
    // only this choice may take effect.
    tabs->choose(2);
    EXPECT_TRUE(tabs->isSwitching());
    // The marks move to the last choice at once; only the pages wait for the timeline.
    EXPECT_EQ((std::vector<bool>{false, false, true}), marksShown());
    EXPECT_TRUE(pageShown(0)) << "the page left moves away by its own timeline";
    frame();
    // Together with the frame before it, this outlasts the 0.25 s of "out", after which the
    // waiting tab may come in.
    frame(0.3f);
    EXPECT_FALSE(tabs->isSwitching());
    EXPECT_FALSE(pageShown(0));
    EXPECT_TRUE(pageShown(2));
    EXPECT_EQ(nullptr, tabs->page(1)) << "a tab chosen and left during the switch is never read";
    frame();
    // No sound of page_b appears, so tab 1 ran neither timeline.
    EXPECT_EQ((std::vector<std::string>{"page_a_in.mp3", "page_a_out.mp3", "page_c_in.mp3"}), audio.played);
    EXPECT_EQ((std::vector<int>{0, 2}), shown);

    // Back to the page left, during its own "out": it comes in again.
    frame(0.6f);
    tabs->choose(0);
    // Chosen again while its own page is the one leaving. The page is reported as shown a second
    // time but not read again, so its load count stays at 1.
    tabs->choose(2);
    frame();
    frame(0.3f);
    EXPECT_TRUE(pageShown(2));
    EXPECT_FALSE(pageShown(0));
    EXPECT_EQ((std::vector<int>{0, 2, 2}), shown);
    EXPECT_EQ(1, loads[2]);
}

TEST_F(TabFrameTest, AScreenThatGoesDuringASwitchIsNotCalledAndLeavesNothing)
{
    addPage(0, "page_a");
    addPage(1, "page_b");
    tabs->setTimelines("in", "out");
    tabs->choose(0);
    frame(0.6f);
    // Starts the "out" of page 0 and leaves tab 1 waiting for it when the screen is removed.
    tabs->choose(1);
    tide::TDWeakRef watchedScreen(screen);
    tide::TDWeakRef watchedFrame(tabs);
    screen->removeFromParentAndCleanup(true);
    drainPool();
    EXPECT_TRUE(watchedScreen.expired());
    EXPECT_TRUE(watchedFrame.expired()) << "no timeline keeps the frame alive";
    // Steps 0.9 s in all, well past the 0.25 s of "out", so a switch still pending would have
    // finished and added tab 1 to the list.
    frames(3, 0.3f);
    EXPECT_EQ((std::vector<int>{0}), shown);
    // With no screen to attach to, the call returns null.
    EXPECT_EQ(nullptr, TabFrame::attach(nullptr));
}

}  // namespace
