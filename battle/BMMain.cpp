/*
 * Runs the battle bar's speed and skip controls. Loading lays the bar out with both buttons
 * disabled, and applySpeedLevel enables them once a rate is in force. The chosen level lives in
 * the player's record, not in this class: onButtonSpeed writes a new level there, and
 * playAtChosenSpeed reads it back, turns it into a usable rate and hands that to the core and the
 * scheduler. Skipping puts the time scale back to normal before it changes the core's state.
 */
#include "battle/BMMain.h"

#include <string>

#include "base/TDLog.h"
#include "battle/BattleCoreDoor.h"
#include "battle/BattleHudDoors.h"
#include "battle/BattleRecord.h"
#include "battle/JsonMembers.h"
#include "data/BattleDisplayTables.h"
#include "data/TableXml.h"
#include "data/VipFunctionLevel.h"
#include "engine/core/TDDirector.h"
#include "engine/core/TDScheduler.h"
#include "engine/layouts/TDControlButton.h"
#include "foundation/GameUtils.h"
#include "foundation/TextLookup.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/Overlays.h"
#include "shell/kit/ScreenRegistration.h"
#include "state/player/ProgressRecordEdits.h"
#include "state/scene/PlayerLoadData.h"

using tide::extension::TDControlButton;

namespace {

void placeNode(tide::TDNode* node, float x, float y)
{
    if (node != nullptr) {
        node->setPosition(tide::TDPoint(x, y));
    }
}

void enableButton(TDControlButton* button, bool enabled)
{
    if (button != nullptr) {
        button->setEnabled(enabled);
    }
}

int speedLevel()
{
    return PlayerLoadData::sharedPlayerLoadData()->record.fightSpeedIndex;
}

// The speed table's entry of the level, or null.
const JsonCore::Value* speedEntry(int level)
{
    auto it = FightSpeedTable.find(std::to_string(level));
    return it != FightSpeedTable.getEnd() ? &it->second : nullptr;
}

int recordType()
{
    return jsonMember(hudBattleRecord(), "type").getInt();
}

}  // namespace

BattleSpeed battleSpeedForLevel(int level)
{
    const JsonCore::Value* entry = speedEntry(level);
    // A missing entry counts as rate 0 and so takes the same fallback as an unusable rate.
    const int rate = entry != nullptr ? textToInt(jsonMember(*entry, "rate").getString()) : 0;
    if (rate >= 1) {
        return BattleSpeed{level, rate};
    }
    // A rate of 0 would stop the game's time: level 1 stands in, else the plain speed.
    BattleSpeed fallback;
    // The check ends the recursion: level 1 without a usable rate keeps the defaults, level 1 at
    // rate 1. The caller gets the level actually used, so asking for an absent level 7 returns
    // level 1.
    if (level != 1) {
        fallback = battleSpeedForLevel(1);
    }
    tide::logMessage("BMMain: no usable battle speed for level %d; level %d at rate %d instead", level, fallback.level,
                     fallback.rate);
    return fallback;
}

bool battleSkipAllowed(int battleType, int vip, int missionStars)
{
    // One condition is enough: a mission battle with one star needs the VIP level, while two stars
    // pass at any VIP level.
    return vip >= getVipLevelForFunction("vip_skip") || missionStars > 1 || battleType != kBattleTypeMission;
}

void BMMain::bindings(Bindings<BMMain>& b)
{
    b.control("onButtonSkip", &BMMain::onButtonSkip);
    b.control("onButtonSpeed", &BMMain::onButtonSpeed);
}

void BMMain::onNodeLoaded(tide::TDNode* node, tide::extension::TDNodeLoader* loader)
{
    const tide::TDSize window = tide::TDDirector::sharedDirector()->getWinSize();
    placeNode(getChildByTag(kPlayerPanelTag), 0, window.height);
    placeNode(getChildByTag(kOpponentPanelTag), window.width, window.height);
    placeNode(getChildByTag(kTurnGroupTag), window.width / 2, window.height);

    // The buttons wait for playback to start.
    enableButton(getSpeedButton(), false);
    enableButton(getSkipButton(), false);

    const int type = recordType();
    // The ladder loses only the skip group; the opening demo loses the speed group as well.
    if (type == kBattleTypeOpeningDemo || type == kBattleTypeLadder) {
        setNodeVisible(getChildByTag(kSkipGroupTag), false);
    }
    if (type == kBattleTypeOpeningDemo) {
        setNodeVisible(getChildByTag(kSpeedGroupTag), false);
    }
    showSpeedLevel();
}

