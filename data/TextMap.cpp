#include "data/TextMap.h"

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

// Keys the map holds only because a look-up asked for them (no text file gave them), each
// with whether it was reported since the map was last installed.
std::map<std::string, bool>& keysHeldForLookUps()
{
    static std::map<std::string, bool> keys;
    return keys;
}

// The key's text; a key the map lacks is inserted with an empty text, as the map's subscript
// does, so a missing text shows as nothing. Only the lines differ between the two look-ups.
std::string& heldTextOfKey(const std::string& key)
{
    auto [found, inserted] = textMap.try_emplace(key);
    if (inserted) {
        // Afresh even if held before: the map may have been emptied since.
        keysHeldForLookUps()[key] = false;
    }
    return found->second;
}

// The text of a key; a missing one is logged once until the map is installed again. Keys a
// look-up inserted read as present afterwards, so the held ones say which were missing.
std::string textOfKey(const std::string& key)
{
    const std::string& text = heldTextOfKey(key);
    auto held = keysHeldForLookUps().find(key);
    if (held != keysHeldForLookUps().end() && !held->second && text.empty() && !key.empty()) {
        held->second = true;
        logMessage("text map: no text for \"%s\"", keyForLog(key).c_str());
    }
    return text;
}

// The text of a key that may have none, without a line.
std::string optionalTextOfKey(const std::string& key)
{
    return heldTextOfKey(key);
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
        keysHeldForLookUps().erase(key);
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
    for (auto& held : keysHeldForLookUps()) {
        held.second = false;
    }
    setTextLookup(textOfKey, optionalTextOfKey);
}
