#pragma once

#include <string>

#include "json/JsonValue.h"

// How the game reads a reply, the player record or a table row without changing it: the one
// checked reader. A member of a JSON value reached with value["key"] is inserted when missing,
// so a screen that only looks at the record can grow it; a RecordView never inserts: a member
// or element that is not there reads as a null view, and a value of another type reads as
// empty, 0 or "". A view borrows its value: it must not outlive it (the record's sections live
// as long as the record). Main thread.
//
//     const RecordView items(playerRecord().items);
//     int swords = items["12"]["num"].asInt();          // 0 when the player has no item 12
//     std::string goods = RecordView(row)["cost"]["type"].asText();
//
// A reply has been read once against its request's declaration before anyone views it
// (net/ReplyDeclaration.h): what a handler reads of a declared field reads as declared, and a
// null there is a member not given, or the fallback of one that did not read, named then. A view
// of a reply's data or notice, taken while its handler runs, logs what it still reads past (a
// member the declaration does not name), once per request and field (net/ReplyFaults.h), and goes
// on with the neutral value:
//
//     replies: rmatch.init data "opp_list" is a text, not a list; read as empty
//     replies: rmission.attack data "event_id" is missing; read as ""
//
// What it logs: a list or object of another type, a list holding nulls or entries unlike the
// others, an integer read from anything but an integer (a text, "7" too, a fraction, a number
// past the int range), a real read from a text that is no number, an object, a list or a true or
// false, a text read from anything but a text or an integer, a count below zero, and a member
// reached with required() that is missing. A member reached with [] that is missing, or a null,
// stays silent. A field is named by its path from the reply's "data" or "notice", as the record's
// merge names it; an element of a list as "[]" after the list (data "opp_list"[] "rank"), so a
// fault of every entry is one line.
//
// A view given a source (a screen's name, or the request and part of its reply a kept copy is,
// "monster.get_monster data") logs the same, naming it; a view inReply() logs under the request
// in hand, naming the part of the reply the value is (for the record's merge, which reads copies
// of the reply's sections).

class RecordView {
public:
    // A null view.
    RecordView() = default;
    // A view of the value, or of a record section kept as an object or array (borrowed);
    // implicit, so a value goes where a view is wanted.
    RecordView(const JsonCore::Value& value);
    RecordView(const JsonCore::Object& members);
    RecordView(const JsonCore::Array& elements);
    // A view whose faults the log lays at source's door (static text, borrowed), as are those of
    // the views reached from it.
    RecordView(const JsonCore::Value& value, const char* source);
    RecordView(const JsonCore::Object& members, const char* source);
    RecordView(const JsonCore::Array& elements, const char* source);
    // A view of a part of the reply in hand, or of a copy of it, that where names ("notice
    // \"cards\""; borrowed for the view's life): its faults are logged under the request in hand.
    static RecordView inReply(const JsonCore::Value& value, const char* where);

    // The member of an object; a null view for a missing key or a value that is no object (a
    // reply's value of another type is logged as read as an empty object).
    RecordView operator[](const std::string& key) const;
    RecordView operator[](const char* key) const;
    // Array elements are reached with at(): view[0] would read as a null key.
    RecordView operator[](int) const = delete;
    // The element of an array; a null view past its end or for a value that is no array.
    RecordView at(unsigned index) const;
    // A member the reply holds where another of its values says so (key: static text, borrowed):
    // as [], but when it is missing, what is read of it (or of anything reached from it) is logged
    // as missing. What a reply always holds is declared so (.need()) and read with [].
    RecordView required(const char* key) const;

    // Nothing there: a missing member or element, or a null value. Silent.
    bool isNull() const;
    // Nothing there, as isNull(), for a member the reader skips when it is not given: a required
    // member that is missing is logged as skipped.
    bool isAbsent() const;
    // Whether there is an object (an array) there. Silent.
    bool isObject() const;
    bool isList() const;
    // The same for what a reader needs there: anything else is logged as asObject() (asArray())
    // logs it, read as empty.
    bool expectObject() const;
    bool expectList() const;
    // Of the tables and the record: an integer as it is, a number with a fraction truncated, a
    // text by the number it starts with ("30" is 30, as the tables write amounts); anything else
    // 0; saturated at the int range. Of a reply (in hand, inReply or given a source) as
    // asInteger(): a number with a fraction, one past the int range or a number's text ("7")
    // reads as 0, logged, as the game reads a reply's integers. A reply's id or key sent as a
    // text is read with asText() and converted where it is used.
    int asInt() const;
    // An integer as it is; anything else 0 (of a reply, logged): for a field read as an integer
    // alone, where a number held as a text or with a fraction counts as none (a price).
    int asInteger() const;
    // A count the player is shown (searches left, a score): asInt(), but below zero reads as 0,
    // logged once naming the source (the request in hand, the view's source, else "a reply")
    // and the field.
    int asCount() const;
    // A number as it is (an integer widened), a text by the number it starts with ("1.5" is
    // 1.5, as the tables write reals); anything else 0. Of a reply, a text that is no number
    // reads as 0.
    double asDouble() const;
    // A text as it is, an integer in decimal; anything else "".
    std::string asText() const;
    // A text as it is; anything else, an integer included, "": for a field the reply gives as a
    // text, where a number's digits would mislead (a version, a name).
    std::string asTextOnly() const;
    // The members or elements; empty for a value of another type.
    const JsonCore::Object& asObject() const;
    const JsonCore::Array& asArray() const;
    // The number of members of an object or elements of an array; 0 for anything else.
    unsigned size() const;

private:
    // The innermost steps of the path that are named in the log.
    static constexpr unsigned kNamedSteps = 4;

    // A view of value reached from this one, under key (null: an element of this list).
    RecordView reached(const JsonCore::Value& value, const std::string* key) const;
    // A null view reached from this one where nothing is.
    RecordView nothing() const;
    // Whether what this view reads past is to be logged: it has a source, is inReply, or its
    // reply is still in hand.
    bool reportsFaults() const;
    // Logs the fault of this view's value (what: "is a text, not a number; read as 0").
    void reportFault(const std::string& what) const;
    // Logs the value as another type than expected ("a number"), read as instead ("0"), when it
    // is a reply's and there, or a required member that is missing; true when it logged.
    bool reportMisfit(const char* expected, const char* instead) const;
    // The field as the log names it.
    std::string fieldName() const;
    // The number a reply's text value is ("30", "1.5"); 0, logged, for a text that is none.
    double replyTextNumber() const;
    // Logs a value that is no array, or an array of nulls or of entries unlike the first.
    void checkList() const;

    // One of the three is set; all null for a null view.
    const JsonCore::Value* m_value = nullptr;
    const JsonCore::Object* m_object = nullptr;
    const JsonCore::Array* m_array = nullptr;
    // For the log: the source given, or the part of the reply an inReply view starts at; the
    // serial of the reply in hand the view was taken from (0: none) and whether it started at its
    // data or its notice; the required member found missing on the way here (borrowed); the steps from the
    // view's start (keys borrowed from their objects, null for an element), the innermost
    // kNamedSteps of them kept.
    const char* m_source = nullptr;
    const char* m_where = nullptr;
    unsigned m_reply = 0;
    bool m_data = false;
    bool m_notice = false;
    const char* m_missing = nullptr;
    // An entry the list's own check logs (a null, or one unlike the first): not logged again.
    bool m_oddEntry = false;
    const std::string* m_steps[kNamedSteps] = {};
    unsigned m_depth = 0;
};
