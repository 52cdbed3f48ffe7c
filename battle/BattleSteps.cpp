// The step player: one step of the record cut into phases, each started by a tick and
// moved on by the completions it waits for.

#include <algorithm>
#include <string>

#include "battle/BMMain.h"
#include "battle/BattleCore.h"
#include "battle/BattleHud.h"
#include "battle/HeroUnit.h"
#include "battle/JsonMembers.h"
#include "data/CardTables.h"
#include "engine/core/TDActionInstant.h"
#include "engine/core/TDActionInterval.h"
#include "engine/core/TDDirector.h"
#include "engine/render/TDHierarchiesAnimate.h"
#include "engine/render/TDHierarchiesSprite.h"
#include "foundation/GameSound.h"
#include "foundation/TextLookup.h"

namespace {

// Delay that scheduleNextStep puts between the end of one step and advanceStep.
constexpr float kStepPause = 0.5f;
// Holds back the report for a melee target in phaseAttack, since a melee attack launches no
// projectile whose flight could time it.
constexpr float kMeleeDelay = 0.5f;
// Duration handed to attackMove. It equals kMeleeDelay, so changing one alone shifts the targets'
// reports against the attacker's run.
constexpr float kAttackRun = 0.5f;
constexpr float kProjectileFlight = 0.5f;

// Damage number forms of the HUD.
constexpr int kNumberHeal = 0;
constexpr int kNumberDamage = 1;
// Picked in phaseHits when the current effect type is "special" or "nothing"; other hits use
// kNumberDamage.
constexpr int kNumberSkillDamage = 2;

// Turns away the empty key, which entryOr yields past the end of a list, and a key with a leading
// minus: "sp3" passes, "-sp3" does not.
bool isValidSkillKey(const std::string& key)
{
    return !key.empty() && key[0] != '-';
}

std::string skillEffect(const JsonCore::Value& row, const char* member)
{
    return jsonMember(jsonMember(row, "effect"), member).getString();
}

// These two types are presented through a SkillShow. Callers test for "nothing" separately,
// because it plays the efa effect and the skill's name without a show.
bool isShownType(const std::string& type)
{
    return type == "normal" || type == "special";
}

// The step's lists may be shorter than the actors or targets they are indexed by. A missing entry
// reads as the empty string, which isValidSkillKey rejects.
std::string entryOr(const std::vector<std::string>& list, size_t index)
{
    return index < list.size() ? list[index] : std::string();
}

// A missing number reads as 0, so an hp change or heal past the end of its list leaves the unit's
// hp as it is.
int entryOr(const std::vector<int>& list, size_t index)
{
    return index < list.size() ? list[index] : 0;
}

}  // namespace

// Needs m_stepIndex below the number of steps, since the step is read without a range check. The
// step is copied into m_currentStep, which the phases work on, and the current phase starts at
// once. m_phase is not reset here; advanceStep has done that for a following step.
void BattleCore::loadNextStep()
{
    m_pendingReports = 0;
    m_currentStep = m_battle.steps[static_cast<size_t>(m_stepIndex)];
    m_actingSide = m_currentStep.actingSide();
    m_stepLoaded = true;
    runPhase();
}

