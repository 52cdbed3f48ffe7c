/*
 * Checks that installSceneFlowScreens() connects the scene flow to real screens. The flow reaches
 * them through interfaces: ProgressScreen for loading, GameScreensDoor for the choice dialog and
 * RunningSceneDoor for questions about a scene. SetUp() must install them before a test asks for a
 * door, and TearDown() clears them again because they are shared beyond one test.
 */
#include "shell/kit/SceneFlowScreens.h"

#include <gtest/gtest.h>

#include <string>

#include "shell/common/ScreenCatalogue.h"
#include "shell/common/ScreenFacets.h"
#include "shell/kit/AlertDialog.h"
#include "shell/kit/BigLoadingLayer.h"
#include "state/scene/SceneKind.h"
#include "state/scene/TransitionScene.h"
#include "tests/shell/ScreenTestSupport.h"

namespace {

// Counts the calls to either handler, so a test sees both that the right one ran and that the
// other did not.
class ChoiceTarget : public tide::TDObject {
public:
    void onOk(tide::TDObject*) { ++oks; }
    void onCancel(tide::TDObject*) { ++cancels; }
    int oks = 0;
    int cancels = 0;
};

class SceneFlowScreensTest : public tide::test::ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        installSceneFlowScreens();
    }
    void TearDown() override
    {
        // The doors, the service screens and the scene kinds outlive the fixture, so they are
        // reset before the base tears down; otherwise the next test would start with them.
        installDoor<GameScreensDoor>(nullptr);
        installDoor<RunningSceneDoor>(nullptr);
        setGameServiceScreens(nullptr);
        currentSceneKind = -1;
        previousSceneKind = -1;
        ScreenTest::TearDown();
    }
};

TEST_F(SceneFlowScreensTest, TheLoadingScreenIsTheBigLoadingLayerWithItsProgressAndHint)
{
    auto* loading = dynamic_cast<BigLoadingLayer*>(loadNamed("BigLoadingLayer", scene));
    ASSERT_NE(nullptr, loading);
    // The values are set through the interface and read from the concrete layer's labels, which
    // proves that the two are joined: 0.5 becomes "50%".
    ProgressScreen* progress = loading;
    progress->setProgress(0.5f);
    progress->setTipText("Hoist the sails");
    EXPECT_EQ(std::string("50%"), loading->getPercentageLabel()->getString());
    EXPECT_EQ(std::string("Hoist the sails"), loading->getHintLabel()->getString());
}

TEST_F(SceneFlowScreensTest, TheChoiceDialogIsTheAlertDialogInOkCancelModeCallingItsTarget)
{
    ChoiceTarget* target = new ChoiceTarget();
    ASSERT_TRUE(door<GameScreensDoor>()->showChoiceDialog("Leave the harbour?", target,
                                                          static_cast<tide::SEL_CallFuncO>(&ChoiceTarget::onOk),
                                                          static_cast<tide::SEL_CallFuncO>(&ChoiceTarget::onCancel)));
    AlertDialog* dialog = dynamic_cast<AlertDialog*>(scene->getChildByTag(AlertDialog::kTag));
    ASSERT_NE(nullptr, dialog);
    EXPECT_EQ(kAlertDialogModeOkCancel, dialog->getMode());
    // Sends the event a finger lifted inside the button would send, so no touch position is
    // needed. A frame passes before the counts are read.
    dialog->getCancelButton()->sendActionsForControlEvents(tide::extension::kTDControlEventTouchUpInside);
    frame();
    EXPECT_EQ(0, target->oks);
    EXPECT_EQ(1, target->cancels);
    target->release();
}

TEST_F(SceneFlowScreensTest, TheOverlaysKnowTheTransitionSceneAndTheKindOfAScene)
{
    EXPECT_FALSE(door<RunningSceneDoor>()->isTransitionScene(scene));
    // A plain scene does not implement KindedScene, so its kind is -1.
    EXPECT_EQ(-1, door<RunningSceneDoor>()->sceneClassKind(scene));
    TransitionScene* transition = createSceneSwitch(kSceneKindMainCity, 0, "");
    ASSERT_NE(nullptr, transition);
    EXPECT_TRUE(door<RunningSceneDoor>()->isTransitionScene(transition));
    // A scene of a kind says which.
    struct KindedTestScene : public tide::TDScene, public KindedScene {
        int sceneKind() const override { return kSceneKindChapter; }
    };
    // The scene is only inspected, not run, so the test keeps the reference from new and releases
    // it itself.
    KindedTestScene* chapter = new KindedTestScene();
    chapter->init();
    EXPECT_EQ(kSceneKindChapter, door<RunningSceneDoor>()->sceneClassKind(chapter));
    chapter->release();
}

}  // namespace
