/*
 * Reads JSON through small views that step by key or index and convert at the end, giving 0, "" or
 * an empty container where the value does not fit. A step carries along where the view came from
 * and the path walked so far. When a conversion meets a misfit, reportsFaults decides whether the
 * view speaks up, fieldName turns the path into words and reportFault passes them on. Views hold
 * pointers to the JSON and to its keys, so the JSON must outlive them.
 */
#include "net/RecordView.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <unordered_set>

#include "net/ReplyFaults.h"

namespace {

const JsonCore::Object& emptyObject()
{
    // Static, because asObject returns a reference that must stay valid after the call.
    static const JsonCore::Object empty;
    return empty;
}

const JsonCore::Array& emptyArray()
{
    static const JsonCore::Array empty;
    return empty;
}

// The lists checked for faults, and the reply they were checked in: a screen that reads a
// list's entries one by one, or several lists side by side, checks each once. Lists of views
// given a source are kept too, up to a bound.
struct CheckedLists {
    unsigned reply = 0;
    std::unordered_set<const JsonCore::Array*> lists;
};

// Whether the list is yet to be checked in that reply (0: a view given a source); notes it.
bool firstCheckOf(const JsonCore::Array& list, unsigned reply)
{
    static CheckedLists checked;
    constexpr std::size_t kKept = 256;
    // A new reply may place its lists at addresses an earlier one used, so the notes are dropped
    // when the serial changes. They are dropped at 256 lists too; a list forgotten that way is
    // simply checked again.
    if (checked.reply != reply || checked.lists.size() >= kKept) {
        checked.reply = reply;
        checked.lists.clear();
    }
    return checked.lists.insert(&list).second;
}

int saturated(double number)
{
    // Cuts toward zero, so -2.7 gives -2. The limits are tested before the cast, because
    // converting a double outside the int range is undefined; 3e9 gives INT_MAX.
    const double whole = std::trunc(number);
    if (std::isnan(whole)) {
        return 0;
    }
    if (whole >= 2147483647.0) {
        return INT_MAX;
    }
    if (whole <= -2147483648.0) {
        return INT_MIN;
    }
    return static_cast<int>(whole);
}

// Whether the number is whole and beyond what an int holds.
bool pastIntRange(double number)
{
    // 3000000000.0 passes; 2147483647.5 does not, as it is not whole. A NaN is unequal to itself
    // and fails the first test.
    return std::trunc(number) == number && (number > 2147483647.0 || number < -2147483648.0);
}

// The decimal number text starts with ("12abc" is 12), saturated; 0 when there is none.
int leadingDecimal(const std::string& text)
{
    // strtoll stops at its own limits when the digits run on too long, so the clamp to int holds
    // for any length of text.
    const long long number = std::strtoll(text.c_str(), nullptr, 10);
    return number > INT_MAX ? INT_MAX : number < INT_MIN ? INT_MIN : static_cast<int>(number);
}

// Whether the text is a number and nothing else ("30", "-2", "1.5"), read into number.
bool wholeNumber(const std::string& text, double& number)
{
    if (text.empty()) {
        return false;
    }
    const char* start = text.c_str();
    char* end = nullptr;
    // strtod sets errno on a range error but does not clear it on success, so an old value would
    // look like a failure here.
    errno = 0;
    number = std::strtod(start, &end);
    // The reading must end at the last character: "12abc" fails, and so does a text with a zero
    // byte inside. "inf" and "nan" are turned down by isfinite, "1e999" by ERANGE. Leading blanks
    // pass, since strtod skips them.
    return end == start + text.size() && std::isfinite(number) && errno != ERANGE;
}

}  // namespace

// Asks whether the value lies in the reply in hand and keeps that reply's serial, or 0 if it does
// not. m_data is worked out from m_reply, so m_reply has to be declared before it in the class.
RecordView::RecordView(const JsonCore::Value& value)
    : m_value(&value),
      m_reply(ReplyInHand::holds(&value) ? ReplyInHand::serial() : 0),
      m_data(m_reply != 0 && !ReplyInHand::holdsNotice(&value)),
      m_notice(ReplyInHand::holdsNotice(&value))
{
}

// operator[], required and asObject look at m_object before they turn to m_value.
RecordView::RecordView(const JsonCore::Object& members) : m_object(&members) {}

RecordView::RecordView(const JsonCore::Array& elements) : m_array(&elements) {}