void BattleCore::runPhase()
{
    if (!m_stepLoaded) {
        return;
    }
    // Raised before the handler runs, for two reasons: a handler that finishes at once lowers it
    // again, and onUnitActionDone drops reports in the hp phases while it is down.
    m_phaseBusy = true;
    switch (m_phase) {
        case kPhaseEnterUnits:
            updateTurnCounter();
            phaseEnterUnits();
            stopAllSoundEffects();
            break;
        case kPhaseCountActorSkills:
            phaseCountActorSkills();
            break;
        case kPhaseActorSkills:
            phaseActorSkills();
            break;
        case kPhaseCountTargetSkills:
            phaseCountTargetSkills();
            break;
        case kPhaseTargetSkills:
            phaseTargetSkills();
            break;
        case kPhaseSkillResolution:
            phaseSkillResolution();
            break;
        case kPhaseAwaitSkill:
            phaseAwaitSkill();
            break;
        case kPhaseAttack:
            phaseAttack();
            break;
        case kPhaseHits:
            phaseHits();
            break;
        case kPhaseActionCount0:
        case kPhaseActionCount1:
            phaseActionCount();
            break;
        case kPhaseActionSkills0:
        case kPhaseActionSkills1:
            phaseActionSkills();
            break;
        case kPhaseActionHeal0:
        case kPhaseActionHeal1:
            phaseActionHeal();
            break;
        case kPhaseClose:
            closeStep();
            break;
        default:
            // Phase numbers between the end of the plain sequence and the first action phase have
            // no handler, so the plain sequence jumps from here to kPhaseClose on the next tick.
            if (m_phase >= kPhasePlainEnd && m_phase < kPhaseActionCount0) {
                m_phase = kPhaseClose;
                m_phaseBusy = false;
            } else {
                // Reached after kPhaseClose has run: that closeStep left the phase at kPhaseClose
                // + 1. The second closeStep moves it one further, and scheduleNextStep then
                // accepts it because the phase lies beyond kPhaseClose.
                closeStep();
                scheduleNextStep();
            }
            break;
    }
}

// Takes one completion and decides whether the phase may move on. Two counters are passed in turn:
// m_pendingReports for the reports of the current round, then m_itemsDone against m_itemsTotal for
// the rounds or targets of the phase. Phases also call it directly when they have nothing to wait
// for, so with both counters at zero one call advances the phase by one.
void BattleCore::onUnitActionDone()
{
    // A late report (an attack that outlasts its projectiles, a second effect ending in the
    // same frame) must not skip the phase that applies the step's hp changes before it ran.
    const bool appliesHp = m_phase == kPhaseHits || m_phase == kPhaseActionHeal0 || m_phase == kPhaseActionHeal1;
    if (appliesHp && !m_phaseBusy) {
        return;
    }
    if (m_pendingReports >= 1) {
        // The last awaited report falls through to the item count. With 3 pending, the first two
        // calls leave 2 and 1 and return; the third leaves 0 and continues. A call with none
        // pending continues as well.
        const int awaited = m_pendingReports;
        m_pendingReports -= 1;
        if (awaited >= 2) {
            return;
        }
    }
    bool complete = true;
    // An open item is counted first, and the phase moves when that was the last one. With 1 of 3
    // done, this call makes it 2 and the phase stays; the next makes it 3 and the phase advances.
    if (m_itemsDone < m_itemsTotal) {
        m_itemsDone += 1;
        complete = m_itemsDone >= m_itemsTotal;
    }
    if (complete) {
        m_itemsDone = 0;
        m_itemsTotal = 0;
        m_phaseBusy = false;
        m_phase += 1;
    }
    // Past the last step this still asks for a further advance; scheduleNextStep itself refuses
    // until the phase is beyond kPhaseClose.
    if (m_stepIndex >= m_stepCount) {
        scheduleNextStep();
    }
}

// Clears the reports first, so that the closing onUnitActionDone is not swallowed by a completion
// still awaited. With no items open, that call takes the phase from kPhaseClose to kPhaseClose +
// 1, the value scheduleNextStep requires.
void BattleCore::closeStep()
{
    m_pendingReports = 0;
    for (const std::string& id : m_currentStep.actors) {
        if (SamuriUnit* unit = unitById(id)) {
            unit->setEntered(false);
        }
    }
    for (const std::string& id : m_currentStep.targets) {
        if (SamuriUnit* unit = unitById(id)) {
            unit->setEntered(false);
        }
    }
    onUnitActionDone();
}

void BattleCore::scheduleNextStep()
{
    // A finished battle waits for no further step.
    if (m_state == kBattleStateResult || m_stepFinished || m_phase < kPhaseClose + 1) {
        return;
    }
    // Blocks a second request while the delay runs; two pending advances would raise m_stepIndex
    // twice and pass over a step.
    m_stepFinished = true;
    runAction(tide::TDSequence::createWithTwoActions(
        tide::TDDelayTime::create(kStepPause),
        tide::TDCallFunc::create(this, callfunc_selector(BattleCore::advanceStep))));
}

