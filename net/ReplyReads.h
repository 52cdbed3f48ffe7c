#pragma once

#include <algorithm>
#include <charconv>
#include <list>
#include <cstring>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "json/JsonValue.h"
#include "net/ReplyDeclaration.h"
#include "net/ReplyFaults.h"
#include "net/ReplyValues.h"

// How the reply check reads a value as its shape declares, and the fast walk: whether a value
// stands as declared just as it came, read in one pass with no bookkeeping, as nearly every value
// of a sound reply does. What it does not pass the full walk decides (net/ReplyChecker.cpp).
namespace reply_check {
// Of the check's one source file alone (net/ReplyChecker.cpp): unnamed, so that the compiler
// folds the walk's steps into each other as it would in that file.
namespace {

class ReplyReads {
public:
    ReplyReads(const std::string& request, const ReplyDeclarations& declarations)
        : m_request(request), m_declarations(declarations)
    {
    }

    // Whether every value is read by the full walk, the fast one not asked (tests).
    void setFullWalk(bool full) { m_fullWalk = full; }

    // Whether a value reads as its scalar kind at a glance, with no table to ask and nothing to
    // cut: most values of a sound reply, which are then done with. A value this does not pass
    // (and every container) is read in full.
    // Inlined: it is asked of nearly every member of a reply.
    __attribute__((always_inline)) static bool readsPlainly(const ReplyShape& shape, const Value& value)
    {
        switch (shape.kind) {
            case ReplyShape::Kind::Integer:
                return value.isInteger();
            case ReplyShape::Kind::Count:
            case ReplyShape::Kind::Time:
                return value.isInteger() && value.getInt() >= 0;
            case ReplyShape::Kind::Flag:
                return value.getType() == JsonCore::kBoolean ||
                       (value.isInteger() && (value.getInt() == 0 || value.getInt() == 1));
            case ReplyShape::Kind::State:
                return value.isInteger() &&
                       std::find(shape.states.begin(), shape.states.end(), value.getInt()) != shape.states.end();
            case ReplyShape::Kind::Text:
                // Never more characters than bytes.
                return value.isString() && (shape.maxLength == 0 || value.getString().size() <= shape.maxLength) &&
                       (shape.leastLength == 0 || textLength(value) >= shape.leastLength);
            case ReplyShape::Kind::Id:
                if (!shape.table.empty()) {
                    return false;
                }
                if (value.isInteger()) {
                    return shape.idForm != IdForm::Text && value.getInt() >= 0;
                }
                return value.isString() && shape.idForm != IdForm::Integer && !value.getString().empty() &&
                       value.getString().size() <= kMaxIdLength;
            default:
                return false;
        }
    }

    static Value fallbackOf(const ReplyShape& shape)
    {
        if (shape.hasFallback) {
            return shape.fallback;
        }
        switch (shape.kind) {
            case ReplyShape::Kind::Integer:
            case ReplyShape::Kind::Count:
            case ReplyShape::Kind::Time:
            case ReplyShape::Kind::Flag:
                return Value(0);
            case ReplyShape::Kind::State: {
                for (int state : shape.states) {
                    if (state == 0) {
                        return Value(0);
                    }
                }
                return shape.states.empty() ? Value(0) : Value(shape.states.front());
            }
            case ReplyShape::Kind::Text:
                return Value("");
            case ReplyShape::Kind::Object: {
                // Empty but for the members it always holds, each at its own fallback: what
                // stands in for the object reads as declared.
                Value object{JsonCore::Object()};
                for (const ReplyField& field : shape.fields) {
                    if (field.required) {
                        object[field.key] = fallbackOf(*field.shape);
                    }
                }
                return object;
            }
            case ReplyShape::Kind::Keyed:
            case ReplyShape::Kind::Entities:
                return Value(JsonCore::Object());
            case ReplyShape::Kind::List:
                return Value(JsonCore::Array());
            default:
                return Value();
        }
    }

    // Whether a value is of the shape's kind at all (its members and entries aside); why not,
    // for the log. An id its table lacks does not read, and sets tableMiss.
    bool readsAsKind(const ReplyShape& shape, const Value& value, std::string* why, bool* tableMiss) const
    {
        switch (shape.kind) {
            case ReplyShape::Kind::Any:
                return true;
            case ReplyShape::Kind::Object:
                return value.getType() == JsonCore::kObject || refuse(why, "not an object");
            case ReplyShape::Kind::Keyed:
            case ReplyShape::Kind::Entities:
                return value.getType() == JsonCore::kObject || refuse(why, "not an object keyed by ids");
            case ReplyShape::Kind::List:
                return value.getType() == JsonCore::kArray || refuse(why, "not a list");
            case ReplyShape::Kind::Text:
                if (!(value.isString() || (value.isInteger() && shape.integerAsText))) {
                    return refuse(why, "not a text");
                }
                if (shape.leastLength != 0 && textLength(value) < shape.leastLength) {
                    *why = shape.leastLength == 1
                               ? "an empty text"
                               : "a text of fewer than " + std::to_string(shape.leastLength) + " characters";
                    return false;
                }
                return true;
            default:
                return readsAsScalar(shape, value, why, tableMiss);
        }
    }

