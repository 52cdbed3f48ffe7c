#pragma once

#include "data/CardTables.h"
#include "engine/layouts/TDControlButton.h"
#include "engine/render/TDLabelBMFont.h"
#include "engine/render/TDLabelTTF.h"
#include "engine/render/TDMenu.h"
#include "engine/render/TDMenuItemImage.h"
#include "engine/render/TDProgressTimer.h"
#include "engine/render/TDSprite.h"
#include "json/JsonValue.h"
#include "screens/cards/CompositionPreview.h"
#include "screens/cards/CompositionRules.h"
#include "screens/cards/DevelopPages.h"
#include "shell/kit/GameLayer.h"

class CardStrip;

// The composition page of the development frame: the target hero picked in the card picker
// (which the frame hands it in its Args) as a big card, up to eight material cards taken from
// the player's spare cards (experience cards first, then free heroes), the preview of the
// experience gained, the level reached with its progress, the stats there and the copper it
// costs, and the merge ("rcard.merge_card") with its effect and the pop-up of what was gained.
// The page never refreshes in place: a new target, a merge that gained no level and the
// pop-up's closing each replace it by a fresh page (RebuildingPage), which starts without
// materials. What it decides without a node is in CompositionRules.h and
// CompositionPreview.h. Main thread.
class CompositeLayer : public GameLayer<CompositeLayer>, public RebuildingPage {
public:
    static constexpr char kLayout[] = "15_hecheng_hecheng_new";
    // The target: the card picked last.
    using Args = DevelopPageArgs;
    static void bindings(Bindings<CompositeLayer>& b);

    static constexpr int kSlotCount = CompositionRules::kSlotCount;

    void onNodeLoaded(tide::TDNode* node, tide::extension::TDNodeLoader* loader) override;
    // A page leaving with its reload flag set makes way for a fresh one.
    void onExit() override;

    // The material in the slot (0 to 7), -1 when empty.
    int materialAt(int slot) const;
    // The spare cards offered, in their order on the strip.
    const JsonCore::Array& pool() const;
    CardStrip* getPoolStrip() const { return m_pool; }
    float gainedExp() const { return m_rules.gainedExp(); }
    int copperCost() const { return m_rules.copperCost(); }
    tide::TDProgressTimer* getLevelTimer() const { return m_levelTimer; }

    // The layout's buttons.
    void removeMaterial(tide::TDObject* sender);
    void openCardPicker(tide::TDObject* sender);
    void onResultClosed(tide::TDObject* sender);
    void toggleSortMenu(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onEnsureComposite(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void quickChoose(tide::TDObject* sender, tide::extension::TDControlEvent event);
    // The valuable materials' Ok, and the merge's reply and effect.
    void sendMergeRequest(tide::TDObject* dialog);
    void onMergeReply(GameServiceResponse* response);
    void onMergeEffectDone();
    // The page's buttons, and the frame's tabs and close, take taps or not.
    void setControlsEnabled(bool enabled);

private:
    void showTarget();
    void wrapProgressBar();
    void showEmptyTarget();
    // The player's free spare cards (CompositionRules::poolOf).
    JsonCore::Array poolCards() const;
    void showChosenMarks();
    tide::TDNode* chosenMarkOf(int poolIndex) const;
    int poolIndexOf(int cardId) const;
    // Puts the pool card at the index into the first empty slot (a tap on the strip, or quick
    // choose without one).
    void addMaterial(int poolIndex, bool tapped);
    bool targetAtMaxLevel() const;
    void showPreview();
    void showOwnProgress();
    void showProgress(int percent);
    void leaveForFreshPage();

    Retained<tide::TDMenu> m_materialMenu;
    Retained<tide::extension::TDControlButton> m_sortButton;
    Retained<tide::extension::TDControlButton> m_quickChooseButton;
    Retained<tide::extension::TDControlButton> m_ensureButton;
    Retained<tide::TDMenuItemImage> m_chooseTargetButton;
    Retained<tide::TDLabelTTF> m_curLevel;
    Retained<tide::TDLabelTTF> m_nextLevel;
    Retained<tide::TDLabelTTF> m_curAttack;
    Retained<tide::TDLabelTTF> m_nextAttack;
    Retained<tide::TDLabelTTF> m_curDefence;
    Retained<tide::TDLabelTTF> m_nextDefence;
    Retained<tide::TDLabelTTF> m_curHitPoints;
    Retained<tide::TDLabelTTF> m_nextHitPoints;
    Retained<tide::TDLabelTTF> m_gainedExpLabel;
    Retained<tide::TDLabelTTF> m_copperLabel;
    Retained<tide::TDSprite> m_levelBar;
    Retained<tide::TDLabelTTF> m_levelPercent;
    Retained<tide::TDNode> m_bigCard;
    Retained<tide::TDNode> m_materialViews;
    Retained<tide::TDNode> m_effects01;
    Retained<tide::TDNode> m_effects02;
    Retained<tide::TDNode> m_voidCard;
    Retained<tide::TDNode> m_skillNode;
    Retained<tide::TDLabelTTF> m_firstSkillName;
    Retained<tide::TDLabelTTF> m_secondSkillName;
    // The result pop-up's labels, bound when it loads.
    Retained<tide::TDLabelBMFont> m_gainedLevels;
    Retained<tide::TDLabelTTF> m_gainedAttack;
    Retained<tide::TDLabelTTF> m_gainedDefence;
    Retained<tide::TDLabelTTF> m_gainedHitPoints;

    // The card ids in the slots, and what each adds to the preview.
    CompositionRules m_rules;

    // The target as it was shown (a copy), and what the preview derives from it once.
    bool m_hasTarget = false;
    JsonCore::Value m_target;
    CardRow m_targetRow;
    int m_targetLevel = 0;
    composition_preview::EquipmentBonus m_bonus;
    composition_preview::Growth m_growth;

    // The materials sent with the merge, in slot order.
    JsonCore::Array m_materialIds;

    CardStrip* m_pool = nullptr;                    // a child
    tide::TDProgressTimer* m_levelTimer = nullptr;  // a child of the progress label's parent
};
DEFINE_LAYER_LOADER(CompositeLayer);
