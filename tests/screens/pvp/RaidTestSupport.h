#pragma once

#include <string>

#include "engine/core/TDLayer.h"
#include "engine/core/TDScene.h"
#include "shell/common/ScreenCatalogue.h"
#include "shell/common/ScreenFacets.h"
#include "tests/screens/pvp/ArenaTestSupport.h"

namespace raid_test {

using arena_test::Names;

// The city's map as the raid screens call it back: its hint marks, noted in order
// ("show mark 7", "hide mark 7").
class StandInCity : public tide::TDLayer, public CityMapView {
public:
    static StandInCity* create(Names& calls);
    void hideBuildingHintMark(int building) override { m_calls.push_back("hide mark " + std::to_string(building)); }
    void showBuildingHintMark(int building) override { m_calls.push_back("show mark " + std::to_string(building)); }

private:
    explicit StandInCity(Names& calls) : m_calls(calls) {}
    Names& m_calls;
};

// The city scene holding that map, its hidden layers shown again as the raid screens ask
// ("show layers", in the same notes).
class StandInCityScene : public tide::TDScene, public SceneInterfaceHost {
public:
    static StandInCityScene* create(Names& calls);
    tide::TDNode* interfaceLayer() override { return this; }
    void showSceneLayers() override { m_calls.push_back("show layers"); }

private:
    explicit StandInCityScene(Names& calls) : m_calls(calls) {}
    Names& m_calls;
};

// The raid screens over the demo's tables and texts (the raid targets 1 to 6 of
// dock_raid_target_new.xml), the demo's returning player with the dock a test gives, and the
// stand-in server.
class RaidScreenTest : public arena_test::ArenaServerTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The returning player with this dock ("raid_cd" and "retrieve_targets_cd" become end times
    // from now) and, when given, these base values.
    static void installDock(const std::string& dockJson, const std::string& baseJson = "{}");
    // The dock of an ended raid that met these enemies ("meet_player_infos") at target key 1 in
    // slot raidedSlot of three.
    static void installEncounter(const std::string& enemiesJson, int raidedSlot = 1);
    // The player's bags full (items, cards, or both) at the demo's sizes.
    static void fillBags(bool items, bool cards);

    // Its layer shown or not as the test says, the enabling of its buttons noted.
    arena_test::ArenaGuide raidGuide;
};

}  // namespace raid_test
