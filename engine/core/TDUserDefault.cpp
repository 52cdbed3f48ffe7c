/*
 * Keeps typed settings in a map and saves them as XML on flush. The constructor fixes both paths
 * and loads the settings file; after that, stored values are read from m_values alone. Each getter
 * first asks takeLegacyText, which strips the key from the legacy file, and a text found there is
 * converted, put in the map and flushed at once. Setters strip the legacy entry too, but only mark
 * the store dirty, so their values reach the disk with the next flush.
 */
#include "engine/core/TDUserDefault.h"

#include <tinyxml2.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/TDLog.h"
#include "engine/core/TDFileUtils.h"
#include "engine/core/TDString.h"
#include "engine/core/linux/TDAtomicWrite.h"
#include "engine/core/linux/TDPlatformPaths.h"

namespace tide {

namespace {

// Differs from the legacy name by one letter only; the two files also live in different folders.
const char* const kStoreFileName = "UserDefaults.xml";
const char* const kLegacyFileName = "UserDefault.xml";
// loadStore rejects a file whose root element has another name, so changing this makes existing
// settings files read as damaged.
const char* const kStoreRoot = "userDefaults";

// Cuts the fraction off and clamps to the int range, because casting a float outside that range is
// undefined: 3e9f gives INT_MAX, -2.7f gives -2.
int integerFromFloat(float value)
{
    // Only NaN differs from itself. It would fail both range tests below and reach the cast.
    if (!(value == value)) {
        return 0;
    }
    // The bounds are plus and minus 2 to the 31st, which a float holds exactly; INT_MAX itself has
    // no exact float.
    return value >= 2147483648.0f ? INT_MAX : value < -2147483648.0f ? INT_MIN : static_cast<int>(value);
}

// The shortest text that reads back as the same float.
std::string textFromFloat(float value)
{
    char buffer[32];
    // Nine significant digits tell any two floats apart, so a finite value finds a match by the
    // last round. 0.1f stops at one digit with "0.1"; 16777216 needs eight. NaN matches nothing
    // and keeps the ninth text.
    for (int precision = 1; precision <= 9; ++precision) {
        snprintf(buffer, sizeof(buffer), "%.*g", precision, static_cast<double>(value));
        if (strtof(buffer, nullptr) == value) {
            break;
        }
    }
    return buffer;
}

// XML reading turns carriage returns into line breaks and drops text made only of white
// space; such strings are stored as hexadecimal bytes instead, so they read back whole.
bool needsHexText(const std::string& text)
{
    if (text.find('\r') != std::string::npos) {
        return true;
    }
    // An empty string needs no hexadecimal form, since loadStore turns an element without text
    // back into an empty string.
    return !text.empty() && text.find_first_not_of(" \t\n\v\f") == std::string::npos;
}

// Writes two lower-case digits per byte, high half first: a carriage return and line feed become
// "0d0a".
std::string hexFromText(const std::string& text)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string hex;
    // The bytes must be unsigned: where char is signed, one from 0x80 up would be negative and
    // index before the digit table.
    for (unsigned char c : text) {
        hex.push_back(kDigits[c >> 4]);
        hex.push_back(kDigits[c & 0xF]);
    }
    return hex;
}

// Reverses hexFromText. A single digit left over at the end is dropped, and a pair such as "zz"
// gives a zero byte, not an error.
std::string textFromHex(const char* hex)
{
    std::string text;
    for (; hex[0] != '\0' && hex[1] != '\0'; hex += 2) {
        char pair[3] = {hex[0], hex[1], '\0'};
        text.push_back(static_cast<char>(strtol(pair, nullptr, 16)));
    }
    return text;
}

}  // namespace

TDUserDefault* TDUserDefault::s_sharedUserDefault = nullptr;

