#include "json/JsonReader.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <istream>
#include <tuple>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/TDLog.h"
#include "base/TDUnicode.h"
#include "json/JsonPool.h"
#include "json/JsonValue.h"

namespace JsonCore {

namespace detail {

// The reader fills payloads in place rather than through copies.
class ReaderAccess {
public:
    static std::string& resetString(Value& value)
    {
        if (value.m_type == kString) {
            value.m_string->clear();
        } else {
            std::string* payload = detail::poolNew<std::string>();
            releaseUnlessNull(value);
            value.m_type = kString;
            value.m_string = payload;
        }
        return *value.m_string;
    }

    static Object& resetObject(Value& value)
    {
        if (value.m_type == kObject) {
            value.m_object->clear();
        } else {
            Object* payload = new Object();
            releaseUnlessNull(value);
            value.m_type = kObject;
            value.m_object = payload;
        }
        return *value.m_object;
    }

    // Members are made as their keys are read and handed to their object at its end.
    // Flattened, so that the key's own construction is not a call more per member, and kept
    // out of line, as flattening holds only for a function's own body.
    __attribute__((noinline, flatten)) static MemberNode* makeMember(const char* key, size_t length)
    {
        return poolNew<MemberNode>(key, length);
    }
    static void dropMember(MemberNode* node) { poolDelete(node); }
    static void adoptMembers(Object& object, MemberNode* const* nodes, size_t count)
    {
        object.adoptInKeyOrder(nodes, static_cast<uint32_t>(count));
    }

    // A member whose value could not be read (the text ended, or it was nested too deep)
    // while another of the same key may come before it: of such a key, the last member
    // that was read stays, as if each had been read into the same member in turn.
    static void markUnread(Value& value) { value.m_type = kUnread; }
    static bool isUnread(const Value& value) { return value.m_type == kUnread; }
    static void clearUnread(Value& value) { value.m_type = kNull; }

    // Flattened and out of line as makeMember is.
    __attribute__((noinline, flatten)) static void setString(Value& value, const char* begin, const char* end)
    {
        if (value.m_type == kString) {
            value.m_string->assign(begin, static_cast<size_t>(end - begin));
            return;
        }
        std::string* payload = detail::poolNew<std::string>(begin, static_cast<size_t>(end - begin));
        releaseUnlessNull(value);
        value.m_type = kString;
        value.m_string = payload;
    }

    static void setInt(Value& value, int number)
    {
        releaseUnlessNull(value);
        value.m_type = kInteger;
        value.m_int = number;
    }

    static void setDouble(Value& value, double number)
    {
        releaseUnlessNull(value);
        value.m_type = kDouble;
        value.m_double = number;
    }

    static Array::Elements& resetArray(Value& value)
    {
        if (value.m_type == kArray) {
            value.m_array->clear();
        } else {
            Array* payload = new Array();
            releaseUnlessNull(value);
            value.m_type = kArray;
            value.m_array = payload;
        }
        return value.m_array->m_values;
    }

private:
    // A tag no value otherwise has; it never leaves the reader.
    static constexpr ValueType kUnread = static_cast<ValueType>(7);

    // Most values read land in a fresh null, which needs no call to release.
    static void releaseUnlessNull(Value& value)
    {
        if (value.m_type != kNull) {
            value.release();
        }
    }
};

}  // namespace detail

namespace {

using detail::MemberNode;
using detail::ReaderAccess;
using tide::appendUtf8;

constexpr int kEnd = -1;

// The problems of one read, told in one plain line on standard output once the read ends:
// the first in full, the rest as a count. A text that is no JSON at all (a failure page of
// plain text or markup) has a problem at nearly every character.
class Problems {
public:
    Problems() = default;
    ~Problems()
    {
        if (m_count == 0) {
            return;
        }
        if (m_count > 1) {
            const unsigned long more = m_count - 1;
            m_first += " (and " + std::to_string(more) + (more == 1 ? " more problem" : " more problems") +
                       " in the same text)";
        }
        m_first.push_back('\n');
        fwrite(m_first.data(), 1, m_first.size(), stdout);
        fflush(stdout);
    }
    Problems(const Problems&) = delete;
    Problems& operator=(const Problems&) = delete;