// A source makes the view report its faults whatever reply is in hand, so ReplyInHand is not
// asked.
RecordView::RecordView(const JsonCore::Value& value, const char* source) : m_value(&value), m_source(source) {}

RecordView::RecordView(const JsonCore::Object& members, const char* source) : m_object(&members), m_source(source) {}

RecordView::RecordView(const JsonCore::Array& elements, const char* source) : m_array(&elements), m_source(source) {}

RecordView RecordView::inReply(const JsonCore::Value& value, const char* where)
{
    RecordView view(value);
    view.m_reply = 0;
    view.m_data = false;
    view.m_notice = false;
    // A null where becomes "", because reportsFaults takes a non-null m_where as the sign to
    // report.
    view.m_where = where != nullptr ? where : "";
    return view;
}

RecordView RecordView::operator[](const std::string& key) const
{
    // Below a missing member the view stays missing and keeps the first missing key, so the later
    // fault names that key and not the ones read under it.
    if (m_missing != nullptr) {
        return nothing();
    }
    const JsonCore::Object* members = m_object;
    if (members == nullptr && m_value != nullptr) {
        if (m_value->getType() == JsonCore::kObject) {
            members = &m_value->getObject();
        } else {
            reportMisfit("an object", "empty");
        }
    }
    if (members == nullptr) {
        return RecordView();
    }
    auto found = members->find(key);
    // The step keeps a pointer to the key stored in the object, not to the argument, which may be
    // a temporary such as the one the overload below makes. A key not found gives a plain view
    // without this one's path or source.
    return found != members->getEnd() ? reached(found->second, &found->first) : RecordView();
}

RecordView RecordView::operator[](const char* key) const
{
    return key != nullptr ? (*this)[std::string(key)] : RecordView();
}

RecordView RecordView::required(const char* key) const
{
    if (key == nullptr) {
        return RecordView();
    }
    if (m_missing != nullptr) {
        return nothing();
    }
    const JsonCore::Object* members = m_object;
    if (members == nullptr && m_value != nullptr && m_value->getType() == JsonCore::kObject) {
        members = &m_value->getObject();
    }
    if (members == nullptr) {
        // No object here: a value of another type is its own fault; under nothing, nothing is.
        return (*this)[key];
    }
    if (auto found = members->find(key); found != members->getEnd()) {
        return reached(found->second, &found->first);
    }
    // Nothing is logged yet; the conversion does that. In a reply,
    // required("hero")["level"].asInt() gives 0 and reports "hero" as missing, read as 0. The
    // pointer to key is kept, not copied, so key must outlive the view, as a literal does.
    RecordView missing = nothing();
    missing.m_missing = key;
    return missing;
}

RecordView RecordView::at(unsigned index) const
{
    if (m_missing != nullptr) {
        return nothing();
    }
    const JsonCore::Array& elements = asArray();
    if (index >= elements.getSize()) {
        return RecordView();
    }
    // The null key marks a list step, which fieldName writes as [].
    RecordView element = reached(elements.getAt(index), nullptr);
    // A null entry, or one unlike the first (of the first few), is the list's fault, logged as
    // its own: reading into it says no more.
    const JsonCore::Value& entry = elements.getAt(index);
    const JsonCore::Value* first = nullptr;
    for (unsigned i = 0; i < elements.getSize() && i < 8 && first == nullptr; ++i) {
        if (!elements.getAt(i).isNull()) {
            first = &elements.getAt(i);
        }
    }
    // Set after reached, which clears the flag, so members read from an odd entry do not inherit
    // it. In [null, {}, 5] the first entry is odd for being null and the last for not being an
    // object.
    element.m_oddEntry = entry.isNull() || (first != nullptr && first->getType() != entry.getType());
    return element;
}

RecordView RecordView::reached(const JsonCore::Value& value, const std::string* key) const
{
    RecordView view = nothing();
    view.m_value = &value;
    // Only the last kNamedSteps keys are kept: the oldest falls out and the rest move down.
    // m_depth still counts on, which is how fieldName knows that steps were dropped. With room for
    // three, the path a, b, c, d would leave b, c, d and a depth of 4.
    if (view.m_depth >= kNamedSteps) {
        for (unsigned i = 1; i < kNamedSteps; ++i) {
            view.m_steps[i - 1] = view.m_steps[i];
        }
        view.m_steps[kNamedSteps - 1] = key;
    } else {
        view.m_steps[view.m_depth] = key;
    }
    ++view.m_depth;
    return view;
}

