#pragma once

#include "engine/core/TDObject.h"

// A slot that owns one reference to its object: storing retains the new object before the
// old one is released (so storing the object already held is safe), and the slot releases
// what it holds when it goes. Reads as the plain pointer.
template <typename T>
class Retained {
public:
    Retained() = default;
    ~Retained() { set(nullptr); }
    Retained(const Retained&) = delete;
    Retained& operator=(const Retained&) = delete;

    void set(T* object)
    {
        if (object != nullptr) {
            object->retain();
        }
        T* old = m_pObject;
        m_pObject = object;
        if (old != nullptr) {
            old->release();
        }
    }
    T* get() const { return m_pObject; }
    T* operator->() const { return m_pObject; }
    operator T*() const { return m_pObject; }

private:
    T* m_pObject = nullptr;
};
