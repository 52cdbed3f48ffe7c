#include "battle/BMMain.h"

#include "engine/layouts/TDControlButton.h"

void BMMain::bindings(Bindings<BMMain>& b)
{
    b.control("onButtonSkip", &BMMain::onButtonSkip);
    b.control("onButtonSpeed", &BMMain::onButtonSpeed);
}

void BMMain::onNodeLoaded(tide::TDNode* node, tide::extension::TDNodeLoader* loader) {}

void BMMain::setTurn(int turns) {}

void BMMain::applySpeedLevel() {}

void BMMain::showSpeedLevel() {}

void BMMain::onButtonSpeed(tide::TDObject* sender, tide::extension::TDControlEvent event) {}

void BMMain::onButtonSkip(tide::TDObject* sender, tide::extension::TDControlEvent event) {}

tide::extension::TDControlButton* BMMain::getSpeedButton()
{
    return nullptr;
}

tide::extension::TDControlButton* BMMain::getSkipButton()
{
    return nullptr;
}

BattleSpeed battleSpeedForLevel(int level)
{
    return BattleSpeed{};
}

bool battleSkipAllowed(int battleType, int vip, int missionStars)
{
    return true;
}