RecordView RecordView::nothing() const
{
    // Copies the whole view and clears only what it points at, so source, place, path and missing
    // key live on in the next step.
    RecordView view(*this);
    view.m_oddEntry = false;
    view.m_value = nullptr;
    view.m_object = nullptr;
    view.m_array = nullptr;
    return view;
}

bool RecordView::reportsFaults() const
{
    // The serial is compared at the time of the call, so a view kept from an earlier reply falls
    // silent once another is in hand, unless it has a source or a place.
    return m_source != nullptr || m_where != nullptr || (m_reply != 0 && m_reply == ReplyInHand::serial());
}

std::string RecordView::fieldName() const
{
    std::string field;
    if (m_where != nullptr) {
        field = m_where;
    } else if (m_notice) {
        field = "notice";
    } else if (m_data) {
        field = "data";
    }
    const unsigned named = m_depth < kNamedSteps ? m_depth : kNamedSteps;
    if (m_depth > named) {
        field += field.empty() ? "..." : " ...";
    }
    // Keys are quoted and set apart by a blank, while [] joins straight on to a key or another [].
    // The steps "heroes", an index and "level" in a reply's data read: data "heroes"[] "level".
    for (unsigned i = 0; i < named; ++i) {
        if (m_steps[i] == nullptr) {
            field += field.empty() ? "[]" : field.back() == '"' || field.back() == ']' ? "[]" : " []";
            continue;
        }
        field += (field.empty() ? "\"" : " \"") + *m_steps[i] + "\"";
    }
    if (m_missing != nullptr) {
        field += (field.empty() ? "\"" : " \"") + std::string(m_missing) + "\"";
    }
    // The value the view started at: a reply's data, or what a source kept of one.
    return field.empty() ? std::string("data") : field;
}

void RecordView::reportFault(const std::string& what) const
{
    // "" names the reply in hand; a view kept past its reply cannot tell whose it was.
    std::string source;
    if (m_source != nullptr) {
        source = m_source;
    } else if (!reportsFaults()) {
        // asCount gets here, as it reports a negative number without asking reportsFaults.
        source = "a reply";
    }
    reportReplyFault(source, fieldName(), what);
}

bool RecordView::reportMisfit(const char* expected, const char* instead) const
{
    if (!reportsFaults()) {
        return false;
    }
    // Asked before m_value, which is null for a missing member and would end the call without a
    // word.
    if (m_missing != nullptr) {
        reportFault(std::string("is missing; read as ") + instead);
        return true;
    }
    // A null is a member not given: the reply's check has named it where it was a fault.
    if (m_value == nullptr || m_oddEntry || m_value->isNull()) {
        return false;
    }
    reportFault(std::string("is ") + jsonTypeName(m_value->getType()) + ", not " + expected + "; read as " + instead);
    return true;
}

void RecordView::checkList() const
{
    if (m_value == nullptr || !reportsFaults()) {
        return;
    }
    if (m_value->getType() != JsonCore::kArray) {
        reportMisfit("a list", "empty");
        return;
    }
    const JsonCore::Array& elements = m_value->getArray();
    // Asked last, so a list read through a view that does not report is not noted as checked. A
    // value that is no list never gets this far and is reported at every read.
    if (!firstCheckOf(elements, m_reply)) {
        return;
    }
    unsigned odd = 0;
    const JsonCore::Value* first = nullptr;
    // Entries are compared with the first one that is not null: [null, {}, 5, {}] gives "has 2 of
    // 4 entries".
    for (auto it = elements.getBegin(); it != elements.getEnd(); ++it) {
        if (it->isNull()) {
            ++odd;
        } else if (first == nullptr) {
            first = &*it;
        } else if (it->getType() != first->getType()) {
            ++odd;
        }
    }
    if (odd > 0) {
        reportFault("has " + std::to_string(odd) + " of " + std::to_string(elements.getSize()) +
                    " entries null or unlike the first; they read as empty");
    }
}

bool RecordView::isNull() const
{
    return m_object == nullptr && m_array == nullptr && (m_value == nullptr || m_value->isNull());
}

bool RecordView::isAbsent() const
{
    if (!isNull()) {
        return false;
    }
    // Only a member asked for with required has m_missing set; an optional one that is not there
    // is passed over silently.
    if (reportsFaults() && m_missing != nullptr) {
        reportFault("is missing; skipped");
    }
    return true;
}

bool RecordView::isObject() const
{
    return m_object != nullptr || (m_value != nullptr && m_value->getType() == JsonCore::kObject);
}

