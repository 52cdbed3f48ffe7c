#pragma once

#include <string>

#include "battle/BattleCoreDoor.h"
#include "battle/BattleEffects.h"
#include "battle/BattleRecord.h"
#include "engine/core/TDGeometry.h"
#include "engine/core/TDLayer.h"
#include "json/JsonValue.h"

namespace tide {
class TDArray;
class TDDictionary;
}  // namespace tide

class BattleHud;
class CorpUnit;
class SamuriUnit;

// The phases of a step (BattleCore::getPhase). A plain step runs 0, 1 to 8, 9 and 26; an
// action step 0, 20 to 22 (side 0) or 23 to 25 (side 1) and 26; 27 and above close it again
// while the next step waits.
enum BattlePhase : int {
    kPhaseEnterUnits = 0,
    kPhaseCountActorSkills = 1,
    kPhaseActorSkills = 2,
    kPhaseCountTargetSkills = 3,
    kPhaseTargetSkills = 4,
    kPhaseSkillResolution = 5,
    kPhaseAwaitSkill = 6,
    kPhaseAttack = 7,
    kPhaseHits = 8,
    kPhasePlainEnd = 9,
    kPhaseActionCount0 = 20,
    kPhaseActionSkills0 = 21,
    kPhaseActionHeal0 = 22,
    kPhaseActionCount1 = 23,
    kPhaseActionSkills1 = 24,
    kPhaseActionHeal1 = 25,
    kPhaseClose = 26,
};

// One skill on show: created by the phase that starts it and held by the show's nodes until
// its last callback.
class SkillShow : public tide::TDObject {
public:
    static SkillShow* create(const std::string& actorId, const std::string& partnerId, const std::string& skillKey,
                             const std::string& effectType);

    std::string actorId;
    std::string partnerId;
    std::string skillKey;
    std::string effectType;  // "normal" or "special"
};

// The playback layer of the battle scene: it owns a copy of the record, the two sides and
// their units, the HUD and the state machine that takes the battle from the scene's entry to
// the result popup. It ticks every 1/60 s of scheduler time; while playing, each tick loads
// the next step of the record or runs the current phase of the step. The speed of playback
// is the scheduler's time scale, which the core sets back to 1 when the battle ends. Main
// thread; it never takes touches.
class BattleCore : public tide::TDLayer, public BattleCoreDoor {
public:
    // Autoreleased; null (logged) when the core cannot be made, for example without its HUD.
    static BattleCore* create();

    BattleCore();
    ~BattleCore() override;

    // Copies the battle load data's record, adds the HUD and sets the turn counter.
    bool init() override;
    void onEnter() override;
    // Schedules the tick (1/60 s) and goes idle.
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    void onExitTransitionDidStart() override;
    // The tick; dt is not used.
    void update(float dt) override;

    virtual float getPlaySpeed() const { return m_playSpeed; }
    // Stores the speed only: the caller sets the scheduler's time scale itself.
    void setPlaySpeed(float speed) override { m_playSpeed = speed; }

    // The state (BattleState); the HUD raises it to ready and playing, the skip button to
    // skip requested.
    int getBattleState() const override { return m_state; }
    void setBattleState(int state) override { m_state = state; }

    // Builds the two sides from the record's line-ups (side 0 at z-order 0 tag 0, side 1 at
    // z-order 1 tag 1): the number of units built. Called by the HUD once its intro has run.
    int createCorps(const JsonCore::Value& playerGroup, const JsonCore::Value& playerWarriors,
                    const JsonCore::Value& playerBasic, const JsonCore::Value& opponentGroup,
                    const JsonCore::Value& opponentWarriors, const JsonCore::Value& opponentBasic) override;
    // Names every unit by its side and lineup index and sends each side's first totals: the
    // number of units named.
    int registerUnits() override;
    void setCorpsStarted(int flag);
    // Sets playback up at the first step of the record.
    void startPlayback(const JsonCore::Value& record);
    void playTick();
    void finishBattle();

    // The step player.
    void loadNextStep();
    void runPhase();
    // A unit, a phase or an effect reports that what the phase waits for has been shown.
    void onUnitActionDone();
    void closeStep();
    void scheduleNextStep();
    void advanceStep();

    // Skills and effects.
    void showSkill(SkillShow* show);
    void showSkillStart(SkillShow* show);
    void onSkillStartDone(tide::TDObject* node, tide::TDObject* show);
    void showNormalSkill(SkillShow* show);
    void showSpecialSkill(SkillShow* show);
    void onNormalSkillDone(tide::TDObject* node, tide::TDObject* show);
    void onSpecialSkillDone(tide::TDObject* node, tide::TDObject* show);
    void playEffectAt(const std::string& effectId, const tide::TDPoint& position);
    void endSkillPause(tide::TDNode* node);
    // Adds the effect table entry's animation under the tag: false when it cannot be shown.
    bool addEffectNode(int index, int tag);
    void launchProjectile(const std::string& effectId, float duration, tide::TDPoint from, tide::TDPoint to);
    void onAttackEffectDone(tide::TDNode* node);
    void onEffectDone(tide::TDNode* node);
    void removeEffect(int tag);
    // Starts (or restarts) the shake of the battle layer: 0.5 s of scheduler time.
    void startShake();
    void shakeTick(float dt);