    void add(const char* line)
    {
        if (m_count++ == 0) {
            m_first = line;
        }
    }
    void addCharacter(const char* before, int c, const char* after)
    {
        if (m_count++ == 0) {
            m_first = before;
            m_first.push_back(static_cast<char>(c));
            m_first.append(after);
        }
    }

private:
    std::string m_first;
    unsigned long m_count = 0;
};

bool isWhite(int c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isDigit(int c)
{
    return c >= '0' && c <= '9';
}

int hexDigitValue(int c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return c - 'a' + 10;
}

// Integer text is an optional "-" and digits, read into number; false, number untouched, when
// it is past the 32-bit range. Text without digits reads 0.
bool convertInteger(const char* begin, const char* end, int& number)
{
    bool negative = begin < end && *begin == '-';
    if (negative) {
        ++begin;
    }
    int64_t magnitude = 0;
    const int64_t limit = negative ? -static_cast<int64_t>(INT_MIN) : INT_MAX;
    for (; begin < end; ++begin) {
        magnitude = magnitude * 10 + (*begin - '0');
        if (magnitude > limit) {
            return false;
        }
    }
    number = static_cast<int>(negative ? -magnitude : magnitude);
    return true;
}

// Decimal conversion of the C locale; text that does not convert reads 0.0 and a
// magnitude beyond the double range reads the largest finite double of its sign.
double convertDouble(const char* begin, const char* end)
{
    double value = 0.0;
    std::from_chars_result result = std::from_chars(begin, end, value);
    if (result.ec == std::errc::invalid_argument) {
        return 0.0;
    }
    if (result.ec == std::errc::result_out_of_range) {
        static locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
        // The text is a copy here: strtod needs it terminated.
        value = strtod_l(std::string(begin, end).c_str(), nullptr, cLocale);
        if (std::isinf(value)) {
            value = std::signbit(value) ? -DBL_MAX : DBL_MAX;
        }
    }
    return value;
}

// The first quote or backslash from p on, or end.
inline const char* scanPlainRun(const char* p, const char* end)
{
#if defined(__SSE2__)
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    while (end - p >= 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const unsigned stops = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(block, quote), _mm_cmpeq_epi8(block, backslash))));
        if (stops != 0) {
            return p + __builtin_ctz(stops);
        }
        p += 16;
    }
#endif
    while (p < end && *p != '"' && *p != '\\') {
        ++p;
    }
    return p;
}

// The double of a decimal text whose digits make mantissa (at most 19 of them, so it is
// exact) times ten to the exponent: where both factors are exact doubles, one rounding
// gives the correctly rounded value, as the conversion of the whole text gives; otherwise
// the text is converted.
double convertDecimal(uint64_t mantissa, int exponent, bool negative, const char* begin, const char* end)
{
#if FLT_EVAL_METHOD == 0
    static const double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                          1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    if (mantissa <= (uint64_t{1} << 53) && exponent >= -22 && exponent <= 22) {
        double value = static_cast<double>(mantissa);
        value = exponent < 0 ? value / kPowersOfTen[-exponent] : value * kPowersOfTen[exponent];
        return negative ? -value : value;
    }
#else
    static_cast<void>(mantissa);
    static_cast<void>(exponent);
    static_cast<void>(negative);
#endif
    return convertDouble(begin, end);
}

#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
// The decimal digits that start the eight bytes from p: how many (up to eight) and their value.
struct WordDigits {
    int count;
    uint64_t value;
};

inline WordDigits readWordDigits(const char* p)
{
    uint64_t word;
    std::memcpy(&word, p, sizeof(word));
    // Digits become bytes 0 to 9; any other byte has a bit in its high half, itself or
    // plus 6. A carry out of a byte only reaches later bytes, past the first non-digit.
    const uint64_t values = word ^ 0x3030303030303030u;
    const uint64_t others = (values | (values + 0x0606060606060606u)) & 0xF0F0F0F0F0F0F0F0u;
    const int count = others == 0 ? 8 : __builtin_ctzll(others) >> 3;
    if (count == 0) {
        return {0, 0};
    }
    // The digits to the top, the first the most significant; then pairs, fours, eight.
    uint64_t number = values << (8 * (8 - count));
    number = number * 10 + (number >> 8);
    number = (((number & 0x000000FF000000FFu) * (100 + (uint64_t{1000000} << 32))) +
              (((number >> 16) & 0x000000FF000000FFu) * (1 + (uint64_t{10000} << 32)))) >>
             32;
    return {count, number};
}
#endif

// Reads the decimal digits from p on into mantissa (times ten per digit, wrapping past 19
// digits), answering where they end. Eight bytes at a time where the text has them: a
// number's length is not known ahead, and a loop per digit mispredicts its end.
inline const char* readDigits(const char* p, const char* end, uint64_t& mantissa)
{
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    static const uint64_t kScales[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};
    while (end - p >= 8) {
        const WordDigits digits = readWordDigits(p);
        if (digits.count == 0) {
            return p;
        }
        mantissa = mantissa * kScales[digits.count] + digits.value;
        p += digits.count;
        if (digits.count < 8) {
            return p;
        }
    }
#endif
    while (p < end && isDigit(*p)) {
        mantissa = mantissa * 10 + static_cast<uint64_t>(*p - '0');
        ++p;
    }
    return p;
}

