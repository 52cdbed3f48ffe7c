#pragma once

#include <string>
#include <vector>

#include "battle/SoldierUnit.h"
#include "battle/TroopFormation.h"
#include "engine/core/TDGeometry.h"
#include "engine/core/TDNode.h"
#include "engine/core/TDTouch.h"
#include "engine/core/TDWeakRef.h"
#include "json/JsonValue.h"

namespace tide {
class TDSprite;
}
namespace tide::extension {
class TDBAnimationManager;
}

class CorpUnit;
struct TroopRow;

// What a hero unit is told to show (SamuriUnit::playAction).
enum UnitAction : int {
    kUnitActionIdle = 0,
    kUnitActionAttack = 1,  // soldiers attack; the troop's attack sound 0.5 s later
    kUnitActionHit = 2,     // soldiers are hit; the troop's hit sound 0.5 s later
    kUnitActionDie = 3,
    kUnitActionVanish = 4,
    kUnitActionSkillEffect = 5,  // the effect table's first effect on the unit
    kUnitActionNone = 6,
    kUnitActionAppear = 7,
    kUnitActionAppearAlso = 8,  // looks the same as 7
};

// The tag (and z-order) of a unit's skill-effect node while it shows.
constexpr int kUnitEffectTag = 100000;
// The tag of the big-card node while the entrance runs.
constexpr int kUnitCardTag = 100;

// One hero card of a battle side standing on the battlefield with its troop. It places
// itself and its soldiers by the unit table, plays an entrance with a big card, shows an hp
// bar and then shows what the battle core tells it: idle, attack (with a run to the target
// and back), hit, die, skill effects. It reports the end of an awaited attack, hit or skill
// effect to the core. It holds no battle rules: the core writes hp from the record and the
// unit only shows it. Main thread.
class SamuriUnit : public tide::TDNode, public tide::TDTouchDelegate, public SoldierUnitOwner {
public:
    // An autoreleased unit of the side (borrowed; the side owns the unit) from a warrior info
    // of the record plus "x" (column), "y" (row) and "side"; index is its place among the
    // side's units (its entrance order). A card or troop missing from the tables is logged and
    // the unit stands without what they would give.
    static SamuriUnit* create(const JsonCore::Value& info, CorpUnit* corp, int index);

    // Units are made from a warrior info only.
    bool init() override { return false; }
    bool initWithInfo(const JsonCore::Value& info, CorpUnit* corp, int index);

    // The unit's key in its side's "warrior_infos": the formation slot "1" to "9".
    virtual const std::string& getWarriorId() const { return m_warriorId; }
    virtual void setWarriorId(const std::string& warriorId) { m_warriorId = warriorId; }
    // "player" for side 0, "opp" for side 1.
    virtual const std::string& getSideKey() const { return m_sideKey; }
    virtual void setSideKey(const std::string& sideKey) { m_sideKey = sideKey; }

    // A touch that begins on the unit (135 x 100 points around it) is claimed and swallowed.
    bool tdTouchBegan(tide::TDTouch* touch, tide::TDEvent* event) override;
    void tdTouchMoved(tide::TDTouch* touch, tide::TDEvent* event) override;
    void tdTouchEnded(tide::TDTouch* touch, tide::TDEvent* event) override;
    void tdTouchCancelled(tide::TDTouch* touch, tide::TDEvent* event) override;

    // Entering registers the touch handler and starts the card entrance; leaving unregisters.
    void onEnter() override;
    void onExit() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;

    // Places the unit (and faces its soldiers) for the side; -1 keeps the stored column or row.
    void layoutPlayerSide(int column, int row);
    void layoutOpponentSide(int column, int row);

    // The entrance, in order (run by the unit's own actions from onEnter).
    void onCardIntroPlay();
    void onCardIntroOut();
    void onCardIntroDone();
    // The hp bar over the unit; updateHpBar shows hp / max hp, hidden below 1 hp.
    void createHpBar();
    void updateHpBar();

    // Shows the action (UnitAction) with the soldiers on show; the unit is busy until the
    // first soldier ends an attack or a hit.
    void playAction(int action);
    // A soldier has ended its attack or hit: the first one of an action reports to the core.
    // Answers the current action.
    int onSoldierActionDone() override;
    // The troop's sounds (with the effects switch on), without stopping other effects.
    void playAttackSound();
    void playHitSound();
    void playDieSound();

    // Shows the effect table's entry over the unit and reports to the core when it has played;
    // ignored (no report) while another one shows. An effect that cannot be shown reports at
    // once, so the core is never left waiting.
    void playSkillEffect(int effectIndex);
    void onSkillEffectDone();

