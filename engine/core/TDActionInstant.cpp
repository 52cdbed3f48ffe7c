/*
 * Carries out effects that take no time: step ignores its dt and calls update(1), and update shows
 * or hides the node or runs a call-back. A composite reaches the same effect by calling update
 * directly, so startWithTarget has to set the node first. The call-back classes share one update,
 * which calls the virtual execute, and each class overrides that to pass its own arguments. They
 * retain the selector target in one common place, and each level of copyWithZone fills in its own
 * fields after its base class.
 */
#include "engine/core/TDActionInstant.h"

#include "engine/core/TDNode.h"

namespace tide {

namespace {

// The same for the three call-back classes that carry a type hash.
constexpr const char* kCallFuncTypeName = "N4tide10TDCallFuncE";

// The hash is worked out at the first call and kept. Since TDCallFuncN, TDCallFuncND and
// TDCallFuncO all return it, it cannot tell them apart.
unsigned int callFuncTypeHash()
{
    static const unsigned int hash = typeNameHash(kCallFuncTypeName);
    return hash;
}

}  // namespace

// ---- TDActionInstant ----

TDObject* TDActionInstant::copyWithZone(TDZone* zone)
{
    // The pattern of the copies below: take the object to fill, let the base class fill its part
    // through the carrier, then set the fields of this class.
    TDActionInstant* copy = actionCopyTarget<TDActionInstant>(zone);
    TDZone carrier(copy);
    TDFiniteTimeAction::copyWithZone(&carrier);
    return copy;
}

bool TDActionInstant::isDone()
{
    return true;
}

void TDActionInstant::step(float dt)
{
    // The value 1 stands for the end of the action, the same value a composite passes for a part
    // that is finished.
    update(1.0f);
}

void TDActionInstant::update(float t) {}

TDFiniteTimeAction* TDActionInstant::reverse()
{
    // copy() returns an owned reference, so it is autoreleased to match the create functions.
    // Call-back actions use this version, so their reverse calls back again.
    TDObject* copy = this->copy();
    copy->autorelease();
    return static_cast<TDFiniteTimeAction*>(copy);
}

// ---- TDShow and TDHide ----

TDShow* TDShow::create()
{
    TDShow* action = new TDShow();
    action->autorelease();
    return action;
}

TDObject* TDShow::copyWithZone(TDZone* zone)
{
    TDShow* copy = actionCopyTarget<TDShow>(zone);
    TDZone carrier(copy);
    TDActionInstant::copyWithZone(&carrier);
    return copy;
}

void TDShow::update(float t)
{
    // Without a node, for example when updated before a start, the action does nothing.
    if (m_pTarget != nullptr) {
        m_pTarget->setVisible(true);
    }
}

TDFiniteTimeAction* TDShow::reverse()
{
    // Showing is undone by hiding. The new action takes over no target and has to be started
    // itself.
    return TDHide::create();
}

TDHide* TDHide::create()
{
    TDHide* action = new TDHide();
    action->autorelease();
    return action;
}

TDObject* TDHide::copyWithZone(TDZone* zone)
{
    TDHide* copy = actionCopyTarget<TDHide>(zone);
    TDZone carrier(copy);
    TDActionInstant::copyWithZone(&carrier);
    return copy;
}

void TDHide::update(float t)
{
    if (m_pTarget != nullptr) {
        m_pTarget->setVisible(false);
    }
}

TDFiniteTimeAction* TDHide::reverse()
{
    return TDShow::create();
}

// ---- TDCallFunc ----

TDCallFunc* TDCallFunc::create(TDObject* selectorTarget, SEL_CallFunc selector)
{
    TDCallFunc* action = new TDCallFunc();
    const bool initialised = action->initWithTarget(selectorTarget);
    // initWithTarget knows only the target, so the selector is set separately.
    action->m_pCallFunc = selector;
    return autoreleased(action, initialised);
}

TDCallFunc::~TDCallFunc()
{
    safeRelease(m_pSelectorTarget);
}

bool TDCallFunc::initWithTarget(TDObject* selectorTarget)
{
    // A null selector target is accepted: execute then skips the call.
    if (selectorTarget != nullptr) {
        selectorTarget->retain();
    }
    // The new target is retained before this release. The copy functions set the same target once
    // per class level, and the count must not drop to 0 in between.
    safeRelease(m_pSelectorTarget);
    m_pSelectorTarget = selectorTarget;
    return true;
}

void TDCallFunc::execute()
{
    // Through locals: the sanitizer build of this compiler mangles a member-pointer call
    // made straight on members of a class with two bases.
    TDObject* target = m_pSelectorTarget;
    const SEL_CallFunc selector = m_pCallFunc;
    // Both are checked, so an action without a selector or target still completes and just calls
    // nothing.
    if (selector != nullptr && target != nullptr) {
        (target->*selector)();
    }
}

TDObject* TDCallFunc::copyWithZone(TDZone* zone)
{
    TDCallFunc* copy = actionCopyTarget<TDCallFunc>(zone);
    TDZone carrier(copy);
    TDActionInstant::copyWithZone(&carrier);
    // The qualified call keeps a derived class's override from running on a copy that is only
    // partly filled.
    copy->TDCallFunc::initWithTarget(m_pSelectorTarget);
    copy->m_pCallFunc = m_pCallFunc;
    return copy;
}

void TDCallFunc::update(float t)
{
    // execute is virtual, so this one update also serves the derived classes with their different
    // selector types.
    execute();
}

// ---- TDCallFuncN ----

TDCallFuncN* TDCallFuncN::create(TDObject* selectorTarget, SEL_CallFuncN selector)
{
    TDCallFuncN* action = new TDCallFuncN();
    return autoreleased(action, action->initWithTarget(selectorTarget, selector));
}

long TDCallFuncN::getClassTypeHash()
{
    return static_cast<long>(callFuncTypeHash());
}

bool TDCallFuncN::initWithTarget(TDObject* selectorTarget, SEL_CallFuncN selector)
{
    // The base class holds the target. Its m_pCallFunc stays null here, since the overridden
    // execute reads m_pCallFuncN.
    TDCallFunc::initWithTarget(selectorTarget);
    m_pCallFuncN = selector;
    return true;
}

TDObject* TDCallFuncN::copyWithZone(TDZone* zone)
{
    TDCallFuncN* copy = actionCopyTarget<TDCallFuncN>(zone);
    TDZone carrier(copy);
    TDCallFunc::copyWithZone(&carrier);
    // Sets the target a second time after the base copy, which is harmless because initWithTarget
    // balances its retain and release.
    copy->TDCallFuncN::initWithTarget(m_pSelectorTarget, m_pCallFuncN);
    return copy;
}

void TDCallFuncN::execute()
{
    TDObject* target = m_pSelectorTarget;
    const SEL_CallFuncN selector = m_pCallFuncN;
    // The node is the one passed to startWithTarget. It is not checked, so a selector may be
    // handed null if the action runs without a node.
    TDNode* node = m_pTarget;
    if (selector != nullptr && target != nullptr) {
        (target->*selector)(node);
    }
}

// ---- TDCallFuncND ----

TDCallFuncND* TDCallFuncND::create(TDObject* selectorTarget, SEL_CallFuncND selector, void* data)
{
    TDCallFuncND* action = new TDCallFuncND();
    return autoreleased(action, action->initWithTarget(selectorTarget, selector, data));
}

long TDCallFuncND::getClassTypeHash()
{
    return static_cast<long>(callFuncTypeHash());
}

bool TDCallFuncND::initWithTarget(TDObject* selectorTarget, SEL_CallFuncND selector, void* data)
{
    TDCallFunc::initWithTarget(selectorTarget);
    m_pCallFuncND = selector;
    m_pData = data;
    return true;
}

TDObject* TDCallFuncND::copyWithZone(TDZone* zone)
{
    TDCallFuncND* copy = actionCopyTarget<TDCallFuncND>(zone);
    TDZone carrier(copy);
    // Fills the copy through TDCallFuncN and TDCallFunc in turn, and the next line adds the
    // selector and data of this class.
    TDCallFuncN::copyWithZone(&carrier);
    copy->TDCallFuncND::initWithTarget(m_pSelectorTarget, m_pCallFuncND, m_pData);
    // The data pointer is shared with the copy, so what it points to has to outlive both actions.
    return copy;
}

void TDCallFuncND::execute()
{
    TDObject* target = m_pSelectorTarget;
    const SEL_CallFuncND selector = m_pCallFuncND;
    TDNode* node = m_pTarget;
    void* data = m_pData;
    if (selector != nullptr && target != nullptr) {
        (target->*selector)(node, data);
    }
}

// ---- TDCallFuncO ----

TDCallFuncO* TDCallFuncO::create(TDObject* selectorTarget, SEL_CallFuncO selector, TDObject* object)
{
    TDCallFuncO* action = new TDCallFuncO();
    return autoreleased(action, action->initWithTarget(selectorTarget, selector, object));
}

TDCallFuncO::~TDCallFuncO()
{
    // Releases just the argument; the base destructor releases the selector target.
    safeRelease(m_pObject);
}

long TDCallFuncO::getClassTypeHash()
{
    return static_cast<long>(callFuncTypeHash());
}

bool TDCallFuncO::initWithTarget(TDObject* selectorTarget, SEL_CallFuncO selector, TDObject* object)
{
    TDCallFunc::initWithTarget(selectorTarget);
    m_pCallFuncO = selector;
    // The argument may be null and is then passed on as null. A new one is retained before the old
    // one is released, in case both are the same object.
    if (object != nullptr) {
        object->retain();
    }
    safeRelease(m_pObject);
    m_pObject = object;
    return true;
}

TDObject* TDCallFuncO::copyWithZone(TDZone* zone)
{
    TDCallFuncO* copy = actionCopyTarget<TDCallFuncO>(zone);
    TDZone carrier(copy);
    TDCallFunc::copyWithZone(&carrier);
    copy->TDCallFuncO::initWithTarget(m_pSelectorTarget, m_pCallFuncO, m_pObject);
    return copy;
}

void TDCallFuncO::execute()
{
    TDObject* target = m_pSelectorTarget;
    const SEL_CallFuncO selector = m_pCallFuncO;
    TDObject* object = m_pObject;
    // Only the target and selector decide whether the call is made. The selector gets the stored
    // object and not the node.
    if (selector != nullptr && target != nullptr) {
        (target->*selector)(object);
    }
}

}  // namespace tide
