#pragma once

#include "engine/core/TDAction.h"
#include "engine/core/TypeInfo.h"

namespace tide {

// An action that does one thing at one moment. Run on its own it takes effect at its first
// step and is done; inside a composite it takes effect when the composite's time reaches it.
class TDActionInstant : public TDFiniteTimeAction {
public:
    TDObject* copyWithZone(TDZone* zone) override;
    // Always true.
    bool isDone() override;
    // update(1), whatever dt.
    void step(float dt) override;
    void update(float t) override;
    // A copy of itself: the same effect again.
    TDFiniteTimeAction* reverse() override;
};

// Makes the target visible.
class TDShow : public TDActionInstant {
public:
    static TDShow* create();

    TDObject* copyWithZone(TDZone* zone) override;
    void update(float t) override;
    TDFiniteTimeAction* reverse() override;
};

// Makes the target invisible.
class TDHide : public TDActionInstant {
public:
    static TDHide* create();

    TDObject* copyWithZone(TDZone* zone) override;
    void update(float t) override;
    TDFiniteTimeAction* reverse() override;
};

// Calls a member function of a selector target, which stays alive (retained) as long as the
// action does.
class TDCallFunc : public TDActionInstant {
public:
    static TDCallFunc* create(TDObject* selectorTarget, SEL_CallFunc selector);

    ~TDCallFunc() override;

    // Retains the new selector target and releases the old one.
    virtual bool initWithTarget(TDObject* selectorTarget);
    // Calls the selector, when one is set.
    virtual void execute();

    TDObject* copyWithZone(TDZone* zone) override;
    // Runs execute, whatever t.
    void update(float t) override;

    TDObject* getTargetCallback() const { return m_pSelectorTarget; }

protected:
    TDObject* m_pSelectorTarget = nullptr;  // retained
    SEL_CallFunc m_pCallFunc = nullptr;
};

// Calls back with the node that runs the action (or the node of the composite holding it).
class TDCallFuncN : public TDCallFunc, public TypeInfo {
public:
    static TDCallFuncN* create(TDObject* selectorTarget, SEL_CallFuncN selector);

    long getClassTypeHash() override;
    virtual bool initWithTarget(TDObject* selectorTarget, SEL_CallFuncN selector);
    using TDCallFunc::initWithTarget;

    TDObject* copyWithZone(TDZone* zone) override;
    void execute() override;

private:
    SEL_CallFuncN m_pCallFuncN = nullptr;
};

// Calls back with the node and a data pointer that the action does not own.
class TDCallFuncND : public TDCallFuncN {
public:
    static TDCallFuncND* create(TDObject* selectorTarget, SEL_CallFuncND selector, void* data);

    long getClassTypeHash() override;
    virtual bool initWithTarget(TDObject* selectorTarget, SEL_CallFuncND selector, void* data);
    using TDCallFuncN::initWithTarget;

    TDObject* copyWithZone(TDZone* zone) override;
    void execute() override;

private:
    SEL_CallFuncND m_pCallFuncND = nullptr;
    void* m_pData = nullptr;  // borrowed
};

// Calls back with an object that the action keeps alive (retained).
class TDCallFuncO : public TDCallFunc, public TypeInfo {
public:
    static TDCallFuncO* create(TDObject* selectorTarget, SEL_CallFuncO selector, TDObject* object);

    ~TDCallFuncO() override;
    long getClassTypeHash() override;
    virtual bool initWithTarget(TDObject* selectorTarget, SEL_CallFuncO selector, TDObject* object);
    using TDCallFunc::initWithTarget;

    TDObject* copyWithZone(TDZone* zone) override;
    void execute() override;

    TDObject* getObject() const { return m_pObject; }

private:
    SEL_CallFuncO m_pCallFuncO = nullptr;
    TDObject* m_pObject = nullptr;  // retained
};

}  // namespace tide
