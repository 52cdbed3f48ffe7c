#pragma once

#include "engine/layouts/TDControlButton.h"
#include "shell/kit/GameLayer.h"

// The outcome of an evolution over the evolution page that sent it: the card and the material
// as they were when it was sent, the evolved card as the record now holds it (with the level
// it kept), and the "fx" timeline. It takes every touch meant for the page below; its confirm
// closes it with the page, which comes back fresh with no card chosen. Main thread.
class EvolutionAnimationLayer : public GameLayer<EvolutionAnimationLayer> {
public:
    static constexpr char kLayout[] = "15_hecheng_jinghua_fx";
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