    // Whether a scalar reads as the shape declares; why not, for the log.
    bool readsAsScalar(const ReplyShape& shape, const Value& value, std::string* why, bool* tableMiss) const
    {
        long long number = 0;
        switch (shape.kind) {
            case ReplyShape::Kind::Integer:
                return integerOf(value, shape.numberAsText, &number) || refuse(why, "not an integer");
            case ReplyShape::Kind::Count:
            case ReplyShape::Kind::Time:
                if (!integerOf(value, shape.numberAsText, &number)) {
                    *why = std::string("not ") + (shape.kind == ReplyShape::Kind::Count ? "a count" : "a time");
                    return false;
                }
                return number >= 0 || refuse(why, "below zero");
            case ReplyShape::Kind::Flag:
                if (value.getType() == JsonCore::kBoolean) {
                    return true;
                }
                return (integerOf(value, shape.numberAsText, &number) && (number == 0 || number == 1)) ||
                       refuse(why, "not a flag of 0 or 1");
            case ReplyShape::Kind::State:
                if (integerOf(value, shape.numberAsText, &number)) {
                    for (int state : shape.states) {
                        if (state == number) {
                            return true;
                        }
                    }
                }
                *why = "not a state of " + shape.describe();
                return false;
            case ReplyShape::Kind::Id:
                return readsAsId(value, shape.idForm, shape.table, shape.numberAsText, why, tableMiss);
            case ReplyShape::Kind::AwardType: {
                const std::string number = value.isInteger() ? std::to_string(value.getInt()) : std::string();
                const std::string& type = value.isInteger() ? number : value.getString();
                if (!(value.isInteger() || value.isString()) || type.empty() || type.size() > kMaxIdLength) {
                    *why = "not an award type";
                    return false;
                }
                if (!tableHolds(awardTypesTable(), type)) {
                    *why = "an award type the award table lacks";
                    *tableMiss = true;
                    return false;
                }
                return true;
            }
            default:
                return true;
        }
    }

    bool readsAsId(const Value& value, IdForm form, const std::string& table, bool numberAsText, std::string* why,
                   bool* tableMiss) const
    {
        if (value.isInteger() && form != IdForm::Text) {
            if (value.getInt() < 0) {
                *why = "not an id (below zero)";
                return false;
            }
            return table.empty() || tableHoldsId(table, std::to_string(value.getInt()), why, tableMiss);
        }
        if (value.isString() && textReadsAsId(value.getString(), form, numberAsText)) {
            return table.empty() || tableHoldsId(table, value.getString(), why, tableMiss);
        }
        *why = form == IdForm::Integer ? "not an id (a whole number)" : "not an id";
        return false;
    }

    // Whether a text is an id of the form: one of its own, or a whole number's where the form is
    // a number's and its text is taken.
    static bool textReadsAsId(const std::string& text, IdForm form, bool numberAsText)
    {
        if (form != IdForm::Integer) {
            return !text.empty() && text.size() <= kMaxIdLength;
        }
        long long number = 0;
        return numberAsText && wholeNumberText(text, &number) && number >= 0;
    }

    bool tableHoldsId(const std::string& table, const std::string& id, std::string* why, bool* tableMiss) const
    {
        if (tableHolds(table, id)) {
            return true;
        }
        *why = "an id the " + table + " table lacks";
        *tableMiss = true;
        return false;
    }

protected:
    const std::string& m_request;
    const ReplyDeclarations& m_declarations;
    // The places this check wrote a line for (Path::identity).
    std::unordered_set<std::uint64_t> m_told;

    // Whether this check wrote a line for the place before; marks it told.
    bool toldBefore(const Path& path) { return !m_told.insert(path.identity()).second; }

    static const std::string& awardTypesTable()
    {
        static const std::string name = ReplyDeclarations::kAwardTypes;
        return name;
    }

    // The answers of a table's look-ups, each found at its id's hash's slot or the first free one
    // after it: one slot read for nearly every id, with no division and one text compared. The
    // slots are twice the answers kept, so that a free one is always near. A reply's shapes name
    // few tables, and a long list names the same few ids again and again.
    static constexpr std::size_t kAnswerSlots = 512;
    struct TableAnswers {
        const std::string* table;  // the name a shape holds
        // The place of the answer at each slot, one past it (0: free).
        std::vector<std::uint32_t> slots;
        std::vector<std::uint64_t> hashes;
        std::vector<std::pair<std::string, bool>> answers;  // of the same places
    };

    // Whether the named table holds the id; a look-up (an award type's above all) costs more than
    // its kept answer.
    // Inlined: asked of an id in every entry of a long list, mostly of the table asked last.
    __attribute__((always_inline)) bool tableHolds(const std::string& table, const std::string& id) const
    {
        TableAnswers* kept = m_lastAnswers;
        if (kept == nullptr || kept->table != &table) {
            kept = answersOf(table);
        }
        const std::uint64_t hash = IdHash{}(id);
        std::size_t slot = hash & (kAnswerSlots - 1);
        for (std::uint32_t at; (at = kept->slots[slot]) != 0; slot = (slot + 1) & (kAnswerSlots - 1)) {
            if (kept->hashes[at - 1] == hash && sameKey(kept->answers[at - 1].first, id)) {
                return kept->answers[at - 1].second;
            }
        }
        return askTable(*kept, slot, hash, id);
    }

