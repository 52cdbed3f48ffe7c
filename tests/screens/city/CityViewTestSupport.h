#pragma once

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/TDArray.h"
#include "engine/core/TDLayer.h"
#include "engine/layouts/TDBAnimationManager.h"
#include "engine/layouts/TDBSequence.h"
#include "engine/render/TDSprite.h"
#include "screens/city/CityBGLayer.h"
#include "screens/city/CityPopBaseLayer.h"
#include "screens/city/MainCityScene.h"
#include "shell/common/Door.h"
#include "shell/common/GameSound.h"
#include "shell/common/GuideDoor.h"
#include "shell/common/ScreenCatalogue.h"
#include "shell/common/ScreenFacets.h"
#include "shell/common/ScreenGlobals.h"
#include "shell/kit/CityBuildings.h"
#include "state/scene/SceneKind.h"
#include "tests/shell/ScreenTestSupport.h"
#include "tests/support/FixtureData.h"

// What the city view's tests share: a guide whose kinds are unfinished, armed and shown as a
// test says, the screens the map opens stood in the catalogue with what each opening handed
// over, and the real city scene with its map on the headless context.
namespace city_view_test {

// A guide that notes what it is asked to do; work handed to runAfterStep waits for confirm().
class RecordingGuide : public GuideDoor {
public:
    bool isShown() override { return shown; }
    bool isUnfinished(int kind) override { return unfinished.count(kind) != 0; }
    bool isArmed(int kind) override { return armed.count(kind) != 0; }
    void armAndShow(int kind) override
    {
        armed.insert(kind);
        calls.push_back("arm and show " + std::to_string(kind));
    }
    void showStep(int kind) override { calls.push_back("show " + std::to_string(kind)); }
    void continueGuide(int kind, bool playVoice) override
    {
        calls.push_back("continue " + std::to_string(kind) + (playVoice ? " voiced" : " silent"));
    }
    void runAfterStep(std::function<void()> done) override
    {
        calls.push_back("after step");
        afterStep = std::move(done);
    }
    // The server confirms the step: the work handed over runs.
    void confirm()
    {
        if (afterStep) {
            std::function<void()> done = std::move(afterStep);
            afterStep = nullptr;
            done();
        }
    }

