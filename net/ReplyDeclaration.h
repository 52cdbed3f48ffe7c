#pragma once

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "json/JsonValue.h"

// What a reply holds, declared once per request, and the one check of it. The request road
// checks every successful reply against its request's declaration before the record merges it
// and before any handler runs, so what they read afterwards reads as declared:
//
//     declarations.declare("rfriend.get_monster_list").dataHolds({
//         field("monster_list", list(object({
//             field("uid", id(IdForm::Text)).entryId(),
//             field("level", count()),
//             field("name", text(256)),
//         }))),
//     });
//
// A field that does not read as declared is logged once, naming the request, the field's path
// and what came,
//
//     replies: rfriend.get_monster_list data "monster_list"[] "level" is "yes", not a count; read as 0
//
// and is replaced by its fallback. An entry of a list or of an object keyed by ids whose id
// does not read is left out whole, those left out counted in one line. A text is kept whole up
// to its bound, which stands only against a hostile size (a megabyte's name): one past it is cut
// with "…", and the screens fit what they show to their boxes. An id its table lacks is kept
// as sent, with a line, where it is not the entry's own id: the screen draws it with its own
// fallback. A member given as null is a member not given. A member the declaration does not
// name is kept as it came, and a reply that reads as declared is not changed at all: nothing is
// added, renamed, dropped or retyped. What the check passed, checked again, gives no line and no
// change.
//
// A notice changes what the record holds: a member it leaves out is unchanged, not missing, and
// a value that does not read (a count of "x", a level below zero, a list or an object of another
// kind) is named and left out, so that the value held stays; only a section of the notice itself
// of another kind reads as empty, its applier merging nothing from it. A value the record takes
// whole (takenWhole) cannot keep a part of the one it holds: where a part of it would be left
// out, the whole is. A null changes nothing held, but where it takes an id out (a null entry of
// an id-keyed section). An entry the record lacks is stored whole, with its fallbacks.
//
// A field whose fallback would leave the player nothing to act on fails the reply instead
// (failsReply()): the road then treats it as a reply it could not read, with its retries.
//
// The parts: the declaration language and the declarations with their tables' look-ups are
// net/ReplyDeclaration.cpp; the check is net/ReplyChecker.cpp (the full walk, which names and
// replaces) over net/ReplyQuickWalk.h (the fast walk, which passes what stands as it came),
// net/ReplyReads.h (reading a value as its kind, an id against its table) and
// net/ReplyValues.h (a value's words for the log, and its path).

// How an id is sent: a whole number, a text that is not empty, or either (an integer is then
// read as its decimal text where the id is used).
enum class IdForm { Integer, Text, Either };

class ReplyShape;
using ReplyShapePtr = std::shared_ptr<const ReplyShape>;

// A member of a declared object.
struct ReplyField {
    std::string key;
    ReplyShapePtr shape;
    // Logged when missing, and given its fallback.
    bool required = false;
    // The entry's id: an entry of a list whose id does not read is left out whole.
    bool isEntryId = false;
    // Without it the reply is of no use: one where it does not read has failed.
    bool failsWhenUnread = false;

    ReplyField& need()
    {
        required = true;
        return *this;
    }
    ReplyField& entryId()
    {
        isEntryId = true;
        required = true;
        return *this;
    }
    ReplyField& failsReply()
    {
        failsWhenUnread = true;
        required = true;
        return *this;
    }
};

class ReplyShape {
public:
    enum class Kind { Any, Id, Integer, Count, Time, Text, State, AwardType, Flag, Object, Keyed, Entities, List };

    Kind kind = Kind::Any;
    // Id: its form, and the design table that must hold it ("" for ids no table holds: a
    // player's uid, a server's own row id). A Keyed object's keys use the same two.
    IdForm idForm = IdForm::Either;
    std::string table;
    // Integer, Count, Time, State, Id: the server sends it as a number's text ("7") too.
    bool numberAsText = false;
    // Text: the most characters kept (a longer one is cut); 0 for no limit. Text may be sent as
    // an integer too.
    unsigned maxLength = 0;
    // Text: fewer characters than this do not read (an empty address is no address).
    unsigned leastLength = 0;
    bool integerAsText = false;
    // State: the values it may take.
    std::vector<int> states;
    // Object: its members; Keyed, Entities and List: the shape of an entry.
    std::vector<ReplyField> fields;
    ReplyShapePtr entry;
    // Entities: the record section whose look-up tells the ids the player holds.
    std::string section;
    // What replaces a value that does not read (null: the kind's neutral value).
    JsonCore::Value fallback;
    bool hasFallback = false;
    // An empty text passes as it came (a key sent empty where the empty one means none).
    bool emptyPasses = false;
    // Whether the record takes the value whole in place of the one it holds (a map sent whole,
    // an award), so that a part of it cannot be left out alone.
    bool whole = false;
    // Object: a member that is an id of the table another member's value names (an award's key,
    // of the table its type names).
    struct TableByMember {
        std::size_t idField;
        std::size_t byField;
        // The tables by the naming member's value; a value none names, no table.
        std::vector<std::pair<std::string, std::string>> tables;
        // The table the value names, or null.
        const std::string* tableFor(const std::string& value) const;
    };
    std::shared_ptr<const TableByMember> tableBy;