// Moves the index and rewinds the phase and stall counters, but loads nothing: m_nextStepAllowed
// signals that the next step may start. With 3 steps, index 2 becomes 3, which is held there and
// turns the state to finishing, unless the result is already showing.
void BattleCore::advanceStep()
{
    m_stepIndex += 1;
    m_phase = 0;
    m_lastPhase = 0;
    m_stallTicks = 0;
    m_nextStepAllowed = true;
    if (m_stepIndex >= m_stepCount) {
        m_stepIndex = m_stepCount;
        if (m_state != kBattleStateResult) {
            m_state = kBattleStateFinishing;
        }
    }
}

// Counts the current item as done without a report and frees the phase, so that it runs again for
// the next item. Used when nothing was shown, as no completion would arrive to do it.
void BattleCore::skipItem()
{
    m_itemsDone += 1;
    m_phaseBusy = false;
}

void BattleCore::updateTurnCounter()
{
    const int turn = m_currentStep.turn;
    // A turn outside 1 to m_maxTurns leaves the counter untouched. With 30 turns at most, turn 1
    // shows 29 left and turn 30 shows 0.
    if (turn >= 1 && m_maxTurns >= turn) {
        m_turnsLeft = m_maxTurns - turn;
        if (auto* speedBar = m_hud->getSpeedBar()) {
            speedBar->setTurn(m_turnsLeft);
        }
    }
}

void BattleCore::showSkillName(const std::string& key, SamuriUnit* unit)
{
    m_hud->showSkillName(lookUpText(jsonMember(skillRow(key), "name").getString()), positionOf(unit));
}

void BattleCore::showSkillOn(SamuriUnit* unit, const std::string& unitId, const std::string& partnerId,
                             const std::string& key, const std::string& effectType)
{
    showSkill(SkillShow::create(unitId, partnerId, key, effectType));
    showSkillName(key, unit);
}

void BattleCore::showDamage(int amount, SamuriUnit* unit, int kind, bool plus)
{
    // The sign is added for gains alone; a negative amount brings its own minus from to_string, so
    // -50 shows as "-50" and a heal of 20 as "+20".
    const std::string text = (plus ? "+" : "") + std::to_string(amount);
    m_hud->showDamageNumber(text, positionOf(unit), kind);
}

void BattleCore::phaseEnterUnits()
{
    // The skill is forgotten at the start of a step, so the attack and hit phases do not pick up
    // effects from the step before.
    m_currentSkill.setNull();
    m_pendingReports = 0;
    m_actorCount = static_cast<int>(m_currentStep.actors.size());
    for (const std::string& id : m_currentStep.actors) {
        if (SamuriUnit* unit = unitById(id)) {
            unit->setEntered(true);
            unit->refreshTroop(false);
        }
    }
    m_targetCount = static_cast<int>(m_currentStep.targets.size());
    for (const std::string& id : m_currentStep.targets) {
        if (SamuriUnit* unit = unitById(id)) {
            unit->setEntered(true);
            unit->refreshTroop(false);
        }
    }
    onUnitActionDone();
    // Must follow onUnitActionDone, which adds one to the phase; set earlier, the jump would land
    // one phase too far. A step of side 0 or 1 goes straight to its action phases, and
    // m_actingList picks the matching list in sideSkills. Other steps go on through the plain
    // sequence.
    if (m_actingSide == kBattleActingSide1) {
        m_phase = kPhaseActionCount1;
        m_actingList = 1;
    } else if (m_actingSide == kBattleActingSide0) {
        m_phase = kPhaseActionCount0;
        m_actingList = 0;
    }
}

// Closes a counting phase and opens the item loop of the next one. The counters are zeroed first
// so that onUnitActionDone advances the phase instead of counting an item, and the total is stored
// afterwards because that call clears it. A total of 0 is fine: endItemsWhenDone then leaves the
// loop on its first run.
void BattleCore::startItems(size_t total)
{
    m_itemsDone = 0;
    m_itemsTotal = 0;
    onUnitActionDone();
    m_itemsTotal = static_cast<int>(total);
    m_phaseBusy = false;
}

