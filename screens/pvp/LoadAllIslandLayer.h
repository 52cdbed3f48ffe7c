#pragma once

#include <functional>
#include <string>

#include "engine/layouts/TDLayerPanZoom.h"
#include "engine/layouts/TDLayerLoader.h"
#include "json/JsonValue.h"
#include "shell/kit/GameLayer.h"

class ContestIslandLayer;
class GameServiceResponse;

// The sea of the island map: the part one finger pans and two fingers pinch-zoom. A touch that
// ends without having travelled the click distance, with no other finger down, is a tap, told
// to the map before the sea glides back inside its bounds.
class IslandSeaLayer : public tide::extension::TDLayerPanZoom {
public:
    static IslandSeaLayer* create();

    // Called with the tap's point in GL coordinates.
    void setOnTap(std::function<void(const tide::TDPoint& tap)> onTap) { m_onTap = std::move(onTap); }

    void tdTouchesEnded(tide::TDSet* touches, tide::TDEvent* event) override;

private:
    std::function<void(const tide::TDPoint& tap)> m_onTap;
};

class IslandSeaLayerLoader : public tide::extension::TDLayerLoader {
public:
    static IslandSeaLayerLoader* create() { return tide::extension::createLoader<IslandSeaLayerLoader>(); }

protected:
    tide::TDNode* createNode(tide::TDNode* parent, tide::extension::TDBReader* reader) override;
};

// The sea map of one room grade: 30 islands, each drawn with the look of its offer-table type
// and the marks of its room (free, the player's with its capture effect and holding countdown,
// another player's with his garrison). A tapped island opens its information pop-up over the
// contest panel. Every "island.get_list" reply of the contest comes here and redraws the map;
// the contest's screens ask for one with island_notices::roomsChanged.
// The sea (the layout's child 0) pans and zooms; the map itself stays on the window. Main
// thread only.
class LoadAllIslandLayer : public GameLayer<LoadAllIslandLayer> {
public:
    static constexpr char kLayout[] = "26_gudaozhengduo_Island";
    // The scale range of the sea.
    static constexpr float kMinScale = 0.5f;
    static constexpr float kMaxScale = 1.5f;

    // What the scene hands the map from the contest load step.
    struct Args {
        JsonCore::Array rooms;
        std::string offer;
        static void fields(ArgFields<Args>& f)
        {
            f.field("rooms", &Args::rooms);
            f.field("offer", &Args::offer);
        }
    };

    static void bindings(Bindings<LoadAllIslandLayer>& b);
    static void registerLoaders(tide::extension::TDNodeLoaderLibrary* library);

    void onNodeLoaded(tide::TDNode* node, tide::extension::TDNodeLoader* loader) override;
    // Puts the sea back to the saved scale and position.
    void onEnter() override;

    // The contest panel the scene shows over the map: the grade asked for, the garrison time
    // and the pop-ups are its. Without one, grade 1, no garrison and pop-ups over the map.
    void showOnPanel(ContestIslandLayer* panel) { m_panel = panel; }

    // Asks for the current grade's rooms; the reply redraws the map.
    void requestIslandList();
    // Redraws every island from the rooms held.
    void refreshIslands();
    // Opens the pop-up of the island (nothing for an island without a room in the list).
    void openIslandInfo(int islandNumber);

    const std::string& offer() const { return m_offer; }
    const JsonCore::Array& rooms() const { return m_rooms; }
    // The end of the longest holding of the player's island (-1: he holds none).
    int captureEndTime() const { return m_captureEndTime; }
    tide::extension::TDLayerPanZoom* sea() const;

    // The look of a type on an island (child type of the island's body's child 0), or null.
    tide::TDNode* lookOf(int islandNumber, int type);

private:
    void onIslandList(GameServiceResponse* response);
    void onRoomsStale(tide::TDObject* object);
    void onTap(const tide::TDPoint& tap);
    void drawRoom(const JsonCore::Value& room);
    void playCaptureEffect(tide::TDNode* look);
    void onCaptureEffectEnd(tide::TDNode* sprite);
    void showOwnMarks(tide::TDNode* look);
    void updateCaptureCountdown();
    // The panel's garrison end (0 without a panel).
    int garrisonEndTime() const;

    JsonCore::Array m_rooms;
    std::string m_offer;
    int m_captureEndTime = -1;
    int m_ownIsland = -1;
    bool m_showGarrisonMark = true;
    Retained<IslandSeaLayer> m_sea;
    // A sibling under the same scene, living as long as the map.
    ContestIslandLayer* m_panel = nullptr;
};
DEFINE_LAYER_LOADER(LoadAllIslandLayer);
