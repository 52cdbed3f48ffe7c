#include "engine/core/linux/TDPlistParser.h"

#include <plist/plist.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "base/TDLog.h"
#include "engine/core/TDArray.h"
#include "engine/core/TDDictionary.h"
#include "engine/core/TDFileUtils.h"
#include "engine/core/TDString.h"

namespace tide {

namespace {

// Deeper nesting than this is taken for damage: no sprite sheet or lookup file comes close.
constexpr int kMaxDepth = 512;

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

uint64_t bigEndian(const unsigned char* bytes, size_t count)
{
    uint64_t value = 0;
    for (size_t i = 0; i < count; ++i) {
        value = (value << 8) | bytes[i];
    }
    return value;
}

// The library expands a binary file's shared references into a tree, following each one
// anew, so a few hundred bytes of containers that share (or contain) one another would
// cost it exponential time and memory. Before it sees a binary file, this walks the
// file's object graph once and refuses one that does not expand into a tree of at most as
// many nodes as the file has bytes, no deeper than kMaxDepth. Sound files always pass:
// every node of their tree costs at least one byte of reference.
class BinaryShapeCheck {
public:
    BinaryShapeCheck(const unsigned char* data, size_t size) : m_data(data), m_size(size) {}

    // Null when the file may be given to the library, else why not.
    const char* problem()
    {
        if (m_size < 8 + 32) {
            return "it is too short for a binary property list";
        }
        const unsigned char* trailer = m_data + m_size - 32;
        m_offsetSize = trailer[6];
        m_refSize = trailer[7];
        const uint64_t objectCount = bigEndian(trailer + 8, 8);
        const uint64_t top = bigEndian(trailer + 16, 8);
        const uint64_t tableOffset = bigEndian(trailer + 24, 8);
        if (m_offsetSize < 1 || m_offsetSize > 8 || m_refSize < 1 || m_refSize > 8 || objectCount == 0 ||
            top >= objectCount || tableOffset < 8 || tableOffset >= m_size - 32 ||
            objectCount > (m_size - 32 - tableOffset) / m_offsetSize) {
            return "its trailer is damaged";
        }
        m_objectCount = objectCount;
        m_tableOffset = static_cast<size_t>(tableOffset);
        m_state.assign(static_cast<size_t>(objectCount), kUnseen);
        m_expanded.assign(static_cast<size_t>(objectCount), 0);
        return walk(top);
    }

private:
    enum State : unsigned char { kUnseen, kOpen, kDone };

    struct Frame {
        uint64_t object;
        uint64_t childCount;
        uint64_t nextChild;
        size_t refs;  // where the child references start
    };

    // An iterative depth-first walk that sums each object's expanded size once.
    const char* walk(uint64_t top)
    {
        std::vector<Frame> stack;
        if (const char* why = enter(top, stack)) {
            return why;
        }
        while (!stack.empty()) {
            Frame& frame = stack.back();
            if (frame.nextChild == frame.childCount) {
                m_state[frame.object] = kDone;
                const uint64_t done = m_expanded[frame.object];
                stack.pop_back();
                if (!stack.empty() && (m_expanded[stack.back().object] += done) > m_size) {
                    return "it expands to more objects than it has bytes (shared or cyclic containers?)";
                }
                continue;
            }
            const uint64_t child = bigEndian(m_data + frame.refs + frame.nextChild * m_refSize, m_refSize);
            ++frame.nextChild;
            if (child >= m_objectCount) {
                return "a reference lies past the objects";
            }
            if (m_state[child] == kOpen) {
                return "a container holds itself (cyclic?)";
            }
            if (m_state[child] == kDone) {
                if ((m_expanded[frame.object] += m_expanded[child]) > m_size) {
                    return "it expands to more objects than it has bytes (shared or cyclic containers?)";
                }
                continue;
            }
            if (stack.size() >= static_cast<size_t>(kMaxDepth)) {
                return "it nests too deep";
            }
            const uint64_t parent = frame.object;
            if (const char* why = enter(child, stack)) {
                return why;
            }
            // A scalar is done at once; a container adds its size when its frame closes.
            if (m_state[child] == kDone && ++m_expanded[parent] > m_size) {
                return "it expands to more objects than it has bytes (shared or cyclic containers?)";
            }
        }
        return nullptr;
    }

