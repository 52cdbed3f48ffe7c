#pragma once

#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "net/ReplyReads.h"

// The fast walk of the reply check: whether a value stands as declared just as it came, read in
// one pass with no bookkeeping, as nearly every value of a sound reply does. What it does not
// pass the full walk decides (net/ReplyChecker.cpp).
namespace reply_check {
// Of the check's one source file alone (net/ReplyChecker.cpp), as the reads it stands on.
namespace {

class ReplyQuickWalk : public ReplyReads {
public:
    using ReplyReads::ReplyReads;

protected:
    // Calls found(i, member) for each field i of the shape with its member of the object (the end
    // where it has none), until found returns false; false then. The members and the fields, each
    // in key order, are walked once together: a look-up for each field would cost several key
    // comparisons, and an entry of a long list has ten fields or more.
    template <typename Found>
    bool eachFieldMember(const ReplyShape& shape, JsonCore::Object& object, Found found)
    {
        auto member = object.getBegin();
        for (const std::size_t i : walkOf(shape).order) {
            const std::string& key = shape.fields[i].key;
            // Most members are their field's: the same key is asked first, then the order.
            bool same = false;
            while (member != object.getEnd() && !(same = sameKey(member->first, key)) && keyLess(member->first, key)) {
                ++member;
            }
            if (!found(i, same ? member : object.getEnd())) {
                return false;
            }
        }
        return true;
    }

    // How the check walks the objects of a shape: its fields in the order of their keys, and what
    // stood at each place of the last of its objects that stood as declared (empty while none
    // has): a field, or a member no field names, known by its key.
    struct FieldWalk {
        std::vector<std::size_t> order;
        // A field's index, or past the fields, the unnamed key's (less the fields) at its place.
        std::vector<std::size_t> lastMembers;
        std::vector<std::string> unnamedKeys;
        // The keys of the members the fields found, as the last walk by fields found them.
        std::vector<const std::string*> foundKeys;
        std::vector<std::size_t> placed;
    };

    // The shape's walk, its order worked out on first use in a check.
    __attribute__((always_inline)) FieldWalk& walkOf(const ReplyShape& shape)
    {
        // The entries of a list are of one shape, or of a few nested in each other: the walks
        // asked last are kept at hand, the latest first.
        for (std::size_t i = 0; i < kRecentWalks; ++i) {
            if (m_recentShapes[i] == &shape) {
                return *m_recentWalks[i];
            }
        }
        return walkMade(shape);
    }

    __attribute__((noinline)) FieldWalk& walkMade(const ReplyShape& shape)
    {
        FieldWalk& walk = m_walks[&shape];
        if (walk.order.size() != shape.fields.size()) {
            walk.order.resize(shape.fields.size());
            for (std::size_t i = 0; i < walk.order.size(); ++i) {
                walk.order[i] = i;
            }
            std::stable_sort(walk.order.begin(), walk.order.end(), [&shape](std::size_t a, std::size_t b) {
                return keyLess(shape.fields[a].key, shape.fields[b].key);
            });
        }
        for (std::size_t i = kRecentWalks - 1; i > 0; --i) {
            m_recentShapes[i] = m_recentShapes[i - 1];
            m_recentWalks[i] = m_recentWalks[i - 1];
        }
        m_recentShapes[0] = &shape;
        m_recentWalks[0] = &walk;
        return walk;
    }

