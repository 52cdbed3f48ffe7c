#include "engine/platform/linux/TDPlistParser.h"

#include <tinyxml2.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "engine/core/TDArray.h"
#include "engine/core/TDDictionary.h"
#include "engine/core/TDString.h"
#include "engine/platform/TDFileUtils.h"
#include "engine/platform/TDLog.h"

namespace tide {

namespace {

std::string integerText(const char* text)
{
    return std::to_string(strtoll(text != nullptr ? text : "", nullptr, 10));
}

// The shortest text that reads back as the same double, as the platform prints numbers.
std::string realText(const char* text)
{
    double value = strtod(text != nullptr ? text : "", nullptr);
    char buffer[64];
    for (int precision = 1; precision <= 17; ++precision) {
        snprintf(buffer, sizeof(buffer), "%.*g", precision, value);
        if (strtod(buffer, nullptr) == value) {
            break;
        }
    }
    return buffer;
}

void fillDictionary(const tinyxml2::XMLElement* dictElement, TDDictionary* dict);
void fillArray(const tinyxml2::XMLElement* arrayElement, TDArray* array);

// A new object (count 1) for one value element, or null for the types that are dropped.
TDObject* convertValue(const tinyxml2::XMLElement* element)
{
    const char* name = element->Name();
    const char* text = element->GetText();
    if (strcmp(name, "string") == 0) {
        return new TDString(text != nullptr ? text : "");
    }
    if (strcmp(name, "integer") == 0) {
        return new TDString(integerText(text));
    }
    if (strcmp(name, "real") == 0) {
        return new TDString(realText(text));
    }
    if (strcmp(name, "true") == 0) {
        return new TDString("1");
    }
    if (strcmp(name, "false") == 0) {
        return new TDString("0");
    }
    if (strcmp(name, "dict") == 0) {
        TDDictionary* dict = new TDDictionary();
        fillDictionary(element, dict);
        return dict;
    }
    if (strcmp(name, "array") == 0) {
        TDArray* array = new TDArray();
        fillArray(element, array);
        return array;
    }
    return nullptr;
}

void fillDictionary(const tinyxml2::XMLElement* dictElement, TDDictionary* dict)
{
    const tinyxml2::XMLElement* child = dictElement->FirstChildElement();
    while (child != nullptr) {
        if (strcmp(child->Name(), "key") != 0) {
            logMessage("plist: <%s> without a <key> skipped", child->Name());
            child = child->NextSiblingElement();
            continue;
        }
        const char* key = child->GetText() != nullptr ? child->GetText() : "";
        const tinyxml2::XMLElement* value = child->NextSiblingElement();
        if (value == nullptr) {
            logMessage("plist: key %s has no value", key);
            break;
        }
        if (TDObject* object = convertValue(value)) {
            dict->setObject(object, key);
            object->release();
        }
        child = value->NextSiblingElement();
    }
}

void fillArray(const tinyxml2::XMLElement* arrayElement, TDArray* array)
{
    for (const tinyxml2::XMLElement* child = arrayElement->FirstChildElement(); child != nullptr;
         child = child->NextSiblingElement()) {
        if (TDObject* object = convertValue(child)) {
            array->addObject(object);
            object->release();
        }
    }
}

// The top object element of the property list, when it has the expected name.
const tinyxml2::XMLElement* topObject(tinyxml2::XMLDocument& document, const std::string& fullPath,
                                      const char* expected)
{
    unsigned long size = 0;
    std::unique_ptr<unsigned char[]> data(TDFileUtils::sharedFileUtils()->getFileData(fullPath.c_str(), "rb", &size));
    if (!data) {
        return nullptr;
    }
    if (size >= 6 && memcmp(data.get(), "bplist", 6) == 0) {
        logMessage("plist: %s is a binary property list; only XML ones are read", fullPath.c_str());
        return nullptr;
    }
    if (document.Parse(reinterpret_cast<const char*>(data.get()), size) != tinyxml2::XML_SUCCESS) {
        logMessage("plist: %s is not valid XML: %s", fullPath.c_str(), document.ErrorStr());
        return nullptr;
    }
    const tinyxml2::XMLElement* root = document.RootElement();
    if (root != nullptr && strcmp(root->Name(), "plist") == 0) {
        root = root->FirstChildElement();
    }
    if (root == nullptr || strcmp(root->Name(), expected) != 0) {
        logMessage("plist: %s does not hold a <%s>", fullPath.c_str(), expected);
        return nullptr;
    }
    return root;
}

}  // namespace

bool readPlistDictionary(const std::string& fullPath, TDDictionary* into)
{
    tinyxml2::XMLDocument document;
    const tinyxml2::XMLElement* root = topObject(document, fullPath, "dict");
    if (root == nullptr) {
        return false;
    }
    fillDictionary(root, into);
    return true;
}

bool readPlistArray(const std::string& fullPath, TDArray* into)
{
    tinyxml2::XMLDocument document;
    const tinyxml2::XMLElement* root = topObject(document, fullPath, "array");
    if (root == nullptr) {
        return false;
    }
    fillArray(root, into);
    return true;
}

}  // namespace tide
