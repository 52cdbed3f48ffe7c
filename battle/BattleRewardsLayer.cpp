/*
 * Fills a pop-up for one award and ties the finished battle's record to the pop-up's lifetime. The
 * layout's nodes are bound by name to retained members, and the award arrives in the layer's
 * arguments. When the enter transition has finished, one look is worked out from the award and
 * supplies picture, name, quality colour and description, while the count is read from the award
 * itself. The destructor then forgets the finished battle.
 */
#include "battle/BattleRewardsLayer.h"

#include <string>

#include "engine/render/TDSprite.h"
#include "foundation/TextLookup.h"
#include "shell/kit/GameResources.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/RecordView.h"
#include "shell/kit/ScreenRegistration.h"
#include "shell/views/AwardCells.h"
#include "state/player/RecordReading.h"
#include "state/scene/FinishedBattle.h"

using record_reading::intOf;

void BattleRewardsLayer::bindings(Bindings<BattleRewardsLayer>& b)
{
    b.member("RewardsIcon", &BattleRewardsLayer::rewardsIcon);
    b.member("AwardGroup", &BattleRewardsLayer::awardGroup);
    b.member("AwardNameLabel", &BattleRewardsLayer::awardNameLabel);
    b.member("AwardCountLabel", &BattleRewardsLayer::awardCountLabel);
    b.member("ExtraAwardRow", &BattleRewardsLayer::extraAwardRow);
    b.member("AwardDescLabel", &BattleRewardsLayer::awardDescLabel);
}

BattleRewardsLayer::~BattleRewardsLayer()
{
    finished_battle::forget();
}

void BattleRewardsLayer::onEnterTransitionDidFinish()
{
    PopBaseLayer::onEnterTransitionDidFinish();
    const JsonCore::Value reward(args().award);
    const AwardLook look = awardLookOf(kView, reward);
    // The look is drawn on the icon's parent rather than on the icon; an unbound icon passes null
    // instead of being dereferenced.
    showAwardLook(kView, rewardsIcon != nullptr ? rewardsIcon->getParent() : nullptr, look, AwardFallback::ItemNothing);
    setNodeVisible(awardGroup, true);
    setNodeText(awardNameLabel, lookUpText(look.nameKey));
    setNodeColor(awardNameLabel, qualityColor(look.quality));
    setNodeText(awardCountLabel, "x" + std::to_string(intOf(reward, "num")));
    // One award is all this pop-up fills in, so the row for a further one is hidden.
    setNodeVisible(extraAwardRow, false);
    setNodeText(awardDescLabel, lookUpText(look.descKey));
}

namespace {

// The copper of a beaten sea monster, as the chapter screen shows it.
tide::TDNode* openBattleRewardsFixture(tide::TDNode* parent)
{
    // With these values the count label reads "x500".
    JsonCore::Object award;
    award["type"] = "copper";
    award["num"] = 500;
    return openScreen<BattleRewardsLayer>(parent, BattleRewardsLayer::Args{award});
}

}  // namespace

REGISTER_SCREEN(BattleRewardsLayer, openBattleRewardsFixture);