    // Whether a value reads as declared just as it stands, so that checking it would change
    // nothing and write no line: nearly every entry of a long list does, and is then read in one
    // walk, without the bookkeeping a fault needs. False wherever in doubt (an entity not whole, a
    // null member): the full check then decides.
    // path: where the value sits, for the line of an id kept as sent.
    bool standsAsDeclared(const ReplyShape& shape, Value& value, const Path& path)
    {
        switch (shape.kind) {
            case ReplyShape::Kind::Any:
                return true;
            case ReplyShape::Kind::Object:
                if (value.getType() != JsonCore::kObject || !membersStand(shape, value, path)) {
                    return false;
                }
                if (__builtin_expect(shape.tableBy != nullptr, 0)) {
                    idOfNamedTableIn(shape, value.editObject(), path);
                }
                return true;
            case ReplyShape::Kind::List: {
                if (value.getType() != JsonCore::kArray) {
                    return false;
                }
                JsonCore::Array& elements = value.editArray();
                const Path entryPath(path, "[]");
                for (unsigned i = 0; i < elements.getSize(); ++i) {
                    if (!standsAsDeclared(*shape.entry, elements[i], entryPath)) {
                        return false;
                    }
                }
                return true;
            }
            case ReplyShape::Kind::Keyed:
            case ReplyShape::Kind::Entities: {
                if (value.getType() != JsonCore::kObject) {
                    return false;
                }
                // An entity that reads whole under its own id stands whether the record holds it
                // or not: whole, it is an update that misses nothing.
                const bool underOwnId =
                    shape.kind == ReplyShape::Kind::Entities && entryIdField(*shape.entry) != nullptr;
                JsonCore::Object& members = value.editObject();
                return members.everyMember([this, &shape, &path, underOwnId](JsonCore::Object::value_type& member) {
                    long long number = -1;
                    if (!keyReads(shape, member.first, &number)) {
                        return false;
                    }
                    return member.second.isNull() || (standsAsDeclared(*shape.entry, member.second, path) &&
                                                      (!underOwnId || isItsKey(member.first, number)));
                });
            }
            case ReplyShape::Kind::Id:
            case ReplyShape::Kind::AwardType: {
                if (readsPlainly(shape, value) || readsAsItsFallback(shape, value)) {
                    return true;
                }
                // An id of a table: it must read and its table hold it. Most come as texts.
                if (value.isString() && shape.kind == ReplyShape::Kind::Id) {
                    return textReadsAsId(value.getString(), shape.idForm, shape.numberAsText) &&
                           (shape.table.empty() || tableHolds(shape.table, value.getString()));
                }
                if (value.isString()) {
                    return !value.getString().empty() && value.getString().size() <= kMaxIdLength &&
                           tableHolds(awardTypesTable(), value.getString());
                }
                std::string why;
                bool tableMiss = false;
                return readsAsScalar(shape, value, &why, &tableMiss);
            }
            default:
                return readsPlainly(shape, value) || readsAsItsFallback(shape, value);
        }
    }

    // Whether the own id of the object membersStand last passed is the key it came under.
    // number: the whole number the key spells (as keyReads found it), or below 0.
    bool isItsKey(const std::string& key, long long number) const
    {
        if (m_ownId == nullptr) {
            return false;
        }
        const Value& id = *m_ownId;
        if (id.isString()) {
            return id.getString() == key;
        }
        if (!id.isInteger()) {
            return false;
        }
        // A whole number's text has no sign and no leading zero: the key is the id's text.
        if (number >= 0 && key[0] != '-') {
            return number == id.getInt();
        }
        char digits[16];
        const char* end = std::to_chars(digits, digits + sizeof digits, id.getInt()).ptr;
        return key.size() == static_cast<std::size_t>(end - digits) && std::memcmp(digits, key.data(), key.size()) == 0;
    }