// A short integer, one to seven digits (not starting with two zeros) and then a character
// that cannot continue a number, read from one word of the text: the usual member, where a
// call to readPlainNumberAt would cost more than the reading. Null for anything else.
__attribute__((always_inline)) inline const char* readShortInteger(const char* p, const char* end, Value& result)
{
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    if (end - p < 8) {
        return nullptr;
    }
    const WordDigits digits = readWordDigits(p);
    if (digits.count == 0 || digits.count == 8) {
        return nullptr;
    }
    const char stop = p[digits.count];
    if (stop == '.' || stop == 'e' || stop == 'E' || stop == '-' || (digits.count > 1 && p[0] == '0' && p[1] == '0')) {
        return nullptr;
    }
    ReaderAccess::setInt(result, static_cast<int>(digits.value));
    return p + digits.count;
#else
    static_cast<void>(p);
    static_cast<void>(end);
    static_cast<void>(result);
    return nullptr;
#endif
}

// A number in the plain form (optional "-", digits, optional fraction, optional exponent
// with digits) from begin, ending at a character that cannot continue it: converted in
// place, giving what the general path gives, and answering where it ends. Anything else
// answers null and is left to the general path.
const char* readPlainNumberAt(const char* begin, const char* end, Value& result)
{
    const char* p = begin;
    const bool negative = p < end && *p == '-';
    if (negative) {
        ++p;
    }
    const char* digits = p;
    // Every digit read, integer and fraction: exact up to 19 of them.
    uint64_t mantissa = 0;
    p = readDigits(p, end, mantissa);
    const ptrdiff_t integerDigits = p - digits;
    // Two leading zeros end an unsigned number early on the general path.
    if (integerDigits == 0 || (!negative && integerDigits > 1 && digits[0] == '0' && digits[1] == '0')) {
        return nullptr;
    }
    bool isDouble = false;
    ptrdiff_t fractionDigits = 0;
    if (p < end && *p == '.') {
        const char* fraction = ++p;
        p = readDigits(p, end, mantissa);
        fractionDigits = p - fraction;
        if (fractionDigits == 0) {
            return nullptr;
        }
        isDouble = true;
    }
    int exponent = 0;
    if (p < end && (*p == 'e' || *p == 'E')) {
        ++p;
        const bool negativeExponent = p < end && *p == '-';
        if (p < end && (*p == '-' || *p == '+')) {
            ++p;
        }
        const char* exponentDigits = p;
        while (p < end && isDigit(*p)) {
            // Beyond any double's range either way; kept from overflowing.
            if (exponent < 100000) {
                exponent = exponent * 10 + (*p - '0');
            }
            ++p;
        }
        if (p == exponentDigits) {
            return nullptr;
        }
        exponent = negativeExponent ? -exponent : exponent;
        isDouble = true;
    }
    if (p < end && (isDigit(*p) || *p == '.' || *p == 'e' || *p == 'E' || *p == '-')) {
        return nullptr;
    }
    const ptrdiff_t allDigits = integerDigits + fractionDigits;
    if (isDouble) {
        const double value =
            allDigits <= 19 ? convertDecimal(mantissa, exponent - static_cast<int>(fractionDigits), negative, begin, p)
                            : convertDouble(begin, p);
        ReaderAccess::setDouble(result, value);
        return p;
    }
    if (allDigits > 19) {
        // Leading zeros aside, far past the 32-bit range: left to the general path.
        return nullptr;
    }
    const uint64_t limit = negative ? uint64_t{1} << 31 : INT_MAX;
    if (mantissa > limit) {
        // Past the 32-bit range: the double it is, as the general path reads it.
        ReaderAccess::setDouble(result, convertDecimal(mantissa, 0, negative, begin, p));
        return p;
    }
    const int64_t magnitude = static_cast<int64_t>(mantissa);
    ReaderAccess::setInt(result, static_cast<int>(negative ? -magnitude : magnitude));
    return p;
}

// Input from a character range (the fast path of loadFromString).
class TextSource {
public:
    TextSource(const char* begin, const char* end) : m_position(begin), m_end(end) {}

    int get() { return m_position < m_end ? static_cast<unsigned char>(*m_position++) : kEnd; }
    // Puts back the character that the last get returned (never the end).
    void unget() { --m_position; }
    // Consumes the next character when it is c.
    bool takeIf(char c)
    {
        if (m_position < m_end && *m_position == c) {
            ++m_position;
            return true;
        }
        return false;
    }
    // True when a character follows and it is not white space; consumes nothing.
    bool nextIsPlain() const { return m_position < m_end && !isWhite(static_cast<unsigned char>(*m_position)); }
    // Appends the run of bytes that need no decoding inside a string.
    void takePlainRun(std::string& out)
    {
        const char* start = m_position;
        m_position = plainRunEnd();
        out.append(start, static_cast<size_t>(m_position - start));
    }

