#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "json/JsonValue.h"
#include "net/ReplyDeclaration.h"

// What the reply check reads a single value by, and how it names where one sits: the words of
// its lines. The check's own (net/ReplyReads.h, net/ReplyQuickWalk.h, net/ReplyChecker.cpp).
namespace reply_check {

using JsonCore::Value;

// An id longer than this is no id: a key, a uid or a row number is short.
constexpr std::size_t kMaxIdLength = 64;
constexpr const char* kEllipsis = "\u2026";

// The order of an object's members, which the check walks alongside its fields.
constexpr JsonCore::Object::KeyLess keyLess{};

// Whether the first and the last word's worth of size bytes at a and at b are the same.
template <typename Word>
__attribute__((always_inline)) inline bool sameEnds(const char* a, const char* b, std::size_t size)
{
    Word x = 0;
    Word y = 0;
    Word xEnd = 0;
    Word yEnd = 0;
    std::memcpy(&x, a, sizeof(Word));
    std::memcpy(&y, b, sizeof(Word));
    std::memcpy(&xEnd, a + size - sizeof(Word), sizeof(Word));
    std::memcpy(&yEnd, b + size - sizeof(Word), sizeof(Word));
    return x == y && xEnd == yEnd;
}

// The hash of a short id by its first and last bytes and its size: an id a table is asked for
// is mostly under sixteen bytes, and hashing every byte costs more than the look-up it saves.
struct IdHash {
    std::size_t operator()(const std::string& id) const noexcept
    {
        const std::size_t size = id.size();
        const char* bytes = id.data();
        std::uint64_t first = 0;
        std::uint64_t last = 0;
        if (size >= 8) {
            std::memcpy(&first, bytes, 8);
            std::memcpy(&last, bytes + size - 8, 8);
        } else if (size >= 4) {
            std::uint32_t head = 0;
            std::uint32_t tail = 0;
            std::memcpy(&head, bytes, 4);
            std::memcpy(&tail, bytes + size - 4, 4);
            first = head;
            last = tail;
        } else {
            for (std::size_t i = 0; i < size; ++i) {
                first = (first << 8) | static_cast<unsigned char>(bytes[i]);
            }
        }
        const std::uint64_t mixed = (first ^ ((last << 31) | (last >> 33)) ^ size) * 0x9E3779B97F4A7C15ull;
        return static_cast<std::size_t>(mixed ^ (mixed >> 29));
    }
};

// Whether two keys are the same, compared a word at a time in place: the fast walk compares a
// member's key with its field's for every member of a long list, and most are short and the same,
// where a call to compare them would cost more than the key.
__attribute__((always_inline)) inline bool sameKey(const std::string& a, const std::string& b)
{
    const std::size_t size = a.size();
    if (size != b.size()) {
        return false;
    }
    const char* left = a.data();
    const char* right = b.data();
    std::uint64_t x = 0;
    std::uint64_t y = 0;
    if (size >= 8) {
        for (std::size_t i = 0; i + 8 < size; i += 8) {
            std::memcpy(&x, left + i, 8);
            std::memcpy(&y, right + i, 8);
            if (x != y) {
                return false;
            }
        }
        // The last eight, over what the loop compared.
        std::memcpy(&x, left + size - 8, 8);
        std::memcpy(&y, right + size - 8, 8);
        return x == y;
    }
    // Under eight: the first and the last four (or two) bytes, over each other.
    if (size >= 4) {
        return sameEnds<std::uint32_t>(left, right, size);
    }
    if (size >= 2) {
        return sameEnds<std::uint16_t>(left, right, size);
    }
    return size == 0 || left[0] == right[0];
}

// The whole number a text spells ("-7", "12"), within the int range.
inline bool wholeNumberText(const std::string& text, long long* number)
{
    if (text.empty() || text.size() > 11) {
        return false;
    }
    std::size_t start = text[0] == '-' ? 1 : 0;
    // "07" is no number's text: a whole number is written without leading zeros.
    if (start == text.size() || (text[start] == '0' && text.size() > start + 1)) {
        return false;
    }
    // Read through a pointer and a size of its own: a key of every entry of a long list.
    const char* digits = text.data();
    const std::size_t size = text.size();
    long long value = 0;
    for (std::size_t i = start; i < size; ++i) {
        const unsigned digit = static_cast<unsigned char>(digits[i]) - static_cast<unsigned>('0');
        if (digit > 9) {
            return false;
        }
        value = value * 10 + digit;
    }
    value = start == 1 ? -value : value;
    if (value < INT_MIN || value > INT_MAX) {
        return false;
    }
    *number = value;
    return true;
}

// The integer a value is, or its text where the declaration takes one.
inline bool integerOf(const Value& value, bool numberAsText, long long* number)
{
    if (value.isInteger()) {
        *number = value.getInt();
        return true;
    }
    return numberAsText && value.isString() && wholeNumberText(value.getString(), number);
}

// Sets why a value does not read; false, for a test that refuses it.
inline bool refuse(std::string* why, const char* reason)
{
    *why = reason;
    return false;
}

// How the log shows what came.
std::string cameAs(const Value& value);

// How the log shows what a value was read as ("nothing", "empty", 0).
std::string shownAs(const Value& value);

// The characters of a UTF-8 text, and the byte where the first limit of them end.
std::size_t characters(const std::string& text, std::size_t limit, std::size_t* cut);

// The characters of a text, or of an integer's digits.
std::size_t textLength(const Value& value);

inline bool isScalar(ReplyShape::Kind kind)
{
    return kind != ReplyShape::Kind::Any && kind != ReplyShape::Kind::Object && kind != ReplyShape::Kind::Keyed &&
           kind != ReplyShape::Kind::Entities && kind != ReplyShape::Kind::List && kind != ReplyShape::Kind::Text;
}

// The text an id is used as: an integer's decimal digits, or the text itself.
std::string idText(const Value& value);

// Where a value sits in a reply: a chain of steps on the stack, from the part ("data") through
// each member's key and each list's "[]", spelled out only when a line names it. Nearly every
// value reads, and a path written out for each would cost more than reading it.
class Path {
public:
    explicit Path(const char* part) : m_text(part), m_identity(step(0, part)) {}
    // The member key of the value at up: written ` "key"`.
    Path(const Path& up, const std::string& key) : m_up(&up), m_key(&key), m_identity(step(up.m_identity, &key)) {}
    // What follows up as written: "[]" for a list's entries, " []" for an object's keyed by ids.
    Path(const Path& up, const char* suffix) : m_up(&up), m_text(suffix), m_identity(step(up.m_identity, suffix)) {}

    // The same for every value of one place in the declaration (each entry of a list), told by
    // its steps' own addresses: what a check asks before it writes a path out.
    std::uint64_t identity() const { return m_identity; }
    // Whether this is the part itself ("data", "notice"), not a place within it.
    bool isPart() const { return m_up == nullptr; }

    std::string spelled() const
    {
        std::string text = m_up != nullptr ? m_up->spelled() : std::string();
        if (m_key != nullptr) {
            text += " \"";
            text += *m_key;
            text += '"';
        } else {
            text += m_text;
        }
        return text;
    }

private:
    static std::uint64_t step(std::uint64_t up, const void* at)
    {
        const auto bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(at));
        return (up ^ bits) * 0x9E3779B97F4A7C15ull + (up >> 29);
    }

    const Path* m_up = nullptr;
    const std::string* m_key = nullptr;
    const char* m_text = "";
    std::uint64_t m_identity;
};

}  // namespace reply_check