    // The library asserts (ending the process) on a key holding a zero character, so such
    // keys are refused here; keys of other kinds it refuses itself.
    const char* checkKey(uint64_t object) const
    {
        if (object >= m_objectCount) {
            return "a reference lies past the objects";
        }
        const uint64_t offset = bigEndian(m_data + m_tableOffset + object * m_offsetSize, m_offsetSize);
        if (offset < 8 || offset >= m_tableOffset) {
            return "an object lies outside the file";
        }
        const unsigned char kind = m_data[offset] >> 4;
        if (kind != 0x5 && kind != 0x6 && kind != 0x7) {
            return nullptr;
        }
        uint64_t length = 0;
        size_t start = 0;
        if (!lengthOf(static_cast<size_t>(offset), length, start)) {
            return "a key's length is damaged";
        }
        const uint64_t unit = kind == 0x6 ? 2 : 1;
        if (length > m_tableOffset || length * unit > m_tableOffset - start) {
            return "a key is cut short";
        }
        for (uint64_t i = 0; i < length; ++i) {
            const unsigned char* at = m_data + start + i * unit;
            if (at[0] == 0 && (unit == 1 || at[1] == 0)) {
                return "a key holds a zero character";
            }
        }
        return nullptr;
    }

    // The element count after a marker at offset, and where the elements start; false when
    // the count's own bytes are damaged.
    bool lengthOf(size_t offset, uint64_t& length, size_t& start) const
    {
        length = m_data[offset] & 0x0F;
        start = offset + 1;
        if (length != 0x0F) {
            return true;
        }
        if (start >= m_tableOffset || (m_data[start] & 0xF0) != 0x10) {
            return false;
        }
        const size_t width = size_t{1} << (m_data[start] & 0x0F);
        if (width > 8 || width > m_tableOffset - start - 1) {
            return false;
        }
        length = bigEndian(m_data + start + 1, width);
        start += 1 + width;
        return true;
    }

    // Opens an object: a container is pushed with its references, anything else is done.
    const char* enter(uint64_t object, std::vector<Frame>& stack)
    {
        const uint64_t offset = bigEndian(m_data + m_tableOffset + object * m_offsetSize, m_offsetSize);
        if (offset < 8 || offset >= m_tableOffset) {
            return "an object lies outside the file";
        }
        m_expanded[object] = 1;
        const unsigned char kind = m_data[offset] >> 4;
        if (kind != 0xA && kind != 0xC && kind != 0xD) {
            m_state[object] = kDone;
            return nullptr;
        }
        uint64_t count = 0;
        size_t start = 0;
        if (!lengthOf(static_cast<size_t>(offset), count, start)) {
            return "a container's length is damaged";
        }
        const uint64_t children = kind == 0xD ? count * 2 : count;
        if (count > m_size || children > (m_tableOffset - start) / m_refSize) {
            return "a container is cut short";
        }
        if (kind == 0xD) {
            for (uint64_t i = 0; i < count; ++i) {
                if (const char* why = checkKey(bigEndian(m_data + start + i * m_refSize, m_refSize))) {
                    return why;
                }
            }
        }
        m_state[object] = kOpen;
        stack.push_back(Frame{object, children, 0, start});
        return nullptr;
    }

    const unsigned char* m_data;
    size_t m_size;
    unsigned m_offsetSize = 0;
    unsigned m_refSize = 0;
    uint64_t m_objectCount = 0;
    size_t m_tableOffset = 0;
    std::vector<State> m_state;
    std::vector<uint64_t> m_expanded;
};

// Turns the library's tree into engine containers, with the conversion rules of the
// platform: strings stay, numbers become their decimal text, dates and data are dropped.
class Converter {
public:
    explicit Converter(size_t maxNodes) : m_nodesLeft(maxNodes) {}

    // A new object (count 1), or null for a dropped type; null with `failed` set when the
    // tree is too deep or too large.
    TDObject* convert(plist_t node, int depth)
    {
        if (depth > kMaxDepth) {
            m_problem = "it nests too deep";
            return nullptr;
        }
        if (m_nodesLeft == 0) {
            m_problem = "it holds more objects than it has bytes";
            return nullptr;
        }
        --m_nodesLeft;
        switch (plist_get_node_type(node)) {
            case PLIST_STRING: {
                uint64_t length = 0;
                const char* text = plist_get_string_ptr(node, &length);
                return new TDString(text != nullptr ? std::string(text, static_cast<size_t>(length)) : std::string());
            }
            case PLIST_BOOLEAN: {
                uint8_t flag = 0;
                plist_get_bool_val(node, &flag);
                return new TDString(flag != 0 ? "1" : "0");
            }
            case PLIST_UINT: {
                // Stored as 64 bits; negative integers come back in two's complement.
                uint64_t raw = 0;
                plist_get_uint_val(node, &raw);
                return new TDString(std::to_string(static_cast<long long>(raw)));
            }
            case PLIST_REAL: {
                double value = 0;
                plist_get_real_val(node, &value);
                return new TDString(realText(value));
            }
            case PLIST_DICT:
                return convertDictionary(node, depth);
            case PLIST_ARRAY:
                return convertArray(node, depth);
            default:
                return nullptr;
        }
    }

