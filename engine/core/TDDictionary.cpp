/*
 * Maps text or integer keys to retained objects in a uthash table. The first insertion fixes which
 * kind of key the dictionary takes, and setObject refuses the other kind from then on. setObject
 * looks for an entry under the key and passes the result to replaceOrInsert, which calls back into
 * setObjectUnSafe to add the new one. Removing, clearing and replacing all go through
 * removeObjectForElement, where an entry's reference is dropped.
 */
#include "engine/core/TDDictionary.h"

#include <cstring>

#include "base/TDLog.h"
#include "engine/core/TDFileUtils.h"
#include "engine/core/TDString.h"

namespace tide {

// Stores the object without retaining it; setObjectUnSafe takes the reference beforehand.
TDDictElement::TDDictElement(const char* key, TDObject* object) : m_iKey(0), m_pObject(object)
{
    // Long keys keep their last kMaxKeyLen characters.
    size_t length = strlen(key);
    // A key three characters over the limit starts at its fourth character.
    const char* start = length > kMaxKeyLen ? key + (length - kMaxKeyLen) : key;
    strncpy(m_szKey, start, kMaxKeyLen);
    // strncpy writes no terminator when the key fills all kMaxKeyLen places, so it is set here.
    m_szKey[kMaxKeyLen] = '\0';
    memset(&hh, 0, sizeof(hh));
}

TDDictElement::TDDictElement(int key, TDObject* object) : m_iKey(key), m_pObject(object)
{
    // An integer entry has empty text, so getStrKey can still be logged.
    m_szKey[0] = '\0';
    memset(&hh, 0, sizeof(hh));
}

TDDictionary* TDDictionary::create()
{
    TDDictionary* dictionary = new TDDictionary();
    dictionary->autorelease();
    return dictionary;
}

TDDictionary* TDDictionary::createWithContentsOfFile(const std::string& fileName)
{
    TDDictionary* dict = createWithContentsOfFileThreadSafe(fileName);
    dict->autorelease();
    return dict;
}

// The result is never null: a file that gives no dictionary yields an empty one. It is not
// autoreleased, so the caller owns the reference and must release it.
TDDictionary* TDDictionary::createWithContentsOfFileThreadSafe(const std::string& fileName)
{
    TDDictionary* dict = TDFileUtils::sharedFileUtils()->createTDDictionaryWithContentsOfFile(fileName);
    return dict != nullptr ? dict : new TDDictionary();
}

TDDictionary::~TDDictionary()
{
    removeAllObjects();
}

unsigned int TDDictionary::count() const
{
    return HASH_COUNT(m_pElements);
}

bool TDDictionary::acceptsKeyType(KeyType type, const char* operation) const
{
    // An undefined type accepts either kind, which lets the first insertion choose.
    if (m_eDictType != KeyType::Undefined && m_eDictType != type) {
        logMessage("TDDictionary::%s: %s key used on a dictionary of %s keys", operation,
                   type == KeyType::String ? "text" : "integer",
                   m_eDictType == KeyType::String ? "text" : "integer");
        return false;
    }
    return true;
}

TDObject* TDDictionary::objectForKey(const std::string& key) const
{
    // An empty table answers null before the key type is checked, so asking it with the wrong kind
    // of key logs nothing.
    if (m_eDictType == KeyType::Undefined || m_pElements == nullptr ||
        !acceptsKeyType(KeyType::String, "objectForKey")) {
        return nullptr;
    }
    TDDictElement* element = nullptr;
    // Hashes the characters without the terminator, as HASH_ADD_STR does when the entry is stored;
    // the lengths must agree for a match.
    HASH_FIND(hh, m_pElements, key.c_str(), static_cast<unsigned>(key.length()), element);
    // The object is not retained for the caller; it may go once its entry is removed or replaced.
    return element != nullptr ? element->m_pObject : nullptr;
}

TDObject* TDDictionary::objectForKey(int key) const
{
    if (m_eDictType == KeyType::Undefined || m_pElements == nullptr ||
        !acceptsKeyType(KeyType::Int, "objectForKey")) {
        return nullptr;
    }
    TDDictElement* element = nullptr;
    HASH_FIND_INT(m_pElements, &key, element);
    return element != nullptr ? element->m_pObject : nullptr;
}

TDString* TDDictionary::valueForKey(const std::string& key) const
{
    // The cast gives null both for a missing key and for a value that is not a TDString, so either
    // yields an empty string and callers need no null test.
    TDString* string = dynamic_cast<TDString*>(objectForKey(key));
    return string != nullptr ? string : TDString::create("");
}

void TDDictionary::setObject(TDObject* object, const std::string& key)
{
    if (object == nullptr) {
        logMessage("TDDictionary::setObject: null object refused for key \"%s\"", key.c_str());
        return;
    }
    if (!acceptsKeyType(KeyType::String, "setObject")) {
        return;
    }
    m_eDictType = KeyType::String;
    // Look up the key as it would be stored, so a long key set twice is not stored twice.
    const char* stored = key.length() > TDDictElement::kMaxKeyLen
                             ? key.c_str() + (key.length() - TDDictElement::kMaxKeyLen)
                             : key.c_str();
    TDDictElement* element = nullptr;
    if (m_pElements != nullptr) {
        HASH_FIND(hh, m_pElements, stored, static_cast<unsigned>(strlen(stored)), element);
    }
    // The insertion is passed as a callback so that text and integer keys share one replacement
    // routine.
    replaceOrInsert(element, object, [&] { setObjectUnSafe(object, key); });
}

void TDDictionary::setObject(TDObject* object, int key)
{
    if (object == nullptr) {
        logMessage("TDDictionary::setObject: null object refused for key %d", key);
        return;
    }
    if (!acceptsKeyType(KeyType::Int, "setObject")) {
        return;
    }
    m_eDictType = KeyType::Int;
    TDDictElement* element = nullptr;
    if (m_pElements != nullptr) {
        HASH_FIND_INT(m_pElements, &key, element);
    }
    replaceOrInsert(element, object, [&] { setObjectUnSafe(object, key); });
}

void TDDictionary::replaceOrInsert(TDDictElement* existing, TDObject* object, const std::function<void()>& insert)
{
    if (existing == nullptr) {
        insert();
        return;
    }
    // Setting the same object again changes nothing, and the entry keeps its place in the order.
    if (existing->m_pObject == object) {
        return;
    }
    // The old object lives until the new entry is in: it may own the new object.
    TDObject* previous = existing->m_pObject;
    previous->retain();
    // uthash does not check for duplicate keys, so the old entry must go before the new one is
    // added. The new entry goes to the end of the iteration order: replacing a in a, b, c gives b,
    // c, a.
    removeObjectForElement(existing);
    insert();
    previous->release();
}

// Adds without looking for an existing entry or checking the key type. The caller must know that
// the key is new, or the table would hold it twice.
void TDDictionary::setObjectUnSafe(TDObject* object, const std::string& key)
{
    m_eDictType = KeyType::String;
    object->retain();
    TDDictElement* element = new TDDictElement(key.c_str(), object);
    // Hashes the key held inside the element, not the caller's string, so the table does not
    // depend on that string's lifetime.
    HASH_ADD_STR(m_pElements, m_szKey, element);
}

void TDDictionary::setObjectUnSafe(TDObject* object, int key)
{
    m_eDictType = KeyType::Int;
    object->retain();
    TDDictElement* element = new TDDictElement(key, object);
    HASH_ADD_INT(m_pElements, m_iKey, element);
}

void TDDictionary::removeObjectForKey(int key)
{
    if (m_eDictType == KeyType::Undefined || !acceptsKeyType(KeyType::Int, "removeObjectForKey")) {
        return;
    }
    TDDictElement* element = nullptr;
    HASH_FIND_INT(m_pElements, &key, element);
    if (element != nullptr) {
        removeObjectForElement(element);
    }
}

void TDDictionary::removeObjectForElement(TDDictElement* element)
{
    if (element == nullptr) {
        return;
    }
    // Unlinked before the release, so a destructor that comes back to this dictionary no longer
    // finds the entry. The element is deleted last because its object pointer is still needed.
    HASH_DEL(m_pElements, element);
    element->m_pObject->release();
    delete element;
}

void TDDictionary::removeAllObjects()
{
    TDDictElement* element = nullptr;
    TDDictElement* next = nullptr;
    // HASH_ITER reads the successor before the body runs, which is what allows the current element
    // to be deleted. The key type stays as it was.
    HASH_ITER(hh, m_pElements, element, next)
    {
        removeObjectForElement(element);
    }
}

TDObject* TDDictionary::copyWithZone(TDZone* /*zone*/)
{
    TDDictionary* dictionary = new TDDictionary();
    for (TDDictElement* element : *this) {
        // Values are copied too, so changing a value in the copy leaves the original's value
        // alone.
        TDObject* copied = element->getObject()->copy();
        if (copied == nullptr) {
            logMessage("TDDictionary::copyWithZone: value of \"%s\"/%d cannot be copied; skipped",
                       element->getStrKey(), element->getIntKey());
            continue;
        }
        // The copy takes its key type from the first insertion; an empty source therefore gives a
        // copy that still accepts either kind.
        if (m_eDictType == KeyType::Int) {
            dictionary->setObject(copied, element->getIntKey());
        } else {
            dictionary->setObject(copied, element->getStrKey());
        }
        // setObject retained the value, so the reference that came from copy is dropped and the
        // new dictionary's remains.
        copied->release();
    }
    return dictionary;
}

}  // namespace tide
