#include "shell/kit/RecordView.h"

#include <cmath>
#include <cstdlib>

#include "engine/base/TDLog.h"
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

}  // namespace

RecordView::RecordView(const JsonCore::Value& value) : m_value(&value) {}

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
    return found != members->getEnd() ? RecordView(found->second) : RecordView();
}

RecordView RecordView::operator[](const char* key) const
{
    return key != nullptr ? (*this)[std::string(key)] : RecordView();
}

RecordView RecordView::at(unsigned index) const
{
    const JsonCore::Array& elements = asArray();
    return index < elements.getSize() ? RecordView(elements.getAt(index)) : RecordView();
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
    return m_value != nullptr ? m_value->getObject() : emptyObject();
}

const JsonCore::Array& RecordView::asArray() const
{
    if (m_array != nullptr) {
        return *m_array;
    }
    return m_value != nullptr ? m_value->getArray() : emptyArray();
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
