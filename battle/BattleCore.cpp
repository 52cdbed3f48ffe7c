/*
 * Plays a recorded battle back as a state machine that update steps on a fixed tick. init copies
 * the record, parses it into m_battle and makes the HUD; createCorps must then run before
 * registerUnits, which walks the sides it built. Once the state is raised to ready, playback is
 * set up, and the playing ticks load steps and run their phases until the steps run out or a skip
 * is requested. finishBattle then stops the core's actions and lets the HUD show the result.
 */
#include "battle/BattleCore.h"

#include "base/TDLog.h"
#include "battle/BMMain.h"
#include "battle/BattleHud.h"
#include "battle/BattleHudDoors.h"
#include "battle/CorpUnit.h"
#include "battle/HeroUnit.h"
#include "engine/core/TDActionInstant.h"
#include "engine/core/TDActionInterval.h"
#include "engine/core/TDArray.h"
#include "engine/core/TDDictionary.h"
#include "engine/core/TDDirector.h"
#include "engine/core/TDScheduler.h"

namespace {

constexpr int kCorpsTag0 = 0;
constexpr int kCorpsTag1 = 1;
constexpr int kHudTag = 2;
constexpr int kHudZOrder = 2;
constexpr float kTickInterval = 1.0f / 60;
// A phase that has not risen for this many ticks at time scale 1 is moved on.
constexpr float kStallTicks = 60.0f;

tide::TDScheduler* scheduler()
{
    return tide::TDDirector::sharedDirector()->getScheduler();
}

// This and the next two functions are the doors init hands out for the units. All three accept a
// null core: the reporters then do nothing, and the battle type reads as 0.
void reportUnitActionDone(BattleCore* core)
{
    if (core != nullptr) {
        core->onUnitActionDone();
    }
}

void reportSidePanel(BattleCore* core, const JsonCore::Value& info)
{
    if (core != nullptr && core->getHud() != nullptr) {
        core->getHud()->updateSidePanel(info);
    }
}

// A sea monster's side takes the monster's formation.
int recordBattleType(BattleCore* core)
{
    return core != nullptr ? core->getBattle().type : 0;
}

}  // namespace

SkillShow* SkillShow::create(const std::string& actorId, const std::string& partnerId, const std::string& skillKey,
                             const std::string& effectType)
{
    auto* show = new SkillShow();
    show->actorId = actorId;
    show->partnerId = partnerId;
    show->skillKey = skillKey;
    show->effectType = effectType;
    // The creator's reference is handed to the autorelease pool, so whoever keeps the show for
    // later must retain it.
    show->autorelease();
    return show;
}

BattleCore* BattleCore::create()
{
    auto* core = new BattleCore();
    if (!core->init()) {
        core->release();
        return nullptr;
    }
    core->autorelease();
    return core;
}

BattleCore::BattleCore() = default;

BattleCore::~BattleCore()
{
    // The pointers are still null when TDLayer::init fails, since create then releases the core
    // before the containers are made.
    if (m_corps != nullptr) {
        m_corps->release();
    }
    if (m_unitsById != nullptr) {
        m_unitsById->release();
    }
    if (m_shows != nullptr) {
        m_shows->release();
    }
}

bool BattleCore::init()
{
    if (!TDLayer::init()) {
        return false;
    }
    m_corps = tide::TDArray::createWithCapacity(kBattleSideCount);
    // The container comes back autoreleased; without the retain it would be gone once the pool
    // drains. The destructor gives back the retains of all three.
    m_corps->retain();
    m_unitsById = tide::TDDictionary::create();
    m_unitsById->retain();
    m_shows = tide::TDArray::create();
    m_shows->retain();

    m_record = hudBattleRecord();
    m_battle = BattleRecord::fromValue(m_record);

    m_hud = BattleHud::create();
    if (m_hud == nullptr) {
        tide::logMessage("BattleCore: the battle's HUD cannot be made; the battle cannot be shown");
        return false;
    }
    m_hud->setBattleCore(this);
    BattleUnitDoors doors;
    doors.unitActionDone = &reportUnitActionDone;
    doors.sidePanel = &reportSidePanel;
    doors.battleType = &recordBattleType;
    setBattleUnitDoors(doors);
    addChild(m_hud, kHudZOrder, kHudTag);

    m_effectSlots.clear();
    m_itemsDone = 0;
    m_itemsTotal = 0;
    m_maxTurns = m_battle.maxTurns();
    m_turnsLeft = m_maxTurns;
    if (auto* speedBar = m_hud->getSpeedBar()) {
        speedBar->setTurn(m_maxTurns);
    }
    return true;
}

