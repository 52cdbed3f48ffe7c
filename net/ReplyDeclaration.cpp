/*
 * Builds the shapes that say what a reply may hold and keeps them, one declaration per request
 * name, in a single shared registry. Small factory functions make a shape, modifiers return a
 * changed copy of one, and the results nest through shared pointers, so one shape can serve many
 * declarations. The checker finds a declaration by request name, checks the request's own parts
 * first, then asks for what is left of the common parts; that remainder is worked out on first use
 * and cached. Look-ups for tables and record sections are added separately by name, so their
 * completeness can only be judged once declarations and look-ups are both in.
 */
#include "net/ReplyDeclaration.h"

#include <map>
#include <set>
#include <utility>
#include <vector>

#include "base/TDLog.h"

// The declaration language and the declarations with their tables' look-ups; the check itself is
// net/ReplyChecker.cpp.

namespace {

ReplyShapePtr make(ReplyShape::Kind kind)
{
    auto shape = std::make_shared<ReplyShape>();
    shape->kind = kind;
    return shape;
}

// The common part's members that the request's own part does not name: the common part itself
// where its own names none of them, so that most declarations share it.
ReplyShapePtr commonLeftOver(const ReplyShapePtr& common, const ReplyShapePtr& own)
{
    // With no own part, or one that is not an object, there are no member names to take away, so
    // the common part applies in full.
    if (own == nullptr || own->kind != ReplyShape::Kind::Object) {
        return common;
    }
    std::vector<ReplyField> left;
    bool named = false;
    for (const ReplyField& field : common->fields) {
        const ReplyField* ownField = nullptr;
        for (const ReplyField& candidate : own->fields) {
            // Where the own part names a key twice, the last one wins, since the loop runs on past
            // the first match.
            ownField = candidate.key == field.key ? &candidate : ownField;
        }
        if (ownField == nullptr) {
            left.push_back(field);
            continue;
        }
        named = true;
        // A member both name is dropped unless both declare it an object; then only the inner
        // members the request did not name stay. Common {user: {gold, level}, time} against own
        // {user: {gold}} leaves {user: {level}, time}.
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
    // Works on a copy, because the common shape is shared by other declarations and must keep its
    // full list of fields.
    auto made = std::make_shared<ReplyShape>(*common);
    made->fields = std::move(left);
    if (common->tableBy != nullptr) {
        // The id and the member naming its table, where both are left: the request reads them
        // otherwise.
        ReplyShape::TableByMember choice = *common->tableBy;
        // The choice stores positions in the fields, and these shift once members are dropped.
        // With id at 1 and its namer at 2, losing field 0 moves them to 0 and 1, so both are found
        // again by key.
        const std::string& idKey = common->fields[choice.idField].key;
        const std::string& byKey = common->fields[choice.byField].key;
        // The size of the list stands for "not found", as no field can have that position.
        choice.idField = made->fields.size();
        choice.byField = made->fields.size();
        for (std::size_t i = 0; i < made->fields.size(); ++i) {
            choice.idField = made->fields[i].key == idKey ? i : choice.idField;
            choice.byField = made->fields[i].key == byKey ? i : choice.byField;
        }
        const bool bothLeft = choice.idField < made->fields.size() && choice.byField < made->fields.size();
        // The checker indexes the fields with both positions without testing them, so a choice
        // missing either one must not be kept.
        made->tableBy = bothLeft ? std::make_shared<const ReplyShape::TableByMember>(std::move(choice)) : nullptr;
    }
    return made;
}

}  // namespace

// The first pair with this value wins. Null means that no table is named for the value; otherwise
// the pointer leads into this object's own list and is good only as long as that list is.
const std::string* ReplyShape::TableByMember::tableFor(const std::string& value) const
{
    for (const auto& named : tables) {
        if (named.first == value) {
            return &named.second;
        }
    }
    return nullptr;
}

// The wording completes the checker's fault lines, as in "is missing, not a count", so each phrase
// has to read on after "not".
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
        // The allowed numbers are listed in declared order: states 0, 1 and 2 give "0, 1, 2".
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

// A maxLength of 0 means the checker never cuts the text; with any other value, a longer text is
// cut to make room for its ellipsis.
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

// The fields are copied, but the shapes they point to are shared with whatever else uses them.
// Their order counts: the checker goes through members in this order, and a table choice refers to
// them by position.
ReplyShapePtr object(std::initializer_list<ReplyField> fields)
{
    auto shape = std::make_shared<ReplyShape>();
    shape->kind = ReplyShape::Kind::Object;
    shape->fields = fields;
    return shape;
}

// The id form describes the keys, while entry describes each value under them. The entry must not
// be null, because the checker follows it without a test.
ReplyShapePtr keyed(IdForm keyForm, ReplyShapePtr entry, const std::string& table)
{
    auto shape = std::make_shared<ReplyShape>();
    shape->kind = ReplyShape::Kind::Keyed;
    shape->idForm = keyForm;
    shape->table = table;
    shape->entry = std::move(entry);
    return shape;
}

// The section names the record look-up that decides how an entry is checked: an id the record
// holds is read as an update and may leave members out, while one it lacks must bring its id and
// its required members.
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

namespace {
// A copy of the shape, changed.
template <typename Change>
ReplyShapePtr changedCopy(const ReplyShape& shape, Change&& change)
{
    // The copy is shallow: nested shapes stay shared, so a change may set members of the copy
    // itself but must not reach into its fields' shapes or its entry.
    auto copy = std::make_shared<ReplyShape>(shape);
    change(*copy);
    return copy;
}
}  // namespace

ReplyShapePtr orNumberText(ReplyShapePtr shape)
{
    return changedCopy(*shape, [&](ReplyShape& copy) { copy.numberAsText = true; });
}

ReplyShapePtr orInteger(ReplyShapePtr shape)
{
    return changedCopy(*shape, [&](ReplyShape& copy) { copy.integerAsText = true; });
}

ReplyShapePtr withFallback(ReplyShapePtr shape, JsonCore::Value fallback)
{
    return changedCopy(*shape, [&](ReplyShape& copy) {
        copy.fallback = std::move(fallback);
        // A separate flag is needed because null is itself a valid fallback, meaning "read as
        // none", and could not be told from no fallback given.
        copy.hasFallback = true;
    });
}

ReplyShapePtr orEmpty(ReplyShapePtr shape)
{
    return changedCopy(*shape, [&](ReplyShape& copy) { copy.emptyPasses = true; });
}

// In a part the record holds, one inner value left out makes the checker leave out the entire
// value, so that what is held is never replaced by a half-read one.
ReplyShapePtr takenWhole(ReplyShapePtr shape)
{
    return changedCopy(*shape, [&](ReplyShape& copy) { copy.whole = true; });
}

// Positions are fixed here, so the object needs its final fields before this is called. With
// fields {type, id}, idKey "id" and byKey "type" give idField 1 and byField 0. If either key is
// absent, the object comes back unchanged.
ReplyShapePtr idOfTableNamedBy(ReplyShapePtr object, const std::string& idKey, const std::string& byKey,
                               std::vector<std::pair<std::string, std::string>> tables)
{
    ReplyShape::TableByMember choice;
    choice.idField = object->fields.size();
    choice.byField = object->fields.size();
    for (std::size_t i = 0; i < object->fields.size(); ++i) {
        choice.idField = object->fields[i].key == idKey ? i : choice.idField;
        choice.byField = object->fields[i].key == byKey ? i : choice.byField;
    }
    if (object->kind != ReplyShape::Kind::Object || choice.idField == object->fields.size() ||
        choice.byField == object->fields.size()) {
        tide::logMessage("replies: \"%s\" by \"%s\" names a member the object does not declare; no table taken",
                         idKey.c_str(), byKey.c_str());
        return object;
    }
    choice.tables = std::move(tables);
    auto changed = std::make_shared<ReplyShape>(*object);
    changed->tableBy = std::make_shared<const ReplyShape::TableByMember>(std::move(choice));
    return changed;
}

// Only the key and shape are set; the other settings of the field keep their defaults.
ReplyField field(const std::string& key, ReplyShapePtr shape)
{
    ReplyField made;
    made.key = key;
    made.shape = std::move(shape);
    return made;
}

}  // namespace reply_shape