    // A string with no escape whose closing quote is in the text: its bytes go straight
    // into result and true is answered. Otherwise nothing is consumed.
    bool takeSimpleString(std::string& result)
    {
        const char* begin;
        const char* end;
        if (!takeSimpleString(begin, end)) {
            return false;
        }
        result.assign(begin, static_cast<size_t>(end - begin));
        return true;
    }

    // The same, answering where the bytes lie in the text.
    bool takeSimpleString(const char*& begin, const char*& end)
    {
        const char* stop = plainRunEnd();
        if (stop == m_end || *stop != '"') {
            return false;
        }
        begin = m_position;
        end = stop;
        m_position = stop + 1;
        return true;
    }

    const char* position() const { return m_position; }
    const char* end() const { return m_end; }
    void moveTo(const char* position) { m_position = position; }

private:
    const char* plainRunEnd() const { return scanPlainRun(m_position, m_end); }

    const char* m_position;
    const char* m_end;
};

// Input from a stream buffer, with one character of put-back of its own so that any
// buffer works; what is left over goes back to the stream at the end.
class StreamSource {
public:
    explicit StreamSource(std::istream& stream) : m_stream(stream), m_buffer(stream.rdbuf()) {}

    int get()
    {
        if (m_putBack) {
            m_putBack = false;
            return m_last;
        }
        int c = m_buffer ? m_buffer->sbumpc() : std::char_traits<char>::eof();
        if (c == std::char_traits<char>::eof()) {
            m_ended = true;
            return kEnd;
        }
        m_last = static_cast<unsigned char>(c);
        return m_last;
    }
    void unget() { m_putBack = true; }
    bool takeIf(char c)
    {
        int next = get();
        if (next == static_cast<unsigned char>(c)) {
            return true;
        }
        if (next != kEnd) {
            unget();
        }
        return false;
    }
    bool nextIsPlain()
    {
        int next = get();
        if (next == kEnd) {
            return false;
        }
        unget();
        return !isWhite(next);
    }
    void takePlainRun(std::string& out)
    {
        for (;;) {
            int c = get();
            if (c == kEnd) {
                return;
            }
            if (c == '"' || c == '\\') {
                unget();
                return;
            }
            out.push_back(static_cast<char>(c));
        }
    }
    bool takeSimpleString(std::string&) { return false; }
    bool takeSimpleString(const char*&, const char*&) { return false; }
    // Leaves the stream just after what was read.
    void finish()
    {
        if (m_putBack && m_buffer->sputbackc(static_cast<char>(m_last)) == std::char_traits<char>::eof()) {
            m_stream.setstate(std::ios::failbit);
        }
        if (m_ended) {
            m_stream.setstate(std::ios::eofbit);
        }
    }

private:
    std::istream& m_stream;
    std::streambuf* m_buffer;
    int m_last = 0;
    bool m_putBack = false;
    bool m_ended = false;
};

// The element stack and the string buffer outlive each read on their thread: growing a
// fresh stack on every read costs more than the read's own small allocations (each growth
// is a large request, which makes the allocator sort through every small block freed
// since the last one).
struct ReaderScratch {
    std::vector<Value> elements;
    std::vector<MemberNode*> members;
    std::string text;
};

thread_local ReaderScratch t_scratch;

// Larger scratch than this is given back after the read rather than kept.
constexpr size_t kKeptElements = 64 * 1024;
constexpr size_t kKeptMembers = 64 * 1024;
constexpr size_t kKeptTextBytes = 64 * 1024;