bool RecordView::isList() const
{
    return m_array != nullptr || (m_value != nullptr && m_value->getType() == JsonCore::kArray);
}

double RecordView::replyTextNumber() const
{
    // m_value must be a string here; asDouble has checked that before it calls.
    double number = 0.0;
    if (wholeNumber(m_value->getString(), number)) {
        return number;
    }
    reportMisfit("a number", "0");
    return 0.0;
}

bool RecordView::expectObject() const
{
    // Called for its fault report alone; the object it returns is not used.
    asObject();
    return isObject();
}

bool RecordView::expectList() const
{
    asArray();
    return isList();
}

int RecordView::asInt() const
{
    // Of a reply an integer is read as the game reads it: as itself alone.
    if (reportsFaults()) {
        return asInteger();
    }
    // The tables and the record: a number as it is written, or the number a text starts with.
    if (m_value == nullptr) {
        return 0;
    }
    switch (m_value->getType()) {
        case JsonCore::kInteger:
            return m_value->getInt();
        case JsonCore::kDouble:
            return saturated(m_value->getDouble());
        case JsonCore::kString:
            return leadingDecimal(m_value->getString());
        default:
            return 0;
    }
}

int RecordView::asInteger() const
{
    if (m_value != nullptr && m_value->getType() == JsonCore::kInteger) {
        return m_value->getInt();
    }
    // reportFault does not look at m_oddEntry, so it is tested here to keep an entry already
    // counted against its list from being reported twice.
    if (m_value != nullptr && m_value->getType() == JsonCore::kDouble && reportsFaults() && !m_oddEntry &&
        pastIntRange(m_value->getDouble())) {
        // The reader makes a double of an integer too long for an int.
        reportFault("is a number past the integer range; read as 0");
        return 0;
    }
    reportMisfit("an integer", "0");
    return 0;
}

int RecordView::asCount() const
{
    // A negative number from a table has come through asInt without complaint, so the report below
    // is made for any view.
    const int count = asInt();
    if (count >= 0) {
        return count;
    }
    reportFault("is " + std::to_string(count) + ", read as 0");
    return 0;
}

double RecordView::asDouble() const
{
    if (m_value == nullptr) {
        reportMisfit("a number", "0");
        return 0.0;
    }
    switch (m_value->getType()) {
        case JsonCore::kInteger:
            return m_value->getInt();
        case JsonCore::kDouble:
            return m_value->getDouble();
        case JsonCore::kString:
            // A reply's text must be a number from end to end: "1.5x" gives 0 and a fault there,
            // but 1.5 elsewhere.
            return reportsFaults() ? replyTextNumber() : std::strtod(m_value->getString().c_str(), nullptr);
        default:
            reportMisfit("a number", "0");
            return 0.0;
    }
}

std::string RecordView::asText() const
{
    if (m_value == nullptr) {
        reportMisfit("a text", "\"\"");
        return std::string();
    }
    switch (m_value->getType()) {
        case JsonCore::kString:
            return m_value->getString();
        // An integer is accepted as its decimal text, so 7 gives "7"; a double is not and counts
        // as a misfit. asTextOnly turns integers down as well.
        case JsonCore::kInteger:
            return std::to_string(m_value->getInt());
        default:
            reportMisfit("a text", "\"\"");
            return std::string();
    }
}

std::string RecordView::asTextOnly() const
{
    if (m_value != nullptr && m_value->getType() == JsonCore::kString) {
        return m_value->getString();
    }
    reportMisfit("a text", "\"\"");
    return std::string();
}

const JsonCore::Object& RecordView::asObject() const
{
    if (m_object != nullptr) {
        return *m_object;
    }
    if (m_value == nullptr || m_value->getType() != JsonCore::kObject) {
        reportMisfit("an object", "empty");
        return m_value != nullptr ? m_value->getObject() : emptyObject();
    }
    return m_value->getObject();
}

const JsonCore::Array& RecordView::asArray() const
{
    if (m_array != nullptr) {
        return *m_array;
    }
    // checkList returns at once without a value, so a missing list has to be reported here.
    if (m_value == nullptr) {
        reportMisfit("a list", "empty");
        return emptyArray();
    }
    checkList();
    return m_value->getArray();
}

unsigned RecordView::size() const
{
    if (isObject()) {
        return asObject().getSize();
    }
    if (isList()) {
        // Counting goes through asArray, so it also sets off the check of the list's entries.
        return asArray().getSize();
    }
    reportMisfit("a list or an object", "empty");
    return 0;
}
