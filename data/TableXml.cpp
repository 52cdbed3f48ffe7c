#include "data/TableXml.h"

#include <cfloat>
#include <cstdlib>
#include <cstring>

#include "engine/base/TDLog.h"
#include "engine/core/TDFileUtils.h"
#include "engine/core/TDString.h"
#include "foundation/GameUtils.h"

using tide::logMessage;

namespace {

// Documents given back, in the state Clear() leaves them: no nodes, the pools kept.
std::vector<std::unique_ptr<tinyxml2::XMLDocument>>& spareDocuments()
{
    thread_local std::vector<std::unique_ptr<tinyxml2::XMLDocument>> spares;
    return spares;
}

std::unique_ptr<tinyxml2::XMLDocument> borrowDocument()
{
    auto& spares = spareDocuments();
    if (spares.empty()) {
        return std::make_unique<tinyxml2::XMLDocument>(true, tinyxml2::PRESERVE_WHITESPACE);
    }
    std::unique_ptr<tinyxml2::XMLDocument> document = std::move(spares.back());
    spares.pop_back();
    return document;
}

}  // namespace

void releaseSpareTableDocuments()
{
    spareDocuments().clear();
}

TableDocument::TableDocument() : m_document(borrowDocument()) {}

TableDocument::~TableDocument()
{
    m_document->Clear();
    spareDocuments().push_back(std::move(m_document));
}

TableDocument::TableDocument(const std::string& fileName, const std::string& directory)
    : m_document(borrowDocument()), m_label(directory + fileName)
{
    std::string path = resolveResourcePath(fileName, directory);
    // Parsed straight from the file's bytes: a large table is not copied once more first.
    unsigned long size = 0;
    std::unique_ptr<unsigned char[]> bytes(
        tide::TDFileUtils::sharedFileUtils()->getFileData(path.c_str(), "rb", &size));
    if (bytes == nullptr) {
        logMessage("table file %s is missing or unreadable (%s)", m_label.c_str(), path.c_str());
        return;
    }
    parse(reinterpret_cast<const char*>(bytes.get()), size);
}

std::unique_ptr<TableDocument> TableDocument::fromText(const std::string& text, const std::string& label)
{
    std::unique_ptr<TableDocument> document(new TableDocument());
    document->m_label = label;
    document->parse(text.c_str(), text.size());
    return document;
}

bool TableDocument::parse(const char* text, size_t size)
{
    if (m_document->Parse(text, size) != tinyxml2::XML_SUCCESS) {
        logMessage("table file %s is not well-formed XML: %s", m_label.c_str(), m_document->ErrorStr());
        m_loaded = false;
        return false;
    }
    m_loaded = true;
    return true;
}

tinyxml2::XMLElement* TableDocument::root(const char* name)
{
    if (!m_loaded) {
        return nullptr;
    }
    tinyxml2::XMLElement* element = m_document->FirstChildElement(name);
    if (element == nullptr) {
        logMessage("table file %s has no root element <%s>", m_label.c_str(), name);
    }
    return element;
}

tinyxml2::XMLElement* TableDocument::firstElement()
{
    return m_loaded ? m_document->FirstChildElement() : nullptr;
}

void forEachRow(tinyxml2::XMLElement* parent, const char* rowName,
                const std::function<void(tinyxml2::XMLElement*)>& visit)
{
    if (parent == nullptr) {
        return;
    }
    for (tinyxml2::XMLElement* row = parent->FirstChildElement(rowName); row != nullptr;
         row = row->NextSiblingElement()) {
        visit(row);
    }
}

tinyxml2::XMLElement* childElement(tinyxml2::XMLElement* parent, const char* name)
{
    return parent != nullptr ? parent->FirstChildElement(name) : nullptr;
}

std::string elementText(tinyxml2::XMLElement* element)
{
    const char* text = element != nullptr ? element->GetText() : nullptr;
    return text != nullptr ? text : "";
}

bool hasText(tinyxml2::XMLElement* parent, const char* name)
{
    return !elementText(childElement(parent, name)).empty();
}

std::string textOf(tinyxml2::XMLElement* parent, const char* name)
{
    return elementText(childElement(parent, name));
}

namespace {

const char* rawElementText(tinyxml2::XMLElement* element)
{
    const char* text = element != nullptr ? element->GetText() : nullptr;
    return text != nullptr ? text : "";
}

float saturatedFloat(double value)
{
    // Narrowing a double outside the float range is undefined, so a wild value in the
    // data saturates instead.
    if (value > FLT_MAX) {
        return FLT_MAX;
    }
    return value < -FLT_MAX ? -FLT_MAX : static_cast<float>(value);
}

// FNV-1a: names differ early, so a short hash settles nearly every comparison.
uint32_t nameHash(const char* name)
{
    uint32_t hash = 2166136261u;
    for (; *name != '\0'; ++name) {
        hash = (hash ^ static_cast<unsigned char>(*name)) * 16777619u;
    }
    return hash;
}

}  // namespace

RowFields::RowFields(tinyxml2::XMLElement* parent)
{
    if (parent == nullptr) {
        return;
    }
    // Rows of the larger tables have a few dozen fields: one allocation covers them.
    m_fields.reserve(32);
    for (tinyxml2::XMLElement* element = parent->FirstChildElement(); element != nullptr;
         element = element->NextSiblingElement()) {
        const char* name = element->Name();
        m_fields.push_back({nameHash(name), name, element});
    }
}

tinyxml2::XMLElement* RowFields::child(const char* name) const
{
    const uint32_t hash = nameHash(name);
    for (const Field& field : m_fields) {
        if (field.hash == hash && strcmp(field.name, name) == 0) {
            return field.element;
        }
    }
    return nullptr;
}

const char* RowFields::rawText(const char* name) const
{
    return rawElementText(child(name));
}

int RowFields::intOf(const char* name) const
{
    return tide::decimalTextToInt(rawText(name));
}

double RowFields::doubleOf(const char* name) const
{
    return atof(rawText(name));
}

float RowFields::floatOf(const char* name) const
{
    return saturatedFloat(doubleOf(name));
}

int textToInt(const std::string& text)
{
    return tide::decimalTextToInt(text.c_str());
}

double textToDouble(const std::string& text)
{
    return atof(text.c_str());
}

int intOf(tinyxml2::XMLElement* parent, const char* name)
{
    return textToInt(textOf(parent, name));
}

double doubleOf(tinyxml2::XMLElement* parent, const char* name)
{
    return textToDouble(textOf(parent, name));
}

float floatOf(tinyxml2::XMLElement* parent, const char* name)
{
    return saturatedFloat(doubleOf(parent, name));
}

JsonCore::Array listOf(tinyxml2::XMLElement* parent, const char* name)
{
    JsonCore::Array list;
    for (const std::string& piece : splitString(textOf(parent, name), ',')) {
        list.pushBack(JsonCore::Value(piece));
    }
    return list;
}

bool isSafeDataFileName(const std::string& name)
{
    bool safe =
        !name.empty() && name[0] != '/' && name.find("..") == std::string::npos && name.find('\\') == std::string::npos;
    if (!safe) {
        logMessage("data file name \"%s\" refused: it would leave the data folder", name.c_str());
    }
    return safe;
}
