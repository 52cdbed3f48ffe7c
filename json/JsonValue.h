#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <iterator>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "json/JsonPool.h"

namespace JsonCore {

class Array;
class Object;
namespace detail {
class ReaderAccess;
class WriterAccess;
}  // namespace detail

// Held while a large tree is built piece by piece (a merge of thousands of entries into another
// tree): its blocks are then cut in the order they are made, as those of a large text read or a
// large tree copied are (see JsonPool.h). True for a tree of this many entries or more.
class LargeTreeScope {
public:
    explicit LargeTreeScope(std::size_t entries) noexcept : m_fresh(entries >= detail::kPoolFreshCopyEntries) {}

private:
    detail::PoolFreshScope m_fresh;
};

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
    // The members (elements) for writing in place; a value of another type first becomes an
    // empty object (array), what it held discarded, as member access does.
    Object& editObject();
    Array& editArray();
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
    // Drops the payload and holds an empty object or array (type kObject or kArray).
    void becomeEmpty(ValueType type);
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
    // A large array's copy lies in fresh slabs (see JsonPool.h).
    Array(const Array& other)
    {
        const detail::PoolFreshScope fresh(other.getSize() >= detail::kPoolFreshCopyEntries);
        m_values = other.m_values;
    }
    Array(Array&& other) noexcept = default;
    Array& operator=(const Array& other)
    {
        if (this != &other) {
            Array copy(other);
            m_values.swap(copy.m_values);
        }
        return *this;
    }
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

namespace detail {

// An object's member. Members never move once made, so that references to them stay
// valid while others come and go.
struct MemberNode {
    MemberNode(const char* key, std::size_t length)
        : member(std::piecewise_construct, std::forward_as_tuple(key, length), std::forward_as_tuple())
    {
    }
    explicit MemberNode(const std::string& key)
        : member(std::piecewise_construct, std::forward_as_tuple(key), std::forward_as_tuple())
    {
    }
    explicit MemberNode(const std::pair<const std::string, Value>& other) : member(other) {}

    std::pair<const std::string, Value> member;
};

}  // namespace detail

// Members keyed by byte string, unique and kept in byte-wise key order (not insertion
// order); iteration, comparison and writing follow that order. The object holds an array of
// its members in key order, each made on its own: as with a map, references and iterators
// to a member stay valid until that member is erased. An iterator steps through the object
// it came from, and does not follow its member into another object by a swap or a move.
// Filling an object by key in random order is quadratic in its size: each new member shifts
// those after its place. Fill a large object in key order.
class Object {
public:
    // Plain byte-wise order, as std::less gives, compared inline: keys are short, and the
    // reader compares each new key with the one before.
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
    using value_type = std::pair<const std::string, Value>;

private:
    // Steps through the members in key order; the const form reads them only. It holds its
    // member and that member's place in the array, which it checks before each step and
    // looks up again when members before it came or went meanwhile.
    template <bool IsConst>
    class MemberIterator {
    public:
        using iterator_category = std::bidirectional_iterator_tag;
        using value_type = Object::value_type;
        using difference_type = std::ptrdiff_t;
        using pointer = std::conditional_t<IsConst, const value_type*, value_type*>;
        using reference = std::conditional_t<IsConst, const value_type&, value_type&>;

        MemberIterator() = default;
        // A member's iterator reads as a const one.
        template <bool OtherConst, class = std::enable_if_t<IsConst && !OtherConst>>
        MemberIterator(const MemberIterator<OtherConst>& other)
            : m_object(other.m_object), m_node(other.m_node), m_place(other.m_place)
        {
        }

        reference operator*() const { return m_node->member; }
        pointer operator->() const { return &m_node->member; }
        MemberIterator& operator++()
        {
            m_place = m_object->placeOf(m_node, m_place) + 1;
            m_node = m_place < m_object->m_size ? m_object->memberAt(m_place) : nullptr;
            return *this;
        }
        MemberIterator operator++(int)
        {
            MemberIterator was = *this;
            ++*this;
            return was;
        }
        // From the end, the last member.
        MemberIterator& operator--()
        {
            m_place = (m_node == nullptr ? m_object->m_size : m_object->placeOf(m_node, m_place)) - 1;
            m_node = m_object->memberAt(m_place);
            return *this;
        }
        MemberIterator operator--(int)
        {
            MemberIterator was = *this;
            --*this;
            return was;
        }
        friend bool operator==(const MemberIterator& left, const MemberIterator& right)
        {
            return left.m_node == right.m_node;
        }
        friend bool operator!=(const MemberIterator& left, const MemberIterator& right)
        {
            return left.m_node != right.m_node;
        }

    private:
        friend class Object;
        template <bool>
        friend class MemberIterator;
        // A null member is the end.
        MemberIterator(const Object* object, detail::MemberNode* node, std::uint32_t place)
            : m_object(object), m_node(node), m_place(place)
        {
        }

