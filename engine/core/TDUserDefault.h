#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>

namespace tinyxml2 {
class XMLDocument;
class XMLElement;
}  // namespace tinyxml2

namespace tide {

// The small persistent key-value store of the client: integers, floats and strings
// kept in one settings file in the writable folder. Keys still held by the legacy
// "UserDefault.xml" of the caches folder move into the store one by one, the first
// time each is read or written; the legacy file goes once it holds no keys.
// Main thread only.
class TDUserDefault {
public:
    static TDUserDefault* sharedUserDefault();
    // Forgets the singleton without writing; the next use reads the settings file again.
    static void purgeSharedUserDefault();

    ~TDUserDefault();
    TDUserDefault(const TDUserDefault&) = delete;
    TDUserDefault& operator=(const TDUserDefault&) = delete;

    // The stored value (converted from another stored type), else the default.
    int getIntegerForKey(const char* key, int defaultValue = 0);
    float getFloatForKey(const char* key, float defaultValue = 0.0f);
    std::string getStringForKey(const char* key, const std::string& defaultValue = std::string());

    // Replace any earlier value of any type; nothing is written until flush.
    void setIntegerForKey(const char* key, int value);
    void setFloatForKey(const char* key, float value);
    void setStringForKey(const char* key, const std::string& value);

    // Writes pending changes to the settings file, atomically: a crash mid-write leaves
    // the previous file whole.
    void flush();

    // The settings file and the legacy file, fixed when the singleton is made.
    const std::string& getStorePath() const { return m_storePath; }
    const std::string& getXMLFilePath() const { return m_xmlFilePath; }

private:
    struct Value {
        enum class Type { Integer, Float, String };
        static Value ofInteger(int integer) { return Value{Type::Integer, integer, 0.0f, {}}; }
        static Value ofFloat(float real) { return Value{Type::Float, 0, real, {}}; }
        static Value ofString(std::string text) { return Value{Type::String, 0, 0.0f, std::move(text)}; }

        Type type;
        int integer;
        float real;
        std::string text;
    };

    TDUserDefault();
    void initXMLFilePath();
    void loadStore();
    const Value* storedValue(const char* key) const;
    // Removes the key from the legacy file, then puts the value.
    void storeValue(const char* key, Value value);
    void putValue(const char* key, Value value);

    bool isXMLFileExist();
    // The legacy element for the key, or null; doc receives the parsed file.
    tinyxml2::XMLElement* getXMLNodeForKey(const char* key, std::unique_ptr<tinyxml2::XMLDocument>& doc);
    // Deletes the element and saves the document over the legacy file.
    void deleteNodeByKey(tinyxml2::XMLDocument* doc, tinyxml2::XMLElement* node);
    // The legacy text of the key when it has some (the element is removed either way).
    bool takeLegacyText(const char* key, std::string& text);

    std::map<std::string, Value> m_values;
    bool m_dirty = false;
    std::string m_storePath;
    std::string m_xmlFilePath;

    static TDUserDefault* s_sharedUserDefault;
};

}  // namespace tide
