#include "net/ReplyDeclaration.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "base/TDLog.h"
#include "net/ReplyFaults.h"

using JsonCore::Value;

namespace {

// An id longer than this is no id: a key, a uid or a row number is short.
constexpr std::size_t kMaxIdLength = 64;
constexpr const char* kEllipsis = "\u2026";

ReplyShapePtr make(ReplyShape::Kind kind)
{
    auto shape = std::make_shared<ReplyShape>();
    shape->kind = kind;
    return shape;
}

// The whole number a text spells ("-7", "12"), within the int range.
bool wholeNumberText(const std::string& text, long long* number)
{
    if (text.empty() || text.size() > 11) {
        return false;
    }
    std::size_t start = text[0] == '-' ? 1 : 0;
    // "07" is no number's text: a whole number is written without leading zeros.
    if (start == text.size() || (text[start] == '0' && text.size() > start + 1)) {
        return false;
    }
    // Read through a pointer and a size of its own: a key of every entry of a long list.
    const char* digits = text.data();
    const std::size_t size = text.size();
    long long value = 0;
    for (std::size_t i = start; i < size; ++i) {
        const unsigned digit = static_cast<unsigned char>(digits[i]) - static_cast<unsigned>('0');
        if (digit > 9) {
            return false;
        }
        value = value * 10 + digit;
    }
    value = start == 1 ? -value : value;
    if (value < INT_MIN || value > INT_MAX) {
        return false;
    }
    *number = value;
    return true;
}

// The integer a value is, or its text where the declaration takes one.
bool integerOf(const Value& value, bool numberAsText, long long* number)
{
    if (value.isInteger()) {
        *number = value.getInt();
        return true;
    }
    return numberAsText && value.isString() && wholeNumberText(value.getString(), number);
}

// Sets why a value does not read; false, for a test that refuses it.
bool refuse(std::string* why, const char* reason)
{
    *why = reason;
    return false;
}

// How the log shows what came.
std::string cameAs(const Value& value)
{
    char buffer[64];
    switch (value.getType()) {
        case JsonCore::kString:
            return "\"" + value.getString() + "\"";
        case JsonCore::kInteger:
            return std::to_string(value.getInt());
        case JsonCore::kDouble:
            std::snprintf(buffer, sizeof buffer, "%g", value.getDouble());
            return buffer;
        case JsonCore::kBoolean:
            return value.getBoolean() ? "true" : "false";
        default:
            return jsonTypeName(value.getType());
    }
}

std::string shownAs(const Value& value)
{
    if (value.isNull()) {
        return "nothing";
    }
    if (value.getType() == JsonCore::kObject) {
        return value.getObject().getSize() == 0 ? "empty" : "an object";
    }
    if (value.getType() == JsonCore::kArray) {
        return value.getArray().getSize() == 0 ? "empty" : "a list";
    }
    return cameAs(value);
}

// The characters of a UTF-8 text, and the byte where the first limit of them end.
std::size_t characters(const std::string& text, std::size_t limit, std::size_t* cut)
{
    std::size_t count = 0;
    *cut = text.size();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            if (count == limit) {
                *cut = i;
            }
            ++count;
        }
    }
    return count;
}

// The characters of a text, or of an integer's digits.
std::size_t textLength(const Value& value)
{
    std::size_t cut = 0;
    return value.isString() ? characters(value.getString(), 0, &cut) : std::to_string(value.getInt()).size();
}

bool isScalar(ReplyShape::Kind kind)
{
    return kind != ReplyShape::Kind::Any && kind != ReplyShape::Kind::Object && kind != ReplyShape::Kind::Keyed &&
           kind != ReplyShape::Kind::Entities && kind != ReplyShape::Kind::List && kind != ReplyShape::Kind::Text;
}

// The order of an object's members, which the check walks alongside its fields.
constexpr JsonCore::Object::KeyLess keyLess{};

// The text an id is used as: an integer's decimal digits, or the text itself.
std::string idText(const Value& value)
{
    return value.isInteger() ? std::to_string(value.getInt()) : value.getString();
}

// Where a value sits in a reply: a chain of steps on the stack, from the part ("data") through
// each member's key and each list's "[]", spelled out only when a line names it. Nearly every
// value reads, and a path written out for each would cost more than reading it.
class Path {
public:
    explicit Path(const char* part) : m_text(part), m_identity(step(0, part)) {}
    // The member key of the value at up: written ` "key"`.
    Path(const Path& up, const std::string& key) : m_up(&up), m_key(&key), m_identity(step(up.m_identity, &key)) {}
    // What follows up as written: "[]" for a list's entries, " []" for an object's keyed by ids.
    Path(const Path& up, const char* suffix) : m_up(&up), m_text(suffix), m_identity(step(up.m_identity, suffix)) {}

    // The same for every value of one place in the declaration (each entry of a list), told by
    // its steps' own addresses: what a check asks before it writes a path out.
    std::uint64_t identity() const { return m_identity; }

