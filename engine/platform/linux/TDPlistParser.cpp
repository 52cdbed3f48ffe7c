#include "engine/platform/linux/TDPlistParser.h"

#include <tinyxml2.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "engine/core/TDArray.h"
#include "engine/core/TDDictionary.h"
#include "engine/core/TDString.h"
#include "engine/core/TDUnicode.h"
#include "engine/platform/TDFileUtils.h"
#include "engine/platform/TDLog.h"

namespace tide {

namespace {

std::string integerText(const char* text)
{
    return std::to_string(strtoll(text != nullptr ? text : "", nullptr, 10));
}

// The shortest text that reads back as the same double, as the platform prints numbers.
std::string realText(double value)
{
    char buffer[64];
    for (int precision = 1; precision <= 17; ++precision) {
        snprintf(buffer, sizeof(buffer), "%.*g", precision, value);
        if (strtod(buffer, nullptr) == value) {
            break;
        }
    }
    return buffer;
}

// The binary form ("bplist00"): objects addressed through an offset table, described by
// the 32-byte trailer. Every offset, count and reference is checked against the bytes
// there. A sound file converts each reference once, so no more conversions than it has
// bytes: that bound and the nesting bound stop cyclic or self-multiplying files.
class BinaryPlist {
public:
    BinaryPlist(const unsigned char* data, size_t size, const std::string& label)
        : m_data(data), m_size(size), m_label(label)
    {
    }

    // A new object (count 1) for the top object, or null after a log line.
    TDObject* readTop()
    {
        if (m_size < 8 + 32 || memcmp(m_data, "bplist00", 8) != 0) {
            return fail("not a version 00 binary property list");
        }
        const unsigned char* trailer = m_data + m_size - 32;
        m_offsetSize = trailer[6];
        m_refSize = trailer[7];
        uint64_t objectCount = bigEndian(trailer + 8, 8);
        uint64_t top = bigEndian(trailer + 16, 8);
        uint64_t tableOffset = bigEndian(trailer + 24, 8);
        if (m_offsetSize < 1 || m_offsetSize > 8 || m_refSize < 1 || m_refSize > 8 || objectCount == 0 ||
            top >= objectCount || tableOffset >= m_size - 32 ||
            objectCount > (m_size - 32 - tableOffset) / m_offsetSize) {
            return fail("its trailer is damaged");
        }
        m_objectCount = objectCount;
        m_table = m_data + tableOffset;
        return readObject(top, 0);
    }

private:
    static constexpr int kMaxDepth = 512;

    TDObject* fail(const char* why)
    {
        logMessage("plist: %s: %s", m_label.c_str(), why);
        return nullptr;
    }

    static uint64_t bigEndian(const unsigned char* bytes, size_t count)
    {
        uint64_t value = 0;
        for (size_t i = 0; i < count; ++i) {
            value = (value << 8) | bytes[i];
        }
        return value;
    }

    // The offset of object `index`, or 0 when it lies outside the objects' bytes.
    size_t offsetOf(uint64_t index) const
    {
        uint64_t offset = bigEndian(m_table + index * m_offsetSize, m_offsetSize);
        return offset >= 8 && offset < static_cast<uint64_t>(m_table - m_data) ? static_cast<size_t>(offset) : 0;
    }

    bool has(size_t offset, uint64_t count) const { return offset <= m_size && count <= m_size - offset; }

    // The element count of a string, data, array or dictionary marker at `offset`; `start`
    // is set to the first byte after the marker and its count.
    bool lengthOf(size_t offset, uint64_t& length, size_t& start) const
    {
        length = m_data[offset] & 0x0f;
        start = offset + 1;
        if (length != 0x0f) {
            return true;
        }
        if (!has(start, 1) || (m_data[start] & 0xf0) != 0x10) {
            return false;
        }
        size_t width = size_t{1} << (m_data[start] & 0x0f);
        if (width > 8 || !has(start + 1, width)) {
            return false;
        }
        length = bigEndian(m_data + start + 1, width);
        start += 1 + width;
        return true;
    }

