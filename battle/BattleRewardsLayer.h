#pragma once

#include "engine/render/TDSprite.h"
#include "json/JsonValue.h"
#include "shell/kit/BaseLayers.h"
#include "shell/kit/GameLayer.h"

// The small pop-up of one award ("99_zhandou_jiangli"): its picture in its quality frame, its
// name in the quality colour, its count and its description. The chapter screen opens it once
// the award of a beaten sea monster is collected, on its interface layer, after setRewards.
// Any tap closes it; when it goes, the battle record goes with it. Main thread.
class BattleRewardsLayer : public GameLayer<BattleRewardsLayer, PopBaseLayer> {
public:
    static constexpr char kLayout[] = "99_zhandou_jiangli";
    static void bindings(Bindings<BattleRewardsLayer>& b);

    // Empties the battle load data's record.
    ~BattleRewardsLayer() override;

    // A copy of the award {"type", "key", "num"}; call it before the pop-up is added.
    void setRewards(const JsonCore::Value& award);
    // Fills the view from the award once the pop-up is on its running parent.
    void onEnterTransitionDidFinish() override;

private:
    JsonCore::Value reward;
    Retained<tide::TDSprite> rewardsIcon;
};
DEFINE_LAYER_LOADER(BattleRewardsLayer);
