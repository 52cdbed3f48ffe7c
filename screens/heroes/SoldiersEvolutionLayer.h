#pragma once

#include <string>

#include "engine/render/TDLabelTTF.h"
#include "engine/render/TDSprite.h"
#include "json/JsonValue.h"
#include "shell/kit/GameLayer.h"

// The before/after pop-up of a troop's change ("08_bingzhong_tanchu"): attack, defence and
// speed of the troop the hero led before and of the one it leads now, both at the hero's troop
// level, and the new troop's picture. Its four rows appear 0.3 s apart; until the fourth shows
// every tap is swallowed, then any tap closes it. Reads the hero's card (its Args) after the
// change was merged. Main thread.
class SoldiersEvolutionLayer : public GameLayer<SoldiersEvolutionLayer> {
public:
    static constexpr char kLayout[] = "08_bingzhong_tanchu";
    struct Args {
        // The hero whose troop changed.
        int cardId = 0;
        static void fields(ArgFields<Args>& f) { f.field("card_id", &Args::cardId); }
    };
    // Rows revealed before the pop-up may close.
    static constexpr int kRowCount = 4;
    static void bindings(Bindings<SoldiersEvolutionLayer>& b);

    bool init() override;
    void onNodeLoaded(tide::TDNode* node, tide::extension::TDNodeLoader* loader) override;
    // Swallows every tap; once every row shows, a tap closes the pop-up.
    bool tdTouchBegan(tide::TDTouch* touch, tide::TDEvent* event) override;

    int getRevealCount() const { return m_revealCount; }

private:
    void revealStep(float dt);

    JsonCore::Value m_heroCard;
    std::string m_troopKey;
    int m_revealCount = 0;

    Retained<tide::TDSprite> m_afterSprite;
    Retained<tide::TDLabelTTF> m_attackLabel;
    Retained<tide::TDLabelTTF> m_defenseLabel;
    Retained<tide::TDLabelTTF> m_speedLabel;
    Retained<tide::TDLabelTTF> m_nextAttackLabel;
    Retained<tide::TDLabelTTF> m_nextDefenseLabel;
    Retained<tide::TDLabelTTF> m_nextSpeedLabel;
};
DEFINE_NAMED_LAYER_LOADER(SoldiersEvolutionLayer, "HeroEvolutionLayer");
