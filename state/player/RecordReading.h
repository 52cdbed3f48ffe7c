#pragma once

#include <initializer_list>
#include <string>

#include "json/JsonValue.h"

// Read-only access to reply sections and live record values that never inserts members:
// a missing key reads as null, an object or array of another value reads empty.
namespace record_reading {

// The member of an object value, or a shared null.
const JsonCore::Value& memberOf(const JsonCore::Value& value, const std::string& key);
// Present: there and not null.
bool isPresent(const JsonCore::Value& value, const std::string& key);
// Whether the object value has the key at all, null included.
bool hasKey(const JsonCore::Value& value, const std::string& key);
int intOf(const JsonCore::Value& value, const std::string& key);
const std::string& stringOf(const JsonCore::Value& value, const std::string& key);
const JsonCore::Object& objectOf(const JsonCore::Value& value, const std::string& key);
const JsonCore::Array& arrayOf(const JsonCore::Value& value, const std::string& key);

// The member of a reply's section when it is of type, or missing or null; one of another type
// reads as null and is logged once for the reply in hand (net/RecordView.h), where naming the
// section it stands in ("notice", "data \"base\""). With nullIsFault a null sent is logged too
// (for a section the reply always holds).
const JsonCore::Value& sectionOf(const JsonCore::Value& owner, const std::string& key, JsonCore::ValueType type,
                                 const char* where, bool nullIsFault = false);
// The same for a member the record reads in either of two shapes.
const JsonCore::Value& sectionOf(const JsonCore::Value& owner, const std::string& key, JsonCore::ValueType type,
                                 JsonCore::ValueType otherType, const char* where);

// The amounts the player is shown (currencies, counts, figures), kept in a record section as a
// reply gave them: each listed key that is there and is below zero or no integer (a text, "7"
// too, a fraction, a number past the int range) is stored as 0, as the game reads it, and
// logged once for the reply in hand, where naming the section ("notice \"cards\"").
void keepCounts(JsonCore::Value& section, std::initializer_list<const char*> keys, const char* where);
// keepCounts of every member of the section: an object of counts by key (a shop's exchanges
// left by goods).
void keepEveryCount(JsonCore::Value& section, const char* where);
// keepCounts for every entry of an id-keyed section; where names the section ("notice
// \"items\""), the entries' ids left out so that a fault of many is one line.
void keepEntryCounts(JsonCore::Object& entries, std::initializer_list<const char*> keys, const char* where);
// The same for every entry of a reply's list, read while the reply is in hand, for a list a
// screen keeps and reads later; where names the list's entries ("data \"rank_list\"[]").
void keepEntryCounts(JsonCore::Array& entries, std::initializer_list<const char*> keys, const char* where);
// What an id a screen sends back must be: a text the reply gives (not empty) or an integer,
// which is sent as its decimal text; or an integer alone.
enum class IdKind { Text, Integer };
// Whether the value is an id of that kind: a text that is not empty, or an integer (silent).
bool isId(const JsonCore::Value& value, IdKind kind);

// An amount the record reads as an integer (anything else is 0): below zero it reads as 0, and
// one below zero or that is no integer is logged once, where naming the section.
int countOf(const JsonCore::Value& section, const std::string& key, const char* where);
// A reply's integer that keeps its sign (a flag, an id, a cool-down, a capacity): anything but
// an integer reads as 0, logged once, where naming the section; a missing one, or one of a
// missing (null) section, reads as 0 silently.
int integerOf(const JsonCore::Value& section, const std::string& key, const char* where);
// A reply's text (a name, an id the record keeps as text): anything but a text reads as "",
// logged once, where naming the section; a missing one reads as "" silently.
std::string textOf(const JsonCore::Value& section, const std::string& key, const char* where);

// The dock's plunder in copper, stored under dock's "plunder_Copper" when section's
// "plunder_award_list" has an award: the first award's "num", which below zero or of another
// type is 0, logged once, where naming the section ("notice \"building\" \"dock\"").
void storePlunderCopper(JsonCore::Value& dock, const JsonCore::Value& section, const std::string& where);

// The end time of a cool-down of the given remaining seconds, on the replaceable clock;
// saturated at the int range rather than wrapping.
int endTimeAfter(long long seconds);

// The value clamped to the int range.
int saturateToInt(long long value);

// Decimal number at the start of text ("12abc" gives 12), 0 when there is none; saturated.
int decimalOf(const std::string& text);

// Each listed key that source has present is copied into target (made an object when it
// is not one), as it came or read as an integer.
void copyPresentKeys(JsonCore::Value& target, const JsonCore::Value& source, std::initializer_list<const char*> keys,
                     bool asIntegers = false);

// Posts a change notification with a null object.
void postChange(const char* name);

}  // namespace record_reading
