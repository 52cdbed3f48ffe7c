#include "battle/BattleHud.h"

#include "battle/BMMain.h"

BattleHud* BattleHud::create()
{
    BattleHud* hud = new BattleHud();
    if (!hud->init()) {
        hud->release();
        return nullptr;
    }
    hud->autorelease();
    return hud;
}

bool BattleHud::init()
{
    if (!TDLayer::init()) {
        return false;
    }
    for (int& slot : m_effectSlots) {
        slot = -1;
    }
    return true;
}

void BattleHud::onEnter()
{
    TDLayer::onEnter();
}

void BattleHud::onExit()
{
    TDLayer::onExit();
}

void BattleHud::onEnterTransitionDidFinish()
{
    TDLayer::onEnterTransitionDidFinish();
}

void BattleHud::setBattleCore(BattleCoreDoor* core)
{
    m_battleCore = core;
}

BMMain* BattleHud::getSpeedBar()
{
    return dynamic_cast<BMMain*>(getChildByTag(kSpeedBarTag));
}

void BattleHud::buildSidePanels() {}
void BattleHud::showLeaderCard(const JsonCore::Value& info) {}
void BattleHud::updateSidePanel(const JsonCore::Value& info) {}

bool BattleHud::addEffect(int index, int tag)
{
    return false;
}

void BattleHud::removeEffect(int tag) {}

int BattleHud::takeEffectSlot()
{
    return -1;
}

void BattleHud::playIntroTransition() {}
void BattleHud::onTransitionRun3Done() {}
void BattleHud::onTransitionRun2Done() {}
void BattleHud::onUnitsEntered() {}
void BattleHud::onTransitionDone() {}
void BattleHud::playStartEffect() {}
void BattleHud::onStartEffectDone() {}
void BattleHud::showDamageNumber(const std::string& text, const tide::TDPoint& position, int kind) {}
void BattleHud::showSkillName(const std::string& text, const tide::TDPoint& position) {}
void BattleHud::showResult() {}
void BattleHud::runIntroWithoutEffect() {}

int battleEffectIndex(const std::string& id)
{
    return 0;
}