        const Object* m_object = nullptr;
        detail::MemberNode* m_node = nullptr;
        std::uint32_t m_place = 0;
    };

public:
    using iterator = MemberIterator<false>;
    using const_iterator = MemberIterator<true>;

    Object() = default;
    Object(const Object& other);
    Object(Object&& other) noexcept { swap(other); }
    // Deep copy; safe when the source lives inside this object's own tree.
    Object& operator=(const Object& other);
    Object& operator=(Object&& other) noexcept;
    ~Object()
    {
        detail::PoolReleaseScope scope;
        clear();
    }

    bool operator==(const Object& other) const;
    bool operator!=(const Object& other) const { return !(*this == other); }

    // The member for key, inserted as null when missing.
    Value& operator[](const std::string& key);
    // Never inserts: the end iterator when the key is missing.
    iterator find(const std::string& key) { return iteratorAt(findPlace(key)); }
    const_iterator find(const std::string& key) const { return iteratorAt(findPlace(key)); }

    iterator getBegin() { return iteratorAt(0); }
    iterator getEnd() { return iteratorAt(m_size); }
    const_iterator getBegin() const { return iteratorAt(0); }
    const_iterator getEnd() const { return iteratorAt(m_size); }

    unsigned getSize() const { return m_size; }
    // Calls visit with each member in key order until it answers false; answers whether it
    // never did. Quicker than the iterators, for a walk that neither adds nor takes out a
    // member (visit must not).
    template <class Visit>
    bool everyMember(Visit&& visit)
    {
        // One call of visit, over the gap: it is then worth inlining.
        detail::MemberNode* const* node = m_index;
        detail::MemberNode* const* const gap = m_index + m_gap;
        detail::MemberNode* const* const end = m_index + m_capacity;
        for (; node != end; ++node) {
            if (node == gap) {
                node += m_capacity - m_size;
                if (node == end) {
                    break;
                }
            }
            if (!visit((*node)->member)) {
                return false;
            }
        }
        return true;
    }
    void clear();
    // Removes the member; answers the one after it.
    iterator erase(iterator position);
    void swap(Object& other) noexcept;

    // Payloads of values come from the pool.
    static void* operator new(std::size_t size) { return detail::poolAllocate(size); }
    static void operator delete(void* block, std::size_t size) noexcept { detail::poolRelease(block, size); }

private:
    friend class Value;
    friend class detail::ReaderAccess;
    friend class detail::WriterAccess;

    // The member at place, below the size.
    detail::MemberNode* memberAt(std::uint32_t place) const
    {
        return m_index[place < m_gap ? place : place + (m_capacity - m_size)];
    }
    iterator iteratorAt(std::uint32_t place) { return {this, place < m_size ? memberAt(place) : nullptr, place}; }
    const_iterator iteratorAt(std::uint32_t place) const
    {
        return {this, place < m_size ? memberAt(place) : nullptr, place};
    }
    // Where node stands in key order: at place, unless members before it came or went.
    std::uint32_t placeOf(const detail::MemberNode* node, std::uint32_t place) const
    {
        return place < m_size && memberAt(place) == node ? place : lookUpPlace(node);
    }
    std::uint32_t lookUpPlace(const detail::MemberNode* node) const;
    // The first place whose key is not less than key.
    std::uint32_t lowerBound(const std::string& key) const;
    // The place of key's member, or the size when there is none.
    std::uint32_t findPlace(const std::string& key) const;
    // Makes a null member for key at place (where lowerBound put it).
    detail::MemberNode* insertAt(std::uint32_t place, const std::string& key);
    // Takes members made elsewhere, in strictly rising key order, into an empty object.
    void adoptInKeyOrder(detail::MemberNode* const* nodes, std::uint32_t count);
    // Moves the room for more members to just before the member at place (or the end).
    void moveGap(std::uint32_t place);
    // Room for capacity members, the members first and the room after them.
    void reserve(std::uint32_t capacity);

    // Every member in key order, in capacity places: the first m_gap members, then the
    // places not in use, then the other members. Members come and go at that gap, which
    // moves to where they do: an object read or built in key order keeps it at its end, and
    // a walk that adds or takes out members as it goes takes it along, so that neither moves
    // the rest of the array each time.
    detail::MemberNode** m_index = nullptr;
    std::uint32_t m_size = 0;
    std::uint32_t m_capacity = 0;
    std::uint32_t m_gap = 0;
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

inline Object& Value::editObject()
{
    if (m_type != kObject) {
        becomeEmpty(kObject);
    }
    return *m_object;
}

inline Array& Value::editArray()
{
    if (m_type != kArray) {
        becomeEmpty(kArray);
    }
    return *m_array;
}

}  // namespace JsonCore
