#include "battle/HeroUnit.h"

#include "battle/CorpUnit.h"

namespace {

BigCardFiller g_bigCardFiller = nullptr;

}  // namespace

void setBigCardFiller(BigCardFiller filler)
{
    g_bigCardFiller = filler;
}

SamuriUnit* SamuriUnit::create(const JsonCore::Value& info, CorpUnit* corp, int index)
{
    auto* unit = new SamuriUnit();
    if (!unit->initWithInfo(info, corp, index)) {
        unit->release();
        return nullptr;
    }
    unit->autorelease();
    return unit;
}

SamuriUnit::~SamuriUnit() = default;

bool SamuriUnit::initWithInfo(const JsonCore::Value&, CorpUnit* corp, int index)
{
    m_index = index;
    m_corp = tide::TDWeakRef(corp);
    return TDNode::init();
}

bool SamuriUnit::tdTouchBegan(tide::TDTouch*, tide::TDEvent*)
{
    return false;
}
void SamuriUnit::tdTouchMoved(tide::TDTouch*, tide::TDEvent*) {}
void SamuriUnit::tdTouchEnded(tide::TDTouch*, tide::TDEvent*) {}
void SamuriUnit::tdTouchCancelled(tide::TDTouch*, tide::TDEvent*) {}
void SamuriUnit::onEnter()
{
    TDNode::onEnter();
}
void SamuriUnit::onExit()
{
    TDNode::onExit();
}
void SamuriUnit::onEnterTransitionDidFinish()
{
    TDNode::onEnterTransitionDidFinish();
}
void SamuriUnit::onExitTransitionDidStart()
{
    TDNode::onExitTransitionDidStart();
}
void SamuriUnit::layoutPlayerSide(int, int) {}
void SamuriUnit::layoutOpponentSide(int, int) {}
void SamuriUnit::onCardIntroPlay() {}
void SamuriUnit::onCardIntroOut() {}
void SamuriUnit::onCardIntroDone() {}
void SamuriUnit::createHpBar() {}
void SamuriUnit::updateHpBar() {}
void SamuriUnit::playAction(int action)
{
    m_action = action;
}
int SamuriUnit::onSoldierActionDone()
{
    return m_action;
}
void SamuriUnit::playAttackSound() {}
void SamuriUnit::playHitSound() {}
void SamuriUnit::playDieSound() {}
void SamuriUnit::playSkillEffect(int) {}
void SamuriUnit::onSkillEffectDone() {}
void SamuriUnit::attackMove(float, const tide::TDPoint&, tide::TDPoint&) {}
void SamuriUnit::syncTroop(int) {}
void SamuriUnit::refreshTroop(bool) {}
CorpUnit* SamuriUnit::getCorp() const
{
    return static_cast<CorpUnit*>(m_corp.get());
}