    TDObject* readObject(uint64_t index, int depth)
    {
        if (depth > kMaxDepth || m_conversionsLeft == 0) {
            return fail("nesting too deep, or more objects than the file holds (cyclic?)");
        }
        --m_conversionsLeft;
        size_t offset = offsetOf(index);
        if (offset == 0) {
            return fail("an object offset lies outside the file");
        }
        unsigned char marker = m_data[offset];
        unsigned char kind = marker >> 4;
        if (marker == 0x08 || marker == 0x09) {
            return new TDString(marker == 0x09 ? "1" : "0");
        }
        if (kind == 0x1) {
            size_t width = size_t{1} << (marker & 0x0f);
            if (width > 8 || !has(offset + 1, width)) {
                return fail("an integer is too wide or cut short");
            }
            uint64_t raw = bigEndian(m_data + offset + 1, width);
            // Eight-byte integers are signed; shorter ones are unsigned.
            long long value = static_cast<long long>(raw);
            return new TDString(std::to_string(value));
        }
        if (kind == 0x2) {
            size_t width = size_t{1} << (marker & 0x0f);
            if ((width != 4 && width != 8) || !has(offset + 1, width)) {
                return fail("a real is cut short");
            }
            uint64_t raw = bigEndian(m_data + offset + 1, width);
            double value = 0;
            if (width == 4) {
                uint32_t bits = static_cast<uint32_t>(raw);
                float single = 0;
                memcpy(&single, &bits, sizeof single);
                value = single;
            } else {
                memcpy(&value, &raw, sizeof value);
            }
            return new TDString(realText(value));
        }
        if (kind == 0x5 || kind == 0x6 || kind == 0xa || kind == 0xd) {
            uint64_t length = 0;
            size_t start = 0;
            if (!lengthOf(offset, length, start)) {
                return fail("a length is damaged");
            }
            if (kind == 0x5) {
                if (!has(start, length)) {
                    return fail("a string is cut short");
                }
                return new TDString(std::string(reinterpret_cast<const char*>(m_data + start), length));
            }
            if (kind == 0x6) {
                if (length > m_size / 2 || !has(start, length * 2)) {
                    return fail("a string is cut short");
                }
                return new TDString(utf16ToUtf8(m_data + start, length));
            }
            uint64_t refs = kind == 0xd ? length * 2 : length;
            if (length > m_size || !has(start, refs * m_refSize)) {
                return fail("a container is cut short");
            }
            return kind == 0xa ? readArray(start, length, depth) : readDictionary(start, length, depth);
        }
        // Null, data, dates and identifiers are dropped, as in the XML form.
        return nullptr;
    }

    uint64_t refAt(size_t start, uint64_t position) const
    {
        return bigEndian(m_data + start + position * m_refSize, m_refSize);
    }

    TDObject* readArray(size_t start, uint64_t length, int depth)
    {
        TDArray* array = new TDArray();
        for (uint64_t i = 0; i < length; ++i) {
            uint64_t ref = refAt(start, i);
            if (ref >= m_objectCount) {
                logMessage("plist: %s: an array element refers past the objects; skipped", m_label.c_str());
                continue;
            }
            if (TDObject* object = readObject(ref, depth + 1)) {
                array->addObject(object);
                object->release();
            }
        }
        return array;
    }

