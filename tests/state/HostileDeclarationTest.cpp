// Every declared field of every request, and of the sections any reply may carry, meets each
// hostile form of its kind: the check names it in one line naming the request and the field (or,
// for a field the reply cannot do without, fails the reply naming the field), what passed reads
// as declared when checked again, and the live record merges it.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "net/ReplyDeclaration.h"
#include "net/ReplyFaults.h"
#include "net/ReplyHostileForms.h"
#include "state/player/PlayerRecord.h"
#include "state/player/ReplyMerge.h"
#include "state/replies/DeclaredReplies.h"
#include "state/replies/SharedShapes.h"
#include "state/scene/PlayerLoadData.h"
#include "tests/state/RecordTestSupport.h"
#include "tests/state/ReplyCorpus.h"
#include "tests/support/LogCapture.h"

namespace {

using JsonCore::Value;
using tide::test::LogCapture;
using namespace reply_hostile;

class HostileDeclarationTest : public tide::test::DeclaredRecordTest {};

// A declared field and how to reach it in a sound value.
struct FieldAt {
    std::vector<std::string> steps;  // keys; "[]" for a list's first entry, "{}" for a keyed object's
    const ReplyField* field;
    // An update of what the record holds (a notice's, but in a list or a new entity, which come
    // whole): a member it leaves out is unchanged, no fault.
    bool held;
    // The object it is a member of, and its place there.
    const ReplyShape* owner;
    std::size_t index;
};

void collectFields(const ReplyShape& shape, std::vector<std::string> steps, bool held, std::vector<FieldAt>& found)
{
    if (shape.kind == ReplyShape::Kind::Object) {
        for (std::size_t i = 0; i < shape.fields.size(); ++i) {
            const ReplyField& field = shape.fields[i];
            std::vector<std::string> at = steps;
            at.push_back(field.key);
            found.push_back({at, &field, held, &shape, i});
            collectFields(*field.shape, at, held, found);
        }
    } else if (shape.kind == ReplyShape::Kind::List || shape.kind == ReplyShape::Kind::Keyed ||
               shape.kind == ReplyShape::Kind::Entities) {
        steps.push_back(shape.kind == ReplyShape::Kind::List ? "[]" : "{}");
        // The faked record holds no entity: each is new.
        collectFields(*shape.entry, steps, held && shape.kind == ReplyShape::Kind::Keyed, found);
    }
}

// The member a field's steps reach in value, and its owner (null where the path is broken).
Value* ownerAt(Value& root, const std::vector<std::string>& steps)
{
    Value* at = &root;
    for (std::size_t i = 0; i + 1 < steps.size(); ++i) {
        if (steps[i] == "[]") {
            if (at->getType() != JsonCore::kArray || at->getArray().getSize() == 0) {
                return nullptr;
            }
            at = &(*at)[0u];
        } else if (steps[i] == "{}") {
            if (at->getType() != JsonCore::kObject || at->getObject().getSize() == 0) {
                return nullptr;
            }
            at = &at->editObject().getBegin()->second;
        } else {
            at = &(*at)[steps[i]];
        }
    }
    return at;
}

// The tables and record sections the shape looks ids up in.
void lookupsOf(const ReplyShape& shape, std::set<std::string>& tables, std::set<std::string>& sections)
{
    if (!shape.table.empty()) {
        tables.insert(shape.table);
    }
    if (!shape.section.empty()) {
        sections.insert(shape.section);
    }
    if (shape.tableBy != nullptr) {
        for (const auto& named : shape.tableBy->tables) {
            tables.insert(named.second);
        }
    }
    for (const ReplyField& field : shape.fields) {
        lookupsOf(*field.shape, tables, sections);
    }
    if (shape.entry != nullptr) {
        lookupsOf(*shape.entry, tables, sections);
    }
}

// Every table with a look-up holds every id but one, so that an id no table holds has a value (a
// name without one takes no id: every sound id would be named); the record holds no id, so that
// every entity is a new one, stored whole.
void fakeLookups(ReplyDeclarations& declarations)
{
    std::set<std::string> tables{ReplyDeclarations::kAwardTypes};
    std::set<std::string> sections;
    for (const auto& declared : declarations.all()) {
        for (const ReplyShapePtr& part : {declared.second.data, declared.second.notice}) {
            if (part != nullptr) {
                lookupsOf(*part, tables, sections);
            }
        }
    }
    for (const ReplyShapePtr& part : {declarations.commonData(), declarations.commonNotice()}) {
        if (part != nullptr) {
            lookupsOf(*part, tables, sections);
        }
    }
    for (const std::string& table : tables) {
        if (declarations.hasTable(table)) {
            declarations.addTable(table, [](const std::string& id) { return id != kNoSuchId; });
        }
    }
    for (const std::string& section : sections) {
        if (declarations.hasRecordLookup(section)) {
            declarations.addRecordLookup(section, [](const std::string&) { return false; });
        }
    }
}

// The rows of one request's declared parts, each field's hostile forms in turn; how many.
unsigned hostileRows(PlayerRecord& record, const std::string& request, const ReplyShapePtr& dataShape,
                     const ReplyShapePtr& noticeShape, std::set<std::string>* met = nullptr)
{
    unsigned rows = 0;
    for (const bool inData : {true, false}) {
        const ReplyShapePtr shape = inData ? dataShape : noticeShape;
        if (shape == nullptr) {
            continue;
        }
        std::vector<FieldAt> fields;
        collectFields(*shape, {}, !inData, fields);
        for (const FieldAt& at : fields) {
            const bool missed = at.field->required && (!at.held || at.field->failsWhenUnread);
            for (const HostileForm& form : memberHostileForms(*at.owner, at.index, missed)) {
                std::string where = inData ? "data" : "notice";
                for (const std::string& step : at.steps) {
                    where += step == "[]" ? "[]" : step == "{}" ? "" : " \"" + step + "\"";
                }
                SCOPED_TRACE(request + " " + where + ": " + form.name);
                if (met != nullptr) {
                    met->insert(form.name);
                }
                Value data = dataShape != nullptr ? soundValue(*dataShape) : Value(JsonCore::Object());
                Value notice = noticeShape != nullptr ? soundValue(*noticeShape) : Value(JsonCore::Object());
                Value* owner = ownerAt(inData ? data : notice, at.steps);
                EXPECT_NE(nullptr, owner);
                if (owner == nullptr) {
                    continue;
                }
                JsonCore::Object& members = owner->editObject();
                if (form.leftOut) {
                    members.erase(members.find(at.steps.back()));
                } else {
                    members[at.steps.back()] = form.value;
                }
                // The full walk, the fast one not asked, decides alike: the same values and lines.
                Value fullData = data;
                Value fullNotice = notice;
                std::string fullFailure;
                forgetReplyFaults();
                LogCapture fullLog;
                setReplyCheckFullWalk(true);
                const unsigned fullFaults = checkReply(request, fullData, fullNotice, &fullFailure);
                setReplyCheckFullWalk(false);
                fullLog.text();
                forgetReplyFaults();
                LogCapture log;
                std::string failure;
                const unsigned faults = checkReply(request, data, notice, &failure);
                log.text();
                ++rows;
                const std::vector<std::string> lines = log.linesFrom("replies: ");
                EXPECT_EQ(fullFaults, faults);
                EXPECT_EQ(fullFailure, failure);
                EXPECT_EQ(fullData, data);
                EXPECT_EQ(fullNotice, notice);
                // The same lines; the fast walk names an id kept as sent as it passes it, so the
                // order may differ.
                std::vector<std::string> fullLines = fullLog.linesFrom("replies: ");
                std::vector<std::string> fastLines = lines;
                std::sort(fullLines.begin(), fullLines.end());
                std::sort(fastLines.begin(), fastLines.end());
                EXPECT_EQ(fullLines, fastLines);
                EXPECT_EQ(1u, lines.size()) << log.text();
                if (lines.size() != 1u) {
                    continue;
                }
                EXPECT_NE(std::string::npos, lines[0].find("replies: " + request + " ")) << lines[0];
                EXPECT_NE(std::string::npos, lines[0].find("\"" + at.steps.back() + "\"")) << lines[0];
                if (!failure.empty()) {
                    continue;  // the road reads nothing more of it
                }
                // What passed reads as declared, and the record takes it.
                forgetReplyFaults();
                Value again = data;
                Value noticeAgain = notice;
                EXPECT_EQ(0u, checkReply(request, again, noticeAgain));
                EXPECT_EQ(data, again);
                applyReplyChanges(record, data, notice);
            }
        }
    }
    return rows;
}

TEST_F(HostileDeclarationTest, EveryDeclaredFieldMeetsEachHostileFormOfItsKindWithOneLineNamingIt)
{
    // The live record's first use installs the declarations anew: before the look-ups are faked.
    loadFixturePlayer();
    PlayerLoadData::sharedPlayerLoadData();
    // The table the corpus test walks too; it declares every reply afresh.
    const std::vector<std::string> replies = tide::test::repliesRead();
    ReplyDeclarations& declarations = ReplyDeclarations::shared();
    ASSERT_FALSE(declarations.all().empty());
    fakeLookups(declarations);
    unsigned rows = 0;
    for (const std::string& request : replies) {
        if (request == tide::test::kEveryReply) {
            // The sections any reply may carry, as a request declaring nothing of its own meets them.
            declarations.declare("test.common");
            rows += hostileRows(record(), "test.common", declarations.commonData(), declarations.commonNotice());
            continue;
        }
        const ReplyDeclaration* declared = declarations.find(request);
        EXPECT_NE(nullptr, declared) << request;
        if (declared != nullptr) {
            rows += hostileRows(record(), request, declared->data, declared->notice);
        }
    }
    EXPECT_GT(rows, 0u);
}

TEST_F(HostileDeclarationTest, AnEntitySectionMeetsTheHostileFormsOfItsEntries)
{
    // A notice section of the record as the merge takes it (new entries, as the faked record
    // holds none): an entry's own id, and what a new one always holds.
    namespace rs = reply_shape;
    PlayerLoadData::sharedPlayerLoadData();  // installs the declarations on its first use
    ReplyDeclarations& declarations = ReplyDeclarations::shared();
    declarations.addRecordLookup("test items", [](const std::string&) { return true; });
    const ReplyShapePtr item = rs::object({
        rs::field("id", rs::id(IdForm::Integer)).entryId(),
        rs::field("key", rs::id(IdForm::Text, shared_shapes::kItemTable)).need(),
        rs::field("num", rs::count()).need(),
    });
    const ReplyShapePtr notice = rs::object({rs::field("items", rs::entities(IdForm::Integer, item, "test items"))});
    declarations.declare("test.entities").notice = notice;
    fakeLookups(declarations);
    // Another kind for the section and each member, an entry under another id, the entry's id,
    // key and count missing, an id below zero or past the int range, a key no table holds.
    EXPECT_LE(10u, hostileRows(record(), "test.entities", nullptr, notice));
}

TEST_F(HostileDeclarationTest, AnObjectKeyedByATablesIdsMeetsAKeyNoTableHolds)
{
    // An entry under a key its table lacks is left out whole, with one line naming the object.
    namespace rs = reply_shape;
    PlayerLoadData::sharedPlayerLoadData();  // installs the declarations on its first use
    ReplyDeclarations& declarations = ReplyDeclarations::shared();
    const ReplyShapePtr data = rs::object({
        rs::field("owned", rs::keyed(IdForm::Text, rs::object({rs::field("num", rs::count()).need()}),
                                     shared_shapes::kItemTable)),
    });
    declarations.declare("test.keyed").data = data;
    fakeLookups(declarations);
    bool named = false;
    for (const HostileForm& form : hostileForms(*data->fields.front().shape, false)) {
        named = named || form.name == "a key no table holds";
    }
    EXPECT_TRUE(named);
    // Another kind for the object and for the entry's count, the count below zero, past the int
    // range or 1 MB of text, missing, and a key no table holds.
    EXPECT_LE(7u, hostileRows(record(), "test.keyed", data, nullptr));
}

TEST_F(HostileDeclarationTest, AnAwardsKeyMeetsAnIdTheTableItsTypeNamesLacks)
{
    // The award's type is kept whatever it is: its key, of the table the type names, alone meets
    // an id no table holds, named in one line and kept as sent.
    PlayerLoadData::sharedPlayerLoadData();  // installs the declarations on its first use
    ReplyDeclarations& declarations = ReplyDeclarations::shared();
    const ReplyShapePtr data =
        reply_shape::object({reply_shape::field("awards", reply_shape::list(shared_shapes::keptAwardShape()))});
    declarations.declare("test.awards").data = data;
    fakeLookups(declarations);
    std::set<std::string> met;
    EXPECT_LE(5u, hostileRows(record(), "test.awards", data, nullptr, &met));
    EXPECT_EQ(1u, met.count("an id no table holds"));
}

TEST_F(HostileDeclarationTest, EachFormTheGeneratorMakesIsMetWithOneLine)
{
    // One field of each kind that has forms of its own: every form the generator makes is met here
    // (one line each, checked by hostileRows), and one it stops making fails this test by name.
    namespace rs = reply_shape;
    PlayerLoadData::sharedPlayerLoadData();  // installs the declarations on its first use
    ReplyDeclarations& declarations = ReplyDeclarations::shared();
    declarations.addRecordLookup("test items", [](const std::string&) { return true; });
    const ReplyShapePtr data = rs::object({
        rs::field("count", rs::count()).need(),
        rs::field("card", rs::id(IdForm::Text, shared_shapes::kCardTable)),
        rs::field("owned", rs::keyed(IdForm::Text, rs::count(), shared_shapes::kItemTable)),
    });
    const ReplyShapePtr notice = rs::object({
        rs::field("items",
                  rs::entities(IdForm::Integer, rs::object({rs::field("id", rs::id(IdForm::Integer)).entryId()}),
                               "test items")),
    });
    ReplyDeclaration& forms = declarations.declare("test.forms");
    forms.data = data;
    forms.notice = notice;
    fakeLookups(declarations);
    std::set<std::string> met;
    hostileRows(record(), "test.forms", data, notice, &met);
    EXPECT_EQ((std::set<std::string>{"another kind", "missing", "negative", "huge", "1 MB of text",
                                     "an id no table holds", "a key no table holds", "an entry under another id"}),
              met);
}

}  // namespace
