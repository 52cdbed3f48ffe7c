#pragma once

#include <uthash.h>

#include <functional>
#include <string>

#include "engine/core/TDObject.h"

namespace tide {

class TDString;

// One entry of a dictionary: a text key (its last kMaxKeyLen characters) or an integer key.
class TDDictElement {
public:
    static constexpr int kMaxKeyLen = 256;

    const char* getStrKey() const { return m_szKey; }
    int getIntKey() const { return m_iKey; }
    TDObject* getObject() const { return m_pObject; }

private:
    friend class TDDictionary;
    TDDictElement(const char* key, TDObject* object);
    TDDictElement(int key, TDObject* object);

    char m_szKey[kMaxKeyLen + 1];
    int m_iKey;
    TDObject* m_pObject;  // owned reference

public:
    UT_hash_handle hh;
};

// A retaining dictionary keyed by text or by integer (never both), iterated in the
// order keys were added. Replacing a key's object moves the key to the end.
class TDDictionary : public TDObject {
public:
    enum class KeyType { Undefined = 0, String = 1, Int = 2 };

    static TDDictionary* create();
    // The property list's top-level entries, autoreleased; empty when the file is unreadable.
    static TDDictionary* createWithContentsOfFile(const std::string& fileName);
    // The same, owned by the caller (count 1, not autoreleased).
    static TDDictionary* createWithContentsOfFileThreadSafe(const std::string& fileName);

    TDDictionary() = default;
    ~TDDictionary() override;

    unsigned int count() const;
    KeyType keyType() const { return m_eDictType; }

    TDObject* objectForKey(const std::string& key) const;
    TDObject* objectForKey(int key) const;
    // The object when it is a string, else a new autoreleased empty string.
    TDString* valueForKey(const std::string& key) const;

    void setObject(TDObject* object, const std::string& key);
    void setObject(TDObject* object, int key);
    // Inserts without looking for an existing entry.
    void setObjectUnSafe(TDObject* object, const std::string& key);
    void setObjectUnSafe(TDObject* object, int key);

    void removeObjectForKey(int key);
    void removeObjectForElement(TDDictElement* element);
    void removeAllObjects();

    TDObject* copyWithZone(TDZone* zone) override;

    // Iteration in insertion order. The current element may be removed during the walk.
    class Iterator {
    public:
        explicit Iterator(TDDictElement* element) : m_current(element), m_next(nextOf(element)) {}
        TDDictElement* operator*() const { return m_current; }
        Iterator& operator++()
        {
            m_current = m_next;
            m_next = nextOf(m_current);
            return *this;
        }
        bool operator!=(const Iterator& other) const { return m_current != other.m_current; }

    private:
        static TDDictElement* nextOf(TDDictElement* element)
        {
            return element != nullptr ? static_cast<TDDictElement*>(element->hh.next) : nullptr;
        }
        TDDictElement* m_current;
        TDDictElement* m_next;
    };
    Iterator begin() const { return Iterator(m_pElements); }
    Iterator end() const { return Iterator(nullptr); }

private:
    bool acceptsKeyType(KeyType type, const char* operation) const;
    // Inserts through insert() when there is no entry; otherwise swaps the entry's object,
    // moving the key to the end of the order.
    void replaceOrInsert(TDDictElement* existing, TDObject* object, const std::function<void()>& insert);

    TDDictElement* m_pElements = nullptr;  // owns every entry
    KeyType m_eDictType = KeyType::Undefined;
};

}  // namespace tide
