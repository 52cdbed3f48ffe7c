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
#include "screens/city/FunctionMenuLayer.h"
#include "screens/city/MainInterfaceLayer.h"
#include "shell/common/CardDevelopmentDoor.h"
#include "shell/common/Door.h"
#include "shell/common/GameSound.h"
#include "shell/common/GuideDoor.h"
#include "shell/common/ScreenCatalogue.h"
#include "shell/common/ScreenGlobals.h"
#include "shell/kit/LinkDataManager.h"
#include "state/scene/SceneKind.h"
#include "tests/shell/ScreenTestSupport.h"
#include "tests/support/FileSandbox.h"
#include "tests/support/FixtureData.h"

// What the main interface's tests share: a guide whose kinds are unfinished and armed as a test
// says, the screens the interface opens stood in the catalogue with what each opening handed
// over, and a city whose main interface is the real one on the headless context.
namespace city_test {

// A guide that notes what it is asked to do.
class RecordingGuide : public GuideDoor {
public:
    bool isShown() override { return false; }
    bool isUnfinished(int kind) override { return unfinished.count(kind) != 0; }
    bool isArmed(int kind) override { return armed.count(kind) != 0; }
    void arm(int kind) override
    {
        armed.insert(kind);
        calls.push_back("arm " + std::to_string(kind));
    }
    void showStep(int kind) override { calls.push_back("show " + std::to_string(kind)); }
    void continueGuide(int kind, bool playVoice) override
    {
        calls.push_back("continue " + std::to_string(kind) + (playVoice ? " voiced" : " silent"));
    }

    std::set<int> unfinished;
    std::set<int> armed;
    std::vector<std::string> calls;
};

// Card development's answer to whether the evolution guide can run.
class EvolutionAnswer : public CardDevelopmentDoor {
public:
    bool canGuideEvolution() override { return canRun; }
    bool canRun = false;
};

// A screen of another area as the catalogue makes it here: a plain layer whose layout has the
// timelines "in" and "play" (each 0.2 s), and which takes timelines from its opener.
class TimelineStandIn : public tide::TDLayer, public AnimationManagerTaker {
public:
    static TimelineStandIn* create(const std::string& name)
    {
        auto* screen = new TimelineStandIn();
        screen->init();
        screen->name = name;
        tide::extension::TDBAnimationManager* manager = tide::extension::TDBAnimationManager::create();
        manager->setRootNode(screen);
        int id = 0;
        for (const char* sequenceName : {"in", "play"}) {
            tide::extension::TDBSequence* sequence = tide::extension::TDBSequence::create();
            sequence->setName(sequenceName);
            sequence->setSequenceId(id++);
            sequence->setDuration(0.2f);
            sequence->setChainedSequenceId(-1);
            manager->getSequences()->addObject(sequence);
        }
        screen->setUserObject(manager);
        screen->autorelease();
        return screen;
    }
    void setAnimationManager(tide::extension::TDBAnimationManager* manager) override { takenTimelines = manager; }

    // The timeline running or last run; "" when none ran.
    std::string timeline()
    {
        auto* manager = dynamic_cast<tide::extension::TDBAnimationManager*>(getUserObject());
        if (manager->getRunningSequence() != nullptr) {
            return manager->getRunningSequence()->getName();
        }
        return manager->getLastCompletedSequenceName();
    }

    std::string name;
    tide::extension::TDBAnimationManager* takenTimelines = nullptr;  // borrowed
};

// One opening of a stood-in screen: its name, the layout's owner, the arguments, and the
// values left for it in the screen globals when it was loaded.
struct Opening {
    std::string name;
    tide::TDObject* owner = nullptr;  // borrowed
    ScreenArgs args;
    ScreenGlobals::MainCity handOff;
    TimelineStandIn* screen = nullptr;  // borrowed; null for a refused load
};

// Stands the named screens in the catalogue for the length of a test, noting every opening; a
// refused name does not load.
class OpenedScreens {
public:
    explicit OpenedScreens(const std::vector<std::string>& names)
    {
        for (const std::string& name : names) {
            ScreenEntry entry;
            entry.name = name;
            entry.load = [this, name](tide::TDObject* owner) -> tide::TDNode* {
                Opening opening{name, owner, screenArgsInCreation(), screenGlobals().mainCity, nullptr};
                if (refused.count(name) == 0) {
                    opening.screen = TimelineStandIn::create(name);
                }
                openings.push_back(opening);
                return opening.screen;
            };
            entry.isInstance = [name](tide::TDNode* node) {
                auto* screen = dynamic_cast<TimelineStandIn*>(node);
                return screen != nullptr && screen->name == name;
            };
            entry.openFixture = [](tide::TDNode*) -> tide::TDNode* { return nullptr; };
            entry.unboundNames = [](tide::TDNode*) { return std::vector<std::string>{}; };
            m_originals.emplace(name, ScreenCatalogue::shared().replace(std::move(entry)));
        }
    }
    ~OpenedScreens()
    {
        for (auto& [name, original] : m_originals) {
            ScreenCatalogue::shared().remove(name);
            if (original.has_value()) {
                ScreenCatalogue::shared().add(std::move(*original));
            }
        }
    }
    OpenedScreens(const OpenedScreens&) = delete;
    OpenedScreens& operator=(const OpenedScreens&) = delete;

    // The names opened, in order.
    std::vector<std::string> names() const
    {
        std::vector<std::string> opened;
        for (const Opening& opening : openings) {
            opened.push_back(opening.name);
        }
        return opened;
    }

    std::vector<Opening> openings;
    std::set<std::string> refused;

private:
    std::map<std::string, std::optional<ScreenEntry>> m_originals;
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
        screenGlobals().session.currentChapterKey.clear();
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