    // Runs to the target (80 points short of it, on the unit's side; target is updated), waits
    // 1 s, runs back home, each run lasting duration seconds; draws the unit's side above the
    // other and plays the attack.
    void attackMove(float duration, const tide::TDPoint& home, tide::TDPoint& target);

    // Soldiers beyond what the hp stands for die (or vanish when deathMode is non-zero).
    void syncTroop(int deathMode);
    // After the core has changed hp: the living soldiers, the hp bar and the side's totals;
    // reviveShown brings the living soldiers back to idle and into view.
    void refreshTroop(bool reviveShown);

    // Flags the core and the side set; stored only.
    void setEntered(bool entered) { m_entered = entered; }
    bool isEntered() const { return m_entered; }
    void setStarted(bool started) { m_started = started; }
    bool isStarted() const { return m_started; }

    int getEffectTag() const { return m_effectTag; }
    int getAction() const { return m_action; }
    bool isBusy() const { return m_busy; }
    const std::string& getCardKey() const { return m_cardKey; }
    const std::string& getTroopKey() const { return m_troopKey; }
    // The name key: the warrior info's "name", else the card's.
    const std::string& getName() const { return m_name; }
    int getTroopType() const { return m_troopType; }
    int getLineupIndex() const { return m_lineupIndex; }
    // The core's name of the unit ("a_" or "b_" and the lineup index).
    const std::string& getUnitId() const { return m_unitId; }
    void setUnitId(const std::string& unitId) { m_unitId = unitId; }
    int getHp() const { return m_hp; }
    // The core writes hp from the record, then calls refreshTroop.
    void setHp(int hp) { m_hp = hp; }
    int getMaxHp() const { return m_maxHp; }
    int getSide() const { return m_side; }
    // The troop in creation order (children of the unit; tag = index in the formation).
    const std::vector<SoldierUnit*>& getSoldiers() const { return m_soldiers; }
    int getLivingSoldiers() const { return m_livingSoldiers; }
    int getShownSoldiers() const { return m_shownSoldiers; }
    int getSoldierTotal() const { return m_soldierTotal; }
    // The unit's node scale from the unit table.
    float getUnitScale() const { return m_unitScale; }
    int getColumn() const { return m_column; }
    int getRow() const { return m_row; }
    int getLayoutX() const { return m_layoutX; }
    int getLayoutY() const { return m_layoutY; }
    // The side, or null once it is gone.
    CorpUnit* getCorp() const;
    int getIndex() const { return m_index; }
    // The big card while the entrance runs, else null.
    tide::TDNode* getCardNode() const { return m_cardNode; }
    tide::TDSprite* getHpBar() const { return m_hpBar; }

    ~SamuriUnit() override;

private:
    SamuriUnit() = default;
    void layoutSide(int column, int row, bool playerSide);
    // Calls fn for every soldier whose tag lies in [from, to).
    template <typename Fn>
    void forSoldiers(int from, int to, Fn fn);
    int soldiersFor(int hp) const;
    void reportToCore();
    void onNoSoldierActed();
    void playTroopSound(const std::string TroopRow::*sound);

    int m_effectTag = 0;
    int m_action = 0;
    bool m_busy = false;
    std::string m_warriorId;
    std::string m_sideKey;
    std::string m_cardKey;
    std::string m_troopKey;
    std::string m_name;
    int m_troopType = 0;
    int m_lineupIndex = 0;
    std::string m_unitId;
    int m_hp = 0;
    int m_maxHp = 0;
    std::vector<SoldierUnit*> m_soldiers;         // children, owned by the tree
    std::vector<SoldierOffset> m_soldierOffsets;  // the unit table's, by soldier tag
    int m_livingSoldiers = 0;
    int m_shownSoldiers = 0;
    int m_soldierTotal = 0;
    float m_unitScale = 1.0f;
    int m_side = 0;
    int m_column = 0;
    int m_row = 0;
    int m_layoutX = 0;
    int m_layoutY = 0;
    tide::TDWeakRef m_corp;
    int m_index = 0;
    tide::TDNode* m_cardNode = nullptr;                              // retained while the entrance runs
    tide::extension::TDBAnimationManager* m_cardTimeline = nullptr;  // retained with m_cardNode
    tide::TDSprite* m_hpBar = nullptr;                               // a child, owned by the tree
    bool m_entered = false;
    bool m_started = false;
    bool m_touchRegistered = false;
};
