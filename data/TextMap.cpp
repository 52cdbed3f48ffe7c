#include "data/TextMap.h"

#include <set>

#include "base/TDLog.h"
#include "data/TableXml.h"
#include "engine/core/TDString.h"
#include "foundation/GameUtils.h"
#include "foundation/TextLookup.h"

using tide::logMessage;

std::map<std::string, std::string> textMap;

namespace {

// The key as its line shows it: anything unprintable as "?" (the log cuts a long one).
std::string keyForLog(const std::string& key)
{
    std::string shown = key;
    for (char& c : shown) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
            c = '?';
        }
    }
    return shown;
}

// Keys already reported missing since the map was last installed.
std::set<std::string>& reportedMissingKeys()
{
    static std::set<std::string> keys;
    return keys;
}

// The text of a key. A key the map lacks is logged once; the map itself is left as it was, so
// that a later check for the key still finds it absent.
std::string textOfKey(const std::string& key)
{
    auto found = textMap.find(key);
    if (found != textMap.end()) {
        return found->second;
    }
    if (!key.empty() && reportedMissingKeys().insert(key).second) {
        logMessage("text map: no text for \"%s\"", keyForLog(key).c_str());
    }
    return std::string();
}

// The text of a key that may have none, without a line.
std::string optionalTextOfKey(const std::string& key)
{
    auto found = textMap.find(key);
    return found != textMap.end() ? found->second : std::string();
}

void mergeTextRows(TableDocument& document, const std::string& label)
{
    tinyxml2::XMLElement* root = document.firstElement();
    if (root == nullptr) {
        if (document.isLoaded()) {
            logMessage("text file %s has no root element", label.c_str());
        }
        return;
    }
    int keyless = 0;
    forEachRow(root, "item", [&](tinyxml2::XMLElement* row) {
        const char* key = row->Attribute("key");
        if (key == nullptr) {
            ++keyless;
            return;
        }
        textMap[key] = elementText(row);
    });
    if (keyless > 0) {
        logMessage("text file %s: %d rows without a \"key\" attribute skipped", label.c_str(), keyless);
    }
}

}  // namespace

void mergeTextMap(const std::string& xml, const std::string& label)
{
    std::unique_ptr<TableDocument> document = TableDocument::fromText(xml, label);
    mergeTextRows(*document, label);
}

void loadStartupTextMap()
{
    const std::string label = "game_common/contents_pre_hot_upgrade.xml";
    // Always the shipped copy: the hot update has not run yet when this is read.
    std::string path = getFullPath("contents_pre_hot_upgrade.xml", "game_common/");
    tide::TDString* text = tide::TDString::createWithContentsOfFile(path.c_str());
    if (text == nullptr) {
        logMessage("text file %s is missing or unreadable (%s)", label.c_str(), path.c_str());
    } else {
        mergeTextMap(text->getString(), label);
    }
    installTextMapLookup();
}

void loadContentsTextMap()
{
    TableDocument document("contents.xml");
    mergeTextRows(document, "data/contents.xml");
    installTextMapLookup();
}

void installTextMapLookup()
{
    reportedMissingKeys().clear();
    setTextLookup(textOfKey, optionalTextOfKey);
}
