#pragma once

namespace tide {

class TDNode;
class TDObject;
struct TDWeakAnchor;

// Where a copy is to be made: into an existing object, or newly allocated when null.
struct TDZone {
    explicit TDZone(TDObject* object = nullptr) : m_pCopyObject(object) {}
    TDObject* m_pCopyObject;
};

class TDCopying {
public:
    virtual ~TDCopying() = default;
    // Returns a new object owned by the caller (count 1, not autoreleased), or null.
    virtual TDObject* copyWithZone(TDZone* zone);
};

// Root of every engine and game object: a reference count that starts at 1 and an
// autorelease count of the entries the object has in autorelease pools.
class TDObject : public TDCopying {
public:
    TDObject();
    ~TDObject() override;
    TDObject(const TDObject&) = delete;
    TDObject& operator=(const TDObject&) = delete;

    void retain() { ++m_uReference; }
    // Destroys the object when the count reaches zero.
    void release();
    // Hands the caller's reference to the current pool; returns this.
    TDObject* autorelease();
    unsigned int retainCount() const { return m_uReference; }
    unsigned int autoreleaseCount() const { return m_uAutoReleaseCount; }
    unsigned int getID() const { return m_uID; }

    // copyWithZone with a null zone: a new object owned by the caller, or null.
    TDObject* copy();
    virtual bool isEqual(const TDObject* object);
    // Any object can be scheduled for per-frame updates; the base does nothing.
    virtual void update(float dt);

private:
    friend class TDAutoreleasePool;
    friend class TDPoolManager;
    friend class TDWeakRef;

    unsigned int m_uID;
    [[maybe_unused]] int m_nScriptID = 0;  // kept for the layout; nothing binds scripts
    unsigned int m_uReference = 1;
    unsigned int m_uAutoReleaseCount = 0;
    TDWeakAnchor* m_pWeakAnchor = nullptr;  // shared with the weak references; cleared when this dies
};

// Member-function-pointer selectors: callbacks take a target object and one of these.
typedef void (TDObject::*SEL_SCHEDULE)(float);
typedef void (TDObject::*SEL_CallFunc)();
typedef void (TDObject::*SEL_CallFuncN)(TDNode*);
typedef void (TDObject::*SEL_CallFuncND)(TDNode*, void*);
typedef void (TDObject::*SEL_CallFuncO)(TDObject*);

#define schedule_selector(SELECTOR) static_cast<tide::SEL_SCHEDULE>(&SELECTOR)
#define callfunc_selector(SELECTOR) static_cast<tide::SEL_CallFunc>(&SELECTOR)
#define callfuncN_selector(SELECTOR) static_cast<tide::SEL_CallFuncN>(&SELECTOR)
#define callfuncND_selector(SELECTOR) static_cast<tide::SEL_CallFuncND>(&SELECTOR)
#define callfuncO_selector(SELECTOR) static_cast<tide::SEL_CallFuncO>(&SELECTOR)

// Releases and clears a slot that owns its object.
template <typename T>
inline void safeRelease(T*& object)
{
    if (object != nullptr) {
        object->release();
        object = nullptr;
    }
}

}  // namespace tide
