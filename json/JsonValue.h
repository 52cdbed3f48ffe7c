#pragma once

#include <cstdint>
#include <iosfwd>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "json/JsonPool.h"

namespace JsonCore {

class Array;
class Object;
namespace detail {
class ReaderAccess;
}

enum ValueType : int32_t {
    kString = 0,
    kInteger = 1,
    kDouble = 2,
    kObject = 3,
    kArray = 4,
    kBoolean = 5,
    kNull = 6,
};

// The one document type: a tag and its payload. Access never fails: a missing member is
// inserted as null, access of another type converts the value, and the typed getters
// answer a neutral value when the tag differs. Integers and doubles are distinct types.
class Value {
public:
    Value() = default;
    Value(const std::string& text);
    // A null pointer makes an empty string.
    Value(const char* text);
    Value(int number);
    Value(double number);
    Value(const Object& object);
    Value(const Array& array);
    Value(bool flag);
    Value(const Value& other);
    Value(Value&& other) noexcept;
    // Deep assignment; safe when the source lives inside this value (value = value["data"]).
    Value& operator=(const Value& other);
    Value& operator=(Value&& other) noexcept;
    ~Value()
    {
        // Strings, the most common payload, are freed here without a call.
        if (m_type == kString) {
            detail::poolDelete(m_string);
        } else if (m_type == kObject || m_type == kArray) {
            release();
        }
    }

    ValueType getType() const { return m_type; }
    bool isString() const { return m_type == kString; }
    bool isInteger() const { return m_type == kInteger; }
    bool isNull() const { return m_type == kNull; }

    // Typed getters: the payload when the tag matches, else "", 0, 0.0, false or a shared
    // empty object or array. No getter converts between types.
    const std::string& getString() const;
    int getInt() const;
    double getDouble() const;
    bool getBoolean() const;
    const Object& getObject() const;
    const Array& getArray() const;
    // The object's members moved out, leaving the value null; another type gives an empty
    // object and is left as it was. For a holder of a value of its own that keeps only the
    // members: a large tree is not copied once more.
    Object takeObject();
    // The same for an array's elements.
    Array takeArray();

    // Setters: assign in place when the type matches, else replace the payload.
    void setString(const std::string& text);
    void setInt(int number);
    void setDouble(double number);
    void setObject(const Object& object);
    void setArray(const Array& array);
    void setBoolean(bool flag);
    void setNull();

    // The member for key, inserted as null when missing; a value that is not an object
    // first becomes an empty one (what it held is discarded).
    Value& operator[](const std::string& key);
    Value& operator[](const char* key);
    // Element index; a value that is not an array becomes one of index + 1 nulls, and an
    // array shorter than index + 1 is grown with nulls, as member access inserts null.
    Value& operator[](unsigned index);

    bool operator==(const Value& other) const;
    bool operator!=(const Value& other) const { return !(*this == other); }

    // Reads one value from the text; text after it is ignored. Problems are skipped and
    // told in one line on standard output when the read ends (the first in full, then how
    // many more); the value holds what could be read.
    void loadFromString(const std::string& text);
    // Reads one value from the stream, leaving the stream after it.
    void loadFromStream(std::istream& stream);

    // Writes the value: indented with tabs, or compact (no blanks outside strings), with
    // every "/" inside strings escaped when escapeAll is set.
    void writeToStream(std::ostream& stream, bool indent, bool escapeAll) const;
    // Creates or truncates the file and writes into it; prints a line when it cannot be opened.
    void writeToFile(const std::string& path, bool indent, bool escapeAll) const;

    // The text of a string as written between quotes.
    static std::string escapeString(const std::string& text);
    // "\u00" and two lower-case hexadecimal digits; for control characters.
    static std::string escapeToUnicode(char c);
    static bool isHexDigit(char c);

private:
    friend class Array;
    friend class Object;
    friend class detail::ReaderAccess;