    std::string spelled() const
    {
        std::string text = m_up != nullptr ? m_up->spelled() : std::string();
        if (m_key != nullptr) {
            text += " \"";
            text += *m_key;
            text += '"';
        } else {
            text += m_text;
        }
        return text;
    }

private:
    static std::uint64_t step(std::uint64_t up, const void* at)
    {
        const auto bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(at));
        return (up ^ bits) * 0x9E3779B97F4A7C15ull + (up >> 29);
    }

    const Path* m_up = nullptr;
    const std::string* m_key = nullptr;
    const char* m_text = "";
    std::uint64_t m_identity;
};

bool g_fullWalk = false;

class ReplyChecker {
public:
    ReplyChecker(const std::string& request, const ReplyDeclarations& declarations)
        : m_request(request), m_declarations(declarations)
    {
    }

    // A refusal (a "data" "error" other than 0) carries its error alone: what it leaves out is
    // not missing.
    void setRefusal(bool refusal) { m_refusal = refusal; }
    // Whether the part changes what the record holds (a notice): a member there that does not
    // read is left out, so that the value held stays, where a fallback would wipe it.
    void setHeld(bool held) { m_held = held; }
    // Whether every value is read by the full walk, the fast one not asked (tests).
    void setFullWalk(bool full) { m_fullWalk = full; }

    unsigned faults() const { return m_faults; }
    // The first field that failed the reply, and what came; "" while none has.
    const std::string& failure() const { return m_failure; }

    // The value at path, which is there (not missing, not null): checked and, where it does not
    // read, replaced. droppable: its owner can leave it out; in a part the record holds, one that
    // does not read is then not replaced but named, and the check returns false: the owner
    // leaves it out, and the value the record holds stays.
    bool check(const ReplyShape& shape, Value& value, const Path& path, bool droppable = false)
    {
        if (shape.kind == ReplyShape::Kind::Any || (!m_fullWalk && readsPlainly(shape, value))) {
            return true;
        }
        // A sound object or list is read in one walk, without the bookkeeping a fault needs.
        const bool container = shape.kind == ReplyShape::Kind::Object || shape.kind == ReplyShape::Kind::List ||
                               shape.kind == ReplyShape::Kind::Keyed || shape.kind == ReplyShape::Kind::Entities;
        if (!m_fullWalk && container && standsAsDeclared(shape, value)) {
            return true;
        }
        if (readsAsItsFallback(shape, value)) {
            return true;
        }
        std::string why;
        bool tableMiss = false;
        if (!readsAsKind(shape, value, &why, &tableMiss)) {
            if (tableMiss) {
                // The screen draws an id it cannot look up with its own fallback: nothing changes.
                if (!toldBefore(path)) {
                    reportReplyFault(m_request, path.spelled(), "is " + cameAs(value) + ", " + why + "; kept as sent");
                }
            } else if (droppable && m_held && !failsWhenReplaced(shape)) {
                fault(path, [&] { return "is " + cameAs(value) + ", " + why + "; the value held stays"; });
                return false;
            } else {
                replace(shape, value, path, why);
            }
            return true;
        }
        switch (shape.kind) {
            case ReplyShape::Kind::Object:
                checkMembers(shape, value, path, false);
                return true;
            case ReplyShape::Kind::Keyed:
            case ReplyShape::Kind::Entities:
                checkKeyed(shape, value, path);
                return true;
            case ReplyShape::Kind::List: {
                // A list comes whole, in place of the one held.
                const bool held = m_held;
                m_held = false;
                checkList(shape, value, path);
                m_held = held;
                return true;
            }
            case ReplyShape::Kind::Text:
                cutToFit(shape, value, path);
                return true;
            default:
                return true;
        }
    }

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
                    *why = shape.leastLength == 1 ? "an empty text"
                                                  : "a text of fewer than " + std::to_string(shape.leastLength) +
                                                        " characters";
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

private:
    static const std::string& awardTypesTable()
    {
        static const std::string name = ReplyDeclarations::kAwardTypes;
        return name;
    }

    // Whether the named table holds the id. A long list names the same few ids again and again,
    // and a look-up (an award type's above all) costs more than its kept answer.
    bool tableHolds(const std::string& table, const std::string& id) const
    {
        TableAnswers* kept = nullptr;
        for (TableAnswers& answers : m_tableAnswers) {
            kept = answers.table == &table ? &answers : kept;
        }
        if (kept == nullptr) {
            m_tableAnswers.push_back(TableAnswers{&table, {}});
            kept = &m_tableAnswers.back();
            kept->answers.reserve(kMostKept);
        }
        const auto known = kept->answers.find(id);
        if (known != kept->answers.end()) {
            return known->second;
        }
        const bool holds = m_declarations.tableHolds(table, id);
        if (kept->answers.size() < kMostKept) {
            kept->answers.emplace(id, holds);
        }
        return holds;
    }

    // What a missing member of an object gets.
    void missing(const ReplyField& field, Value& owner, const Path& path)
    {
        if (field.failsWhenUnread) {
            fail(path, "is missing, not " + field.shape->describe());
            return;
        }
        if (!field.required || m_refusal) {
            return;
        }
        if (m_held) {
            // An update carries what changed; a fallback would wipe what the record holds.
            return;
        }
        fault(path, [&] { return "is missing; read as " + shownAs(fallbackOf(*field.shape)); });
        owner[field.key] = fallbackOf(*field.shape);
    }

