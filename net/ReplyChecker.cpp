#include <cstdint>
#include <cstring>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "net/ReplyDeclaration.h"
#include "net/ReplyFaults.h"
#include "net/ReplyQuickWalk.h"
#include "net/ReplyValues.h"

// The check of a reply: the full walk, which names what does not read and replaces it, leaves
// out entries whose ids do not read, and keeps what the record holds; the fast walk
// (net/ReplyQuickWalk.h) passes what stands first.
namespace reply_check {
namespace {

bool isContainer(ReplyShape::Kind kind)
{
    return kind == ReplyShape::Kind::Object || kind == ReplyShape::Kind::Keyed || kind == ReplyShape::Kind::Entities ||
           kind == ReplyShape::Kind::List || kind == ReplyShape::Kind::Any;
}

bool g_fullWalk = false;

class ReplyChecker : public ReplyQuickWalk {
public:
    ReplyChecker(const std::string& request, const ReplyDeclarations& declarations)
        : ReplyQuickWalk(request, declarations)
    {
    }

    // A refusal (a "data" "error" other than 0) carries its error alone: what it leaves out is
    // not missing.
    void setRefusal(bool refusal) { m_refusal = refusal; }
    // Whether the part changes what the record holds (a notice): a member there that does not
    // read is left out, so that the value held stays, where a fallback would wipe it.
    void setHeld(bool held) { m_held = held; }

    // Where a value that does not read may be left out, in a part the record holds: nowhere (an
    // entry of a list, which comes whole), anywhere but as a section of the part itself (a
    // section of another kind reads as empty: its applier merges nothing from it), or anywhere.
    enum class Leave { Never, ButSection, Any };

    unsigned faults() const { return m_faults; }
    // The first field that failed the reply, and what came; "" while none has.
    const std::string& failure() const { return m_failure; }

    // The value at path, which is there (not missing, not null): checked and, where it does not
    // read, replaced. leave: where its owner can leave it out; in a part the record holds, one
    // that does not read is then not replaced but named, and the check returns false: the owner
    // leaves it out, and the value the record holds stays.
    bool check(const ReplyShape& shape, Value& value, const Path& path, Leave leave = Leave::Never)
    {
        if (shape.kind == ReplyShape::Kind::Any || (!m_fullWalk && readsPlainly(shape, value))) {
            return true;
        }
        // A sound object or list is read in one walk, without the bookkeeping a fault needs.
        const bool container = shape.kind == ReplyShape::Kind::Object || shape.kind == ReplyShape::Kind::List ||
                               shape.kind == ReplyShape::Kind::Keyed || shape.kind == ReplyShape::Kind::Entities;
        if (!m_fullWalk && container && standsAsDeclared(shape, value, path)) {
            return true;
        }
        if (shape.whole && m_held && leave == Leave::Any) {
            const bool outer = m_partLeftOut;
            m_partLeftOut = false;
            const bool kept = checkRead(shape, value, path, leave) && !m_partLeftOut;
            m_partLeftOut = outer || !kept;
            if (!kept && readsAsNothing(shape)) {
                // Told as none, which changes nothing held: its owner keeps the member.
                value = Value();
                return true;
            }
            return kept;
        }
        return checkRead(shape, value, path, leave);
    }

    // Whether a value that does not read is read as none (a null, which changes nothing held).
    static bool readsAsNothing(const ReplyShape& shape) { return shape.hasFallback && shape.fallback.isNull(); }

    // The rest of check: a value the fast walk did not pass.
    bool checkRead(const ReplyShape& shape, Value& value, const Path& path, Leave leave)
    {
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
            } else if (leave != Leave::Never && m_held && !failsWhenReplaced(shape) &&
                       (!isContainer(shape.kind) || (leave == Leave::Any && !readsAsNothing(shape)))) {
                // A list or an object told wrongly must not empty the one held, any more than a
                // count of "x" zeroes it (one read as none changes nothing held).
                fault(path, [&] { return "is " + cameAs(value) + ", " + why + "; the value held stays"; });
                m_partLeftOut = true;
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
                   std::to_string(shape.maxLength) + " kept; cut to \"" + shown + "\"";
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
        const Leave leave = path.isPart() ? Leave::ButSection : Leave::Any;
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
            } else if (!check(*field.shape, member->second, fieldPath, leave)) {
                object->erase(member);
            }
        }
        m_members.resize(first);
        if (shape.tableBy != nullptr) {
            const auto id = object->find(shape.fields[shape.tableBy->idField].key);
            const auto namer = object->find(shape.fields[shape.tableBy->byField].key);
            idOfNamedTable(shape, id != object->getEnd() ? &id->second : nullptr,
                           namer != object->getEnd() ? &namer->second : nullptr, path);
        }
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

    // Whether an entry's ids read; the entry is then checked in full.
    bool keepEntry(const ReplyShape& shape, Value& entry, const Path& path, std::string* firstBad, bool inList)
    {
        if (!m_fullWalk && standsAsDeclared(shape, entry, path)) {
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
            if (!shape.whole || !m_held || inList) {
                checkFoundMembers(shape, entry, path, false, first);
                return true;
            }
            // An entry the record takes whole is left out where a part of it would be.
            const bool outer = m_partLeftOut;
            m_partLeftOut = false;
            checkFoundMembers(shape, entry, path, false, first);
            const bool partLeftOut = m_partLeftOut;
            m_partLeftOut = outer || partLeftOut;
            m_dropped = partLeftOut;
            return !partLeftOut;
        } else if ((shape.kind == ReplyShape::Kind::Id || shape.kind == ReplyShape::Kind::AwardType) &&
                   !readsAsEntryId(shape, entry) && !readsAsItsFallback(shape, entry)) {
            tell(firstBad, [&] { return cameAs(entry); });
            return false;
        }
        if (!check(shape, entry, path, inList ? Leave::Never : Leave::Any)) {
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
                                : !keepEntry(*shape.entry, it->second, path, badEntries == 0 ? &bad : nullptr, false)) {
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

    unsigned m_faults = 0;
    std::string m_failure;
    bool m_refusal = false;
    // The members of the objects being checked, innermost last (checkMembers).
    std::vector<JsonCore::Object::iterator> m_members;
    bool m_held = false;
    // Set where keepEntry left out an entry that was named on its own.
    bool m_dropped = false;
    // Set where a value was left out for the one held to stay: a value taken whole that holds it
    // is left out too.
    bool m_partLeftOut = false;
};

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

ReplyTamper& replyTamper()
{
    static ReplyTamper tamper;
    return tamper;
}

}  // namespace
}  // namespace reply_check

using JsonCore::Value;
using reply_check::checkPart;
using reply_check::replyTamper;

unsigned checkReplyPart(const std::string& requestName, const ReplyShape& shape, const char* where,
                        JsonCore::Value& value)
{
    return checkPart(requestName, shape, where, value, false, nullptr);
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
    reply_check::g_fullWalk = full;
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