    bool holdsTree() const { return m_type == kObject || m_type == kArray; }
    // Where the payload of a string, object or array lies; 0 for the others.
    std::uintptr_t payloadAddress() const
    {
        switch (m_type) {
            case kString:
                return reinterpret_cast<std::uintptr_t>(m_string);
            case kObject:
                return reinterpret_cast<std::uintptr_t>(m_object);
            case kArray:
                return reinterpret_cast<std::uintptr_t>(m_array);
            default:
                return 0;
        }
    }
    void release();
    void copyFrom(const Value& other);

    ValueType m_type = kNull;
    // Scalars live inline; strings, objects and arrays on the heap, so references handed
    // out by the getters stay valid while the value keeps its type.
    union {
        std::string* m_string;
        int m_int;
        double m_double = 0.0;
        Object* m_object;
        Array* m_array;
        bool m_bool;
    };
};

// A growable sequence of values in insertion order.
class Array {
public:
    using Elements = std::vector<Value, detail::PoolAllocator<Value, detail::kPoolElements>>;
    using iterator = Elements::iterator;
    using const_iterator = Elements::const_iterator;

    Array() = default;
    Array(unsigned count, const Value& value) : m_values(count, value) {}
    Array(const Array& other) = default;
    Array(Array&& other) noexcept = default;
    Array& operator=(const Array& other) = default;
    Array& operator=(Array&& other) noexcept = default;
    // Elements go last first, as members do (see JsonPool.h).
    ~Array()
    {
        detail::PoolReleaseScope scope;
        clear();
    }

    bool operator==(const Array& other) const { return m_values == other.m_values; }
    bool operator!=(const Array& other) const { return !(*this == other); }

    // Bounds-tested: past the end the const form logs and answers a shared null, the other
    // logs and grows the array with nulls. Neither throws: nothing above this library
    // catches, so an out-of-range error would end the process.
    const Value& getAt(unsigned index) const;
    Value& getAt(unsigned index);
    // Unchecked: index must be below getSize().
    const Value& operator[](unsigned index) const { return m_values[index]; }
    Value& operator[](unsigned index) { return m_values[index]; }
    // The array must not be empty.
    Value& getBack() { return m_values.back(); }
    const Value& getBack() const { return m_values.back(); }

    iterator getBegin() { return m_values.begin(); }
    iterator getEnd() { return m_values.end(); }
    const_iterator getBegin() const { return m_values.begin(); }
    const_iterator getEnd() const { return m_values.end(); }

    bool isEmpty() const { return m_values.empty(); }
    unsigned getSize() const { return static_cast<unsigned>(m_values.size()); }
    void clear()
    {
        // Each element's tree is brought in while the one after it is freed (see prefetchTree).
        for (std::size_t size = m_values.size(); size > 0; --size) {
            if (size >= 3) {
                detail::prefetchTree(m_values[size - 3].payloadAddress(), m_values[size - 2].payloadAddress());
            }
            m_values.pop_back();
        }
    }
    iterator insert(iterator position, const Value& value) { return m_values.insert(position, value); }
    iterator erase(iterator position) { return m_values.erase(position); }
    void pushBack(const Value& value) { m_values.push_back(value); }
    void pushBack(Value&& value) { m_values.push_back(std::move(value)); }
    void popBack() { m_values.pop_back(); }
    void swap(Array& other) { m_values.swap(other.m_values); }

