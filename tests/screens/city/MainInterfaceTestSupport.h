#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "data/GuideTables.h"
#include "engine/core/TDLayer.h"
#include "engine/core/TDScene.h"
#include "engine/layouts/TDBAnimationManager.h"
#include "engine/layouts/TDBSequence.h"
#include "foundation/Door.h"
#include "foundation/GameSound.h"
#include "foundation/GuideDoor.h"
#include "foundation/ScreenGlobals.h"
#include "screens/city/FunctionMenuLayer.h"
#include "screens/city/MainInterfaceLayer.h"
#include "shell/common/CardDevelopmentDoor.h"
#include "shell/common/ScreenCatalogue.h"
#include "shell/kit/ChapterSession.h"
#include "shell/kit/LinkDataManager.h"
#include "state/scene/SceneKind.h"
#include "tests/screens/city/CityTestDoubles.h"
#include "tests/shell/ScreenTestSupport.h"
#include "tests/support/FileSandbox.h"
#include "tests/support/FixtureData.h"

// What the main interface's tests share: a guide whose kinds are unfinished and armed as a test
// says, the screens the interface opens stood in the catalogue with what each opening handed
// over, and a city whose main interface is the real one on the headless context.
namespace city_test {

// Card development's answer to whether the evolution guide can run.
class EvolutionAnswer : public CardDevelopmentDoor {
public:
    bool canGuideEvolution() override { return canRun; }
    bool canRun = false;
};

// A city as far as the main interface's screens ask: the scene whose interface layer is the
// main interface a test put on it.
class InterfaceScene : public tide::TDScene, public SceneInterfaceHost {
public:
    static InterfaceScene* create()
    {
        auto* scene = new InterfaceScene();
        scene->init();
        scene->autorelease();
        return scene;
    }
    tide::TDNode* interfaceLayer() override { return interface; }
    tide::TDNode* interface = nullptr;  // borrowed: a child
};

// Every screen the main interface and its screens open by name.
inline std::vector<std::string> featureScreens()
{
    return {"HeroBGLayer",         "LineupLayer",
            "CardsDevelopBGLayer", "PlayerGoodsBGLayer",
            "ShoppeLayer",         "FriendLayer",
            "ActivityNoticeLayer", "CustomsPassLayer",
            "PlayerInfoLayer",     "VipLayer",
            "ActivityBGLayer",     "TaskAchievementBGLayer",
            "FirstRechargeLayer",  "GiftPackExchangeLayer",
            "GmQuestionLayer"};
}

// The main interface on the headless context, over the data the game holds in the city with
// the demo: the real function menu from its built layout, with the guide and the screens it
// opens stood in, every process-wide value of the menu set back, and a sandboxed data folder
// for the user defaults.
class MainInterfaceTest : public tide::test::ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        city = InterfaceScene::create();
        director->replaceScene(city);
        frame();
        scene = city;
        tide::test::loadDemoData();
        currentSceneKind = -1;
        previousSceneKind = -1;
        resetScreenGlobals(ScreenGlobalsGroup::MainCity);
        chapter_session::reset();
        FunctionMenuLayer::menuToggledByUser = false;
        LinkDataManager::sharedLinkDataManager()->clear();
        musicSwitch = 1;
        soundEffectSwitch = 1;
        installDoor<GuideDoor>(&guide);
        installDoor<CardDevelopmentDoor>(&evolution);
    }
    void TearDown() override
    {
        currentSceneKind = -1;
        previousSceneKind = -1;
        resetScreenGlobals(ScreenGlobalsGroup::MainCity);
        installDoor<GuideDoor>(nullptr);
        installDoor<CardDevelopmentDoor>(nullptr);
        LinkDataManager::sharedLinkDataManager()->clear();
        ScreenTest::TearDown();
    }

    // A main interface on the running scene, its menu shown (the strip's "Open" run through).
    MainInterfaceLayer* openInterface()
    {
        MainInterfaceLayer* layer = MainInterfaceLayer::create();
        if (layer == nullptr) {
            ADD_FAILURE() << "no main interface";
            return nullptr;
        }
        scene->addChild(layer);
        city->interface = layer;
        seconds(0.5f);
        return layer;
    }
    static FunctionMenuLayer* menuOf(MainInterfaceLayer* layer)
    {
        return layer != nullptr ? layer->getFunctionMenu() : nullptr;
    }
    // The button of the strip's holder (1 to 9).
    static tide::TDNode* functionButton(FunctionMenuLayer* menu, int holder)
    {
        return nodeAtPath(menu, {0, holder, 99});
    }

    InterfaceScene* city = nullptr;   // the running scene
    tide::test::FileSandbox sandbox;  // the user defaults' folder
    RecordingGuide guide;
    EvolutionAnswer evolution;
    OpenedScreens opened{featureScreens()};
};

}  // namespace city_test