// Replaces a data shape set earlier rather than adding to it, and returns the declaration so that
// calls can be chained.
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

// Created on first use, so code that runs during static initialisation can already declare into
// it.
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
        // Reset in place, so both parts of the first declaration go, even if the second sets only
        // one. The address stays the same, which is why the left-over cache also compares shapes.
        found->second = ReplyDeclaration();
        found->second.requestName = requestName;
        return found->second;
    }
    ReplyDeclaration& made = m_declarations[requestName];
    made.requestName = requestName;
    return made;
}

// Sets both parts at once: a null given for one removes the common part set before, and nothing
// common is then checked there.
void ReplyDeclarations::declareCommon(ReplyShapePtr data, ReplyShapePtr notice)
{
    m_commonData = std::move(data);
    m_commonNotice = std::move(notice);
}

// Null for a request never declared; the checker then passes the reply on unchecked.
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
    // An empty look-up could not be called. Refusing it here lets the search below call what it
    // finds without a test, and leaves a look-up added earlier under that name in place.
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

// For the whole-entries section the answer is always no, so its entries are checked as new ones
// and must be complete.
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
    // An award type is checked against a fixed table that the shape itself does not name, so it is
    // added by kind.
    if (shape.kind == ReplyShape::Kind::AwardType) {
        tables.insert(ReplyDeclarations::kAwardTypes);
    }
    if (shape.kind == ReplyShape::Kind::Entities) {
        sections.insert(shape.section);
    }
    if (shape.tableBy != nullptr) {
        for (const auto& named : shape.tableBy->tables) {
            tables.insert(named.second);
        }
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
        // The whole-entries section never consults a look-up, so lacking one is no gap.
        if (!hasRecordLookup(section) && section != kWholeEntries) {
            missing.push_back("record section \"" + section + "\"");
        }
    }
    return missing;
}

// Meant for when all tables, sections and declarations are in, since anything added later would be
// told as missing. Returns how many are missing, 0 when complete.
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
    // The cache is keyed by the addresses of declarations, so it must go together with them: a
    // later declaration could be given an old address. References from declare or find no longer
    // hold after this.
    m_leftOvers.clear();
    m_commonData.reset();
    m_commonNotice.reset();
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
    // Data and notice of one declaration are cached apart. A new key gives an empty entry, which
    // the test below fills. This writes although the method is const, so calls from several
    // threads must be kept apart.
    LeftOver& kept = m_leftOvers[{&declared, notice}];
    // Shapes are compared by pointer, not content: declaring either part anew gives another
    // pointer and so a new remainder. The entry holds on to both shapes, so an old address cannot
    // be reused and pass as unchanged.
    if (kept.left == nullptr || kept.common != common || kept.own != own) {
        kept.own = own;
        kept.common = common;
        kept.left = commonLeftOver(common, own);
    }
    return kept.left;
}
