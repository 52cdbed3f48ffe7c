#pragma once

#include "engine/layouts/TDControlButton.h"
#include "json/JsonValue.h"
#include "shell/kit/GameLayer.h"
#include "shell/kit/ScreenResult.h"

// The player confirmed the outcome of an evolution.
struct EvolutionEnsured {};

// The outcome of an evolution over the evolution page that sent it: the card and the material
// as they were when it was sent (its Args), the evolved card (its id in the Args) as the record
// now holds it (with the level it kept), and the "fx" timeline. It takes every touch meant for the page below; its
// confirm hands EvolutionEnsured back to the page, which closes it with itself and comes back
// fresh with no card chosen. Opened without a card, it shows the evolved card alone. Main thread.
class EvolutionAnimationLayer : public GameLayer<EvolutionAnimationLayer>, public HandsResult<EvolutionEnsured> {
public:
    static constexpr char kLayout[] = "15_hecheng_jinghua_fx";
    struct Args {
        // The card evolved, as the record holds it now.
        int cardId = -1;
        std::string cardKey;
        JsonCore::Value cardSnapshot;
        std::string materialKey;
        JsonCore::Value materialSnapshot;
        static void fields(ArgFields<Args>& f)
        {
            f.field("card_id", &Args::cardId);
            f.field("card_key", &Args::cardKey);
            f.field("card", &Args::cardSnapshot);
            f.field("material_key", &Args::materialKey);
            f.field("material", &Args::materialSnapshot);
        }
    };
    static void bindings(Bindings<EvolutionAnimationLayer>& b);

    void onEnterTransitionDidFinish() override;

    void onEnsure(tide::TDObject* sender, tide::extension::TDControlEvent event);

private:
    void showResultCard(int keptLevel);

    Retained<tide::TDNode> m_originalCard;
    Retained<tide::TDNode> m_materialCard;
    Retained<tide::TDNode> m_evolvedCard;
    Retained<tide::extension::TDControlButton> m_ensureButton;
};
DEFINE_LAYER_LOADER(EvolutionAnimationLayer);