// Tested at the top of each skill phase, which runs once per item. True means the items are used
// up and the phase has been reported done, so the caller must return without showing anything.
bool BattleCore::endItemsWhenDone()
{
    if (m_itemsTotal > m_itemsDone) {
        return false;
    }
    m_itemsTotal = 0;
    m_itemsDone = 0;
    onUnitActionDone();
    return true;
}

void BattleCore::phaseCountActorSkills()
{
    startItems(m_currentStep.actorSkills.size());
}

// Shows item m_itemsDone of the actors' skills on the actors together, one key for them all. The
// phase starts by expecting a report per actor and takes back one for each that shows nothing:
// with 3 actors and one missing unit, 2 reports remain. If none is left, skipItem goes on to the
// next key.
void BattleCore::phaseActorSkills()
{
    if (endItemsWhenDone()) {
        return;
    }
    m_pendingReports = m_actorCount;
    const std::string key = entryOr(m_currentStep.actorSkills, static_cast<size_t>(m_itemsDone));
    if (m_actorCount < 1) {
        skipItem();
        return;
    }
    int shown = 0;
    for (size_t i = 0; i < m_currentStep.actors.size(); ++i) {
        const std::string& id = m_currentStep.actors[i];
        SamuriUnit* actor = unitById(id);
        if (!isValidSkillKey(key) || actor == nullptr) {
            m_pendingReports -= 1;
            continue;
        }
        // Kept beyond this phase: phaseAttack reads efb from it and phaseHits reads efc.
        m_currentSkill = skillRow(key);
        const std::string type = skillEffect(m_currentSkill, "effect_type");
        if (isShownType(type)) {
            m_currentEffectType = type;
            showSkillOn(actor, id, entryOr(m_currentStep.targets, i), key, type);
            ++shown;
        } else if (type == "nothing") {
            m_currentEffectType = type;
            playEffectAt(skillEffect(m_currentSkill, "efa"), positionOf(actor));
            showSkillName(key, actor);
            ++shown;
        } else {
            m_pendingReports -= 1;
        }
    }
    if (shown == 0) {
        skipItem();
    }
}

void BattleCore::phaseCountTargetSkills()
{
    m_itemsTotal = 0;
    onUnitActionDone();
    size_t longest = 0;
    // The targets' skills are shown in rounds, so the longest list sets the number. Lists of 2, 0
    // and 3 keys give 3 rounds, and in the last one the first two targets have no key and drop
    // their reports.
    for (const auto& skills : m_currentStep.targetSkills) {
        longest = std::max(longest, skills.size());
    }
    m_itemsTotal = static_cast<int>(longest);
    m_itemsDone = 0;
    m_phaseBusy = false;
    m_phase = kPhaseTargetSkills;
}

void BattleCore::phaseTargetSkills()
{
    if (endItemsWhenDone()) {
        return;
    }
    m_pendingReports = m_targetCount;
    if (m_targetCount < 1) {
        skipItem();
        return;
    }
    int shown = 0;
    for (size_t j = 0; j < m_currentStep.targets.size(); ++j) {
        const std::string& id = m_currentStep.targets[j];
        SamuriUnit* target = unitById(id);
        const std::string key = j < m_currentStep.targetSkills.size()
                                    ? entryOr(m_currentStep.targetSkills[j], static_cast<size_t>(m_itemsDone))
                                    : std::string();
        if (!isValidSkillKey(key) || target == nullptr) {
            m_pendingReports -= 1;
            continue;
        }
        // Read into a local row, not m_currentSkill, so that a target's skill does not change the
        // effects of the actors' attack.
        const JsonCore::Value& row = skillRow(key);
        const std::string type = skillEffect(row, "effect_type");
        if (isShownType(type)) {
            // The target is its own partner here, unlike an actor's show, which names the target
            // of the same index.
            showSkill(SkillShow::create(id, id, key, type));
            ++shown;
            showSkillName(key, target);
        } else if (type == "nothing") {
            const std::string efa = skillEffect(row, "efa");
            if (efa != "0") {
                playEffectAt(efa, positionOf(target));
                ++shown;
            }
            showSkillName(key, target);
        } else {
            m_pendingReports -= 1;
        }
    }
    if (shown == 0) {
        skipItem();
    }
}