    // What a screen may show for the kind, for the log ("an integer", "a count").
    std::string describe() const;
};

// The kinds, as declarations write them.
namespace reply_shape {
ReplyShapePtr any();
ReplyShapePtr id(IdForm form, const std::string& table = std::string());
ReplyShapePtr integer();
ReplyShapePtr count();
ReplyShapePtr time();
// A text of at most maxLength characters kept (longer ones are cut); one of fewer than
// leastLength does not read, and takes its fallback (or fails the reply, with failsReply()).
ReplyShapePtr text(unsigned maxLength, unsigned leastLength = 0);
ReplyShapePtr state(std::initializer_list<int> states);
ReplyShapePtr awardType();
ReplyShapePtr flag();
ReplyShapePtr object(std::initializer_list<ReplyField> fields);
// An object whose keys are ids of that form (of the table, where one is named), each holding
// an entry of that shape.
ReplyShapePtr keyed(IdForm keyForm, ReplyShapePtr entry, const std::string& table = std::string());
// A section of the player record keyed by ids, as a notice changes it: a null entry takes the
// id out; an entry for an id the record lacks is stored whole, so it must hold its required
// members and its own id (its entry id) must be its key, or it is left out; an entry for an id
// the record holds changes the members it carries, each read as declared, and misses none.
// Whether the record holds an id is asked of the look-up added for section. entry is an object.
// Under the section ReplyDeclarations::kWholeEntries no id is held: every entry must be whole
// and carry its key as its own id (a list of servers keyed by their ids).
ReplyShapePtr entities(IdForm keyForm, ReplyShapePtr entry, const std::string& section);
ReplyShapePtr list(ReplyShapePtr entry);
// The same shape, also accepting a number sent as its text ("7" for 7), as the game reads it.
ReplyShapePtr orNumberText(ReplyShapePtr shape);
// The same shape, also accepting an integer where a text is declared.
ReplyShapePtr orInteger(ReplyShapePtr shape);
// The same shape with another fallback.
ReplyShapePtr withFallback(ReplyShapePtr shape, JsonCore::Value fallback);
// The same shape, also passing an empty text as it came, where the screen reads the empty one
// as none; what does not read still takes the shape's own fallback.
ReplyShapePtr orEmpty(ReplyShapePtr shape);
// The same shape, taken by the record whole in place of the one it holds: in a notice, where a
// part of it does not read, the whole is left out (named once, at that part) and the value held
// stays.
ReplyShapePtr takenWhole(ReplyShapePtr shape);
// The same object, its member idKey an id of the table its member byKey names, by the pairs
// (byKey's value, table): one the table lacks is kept as sent, with a line. A byKey of another
// value names no table. Naming a member the object lacks is a programmer's mistake, logged.
ReplyShapePtr idOfTableNamedBy(ReplyShapePtr object, const std::string& idKey, const std::string& byKey,
                               std::vector<std::pair<std::string, std::string>> tables);
ReplyField field(const std::string& key, ReplyShapePtr shape);
}  // namespace reply_shape

// One request's reply: the shape of its "data" and of the "notice" sections it reads beyond
// those every reply may carry.
struct ReplyDeclaration {
    std::string requestName;
    ReplyShapePtr data;
    ReplyShapePtr notice;

    ReplyDeclaration& dataIs(ReplyShapePtr shape)
    {
        data = std::move(shape);
        return *this;
    }
    ReplyDeclaration& dataHolds(std::initializer_list<ReplyField> fields);
    ReplyDeclaration& noticeHolds(std::initializer_list<ReplyField> fields);
};

// The declarations: one per request name, plus the notice sections every reply may carry.
class ReplyDeclarations {
public:
    static ReplyDeclarations& shared();