    bool shown = false;
    std::set<int> unfinished;
    std::set<int> armed;
    std::vector<std::string> calls;
    std::function<void()> afterStep;
};

// A screen of another area as the catalogue makes it here: a 300 x 200 layer whose timelines
// "in" and "out" run 0.2 s each, which takes timelines from its opener, upgrades its building
// and starts its entrance when asked (each noted).
class StandInScreen : public tide::TDLayer,
                      public AnimationManagerTaker,
                      public BuildingUpgradeHost,
                      public RaidEncounterEntrance {
public:
    static StandInScreen* create(const std::string& name)
    {
        auto* screen = new StandInScreen();
        screen->init();
        screen->name = name;
        screen->setContentSize(tide::TDSize(300, 200));
        tide::extension::TDBAnimationManager* manager = tide::extension::TDBAnimationManager::create();
        manager->setRootNode(screen);
        int id = 0;
        for (const char* sequenceName : {"in", "out"}) {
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
    tide::extension::TDBAnimationManager* timelines()
    {
        return dynamic_cast<tide::extension::TDBAnimationManager*>(getUserObject());
    }
    // The timeline running or last run; "" when none ran.
    std::string timeline()
    {
        if (timelines()->getRunningSequence() != nullptr) {
            return timelines()->getRunningSequence()->getName();
        }
        return timelines()->getLastCompletedSequenceName();
    }
    void setAnimationManager(tide::extension::TDBAnimationManager* manager) override { takenTimelines = manager; }
    void promoteBuilding() override
    {
        ++promotions;
        if (onPromote) {
            onPromote(this);
        }
    }
    void runEntranceAfterOpening() override { ++entrances; }

    std::string name;
    tide::extension::TDBAnimationManager* takenTimelines = nullptr;  // borrowed
    int promotions = 0;
    int entrances = 0;
    std::function<void(StandInScreen*)> onPromote;
};

// A screen of another area that is no more than a layer: it takes no timelines and offers
// nothing.
class PlainStandIn : public tide::TDLayer {
public:
    static PlainStandIn* create(const std::string& name)
    {
        auto* screen = new PlainStandIn();
        screen->init();
        screen->name = name;
        screen->autorelease();
        return screen;
    }
    std::string name;
};

// One opening of a stood-in screen: its name, the layout's owner, the arguments, the values
// left for it in the screen globals when it was loaded, and the screen.
struct Opening {
    std::string name;
    tide::TDObject* owner = nullptr;  // borrowed
    ScreenArgs args;
    ScreenGlobals::MainCity handOff;
    tide::TDNode* screen = nullptr;  // borrowed; null for a refused load
};

// Stands the named screens in the catalogue for the length of a test, noting every opening; a
// refused name does not load, a plain one loads a PlainStandIn.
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
                    opening.screen = plain.count(name) != 0 ? static_cast<tide::TDNode*>(PlainStandIn::create(name))
                                                            : StandInScreen::create(name);
                }
                openings.push_back(opening);
                return opening.screen;
            };
            entry.isInstance = [name](tide::TDNode* node) {
                auto* screen = dynamic_cast<StandInScreen*>(node);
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
    // The last opening's screen as a stand-in with timelines, or null.
    StandInScreen* last() const
    {
        return openings.empty() ? nullptr : dynamic_cast<StandInScreen*>(openings.back().screen);
    }

    std::vector<Opening> openings;
    std::set<std::string> refused;
    std::set<std::string> plain;

private:
    std::map<std::string, std::optional<ScreenEntry>> m_originals;
};

// Every screen the map opens by name.
inline std::vector<std::string> cityScreens()
{
    return {"PopCastleLayer",       "PopTavernLayer",         "PopDockLayer",
            "PopConjureTowerLayer", "PopSmithyLayer",         "PopLabLayer",
            "PopBlackMarketLayer",  "PopWarshipLayer",        "CardsGroupLayer",
            "StarPowerLayer",       "DockChooseTargetLayer",  "MeatWithEnemyLayer",
            "BlackMarketLayer",     "SmithyBGLayer",          "LabLayer",
            "ManaFosterLayer",      "BuildingPromotionLayer", "ActivityNoticeLayer",
            "ActivityLogonLayer"};
}

// The city scene on the headless context, over the data the game holds in the city with the
// demo (the returning player), with the guide and the screens the map opens stood in.
class CityViewTest : public tide::test::ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        tide::test::loadDemoData();
        currentSceneKind = -1;
        previousSceneKind = -1;
        resetScreenGlobals(ScreenGlobalsGroup::MainCity);
        soundEffectSwitch = 0;
        musicSwitch = 0;
        installDoor<GuideDoor>(&guide);
    }
    void TearDown() override
    {
        installDoor<GuideDoor>(nullptr);
        resetScreenGlobals(ScreenGlobalsGroup::MainCity);
        currentSceneKind = -1;
        previousSceneKind = -1;
        soundEffectSwitch = 1;
        musicSwitch = 1;
        ScreenTest::TearDown();
    }

    // The city scene running, its map built from its layout; null (failed) when it is not.
    CityBGLayer* openCity()
    {
        city = MainCityScene::create();
        if (city == nullptr) {
            ADD_FAILURE() << "no city scene";
            return nullptr;
        }
        director->replaceScene(city);
        frame();
        scene = city;
        map = dynamic_cast<CityBGLayer*>(city->getCityLayer());
        EXPECT_NE(map, nullptr) << "the city scene holds no map";
        return map;
    }
    tide::TDNode* building(int tag) const { return map != nullptr ? map->buildingNode(tag) : nullptr; }
    // The tappable item of a building (its plot) or of a mark's menu under it.
    tide::TDNode* buildingItem(int tag) const { return nodeAtPath(building(tag), {CityBGLayer::kMenuTag, tag}); }
    tide::TDNode* interfaceLayer() const { return city != nullptr ? city->getMainInterfaceLayer() : nullptr; }
    // The scene's background picture.
    tide::TDNode* background() const
    {
        return city != nullptr ? city->getChildByTag(MainCityScene::kBackgroundTag) : nullptr;
    }

    // Scrolls the map so that the building stands in the middle of the window (as far as the
    // map's ends let it).
    void bringIntoView(int tag)
    {
        tide::TDNode* node = building(tag);
        map->setClampedPosition(tide::TDPoint(480 - node->getPositionX(), 320 - node->getPositionY()));
    }
    // The frames on the main interface, in order.
    std::vector<CityPopBaseLayer*> frames() const
    {
        std::vector<CityPopBaseLayer*> found;
        if (tide::TDArray* children = interfaceLayer() != nullptr ? interfaceLayer()->getChildren() : nullptr) {
            for (tide::TDObject* child : *children) {
                if (auto* frame = dynamic_cast<CityPopBaseLayer*>(child)) {
                    found.push_back(frame);
                }
            }
        }
        return found;
    }
    // A finger moved from (x, y) by (dx, dy) view points in one step, and lifted there.
    void dragBy(float x, float y, float dx, float dy)
    {
        touchBegin(x, y);
        touchMove(x + dx, y + dy);
        touchEnd(x + dx, y + dy);
    }
    // A press of the node that ends a drag of dx view points to the left: the map follows the
    // finger, so the node stays under it.
    void pressAfterDrag(tide::TDNode* node, float dx)
    {
        const tide::TDPoint at = ::viewCentreOf(node);
        touchBegin(at.x, at.y);
        touchMove(at.x - dx, at.y);
        touchEnd(at.x - dx, at.y);
    }

    RecordingGuide guide;
    OpenedScreens opened{cityScreens()};
    MainCityScene* city = nullptr;  // the running scene
    CityBGLayer* map = nullptr;
};

}  // namespace city_view_test