    const char* problem() const { return m_problem; }

private:
    TDObject* convertDictionary(plist_t node, int depth)
    {
        auto* dict = new TDDictionary();
        plist_dict_iter iterator = nullptr;
        plist_dict_new_iter(node, &iterator);
        // Each member's key is found from its value and checked before it is read: the
        // library's own key reader asserts on what it does not expect.
        const uint32_t count = plist_dict_get_size(node);
        for (uint32_t i = 0; i < count && m_problem == nullptr; ++i) {
            plist_t value = nullptr;
            plist_dict_next_item(node, iterator, nullptr, &value);
            plist_t keyNode = value != nullptr ? plist_dict_item_get_key(value) : nullptr;
            if (keyNode == nullptr || plist_get_node_type(keyNode) != PLIST_KEY) {
                m_problem = "a dictionary's keys and values do not pair up";
                break;
            }
            char* key = nullptr;
            plist_get_key_val(keyNode, &key);
            TDObject* object = convert(value, depth + 1);
            if (object != nullptr && key != nullptr) {
                dict->setObject(object, key);
            }
            safeRelease(object);
            free(key);
        }
        free(iterator);
        return dict;
    }

    TDObject* convertArray(plist_t node, int depth)
    {
        auto* array = new TDArray();
        const uint32_t count = plist_array_get_size(node);
        for (uint32_t i = 0; i < count && m_problem == nullptr; ++i) {
            if (TDObject* object = convert(plist_array_get_item(node, i), depth + 1)) {
                array->addObject(object);
                object->release();
            }
        }
        return array;
    }

    size_t m_nodesLeft;
    const char* m_problem = nullptr;
};

}  // namespace

TDObject* createPlistObject(const unsigned char* data, size_t size, const std::string& label)
{
    const bool binary = size >= 8 && memcmp(data, "bplist00", 8) == 0;
    if (binary) {
        if (const char* why = BinaryShapeCheck(data, size).problem()) {
            logMessage("plist: %s is damaged: %s", label.c_str(), why);
            return nullptr;
        }
    }
    if (size == 0 || size > UINT32_MAX) {
        logMessage("plist: %s is damaged: it is empty or too large", label.c_str());
        return nullptr;
    }
    plist_t root = nullptr;
    plist_from_memory(reinterpret_cast<const char*>(data), static_cast<uint32_t>(size), &root);
    if (root == nullptr) {
        logMessage("plist: %s is damaged: it is not a readable %s property list", label.c_str(),
                   binary ? "binary" : "XML");
        return nullptr;
    }
    const plist_type topType = plist_get_node_type(root);
    if (topType != PLIST_DICT && topType != PLIST_ARRAY) {
        plist_free(root);
        logMessage("plist: %s holds neither a <dict> nor an <array>", label.c_str());
        return nullptr;
    }
    Converter converter(size);
    TDObject* top = converter.convert(root, 0);
    plist_free(root);
    if (converter.problem() != nullptr) {
        logMessage("plist: %s is damaged: %s", label.c_str(), converter.problem());
        safeRelease(top);
        return nullptr;
    }
    return top;
}

namespace {

// The file's top object (a new object, count 1) when it is of the expected kind; null
// after one log line otherwise.
template <class Container>
Container* readTopObject(const std::string& fullPath, const char* expected)
{
    unsigned long size = 0;
    std::unique_ptr<unsigned char[]> data(TDFileUtils::sharedFileUtils()->getFileData(fullPath.c_str(), "rb", &size));
    if (!data) {
        logMessage("plist: %s cannot be read", fullPath.c_str());
        return nullptr;
    }
    TDObject* top = createPlistObject(data.get(), size, fullPath);
    if (top == nullptr) {
        return nullptr;
    }
    auto* container = dynamic_cast<Container*>(top);
    if (container == nullptr) {
        logMessage("plist: %s does not hold a <%s>", fullPath.c_str(), expected);
        top->release();
    }
    return container;
}

}  // namespace

bool readPlistDictionary(const std::string& fullPath, TDDictionary* into)
{
    TDDictionary* top = readTopObject<TDDictionary>(fullPath, "dict");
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
    TDArray* top = readTopObject<TDArray>(fullPath, "array");
    if (top == nullptr) {
        return false;
    }
    into->addObjectsFromArray(top);
    top->release();
    return true;
}

}  // namespace tide