template <class Source>
class Reader {
public:
    explicit Reader(Source& source) : m_in(source)
    {
        // Swapped out rather than referenced, so a read nested in this one would start afresh.
        m_elements.swap(t_scratch.elements);
        m_members.swap(t_scratch.members);
        m_text.swap(t_scratch.text);
    }
    ~Reader()
    {
        m_elements.clear();
        if (m_elements.capacity() <= kKeptElements) {
            m_elements.swap(t_scratch.elements);
        }
        // Members left here belong to no object: a read cut short by a failed allocation.
        for (MemberNode* node : m_members) {
            if (node != nullptr) {
                ReaderAccess::dropMember(node);
            }
        }
        m_members.clear();
        if (m_members.capacity() <= kKeptMembers) {
            m_members.swap(t_scratch.members);
        }
        if (m_text.capacity() <= kKeptTextBytes) {
            m_text.swap(t_scratch.text);
        }
    }
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    // Reads one value into result; false when nothing was stored (the input ended before a
    // value began, or the value was nested too deep).
    bool readValue(Value& result, int depth)
    {
        for (;;) {
            int c = m_in.get();
            switch (c) {
                case kEnd:
                    return false;
                case '{':
                case '[':
                    if (depth >= kMaxReadDepth) {
                        tide::logMessage("JSON nested deeper than %d levels; skipping the nested value", kMaxReadDepth);
                        skipNested();
                        return false;
                    }
                    if (c == '{') {
                        readObject(ReaderAccess::resetObject(result), depth);
                    } else {
                        readArray(ReaderAccess::resetArray(result), depth);
                    }
                    return true;
                case '"': {
                    const char* begin;
                    const char* end;
                    if (m_in.takeSimpleString(begin, end)) {
                        ReaderAccess::setString(result, begin, end);
                    } else {
                        readString(ReaderAccess::resetString(result));
                    }
                    return true;
                }
                case 'n':
                    if (matchLiteral("ull", true)) {
                        result.setNull();
                        return true;
                    }
                    break;
                case 't':
                    if (matchLiteral("rue", false)) {
                        result.setBoolean(true);
                        return true;
                    }
                    break;
                case 'f':
                    if (matchLiteral("alse", false)) {
                        result.setBoolean(false);
                        return true;
                    }
                    break;
                case '-':
                case '0':
                case '1':
                case '2':
                case '3':
                case '4':
                case '5':
                case '6':
                case '7':
                case '8':
                case '9':
                    m_in.unget();
                    readNumber(result);
                    return true;
                case ' ':
                case '\t':
                case '\n':
                case '\r':
                    break;
                default:
                    m_problems.addCharacter("Invalid character found: '", c, "'");
                    break;
            }
        }
    }

private:
    int skipWhiteSpace()
    {
        int c;
        do {
            c = m_in.get();
        } while (isWhite(c));
        return c;
    }

    // Matches the rest of a literal; a differing character is consumed.
    bool matchLiteral(const char* rest, bool reportProblems)
    {
        for (; *rest; ++rest) {
            int c = m_in.get();
            if (c == kEnd) {
                if (reportProblems) {
                    m_problems.add("json input ends incorrectly");
                }
                return false;
            }
            if (c != static_cast<unsigned char>(*rest)) {
                if (reportProblems) {
                    m_problems.add("invalid characters found");
                }
                return false;
            }
        }
        return true;
    }

    // After the opening quote. The result changes only when the closing quote is found.
    void readString(std::string& result)
    {
        if (m_in.takeSimpleString(result)) {
            return;
        }
        std::string& text = m_text;
        text.clear();
        uint32_t pendingHigh = 0;
        for (;;) {
            // A pending high surrogate waits to see whether a low one follows at once.
            if (pendingHigh == 0) {
                m_in.takePlainRun(text);
            }
            int c = m_in.get();
            if (c == kEnd) {
                return;
            }
            if (c == '"') {
                flushSurrogate(text, pendingHigh);
                result.assign(text);
                return;
            }
            if (c != '\\') {
                flushSurrogate(text, pendingHigh);
                text.push_back(static_cast<char>(c));
                continue;
            }
            // A backslash: the escaped character follows.
            c = m_in.get();
            if (c == kEnd) {
                return;
            }
            if (c != 'u') {
                flushSurrogate(text, pendingHigh);
            }
            switch (c) {
                case '"':
                case '/':
                case '\\':
                    text.push_back(static_cast<char>(c));
                    break;
                case 'b':
                    text.push_back('\b');
                    break;
                case 'f':
                    text.push_back('\f');
                    break;
                case 'n':
                    text.push_back('\n');
                    break;
                case 'r':
                    text.push_back('\r');
                    break;
                case 't':
                    text.push_back('\t');
                    break;
                case 'u':
                    readUnicodeEscape(text, pendingHigh);
                    break;
                default:
                    // An unknown escape is dropped with its backslash.
                    break;
            }
        }
    }

    static void flushSurrogate(std::string& text, uint32_t& pendingHigh)
    {
        if (pendingHigh != 0) {
            appendUtf8(text, pendingHigh);
            pendingHigh = 0;
        }
    }

