/*
 * Loads an XML file into a rapidxml document and converts its attributes to int, float, bool and
 * string. Parsing writes zero bytes after names and values in the text itself, so the converters
 * can treat a value as a C string.
 */
#include "engine/render/TDHierarchiesXml.h"

#include <cstdlib>
#include <cstring>

#include "base/TDLog.h"
#include "engine/core/TDFileUtils.h"
#include "engine/core/TDString.h"

namespace tide::extension {

bool parseHierarchiesXml(const std::string& fileName, const char* what, std::vector<char>& text,
                         rapidxml::xml_document<>& document, bool& malformed)
{
    malformed = false;
    TDFileUtils* files = TDFileUtils::sharedFileUtils();
    unsigned long size = 0;
    // The array comes from new[] and is this function's to free once copied.
    unsigned char* bytes = files->getFileData(files->fullPathForFilename(fileName).c_str(), "rb", &size);
    // Two zero bytes end the text, so the in-place parser always finds its end.
    text.assign(size + 2, '\0');
    if (bytes != nullptr) {
        std::memcpy(text.data(), bytes, size);
        delete[] bytes;
    }
    // An empty file ends here as well, with malformed still false.
    if (size == 0) {
        return false;
    }
    try {
        document.parse<0>(text.data());
    } catch (const rapidxml::parse_error& error) {
        // A damaged file must not end the game: the caller keeps an empty result.
        logMessage("%s %s: malformed XML (%s)", what, fileName.c_str(), error.what());
        // Drops the nodes built before the error, since the caller sees this document too.
        document.clear();
        malformed = true;
        return false;
    }
    return true;
}

int hierarchiesInt(const rapidxml::xml_attribute<>* attribute)
{
    return decimalTextToInt(attribute->value());
}

float hierarchiesFloat(const rapidxml::xml_attribute<>* attribute)
{
    return static_cast<float>(std::atof(attribute->value()));
}

bool hierarchiesFlag(const rapidxml::xml_attribute<>* attribute)
{
    // Case counts: "TRUE" and "1" are false.
    return std::strcmp(attribute->value(), "true") == 0;
}

std::string hierarchiesText(const rapidxml::xml_attribute<>* attribute)
{
    return std::string(attribute->value(), attribute->value_size());
}

}  // namespace tide::extension
