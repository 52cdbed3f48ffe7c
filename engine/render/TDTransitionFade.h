#pragma once

#include "engine/core/TDTypes.h"
#include "engine/render/TDTransitionScene.h"

namespace tide {

// Tag and z order of the fade's colour layer among its children.
constexpr int kSceneFade = static_cast<int>(0xFADEFADEu);
constexpr int kSceneFadeZOrder = 2;

// The scene change of the game: a full-window colour layer fades in over the outgoing
// scene, the scenes swap, and the layer fades out over the incoming one, each half taking
// half the duration.
class TDTransitionFade : public TDTransitionScene {
public:
    // Autoreleased; null (logged) for a null scene.
    static TDTransitionFade* create(float duration, TDScene* scene, const tdColor3B& color);

    TDTransitionFade() = default;

    // Adds the colour layer and starts the fade.
    void onEnter() override;
    // Removes the colour layer (without clean-up).
    void onExit() override;
    // Through black.
    bool initWithDuration(float duration, TDScene* scene) override;
    virtual bool initWithDurationColor(float duration, TDScene* scene, const tdColor3B& color);

    // The colour layer's colour; its opacity starts at 0.
    const tdColor4B& getColor() const { return m_tColor; }

private:
    tdColor4B m_tColor = {0, 0, 0, 0};
};

}  // namespace tide