void BattleCore::onEnter()
{
    TDLayer::onEnter();
}

void BattleCore::onEnterTransitionDidFinish()
{
    TDLayer::onEnterTransitionDidFinish();
    // The tick is scheduled only now, so no step plays during the scene transition. In the idle
    // state update does nothing until the state is raised to ready.
    schedule(schedule_selector(BattleCore::update), kTickInterval);
    m_state = kBattleStateIdle;
}

void BattleCore::onExit()
{
    removeShows();
    TDLayer::onExit();
}

void BattleCore::onExitTransitionDidStart()
{
    TDNode::onExitTransitionDidStart();
}

void BattleCore::update(float)
{
    switch (m_state) {
        case kBattleStateReady:
            // The state moves on before the calls below, so the next tick cannot set playback up
            // again and a state set during playStartEffect is not overwritten.
            m_state = kBattleStateStarting;
            startPlayback(m_record);
            m_hud->playStartEffect();
            break;
        case kBattleStatePlaying:
            playTick();
            break;
        case kBattleStateSkipRequested:
            // Jumping to the end means no further step is loaded; the battle finishes on the next
            // tick.
            m_stepIndex = m_stepCount;
            m_state = kBattleStateFinishing;
            break;
        case kBattleStateFinishing:
            finishBattle();
            break;
        default:
            break;
    }
}

int BattleCore::createCorps(const JsonCore::Value& playerGroup, const JsonCore::Value& playerWarriors,
                            const JsonCore::Value& playerBasic, const JsonCore::Value& opponentGroup,
                            const JsonCore::Value& opponentWarriors, const JsonCore::Value& opponentBasic)
{
    CorpUnit* player = CorpUnit::create(this);
    m_unitCount0 = player->buildUnits(playerGroup, playerWarriors, playerBasic, 0);
    m_corps->addObject(player);
    addChild(player, 0, kCorpsTag0);

    CorpUnit* opponent = CorpUnit::create(this);
    m_unitCount1 = opponent->buildUnits(opponentGroup, opponentWarriors, opponentBasic, 1);
    m_corps->addObject(opponent);
    addChild(opponent, 1, kCorpsTag1);
    return m_unitCount0 + m_unitCount1;
}

// Walks the sides in the order createCorps added them, because the side's index becomes part of
// the unit id. A unit whose id is taken is left out of m_unitsById, so unitById cannot find it and
// the returned count does not include it.
int BattleCore::registerUnits()
{
    for (unsigned side = 0; side < m_corps->count(); ++side) {
        auto* corp = static_cast<CorpUnit*>(m_corps->objectAtIndex(side));
        for (tide::TDObject* object : *corp->getUnits()) {
            auto* unit = static_cast<SamuriUnit*>(object);
            const std::string id = battleUnitId(static_cast<int>(side), unit->getLineupIndex());
            if (m_unitsById->objectForKey(id) != nullptr) {
                // A record never names two units alike; the first keeps the name.
                tide::logMessage("BattleCore: unit id %s is taken; the second unit of that id plays no step",
                                 id.c_str());
                continue;
            }
            unit->setUnitId(id);
            m_unitsById->setObject(unit, id);
        }
        corp->refreshTotals(1);
    }
    return static_cast<int>(m_unitsById->count());
}

void BattleCore::setCorpsStarted(int flag)
{
    m_corpsStarted = flag;
    for (tide::TDObject* object : *m_corps) {
        static_cast<CorpUnit*>(object)->markStarted(flag);
    }
}

void BattleCore::startPlayback(const JsonCore::Value&)
{
    setCorpsStarted(1);
    // Both flags start true so that the first playing tick loads step 0 at once.
    m_stepFinished = true;
    m_nextStepAllowed = true;
    m_stepIndex = 0;
    m_phase = 0;
    m_lastPhase = 0;
    m_stallTicks = 0;
    m_stepCount = static_cast<int>(m_battle.steps.size());
}

