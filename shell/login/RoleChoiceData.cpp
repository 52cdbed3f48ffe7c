/*
 * Reads the role creation tables and composes random names from them. Files and in-memory texts go
 * through the same two readers, keysFrom and namesFrom, so both ways of loading follow the same
 * rules. The result is a plain value that composeRandomName only reads, so one loaded copy serves
 * many draws.
 */
#include "shell/login/RoleChoiceData.h"

#include <cstdlib>
#include <memory>

#include "base/TDLog.h"
#include "data/TableXml.h"
#include "foundation/GameUtils.h"

namespace {

std::vector<std::string> keysFrom(TableDocument& document)
{
    const std::string text = elementText(childElement(document.root("choose_card"), "key"));
    return splitString(text, ',');
}

std::vector<std::string> namesFrom(TableDocument& document, const char* rootName)
{
    std::vector<std::string> names;
    forEachRow(document.root(rootName), "item", [&names](tinyxml2::XMLElement* item) {
        std::string name = elementText(item);
        // Dropping empty items here means that a drawn name part is empty only when its whole list
        // is.
        if (!name.empty()) {
            names.push_back(std::move(name));
        }
    });
    return names;
}

// Draws one entry; a list of one has nothing to draw from but its entry.
std::string drawFrom(const std::vector<std::string>& list)
{
    if (list.empty()) {
        return std::string();
    }
    // This case must come before the modulo below, which would otherwise divide by zero.
    if (list.size() == 1) {
        return list[0];
    }
    // With five entries the divisor is 4, so the index runs from 0 to 3.
    return list[static_cast<std::size_t>(std::rand()) % (list.size() - 1)];
}

}  // namespace

RoleChoiceData RoleChoiceData::load()
{
    RoleChoiceData data;
    TableDocument choose("choose_card.xml");
    data.cardKeys = keysFrom(choose);
    TableDocument surnamesC("xing_c.xml");
    data.surnamesC = namesFrom(surnamesC, "xing");
    TableDocument surnamesE("xing_e.xml");
    data.surnamesE = namesFrom(surnamesE, "xing");
    TableDocument givenC("ming_c.xml");
    data.givenNamesC = namesFrom(givenC, "ming");
    TableDocument givenE("ming_e.xml");
    data.givenNamesE = namesFrom(givenE, "ming");
    return data;
}

// The parameters put both surname lists before the given names, unlike the struct's field order;
// all are strings, so the compiler will not notice a swap.
RoleChoiceData RoleChoiceData::fromTexts(const std::string& chooseCard, const std::string& surnamesC,
                                         const std::string& surnamesE, const std::string& givenNamesC,
                                         const std::string& givenNamesE)
{
    RoleChoiceData data;
    data.cardKeys = parseChooseCardKeys(chooseCard);
    data.surnamesC = parseNameList(surnamesC, "xing");
    data.surnamesE = parseNameList(surnamesE, "xing");
    data.givenNamesC = parseNameList(givenNamesC, "ming");
    data.givenNamesE = parseNameList(givenNamesE, "ming");
    return data;
}

std::vector<std::string> parseChooseCardKeys(const std::string& xmlText)
{
    std::unique_ptr<TableDocument> document = TableDocument::fromText(xmlText, "choose_card.xml");
    // Text that yields no document gives an empty list, not an error.
    return document != nullptr ? keysFrom(*document) : std::vector<std::string>();
}

std::vector<std::string> parseNameList(const std::string& xmlText, const char* rootName)
{
    std::unique_ptr<TableDocument> document = TableDocument::fromText(xmlText, rootName);
    return document != nullptr ? namesFrom(*document, rootName) : std::vector<std::string>();
}

std::string composeRandomName(const RoleChoiceData& data, int style)
{
    // Any style other than 1 falls to the "_c" lists.
    const bool english = style == 1;
    // The surname is drawn in its own statement, which fixes the order of the random draws:
    // surname first, then given name. With a fixed seed, swapping them would change the names.
    const std::string surname = drawFrom(english ? data.surnamesE : data.surnamesC);
    return surname + drawFrom(english ? data.givenNamesE : data.givenNamesC);
}