    TDObject* readDictionary(size_t start, uint64_t length, int depth)
    {
        TDDictionary* dict = new TDDictionary();
        for (uint64_t i = 0; i < length; ++i) {
            uint64_t keyRef = refAt(start, i);
            uint64_t valueRef = refAt(start, length + i);
            if (keyRef >= m_objectCount || valueRef >= m_objectCount) {
                logMessage("plist: %s: a dictionary entry refers past the objects; skipped", m_label.c_str());
                continue;
            }
            TDObject* key = readObject(keyRef, depth + 1);
            auto* keyText = dynamic_cast<TDString*>(key);
            TDObject* value = keyText != nullptr ? readObject(valueRef, depth + 1) : nullptr;
            if (keyText != nullptr && value != nullptr) {
                dict->setObject(value, keyText->getString());
            }
            safeRelease(value);
            safeRelease(key);
        }
        return dict;
    }

    static std::string utf16ToUtf8(const unsigned char* bytes, uint64_t units)
    {
        std::string out;
        for (uint64_t i = 0; i < units; ++i) {
            uint32_t code = (bytes[i * 2] << 8) | bytes[i * 2 + 1];
            if (code >= 0xd800 && code < 0xdc00 && i + 1 < units) {
                uint32_t low = (bytes[(i + 1) * 2] << 8) | bytes[(i + 1) * 2 + 1];
                if (low >= 0xdc00 && low < 0xe000) {
                    code = 0x10000 + ((code - 0xd800) << 10) + (low - 0xdc00);
                    ++i;
                }
            }
            appendUtf8(out, code);
        }
        return out;
    }

    const unsigned char* m_data;
    size_t m_size;
    std::string m_label;
    unsigned m_offsetSize = 0;
    unsigned m_refSize = 0;
    uint64_t m_objectCount = 0;
    const unsigned char* m_table = nullptr;
    size_t m_conversionsLeft = m_size;
};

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
        return new TDString(realText(strtod(text != nullptr ? text : "", nullptr)));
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

// The file's top object converted (a new object, count 1), in XML or binary form; null
// after a log line when it cannot be read or is not of the expected kind.
TDObject* readTopObject(const std::string& fullPath, const char* expected)
{
    unsigned long size = 0;
    std::unique_ptr<unsigned char[]> data(TDFileUtils::sharedFileUtils()->getFileData(fullPath.c_str(), "rb", &size));
    if (!data) {
        logMessage("plist: %s cannot be read", fullPath.c_str());
        return nullptr;
    }
    TDObject* top = nullptr;
    if (size >= 6 && memcmp(data.get(), "bplist", 6) == 0) {
        top = BinaryPlist(data.get(), size, fullPath).readTop();
    } else {
        tinyxml2::XMLDocument document;
        if (document.Parse(reinterpret_cast<const char*>(data.get()), size) != tinyxml2::XML_SUCCESS) {
            logMessage("plist: %s is not valid XML: %s", fullPath.c_str(), document.ErrorStr());
            return nullptr;
        }
        const tinyxml2::XMLElement* root = document.RootElement();
        if (root != nullptr && strcmp(root->Name(), "plist") == 0) {
            root = root->FirstChildElement();
        }
        top = root != nullptr ? convertValue(root) : nullptr;
    }
    bool expectedKind = strcmp(expected, "dict") == 0 ? dynamic_cast<TDDictionary*>(top) != nullptr
                                                      : dynamic_cast<TDArray*>(top) != nullptr;
    if (!expectedKind) {
        logMessage("plist: %s does not hold a <%s>", fullPath.c_str(), expected);
        safeRelease(top);
    }
    return top;
}

}  // namespace

bool readPlistDictionary(const std::string& fullPath, TDDictionary* into)
{
    auto* top = static_cast<TDDictionary*>(readTopObject(fullPath, "dict"));
    if (top == nullptr) {
        return false;
    }
    for (TDDictElement* element : *top) {
        into->setObject(element->getObject(), element->getStrKey());
    }
    top->release();
    return true;
}

bool readPlistArray(const std::string& fullPath, TDArray* into)
{
    auto* top = static_cast<TDArray*>(readTopObject(fullPath, "array"));
    if (top == nullptr) {
        return false;
    }
    into->addObjectsFromArray(top);
    top->release();
    return true;
}

}  // namespace tide
