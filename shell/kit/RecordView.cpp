#include "shell/kit/RecordView.h"

#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <unordered_set>

#include "engine/base/TDLog.h"
#include "net/ReplyFaults.h"
#include "state/player/PlayerRecord.h"
#include "state/player/RecordReading.h"
#include "state/scene/PlayerLoadData.h"

namespace {

const JsonCore::Object& emptyObject()
{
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
    if (checked.reply != reply || checked.lists.size() >= kKept) {
        checked.reply = reply;
        checked.lists.clear();
    }
    return checked.lists.insert(&list).second;
}

}  // namespace

RecordView::RecordView(const JsonCore::Value& value)
    : m_value(&value), m_reply(ReplyInHand::holds(&value) ? ReplyInHand::serial() : 0)
{
}

RecordView::RecordView(const JsonCore::Value& value, const char* source) : m_value(&value), m_source(source) {}

RecordView::RecordView(const JsonCore::Object& members) : m_object(&members) {}

RecordView::RecordView(const JsonCore::Array& elements) : m_array(&elements) {}

RecordView RecordView::operator[](const std::string& key) const
{
    const JsonCore::Object* members = m_object;
    if (members == nullptr && m_value != nullptr && m_value->getType() == JsonCore::kObject) {
        members = &m_value->getObject();
    }
    if (members == nullptr) {
        return RecordView();
    }
    auto found = members->find(key);
    return found != members->getEnd() ? reached(found->second, &found->first, false) : RecordView();
}

RecordView RecordView::operator[](const char* key) const
{
    return key != nullptr ? (*this)[std::string(key)] : RecordView();
}

RecordView RecordView::at(unsigned index) const
{
    const JsonCore::Array& elements = asArray();
    return index < elements.getSize() ? reached(elements.getAt(index), m_key, true) : RecordView();
}

RecordView RecordView::reached(const JsonCore::Value& value, const std::string* key, bool entry) const
{
    RecordView view;
    view.m_value = &value;
    view.m_source = m_source;
    view.m_reply = m_reply;
    view.m_key = key;
    view.m_entry = entry;
    return view;
}

bool RecordView::reportsFaults() const
{
    return m_source != nullptr || (m_reply != 0 && m_reply == ReplyInHand::serial());
}

void RecordView::reportFault(const std::string& what) const
{
    std::string field = m_key != nullptr ? "\"" + *m_key + "\"" : std::string("data");
    if (m_entry) {
        field = "an entry of " + field;
    }
    // "" names the reply in hand; a view kept past its reply cannot tell whose it was.
    std::string source;
    if (m_source != nullptr) {
        source = m_source;
    } else if (!reportsFaults()) {
        source = "a reply";
    }
    reportReplyFault(source, field, what);
}

void RecordView::checkList() const
{
    if (m_value->isNull()) {
        return;
    }
    if (m_value->getType() != JsonCore::kArray) {
        reportFault(std::string("is ") + jsonTypeName(m_value->getType()) + ", not a list; read as empty");
        return;
    }
    const JsonCore::Array& elements = m_value->getArray();
    if (!firstCheckOf(elements, m_reply)) {
        return;
    }
    unsigned odd = 0;
    const JsonCore::Value* first = nullptr;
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

int RecordView::asInt() const
{
    if (m_value == nullptr) {
        return 0;
    }
    switch (m_value->getType()) {
        case JsonCore::kInteger:
            return m_value->getInt();
        case JsonCore::kDouble: {
            const double number = std::trunc(m_value->getDouble());
            if (std::isnan(number)) {
                return 0;
            }
            if (number >= 2147483647.0) {
                return 2147483647;
            }
            if (number <= -2147483648.0) {
                return -2147483647 - 1;
            }
            return static_cast<int>(number);
        }
        case JsonCore::kString:
            return record_reading::decimalOf(m_value->getString());
        default:
            return 0;
    }
}

int RecordView::asCount() const
{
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
        return 0.0;
    }
    switch (m_value->getType()) {
        case JsonCore::kInteger:
            return m_value->getInt();
        case JsonCore::kDouble:
            return m_value->getDouble();
        case JsonCore::kString:
            return std::strtod(m_value->getString().c_str(), nullptr);
        default:
            return 0.0;
    }
}

std::string RecordView::asText() const
{
    if (m_value == nullptr) {
        return std::string();
    }
    switch (m_value->getType()) {
        case JsonCore::kString:
            return m_value->getString();
        case JsonCore::kInteger:
            return std::to_string(m_value->getInt());
        default:
            return std::string();
    }
}

const JsonCore::Object& RecordView::asObject() const
{
    if (m_object != nullptr) {
        return *m_object;
    }
    if (m_value == nullptr) {
        return emptyObject();
    }
    if (!m_value->isNull() && m_value->getType() != JsonCore::kObject && reportsFaults()) {
        reportFault(std::string("is ") + jsonTypeName(m_value->getType()) + ", not an object; read as empty");
    }
    return m_value->getObject();
}

const JsonCore::Array& RecordView::asArray() const
{
    if (m_array != nullptr) {
        return *m_array;
    }
    if (m_value == nullptr) {
        return emptyArray();
    }
    if (reportsFaults()) {
        checkList();
    }
    return m_value->getArray();
}

unsigned RecordView::size() const
{
    if (m_object != nullptr || (m_value != nullptr && m_value->getType() == JsonCore::kObject)) {
        return asObject().getSize();
    }
    if (m_array != nullptr || (m_value != nullptr && m_value->getType() == JsonCore::kArray)) {
        return asArray().getSize();
    }
    return 0;
}

const PlayerRecord& playerRecord()
{
    return PlayerLoadData::sharedPlayerLoadData()->record;
}

JsonCore::Value playerEntryOf(const char* view, const JsonCore::Object& entries, const char* what, int id,
                              std::string& key)
{
    auto found = entries.find(std::to_string(id));
    if (found == entries.getEnd()) {
        tide::logMessage("%s: the player has no %s %d", view, what, id);
        return JsonCore::Value();
    }
    key = RecordView(found->second)["key"].asText();
    return found->second;
}