    // Four hexadecimal digits; a surrogate pair written as two escapes in a row becomes
    // one character (each half encoded alone would be invalid UTF-8 that no text renderer
    // or server accepts), any other code point is encoded on its own.
    void readUnicodeEscape(std::string& text, uint32_t& pendingHigh)
    {
        uint32_t cp = 0;
        bool valid = true;
        for (int i = 0; i < 4; ++i) {
            int c = m_in.get();
            if (c == kEnd) {
                valid = false;
                break;
            }
            if (!Value::isHexDigit(static_cast<char>(c))) {
                m_problems.add("Invalid \\u character, skipping it.");
                valid = false;
                continue;
            }
            cp = cp * 16 + static_cast<uint32_t>(hexDigitValue(c));
        }
        if (!valid) {
            flushSurrogate(text, pendingHigh);
            return;
        }
        if (pendingHigh != 0 && cp >= 0xDC00 && cp <= 0xDFFF) {
            appendUtf8(text, 0x10000 + ((pendingHigh - 0xD800) << 10) + (cp - 0xDC00));
            pendingHigh = 0;
            return;
        }
        flushSurrogate(text, pendingHigh);
        if (cp >= 0xD800 && cp <= 0xDBFF) {
            pendingHigh = cp;
        } else {
            appendUtf8(text, cp);
        }
    }

    // After "{". The members gather on a stack shared by every level and go to their object
    // at its end, so that its index is made once, at its final size.
    void readObject(Object& object, int depth)
    {
        const size_t first = m_members.size();
        bool inKeyOrder = true;
        readMembers(first, inKeyOrder, depth);
        MemberNode** nodes = m_members.data() + first;
        size_t count = m_members.size() - first;
        if (!inKeyOrder) {
            count = sortMembers(nodes, count);
        }
        ReaderAccess::adoptMembers(object, nodes, count);
        m_members.resize(first);
    }

    void readMembers(size_t first, bool& inKeyOrder, int depth)
    {
        if constexpr (std::is_same_v<Source, TextSource>) {
            if (!readCompactMembers(first, inKeyOrder, depth)) {
                return;
            }
        }
        std::string key;
        for (;;) {
            int c = m_in.get();
            if (c == kEnd || c == '}') {
                return;
            }
            if (isWhite(c)) {
                continue;
            }
            if (c != '"') {
                m_problems.addCharacter("Expected '\"', got '", c, "', ignoring it.");
                continue;
            }
            // A plain key is taken from the text where it lies, without a copy in between.
            const char* keyBegin;
            const char* keyEnd;
            if (!m_in.takeSimpleString(keyBegin, keyEnd)) {
                readString(key);
                keyBegin = key.data();
                keyEnd = keyBegin + key.size();
            }
            // Compact text has the colon and then the value right after the key.
            if (!m_in.takeIf(':') && skipWhiteSpace() != ':') {
                continue;
            }
            if (!m_in.nextIsPlain()) {
                if (skipWhiteSpace() == kEnd) {
                    continue;
                }
                m_in.unget();
            }
            Value& member = addMember(first, keyBegin, keyEnd, inKeyOrder);
            if (!readMember(member, depth + 1) && !inKeyOrder) {
                ReaderAccess::markUnread(member);
            }
            if (!skipToSeparator('}')) {
                return;
            }
        }
    }

    // A null member for the key, on the stack of the object whose members start at first.
    Value& addMember(size_t first, const char* keyBegin, const char* keyEnd, bool& inKeyOrder)
    {
        // The place first, so that a failed allocation leaves nothing unowned.
        m_members.push_back(nullptr);
        MemberNode* node = ReaderAccess::makeMember(keyBegin, static_cast<size_t>(keyEnd - keyBegin));
        MemberNode** top = &m_members.back();
        *top = node;
        if (inKeyOrder && top != m_members.data() + first &&
            !Object::KeyLess()(top[-1]->member.first, node->member.first)) {
            inKeyOrder = false;
        }
        return node->member.second;
    }

    // Members whose keys came out of order, put in key order; of a key met more than once
    // only the last member read stays. Answers how many stay, at the start of nodes.
    static size_t sortMembers(MemberNode** nodes, size_t count)
    {
        const auto keyLess = [](const MemberNode* left, const MemberNode* right) {
            return Object::KeyLess()(left->member.first, right->member.first);
        };
        // Stable: members of one key stay in the order they were read.
        std::stable_sort(nodes, nodes + count, keyLess);
        size_t kept = 0;
        for (size_t i = 0; i < count;) {
            size_t next = i + 1;
            while (next < count && !keyLess(nodes[i], nodes[next])) {
                ++next;
            }
            size_t chosen = next - 1;
            while (chosen > i && ReaderAccess::isUnread(nodes[chosen]->member.second)) {
                --chosen;
            }
            for (size_t k = i; k < next; ++k) {
                if (k != chosen) {
                    ReaderAccess::dropMember(nodes[k]);
                }
            }
            if (ReaderAccess::isUnread(nodes[chosen]->member.second)) {
                ReaderAccess::clearUnread(nodes[chosen]->member.second);
            }
            nodes[kept++] = nodes[chosen];
            i = next;
        }
        return kept;
    }

