/*
 * Builds a shadow and an animated figure from a troop row and runs a small state machine on the
 * figure. setAction is the single entry: it stores the code, stops what the figure is playing and
 * starts a sequence that ends in one of the on...Done callbacks. Those callbacks call setAction
 * again to move to the next state, so one request can run through several states. Attack and hit
 * return to idle and then report to the owner, while dying and appearing run their course without
 * a report.
 */
#include "battle/SoldierUnit.h"

#include "base/TDLog.h"
#include "data/TroopTables.h"
#include "engine/core/TDActionInstant.h"
#include "engine/core/TDActionInterval.h"
#include "engine/render/TDHierarchiesAnimate.h"
#include "engine/render/TDHierarchiesSprite.h"
#include "engine/render/TDSprite.h"
#include "foundation/GameUtils.h"

using tide::extension::TDHierarchiesAnimate;
using tide::extension::TDHierarchiesSprite;

namespace {

constexpr float kFadeOutSeconds = 0.7f;
constexpr float kFadeInSeconds = 1.5f;
constexpr GLubyte kReappearOpacity = 200;
// The troop art is drawn over its shadow with premultiplied colours.
const tide::tdBlendFunc kTroopBlend = {GL_ONE, GL_ONE_MINUS_SRC_ALPHA};

}  // namespace

SoldierUnit* SoldierUnit::create(const std::string& troopKey)
{
    auto* soldier = new SoldierUnit();
    // On failure the release drops the only reference, which destroys the soldier together with a
    // shadow already added.
    if (!soldier->initWithTroop(troopKey)) {
        soldier->release();
        return nullptr;
    }
    soldier->autorelease();
    return soldier;
}

bool SoldierUnit::initWithTroop(const std::string& troopKey)
{
    // A second call would add another shadow and figure beside the first.
    if (m_sprite != nullptr) {
        tide::logMessage("SoldierUnit: already made of a troop; %s refused", troopKey.c_str());
        return false;
    }
    // The shadow is only dressing: a soldier without its picture still stands.
    const std::string shadowPath = getFullPath("touying .png", "game_common/");
    if (tide::TDSprite* shadow = tide::TDSprite::createWithFile(shadowPath.c_str())) {
        shadow->setScale(0.5f);
        addChild(shadow, 0);
    }

    const TroopRow* row = TroopTable.find(troopKey);
    if (row == nullptr) {
        tide::logMessage("SoldierUnit: troop \"%s\" is not in the troop table; no soldier", troopKey.c_str());
        return false;
    }
    m_troopType = row->type1;
    // The table's scale is halved: 1.2 becomes 0.6. A zero or negative scale would hide or mirror
    // the figure, so 0.5 takes its place.
    const float scale = row->scale * 0.5f;
    m_troopScale = scale > 0.0f ? scale : 0.5f;

    const std::string sheet = resolveResourcePath(row->sprites, "troop_anim/");
    const std::string animation = resolveResourcePath(row->hanims, "troop_anim/");
    auto* sprite = new TDHierarchiesSprite();
    if (!sprite->initWithFiles(sheet.c_str(), animation.c_str(), nullptr, "download/troop_anim/")) {
        tide::logMessage("SoldierUnit: troop \"%s\" cannot be drawn from %s and %s; no soldier", troopKey.c_str(),
                         row->sprites.c_str(), row->hanims.c_str());
        sprite->release();
        return false;
    }
    // The member is a plain pointer. addChild below keeps the figure alive, so it stays valid as
    // long as the figure remains a child.
    sprite->autorelease();
    m_sprite = sprite;
    // Called directly because m_action already starts as idle, so setAction(kSoldierActionIdle)
    // would return at once. It needs m_sprite to be set.
    playIdle();
    // The art faces the other way; the owner's sign of scale X decides the final facing.
    m_sprite->setFlipX(true);
    m_sprite->setScale(m_troopScale);
    addChild(m_sprite, 1);
    m_sprite->setBlendFunc(kTroopBlend);
    return true;
}

void SoldierUnit::setOwner(SoldierUnitOwner* owner)
{
    // A cast across to the other base class, since SoldierUnitOwner is not itself a TDObject. A
    // refused owner also clears the one set before.
    auto* object = dynamic_cast<tide::TDObject*>(owner);
    if (owner != nullptr && object == nullptr) {
        tide::logMessage("SoldierUnit::setOwner: the owner must be a TDObject; the soldier keeps no owner");
    }
    m_owner = tide::TDWeakRef(object);
    m_ownerInterface = object != nullptr ? owner : nullptr;
}

