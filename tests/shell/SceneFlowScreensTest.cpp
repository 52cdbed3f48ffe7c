#include "shell/SceneFlowScreens.h"

#include <gtest/gtest.h>

#include <string>

#include "shell/AlertDialog.h"
#include "shell/BigLoadingLayer.h"
#include "state/scene/MainCityScene.h"
#include "state/scene/SceneKind.h"
#include "state/scene/TransitionScene.h"
#include "tests/shell/ScreenTestSupport.h"

namespace {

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
        setLoadingScreens(nullptr);
        setGameScreens(nullptr);
        setRunningSceneDoor(nullptr);
        setGameServiceScreens(nullptr);
        currentSceneKind = -1;
        previousSceneKind = -1;
        ScreenTest::TearDown();
    }
};

TEST_F(SceneFlowScreensTest, TheLoadingScreenIsTheBigLoadingLayerWithItsProgressAndHint)
{
    tide::TDNode* screen = loadingScreens()->loadLoadingScreen(scene);
    BigLoadingLayer* loading = dynamic_cast<BigLoadingLayer*>(screen);
    ASSERT_NE(nullptr, loading);
    loadingScreens()->setProgress(screen, 0.5f);
    loadingScreens()->setTipText(screen, "Hoist the sails");
    EXPECT_EQ(std::string("50%"), loading->getPercentageLabel()->getString());
    EXPECT_EQ(std::string("Hoist the sails"), loading->getHintLabel()->getString());
    // Any other node is left alone.
    tide::TDNode* plain = tide::TDNode::create();
    loadingScreens()->setProgress(plain, 0.5f);
}

TEST_F(SceneFlowScreensTest, TheChoiceDialogIsTheAlertDialogInOkCancelModeCallingItsTarget)
{
    ChoiceTarget* target = new ChoiceTarget();
    ASSERT_TRUE(gameScreens()->showChoiceDialog("Leave the harbour?", target,
                                                static_cast<tide::SEL_CallFuncO>(&ChoiceTarget::onOk),
                                                static_cast<tide::SEL_CallFuncO>(&ChoiceTarget::onCancel)));
    AlertDialog* dialog = dynamic_cast<AlertDialog*>(scene->getChildByTag(AlertDialog::kTag));
    ASSERT_NE(nullptr, dialog);
    EXPECT_EQ(kAlertDialogModeOkCancel, dialog->getMode());
    dialog->getCancelButton()->sendActionsForControlEvents(tide::extension::kTDControlEventTouchUpInside);
    frame();
    EXPECT_EQ(0, target->oks);
    EXPECT_EQ(1, target->cancels);
    target->release();
}

TEST_F(SceneFlowScreensTest, TheOverlaysKnowTheTransitionSceneAndTheMainCity)
{
    EXPECT_FALSE(runningSceneDoor()->isTransitionScene(scene));
    EXPECT_EQ(-1, runningSceneDoor()->sceneClassKind(scene));
    TransitionScene* transition = createSceneSwitch(kSceneKindMainCity, 0, "");
    ASSERT_NE(nullptr, transition);
    EXPECT_TRUE(runningSceneDoor()->isTransitionScene(transition));
    MainCityScene* city = MainCityScene::create();
    ASSERT_NE(nullptr, city);
    EXPECT_EQ(kSceneKindMainCity, runningSceneDoor()->sceneClassKind(city));
}

}  // namespace
