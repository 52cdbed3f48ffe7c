#pragma once

#include <string>

#include "engine/render/TDLabelTTF.h"
#include "shell/kit/BaseLayers.h"
#include "shell/kit/GameLayer.h"

// What a card of the card table is, for a freshly drawn card or a card of a slot's preview: the
// big card, its base hit points and level cap, its default troop with that troop's values, the
// troops it can lead (the default one marked) and its skills in tabs with their unlock levels and
// descriptions. Table data only; only its close button closes it. Main thread.
class LotteryCardInfoLayer : public GameLayer<LotteryCardInfoLayer, SecondZOrderBaseLayer> {
public:
    static constexpr char kLayout[] = "06_zhaohuanta_kapaixinxi_new";
    static constexpr int kSlots = 5;
    struct Args {
        // The card shown (none when empty) and its level (0 shows no level).
        std::string cardKey;
        int level = 0;
        static void fields(ArgFields<Args>& f)
        {
            f.field("cardKey", &Args::cardKey);
            f.field("level", &Args::level);
        }
    };
    static void bindings(Bindings<LotteryCardInfoLayer>& b);

    void onNodeLoaded(tide::TDNode* node, tide::extension::TDNodeLoader* loader) override;
    const std::string& getCardKey() const { return m_cardKey; }

    // A skill tab's button; null shows the first tab.
    void onSkillSelected(tide::TDObject* sender);
    void onClose(tide::TDObject* sender, tide::extension::TDControlEvent event);

private:
    // Fills the pop-up with the card of that key; level 0 shows no level.
    void setCard(const std::string& cardKey, int level);
    void showTroops(const std::string& troopList, const std::string& defaultTroop);
    void resetSkillSlots();
    void showSkills();
    void markChosenTab(int chosen);
    void showSkillDescription(int tab);

    std::string m_cardKey;
    // The level a card is shown at: the drawn card's, or 1 (where every card starts) for a
    // preview.
    int m_level = 1;
    Retained<tide::TDNode> m_skillNode;
    Retained<tide::TDNode> m_skillDescNode;
    Retained<tide::TDLabelTTF> m_skillUnlockText;
    Retained<tide::TDLabelTTF> m_skillDesc;
    Retained<tide::TDNode> m_troopNode;
    Retained<tide::TDLabelTTF> m_hitPoints;
    Retained<tide::TDLabelTTF> m_maxLevel;
    Retained<tide::TDLabelTTF> m_troopName;
    Retained<tide::TDLabelTTF> m_troopAttack;
    Retained<tide::TDLabelTTF> m_troopDefence;
    Retained<tide::TDLabelTTF> m_troopSpeed;
    Retained<tide::TDLabelTTF> m_cardLevel;
    Retained<tide::TDLabelTTF> m_cardName;
    Retained<tide::TDLabelTTF> m_aptitude;
};
DEFINE_LAYER_LOADER(LotteryCardInfoLayer);
