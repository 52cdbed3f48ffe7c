#include "battle/CorpUnit.h"

#include "battle/HeroUnit.h"
#include "engine/core/TDArray.h"

namespace {

BattleUnitDoors g_doors;

}  // namespace

void setBattleUnitDoors(const BattleUnitDoors& doors)
{
    g_doors = doors;
}

const BattleUnitDoors& battleUnitDoors()
{
    return g_doors;
}

CorpUnit* CorpUnit::create(BattleCore* core)
{
    auto* corp = new CorpUnit();
    if (!corp->initWithCore(core)) {
        corp->release();
        return nullptr;
    }
    corp->autorelease();
    return corp;
}

bool CorpUnit::initWithCore(BattleCore* core)
{
    if (!TDNode::init()) {
        return false;
    }
    m_units = tide::TDArray::create();
    m_units->retain();
    m_battleCore = core;
    return true;
}

CorpUnit::~CorpUnit()
{
    if (m_units != nullptr) {
        m_units->release();
    }
}

int CorpUnit::buildUnits(const JsonCore::Value&, const JsonCore::Value&, const JsonCore::Value&, int side)
{
    m_side = side;
    return 0;
}

void CorpUnit::refreshTotals(int) {}

BattleCore* CorpUnit::getBattleCore()
{
    return m_battleCore;
}

void CorpUnit::setBattleCore(BattleCore* core)
{
    m_battleCore = core;
}

void CorpUnit::markStarted(int flag)
{
    m_started = flag;
}

SamuriUnit* CorpUnit::getUnitAt(int) const
{
    return nullptr;
}