void BMMain::setTurn(int turns)
{
    setNodeText(nodeAtPath(this, {kTurnGroupTag, 0}), std::to_string(turns));
}

void BMMain::showSpeedLevel()
{
    setNodeText(nodeAtPath(this, {kSpeedGroupTag, 2}), std::to_string(speedLevel()));
}

void BMMain::applySpeedLevel()
{
    // The rate is in force before either button can be pressed.
    playAtChosenSpeed();
    enableButton(getSkipButton(), true);
    enableButton(getSpeedButton(), true);
}

void BMMain::onButtonSpeed(tide::TDObject* sender, tide::extension::TDControlEvent event)
{
    const int next = speedLevel() + 1;
    // The table's size serves as the highest level: with three entries, level 3 leads to 4, which
    // wraps to 1.
    if (next > static_cast<int>(FightSpeedTable.getSize())) {
        progress_record::chooseFightSpeed(1);
    } else {
        // An absent entry is replaced by an empty value, so the member lookups below never go
        // through a null pointer.
        static const JsonCore::Value kNoEntry{};
        const JsonCore::Value* found = speedEntry(next);
        const JsonCore::Value& entry = found != nullptr ? *found : kNoEntry;
        const std::string& unlockText = jsonMember(entry, "unlock_lv").getString();
        if (PlayerLoadData::sharedPlayerLoadData()->record.level >= textToInt(unlockText)) {
            progress_record::chooseFightSpeed(next);
        } else {
            showTip(lookUpText("@pop_fightspeed", {unlockText, jsonMember(entry, "index").getString()}));
            // A locked level sends the player back to 1 instead of leaving the level as it was, so
            // the button keeps cycling through the unlocked ones.
            progress_record::chooseFightSpeed(1);
        }
    }
    playAtChosenSpeed();
}

void BMMain::playAtChosenSpeed()
{
    const BattleSpeed speed = battleSpeedForLevel(speedLevel());
    // Writes back the level that was really used, so that the record, the rate and the label agree
    // after a fallback. The label reads the record, which is why it is refreshed last.
    progress_record::chooseFightSpeed(speed.level);
    if (m_battleCore != nullptr) {
        m_battleCore->setPlaySpeed(static_cast<float>(speed.rate));
    }
    tide::TDDirector::sharedDirector()->getScheduler()->setTimeScale(static_cast<float>(speed.rate));
    showSpeedLevel();
}

void BMMain::onButtonSkip(tide::TDObject* sender, tide::extension::TDControlEvent event)
{
    // Before playback starts, a press is dropped without a tip.
    if (m_battleCore == nullptr || m_battleCore->getBattleState() < kBattleStatePlaying) {
        return;
    }
    const PlayerRecord& player = PlayerLoadData::sharedPlayerLoadData()->record;
    if (!battleSkipAllowed(recordType(), player.vip, hudSelectedMissionStars())) {
        showTip(lookUpText("@pop_pve_1"));
        return;
    }
    // The button is disabled only once the skip is accepted; a refused press leaves it usable.
    if (auto* button = dynamic_cast<TDControlButton*>(sender)) {
        button->setEnabled(false);
    }
    // The time scale belongs to the director's scheduler, not to the battle, so a faster rate
    // would otherwise stay in force after the skip.
    tide::TDDirector::sharedDirector()->getScheduler()->setTimeScale(1.0f);
    m_battleCore->setBattleState(kBattleStateSkipRequested);
}

TDControlButton* BMMain::getSpeedButton()
{
    return nodeAtPath<TDControlButton>(this, {kSpeedGroupTag, 0});
}

TDControlButton* BMMain::getSkipButton()
{
    return nodeAtPath<TDControlButton>(this, {kSkipGroupTag, 0});
}

REGISTER_SCREEN(BMMain, nullptr);