// Made on first use without a lock, which is one reason the class belongs to a single thread.
TDUserDefault* TDUserDefault::sharedUserDefault()
{
    if (s_sharedUserDefault == nullptr) {
        s_sharedUserDefault = new TDUserDefault();
    }
    return s_sharedUserDefault;
}

// Pointers kept from sharedUserDefault dangle after this. Calling it with no instance does
// nothing.
void TDUserDefault::purgeSharedUserDefault()
{
    delete s_sharedUserDefault;
    s_sharedUserDefault = nullptr;
}

TDUserDefault::TDUserDefault()
{
    initXMLFilePath();
    // Must be set before loadStore, which opens this path.
    m_storePath = TDFileUtils::sharedFileUtils()->getWritablePath() + kStoreFileName;
    loadStore();
}

TDUserDefault::~TDUserDefault() = default;

void TDUserDefault::initXMLFilePath()
{
    m_xmlFilePath = platformCachesPath() + kLegacyFileName;
}

int TDUserDefault::getIntegerForKey(const char* key, int defaultValue)
{
    std::string legacy;
    // A legacy text wins over a stored value. That is right because storeValue removes the legacy
    // entry whenever it sets a newer value.
    if (takeLegacyText(key, legacy)) {
        int value = decimalTextToInt(legacy.c_str());
        putValue(key, Value::ofInteger(value));
        // The legacy element is already deleted, so the value has to reach the settings file now.
        // This also writes any other pending changes.
        flush();
        return value;
    }
    const Value* value = storedValue(key);
    if (value == nullptr) {
        return defaultValue;
    }
    // Conversion happens on each read; the stored value keeps its own type.
    switch (value->type) {
        case Value::Type::Integer:
            return value->integer;
        case Value::Type::Float:
            return integerFromFloat(value->real);
        case Value::Type::String:
            return decimalTextToInt(value->text.c_str());
    }
    return defaultValue;
}

float TDUserDefault::getFloatForKey(const char* key, float defaultValue)
{
    std::string legacy;
    if (takeLegacyText(key, legacy)) {
        float value = static_cast<float>(atof(legacy.c_str()));
        // The type asked for first decides what is stored: a legacy "1.50" read here becomes 1.5,
        // and getStringForKey then returns "1.5".
        putValue(key, Value::ofFloat(value));
        flush();
        return value;
    }
    const Value* value = storedValue(key);
    if (value == nullptr) {
        return defaultValue;
    }
    switch (value->type) {
        case Value::Type::Integer:
            // Integers beyond 2 to the 24th may be rounded: 16777217 reads as 16777216.
            return static_cast<float>(value->integer);
        case Value::Type::Float:
            return value->real;
        case Value::Type::String:
            // Text without a leading number reads as 0, not as the default, which is for missing
            // keys.
            return static_cast<float>(atof(value->text.c_str()));
    }
    return defaultValue;
}

std::string TDUserDefault::getStringForKey(const char* key, const std::string& defaultValue)
{
    std::string legacy;
    if (takeLegacyText(key, legacy)) {
        putValue(key, Value::ofString(legacy));
        flush();
        return legacy;
    }
    const Value* value = storedValue(key);
    if (value == nullptr) {
        return defaultValue;
    }
    switch (value->type) {
        case Value::Type::Integer:
            return std::to_string(value->integer);
        case Value::Type::Float:
            // Gives "0.1" for 0.1f, where std::to_string would give "0.100000".
            return textFromFloat(value->real);
        case Value::Type::String:
            return value->text;
    }
    return defaultValue;
}

void TDUserDefault::setIntegerForKey(const char* key, int value)
{
    storeValue(key, Value::ofInteger(value));
}

void TDUserDefault::setFloatForKey(const char* key, float value)
{
    storeValue(key, Value::ofFloat(value));
}

void TDUserDefault::setStringForKey(const char* key, const std::string& value)
{
    storeValue(key, Value::ofString(value));
}