    // Members as compact text has them, each a plain key, a colon and a value right after,
    // then a comma or the closing brace: read with the position held here rather than
    // through the source. What the general loop does for the same text, as far as that form
    // goes; false when the object ended, true when the general loop is to take over at
    // the position reached (the start of a member or of what follows a value).
    bool readCompactMembers(size_t first, bool& inKeyOrder, int depth)
    {
        const char* const end = m_in.end();
        const char* p = m_in.position();
        while (p != end && *p == '"') {
            const char* keyBegin = p + 1;
            const char* keyEnd = scanPlainRun(keyBegin, end);
            if (end - keyEnd < 3 || keyEnd[0] != '"' || keyEnd[1] != ':' ||
                isWhite(static_cast<unsigned char>(keyEnd[2]))) {
                break;
            }
            Value& member = addMember(first, keyBegin, keyEnd, inKeyOrder);
            p = keyEnd + 2;
            const char* next = nullptr;
            if (*p == '"') {
                const char* textEnd = scanPlainRun(p + 1, end);
                if (textEnd != end && *textEnd == '"') {
                    ReaderAccess::setString(member, p + 1, textEnd);
                    next = textEnd + 1;
                }
            } else if (isDigit(*p)) {
                next = readShortInteger(p, end, member);
                if (next == nullptr) {
                    next = readPlainNumberAt(p, end, member);
                }
            } else if (*p == '-') {
                next = readPlainNumberAt(p, end, member);
            }
            if (next == nullptr) {
                m_in.moveTo(p);
                if (!readValue(member, depth + 1) && !inKeyOrder) {
                    ReaderAccess::markUnread(member);
                }
                next = m_in.position();
            }
            p = afterCompactItem(next, '}');
            if (p == nullptr) {
                return false;
            }
        }
        m_in.moveTo(p);
        return true;
    }

    // Elements as compact text has them, each a value right after the bracket or comma,
    // then a comma or the closing bracket, gathered on the element stack: as
    // readCompactMembers, false when the array ended, true when the general loop is to
    // take over at the position reached.
    bool readCompactElements(int depth)
    {
        const char* const end = m_in.end();
        const char* p = m_in.position();
        while (p != end) {
            const char c = *p;
            if (c == '"') {
                const char* textEnd = scanPlainRun(p + 1, end);
                if (textEnd == end || *textEnd != '"') {
                    break;
                }
                ReaderAccess::setString(m_elements.emplace_back(), p + 1, textEnd);
                p = textEnd + 1;
            } else if (isDigit(c) || c == '-') {
                Value element;
                const char* next = isDigit(c) ? readShortInteger(p, end, element) : nullptr;
                if (next == nullptr) {
                    next = readPlainNumberAt(p, end, element);
                }
                if (next == nullptr) {
                    break;
                }
                m_elements.push_back(std::move(element));
                p = next;
            } else if (c == '{' || c == '[') {
                m_in.moveTo(p);
                Value element;
                if (readValue(element, depth + 1)) {
                    m_elements.push_back(std::move(element));
                }
                p = m_in.position();
            } else {
                break;
            }
            p = afterCompactItem(p, ']');
            if (p == nullptr) {
                return false;
            }
        }
        m_in.moveTo(p);
        return true;
    }

    // What follows a compact member or element ending at p, as skipToSeparator takes it:
    // where the next one starts (after the comma), or null when the container ended.
    const char* afterCompactItem(const char* p, char closing)
    {
        if (p != m_in.end() && *p == ',') {
            return p + 1;
        }
        if (p != m_in.end() && *p == closing) {
            m_in.moveTo(p + 1);
            return nullptr;
        }
        m_in.moveTo(p);
        return skipToSeparator(closing) ? m_in.position() : nullptr;
    }

    // A member's or element's value, which starts at the next character: most are plain
    // strings and numbers, read here without the general path's call. False as readValue.
    bool readMember(Value& result, int depth)
    {
        if constexpr (std::is_same_v<Source, TextSource>) {
            const char* at = m_in.position();
            if (at < m_in.end()) {
                const char c = *at;
                if (c == '"') {
                    m_in.moveTo(at + 1);
                    const char* begin;
                    const char* end;
                    if (m_in.takeSimpleString(begin, end)) {
                        ReaderAccess::setString(result, begin, end);
                        return true;
                    }
                    m_in.moveTo(at);
                } else if ((c >= '0' && c <= '9') || c == '-') {
                    if (readPlainNumber(result)) {
                        return true;
                    }
                }
            }
        }
        return readValue(result, depth);
    }

