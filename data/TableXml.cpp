#include "data/TableXml.h"

#include <cfloat>
#include <cstdlib>

#include "engine/core/TDString.h"
#include "engine/platform/TDFileUtils.h"
#include "engine/platform/TDLog.h"
#include "shell/common/GameUtils.h"

using tide::logMessage;

TableDocument::TableDocument(const std::string& fileName, const std::string& directory) : m_label(directory + fileName)
{
    std::string path = resolveResourcePath(fileName, directory);
    unsigned long size = 0;
    unsigned char* bytes = tide::TDFileUtils::sharedFileUtils()->getFileData(path.c_str(), "rb", &size);
    if (bytes == nullptr) {
        logMessage("table file %s is missing or unreadable (%s)", m_label.c_str(), path.c_str());
        return;
    }
    std::string text(reinterpret_cast<const char*>(bytes), size);
    delete[] bytes;
    parse(std::move(text));
}

std::unique_ptr<TableDocument> TableDocument::fromText(const std::string& text, const std::string& label)
{
    std::unique_ptr<TableDocument> document(new TableDocument());
    document->m_label = label;
    document->parse(text);
    return document;
}

bool TableDocument::parse(std::string text)
{
    if (!m_tree.parse(std::move(text))) {
        logMessage("table file %s is not well-formed XML: %s", m_label.c_str(), m_tree.error().c_str());
        m_loaded = false;
        return false;
    }
    m_loaded = true;
    return true;
}

const TableElement* TableDocument::root(const char* name)
{
    if (!m_loaded) {
        return nullptr;
    }
    const TableElement* element = m_tree.firstElement(name);
    if (element == nullptr) {
        logMessage("table file %s has no root element <%s>", m_label.c_str(), name);
    }
    return element;
}

const TableElement* TableDocument::firstElement()
{
    return m_loaded ? m_tree.firstElement() : nullptr;
}

void forEachRow(const TableElement* parent, const char* rowName, const std::function<void(const TableElement*)>& visit)
{
    if (parent == nullptr) {
        return;
    }
    for (const TableElement* row = parent->firstChild(rowName); row != nullptr; row = row->nextSibling()) {
        visit(row);
    }
}

const TableElement* childElement(const TableElement* parent, const char* name)
{
    return parent != nullptr ? parent->firstChild(name) : nullptr;
}

std::string elementText(const TableElement* element)
{
    const char* text = element != nullptr ? element->text() : nullptr;
    return text != nullptr ? text : "";
}

namespace {

// The child's text, or "" when it or its text is missing; read where it lies.
const char* childText(const TableElement* parent, const char* name)
{
    const TableElement* child = childElement(parent, name);
    const char* text = child != nullptr ? child->text() : nullptr;
    return text != nullptr ? text : "";
}

}  // namespace

bool hasText(const TableElement* parent, const char* name)
{
    return childText(parent, name)[0] != '\0';
}

std::string textOf(const TableElement* parent, const char* name)
{
    return childText(parent, name);
}

int textToInt(const std::string& text)
{
    return tide::decimalTextToInt(text.c_str());
}

double textToDouble(const std::string& text)
{
    return atof(text.c_str());
}

int intOf(const TableElement* parent, const char* name)
{
    return tide::decimalTextToInt(childText(parent, name));
}

double doubleOf(const TableElement* parent, const char* name)
{
    return atof(childText(parent, name));
}

float floatOf(const TableElement* parent, const char* name)
{
    // Narrowing a double outside the float range is undefined, so a wild value in the
    // data saturates instead.
    double value = doubleOf(parent, name);
    if (value > FLT_MAX) {
        return FLT_MAX;
    }
    return value < -FLT_MAX ? -FLT_MAX : static_cast<float>(value);
}

JsonCore::Array listOf(const TableElement* parent, const char* name)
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