    // One more fault; its line (what() gives it) only where this check wrote none for the place
    // yet: a fault repeated through a long list is spelled out once.
    template <typename What>
    void fault(const Path& path, What&& what)
    {
        ++m_faults;
        if (!toldBefore(path)) {
            reportReplyFault(m_request, path.spelled(), what());
        }
    }

    // Whether this check wrote a line for the place before; marks it told.
    bool toldBefore(const Path& path) { return !m_told.insert(path.identity()).second; }

    // The reply has failed: named here, and handled by the road as one it could not read.
    void fail(const Path& path, const std::string& what)
    {
        ++m_faults;
        const std::string spelled = path.spelled();
        m_told.insert(path.identity());
        reportReplyFault(m_request, spelled, what + "; the reply fails");
        if (m_failure.empty()) {
            m_failure = spelled + " " + what;
        }
    }

    // An object that cannot stand without a member that fails the reply fails it too.
    static bool failsWhenReplaced(const ReplyShape& shape)
    {
        for (const ReplyField& field : shape.fields) {
            if (field.failsWhenUnread) {
                return true;
            }
        }
        return false;
    }

    void replace(const ReplyShape& shape, Value& value, const Path& path, const std::string& why)
    {
        const Value fallback = fallbackOf(shape);
        if (failsWhenReplaced(shape)) {
            fail(path, "is " + cameAs(value) + ", " + why);
        } else {
            fault(path, [&] { return "is " + cameAs(value) + ", " + why + "; read as " + shownAs(fallback); });
        }
        value = fallback;
    }

    void cutToFit(const ReplyShape& shape, Value& value, const Path& path)
    {
        if (!value.isString() || shape.maxLength == 0) {
            return;
        }
        // Cut so that the text and its ellipsis fit the label together.
        std::size_t cut = 0;
        const std::size_t count = characters(value.getString(), shape.maxLength - 1, &cut);
        if (count <= shape.maxLength) {
            return;
        }
        const std::string shown = value.getString().substr(0, cut) + kEllipsis;
        fault(path, [&] {
            return "is a text of " + std::to_string(count) + " characters, longer than the " +
                   std::to_string(shape.maxLength) + " shown; cut to \"" + shown + "\"";
        });
        value = Value(shown);
    }

    // The object's members; partial: an update of an entry the record holds, whose members left
    // out are kept as they were, so none is missing.
    void checkMembers(const ReplyShape& shape, Value& value, const Path& path, bool partial)
    {
        checkFoundMembers(shape, value, path, partial, findMembers(shape, value));
    }

    // The members findMembers found from first on, each checked in declared order, then
    // forgotten. What one does (a fallback put in, a null taken out) leaves the others where
    // they are.
    void checkFoundMembers(const ReplyShape& shape, Value& value, const Path& path, bool partial, std::size_t first)
    {
        JsonCore::Object* object = &value.editObject();
        for (std::size_t i = 0; i < shape.fields.size(); ++i) {
            const ReplyField& field = shape.fields[i];
            const Path fieldPath(path, field.key);
            const auto member = m_members[first + i];
            if (member == object->getEnd()) {
                if (!partial) {
                    missing(field, value, fieldPath);
                }
            } else if (member->second.isNull()) {
                // What the record holds is changed by the members given: a null changes nothing.
                nullMember(field, *object, member, fieldPath, partial || m_held);
            } else if (field.failsWhenUnread && !readsForUse(*field.shape, member->second, fieldPath)) {
                // failed: nothing of it is read
            } else if (!check(*field.shape, member->second, fieldPath, true)) {
                object->erase(member);
            }
        }
        m_members.resize(first);
    }

