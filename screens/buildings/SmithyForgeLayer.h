#pragma once

#include <string>

#include "engine/render/TDLabelTTF.h"
#include "engine/render/TDSprite.h"
#include "json/JsonValue.h"
#include "shell/kit/BaseLayers.h"
#include "shell/kit/GameLayer.h"
#include "shell/kit/Retained.h"

class GameServiceResponse;
class HGVList;

// The smithy frame's forge page: every piece of equipment the player owns, best first, four to
// a row; the chosen piece's levels, property values and the price of one strengthening in
// copper (normal) or cash (perfect); one level at a time or, from a VIP level, in a batch. The
// server decides what a strengthening gains; a short effect shows it, and the page takes no tap
// until the effect ends. Main thread only.
class SmithyForgeLayer : public GameLayer<SmithyForgeLayer, SecondZOrderBaseLayer> {
public:
    static constexpr char kLayout[] = "07_tiejiangpu_xinqianghua";
    struct Args {
        // The piece shown first, once; 0 (or a piece no longer held) shows the first entry.
        int preselectedItemId = 0;
        static void fields(ArgFields<Args>& f) { f.field("preselectedItemId", &Args::preselectedItemId); }
    };
    static void bindings(Bindings<SmithyForgeLayer>& b);

    enum ForgeKind { kForgeNormal = 0, kForgePerfect = 1 };

    // The prices of one level: copper for the normal forge, cash for the perfect one.
    static int normalForgeCost(int level, int updateCost, int basicCost);
    static int perfectForgeCost(int level, int quality);
    // The level a piece can reach: twice the smithy's level, at most the piece's maximum.
    static int reachableLevel(int smithyLevel, int maxLevel);
    // The player's equipment of every slot in the kit's equipment order (rules/EquipmentOrder.h).
    static JsonCore::Array collectEquipment();

    void onNodeLoaded(tide::TDNode* node, tide::extension::TDNodeLoader* loader) override;
    void cleanup() override;

    // Rebuilds the list and selects its first entry.
    void fillEquipmentList();
    // A tapped entry's details (sender: its button), or with none the current selection's.
    void showSelectedEquipment(tide::TDObject* sender);

    bool isReady() const { return m_ready; }
    int entryCount() const { return static_cast<int>(m_entries.getSize()); }
    // The id of the piece shown, 0 for none.
    int selectedItemId() const;

private:
    void onForge(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onBatchForge(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onNormalForgeRadio(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onPerfectForgeRadio(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void sendBatchForge(tide::TDObject* dialog);
    void onForgeReply(GameServiceResponse* response);
    void onBatchForgeReply(GameServiceResponse* response);
    void onEffectFinished();

    ForgeKind chosenKind() const;
    // The first failing check of a strengthening (price, the piece's maximum, the smithy's
    // bound) shown in its dialog; true when all pass.
    bool passesForgeChecks(bool continueGuide);
    // Shows what the reply gained; withGuide continues the smithy guide first.
    void showForgeResult(GameServiceResponse* response, bool batch);
    void selectButton(tide::TDNode* button);
    tide::TDNode* entryOf(tide::TDNode* button) const;
    void fillEntry(tide::TDNode* cell, const JsonCore::Value& item, int index);
    void stopEffectTimelines();

    Retained<tide::TDSprite> m_normalHigh;
    Retained<tide::TDSprite> m_perfectHigh;
    Retained<tide::TDNode> m_batchForgeNode;
    Retained<tide::TDNode> m_perfectForgeNode;
    Retained<tide::TDLabelTTF> m_perfectCostLabel;
    Retained<tide::TDLabelTTF> m_normalCostLabel;
    Retained<tide::TDLabelTTF> m_nameLabel;
    Retained<tide::TDLabelTTF> m_currLevelLabel;
    Retained<tide::TDLabelTTF> m_nextLevelLabel;
    Retained<tide::TDLabelTTF> m_currValueLabel;
    Retained<tide::TDLabelTTF> m_nextValueLabel;
    Retained<tide::TDLabelTTF> m_propertyLabel;
    Retained<tide::TDSprite> m_selectSprite;
    Retained<tide::TDNode> m_equipInfo;
    Retained<tide::TDNode> m_normalForgeInfo;

    ForgeKind m_forgeKind = kForgeNormal;
    int m_normalCost = 0;
    int m_perfectCost = 0;
    HGVList* m_list = nullptr;  // a child of the layout
    JsonCore::Array m_entries;
    Retained<tide::TDNode> m_previousButton;
    Retained<tide::TDNode> m_selectedButton;
    JsonCore::Value m_selectedItem;
    tide::extension::TDBAnimationManager* m_effectTimelines = nullptr;
    bool m_ready = true;
    int m_selectedLevel = -1;
    std::string m_propertyKey;
    int m_selectedEffect = -1;
    // The opener's choice, until an entry shows it.
    int m_preselectedItemId = 0;
};
DEFINE_LAYER_LOADER(SmithyForgeLayer);
