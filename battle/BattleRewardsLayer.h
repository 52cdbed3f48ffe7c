#pragma once

#include "engine/render/TDLabelTTF.h"
#include "engine/render/TDSprite.h"
#include "json/JsonValue.h"
#include "shell/kit/BaseLayers.h"
#include "shell/kit/GameLayer.h"

// The small pop-up of one award ("99_zhandou_jiangli"): its picture in its quality frame, its
// name in the quality colour, its count and its description. The chapter screen opens it once
// the award of a beaten sea monster is collected, on its interface layer, handing it the award.
// Any tap closes it; when it goes, the battle record goes with it. Main thread.
class BattleRewardsLayer : public GameLayer<BattleRewardsLayer, PopBaseLayer> {
public:
    static constexpr char kLayout[] = "99_zhandou_jiangli";
    struct Args {
        // {"type", "key", "num"}
        JsonCore::Object award;
        static void fields(ArgFields<Args>& f) { f.field("award", &Args::award); }
    };
    static void bindings(Bindings<BattleRewardsLayer>& b);

    // Empties the battle load data's record.
    ~BattleRewardsLayer() override;

    // Fills the view from the award once the pop-up is on its running parent.
    void onEnterTransitionDidFinish() override;

private:
    Retained<tide::TDSprite> rewardsIcon;
    Retained<tide::TDNode> awardGroup;
    Retained<tide::TDLabelTTF> awardNameLabel;
    Retained<tide::TDLabelTTF> awardCountLabel;
    Retained<tide::TDNode> extraAwardRow;
    Retained<tide::TDLabelTTF> awardDescLabel;
};
DEFINE_LAYER_LOADER(BattleRewardsLayer);
