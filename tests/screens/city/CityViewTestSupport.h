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
#include "foundation/Door.h"
#include "foundation/GameSound.h"
#include "foundation/GuideDoor.h"
#include "shell/common/ScreenCatalogue.h"
#include "shell/common/ScreenFacets.h"
#include "foundation/ScreenGlobals.h"
#include "shell/kit/CityBuildings.h"
#include "state/scene/SceneKind.h"
#include "tests/screens/city/CityTestDoubles.h"
#include "tests/shell/ScreenTestSupport.h"
#include "tests/support/FixtureData.h"

// What the city view's tests share: a guide whose kinds are unfinished, armed and shown as a
// test says, the screens the map opens stood in the catalogue with what each opening handed
// over, and the real city scene with its map on the headless context.
namespace city_view_test {

using city_test::OpenedScreens;
using city_test::Opening;
using city_test::PlainStandIn;
using city_test::RecordingGuide;
using city_test::StandInScreen;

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
