#pragma once

#include "engine/layouts/TDControlButton.h"
#include "engine/render/TDSprite.h"
#include "shell/kit/BaseLayers.h"
#include "shell/kit/GameLayer.h"
#include "state/player/PlayerRecord.h"

// The level-up result: the building's name and new level and what the level brought, per
// building (a bonus gained, functions and buildings unlocked, cards to summon, research). It
// reads the player record as it stands once the level has risen, and the design tables for
// the level before. The castle's result is the player's level-up: it reports the level, offers
// a screenshot to share and closes only with its close button; any other closes on a tap and
// then tells the city map, which plays the upgrade effect at the building. Opened through
// showBuildingPromotion (shell/kit/CityBuildings.h) with the building's key. Main thread only.
class BuildingPromotionLayer : public GameLayer<BuildingPromotionLayer, PopBaseLayer> {
public:
    static constexpr char kLayout[] = "42_shengji";
    // The glow over the result.
    static constexpr char kGlowLayout[] = "88_shengjitexiao";
    // Posted as a building's result has closed, with its key (a TDString): the city map plays
    // the upgrade effect at the building.
    static constexpr char kPromotedNotification[] = "building_promotion_closed";
    // The screenshot the share screen sends, in the writable folder.
    static constexpr char kScreenshotFile[] = "Farrowick.jpg";

    struct Args {
        // "castle" ... "market"; "" shows the layout as it is.
        std::string buildingKey;
        static void fields(ArgFields<Args>& f) { f.field("buildingKey", &Args::buildingKey); }
    };

    static void bindings(Bindings<BuildingPromotionLayer>& b);

    void onNodeLoaded(tide::TDNode* node, tide::extension::TDNodeLoader* loader) override;
    void onEnterTransitionDidFinish() override;
    // Every touch stays here; outside the castle's result it closes the result.
    bool tdTouchBegan(tide::TDTouch* touch, tide::TDEvent* event) override;

    // The end of "out": the map hears of it (not for the castle), then the result goes.
    void onCloseFinished();

private:
    void onClose(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onShare(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onCardTapped(tide::TDObject* sender);
    void close();

    void fillTitle(const std::string& key, int level);
    void fillCastle(tide::TDNode* panel, int level);
    void fillTavern(tide::TDNode* panel, int level);
    void fillDock(tide::TDNode* panel, int level);
    void fillTower(tide::TDNode* panel, int level);
    void fillLab(tide::TDNode* panel, int level);
    // The building's panel, or null for a key without one.
    tide::TDNode* panelOf(const std::string& key) const;
    // The snapshot's record of the building (the castle's for any other key).
    const JsonCore::Value* buildingRecordOf(const std::string& key) const;

    // The record as the result was built.
    PlayerRecord snapshot;
    bool closesByButtonOnly = false;
    bool m_closing = false;
    Retained<tide::TDSprite> TeamTitleSprite;
    Retained<tide::TDSprite> BuildingTitleSprite;
    Retained<tide::extension::TDControlButton> CloseButton;
    // The name and level of the building.
    Retained<tide::TDNode> m_title;
    // One panel per building, hidden until filled.
    // The castle's share control, and the strips of the tower's cards and the lab's research
    // with their captions.
    Retained<tide::TDNode> m_shareButton;
    Retained<tide::TDNode> m_towerCardsCaption, m_towerCardStrip, m_labResearchCaption, m_labResearchStrip;
    Retained<tide::TDNode> m_castlePanel, m_tavernPanel, m_dockPanel, m_towerPanel, m_smithyPanel, m_labPanel,
        m_marketPanel;
    struct PanelMember {
        const char* key;
        const char* name;
        Retained<tide::TDNode> BuildingPromotionLayer::*field;
    };
    static const PanelMember kPanels[7];
};
DEFINE_LAYER_LOADER(BuildingPromotionLayer);