    // The table's answer for an id not kept yet, kept at the free slot while there is room.
    __attribute__((noinline)) bool askTable(TableAnswers& kept, std::size_t slot, std::uint64_t hash,
                                            const std::string& id) const
    {
        const bool holds = m_declarations.tableHolds(*kept.table, id);
        if (kept.answers.size() < kMostKept) {
            kept.hashes.push_back(hash);
            kept.answers.emplace_back(id, holds);
            kept.slots[slot] = static_cast<std::uint32_t>(kept.answers.size());
        }
        return holds;
    }

    // The kept answers of the table, made on first use; they are asked next.
    __attribute__((noinline)) TableAnswers* answersOf(const std::string& table) const
    {
        TableAnswers* kept = nullptr;
        for (TableAnswers& answers : m_tableAnswers) {
            kept = answers.table == &table ? &answers : kept;
        }
        if (kept == nullptr) {
            m_tableAnswers.emplace_back(TableAnswers{&table, std::vector<std::uint32_t>(kAnswerSlots), {}, {}});
            kept = &m_tableAnswers.back();
            kept->hashes.reserve(kMostKept);
            kept->answers.reserve(kMostKept);
        }
        m_lastAnswers = kept;
        return kept;
    }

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

    // Whether a value is of its kind, or an id its table lacks, kept as sent: what stands as it
    // came. why (when given) tells why not.
    bool readsOrIsKept(const ReplyShape& shape, const Value& value, std::string* why) const
    {
        std::string reason;
        bool tableMiss = false;
        const bool stands = readsAsKind(shape, value, &reason, &tableMiss) || tableMiss;
        if (why != nullptr) {
            *why = reason;
        }
        return stands;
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
                return value.getType() == JsonCore::kObject && membersStand(shape, value, path);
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

    // The field of an object's own id, or null.
    static const ReplyField* entryIdField(const ReplyShape& shape)
    {
        for (const ReplyField& field : shape.fields) {
            if (field.isEntryId) {
                return &field;
            }
        }
        return nullptr;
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

    // Whether a scalar is the fallback its declaration names, which reads as itself.
    static bool readsAsItsFallback(const ReplyShape& shape, const Value& value)
    {
        if (shape.kind == ReplyShape::Kind::Text && shape.leastLength != 0) {
            // Its fallback is shorter than it takes: what was read as it once stays so.
            return value == (shape.hasFallback ? shape.fallback : Value(""));
        }
        return isScalar(shape.kind) && shape.hasFallback && value == shape.fallback;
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
            keptAsSent(path, field, member);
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
    // is asked of every member.
    __attribute__((noinline, cold)) void keptAsSent(const Path& owner, const ReplyField& field, const Value& value)
    {
        const Path path(owner, field.key);
        // Most such ids of a list stand at the place the last one did.
        if (path.identity() == m_lastKept) {
            return;
        }
        m_lastKept = path.identity();
        if (!toldBefore(path)) {
            reportReplyFault(
                m_request, path.spelled(),
                "is " + cameAs(value) + ", an id the " + field.shape->table + " table lacks; kept as sent");
        }
    }

    // An entry's id reads only where its table, if any, holds it: an entry no table row stands
    // for offers nothing.
    bool readsAsEntryId(const ReplyShape& shape, const Value& value) const
    {
        std::string why;
        bool tableMiss = false;
        return readsAsScalar(shape, value, &why, &tableMiss);
    }

    // Whether a key reads as an id of the shape's form and table: a member under one that does
    // not is left out.
    bool keyReads(const ReplyShape& shape, const std::string& key) const
    {
        long long number = -1;
        return keyReads(shape, key, &number);
    }

    // The same, and the whole number a key of whole numbers spells (left as it was otherwise).
    bool keyReads(const ReplyShape& shape, const std::string& key, long long* number) const
    {
        if (shape.idForm == IdForm::Integer) {
            if (!wholeNumberText(key, number) || *number < 0) {
                return false;
            }
        } else if (!textReadsAsId(key, shape.idForm, true)) {
            return false;
        }
        return shape.table.empty() || tableHolds(shape.table, key);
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
    // Past this many ids of a table, no more answers are kept: a reply of endless ids costs
    // their look-ups, not the memory.
    static constexpr std::size_t kMostKept = 256;
    static_assert(kAnswerSlots >= 2 * kMostKept, "a free slot is always near");
    // A list, so that each stays where it is as more come.
    mutable std::list<TableAnswers> m_tableAnswers;
    mutable TableAnswers* m_lastAnswers = nullptr;
    // Every value read by the full walk (what the fast one would pass is read in full too).
    bool m_fullWalk = false;
};

}  // namespace
}  // namespace reply_check