    // A new declaration for the request; declaring one twice is a programmer's mistake,
    // logged, the second kept.
    ReplyDeclaration& declare(const std::string& requestName);
    // The sections of "notice" (and the lists of "data") any reply may carry.
    void declareCommon(ReplyShapePtr data, ReplyShapePtr notice);
    const ReplyDeclaration* find(const std::string& requestName) const;
    const std::map<std::string, ReplyDeclaration>& all() const { return m_declarations; }
    ReplyShapePtr commonData() const { return m_commonData; }
    ReplyShapePtr commonNotice() const { return m_commonNotice; }
    // What of the common data (or notice) is left to it under the request: the members its own
    // declaration does not name, and of a section both declare as objects, the members the
    // request's does not name there; null without common sections. Worked out once per
    // declaration and kept: a reply's check reads it every time.
    ReplyShapePtr commonDataLeftTo(const ReplyDeclaration& declared) const;
    ReplyShapePtr commonNoticeLeftTo(const ReplyDeclaration& declared) const;

    // What an id of a named design table is checked against: whether the table holds it. A
    // look-up answers true while its table is not loaded, when nothing can be told. The award
    // types are the table kAwardTypes.
    static constexpr const char* kAwardTypes = "award type";
    // The record section whose look-up holds no id, needing none added (see entities()).
    static constexpr const char* kWholeEntries = "whole entries";
    using Lookup = std::function<bool(const std::string& id)>;
    // Adds or replaces the table's look-up; an empty one is a mistake, logged and not added.
    void addTable(const std::string& name, Lookup holds);
    bool hasTable(const std::string& name) const { return m_tables.count(name) != 0; }
    // Whether the named table holds the id; a table without a look-up holds none.
    bool tableHolds(const std::string& name, const std::string& id) const;
    // The same for the record's sections (entities): whether the player holds the id.
    void addRecordLookup(const std::string& section, Lookup holds);
    bool hasRecordLookup(const std::string& section) const { return m_record.count(section) != 0; }
    bool recordHolds(const std::string& section, const std::string& id) const;

    // What the declarations name that has no look-up, each as the log names it (the table
    // "card", the record section "items"), tables first.
    std::vector<std::string> missingLookups() const;
    // Logs one error line for each of them (at start-up, once everything is declared); returns
    // how many.
    std::size_t reportMissingLookups() const;
    // Forgets every declaration and look-up (tests).
    void clear();

private:
    // What a declaration's part leaves to the common one, and the two shapes it was worked out
    // from: a part or a common section declared anew is worked out anew.
    struct LeftOver {
        ReplyShapePtr own;
        ReplyShapePtr common;
        ReplyShapePtr left;
    };
    ReplyShapePtr leftOver(const ReplyDeclaration& declared, bool notice) const;

    std::map<std::string, ReplyDeclaration> m_declarations;
    // Kept apart from the declarations, for the requests whose replies came: most never do.
    mutable std::map<std::pair<const ReplyDeclaration*, bool>, LeftOver> m_leftOvers;
    ReplyShapePtr m_commonData;
    ReplyShapePtr m_commonNotice;
    std::map<std::string, Lookup> m_tables;
    std::map<std::string, Lookup> m_record;
};

// What changes a successful reply before it is checked: the soak's malformed share. Null (the
// default) changes nothing.
using ReplyTamper = std::function<void(const std::string& requestName, JsonCore::Value& data, JsonCore::Value& notice)>;
void setReplyTamper(ReplyTamper tamper);

// Whether a reply's data refuses the call: its "error" is there, not null and other than 0. A
// refusal carries its error alone: the members it leaves out are not missing.
bool isRefusal(const JsonCore::Value& data);

// Checks a successful reply to the request against its declaration, in place: what does not
// read is logged and replaced, entries whose id does not read are left out. A refusal (a "data"
// "error" other than 0) carries its error alone: its required members are not missed. A request
// without a declaration is logged once and its reply passed on unchecked. Returns the number of
// fields changed (0 for a sound reply, which is left exactly as it came; an id kept as sent is no
// change). Where a field that fails the reply does not read, its line says so and failure (when
// given) is set to the field and what came (data "url" is 5, not a text); "" otherwise.
unsigned checkReply(const std::string& requestName, JsonCore::Value& data, JsonCore::Value& notice,
                    std::string* failure = nullptr);

// Whether every value is read by the full walk: the fast walk, which passes a sound value with no
// bookkeeping, is then not asked. Both must decide alike; tests and the fuzz target compare them.
void setReplyCheckFullWalk(bool full);

// The same against a shape alone; where names the part ("data", "notice").
unsigned checkReplyPart(const std::string& requestName, const ReplyShape& shape, const char* where,
                        JsonCore::Value& value);
