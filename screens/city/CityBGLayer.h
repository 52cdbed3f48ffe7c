#pragma once

#include "engine/render/TDLabelTTF.h"
#include "shell/common/ScreenFacets.h"
#include "shell/kit/BaseLayers.h"
#include "shell/kit/GameLayer.h"
#include "shell/kit/ScreenResult.h"

class CityPopBaseLayer;
struct PopupFrameClosed;

// The map moved sideways by step points (not against either end): its opener, the city scene,
// lets the background follow.
struct MapScrolled {
    float step = 0;
};

// The harbour city: a map larger than the window that the player drags (its opener lets the
// scene's background follow, MapScrolled), with the buildings on it. Each
// building carries its name and level, an upgrade mark, state marks (plunder, rum, research,
// mana, a free summon), the warship its raid panel, and the guide hints. A tap on a building
// opens its pop-up in a darkened frame on the main interface (a locked one tells its unlock
// level); the marks collect or jump to their screens. Taps that end a drag of more than 20
// points do nothing on the guarded buttons. The marks follow the player record: at load, on
// every building change, every 90 s and when a screen above it closes. Main thread.
class CityBGLayer : public GameLayer<CityBGLayer, DragLayer>, public CityMapView, public HandsResult<MapScrolled> {
public:
    static constexpr char kLayout[] = "01_xiaodao";

    // Map tags under a building.
    static constexpr int kMenuTag = 0;
    static constexpr int kUpgradeMarkTag = 10;
    static constexpr int kPictureTag = 100;
    static constexpr int kGuideHintTag = 200;
    static constexpr int kStateMarkTag = 1;
    static constexpr int kFunctionMarkTag = 11;
    static constexpr int kRaidPanelTag = 2;
    static constexpr int kBuildingCount = 10;

    static void bindings(Bindings<CityBGLayer>& b);

    // Scrolls the map (not while the guide is shown) and the background with it.
    void tdTouchMoved(tide::TDTouch* touch, tide::TDEvent* event) override;
    void onNodeLoaded(tide::TDNode* node, tide::extension::TDNodeLoader* loader) override;

    // The pictures of the unlocked buildings; the locked keep the layout's.
    void showUnlockedBuildings();
    // Names, levels and colours, then the guide hints.
    void updateBuildingLabels();
    // The guide hints of the tower, dock, lab, smithy and warship.
    void updateCityGuideHints();
    // The upgrade and state marks, the raid panel and the activity badge, from the record.
    void refreshBuildingStates();
    // CityMapView: the guide's hint marks.
    void hideBuildingHintMark(int building) override;
    void showBuildingHintMark(int building) override;

    // The building node of that map tag (0 to 9), or null.
    tide::TDNode* buildingNode(int building) const;
    // Whether the current touch has become a drag.
    bool isDragged() const { return isMoved(); }

    // Switches to the high ladder.
    void goToHighLadder();

protected:
    // Back from a screen above: its marks may have changed (an upgrade, a research, a raid).
    void onUncovered() override;

private:
    void onBuildingValueChange(tide::TDObject* object);
    // The labels only: the castle's level and the locks that follow the player's level.
    void onPlayerBaseChange(tide::TDObject* object);
    // A building's level-up result closed: its upgrade effect plays at its place, then goes.
    void onBuildingPromoted(tide::TDObject* object);
    // The buildings' menus and marks are served after the map: every touch resets the drag
    // guard before a button hears it.
    void keepMenusBehindMap();
    void scrollBackground(float step);

    // ---- the openers ----
    void onBuildingTapped(tide::TDObject* sender);
    void onUpgradeMarkTapped(tide::TDObject* sender);
    // The pop-up of the building in a new frame on the main interface, placed beside item
    // (taking the pop-up's timelines unless the guide is shown); the empty frame when the
    // pop-up does not load. The frame.
    CityPopBaseLayer* openBuildingPopup(int building, tide::TDNode* item);
    // A frame for a pop-up, which tells the map when its "out" has ended; null when not made.
    CityPopBaseLayer* makePopupFrame();
    void onPopupFrameClosed(const PopupFrameClosed& closed);
    void openStarPower();
    void openSummonScreen();
    // Loads the screen of that name with the map as owner, hands it the arguments and puts it on
    // the main interface, its timelines handed to it when it takes them. The screen, or null.
    tide::TDNode* openOnInterface(const char* name, const ScreenArgs& args = ScreenArgs());
    void hideGuideHint(int building);

    // ---- the shortcuts ----
    void openRaidTargets(tide::TDObject* sender);
    void openRaidEncounter(tide::TDObject* sender);
    void collectRaidAward(tide::TDObject* sender);
    void onRaidAwardReply(GameServiceResponse* response);
    void collectPlunder(tide::TDObject* sender);
    void onPlunderReply(GameServiceResponse* response);
    void openSummon(tide::TDObject* sender);
    void openRumMarket(tide::TDObject* sender);
    void openSmithy(tide::TDObject* sender);
    void openLab(tide::TDObject* sender);
    void openManaFoster(tide::TDObject* sender);

    // A building's name labels: the plain one and its "_1" twin, which alone takes the colour.
    struct NameLabels {
        const char* name;
        const char* twinName;
        Retained<tide::TDLabelTTF> CityBGLayer::*plain;
        Retained<tide::TDLabelTTF> CityBGLayer::*twin;
    };
    // By map tag.
    static const NameLabels kNameLabels[kBuildingCount];

    Retained<tide::TDNode> m_buildingNode;
    Retained<tide::TDLabelTTF> m_castleLabel, m_castleLabel1;
    Retained<tide::TDLabelTTF> m_tavernLabel, m_tavernLabel1;
    Retained<tide::TDLabelTTF> m_dockLabel, m_dockLabel1;
    Retained<tide::TDLabelTTF> m_towerLabel, m_towerLabel1;
    Retained<tide::TDLabelTTF> m_smithyLabel, m_smithyLabel1;
    Retained<tide::TDLabelTTF> m_labLabel, m_labLabel1;
    Retained<tide::TDLabelTTF> m_marketLabel, m_marketLabel1;
    Retained<tide::TDLabelTTF> m_shipLabel, m_shipLabel1;
    Retained<tide::TDLabelTTF> m_matchLabel, m_matchLabel1;
    Retained<tide::TDLabelTTF> m_powerLabel, m_powerLabel1;
    int m_copperBeforePlunder = 0;
    // Until the first refresh after loading has run: it leaves the main interface alone.
    bool m_firstRefresh = true;
};
DEFINE_LAYER_LOADER(CityBGLayer);
