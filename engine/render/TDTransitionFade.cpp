/*
 * Covers a scene change with a colour layer whose opacity rises and falls, driven by one action
 * sequence that onEnter starts. The sequence calls back into the base class, first to swap which
 * scene is visible and at the end to hand over.
 */
#include "engine/render/TDTransitionFade.h"

#include "engine/core/TDActionInstant.h"
#include "engine/core/TDActionInterval.h"
#include "engine/core/TDLayer.h"

namespace tide {

TDTransitionFade* TDTransitionFade::create(float duration, TDScene* scene, const tdColor3B& color)
{
    TDTransitionFade* fade = new TDTransitionFade();
    // A fade without a scene to change to would fail as soon as it is shown.
    if (!fade->initWithDurationColor(duration, scene, color)) {
        fade->release();
        return nullptr;
    }
    fade->autorelease();
    return fade;
}

bool TDTransitionFade::initWithDurationColor(float duration, TDScene* scene, const tdColor3B& color)
{
    // The qualified call matters: a plain initWithDuration would dispatch to the override below,
    // which calls this method again without end.
    if (!TDTransitionScene::initWithDuration(duration, scene)) {
        return false;
    }
    m_tColor = tdColor4B{color.r, color.g, color.b, 0};
    return true;
}

bool TDTransitionFade::initWithDuration(float duration, TDScene* scene)
{
    return initWithDurationColor(duration, scene, kColorBlack);
}

void TDTransitionFade::onEnter()
{
    TDTransitionScene::onEnter();
    if (m_pInScene == nullptr) {
        return;
    }
    TDLayerColor* layer = TDLayerColor::create(m_tColor);
    // Hidden until the layer is opaque. With a duration of 1.2 seconds, hideOutShowIn swaps the
    // scenes at 0.6 and finish runs at 1.2.
    m_pInScene->setVisible(false);
    addChild(layer, kSceneFadeZOrder, kSceneFade);
    const float half = m_fDuration * 0.5f;
    getChildByTag(kSceneFade)
        ->runAction(TDSequence::create(
            TDFadeIn::create(half), TDCallFunc::create(this, callfunc_selector(TDTransitionScene::hideOutShowIn)),
            TDFadeOut::create(half), TDCallFunc::create(this, callfunc_selector(TDTransitionScene::finish)), nullptr));
}

void TDTransitionFade::onExit()
{
    TDTransitionScene::onExit();
    removeChildByTag(kSceneFade, false);
}

}  // namespace tide
