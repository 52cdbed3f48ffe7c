#include "net/ReplyDeclaration.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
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
    for (std::size_t i = start; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return false;
        }
    }
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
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

class ReplyChecker {
public:
    ReplyChecker(const std::string& request, const ReplyDeclarations& tables) : m_request(request), m_tables(tables) {}

    // A refusal (a "data" "error" other than 0) carries its error alone: what it leaves out is
    // not missing.
    void setRefusal(bool refusal) { m_refusal = refusal; }

    unsigned faults() const { return m_faults; }

    // The value at path, which is there (not missing): checked and, where it does not read,
    // replaced.
    void check(const ReplyShape& shape, Value& value, const std::string& path)
    {
        switch (shape.kind) {
            case ReplyShape::Kind::Any:
                return;
            case ReplyShape::Kind::Object:
                checkObject(shape, value, path);
                return;
            case ReplyShape::Kind::Keyed:
                checkKeyed(shape, value, path);
                return;
            case ReplyShape::Kind::List:
                checkList(shape, value, path);
                return;
            case ReplyShape::Kind::Text:
                checkText(shape, value, path);
                return;
            default: {
                std::string why;
                // A fallback the declaration names reads as itself.
                if (shape.hasFallback && value == shape.fallback) {
                    return;
                }
                if (!readsAsScalar(shape, value, &why)) {
                    replace(shape, value, path, why);
                }
                return;
            }
        }
    }

    // What a missing member of an object gets.
    void missing(const ReplyField& field, Value& owner, const std::string& path)
    {
        if (!field.required || m_refusal) {
            return;
        }
        fault(path, "is missing; read as " + shownAs(fallbackOf(*field.shape)));
        owner[field.key] = fallbackOf(*field.shape);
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
                return Value(JsonCore::Object());
            case ReplyShape::Kind::List:
                return Value(JsonCore::Array());
            default:
                return Value();
        }
    }

    // Whether a scalar reads as the shape declares; why not, for the log.
    bool readsAsScalar(const ReplyShape& shape, const Value& value, std::string* why) const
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
                return readsAsId(value, shape.idForm, shape.table, shape.numberAsText, why);
            case ReplyShape::Kind::AwardType: {
                const std::string type = value.isInteger() ? std::to_string(value.getInt()) : value.getString();
                if (!(value.isInteger() || value.isString()) || type.empty() || type.size() > kMaxIdLength) {
                    *why = "not an award type";
                    return false;
                }
                if (!m_tables.tableHolds(ReplyDeclarations::kAwardTypes, type)) {
                    *why = "an award type the award table lacks";
                    return false;
                }
                return true;
            }
            default:
                return true;
        }
    }

    bool readsAsId(const Value& value, IdForm form, const std::string& table, bool numberAsText, std::string* why) const
    {
        std::string id;
        long long number = 0;
        if (value.isInteger() && form != IdForm::Text) {
            if (value.getInt() < 0) {
                *why = "not an id (below zero)";
                return false;
            }
            id = std::to_string(value.getInt());
        } else if (value.isString() && form != IdForm::Integer && !value.getString().empty() &&
                   value.getString().size() <= kMaxIdLength) {
            id = value.getString();
        } else if (value.isString() && form == IdForm::Integer && numberAsText &&
                   wholeNumberText(value.getString(), &number) && number >= 0) {
            id = value.getString();
        } else {
            *why = form == IdForm::Integer ? "not an id (a whole number)" : "not an id";
            return false;
        }
        if (!table.empty() && !m_tables.tableHolds(table, id)) {
            *why = "an id the " + table + " table lacks";
            return false;
        }
        return true;
    }

