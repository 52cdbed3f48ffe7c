#pragma once

#include <string>
#include <vector>

#include "engine/layouts/HGVList.h"
#include "engine/layouts/TDControlButton.h"
#include "engine/render/TDLabelTTF.h"
#include "engine/render/TDMenuItemImage.h"
#include "data/CardTables.h"
#include "json/JsonValue.h"
#include "screens/cards/DevelopPages.h"
#include "shell/kit/GameLayer.h"

class CardStrip;
struct EvolutionEnsured;

// The evolution page of the development frame: the hero picked in the card picker (mode 1;
// the frame hands it in the page's Args) beside the material its row names and the card it
// becomes, the skills and affections it loses and gains, a strip of the player's free copies of
// the material and the two prices. A normal evolution costs copper (less for a material of a higher level), a
// perfect one cash behind the VIP level of the hero's quality; the server evolves
// ("rcard.evolve") and the result display ("EvolutionAnimationLayer") shows the outcome over
// the page. The page never refreshes in place: a new card and the result's confirm each bring
// a fresh page (RebuildingPage). Main thread.
class EvolutionLayer : public GameLayer<EvolutionLayer>, public RebuildingPage {
public:
    static constexpr char kLayout[] = "15_hecheng_jinhua_new";
    // The card to evolve: the card picked last.
    using Args = DevelopPageArgs;
    static void bindings(Bindings<EvolutionLayer>& b);

    void onNodeLoaded(tide::TDNode* node, tide::extension::TDNodeLoader* loader) override;
    void onExit() override;

    // Common keys go from both lists pair by pair (the first equal one of after for each of
    // before); what stays in before is lost, what stays in after is gained.
    static void strikeOutCommon(std::vector<std::string>& before, std::vector<std::string>& after);

    // What the result display reads: the keys of the card and the material, and their records
    // as they stood when the evolution was sent.
    const std::string& cardKey() const { return m_cardKey; }
    const std::string& materialCardKey() const { return m_materialCardKey; }
    const JsonCore::Value& cardSnapshot() const { return m_cardSnapshot; }
    const JsonCore::Value& materialSnapshot() const { return m_materialSnapshot; }

    // The material cards offered (copies), in strip order.
    const JsonCore::Array& materialCards() const;
    CardStrip* getMaterialStrip() const { return m_materials; }
    int materialCardId() const { return m_materialCardId; }
    int copperCost() const { return m_copperCost; }

    // The strip's cell of the index was tapped.
    void chooseMaterial(int index);
    // The records of the card and the chosen material, as they stand now, become the
    // before-pictures of the result.
    void takeSnapshots();
    // The result display over the page, with its sound; false when it did not load.
    bool showResult();

    // The layout's buttons and the replies.
    void onChooseEvolutionCard(tide::TDObject* sender);
    void onOpenSortMenu(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onEnsureEvolution(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onPerfectEvolution(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void onEvolveResponse(GameServiceResponse* response);
    void onPerfectEvolveResponse(GameServiceResponse* response);

private:
    // The player confirmed the result display: the page leaves with it and comes back fresh.
    void onResultEnsured(const EvolutionEnsured& ensured);
    void refresh();
    void showNoCard();
    void showSkillPreview();
    JsonCore::Array eligibleMaterials(const CardRow& row) const;
    // The refusals both buttons share; false after telling the player.
    bool checkChosen(bool guideStep);
    void sendEvolve(const char* kind, void (EvolutionLayer::*handler)(GameServiceResponse*));
    void onReply(GameServiceResponse* response);

    Retained<tide::TDNode> m_cardMask;
    Retained<tide::TDNode> m_materialMask;
    Retained<tide::TDNode> m_qualityHead;
    Retained<tide::extension::TDControlButton> m_sortButton;
    Retained<tide::TDMenuItemImage> m_chooseCardButton;
    Retained<tide::TDLabelTTF> m_targetName;
    Retained<tide::TDLabelTTF> m_skill1Left;
    Retained<tide::TDLabelTTF> m_skill1Right;
    Retained<tide::TDLabelTTF> m_skill2Left;
    Retained<tide::TDLabelTTF> m_skill2Right;
    Retained<tide::TDLabelTTF> m_skill3Left;
    Retained<tide::TDLabelTTF> m_skill3Right;
    Retained<tide::TDLabelTTF> m_copperLabel;
    Retained<tide::TDLabelTTF> m_cashLabel;
    Retained<tide::TDNode> m_voidCard;
    Retained<tide::TDNode> m_cardView;
    Retained<tide::TDNode> m_materialView;
    Retained<tide::TDNode> m_targetView;
    Retained<tide::TDNode> m_skillListNode;
    Retained<tide::TDNode> m_afterSkillListNode;

    int m_copperCost = 0;
    int m_materialCardId = -1;
    bool m_materialChosen = false;
    std::string m_targetCardKey;
    std::string m_cardKey;
    std::string m_materialCardKey;
    JsonCore::Value m_cardSnapshot;
    JsonCore::Value m_materialSnapshot;

    CardStrip* m_materials = nullptr;  // a child
    HGVList* m_skillList = nullptr;    // a child of the skill list's node
};
DEFINE_LAYER_LOADER(EvolutionLayer);