    // Whether an object's members stand as declared: each one given reads so, none is null, and
    // none the object always holds is missing.
    bool membersStand(const ReplyShape& shape, Value& value, const Path& path)
    {
        JsonCore::Object& object = value.editObject();
        FieldWalk& walk = walkOf(shape);
        // Set last, once the members within it are done.
        const Value* ownId = nullptr;
        // The entries of a list mostly hold the members the one before held: matched by their
        // places, a key each, the fields they leave out are those it left out, none required.
        if (!walk.lastMembers.empty() && walk.lastMembers.size() == object.getSize()) {
            // Held apart: the compiler cannot tell that a member's check leaves them be.
            const std::size_t* named = walk.lastMembers.data();
            const ReplyField* const fields = shape.fields.data();
            const std::size_t fieldCount = shape.fields.size();
            const std::string* const unnamedKeys = walk.unnamedKeys.data();
            bool fails = false;
            const bool byPlace = object.everyMember([&](JsonCore::Object::value_type& member) {
                const std::size_t index = *named++;
                if (index >= fieldCount) {
                    // A member no field names, under the key the last object had here.
                    const std::string& key = unnamedKeys[index - fieldCount];
                    return sameKey(member.first, key);
                }
                const ReplyField& field = fields[index];
                if (!sameKey(member.first, field.key)) {
                    return false;
                }
                if (!memberStands(field, member.second, path)) {
                    fails = true;
                    return false;
                }
                ownId = field.isEntryId ? &member.second : ownId;
                return true;
            });
            if (fails) {
                return false;
            }
            if (byPlace) {
                m_ownId = ownId;
                return true;
            }
        }
        walk.lastMembers.clear();
        walk.foundKeys.clear();
        ownId = nullptr;
        auto last = object.getEnd();
        bool twice = false;
        const bool stands = eachFieldMember(shape, object,
                                            [this, &shape, &object, &walk, &last, &ownId, &twice, &path](
                                                std::size_t i, JsonCore::Object::iterator member) {
                                                const ReplyField& field = shape.fields[i];
                                                if (member == object.getEnd()) {
                                                    return !field.required;
                                                }
                                                // Two fields of one key would leave a member to one of them unread by
                                                // place.
                                                twice = twice || member == last;
                                                walk.lastMembers.push_back(i);
                                                walk.foundKeys.push_back(&member->first);
                                                last = member;
                                                ownId = field.isEntryId ? &member->second : ownId;
                                                return memberStands(field, member->second, path);
                                            });
        m_ownId = ownId;
        if (!stands || twice) {
            walk.lastMembers.clear();
        } else if (walk.lastMembers.size() != object.getSize()) {
            placeUnnamedMembers(shape, object, walk);
        }
        return stands;
    }

    // Spreads the fields found in an object that also holds members no field names over the
    // object's places, each unnamed member known by its key: the next object is then matched by
    // place as well, where it holds the same members.
    static void placeUnnamedMembers(const ReplyShape& shape, JsonCore::Object& object, FieldWalk& walk)
    {
        walk.placed.clear();
        walk.unnamedKeys.clear();
        if (walk.foundKeys.size() != walk.lastMembers.size()) {
            walk.lastMembers.clear();
            return;
        }
        std::size_t found = 0;
        object.everyMember([&shape, &walk, &found](JsonCore::Object::value_type& member) {
            if (found < walk.foundKeys.size() && walk.foundKeys[found] == &member.first) {
                walk.placed.push_back(walk.lastMembers[found++]);
            } else {
                walk.placed.push_back(shape.fields.size() + walk.unnamedKeys.size());
                walk.unnamedKeys.push_back(member.first);
            }
            return true;
        });
        // Every field found must stand at a place of its own; where not, no object goes by place.
        if (found != walk.foundKeys.size()) {
            walk.lastMembers.clear();
            return;
        }
        walk.lastMembers.swap(walk.placed);
    }

    // Whether a member given stands as its field declares.
    // path: the object's. An id its table lacks stands, kept as sent with its line (but an
    // entry's own id: the entry is then left out).
    __attribute__((always_inline)) bool memberStands(const ReplyField& field, Value& member, const Path& path)
    {
        const ReplyShape& shape = *field.shape;
        if (__builtin_expect(field.failsWhenUnread, 0) && !member.isNull() && !readsOrKeptOutOfLine(shape, member)) {
            // Its fallback does not stand for it.
            return false;
        }
        // Most members are plain scalars that read (a null reads as no kind).
        if (readsPlainly(shape, member)) {
            return true;
        }
        // A table's id as a text, as most come (a card's, an item's key): what standsAsDeclared
        // would find, without its call. One the table lacks under a fallback the full walk takes.
        if (shape.kind == ReplyShape::Kind::Id && member.isString() && !shape.table.empty()) {
            if (!textReadsAsId(member.getString(), shape.idForm, shape.numberAsText)) {
                return readsAsItsFallback(shape, member);
            }
            if (tableHolds(shape.table, member.getString())) {
                return true;
            }
            if (field.isEntryId || shape.hasFallback) {
                return false;
            }
            keptAsSent(path, field.key, shape.table, member);
            return true;
        }
        // An award's type as a text, the same way: one the award table lacks the full walk names.
        if (shape.kind == ReplyShape::Kind::AwardType && member.isString() && !shape.hasFallback) {
            const std::string& type = member.getString();
            return !type.empty() && type.size() <= kMaxIdLength && tableHolds(awardTypesTable(), type);
        }
        return !member.isNull() && standsAsDeclared(shape, member, Path(path, field.key));
    }