private:
    void fault(const std::string& path, const std::string& what)
    {
        ++m_faults;
        reportReplyFault(m_request, path, what);
    }

    void replace(const ReplyShape& shape, Value& value, const std::string& path, const std::string& why)
    {
        const Value fallback = fallbackOf(shape);
        fault(path, "is " + cameAs(value) + ", " + why + "; read as " + shownAs(fallback));
        value = fallback;
    }

    void checkText(const ReplyShape& shape, Value& value, const std::string& path)
    {
        if (value.isInteger() && shape.integerAsText) {
            return;
        }
        if (!value.isString()) {
            replace(shape, value, path, "not a text");
            return;
        }
        if (shape.maxLength == 0) {
            return;
        }
        // Cut so that the text and its ellipsis fit the label together.
        std::size_t cut = 0;
        const std::size_t count = characters(value.getString(), shape.maxLength - 1, &cut);
        if (count <= shape.maxLength) {
            return;
        }
        const std::string shown = value.getString().substr(0, cut) + kEllipsis;
        fault(path, "is a text of " + std::to_string(count) + " characters, longer than the " +
                        std::to_string(shape.maxLength) + " shown; cut to \"" + shown + "\"");
        value = Value(shown);
    }

    void checkObject(const ReplyShape& shape, Value& value, const std::string& path)
    {
        if (value.getType() != JsonCore::kObject) {
            replace(shape, value, path, "not an object");
            return;
        }
        checkMembers(shape, value, path);
    }

    void checkMembers(const ReplyShape& shape, Value& value, const std::string& path)
    {
        for (const ReplyField& field : shape.fields) {
            const std::string fieldPath = path + " \"" + field.key + "\"";
            auto* object = const_cast<JsonCore::Object*>(&value.getObject());
            const auto member = object->find(field.key);
            if (member == object->getEnd()) {
                missing(field, value, fieldPath);
            } else if (member->second.isNull()) {
                // A null sent is a member not given: silent where nothing is the field's own
                // fallback (an id not given); a member the reply always holds gets its fallback,
                // another is logged and left as nothing (a fight of no record starts no battle).
                const Value fallback = fallbackOf(*field.shape);
                if (fallback.isNull()) {
                    // nothing to tell
                } else if (field.required) {
                    fault(fieldPath, "is null; read as " + shownAs(fallback));
                    member->second = fallback;
                } else {
                    const bool container =
                        fallback.getType() == JsonCore::kObject || fallback.getType() == JsonCore::kArray;
                    fault(fieldPath, std::string("is null; read as ") + (container ? "empty" : "nothing"));
                }
            } else {
                check(*field.shape, member->second, fieldPath);
            }
        }
    }

    // Whether an entry's ids read; the entry is then checked in full.
    bool keepEntry(const ReplyShape& shape, Value& entry, const std::string& path, std::string* firstBad, bool inList)
    {
        if (shape.kind == ReplyShape::Kind::Object) {
            if (entry.getType() != JsonCore::kObject) {
                if (inList && !hasEntryId(shape)) {
                    // Kept in its place, empty: a list read by position (a room per island) must
                    // not shift.
                    check(shape, entry, path);
                    return true;
                }
                *firstBad = cameAs(entry);
                return false;
            }
            for (const ReplyField& field : shape.fields) {
                if (!field.isEntryId) {
                    continue;
                }
                const auto& members = entry.getObject();
                const auto member = members.find(field.key);
                std::string why;
                if (member == members.getEnd() || member->second.isNull() ||
                    !readsAsScalar(*field.shape, member->second, &why)) {
                    *firstBad = "\"" + field.key + "\" " +
                                (member == members.getEnd() ? std::string("missing") : cameAs(member->second));
                    return false;
                }
            }
        } else if (shape.kind == ReplyShape::Kind::Id || shape.kind == ReplyShape::Kind::AwardType) {
            std::string why;
            if (!readsAsScalar(shape, entry, &why)) {
                *firstBad = cameAs(entry);
                return false;
            }
        }
        check(shape, entry, path);
        return true;
    }

    static bool hasEntryId(const ReplyShape& shape)
    {
        for (const ReplyField& field : shape.fields) {
            if (field.isEntryId) {
                return true;
            }
        }
        return false;
    }

    void countLeftOut(const std::string& path, unsigned leftOut, const std::string& firstBad, const char* what)
    {
        if (leftOut == 0) {
            return;
        }
        fault(path, "left out " + std::to_string(leftOut) + (leftOut == 1 ? " entry" : " entries") + " whose " + what +
                        " does not read (first: " + firstBad + ")");
    }

    void checkKeyed(const ReplyShape& shape, Value& value, const std::string& path)
    {
        if (value.getType() != JsonCore::kObject) {
            replace(shape, value, path, "not an object keyed by ids");
            return;
        }
        auto& members = const_cast<JsonCore::Object&>(value.getObject());
        unsigned badKeys = 0;
        unsigned badEntries = 0;
        std::string firstBadKey;
        std::string firstBadEntry;
        for (auto it = members.getBegin(); it != members.getEnd();) {
            std::string why;
            std::string bad;
            if (!readsAsId(Value(it->first), shape.idForm, shape.table, true, &why)) {
                if (badKeys++ == 0) {
                    firstBadKey = "\"" + it->first + "\"";
                }
                it = members.erase(it);
            } else if (it->second.isNull()) {
                // A notice's null entry takes that id out of the record: kept as it came.
                ++it;
            } else if (!keepEntry(*shape.entry, it->second, path, &bad, false)) {
                if (badEntries++ == 0) {
                    firstBadEntry = bad;
                }
                it = members.erase(it);
            } else {
                ++it;
            }
        }
        countLeftOut(path, badKeys, firstBadKey, "key");
        countLeftOut(path + " []", badEntries, firstBadEntry, "id");
    }

    void checkList(const ReplyShape& shape, Value& value, const std::string& path)
    {
        if (value.getType() != JsonCore::kArray) {
            replace(shape, value, path, "not a list");
            return;
        }
        auto& elements = const_cast<JsonCore::Array&>(value.getArray());
        const std::string entryPath = path + "[]";
        unsigned leftOut = 0;
        std::string firstBad;
        std::vector<bool> kept(elements.getSize(), true);
        for (unsigned i = 0; i < elements.getSize(); ++i) {
            std::string bad;
            if (!keepEntry(*shape.entry, elements[i], entryPath, &bad, true)) {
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
        countLeftOut(entryPath, leftOut, firstBad, "id");
    }

    const std::string& m_request;
    const ReplyDeclarations& m_tables;
    unsigned m_faults = 0;
    bool m_refusal = false;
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

ReplyShapePtr text(unsigned maxLength)
{
    auto shape = std::make_shared<ReplyShape>();
    shape->kind = ReplyShape::Kind::Text;
    shape->maxLength = maxLength;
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

void ReplyDeclarations::addTable(const std::string& name, TableLookup holds)
{
    m_tables[name] = std::move(holds);
}

bool ReplyDeclarations::tableHolds(const std::string& name, const std::string& id) const
{
    const auto found = m_tables.find(name);
    return found == m_tables.end() || !found->second || found->second(id);
}

void ReplyDeclarations::clear()
{
    m_tables.clear();
    m_declarations.clear();
    m_commonData.reset();
    m_commonNotice.reset();
}

namespace {

bool isRefusal(const Value& data)
{
    if (data.getType() != JsonCore::kObject) {
        return false;
    }
    const auto error = data.getObject().find("error");
    return error != data.getObject().getEnd() && !(error->second.isInteger() && error->second.getInt() == 0) &&
           !error->second.isNull();
}

unsigned checkPart(const std::string& requestName, const ReplyShape& shape, const char* where, Value& value,
                   bool refusal)
{
    ReplyChecker checker(requestName, ReplyDeclarations::shared());
    checker.setRefusal(refusal);
    if (value.isNull()) {
        return 0;
    }
    checker.check(shape, value, where);
    return checker.faults();
}

// The common part's members that the request's own part does not name.
ReplyShapePtr commonLeftOver(const ReplyShape& common, const ReplyShapePtr& own)
{
    auto left = std::make_shared<ReplyShape>(common);
    if (own == nullptr || own->kind != ReplyShape::Kind::Object) {
        return left;
    }
    left->fields.clear();
    for (const ReplyField& field : common.fields) {
        const ReplyField* named = nullptr;
        for (const ReplyField& ownField : own->fields) {
            named = ownField.key == field.key ? &ownField : named;
        }
        if (named == nullptr) {
            left->fields.push_back(field);
        } else if (field.shape->kind == ReplyShape::Kind::Object && named->shape->kind == ReplyShape::Kind::Object) {
            // Both name the section: the common one reads what the request's does not.
            ReplyField rest = field;
            rest.shape = commonLeftOver(*field.shape, named->shape);
            left->fields.push_back(rest);
        }
    }
    return left;
}

}  // namespace

unsigned checkReplyPart(const std::string& requestName, const ReplyShape& shape, const char* where,
                        JsonCore::Value& value)
{
    ReplyChecker checker(requestName, ReplyDeclarations::shared());
    if (value.isNull()) {
        return 0;
    }
    checker.check(shape, value, where);
    return checker.faults();
}

namespace {

ReplyTamper& replyTamper()
{
    static ReplyTamper tamper;
    return tamper;
}

}  // namespace

void setReplyTamper(ReplyTamper tamper)
{
    replyTamper() = std::move(tamper);
}

unsigned checkReply(const std::string& requestName, JsonCore::Value& data, JsonCore::Value& notice)
{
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
        faults += checkPart(requestName, *declared->data, "data", data, refusal);
    }
    if (declared->notice != nullptr) {
        faults += checkPart(requestName, *declared->notice, "notice", notice, refusal);
    }
    if (declarations.commonData() != nullptr && data.getType() == JsonCore::kObject) {
        faults +=
            checkPart(requestName, *commonLeftOver(*declarations.commonData(), declared->data), "data", data, refusal);
    }
    if (declarations.commonNotice() != nullptr) {
        faults += checkPart(requestName, *commonLeftOver(*declarations.commonNotice(), declared->notice), "notice",
                            notice, refusal);
    }
    return faults;
}
