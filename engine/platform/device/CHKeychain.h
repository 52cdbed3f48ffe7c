#pragma once

#include <map>
#include <optional>
#include <string>

// The keychain the device identifier survives in. On the desktop it is one file of the
// writable folder, "keychain.json", readable by its owner only: a JSON object of items by
// service, each holding its class, account, accessibility and archived dictionary. All
// class methods, no state. Main thread only.
class CHKeychain {
public:
    // An item's value: a dictionary of texts.
    using Dictionary = std::map<std::string, std::string>;

    // What identifies an item: a generic password whose service and account are the name.
    struct Query {
        std::string itemClass;
        std::string service;
        std::string account;
        std::string accessible;
    };

    static Query getKeychainQuery(const std::string& name);
    // Replaces the item of that name by one holding data; other items stay. A damaged
    // keychain file is moved aside first. Failures are logged and otherwise ignored.
    static void save(const std::string& name, const Dictionary& data);
    // The item's dictionary; nothing when there is no such item, or (after the line
    // "Unarchive of <name> failed: <reason>") when it cannot be read.
    static std::optional<Dictionary> load(const std::string& name);
    // Removes the item of that name.
    static void deleteItem(const std::string& name);

    static std::string keychainFilePath();
};

enum class KeychainRead { Found, Missing, Damaged };

// Finds the query's item in the text of a keychain file. Found fills data; Damaged names
// what is wrong in problem (the file or that item). An empty text holds no items.
KeychainRead readKeychainItem(const std::string& fileText, const CHKeychain::Query& query, CHKeychain::Dictionary& data,
                              std::string& problem);