void BattleCore::playTick()
{
    // A step loads only when the last one is finished and the next is allowed; clearing both flags
    // keeps later ticks on this step's phases. A record without steps has index 0 equal to count 0
    // and goes straight to finishing.
    if (m_stepFinished && m_nextStepAllowed && m_stepIndex < m_stepCount) {
        m_stepFinished = false;
        m_nextStepAllowed = false;
        loadNextStep();
    } else if (m_stepIndex == m_stepCount) {
        m_state = kBattleStateFinishing;
    } else if (!m_phaseBusy) {
        runPhase();
    }

    // The stall watchdog: a phase that waits for a report that never comes is moved on.
    if (m_phase > m_lastPhase) {
        m_lastPhase = m_phase;
        m_stallTicks = 0;
        return;
    }
    m_stallTicks += 1;
    // The limit shrinks as playback speeds up: at time scale 1 the phase is moved on at the 61st
    // tick without a rise, at time scale 2 at the 31st.
    if (static_cast<float>(m_stallTicks) > kStallTicks / scheduler()->getTimeScale()) {
        tide::logMessage("BattleCore: phase %d of step %d waited %d ticks for a report; moved on", m_phase, m_stepIndex,
                         m_stallTicks);
        m_stallTicks = 0;
        // The item counters and the busy flag belong to the abandoned phase; left as they were, a
        // set busy flag would keep playTick from running the next one.
        m_itemsDone = 0;
        m_itemsTotal = 0;
        m_phaseBusy = false;
        m_phase += 1;
    }
}

void BattleCore::finishBattle()
{
    scheduler()->setTimeScale(1.0f);
    // update has no case for this state, so the battle is finished and the result shown just once.
    m_state = kBattleStateResult;
    // The step delay and the melee delays are actions of the core; effects and the shake
    // run on.
    stopAllActions();
    closeStep();
    m_hud->showResult();
}

// Gives null for an empty id, an id nobody registered, or a core whose dictionary is not made yet.
// The cast relies on registerUnits storing SamuriUnit objects.
SamuriUnit* BattleCore::unitById(const std::string& unitId) const
{
    if (unitId.empty() || m_unitsById == nullptr) {
        return nullptr;
    }
    return static_cast<SamuriUnit*>(m_unitsById->objectForKey(unitId));
}

tide::TDPoint BattleCore::positionOf(SamuriUnit* unit)
{
    if (unit == nullptr) {
        const tide::TDSize window = tide::TDDirector::sharedDirector()->getWinSize();
        return tide::TDPoint(window.width * 0.5f, window.height * 0.5f);
    }
    return unit->getPosition();
}

void BattleCore::startShake()
{
    // The amount is both the time left and the strength, so the shake fades as it runs; calling
    // again during a shake sets it back to full.
    m_shakeAmount = 0.5f;
    schedule(schedule_selector(BattleCore::shakeTick), kTickInterval);
}

void BattleCore::shakeTick(float dt)
{
    if (m_shakeAmount <= 0.0f) {
        return;
    }
    m_shakeAmount -= dt;
    if (m_shakeAmount <= 0.0f) {
        // The layer goes back to the origin, or it would stay at the last random offset.
        unschedule(schedule_selector(BattleCore::shakeTick));
        setPosition(tide::TDPoint(0.0f, 0.0f));
        return;
    }
    // With 0.25 s left and a content scale factor of 2 the amplitude is 0.25 * 40 / 2 = 5, so each
    // axis moves between -5 and 5.
    const float amplitude = m_shakeAmount * 40.0f / tide::TDDirector::sharedDirector()->getContentScaleFactor();
    // Dividing by 2^31 brings random() to 0 to 1, which is then stretched to -1 to 1.
    const auto uniform = [] { return static_cast<float>(random()) / 2147483648.0f * 2.0f - 1.0f; };
    const float r1 = uniform();
    const float r2 = uniform();
    // The offset is set from the origin, not added to the last one, so the layer does not drift.
    setPosition(tide::TDPoint(amplitude * r1, amplitude * r2));
}
