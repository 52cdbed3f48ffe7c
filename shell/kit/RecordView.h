#pragma once

#include <string>

#include "json/JsonValue.h"

class PlayerRecord;

// How screens read the player record, a table row or a reply without changing it. A member of
// a JSON value reached with value["key"] is inserted when missing, so a screen that only looks
// at the record can grow it; a RecordView never inserts: a member or element that is not there
// reads as a null view, and a value of another type reads as empty. A view borrows its value:
// it must not outlive it (the record's sections live as long as the record). Main thread.
//
//     const RecordView items(playerRecord().items);
//     int swords = items["12"]["num"].asInt();          // 0 when the player has no item 12
//     std::string goods = RecordView(row)["cost"]["type"].asText();
//
// A view of a reply's data or notice, taken while its handler runs, logs what it reads past:
// a list or object of another type, a list holding nulls or entries unlike the others, a count
// below zero; once per request and field (net/ReplyFaults.h):
//
//     replies: rmatch.init "opp_list" is a text, not a list; read as empty
//
// A view given a source (a screen's name, for what it kept of a reply) logs the same, naming it.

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

    // The member of an object; a null view for a missing key or a value that is no object.
    RecordView operator[](const std::string& key) const;
    RecordView operator[](const char* key) const;
    // Array elements are reached with at(): view[0] would read as a null key.
    RecordView operator[](int) const = delete;
    // The element of an array; a null view past its end or for a value that is no array.
    RecordView at(unsigned index) const;

    // Nothing there: a missing member or element, or a null value.
    bool isNull() const;
    // An integer as it is, a number with a fraction truncated, a decimal text by its number
    // ("30" is 30, as the tables write amounts); anything else 0. Saturated at the int range.
    int asInt() const;
    // A count the player is shown (searches left, a score): asInt(), but below zero reads as 0,
    // logged once naming the source (the request in hand, the view's source, else "a reply")
    // and the field.
    int asCount() const;
    // A number as it is (an integer widened), a text by the number it starts with ("1.5" is
    // 1.5, as the tables write reals); anything else 0.
    double asDouble() const;
    // A text as it is, an integer in decimal; anything else "".
    std::string asText() const;
    // The members or elements; empty for a value of another type.
    const JsonCore::Object& asObject() const;
    const JsonCore::Array& asArray() const;
    // The number of members of an object or elements of an array; 0 for anything else.
    unsigned size() const;

private:
    // A view of value reached from this one, under key (an element of the list key names).
    RecordView reached(const JsonCore::Value& value, const std::string* key, bool entry) const;
    // Whether what this view reads past is to be logged: it has a source, or its reply is
    // still in hand.
    bool reportsFaults() const;
    void reportFault(const std::string& what) const;
    // Logs a value that is no array, or an array of nulls or of entries unlike the first.
    void checkList() const;

    // One of the three is set; all null for a null view.
    const JsonCore::Value* m_value = nullptr;
    const JsonCore::Object* m_object = nullptr;
    const JsonCore::Array* m_array = nullptr;
    // For the log: the source given, the serial of the reply in hand the view was taken from
    // (0: none), the key of the member (borrowed from its object) and whether the view is an
    // element of the list under that key.
    const char* m_source = nullptr;
    unsigned m_reply = 0;
    const std::string* m_key = nullptr;
    bool m_entry = false;
};

// The live player record, read-only: what the screens read of the player.
const PlayerRecord& playerRecord();

// A copy of the player's entry (what: "card", "item") of that id in entries, keyed by the
// decimal id; its "key" is written into key. An id the player lacks reads as null, leaves key
// alone and logs one line naming the view.
JsonCore::Value playerEntryOf(const char* view, const JsonCore::Object& entries, const char* what, int id,
                              std::string& key);