    // What the tests and the HUD read.
    BattleHud* getHud() const { return m_hud; }
    tide::TDArray* getCorps() const { return m_corps; }
    // The unit of the id, or null.
    SamuriUnit* unitById(const std::string& unitId) const;
    const JsonCore::Value& getRecord() const { return m_record; }
    const BattleRecord& getBattle() const { return m_battle; }
    int getStepIndex() const { return m_stepIndex; }
    int getStepCount() const { return m_stepCount; }
    int getPhase() const { return m_phase; }
    void setPhase(int phase) { m_phase = phase; }
    bool isPhaseBusy() const { return m_phaseBusy; }
    bool isStepFinished() const { return m_stepFinished; }
    bool isNextStepAllowed() const { return m_nextStepAllowed; }
    int getItemsDone() const { return m_itemsDone; }
    int getItemsTotal() const { return m_itemsTotal; }
    int getPendingReports() const { return m_pendingReports; }
    int getStallTicks() const { return m_stallTicks; }
    int getEffectIndex() const { return m_effectIndex; }
    int getActingSide() const { return m_actingSide; }
    int getMaxTurns() const { return m_maxTurns; }
    // What the turn counter shows: the turns left.
    int getTurnsLeft() const { return m_turnsLeft; }
    float getShakeAmount() const { return m_shakeAmount; }
    const std::string& getCurrentEffectType() const { return m_currentEffectType; }
    const EffectSlots& getEffectSlots() const { return m_effectSlots; }
    int getUnitCount(int side) const { return side == 0 ? m_unitCount0 : m_unitCount1; }

private:
    // The phases of a step.
    void updateTurnCounter();
    void phaseEnterUnits();
    void phaseCountActorSkills();
    void phaseActorSkills();
    void phaseCountTargetSkills();
    void phaseTargetSkills();
    void phaseSkillResolution();
    void phaseAwaitSkill();
    void phaseAttack();
    void phaseHits();
    void phaseActionCount();
    void phaseActionSkills();
    void phaseActionHeal();

    // Shows the skill of the row on the unit: the show (normal and special skills, which
    // pause playback) and the name over the unit.
    void showSkillOn(SamuriUnit* unit, const std::string& unitId, const std::string& partnerId, const std::string& key,
                     const std::string& effectType);
    void showSkillName(const std::string& key, SamuriUnit* unit);
    void showDamage(int amount, SamuriUnit* unit, int kind, bool plus);
    // The items of a counting phase: the phase rises, then total items are to be done.
    void startItems(size_t total);
    // When every item of the phase is done: the counters are cleared and the phase ends.
    bool endItemsWhenDone();
    // The next item of a phase with several: the phase runs again on the next tick.
    void skipItem();
    // Counts the item a skill effect started (the effect callbacks' shared tail).
    void countEffectItem();
    // A show's layout with its completion callback (node, show), not yet added; null when it
    // cannot be read.
    tide::TDNode* loadShowLayout(const char* name, SkillShow* show,
                                 void (BattleCore::*done)(tide::TDObject*, tide::TDObject*));
    // Takes the skill shows' overlay, banners and panels away.
    void removeShows();
    // The unit's position, or the centre of the window when there is none.
    static tide::TDPoint positionOf(SamuriUnit* unit);

    int m_actingList = 0;
    int m_effectIndex = 0;
    EffectSlots m_effectSlots;
    std::string m_currentEffectType;
    JsonCore::Value m_currentSkill;
    float m_shakeAmount = 0.0f;
    bool m_stepFinished = false;
    bool m_nextStepAllowed = false;
    bool m_phaseBusy = false;
    bool m_stepLoaded = false;
    int m_stepIndex = 0;
    int m_phase = 0;
    int m_lastPhase = 0;
    int m_stallTicks = 0;
    int m_stepCount = 0;
    JsonCore::Value m_record;
    BattleRecord m_battle;  // the one reading of m_record
    int m_itemsDone = 0;
    int m_itemsTotal = 0;
    BattleStep m_currentStep;
    int m_actorCount = 0;
    int m_targetCount = 0;
    int m_pendingReports = 0;
    int m_state = kBattleStateIdle;
    float m_playSpeed = 2.0f;
    tide::TDArray* m_corps = nullptr;           // retained: the two sides, side 0 first
    tide::TDDictionary* m_unitsById = nullptr;  // retained: unit id -> SamuriUnit
    tide::TDArray* m_shows = nullptr;           // retained: the skill shows on screen
    int m_corpsStarted = 0;
    int m_actingSide = kBattleActingNone;
    int m_unitCount0 = 0;
    int m_unitCount1 = 0;
    BattleHud* m_hud = nullptr;  // a child
    int m_maxTurns = 0;
    int m_turnsLeft = 0;
};
