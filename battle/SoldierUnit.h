#pragma once

#include <string>

#include "engine/core/TDNode.h"
#include "engine/core/TDTouch.h"
#include "engine/core/TDWeakRef.h"

namespace tide::extension {
class TDHierarchiesSprite;
}

// What a soldier's action codes play (SoldierUnit::setAction).
enum SoldierAction : int {
    kSoldierActionIdle = 0,        // looping "idle", fully opaque
    kSoldierActionAttack = 1,      // "atk" once, then idle and a report to the owner
    kSoldierActionHit = 2,         // "hit" once, then idle and a report to the owner
    kSoldierActionDie = 3,         // "die" once, then fade out
    kSoldierActionFadeOut = 4,     // fade out in 0.7 s, then hidden
    kSoldierActionNone = 5,        // stored, nothing played
    kSoldierActionAppear = 6,      // fade in from transparent in 1.5 s, then reappear
    kSoldierActionAppearAlso = 7,  // the same as 6
    kSoldierActionReappear = 8,    // fade in again in 1.5 s, then idle
};

// The hero unit that leads soldiers: told when a soldier's attack or hit has been shown.
// It must be a tide::TDObject as well (the soldier holds it weakly).
class SoldierUnitOwner {
public:
    virtual ~SoldierUnitOwner() = default;
    // A soldier's attack or hit animation has ended; answers the owner's current action.
    virtual int onSoldierActionDone() = 0;
};

// One figure of a hero's troop: a shadow and the troop's animated (hierarchy) figure, with a
// small action state machine. A soldier never moves or acts on its own: its owner places it,
// sets its actions and hears back when an attack or a hit has been shown. Main thread.
class SoldierUnit : public tide::TDNode, public tide::TDTouchDelegate {
public:
    // An autoreleased soldier of the troop, idle and facing the opponent's side of the art;
    // null (logged) when the troop is not in the troop table or its animation files cannot
    // be loaded.
    static SoldierUnit* create(const std::string& troopKey);

    // Soldiers are made from a troop only.
    bool init() override { return false; }
    bool initWithTroop(const std::string& troopKey);

    // The owner is held weakly: a soldier whose owner has gone reports to nobody. An owner
    // that is no tide::TDObject is refused (logged).
    void setOwner(SoldierUnitOwner* owner);
    // Plays the action (SoldierAction); the action already set changes nothing, so an
    // action is replayed only after another one.
    void setAction(int action);
    int getAction() const { return m_action; }
    // The troop row's "type1" (melee below 3), for the owner.
    int getTroopType() const { return m_troopType; }
    // The troop figure's scale: the troop row's "scale" x 0.5, or 0.5.
    float getTroopScale() const { return m_troopScale; }
    // The troop figure (a child of the soldier).
    tide::extension::TDHierarchiesSprite* getSprite() const { return m_sprite; }

    // Ends of the played actions; called by the figure's action sequences.
    void onAttackDone();
    void onHitDone();
    void onDieDone();
    void onFadeOutDone();
    void onAppearDone();
    void onReappearDone();

    // A soldier never registers for touches; a touch offered anyway is claimed and ignored.
    bool tdTouchBegan(tide::TDTouch* touch, tide::TDEvent* event) override { return true; }

private:
    SoldierUnit() = default;
    // Plays the named animation once on the figure, then the callback; only the callback
    // (on the next frame) when the document lacks the animation.
    void playOnce(const char* animation, void (SoldierUnit::*done)());
    void playIdle();
    void reportToOwner();

    tide::TDWeakRef m_owner;
    SoldierUnitOwner* m_ownerInterface = nullptr;  // valid while m_owner is
    float m_troopScale = 0.5f;
    int m_troopType = 0;
    int m_action = kSoldierActionIdle;
    tide::extension::TDHierarchiesSprite* m_sprite = nullptr;  // a child, owned by the tree
};