    // After "[".
    void readArray(Array::Elements& values, int depth)
    {
        const size_t base = m_elements.size();
        bool more = true;
        if constexpr (std::is_same_v<Source, TextSource>) {
            more = readCompactElements(depth);
        }
        while (more) {
            int c = skipWhiteSpace();
            if (c == kEnd || c == ']') {
                break;
            }
            m_in.unget();
            Value element;
            if (readMember(element, depth + 1)) {
                m_elements.push_back(std::move(element));
            }
            if (!skipToSeparator(']')) {
                break;
            }
        }
        // Elements gather on a stack shared by every level, so each array is allocated
        // once at its final size.
        values.reserve(values.size() + (m_elements.size() - base));
        for (size_t i = base; i < m_elements.size(); ++i) {
            values.push_back(std::move(m_elements[i]));
        }
        m_elements.resize(base);
    }

    // Skips what follows a member or element: true at ",", false at the closing bracket
    // or the end of input.
    bool skipToSeparator(int closing)
    {
        for (;;) {
            int c = m_in.get();
            if (c == ',') {
                return true;
            }
            if (c == closing || c == kEnd) {
                return false;
            }
        }
    }

    // Consumes a container whose opening bracket was read, without recursion.
    void skipNested()
    {
        long depth = 1;
        bool inString = false;
        for (;;) {
            int c = m_in.get();
            if (c == kEnd) {
                return;
            }
            if (inString) {
                if (c == '\\') {
                    m_in.get();
                } else if (c == '"') {
                    inString = false;
                }
            } else if (c == '"') {
                inString = true;
            } else if (c == '{' || c == '[') {
                ++depth;
            } else if ((c == '}' || c == ']') && --depth == 0) {
                return;
            }
        }
    }

    void readNumber(Value& result)
    {
        if constexpr (std::is_same_v<Source, TextSource>) {
            if (readPlainNumber(result)) {
                return;
            }
        }
        std::string& text = m_number;
        text.clear();
        bool sawPoint = false;
        bool sawExponent = false;
        int c = m_in.get();
        if (c == '0') {
            int next = m_in.get();
            if (next == '0') {
                // Two leading zeros: the number ends with no text; the second zero stays.
                m_in.unget();
                result.setInt(0);
                return;
            }
            if (next != kEnd) {
                m_in.unget();
            }
            text.push_back('0');
        } else {
            m_in.unget();
        }
        for (;;) {
            c = m_in.get();
            if (c == kEnd) {
                break;
            }
            if (isDigit(c)) {
                text.push_back(static_cast<char>(c));
            } else if (c == '-') {
                if (text.empty()) {
                    text.push_back('-');
                } else {
                    m_problems.add("Expected a digit, '.', 'e' or 'E', got '-' instead, ignoring it.");
                }
            } else if (c == 'e' || c == 'E') {
                if (sawExponent) {
                    continue;
                }
                text.push_back(static_cast<char>(c));
                sawExponent = true;
                int sign = m_in.get();
                if (sign == '-' || sign == '+') {
                    text.push_back(static_cast<char>(sign));
                } else if (sign != kEnd) {
                    m_in.unget();
                }
            } else if (c == '.') {
                if (sawPoint || sawExponent) {
                    continue;
                }
                text.push_back('.');
                sawPoint = true;
            } else {
                m_in.unget();
                break;
            }
        }
        const char* begin = text.data();
        int integer = 0;
        if (sawPoint || sawExponent || !convertInteger(begin, begin + text.size(), integer)) {
            // An integer past the 32-bit range reads as the double it is: every integer getter
            // then reads it as 0, as any double, and a checked reader can say what it was.
            result.setDouble(convertDouble(begin, begin + text.size()));
        } else {
            result.setInt(integer);
        }
    }

    bool readPlainNumber(Value& result)
    {
        const char* end = readPlainNumberAt(m_in.position(), m_in.end(), result);
        if (end == nullptr) {
            return false;
        }
        m_in.moveTo(end);
        return true;
    }

    Source& m_in;
    Problems m_problems;
    std::vector<Value> m_elements;
    std::vector<MemberNode*> m_members;
    std::string m_text;
    std::string m_number;
};

}  // namespace

std::string utf32ToUtf8(const std::u32string& codePoints)
{
    std::string out;
    for (char32_t cp : codePoints) {
        appendUtf8(out, static_cast<uint32_t>(cp));
    }
    return out;
}

bool Value::isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

void Value::loadFromString(const std::string& text)
{
    const detail::PoolFreshScope fresh(text.size() >= detail::kPoolFreshTextBytes);
    TextSource source(text.data(), text.data() + text.size());
    Reader<TextSource> reader(source);
    reader.readValue(*this, 0);
}

void Value::loadFromStream(std::istream& stream)
{
    if (!stream.good()) {
        return;
    }
    StreamSource source(stream);
    Reader<StreamSource> reader(source);
    reader.readValue(*this, 0);
    source.finish();
}

}  // namespace JsonCore
