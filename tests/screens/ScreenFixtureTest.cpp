// The screen tests' fixture on real screens of the built bundle: names of a screen's bindings
// table lead to its nodes, pressing one taps it as a finger would, and the reachability check
// names the buttons another layer's touch priority has made dead.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/TDLayer.h"
#include "engine/core/TDTouchDispatcher.h"
#include "shell/common/ScreenCatalogue.h"
#include "shell/kit/AlertDialog.h"
#include "tests/shell/ScreenTestSupport.h"

namespace {

// Notes the dialog's answers.
class Answerer : public tide::TDObject {
public:
    void onOk(tide::TDObject* /*dialog*/) { answers.push_back("ok"); }
    void onCancel(tide::TDObject* /*dialog*/) { answers.push_back("cancel"); }
    std::vector<std::string> answers;
};

// A layer over the whole window that takes every touch before anything of the screens.
class TouchWall : public tide::TDLayer {
public:
    static TouchWall* create()
    {
        auto* wall = new TouchWall();
        wall->init();
        wall->autorelease();
        wall->setTouchEnabled(true);
        return wall;
    }
    void registerWithTouchDispatcher() override
    {
        tide::TDDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, kPriority, swallows);
    }
    bool tdTouchBegan(tide::TDTouch* /*touch*/, tide::TDEvent* /*event*/) override { return true; }
    // Before even the alert dialog's buttons.
    static constexpr int kPriority = -2000;
    // A list looks at every touch and passes it on.
    bool swallows = true;
};

// A layer over the whole window that looks at every touch first and lets it go on.
class TouchWatcher : public tide::TDLayer {
public:
    static TouchWatcher* create()
    {
        auto* watcher = new TouchWatcher();
        watcher->init();
        watcher->autorelease();
        watcher->setTouchEnabled(true);
        return watcher;
    }
    void registerWithTouchDispatcher() override
    {
        tide::TDDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, TouchWall::kPriority,
                                                                                      false);
    }
    bool tdTouchBegan(tide::TDTouch* /*touch*/, tide::TDEvent* /*event*/) override { return true; }
};

class ScreenFixtureTest : public tide::test::ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        // The server list (five servers in cells that share one callback), a dialog above it.
        ASSERT_NE(nullptr, ScreenCatalogue::shared().find("ChooseServerLayer")->openFixture(scene));
        std::string text = "Harbour closed";
        dialog = AlertDialog::show(text, nullptr);
        ASSERT_NE(nullptr, dialog);
        dialog->setMode(kAlertDialogModeOkCancel);
        dialog->setOkCallback(&answerer, static_cast<tide::SEL_CallFuncO>(&Answerer::onOk));
        dialog->setCancelCallback(&answerer, static_cast<tide::SEL_CallFuncO>(&Answerer::onCancel));
        seconds(1.0f);
    }

    AlertDialog* dialog = nullptr;
    Answerer answerer;
};

TEST_F(ScreenFixtureTest, NamesLeadToTheNodesOfTheTopmostScreenOrOfTheScreenNamed)
{
    struct Case {
        const char* name;
        int tag;              // the node's tag, when one is found
        const char* failure;  // else the start of the reason
    };
    const Case cases[] = {
        {"AlertMessageLabel", 0, nullptr},
        {"ChooseServerLayer.ChooseListServerBtn#3", 3, nullptr},
        {"ChooseServerLayer.BackBtn", 0, nullptr},
        {"ChooseListServerBtn", 0, "AlertDialog has no ChooseListServerBtn (its names: BGImageSprite,"},
        {"ChooseServerLayer.ChooseListServerBtn", 0,
         "5 nodes of ChooseServerLayer are ChooseListServerBtn (tags 0, 1, 2, 3, 4): add #TAG"},
        {"ChooseServerLayer.ChooseListServerBtn#9", 0, "no ChooseListServerBtn of ChooseServerLayer has the tag 9"},
        {"LoginLayer.StartGameBtn", 0, "no LoginLayer shows"},
        {"Choose Server", 0, "\"Choose Server\" is not NAME"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.failure == nullptr) {
            tide::TDNode* node = named(c.name);
            ASSERT_NE(nullptr, node);
            if (c.tag != 0) {
                EXPECT_EQ(c.tag, node->getTag());
            }
        } else {
            EXPECT_NONFATAL_FAILURE(named(c.name), c.failure);
        }
    }
    EXPECT_EQ("Harbour closed", shownText("AlertMessageLabel"));
    EXPECT_EQ("Harbour closed", shownText("AlertDialog.AlertMessageLabel"));
    EXPECT_NONFATAL_FAILURE(shownText("OkBtn"), "OkBtn is a tide::extension::TDControlButton, not a label");
    EXPECT_NONFATAL_FAILURE(shownText("tip"), "no tip shows");
}

TEST_F(ScreenFixtureTest, PressTapsTheNamedButtonAsAFingerWould)
{
    // The dialog's Close button is hidden in this mode.
    EXPECT_NONFATAL_FAILURE(press("CloseBtn"), "the node to press is hidden");
    EXPECT_TRUE(press("CancelBtn"));
    frame();
    EXPECT_EQ(std::vector<std::string>{"cancel"}, answerer.answers);
}

TEST_F(ScreenFixtureTest, EveryShownButtonTakesATouchUnlessAnotherLayerTakesItFirst)
{
    EXPECT_EQ(std::vector<std::string>{}, deadControls(dialog));
    // A layer that only looks takes nothing from the buttons.
    scene->addChild(TouchWatcher::create());
    frame();
    EXPECT_EQ(std::vector<std::string>{}, deadControls(dialog));

    // A layer above that claims touches without swallowing them (a scrolling list) leaves
    // them to the buttons.
    TouchWall* glass = TouchWall::create();
    glass->swallows = false;
    scene->addChild(glass);
    frame();
    EXPECT_EQ(std::vector<std::string>{}, deadControls(dialog));
    glass->removeFromParentAndCleanup(true);

    scene->addChild(TouchWall::create());
    frame();
    const std::vector<std::string> dead = deadControls(dialog);
    ASSERT_EQ(2u, dead.size());
    for (const std::string& line : dead) {
        SCOPED_TRACE(line);
        EXPECT_NE(std::string::npos, line.find("TouchWall at priority -2000, the control is at -1281"));
    }
    EXPECT_EQ(0u, dead[0].rfind("OkBtn at ", 0));
    EXPECT_EQ(0u, dead[1].rfind("CancelBtn at ", 0));
    // Nothing was called on the way, and a press reaches the wall, not the dialog.
    EXPECT_TRUE(press("OkBtn"));
    frame();
    EXPECT_TRUE(answerer.answers.empty());
}

}  // namespace