// Rebuilds the whole document from m_values, so elements that loadStore skipped are gone from the
// file after the next write.
void TDUserDefault::flush()
{
    if (!m_dirty) {
        return;
    }
    tinyxml2::XMLDocument document;
    document.InsertEndChild(document.NewDeclaration());
    tinyxml2::XMLElement* root = document.NewElement(kStoreRoot);
    document.InsertEndChild(root);
    for (const auto& [key, value] : m_values) {
        // The element name carries the type, and loadStore picks the conversion by it, so the
        // names must match there.
        const char* type = value.type == Value::Type::Integer ? "integer"
                           : value.type == Value::Type::Float ? "float"
                                                              : "string";
        tinyxml2::XMLElement* element = document.NewElement(type);
        element->SetAttribute("key", key.c_str());
        switch (value.type) {
            case Value::Type::Integer:
                element->SetText(value.integer);
                break;
            case Value::Type::Float:
                element->SetText(textFromFloat(value.real).c_str());
                break;
            case Value::Type::String:
                if (needsHexText(value.text)) {
                    // Tells loadStore to decode the text; without the mark the digits themselves
                    // would come back as the string.
                    element->SetAttribute("encoding", "hex");
                    element->SetText(hexFromText(value.text).c_str());
                } else {
                    element->SetText(value.text.c_str());
                }
                break;
        }
        root->InsertEndChild(element);
    }
    // The complete text is built in memory before the file is touched. CStrSize counts the
    // terminating zero, hence the minus one below.
    tinyxml2::XMLPrinter printer;
    document.Print(&printer);
    // The file holds the account password, so only its owner may read it.
    if (writeFileAtomically(m_storePath, std::string(printer.CStr(), printer.CStrSize() - 1), 0600)) {
        // Cleared only on success, so after a failed write the next flush tries again.
        m_dirty = false;
    }
}

// A missing file is the normal first start and leaves the map empty without a log line. A damaged
// one also leaves it empty, and the next successful flush that has changes replaces it.
void TDUserDefault::loadStore()
{
    FILE* file = fopen(m_storePath.c_str(), "rb");
    if (file == nullptr) {
        return;
    }
    tinyxml2::XMLDocument document;
    tinyxml2::XMLError error = document.LoadFile(file);
    // The document keeps its own copy of the content, so the file can be closed before the error
    // is looked at.
    fclose(file);
    const tinyxml2::XMLElement* root = document.RootElement();
    if (error != tinyxml2::XML_SUCCESS || root == nullptr || strcmp(root->Name(), kStoreRoot) != 0) {
        logMessage("the settings file %s is damaged; starting from defaults", m_storePath.c_str());
        return;
    }
    // Values go straight into the map, not through putValue, so loading does not mark the store
    // dirty. With a repeated key the last element wins, and unknown element names are passed over.
    for (const tinyxml2::XMLElement* element = root->FirstChildElement(); element != nullptr;
         element = element->NextSiblingElement()) {
        const char* key = element->Attribute("key");
        // GetText is null for an empty element, which stands for an empty string here.
        const char* text = element->GetText() != nullptr ? element->GetText() : "";
        if (key == nullptr) {
            continue;
        }
        if (strcmp(element->Name(), "integer") == 0) {
            m_values[key] = Value::ofInteger(decimalTextToInt(text));
        } else if (strcmp(element->Name(), "float") == 0) {
            m_values[key] = Value::ofFloat(strtof(text, nullptr));
        } else if (strcmp(element->Name(), "string") == 0) {
            m_values[key] =
                Value::ofString(element->Attribute("encoding", "hex") != nullptr ? textFromHex(text) : text);
        }
    }
}

// The pointer leads into m_values and sees later changes to that entry. The null test matters
// because a std::string cannot be built from a null pointer.
const TDUserDefault::Value* TDUserDefault::storedValue(const char* key) const
{
    if (key == nullptr) {
        return nullptr;
    }
    auto found = m_values.find(key);
    return found != m_values.end() ? &found->second : nullptr;
}