// Names the targets' resolved skills, brings the troops of fallen targets in line, then shows one
// skill for the actors. The targets' reports are all taken back within the loop, so what is
// awaited at the end comes from the actors' shows alone.
void BattleCore::phaseSkillResolution()
{
    m_pendingReports = m_targetCount;
    for (size_t j = 0; j < m_currentStep.targets.size(); ++j) {
        std::string nameKey;
        if (j < m_currentStep.targetSkillNames.size()) {
            for (const std::string& key : m_currentStep.targetSkillNames[j]) {
                if (isValidSkillKey(key)) {
                    // No break: the last valid key of the list supplies the name.
                    nameKey = key;
                }
            }
        }
        m_pendingReports -= 1;
        SamuriUnit* target = unitById(m_currentStep.targets[j]);
        if (target == nullptr) {
            continue;
        }
        if (target->getHp() >= 1 && !nameKey.empty()) {
            const std::string type = skillEffect(skillRow(nameKey), "effect_type");
            if (isShownType(type) || type == "nothing") {
                showSkillName(nameKey, target);
            }
        }
        if (target->getHp() < 1) {
            target->syncTroop(0);
        }
    }

    // The actors' skill: the first valid "sp" candidate, else the last valid one.
    std::string key;
    for (const std::string& candidate : m_currentStep.actorSkillCandidates) {
        if (!isValidSkillKey(candidate)) {
            continue;
        }
        key = candidate;
        // Stops at the first "sp" key, while other keys are overwritten by later ones: "a1",
        // "sp2", "b3" gives "sp2", but "a1", "b3" gives "b3".
        if (candidate.compare(0, 2, "sp") == 0) {
            break;
        }
    }
    if (!key.empty()) {
        for (size_t i = 0; i < m_currentStep.actors.size(); ++i) {
            const std::string& id = m_currentStep.actors[i];
            SamuriUnit* actor = unitById(id);
            if (actor == nullptr) {
                continue;
            }
            m_currentSkill = skillRow(key);
            const std::string type = skillEffect(m_currentSkill, "effect_type");
            if (isShownType(type)) {
                m_pendingReports += 1;
                m_currentEffectType = type;
                showSkillOn(actor, id, entryOr(m_currentStep.targets, i), key, type);
            } else if (type == "nothing") {
                m_pendingReports += 1;
                m_currentEffectType = type;
                playEffectAt(skillEffect(m_currentSkill, "efa"), positionOf(actor));
                showSkillName(key, actor);
            }
        }
    }
    // This call counts as a report itself. With 0 or 1 pending the phase moves on right away; with
    // 2 it leaves 1 to wait for.
    onUnitActionDone();
}

void BattleCore::phaseAwaitSkill()
{
    // A skill the actors showed has reported by the time a tick runs this phase (its show's
    // end moves the phase on while playback waits), and a step without one has nothing to
    // wait for: the attack follows at once.
    onUnitActionDone();
    m_pendingReports = m_actorCount;
}