void SoldierUnit::setAction(int action)
{
    if (action == m_action) {
        return;
    }
    // Stored before the figure is checked, so getAction answers the new code even when nothing can
    // be played.
    m_action = action;
    if (m_sprite == nullptr) {
        return;
    }
    switch (action) {
        case kSoldierActionIdle:
            // The idle loop repeats for ever, so each playing action has to stop it first or both
            // would run on the figure together.
            m_sprite->stopAllActions();
            // Idle may cut a fade short, so full opacity is restored here.
            m_sprite->setOpacity(255);
            m_sprite->setBlendFunc(kTroopBlend);
            playIdle();
            break;
        case kSoldierActionAttack:
            m_sprite->stopAllActions();
            playOnce("atk", &SoldierUnit::onAttackDone);
            break;
        case kSoldierActionHit:
            m_sprite->stopAllActions();
            playOnce("hit", &SoldierUnit::onHitDone);
            break;
        case kSoldierActionDie:
            m_sprite->stopAllActions();
            playOnce("die", &SoldierUnit::onDieDone);
            break;
        case kSoldierActionFadeOut:
            m_sprite->stopAllActions();
            m_sprite->runAction(tide::TDSequence::createWithTwoActions(
                tide::TDFadeOut::create(kFadeOutSeconds),
                tide::TDCallFunc::create(this, static_cast<tide::SEL_CallFunc>(&SoldierUnit::onFadeOutDone))));
            break;
        case kSoldierActionAppear:
        case kSoldierActionAppearAlso:
        case kSoldierActionReappear: {
            // Codes 6 and 7 start transparent and, after 1.5 s, lead through onAppearDone to code
            // 8. That starts at opacity 200 and after another 1.5 s leads to idle, about 3 s in
            // all.
            const bool again = action == kSoldierActionReappear;
            m_sprite->stopAllActions();
            m_sprite->setOpacity(again ? kReappearOpacity : 0);
            m_sprite->setBlendFunc(kTroopBlend);
            auto done = again ? &SoldierUnit::onReappearDone : &SoldierUnit::onAppearDone;
            m_sprite->runAction(tide::TDSequence::createWithTwoActions(
                tide::TDFadeIn::create(kFadeInSeconds),
                tide::TDCallFunc::create(this, static_cast<tide::SEL_CallFunc>(done))));
            break;
        }
        default:
            // kSoldierActionNone and unknown codes are stored and play nothing.
            break;
    }
}

void SoldierUnit::playIdle()
{
    if (TDHierarchiesAnimate* idle = TDHierarchiesAnimate::create("idle", m_sprite->getAnimation())) {
        m_sprite->runAction(tide::TDRepeatForever::create(idle));
    }
}

void SoldierUnit::playOnce(const char* animation, void (SoldierUnit::*done)())
{
    tide::TDCallFunc* callback = tide::TDCallFunc::create(this, static_cast<tide::SEL_CallFunc>(done));
    // Without its animation the action still ends, so the owner is never left waiting.
    if (TDHierarchiesAnimate* play = TDHierarchiesAnimate::create(animation, m_sprite->getAnimation())) {
        m_sprite->runAction(tide::TDSequence::createWithTwoActions(play, callback));
    } else {
        m_sprite->runAction(callback);
    }
}

void SoldierUnit::reportToOwner()
{
    // m_ownerInterface is not cleared when the owner dies, so it may be used only after this
    // check. The action that the owner answers is ignored.
    if (!m_owner.expired()) {
        m_ownerInterface->onSoldierActionDone();
    }
}

void SoldierUnit::onAttackDone()
{
    // Idle has to come before the report. An owner that orders the next attack from its callback
    // then finds the state idle, so the attack is accepted as a change; in the reverse order, the
    // same code would be ignored and a different one overwritten by idle.
    setAction(kSoldierActionIdle);
    reportToOwner();
}

void SoldierUnit::onHitDone()
{
    // The same order as in onAttackDone, for the same reason.
    setAction(kSoldierActionIdle);
    reportToOwner();
}

void SoldierUnit::onDieDone()
{
    setAction(kSoldierActionFadeOut);
}

void SoldierUnit::onFadeOutDone()
{
    // Hides the whole soldier, because the fade ran on the figure alone and the shadow is still
    // drawn.
    setVisible(false);
}

void SoldierUnit::onAppearDone()
{
    setAction(kSoldierActionReappear);
}

void SoldierUnit::onReappearDone()
{
    setAction(kSoldierActionIdle);
}