void TDUserDefault::storeValue(const char* key, Value value)
{
    if (key == nullptr) {
        logMessage("TDUserDefault: a value set without a key is ignored");
        return;
    }
    // A newer value makes the legacy one obsolete.
    std::unique_ptr<tinyxml2::XMLDocument> doc;
    // doc owns the node, so it has to stay alive until the deletion is done.
    if (tinyxml2::XMLElement* node = getXMLNodeForKey(key, doc)) {
        deleteNodeByKey(doc.get(), node);
    }
    putValue(key, std::move(value));
}

void TDUserDefault::putValue(const char* key, Value value)
{
    // Inserts or replaces. Setting an equal value still marks the store dirty.
    m_values[key] = std::move(value);
    m_dirty = true;
}

// Tests by opening for reading, so a file that cannot be opened counts as absent.
bool TDUserDefault::isXMLFileExist()
{
    FILE* file = fopen(m_xmlFilePath.c_str(), "r");
    if (file == nullptr) {
        return false;
    }
    fclose(file);
    return true;
}

// Reads and parses the legacy file anew on each call while it exists; once it is gone the cost is
// one failed open. The returned node belongs to doc and dies with it.
tinyxml2::XMLElement* TDUserDefault::getXMLNodeForKey(const char* key, std::unique_ptr<tinyxml2::XMLDocument>& doc)
{
    if (key == nullptr || !isXMLFileExist()) {
        return nullptr;
    }
    doc = std::make_unique<tinyxml2::XMLDocument>();
    unsigned long size = 0;
    std::unique_ptr<unsigned char[]> data(
        TDFileUtils::sharedFileUtils()->getFileData(m_xmlFilePath.c_str(), "rb", &size));
    if (!data) {
        logMessage("can not read xml file");
        return nullptr;
    }
    // Parse copies the bytes, so data may be freed on return while the nodes live on in doc.
    doc->Parse(reinterpret_cast<const char*>(data.get()), size);
    tinyxml2::XMLElement* root = doc->RootElement();
    if (root == nullptr) {
        logMessage("read root node error");
        return nullptr;
    }
    tinyxml2::XMLElement* node = root->FirstChildElement();
    if (node == nullptr) {
        // Every key has moved out: the legacy file has done its work.
        remove(m_xmlFilePath.c_str());
        return nullptr;
    }
    for (; node != nullptr; node = node->NextSiblingElement()) {
        // In the legacy file the key is the element's name, not an attribute; the first match is
        // taken.
        if (strcmp(node->Name(), key) == 0) {
            return node;
        }
    }
    return nullptr;
}

void TDUserDefault::deleteNodeByKey(tinyxml2::XMLDocument* doc, tinyxml2::XMLElement* node)
{
    if (doc == nullptr || node == nullptr) {
        return;
    }
    // Frees the node, so callers must not touch it afterwards. A file emptied by this is removed
    // by the next getXMLNodeForKey call.
    node->Parent()->DeleteChild(node);
    tinyxml2::XMLPrinter printer;
    doc->Print(&printer);
    writeFileAtomically(m_xmlFilePath, std::string(printer.CStr(), printer.CStrSize() - 1));
}

bool TDUserDefault::takeLegacyText(const char* key, std::string& text)
{
    std::unique_ptr<tinyxml2::XMLDocument> doc;
    tinyxml2::XMLElement* node = getXMLNodeForKey(key, doc);
    if (node == nullptr) {
        return false;
    }
    const char* content = node->GetText();
    bool hasContent = content != nullptr && content[0] != '\0';
    if (hasContent) {
        // Copied before the deletion below, since content points into the document's memory.
        text = content;
    }
    deleteNodeByKey(doc.get(), node);
    // An empty legacy element reports false, so the getter goes on to the stored value or the
    // default.
    return hasContent;
}

}  // namespace tide
