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
#include "state/scene/SceneLoadSteps.h"

using record_reading::intOf;

namespace {

constexpr char kBattleRewardsView[] = "BattleRewardsLayer";

}  // namespace

void BattleRewardsLayer::bindings(Bindings<BattleRewardsLayer>& b)
{
    b.touch(TouchPriority::kModule);
    b.member("RewardsIcon", &BattleRewardsLayer::rewardsIcon);
}

BattleRewardsLayer::~BattleRewardsLayer()
{
    BattleSceneLoadData::sharedBattleSceneLoadData()->battleRecord.setNull();
}

void BattleRewardsLayer::setRewards(const JsonCore::Value& award)
{
    reward = award;
}

void BattleRewardsLayer::onEnterTransitionDidFinish()
{
    PopBaseLayer::onEnterTransitionDidFinish();
    // Opened by name, the award comes with the open arguments.
    const RecordView handed = RecordView(openArgs())["award"];
    if (reward.isNull() && !handed.isNull()) {
        reward = JsonCore::Value(handed.asObject());
    }
    const AwardLook look = awardLookOf(kBattleRewardsView, reward);
    showAwardLook(kBattleRewardsView, rewardsIcon != nullptr ? rewardsIcon->getParent() : nullptr, look,
                  AwardFallback::ItemNothing);
    setNodeVisible(requiredNodeAtPath(kBattleRewardsView, this, {0, 0}), true);
    tide::TDNode* name = requiredNodeAtPath(kBattleRewardsView, this, {0, 0, 0});
    setNodeText(name, lookUpText(look.nameKey));
    setNodeColor(name, qualityColor(look.quality));
    setNodeText(requiredNodeAtPath(kBattleRewardsView, this, {0, 0, 1}), "x" + std::to_string(intOf(reward, "num")));
    setNodeVisible(requiredNodeAtPath(kBattleRewardsView, this, {0, 0, 3}), false);
    setNodeText(requiredNodeAtPath(kBattleRewardsView, this, {0, 0, 5}), lookUpText(look.descKey));
}

namespace {

// The copper of a beaten sea monster, as the chapter screen shows it.
tide::TDNode* openBattleRewardsFixture(tide::TDNode* parent)
{
    BattleRewardsLayer* rewards = loadScreen<BattleRewardsLayer>(parent);
    if (rewards == nullptr) {
        return nullptr;
    }
    JsonCore::Value award;
    award["type"] = "copper";
    award["num"] = 500;
    rewards->setRewards(award);
    parent->addChild(rewards);
    return rewards;
}

}  // namespace

REGISTER_SCREEN(BattleRewardsLayer, openBattleRewardsFixture);