    __attribute__((noinline, cold)) bool readsOrKeptOutOfLine(const ReplyShape& shape, const Value& value) const
    {
        return readsOrIsKept(shape, value, nullptr);
    }

    // An id its table lacks, kept as sent: the screen draws it with its own fallback. One line for
    // the place, however many entries name such ids. Out of line: rare, and the walk that asks it
    // is asked of every member. key: the member's, held by its shape.
    __attribute__((noinline, cold)) void keptAsSent(const Path& owner, const std::string& key, const std::string& table,
                                                    const Value& value)
    {
        const Path path(owner, key);
        // Most such ids of a list stand at the place the last one did.
        if (path.identity() == m_lastKept) {
            return;
        }
        m_lastKept = path.identity();
        if (!toldBefore(path)) {
            reportReplyFault(m_request, path.spelled(),
                             "is " + cameAs(value) + ", an id the " + table + " table lacks; kept as sent");
        }
    }

    // The id of an object whose table another of its members names, once its members stood:
    // the two are found by the places the walk just read them at, where the walk kept them (an
    // award has few members, and comparing their keys again would cost more).
    __attribute__((noinline)) void idOfNamedTableIn(const ReplyShape& shape, JsonCore::Object& object, const Path& path)
    {
        const FieldWalk& walk = walkOf(shape);
        const std::size_t idField = shape.tableBy->idField;
        const std::size_t byField = shape.tableBy->byField;
        if (walk.lastMembers.size() != object.getSize()) {
            idOfNamedTable(shape, memberAt(object, idField, shape), memberAt(object, byField, shape), path);
            return;
        }
        const std::size_t* place = walk.lastMembers.data();
        const Value* id = nullptr;
        const Value* namer = nullptr;
        object.everyMember([&](JsonCore::Object::value_type& member) {
            const std::size_t field = *place++;
            id = field == idField ? &member.second : id;
            namer = field == byField ? &member.second : namer;
            return true;
        });
        idOfNamedTable(shape, id, namer, path);
    }

    // The member of the object under the shape's field, or null.
    static const Value* memberAt(const JsonCore::Object& object, std::size_t field, const ReplyShape& shape)
    {
        const auto found = object.find(shape.fields[field].key);
        return found != object.getEnd() ? &found->second : nullptr;
    }

    // The id of an object whose table another of its members names (an award's key, by its
    // type), looked up there: one the table lacks is kept as sent, with its line. Both walks ask
    // it of an object once its members are read, given the two members (null where missing).
    // path: the object's.
    void idOfNamedTable(const ReplyShape& shape, const Value* id, const Value* namer, const Path& path)
    {
        if (id == nullptr || namer == nullptr || !namer->isString()) {
            return;
        }
        const std::string* table = nullptr;
        for (const auto& named : shape.tableBy->tables) {
            table = sameKey(named.first, namer->getString()) ? &named.second : table;
        }
        if (table == nullptr) {
            return;
        }
        // An empty one, the key's fallback, names nothing to look up.
        if (id->isString() ? id->getString().empty() || tableHoldsApart(*table, id->getString())
                           : !id->isInteger() || tableHoldsApart(*table, std::to_string(id->getInt()))) {
            return;
        }
        keptAsSent(path, shape.fields[shape.tableBy->idField].key, *table, *id);
    }

    std::unordered_map<const ReplyShape*, FieldWalk> m_walks;
    // The walks walkOf gave last (their shapes null while fewer were asked); the map's values
    // stay where they are as it grows.
    static constexpr std::size_t kRecentWalks = 4;
    const ReplyShape* m_recentShapes[kRecentWalks] = {};
    FieldWalk* m_recentWalks[kRecentWalks] = {};
    // The own id of the object membersStand last passed (null where it holds none).
    const Value* m_ownId = nullptr;
    // The place of the last id kept as sent (told already).
    std::uint64_t m_lastKept = 0;
};

}  // namespace
}  // namespace reply_check