// Only the first actor attacks, against all targets of the step. The effect name comes from its
// troop type unless the skill's efb overrides it: "0" keeps the troop's effect, "1" turns the
// effect off, and another value replaces it.
void BattleCore::phaseAttack()
{
    m_pendingReports = m_actorCount;
    bool attacked = false;
    SamuriUnit* attacker = m_currentStep.actors.empty() ? nullptr : unitById(m_currentStep.actors[0]);
    if (attacker != nullptr) {
        std::string name = troopAttackEffectId(attacker->getTroopType());
        if (!m_currentSkill.isNull()) {
            const std::string efb = skillEffect(m_currentSkill, "efb");
            if (efb == "1") {
                name = "0";
            } else if (efb != "0") {
                name = efb;
            }
        }
        if (name == "0") {
            m_pendingReports -= 1;
            // With no attack effect, index 1 tells phaseHits to look for the target's own troop
            // effect. For a single actor no report is left, so the onUnitActionDone below moves
            // straight to the hits.
            m_effectIndex = 1;
        } else {
            attacked = true;
            // Counted before anything starts: an effect that cannot be shown reports at once.
            m_itemsDone = 0;
            // One item per target. With one actor and 3 targets, the first report uses up the
            // pending one and counts item 1, and the third completes the phase.
            m_itemsTotal = m_targetCount;
            const bool melee = attacker->getTroopType() < 3 && m_battle.type != kBattleTypeSeaMonster;
            tide::TDPoint home = attacker->getPosition();
            for (size_t j = 0; j < m_currentStep.targets.size(); ++j) {
                tide::TDPoint target = positionOf(unitById(m_currentStep.targets[j]));
                if (melee) {
                    // The attacker runs once, towards the first target; the other targets merely
                    // add their delayed report.
                    if (j == 0) {
                        m_effectIndex = battleEffectIndex(name);
                        attacker->attackMove(kAttackRun, home, target);
                    }
                    runAction(tide::TDSequence::createWithTwoActions(
                        tide::TDDelayTime::create(kMeleeDelay),
                        tide::TDCallFuncN::create(this, callfuncN_selector(BattleCore::onAttackEffectDone))));
                } else {
                    if (j == 0) {
                        attacker->playAction(kUnitActionAttack);
                    }
                    launchProjectile(name, kProjectileFlight, home, target);
                }
            }
        }
    }
    if (!attacked) {
        onUnitActionDone();
    }
}

// Plays the hits and applies the step's hp changes, to the targets first and then to the actors.
// It runs while m_phaseBusy is set, which is why its own calls of onUnitActionDone pass the guard
// there.
void BattleCore::phaseHits()
{
    m_pendingReports = m_targetCount;
    m_itemsDone = 0;
    m_itemsTotal = 0;
    int hits = 0;
    for (size_t j = 0; j < m_currentStep.targets.size(); ++j) {
        SamuriUnit* target = unitById(m_currentStep.targets[j]);
        if (target == nullptr) {
            m_pendingReports -= 1;
            continue;
        }
        const tide::TDPoint at = target->getPosition();
        target->playAction(kUnitActionHit);
        if (m_effectIndex < 1) {
            // The attack's effect was the table's first: the hit lands without effect.
            m_pendingReports -= 1;
            continue;
        }
        ++hits;
        const std::string efc = m_currentSkill.isNull() ? "0" : skillEffect(m_currentSkill, "efc");
        // "0" plays the attack's effect, or for index 1 the effect of the target's troop type if
        // it has one. "1" plays none, and another value names an effect that gets a node of its
        // own.
        if (efc == "0") {
            int effect = m_effectIndex;
            if (effect == 1) {
                const std::string own = troopAttackEffectId(target->getTroopType());
                if (own != "0") {
                    effect = battleEffectIndex(own);
                }
            }
            target->playSkillEffect(effect);
        } else if (efc != "1") {
            const int tag = m_effectSlots.take();
            if (addEffectNode(battleEffectIndex(efc), tag)) {
                auto* node = static_cast<tide::extension::TDHierarchiesSprite*>(getChildByTag(tag));
                node->setPosition(tide::TDPoint(at.x, at.y + 20.0f * pointsPerPixel()));
                // Targets left of the field's middle get the mirrored effect.
                if (at.x < kBattleFieldMiddle) {
                    node->setFlipX(true);
                }
                tide::TDFiniteTimeAction* done =
                    tide::TDCallFuncN::create(this, callfuncN_selector(BattleCore::onEffectDone));
                if (auto* run = tide::extension::TDHierarchiesAnimate::create("run", node->getAnimation())) {
                    node->runAction(tide::TDSequence::createWithTwoActions(run, done));
                } else {
                    // Without an animation the completion still runs, so the awaited report is not
                    // lost.
                    node->runAction(done);
                }
            } else {
                // No node took the tag, so it goes back to the pool here.
                m_effectSlots.release(tag);
            }
        }

        const int delta = entryOr(m_currentStep.targetHpChanges, j);
        int hp = target->getHp() + delta;
        // The shake marks damage beyond the remaining hp: 30 hp and -50 gives 0 with a shake,
        // while -30 gives exactly 0 without one.
        if (hp < 0) {
            hp = 0;
            startShake();
        }
        target->setHp(hp);
        target->refreshTroop(false);
        const bool skillForm = m_currentEffectType == "special" || m_currentEffectType == "nothing";
        showDamage(delta, target, skillForm ? kNumberSkillDamage : kNumberDamage, false);
        m_currentEffectType.clear();
    }

    for (size_t i = 0; i < m_currentStep.actors.size(); ++i) {
        const int change = entryOr(m_currentStep.actorHpChanges, i);
        SamuriUnit* actor = unitById(m_currentStep.actors[i]);
        if (change == 0 || actor == nullptr) {
            continue;
        }
        int hp = actor->getHp() + change;
        if (hp >= 0) {
            // Gains stop at the actor's maximum, but the number shown below is the full change.
            hp = std::min(hp, actor->getMaxHp());
        } else {
            hp = 0;
            startShake();
        }
        actor->setHp(hp);
        actor->refreshTroop(true);
        showDamage(change, actor, kNumberHeal, true);
    }

    if (m_pendingReports < 1) {
        onUnitActionDone();
    }
    if (hits == 0) {
        onUnitActionDone();
    }
}