    // Appends the member of each of the shape's fields in the object to m_members (the end
    // where it has none); where they start.
    std::size_t findMembers(const ReplyShape& shape, Value& value)
    {
        JsonCore::Object& object = value.editObject();
        const std::size_t first = m_members.size();
        m_members.resize(first + shape.fields.size(), object.getEnd());
        eachFieldMember(shape, object, [this, first](std::size_t field, JsonCore::Object::iterator member) {
            m_members[first + field] = member;
            return true;
        });
        return first;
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
            while (member != object.getEnd() && keyLess(member->first, key)) {
                ++member;
            }
            if (!found(i, member != object.getEnd() && member->first == key ? member : object.getEnd())) {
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
    FieldWalk& walkOf(const ReplyShape& shape)
    {
        // The entries of a list are of one shape.
        if (&shape == m_lastShape) {
            return *m_lastWalk;
        }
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
        m_lastShape = &shape;
        m_lastWalk = &walk;
        return walk;
    }

    // Whether a field that fails the reply reads; the reply fails where it does not.
    bool readsForUse(const ReplyShape& shape, const Value& value, const Path& path)
    {
        std::string why;
        if (readsOrIsKept(shape, value, &why)) {
            return true;
        }
        fail(path, "is " + cameAs(value) + ", " + why);
        return false;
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

    // A null sent is a member not given, and reads as one from then on: silent where nothing is
    // the field's own fallback (an id not given, a fight of no record); a member the reply always
    // holds gets its fallback (but in an update, which leaves out what it does not change);
    // another is logged once and taken out.
    void nullMember(const ReplyField& field, JsonCore::Object& object, JsonCore::Object::iterator member,
                    const Path& path, bool partial)
    {
        if (field.failsWhenUnread) {
            fail(path, "is null, not " + field.shape->describe());
            return;
        }
        const Value fallback = fallbackOf(*field.shape);
        if (fallback.isNull()) {
            return;
        }
        if (field.required && !partial) {
            fault(path, [&] { return "is null; read as " + shownAs(fallback); });
            member->second = fallback;
            return;
        }
        const bool container = fallback.getType() == JsonCore::kObject || fallback.getType() == JsonCore::kArray;
        fault(path, [&] { return std::string("is null; read as ") + (container ? "empty" : "nothing"); });
        object.erase(member);
    }

    // Whether a value reads as declared just as it stands, so that checking it would change
    // nothing and write no line: nearly every entry of a long list does, and is then read in one
    // walk, without the bookkeeping a fault needs. False wherever in doubt (an entity not whole, a
    // null member): the full check then decides.
    bool standsAsDeclared(const ReplyShape& shape, Value& value)
    {
        switch (shape.kind) {
            case ReplyShape::Kind::Any:
                return true;
            case ReplyShape::Kind::Object:
                return value.getType() == JsonCore::kObject && membersStand(shape, value);
            case ReplyShape::Kind::List: {
                if (value.getType() != JsonCore::kArray) {
                    return false;
                }
                JsonCore::Array& elements = value.editArray();
                for (unsigned i = 0; i < elements.getSize(); ++i) {
                    if (!standsAsDeclared(*shape.entry, elements[i])) {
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
                return members.everyMember([this, &shape, underOwnId](JsonCore::Object::value_type& member) {
                    long long number = -1;
                    if (!keyReads(shape, member.first, &number)) {
                        return false;
                    }
                    return member.second.isNull() || (standsAsDeclared(*shape.entry, member.second) &&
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
    bool membersStand(const ReplyShape& shape, Value& value)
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
                    return member.first == key;
                }
                const ReplyField& field = fields[index];
                if (member.first != field.key) {
                    return false;
                }
                if (!memberStands(field, member.second)) {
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
        const bool stands = eachFieldMember(
            shape, object,
            [this, &shape, &object, &walk, &last, &ownId, &twice](std::size_t i, JsonCore::Object::iterator member) {
                const ReplyField& field = shape.fields[i];
                if (member == object.getEnd()) {
                    return !field.required;
                }
                // Two fields of one key would leave a member to one of them unread by place.
                twice = twice || member == last;
                walk.lastMembers.push_back(i);
                walk.foundKeys.push_back(&member->first);
                last = member;
                ownId = field.isEntryId ? &member->second : ownId;
                return memberStands(field, member->second);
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
    __attribute__((always_inline)) bool memberStands(const ReplyField& field, Value& member)
    {
        const ReplyShape& shape = *field.shape;
        if (field.failsWhenUnread && !member.isNull() && !readsOrIsKept(shape, member, nullptr)) {
            // Its fallback does not stand for it.
            return false;
        }
        // A table's id as a text, as most come (a card's, an item's key): what standsAsDeclared
        // would find, without its call.
        if (shape.kind == ReplyShape::Kind::Id && member.isString() && !shape.table.empty() && !shape.hasFallback) {
            return textReadsAsId(member.getString(), shape.idForm, shape.numberAsText) &&
                   tableHolds(shape.table, member.getString());
        }
        return !member.isNull() && (readsPlainly(shape, member) || standsAsDeclared(shape, member));
    }

    // Whether an entry's ids read; the entry is then checked in full.
    bool keepEntry(const ReplyShape& shape, Value& entry, const Path& path, std::string* firstBad, bool inList)
    {
        if (!m_fullWalk && standsAsDeclared(shape, entry)) {
            return true;
        }
        if (shape.kind == ReplyShape::Kind::Object) {
            if (entry.getType() != JsonCore::kObject) {
                if (inList && entryIdField(shape) == nullptr) {
                    // Kept in its place, empty: a list read by position (a room per island) must
                    // not shift.
                    check(shape, entry, path);
                    return true;
                }
                tell(firstBad, [&] { return cameAs(entry); });
                return false;
            }
            const std::size_t first = findMembers(shape, entry);
            for (std::size_t i = 0; i < shape.fields.size(); ++i) {
                const ReplyField& field = shape.fields[i];
                const auto member = m_members[first + i];
                if (!field.isEntryId) {
                    continue;
                }
                const bool given = member != entry.getObject().getEnd();
                if (!given || member->second.isNull() || !readsAsEntryId(*field.shape, member->second)) {
                    tell(firstBad, [&] {
                        return "\"" + field.key + "\" " + (given ? cameAs(member->second) : std::string("missing"));
                    });
                    m_members.resize(first);
                    return false;
                }
            }
            checkFoundMembers(shape, entry, path, false, first);
            return true;
        } else if ((shape.kind == ReplyShape::Kind::Id || shape.kind == ReplyShape::Kind::AwardType) &&
                   !readsAsEntryId(shape, entry)) {
            tell(firstBad, [&] { return cameAs(entry); });
            return false;
        }
        if (!check(shape, entry, path, !inList)) {
            // Named on its own; the value held stays.
            m_dropped = true;
            return false;
        }
        return true;
    }

    // Why an entry was left out, where it is the first: the others are only counted.
    template <typename Why>
    static void tell(std::string* firstBad, Why&& why)
    {
        if (firstBad != nullptr) {
            *firstBad = why();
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

    // One line for the entries left out ("whose id does not read"), naming the first.
    void countLeftOut(const Path& path, unsigned leftOut, const std::string& firstBad, const char* whose)
    {
        if (leftOut == 0) {
            return;
        }
        fault(path, [&] {
            return "left out " + std::to_string(leftOut) + (leftOut == 1 ? " entry" : " entries") + " " + whose +
                   " (first: " + firstBad + ")";
        });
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
        std::string why;
        bool tableMiss = false;
        return shape.table.empty() || tableHoldsId(shape.table, key, &why, &tableMiss);
    }

    // An object keyed by ids, or an entity section of the record.
    void checkKeyed(const ReplyShape& shape, Value& value, const Path& path)
    {
        const bool entities = shape.kind == ReplyShape::Kind::Entities && shape.entry->kind == ReplyShape::Kind::Object;
        JsonCore::Object& members = value.editObject();
        unsigned badKeys = 0;
        unsigned badEntries = 0;
        std::string firstBadKey;
        std::string firstBadEntry;
        for (auto it = members.getBegin(); it != members.getEnd();) {
            std::string bad;
            if (!keyReads(shape, it->first)) {
                if (badKeys++ == 0) {
                    firstBadKey = "\"" + it->first + "\"";
                }
                it = members.erase(it);
            } else if (it->second.isNull()) {
                // A notice's null entry takes that id out of the record: kept as it came.
                ++it;
            } else if (entities ? !keepEntity(shape, it->first, it->second, path, badEntries == 0 ? &bad : nullptr)
                                : !keepEntry(*shape.entry, it->second, path, badEntries == 0 ? &bad : nullptr,
                                             false)) {
                if (m_dropped) {
                    m_dropped = false;
                } else if (badEntries++ == 0) {
                    firstBadEntry = bad;
                }
                it = members.erase(it);
            } else {
                ++it;
            }
        }
        countLeftOut(path, badKeys, firstBadKey, "whose key does not read");
        countLeftOut(Path(path, " []"), badEntries, firstBadEntry,
                     entities ? "not whole or not under its own id" : "whose id does not read");
    }

    // Whether an entity stands (then checked: in full when the record lacks its id, as an update
    // of the members it carries when the record holds it); why not in firstBad.
    bool keepEntity(const ReplyShape& shape, const std::string& key, Value& entry, const Path& path,
                    std::string* firstBad)
    {
        if (entry.getType() != JsonCore::kObject) {
            tell(firstBad, [&] { return "\"" + key + "\" " + cameAs(entry); });
            return false;
        }
        const bool held = m_declarations.recordHolds(shape.section, key);
        if (!entityFits(*shape.entry, entry, key, held, firstBad)) {
            return false;
        }
        // One the record lacks is stored whole, its fallbacks in place of what does not read.
        const bool wasHeld = m_held;
        m_held = held;
        checkMembers(*shape.entry, entry, path, held);
        m_held = wasHeld;
        return true;
    }

    // Whether an entry of an entity section can be taken (why not in firstBad, when given): its
    // own id must read and be its key; one the record lacks is stored whole, so every member it
    // always holds must be there and read.
    bool entityFits(const ReplyShape& shape, const Value& entry, const std::string& key, bool held,
                    std::string* firstBad) const
    {
        const auto& members = entry.getObject();
        for (const ReplyField& field : shape.fields) {
            const auto member = members.find(field.key);
            const bool given = member != members.getEnd() && !member->second.isNull();
            if (!given) {
                if (!held && (field.isEntryId || field.required)) {
                    tell(firstBad, [&] { return "\"" + key + "\" lacks \"" + field.key + "\""; });
                    return false;
                }
                continue;
            }
            if (field.isEntryId) {
                if (!readsAsEntryId(*field.shape, member->second) || idText(member->second) != key) {
                    tell(firstBad, [&] { return "\"" + key + "\" \"" + field.key + "\" " + cameAs(member->second); });
                    return false;
                }
            } else if (!held && field.required && !readsOrIsKept(*field.shape, member->second, nullptr)) {
                tell(firstBad, [&] { return "\"" + key + "\" \"" + field.key + "\" " + cameAs(member->second); });
                return false;
            }
        }
        return true;
    }

    void checkList(const ReplyShape& shape, Value& value, const Path& path)
    {
        JsonCore::Array& elements = value.editArray();
        const Path entryPath(path, "[]");
        unsigned leftOut = 0;
        std::string firstBad;
        std::vector<bool> kept(elements.getSize(), true);
        for (unsigned i = 0; i < elements.getSize(); ++i) {
            std::string bad;
            if (!keepEntry(*shape.entry, elements[i], entryPath, leftOut == 0 ? &bad : nullptr, true)) {
                kept[i] = false;
                if (leftOut++ == 0) {
                    firstBad = bad;
                }
            }
        }
        if (leftOut > 0) {
            // Rebuilt once, in order, without the entries left out: erasing one by one would cost
            // a long list's length for each.
            JsonCore::Array rest;
            for (unsigned i = 0; i < elements.getSize(); ++i) {
                if (kept[i]) {
                    rest.pushBack(std::move(elements[i]));
                }
            }
            elements.swap(rest);
        }
        countLeftOut(entryPath, leftOut, firstBad, "whose id does not read");
    }

    const std::string& m_request;
    const ReplyDeclarations& m_declarations;
    unsigned m_faults = 0;
    std::string m_failure;
    bool m_refusal = false;
    // The members of the objects being checked, innermost last (checkMembers).
    std::vector<JsonCore::Object::iterator> m_members;
    std::unordered_map<const ReplyShape*, FieldWalk> m_walks;
    const ReplyShape* m_lastShape = nullptr;
    FieldWalk* m_lastWalk = nullptr;
    // The own id of the object membersStand last passed (null where it holds none).
    const Value* m_ownId = nullptr;
    // The answers of a table's look-ups. A reply's shapes name few tables.
    struct TableAnswers {
        const std::string* table;  // the name a shape holds
        std::unordered_map<std::string, bool> answers;
    };
    // Past this many ids of a table, no more answers are kept: a reply of endless ids costs
    // their look-ups, not the memory.
    static constexpr std::size_t kMostKept = 256;
    mutable std::vector<TableAnswers> m_tableAnswers;
    bool m_held = false;
    // Set where keepEntry left out an entry that was named on its own.
    bool m_dropped = false;
    // Every value read by the full walk (what the fast one would pass is read in full too).
    bool m_fullWalk = false;
    // The places this check wrote a line for (Path::identity).
    std::unordered_set<std::uint64_t> m_told;
};

}  // namespace

std::string ReplyShape::describe() const
{
    switch (kind) {
        case Kind::Any:
            return "anything";
        case Kind::Id:
            return table.empty() ? "an id" : "an id of the " + table + " table";
        case Kind::Integer:
            return "an integer";
        case Kind::Count:
            return "a count";
        case Kind::Time:
            return "a time";
        case Kind::Text:
            return "a text";
        case Kind::State: {
            std::string named;
            for (std::size_t i = 0; i < states.size(); ++i) {
                named += (i == 0 ? "" : ", ") + std::to_string(states[i]);
            }
            return named;
        }
        case Kind::AwardType:
            return "an award type";
        case Kind::Flag:
            return "a flag";
        case Kind::Object:
            return "an object";
        case Kind::Keyed:
        case Kind::Entities:
            return "an object keyed by ids";
        case Kind::List:
            return "a list";
    }
    return "anything";
}

namespace reply_shape {

ReplyShapePtr any()
{
    return make(ReplyShape::Kind::Any);
}

ReplyShapePtr id(IdForm form, const std::string& table)
{
    auto shape = std::make_shared<ReplyShape>();
    shape->kind = ReplyShape::Kind::Id;
    shape->idForm = form;
    shape->table = table;
    return shape;
}

ReplyShapePtr integer()
{
    return make(ReplyShape::Kind::Integer);
}

ReplyShapePtr count()
{
    return make(ReplyShape::Kind::Count);
}

ReplyShapePtr time()
{
    return make(ReplyShape::Kind::Time);
}

ReplyShapePtr text(unsigned maxLength, unsigned leastLength)
{
    auto shape = std::make_shared<ReplyShape>();
    shape->kind = ReplyShape::Kind::Text;
    shape->maxLength = maxLength;
    shape->leastLength = leastLength;
    return shape;
}

ReplyShapePtr state(std::initializer_list<int> states)
{
    auto shape = std::make_shared<ReplyShape>();
    shape->kind = ReplyShape::Kind::State;
    shape->states = states;
    return shape;
}

ReplyShapePtr awardType()
{
    return make(ReplyShape::Kind::AwardType);
}

ReplyShapePtr flag()
{
    return make(ReplyShape::Kind::Flag);
}

ReplyShapePtr object(std::initializer_list<ReplyField> fields)
{
    auto shape = std::make_shared<ReplyShape>();
    shape->kind = ReplyShape::Kind::Object;
    shape->fields = fields;
    return shape;
}

ReplyShapePtr keyed(IdForm keyForm, ReplyShapePtr entry, const std::string& table)
{
    auto shape = std::make_shared<ReplyShape>();
    shape->kind = ReplyShape::Kind::Keyed;
    shape->idForm = keyForm;
    shape->table = table;
    shape->entry = std::move(entry);
    return shape;
}

ReplyShapePtr entities(IdForm keyForm, ReplyShapePtr entry, const std::string& section)
{
    auto shape = std::make_shared<ReplyShape>();
    shape->kind = ReplyShape::Kind::Entities;
    shape->idForm = keyForm;
    shape->entry = std::move(entry);
    shape->section = section;
    return shape;
}

ReplyShapePtr list(ReplyShapePtr entry)
{
    auto shape = std::make_shared<ReplyShape>();
    shape->kind = ReplyShape::Kind::List;
    shape->entry = std::move(entry);
    return shape;
}

ReplyShapePtr orNumberText(ReplyShapePtr shape)
{
    auto changed = std::make_shared<ReplyShape>(*shape);
    changed->numberAsText = true;
    return changed;
}

ReplyShapePtr orInteger(ReplyShapePtr shape)
{
    auto changed = std::make_shared<ReplyShape>(*shape);
    changed->integerAsText = true;
    return changed;
}

ReplyShapePtr withFallback(ReplyShapePtr shape, JsonCore::Value fallback)
{
    auto changed = std::make_shared<ReplyShape>(*shape);
    changed->fallback = std::move(fallback);
    changed->hasFallback = true;
    return changed;
}

ReplyField field(const std::string& key, ReplyShapePtr shape)
{
    ReplyField made;
    made.key = key;
    made.shape = std::move(shape);
    return made;
}

}  // namespace reply_shape

ReplyDeclaration& ReplyDeclaration::dataHolds(std::initializer_list<ReplyField> fields)
{
    data = reply_shape::object(fields);
    return *this;
}

ReplyDeclaration& ReplyDeclaration::noticeHolds(std::initializer_list<ReplyField> fields)
{
    notice = reply_shape::object(fields);
    return *this;
}

ReplyDeclarations& ReplyDeclarations::shared()
{
    static ReplyDeclarations declarations;
    return declarations;
}

ReplyDeclaration& ReplyDeclarations::declare(const std::string& requestName)
{
    const auto found = m_declarations.find(requestName);
    if (found != m_declarations.end()) {
        tide::logMessage("replies: \"%s\" is declared twice; the second declaration holds", requestName.c_str());
        found->second = ReplyDeclaration();
        found->second.requestName = requestName;
        return found->second;
    }
    ReplyDeclaration& made = m_declarations[requestName];
    made.requestName = requestName;
    return made;
}

void ReplyDeclarations::declareCommon(ReplyShapePtr data, ReplyShapePtr notice)
{
    m_commonData = std::move(data);
    m_commonNotice = std::move(notice);
}

const ReplyDeclaration* ReplyDeclarations::find(const std::string& requestName) const
{
    const auto found = m_declarations.find(requestName);
    return found != m_declarations.end() ? &found->second : nullptr;
}

namespace {

// Adds or replaces a look-up of the tables (or the record's sections); what names them for the
// log.
void addLookup(std::map<std::string, ReplyDeclarations::Lookup>& lookups, const char* what, const std::string& name,
               ReplyDeclarations::Lookup holds)
{
    if (!holds) {
        tide::logMessage("replies: the look-up given for the %s \"%s\" is empty; not added", what, name.c_str());
        return;
    }
    lookups[name] = std::move(holds);
}

// Whether the named look-up holds the id; one not added holds none.
bool lookupHolds(const std::map<std::string, ReplyDeclarations::Lookup>& lookups, const std::string& name,
                 const std::string& id)
{
    const auto found = lookups.find(name);
    return found != lookups.end() && found->second(id);
}

}  // namespace

void ReplyDeclarations::addTable(const std::string& name, Lookup holds)
{
    addLookup(m_tables, "table", name, std::move(holds));
}

bool ReplyDeclarations::tableHolds(const std::string& name, const std::string& id) const
{
    return lookupHolds(m_tables, name, id);
}

void ReplyDeclarations::addRecordLookup(const std::string& section, Lookup holds)
{
    addLookup(m_record, "record section", section, std::move(holds));
}

bool ReplyDeclarations::recordHolds(const std::string& section, const std::string& id) const
{
    return section != kWholeEntries && lookupHolds(m_record, section, id);
}

namespace {

// The tables and record sections a shape checks ids against.
void collectLookups(const ReplyShape& shape, std::set<std::string>& tables, std::set<std::string>& sections)
{
    if (!shape.table.empty()) {
        tables.insert(shape.table);
    }
    if (shape.kind == ReplyShape::Kind::AwardType) {
        tables.insert(ReplyDeclarations::kAwardTypes);
    }
    if (shape.kind == ReplyShape::Kind::Entities) {
        sections.insert(shape.section);
    }
    for (const ReplyField& field : shape.fields) {
        collectLookups(*field.shape, tables, sections);
    }
    if (shape.entry != nullptr) {
        collectLookups(*shape.entry, tables, sections);
    }
}

}  // namespace

std::vector<std::string> ReplyDeclarations::missingLookups() const
{
    std::set<std::string> tables;
    std::set<std::string> sections;
    for (const ReplyShapePtr& common : {m_commonData, m_commonNotice}) {
        if (common != nullptr) {
            collectLookups(*common, tables, sections);
        }
    }
    for (const auto& declared : m_declarations) {
        for (const ReplyShapePtr& part : {declared.second.data, declared.second.notice}) {
            if (part != nullptr) {
                collectLookups(*part, tables, sections);
            }
        }
    }
    std::vector<std::string> missing;
    for (const std::string& table : tables) {
        if (!hasTable(table)) {
            missing.push_back("table \"" + table + "\"");
        }
    }
    for (const std::string& section : sections) {
        if (!hasRecordLookup(section) && section != kWholeEntries) {
            missing.push_back("record section \"" + section + "\"");
        }
    }
    return missing;
}

std::size_t ReplyDeclarations::reportMissingLookups() const
{
    const std::vector<std::string> missing = missingLookups();
    for (const std::string& named : missing) {
        tide::logMessage("replies: error: the declarations name the %s, which has no look-up: no id of it reads",
                         named.c_str());
    }
    return missing.size();
}

void ReplyDeclarations::clear()
{
    m_tables.clear();
    m_record.clear();
    m_declarations.clear();
    m_leftOvers.clear();
    m_commonData.reset();
    m_commonNotice.reset();
}

namespace {

unsigned checkPart(const std::string& requestName, const ReplyShape& shape, const char* where, Value& value,
                   bool refusal, std::string* failure)
{
    if (value.isNull()) {
        return 0;
    }
    ReplyChecker checker(requestName, ReplyDeclarations::shared());
    checker.setRefusal(refusal);
    checker.setHeld(std::strcmp(where, "notice") == 0);
    checker.setFullWalk(g_fullWalk);
    checker.check(shape, value, Path(where));
    if (failure != nullptr && failure->empty()) {
        *failure = checker.failure();
    }
    return checker.faults();
}

// The common part's members that the request's own part does not name: the common part itself
// where its own names none of them, so that most declarations share it.
ReplyShapePtr commonLeftOver(const ReplyShapePtr& common, const ReplyShapePtr& own)
{
    if (own == nullptr || own->kind != ReplyShape::Kind::Object) {
        return common;
    }
    std::vector<ReplyField> left;
    bool named = false;
    for (const ReplyField& field : common->fields) {
        const ReplyField* ownField = nullptr;
        for (const ReplyField& candidate : own->fields) {
            ownField = candidate.key == field.key ? &candidate : ownField;
        }
        if (ownField == nullptr) {
            left.push_back(field);
            continue;
        }
        named = true;
        if (field.shape->kind == ReplyShape::Kind::Object && ownField->shape->kind == ReplyShape::Kind::Object) {
            // Both name the section: the common one reads what the request's does not.
            ReplyField rest = field;
            rest.shape = commonLeftOver(field.shape, ownField->shape);
            left.push_back(rest);
        }
    }
    if (!named) {
        return common;
    }
    auto made = std::make_shared<ReplyShape>(*common);
    made->fields = std::move(left);
    return made;
}

ReplyTamper& replyTamper()
{
    static ReplyTamper tamper;
    return tamper;
}

}  // namespace

unsigned checkReplyPart(const std::string& requestName, const ReplyShape& shape, const char* where,
                        JsonCore::Value& value)
{
    return checkPart(requestName, shape, where, value, false, nullptr);
}

ReplyShapePtr ReplyDeclarations::commonDataLeftTo(const ReplyDeclaration& declared) const
{
    return leftOver(declared, false);
}

ReplyShapePtr ReplyDeclarations::commonNoticeLeftTo(const ReplyDeclaration& declared) const
{
    return leftOver(declared, true);
}

ReplyShapePtr ReplyDeclarations::leftOver(const ReplyDeclaration& declared, bool notice) const
{
    const ReplyShapePtr& common = notice ? m_commonNotice : m_commonData;
    if (common == nullptr) {
        return nullptr;
    }
    const ReplyShapePtr& own = notice ? declared.notice : declared.data;
    LeftOver& kept = m_leftOvers[{&declared, notice}];
    if (kept.left == nullptr || kept.common != common || kept.own != own) {
        kept.own = own;
        kept.common = common;
        kept.left = commonLeftOver(common, own);
    }
    return kept.left;
}

bool isRefusal(const JsonCore::Value& data)
{
    if (data.getType() != JsonCore::kObject) {
        return false;
    }
    const auto error = data.getObject().find("error");
    return error != data.getObject().getEnd() && !(error->second.isInteger() && error->second.getInt() == 0) &&
           !error->second.isNull();
}

void setReplyCheckFullWalk(bool full)
{
    g_fullWalk = full;
}

void setReplyTamper(ReplyTamper tamper)
{
    replyTamper() = std::move(tamper);
}

unsigned checkReply(const std::string& requestName, JsonCore::Value& data, JsonCore::Value& notice,
                    std::string* failure)
{
    if (failure != nullptr) {
        failure->clear();
    }
    if (replyTamper()) {
        replyTamper()(requestName, data, notice);
    }
    const ReplyDeclarations& declarations = ReplyDeclarations::shared();
    const ReplyDeclaration* declared = declarations.find(requestName);
    if (declared == nullptr) {
        if (!declarations.all().empty()) {
            reportReplyFault(requestName, "", "has no declaration of its reply; passed on unchecked");
        }
        return 0;
    }
    unsigned faults = 0;
    const bool refusal = isRefusal(data);
    // The request's own members first: where both name a member, the request's shape holds, and
    // the common one reads only what it did not name.
    if (declared->data != nullptr) {
        faults += checkPart(requestName, *declared->data, "data", data, refusal, failure);
    }
    if (declared->notice != nullptr) {
        faults += checkPart(requestName, *declared->notice, "notice", notice, refusal, failure);
    }
    const ReplyShapePtr commonData = declarations.commonDataLeftTo(*declared);
    if (commonData != nullptr && data.getType() == JsonCore::kObject) {
        faults += checkPart(requestName, *commonData, "data", data, refusal, failure);
    }
    if (const ReplyShapePtr commonNotice = declarations.commonNoticeLeftTo(*declared)) {
        faults += checkPart(requestName, *commonNotice, "notice", notice, refusal, failure);
    }
    return faults;
}