    // Payloads of values come from the pool.
    static void* operator new(std::size_t size) { return detail::poolAllocate(size); }
    static void operator delete(void* block, std::size_t size) noexcept { detail::poolRelease(block, size); }

private:
    friend class Value;
    friend class detail::ReaderAccess;
    Elements m_values;
};

// Members keyed by byte string, unique and kept in byte-wise key order (not insertion
// order); iteration, comparison and writing follow that order.
class Object {
public:
    // Plain byte-wise order, as std::less gives, compared inline: keys are short, and the
    // reader compares each new key with its neighbours.
    struct KeyLess {
        bool operator()(const std::string& left, const std::string& right) const noexcept
        {
            const size_t common = left.size() < right.size() ? left.size() : right.size();
            const unsigned char* a = reinterpret_cast<const unsigned char*>(left.data());
            const unsigned char* b = reinterpret_cast<const unsigned char*>(right.data());
            for (size_t i = 0; i < common; ++i) {
                if (a[i] != b[i]) {
                    return a[i] < b[i];
                }
            }
            return left.size() < right.size();
        }
    };
    using Members = std::map<std::string, Value, KeyLess, detail::PoolAllocator<std::pair<const std::string, Value>>>;
    using iterator = Members::iterator;
    using const_iterator = Members::const_iterator;

    Object() = default;
    Object(const Object& other) = default;
    Object(Object&& other) noexcept = default;
    Object& operator=(const Object& other) = default;
    Object& operator=(Object&& other) noexcept = default;
    ~Object()
    {
        detail::PoolReleaseScope scope;
        clear();
    }

    bool operator==(const Object& other) const { return m_members == other.m_members; }
    bool operator!=(const Object& other) const { return !(*this == other); }

    // The member for key, inserted as null when missing.
    Value& operator[](const std::string& key) { return m_members[key]; }
    // Never inserts: the end iterator when the key is missing.
    iterator find(const std::string& key) { return m_members.find(key); }
    const_iterator find(const std::string& key) const { return m_members.find(key); }

    iterator getBegin() { return m_members.begin(); }
    iterator getEnd() { return m_members.end(); }
    const_iterator getBegin() const { return m_members.begin(); }
    const_iterator getEnd() const { return m_members.end(); }

    unsigned getSize() const { return static_cast<unsigned>(m_members.size()); }
    void clear()
    {
        // Members holding trees of their own go last first, each tree brought in while the
        // one after it is freed (see prefetchTree).
        if (m_members.size() >= kMembersFreedInTurn && std::prev(m_members.end())->second.holdsTree()) {
            freeMembersLastFirst();
        }
        m_members.clear();
    }
    iterator erase(iterator position) { return m_members.erase(position); }
    void swap(Object& other) { m_members.swap(other.m_members); }

    // Payloads of values come from the pool.
    static void* operator new(std::size_t size) { return detail::poolAllocate(size); }
    static void operator delete(void* block, std::size_t size) noexcept { detail::poolRelease(block, size); }

private:
    friend class Value;
    friend class detail::ReaderAccess;

    static constexpr std::size_t kMembersFreedInTurn = 16;

    void freeMembersLastFirst()
    {
        const iterator end = m_members.end();
        iterator last = std::prev(end);
        iterator before = std::prev(last);
        iterator twoBefore = std::prev(before);
        while (last != end) {
            if (twoBefore != end) {
                detail::prefetchTree(twoBefore->second.payloadAddress(), before->second.payloadAddress());
            }
            m_members.erase(last);
            last = before;
            before = twoBefore;
            twoBefore = twoBefore == end || twoBefore == m_members.begin() ? end : std::prev(twoBefore);
        }
    }

    Members m_members;
};

// Constants shared for the whole run and never written: what the getters answer for a
// value of another type.
const std::string& sharedEmptyString();
const Object& sharedEmptyObject();
const Array& sharedEmptyArray();

// The getters are read everywhere, a member at a time: inline.

inline const std::string& Value::getString() const
{
    return m_type == kString ? *m_string : sharedEmptyString();
}

inline int Value::getInt() const
{
    return m_type == kInteger ? m_int : 0;
}

inline double Value::getDouble() const
{
    return m_type == kDouble ? m_double : 0.0;
}

inline bool Value::getBoolean() const
{
    return m_type == kBoolean ? m_bool : false;
}

inline const Object& Value::getObject() const
{
    return m_type == kObject ? *m_object : sharedEmptyObject();
}

inline const Array& Value::getArray() const
{
    return m_type == kArray ? *m_array : sharedEmptyArray();
}

}  // namespace JsonCore
