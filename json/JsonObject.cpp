#include <algorithm>
#include <cstring>

#include "json/JsonValue.h"

namespace JsonCore {

using detail::MemberNode;

namespace {

// Objects made by member access start with room for this many members.
constexpr std::uint32_t kFirstCapacity = 4;
// Objects at least this large whose last member holds a tree free their members' trees
// each while bringing in the one before it (see prefetchTree).
constexpr std::uint32_t kMembersFreedInTurn = 16;
// Members are brought in this many ahead of their turn to be freed.
constexpr std::uint32_t kNodesAhead = 4;

MemberNode** allocateIndex(std::uint32_t capacity)
{
    // Made after their members, as element arrays are: they keep to that family.
    return static_cast<MemberNode**>(detail::poolAllocate(capacity * sizeof(MemberNode*), detail::kPoolElements));
}

void releaseIndex(MemberNode** index, std::uint32_t capacity)
{
    if (index != nullptr) {
        detail::poolRelease(index, capacity * sizeof(MemberNode*), detail::kPoolElements);
    }
}

}  // namespace

Object::Object(const Object& other) : Object()
{
    if (other.m_size == 0) {
        return;
    }
    // A large object's copy lies in fresh slabs (see JsonPool.h).
    const detail::PoolFreshScope fresh(other.m_size >= detail::kPoolFreshCopyEntries);
    reserve(other.m_size);
    for (std::uint32_t i = 0; i < other.m_size; ++i) {
        m_index[i] = detail::poolNew<MemberNode>(other.memberAt(i)->member);
        m_size = i + 1;
        m_gap = m_size;
    }
}

Object& Object::operator=(const Object& other)
{
    if (this != &other) {
        // Copied before the old members go: the source may be one of their trees.
        Object copy(other);
        swap(copy);
    }
    return *this;
}

Object& Object::operator=(Object&& other) noexcept
{
    if (this != &other) {
        Object taken(std::move(other));
        swap(taken);
    }
    return *this;
}

bool Object::operator==(const Object& other) const
{
    if (m_size != other.m_size) {
        return false;
    }
    for (std::uint32_t i = 0; i < m_size; ++i) {
        if (memberAt(i)->member != other.memberAt(i)->member) {
            return false;
        }
    }
    return true;
}

Value& Object::operator[](const std::string& key)
{
    const std::uint32_t place = lowerBound(key);
    if (place < m_size) {
        MemberNode* node = memberAt(place);
        if (!KeyLess()(key, node->member.first)) {
            return node->member.second;
        }
    }
    return insertAt(place, key)->member.second;
}

void Object::clear()
{
    if (m_index == nullptr) {
        return;
    }
    moveGap(m_size);
    // Last first: a tree read in one go then gives its blocks back in the reverse order it
    // took them, and the next tree read takes them in the same order again.
    const bool inTurn = m_size >= kMembersFreedInTurn && m_index[m_size - 1]->member.second.holdsTree();
    for (std::uint32_t i = m_size; i > 0; --i) {
        if (inTurn && i >= 3) {
            detail::prefetchTree(m_index[i - 3]->member.second.payloadAddress(),
                                 m_index[i - 2]->member.second.payloadAddress());
        }
        if (i > kNodesAhead) {
            __builtin_prefetch(m_index[i - 1 - kNodesAhead]);
        }
        MemberNode* node = m_index[i - 1];
        node->~MemberNode();
        detail::poolRelease(node, sizeof(MemberNode));
    }
    releaseIndex(m_index, m_capacity);
    m_index = nullptr;
    m_size = 0;
    m_capacity = 0;
    m_gap = 0;
}

Object::iterator Object::erase(iterator position)
{
    const std::uint32_t place = placeOf(position.m_node, position.m_place);
    MemberNode* node = memberAt(place);
    // The member just before the gap, whose place then joins it.
    moveGap(place + 1);
    --m_gap;
    --m_size;
    detail::poolDelete(node);
    return iteratorAt(place);
}

void Object::swap(Object& other) noexcept
{
    std::swap(m_index, other.m_index);
    std::swap(m_size, other.m_size);
    std::swap(m_capacity, other.m_capacity);
    std::swap(m_gap, other.m_gap);
}

std::uint32_t Object::lookUpPlace(const MemberNode* node) const
{
    return lowerBound(node->member.first);
}

std::uint32_t Object::lowerBound(const std::string& key) const
{
    const auto before = [](const MemberNode* node, const std::string& sought) {
        return KeyLess()(node->member.first, sought);
    };
    // The members before the gap when key comes at or before the last of them.
    if (m_gap != 0 && !before(m_index[m_gap - 1], key)) {
        return static_cast<std::uint32_t>(std::lower_bound(m_index, m_index + m_gap, key, before) - m_index);
    }
    MemberNode** after = m_index + m_gap + (m_capacity - m_size);
    return m_gap + static_cast<std::uint32_t>(std::lower_bound(after, m_index + m_capacity, key, before) - after);
}

std::uint32_t Object::findPlace(const std::string& key) const
{
    const std::uint32_t place = lowerBound(key);
    return place < m_size && !KeyLess()(key, memberAt(place)->member.first) ? place : m_size;
}

MemberNode* Object::insertAt(std::uint32_t place, const std::string& key)
{
    if (m_size == m_capacity) {
        reserve(m_capacity == 0 ? kFirstCapacity : m_capacity * 2);
    }
    MemberNode* node = detail::poolNew<MemberNode>(key);
    moveGap(place);
    m_index[m_gap] = node;
    ++m_gap;
    ++m_size;
    return node;
}

void Object::adoptInKeyOrder(MemberNode* const* nodes, std::uint32_t count)
{
    if (count == 0) {
        return;
    }
    reserve(count);
    std::memcpy(m_index, nodes, count * sizeof(MemberNode*));
    m_size = count;
    m_gap = count;
}

void Object::moveGap(std::uint32_t place)
{
    const std::uint32_t room = m_capacity - m_size;
    if (place < m_gap) {
        std::memmove(m_index + place + room, m_index + place, (m_gap - place) * sizeof(MemberNode*));
    } else if (place > m_gap) {
        std::memmove(m_index + m_gap, m_index + m_gap + room, (place - m_gap) * sizeof(MemberNode*));
    }
    m_gap = place;
}

void Object::reserve(std::uint32_t capacity)
{
    MemberNode** index = allocateIndex(capacity);
    if (m_size != 0) {
        std::memcpy(index, m_index, m_gap * sizeof(MemberNode*));
        std::memcpy(index + m_gap, m_index + m_gap + (m_capacity - m_size), (m_size - m_gap) * sizeof(MemberNode*));
    }
    releaseIndex(m_index, m_capacity);
    m_index = index;
    m_capacity = capacity;
    m_gap = m_size;
}

}  // namespace JsonCore
