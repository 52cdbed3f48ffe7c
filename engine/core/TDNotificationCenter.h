#pragma once

#include <string>

#include "engine/core/TDObject.h"

namespace tide {

class TDArray;

// One registration: a target's selector for a name, with an optional object filter.
// Neither the target nor the object is retained.
class TDNotificationObserver : public TDObject {
public:
    TDNotificationObserver(TDObject* target, SEL_CallFuncO selector, const char* name, TDObject* object);

    virtual TDObject* getTarget() const { return m_target; }
    virtual SEL_CallFuncO getSelector() const { return m_selector; }
    virtual const char* getName() const { return m_name.c_str(); }
    virtual TDObject* getObject() const { return m_object; }

    // Calls the selector with the object, or with the observer's own object when null.
    void performSelector(TDObject* object);

private:
    TDObject* m_target;
    SEL_CallFuncO m_selector;
    std::string m_name;
    TDObject* m_object;
};

// The process-wide synchronous publish and subscribe list. Targets are not retained: a
// target removes itself before it is destroyed.
class TDNotificationCenter : public TDObject {
public:
    static TDNotificationCenter* sharedNotificationCenter();
    static void purgeNotificationCenter();

    TDNotificationCenter();
    ~TDNotificationCenter() override;

    // An existing (target, name) pair is left as it is.
    void addObserver(TDObject* target, SEL_CallFuncO selector, const char* name, TDObject* object);
    void removeObserver(TDObject* target, const char* name);
    // Calls every matching observer before returning. Observers added during the post wait
    // for the next one; observers removed during it are not called.
    void postNotification(const char* name, TDObject* object = nullptr);
    unsigned int observerCount() const;

private:
    bool observerExisted(TDObject* target, const char* name) const;

    TDArray* m_observers;  // owned
};

}  // namespace tide
