#include "data/RowColumns.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "data/TableXml.h"
#include "engine/core/TDString.h"

int RowColumns::add(const char* name)
{
    m_names.push_back(name);
    m_elements.push_back(nullptr);
    return static_cast<int>(m_names.size()) - 1;
}

int RowColumns::columnNamed(const char* name) const
{
    for (size_t column = 0; column < m_names.size(); ++column) {
        if (strcmp(m_names[column], name) == 0) {
            return static_cast<int>(column);
        }
    }
    return -1;
}

void RowColumns::readRow(tinyxml2::XMLElement* row)
{
    std::fill(m_elements.begin(), m_elements.end(), nullptr);
    if (row == nullptr) {
        return;
    }
    size_t position = 0;
    for (tinyxml2::XMLElement* child = row->FirstChildElement(); child != nullptr;
         child = child->NextSiblingElement(), ++position) {
        const char* name = child->Name();
        if (position == m_layout.size()) {
            m_layout.push_back(-1);
        }
        int& column = m_layout[position];
        if (column < 0 || strcmp(m_names[column], name) != 0) {
            column = columnNamed(name);
            if (column < 0) {
                continue;
            }
        }
        // A repeated name keeps its first element.
        if (m_elements[column] == nullptr) {
            m_elements[column] = child;
        }
    }
}

const char* RowColumns::rawText(int column) const
{
    const tinyxml2::XMLElement* element = m_elements[column];
    const char* text = element != nullptr ? element->GetText() : nullptr;
    return text != nullptr ? text : "";
}

int RowColumns::intOf(int column) const
{
    return tide::decimalTextToInt(rawText(column));
}

float RowColumns::floatOf(int column) const
{
    return saturatedFloat(atof(rawText(column)));
}