void BattleCore::phaseActionCount()
{
    startItems(m_currentStep.heals.size());
}

void BattleCore::phaseActionSkills()
{
    if (endItemsWhenDone()) {
        return;
    }
    m_pendingReports = m_actorCount;
    // The rounds are counted from the heals, the keys come from the acting side's list. A round
    // without a key is skipped.
    const std::string raw = entryOr(m_currentStep.sideSkills[m_actingList], static_cast<size_t>(m_itemsDone));
    if (raw.empty() || m_pendingReports < 1) {
        skipItem();
        return;
    }
    // A suppressed skill ("-" first) is counted but not shown.
    const bool showIt = raw[0] != '-';
    // The minus is stripped so that the row and its effect type can still be looked up for a
    // suppressed skill.
    const std::string key = showIt ? raw : raw.substr(1);
    const JsonCore::Value& row = skillRow(key);
    const std::string type = skillEffect(row, "effect_type");
    int shown = 0;
    for (int i = 0; i < m_pendingReports; ++i) {
        const std::string& id = m_currentStep.actors[static_cast<size_t>(i)];
        SamuriUnit* actor = unitById(id);
        if (isShownType(type)) {
            if (showIt && actor != nullptr) {
                m_currentEffectType = type;
                showSkillOn(actor, id, entryOr(m_currentStep.targets, static_cast<size_t>(i)), key, type);
                ++shown;
            }
        } else if (type == "nothing") {
            m_currentEffectType = type;
            if (showIt && actor != nullptr) {
                playEffectAt(skillEffect(row, "efa"), positionOf(actor));
                showSkillName(key, actor);
                ++shown;
            }
        } else {
            m_pendingReports -= 1;
        }
    }
    if (shown == 0) {
        skipItem();
    }
}

// Waits for no reports: it applies the heals and sets kPhaseClose itself. A target at 90 of 100 hp
// healed by 20 ends at 100, and the number still reads "+20". Missing units and amounts of 0 or
// less are passed over.
void BattleCore::phaseActionHeal()
{
    for (size_t j = 0; j < m_currentStep.targets.size(); ++j) {
        SamuriUnit* target = unitById(m_currentStep.targets[j]);
        // Target j is healed by the amount of item j.
        const int heal = entryOr(m_currentStep.heals, j);
        if (target == nullptr || heal <= 0) {
            continue;
        }
        target->setHp(std::min(target->getHp() + heal, target->getMaxHp()));
        target->refreshTroop(true);
        showDamage(heal, target, kNumberHeal, true);
    }
    m_phase = kPhaseClose;
    m_phaseBusy = false;
}
