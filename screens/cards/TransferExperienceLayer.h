#pragma once

#include "data/CardTables.h"
#include "engine/layouts/TDBAnimationManager.h"
#include "engine/layouts/TDControlButton.h"
#include "engine/render/TDLabelTTF.h"
#include "engine/render/TDSprite.h"
#include "json/JsonValue.h"
#include "shell/kit/RecordView.h"
#include "screens/cards/DevelopPages.h"
#include "shell/kit/GameLayer.h"

class CardStrip;

// The experience-transfer page of the development frame: the target picked in the card picker
// (mode 2; it starts with the card its Args name) and a strip of the player's other heroes that
// have experience to pass on. A tapped material previews the experience passed, the level and hit points the
// target reaches and the cash price (by the material's level); the server transfers
// ("rcard.entrust"), a short effect plays with the page's buttons off, and the page refreshes
// in place for the same target. Main thread.
class TransferExperienceLayer : public GameLayer<TransferExperienceLayer> {
public:
    static constexpr char kLayout[] = "15_hecheng_chuangong";
    // The first target: the card picked last.
    using Args = DevelopPageArgs;
    static void bindings(Bindings<TransferExperienceLayer>& b);

    // The effect's node on the page, while it plays.
    static constexpr int kEffectTag = 100000;

    void onNodeLoaded(tide::TDNode* node, tide::extension::TDNodeLoader* loader) override;
    // A page closed while its effect plays lets go of the effect's timelines.
    void cleanup() override;

    // The picker (mode 2) chose the target: the material chosen before is dropped and the page
    // shows the target picked.
    void onTargetPicked(const CardPicked& picked);
    void refresh();

    // The material cards offered (copies), in strip order.
    const JsonCore::Array& materialCards() const;
    CardStrip* getMaterialStrip() const { return m_materials; }
    int materialCardId() const { return m_materialCardId; }

    // The strip's cell of the index was tapped.
    void chooseMaterial(int index);

    // The layout's buttons, the valuable material's Ok, the reply and the effect's end.
    void onChooseCardItem(tide::TDObject* sender);
    void onOpenSortMenu(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onEnsureTransferExp(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void sendEntrust(tide::TDObject* dialog);
    void onEntrustResponse(GameServiceResponse* response);
    void onEffectFinished();

private:
    JsonCore::Array eligibleMaterials() const;
    bool targetAtMaxLevel() const;
    void showLevelPreview(const RecordView& material);
    void setButtonsEnabled(bool enabled);

    Retained<tide::TDNode> m_chooseCardNode;
    Retained<tide::TDNode> m_showCardNode;
    Retained<tide::TDNode> m_targetCardNode;
    Retained<tide::TDNode> m_materialCardNode;
    Retained<tide::TDSprite> m_noMaterialSprite;
    Retained<tide::TDLabelTTF> m_initLevel;
    Retained<tide::TDLabelTTF> m_lastLevel;
    Retained<tide::TDLabelTTF> m_initHp;
    Retained<tide::TDLabelTTF> m_lastHp;
    Retained<tide::TDLabelTTF> m_experience;
    Retained<tide::TDLabelTTF> m_cashCostLabel;
    Retained<tide::extension::TDControlButton> m_ensureButton;
    Retained<tide::extension::TDControlButton> m_sortButton;

    // The target's id, below 1 for none.
    int m_targetId = -1;
    bool m_hasTarget = false;
    JsonCore::Value m_targetCard;
    CardRow m_targetRow;
    float m_transferExp = 0.0f;
    int m_newLevel = 0;
    int m_leadership = 0;
    int m_wisdom = 0;
    int m_cashCost = 0;
    int m_materialCardId = -1;

    CardStrip* m_materials = nullptr;  // a child
    // The effect's timelines while it plays (its root holds them).
    tide::extension::TDBAnimationManager* m_effectTimelines = nullptr;
};
DEFINE_LAYER_LOADER(TransferExperienceLayer);
