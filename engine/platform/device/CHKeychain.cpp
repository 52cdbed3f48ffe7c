/*
 * Keeps named dictionaries of texts in one JSON file, with the service name as the key of each
 * item. Loading reads the file and passes its text to readKeychainItem, which sorts the outcome
 * into found, missing or damaged. Saving and deleting read all items, change one and write the
 * whole file back through writeItems, so two overlapping changes would lose one of them. Nothing
 * is cached between calls: the file is the only state.
 */
#include "engine/platform/device/CHKeychain.h"

#include <sstream>

#include "base/TDLog.h"
#include "engine/core/linux/TDAtomicWrite.h"
#include "engine/platform/device/DeviceFiles.h"
#include "json/JsonValue.h"

namespace {

constexpr char kKeychainFileName[] = "keychain.json";
// Written into each saved item as its class and compared by matches, so with another value here
// the items already in a file would read as missing.
constexpr char kGenericPassword[] = "genp";
constexpr char kAfterFirstUnlock[] = "afterFirstUnlock";

// The file's items; false with the reason when the file as a whole cannot be read.
bool readItems(const std::string& fileText, JsonCore::Value& items, std::string& problem)
{
    // Blank text, such as that of an empty file, counts as a keychain with no items and not as
    // damage.
    if (fileText.find_first_not_of(" \t\r\n") == std::string::npos) {
        items = JsonCore::Value(JsonCore::Object());
        return true;
    }
    items = JsonCore::Value();
    items.loadFromString(fileText);
    // The type left after parsing decides: anything but an object at the top, such as a list, is
    // refused.
    if (items.getType() != JsonCore::kObject) {
        problem = "the keychain file holds no items";
        return false;
    }
    return true;
}

// Compares class and account only; the stored accessibility plays no part. An absent field reads
// as an empty text, so an item without an account does not match a query that names one.
bool matches(const JsonCore::Value& item, const CHKeychain::Query& query)
{
    const JsonCore::Object& fields = item.getObject();
    auto field = [&fields](const char* key) -> const std::string& {
        auto found = fields.find(key);
        return found != fields.getEnd() ? found->second.getString() : JsonCore::sharedEmptyString();
    };
    return field("class") == query.itemClass && field("account") == query.account;
}

void writeItems(const std::string& path, const JsonCore::Value& items)
{
    std::ostringstream text;
    items.writeToStream(text, true, false);
    // Identifiers are nobody else's business.
    tide::writeFileAtomically(path, text.str(), 0600);
}

// The file's items for a change; a damaged file goes aside and the change starts afresh.
JsonCore::Value itemsForChange(const std::string& path)
{
    std::string text;
    JsonCore::Value items(JsonCore::Object{});
    std::string problem;
    // A file that cannot be read leaves items as the empty object set above. Only text that was
    // read and then refused is moved aside.
    if (readDeviceFile(path, text) && !readItems(text, items, problem)) {
        tide::logMessage("%s: %s", path.c_str(), problem.c_str());
        keepDamagedFile(path);
        // readItems has left a value here that is no object, while the callers look items up by
        // key.
        items = JsonCore::Value(JsonCore::Object{});
    }
    return items;
}

}  // namespace

KeychainRead readKeychainItem(const std::string& fileText, const CHKeychain::Query& query, CHKeychain::Dictionary& data,
                              std::string& problem)
{
    JsonCore::Value items;
    if (!readItems(fileText, items, problem)) {
        return KeychainRead::Damaged;
    }
    auto found = items.getObject().find(query.service);
    if (found == items.getObject().getEnd()) {
        return KeychainRead::Missing;
    }
    const JsonCore::Value& item = found->second;
    // This check has to come before matches, which takes the item's fields as an object.
    if (item.getType() != JsonCore::kObject) {
        problem = "the item is not an object";
        return KeychainRead::Damaged;
    }
    if (!matches(item, query)) {
        return KeychainRead::Missing;
    }
    auto archive = item.getObject().find("data");
    if (archive == item.getObject().getEnd() || archive->second.getType() != JsonCore::kObject) {
        problem = "the item holds no dictionary";
        return KeychainRead::Damaged;
    }
    // Entries gather in a local map and are swapped in at the end, so data stays untouched when a
    // later value turns out not to be a text.
    CHKeychain::Dictionary entries;
    for (auto entry = archive->second.getObject().getBegin(); entry != archive->second.getObject().getEnd(); ++entry) {
        if (!entry->second.isString()) {
            problem = "the value of \"" + entry->first + "\" is not a text";
            return KeychainRead::Damaged;
        }
        entries[entry->first] = entry->second.getString();
    }
    data.swap(entries);
    return KeychainRead::Found;
}

CHKeychain::Query CHKeychain::getKeychainQuery(const std::string& name)
{
    return Query{kGenericPassword, name, name, kAfterFirstUnlock};
}

void CHKeychain::save(const std::string& name, const Dictionary& data)
{
    const Query query = getKeychainQuery(name);
    const std::string path = keychainFilePath();
    JsonCore::Value items = itemsForChange(path);
    JsonCore::Value item;
    item["class"] = JsonCore::Value(query.itemClass);
    item["account"] = JsonCore::Value(query.account);
    item["accessible"] = JsonCore::Value(query.accessible);
    // archive refers into item, so it has to be filled before item is assigned into items below.
    JsonCore::Value& archive = item["data"];
    archive = JsonCore::Value(JsonCore::Object{});
    for (const auto& [key, value] : data) {
        archive[key] = JsonCore::Value(value);
    }
    items[query.service] = item;
    writeItems(path, items);
}

std::optional<CHKeychain::Dictionary> CHKeychain::load(const std::string& name)
{
    std::string text;
    if (!readDeviceFile(keychainFilePath(), text)) {
        return std::nullopt;
    }
    Dictionary data;
    std::string problem;
    switch (readKeychainItem(text, getKeychainQuery(name), data, problem)) {
        case KeychainRead::Found:
            return data;
        case KeychainRead::Missing:
            return std::nullopt;
        case KeychainRead::Damaged:
            tide::logMessage("Unarchive of %s failed: %s", name.c_str(), problem.c_str());
            return std::nullopt;
    }
    return std::nullopt;
}

void CHKeychain::deleteItem(const std::string& name)
{
    const std::string path = keychainFilePath();
    const Query query = getKeychainQuery(name);
    // A damaged file is moved aside here, which leaves no items: the search then fails and the
    // method returns without writing a new file.
    const JsonCore::Value items = itemsForChange(path);
    auto found = items.getObject().find(query.service);
    if (found == items.getObject().getEnd() || !matches(found->second, query)) {
        return;
    }
    JsonCore::Object kept;
    for (auto item = items.getObject().getBegin(); item != items.getObject().getEnd(); ++item) {
        if (item != found) {
            kept[item->first] = item->second;
        }
    }
    writeItems(path, JsonCore::Value(kept));
}

std::string CHKeychain::keychainFilePath()
{
    return deviceFilePath(kKeychainFileName);
}
