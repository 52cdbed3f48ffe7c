#include "json/JsonWriter.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <locale>
#include <memory>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/TDLog.h"

namespace JsonCore {

namespace detail {

// The writer walks an object's members by place.
class WriterAccess {
public:
    static const MemberNode* memberAt(const Object& object, std::uint32_t place) { return object.memberAt(place); }
};

}  // namespace detail

namespace {

// String tracking shared by the filters that must leave string contents alone.
void trackString(char c, bool& inString, bool& escaped)
{
    if (c == '"') {
        if (!inString) {
            inString = true;
        } else if (!escaped) {
            inString = false;
        }
    }
    escaped = c == '\\' && inString && !escaped;
}

int put(std::streambuf* destination, char c)
{
    return destination->sputc(c);
}

// The layouts written straight to the stream, through the stream's own number format and
// an indenting filter per nesting level. Used when the stream's format is not the plain
// default; TextWriter below produces the same bytes faster for the plain default.
void writeStreamed(std::ostream& stream, const Value& value);

void writeStreamedObject(std::ostream& stream, const Object& object)
{
    stream << '{';
    if (object.getSize() == 0) {
        stream << '}';
        return;
    }
    stream << '\n';
    OutputFilter<Indenter> indenter(stream.rdbuf(), false);
    std::streambuf* previous = stream.rdbuf(&indenter);
    for (Object::const_iterator it = object.getBegin(); it != object.getEnd(); ++it) {
        if (it != object.getBegin()) {
            stream << ",\n";
        }
        stream << '"' << Value::escapeString(it->first) << "\" : ";
        writeStreamed(stream, it->second);
    }
    stream.rdbuf(previous);
    stream << '\n' << '}';
}

void writeStreamedArray(std::ostream& stream, const Array& array)
{
    stream << '[';
    if (array.isEmpty()) {
        stream << ']';
        return;
    }
    stream << '\n';
    OutputFilter<Indenter> indenter(stream.rdbuf(), false);
    std::streambuf* previous = stream.rdbuf(&indenter);
    for (Array::const_iterator it = array.getBegin(); it != array.getEnd(); ++it) {
        if (it != array.getBegin()) {
            stream << ",\n";
        }
        writeStreamed(stream, *it);
    }
    stream.rdbuf(previous);
    stream << '\n' << ']';
}

void writeStreamed(std::ostream& stream, const Value& value)
{
    switch (value.getType()) {
        case kString:
            stream << '"' << Value::escapeString(value.getString()) << '"';
            break;
        case kInteger:
            stream << value.getInt();
            break;
        case kDouble:
            stream << value.getDouble();
            break;
        case kObject:
            writeStreamedObject(stream, value.getObject());
            break;
        case kArray:
            writeStreamedArray(stream, value.getArray());
            break;
        case kBoolean:
            stream << (value.getBoolean() ? "true" : "false");
            break;
        case kNull:
            stream << "null";
            break;
    }
}

// True when the stream formats numbers as a fresh stream does: decimal integers, doubles
// in the general format with six significant digits, no padding, the classic locale.
bool hasPlainFormat(const std::ostream& stream)
{
    std::ios::fmtflags flags = stream.flags() & ~(std::ios::skipws | std::ios::unitbuf);
    return flags == std::ios::dec && stream.width() == 0 && stream.precision() == 6 &&
           stream.getloc() == std::locale::classic();
}

// Bytes that a string cannot hold as they are: control characters, the quote and the
// backslash; the solidus only when every "/" is escaped.
struct EscapeTable {
    bool plain[256];
    explicit EscapeTable(bool escapeSolidus)
    {
        for (int c = 0; c < 256; ++c) {
            plain[c] = c >= 0x20 && c != '"' && c != '\\' && !(c == '/' && escapeSolidus);
        }
    }
};

const EscapeTable& escapeTable(bool escapeSolidus)
{
    static const EscapeTable kPlain(false);
    static const EscapeTable kSolidus(true);
    return escapeSolidus ? kSolidus : kPlain;
}

// The bytes of a block of 16 that a string cannot hold as they are, one bit each.
#if defined(__SSE2__)
unsigned escapeMask(__m128i block, bool escapeSolidus)
{
    const __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(block, _mm_set1_epi8(0x1F)), block);
    __m128i stops = _mm_or_si128(
        control, _mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8('"')), _mm_cmpeq_epi8(block, _mm_set1_epi8('\\'))));
    if (escapeSolidus) {
        stops = _mm_or_si128(stops, _mm_cmpeq_epi8(block, _mm_set1_epi8('/')));
    }
    return static_cast<unsigned>(_mm_movemask_epi8(stops));
}
#endif

const char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The decimal text of a number of three digits or more at `at`, answering its end: two digits
// at a time.
char* writeLongDecimal(char* at, std::uint32_t magnitude)
{
    // The count of digits from the highest bit set: floor(log10) is bits * 1233 / 4096 or
    // one less, as a power of ten tells.
    static const std::uint32_t kPowersOfTen[] = {1,      10,      100,      1000,      10000,
                                                 100000, 1000000, 10000000, 100000000, 1000000000};
    const int bits = 32 - __builtin_clz(magnitude);
    const int logarithm = (bits * 1233) >> 12;
    const int digits = logarithm + (magnitude >= kPowersOfTen[logarithm] ? 1 : 0);
    char* end = at + digits;
    char* p = end;
    while (magnitude >= 100) {
        const std::uint32_t pair = magnitude % 100;
        magnitude /= 100;
        p -= 2;
        std::memcpy(p, kDigitPairs + 2 * pair, 2);
    }
    if (magnitude >= 10) {
        std::memcpy(p - 2, kDigitPairs + 2 * magnitude, 2);
    } else {
        p[-1] = static_cast<char>('0' + magnitude);
    }
    return end;
}

// The decimal text of an integer at `at`, answering its end. Most members of a reply are
// integers, many of them below 100: those are written where they are met.
__attribute__((always_inline)) inline char* writeDecimal(char* at, int number)
{
    std::uint32_t magnitude = static_cast<std::uint32_t>(number);
    if (number < 0) {
        *at++ = '-';
        magnitude = 0u - magnitude;
    }
    if (magnitude >= 100) {
        return writeLongDecimal(at, magnitude);
    }
    if (magnitude >= 10) {
        std::memcpy(at, kDigitPairs + 2 * magnitude, 2);
        return at + 2;
    }
    *at = static_cast<char>('0' + magnitude);
    return at + 1;
}

// The text of a double as the general format with six significant digits writes it
// (std::to_chars, as a plain stream does), answering its end; at needs 32 bytes. A value
// of the fixed form whose six digits are plainly decided (not within a hair of a tie) is
// written from one scaled product; others are left to to_chars.
char* writeDouble(char* at, double number)
{
    // 10^k for k = 0..9, all exact, and the nearest doubles to 10^e for e = -4..5.
    static const double kPowers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
    static const double kBounds[] = {1e-4, 1e-3, 1e-2, 1e-1, 1e0, 1e1, 1e2, 1e3, 1e4, 1e5};
    const double magnitude = std::fabs(number);
    if (magnitude >= 1e-4 && magnitude < 999999.0) {
        // The decimal exponent, one off at most where a bound is not exact.
        int exponent = 5;
        while (magnitude < kBounds[exponent + 4]) {
            --exponent;
        }
        double scaled = magnitude * kPowers[5 - exponent];
        if (scaled < 99999.5 && exponent > -4) {
            --exponent;
            scaled = magnitude * kPowers[5 - exponent];
        }
        // The product is within 2^-33 of the exact scaled value: its rounding is the exact
        // value's unless its fraction is near one half.
        std::uint32_t digits = static_cast<std::uint32_t>(scaled);
        const double fraction = scaled - digits;
        if (scaled >= 99999.5 && std::fabs(fraction - 0.5) > 1e-6) {
            digits += fraction > 0.5 ? 1 : 0;
            if (digits == 1000000) {
                digits = 100000;
                ++exponent;
            }
            if (digits >= 100000 && digits < 1000000 && exponent < 6) {
                char text[6];
                for (int i = 5; i >= 0; --i) {
                    text[i] = static_cast<char>('0' + digits % 10);
                    digits /= 10;
                }
                int significant = 6;
                while (text[significant - 1] == '0') {
                    --significant;
                }
                if (std::signbit(number)) {
                    *at++ = '-';
                }
                if (exponent < 0) {
                    // 0.000ddd
                    *at++ = '0';
                    *at++ = '.';
                    for (int i = -1; i > exponent; --i) {
                        *at++ = '0';
                    }
                    std::memcpy(at, text, static_cast<size_t>(significant));
                    return at + significant;
                }
                const int integral = exponent + 1;
                std::memcpy(at, text, static_cast<size_t>(integral));
                at += integral;
                if (significant > integral) {
                    *at++ = '.';
                    std::memcpy(at, text + integral, static_cast<size_t>(significant - integral));
                    at += significant - integral;
                }
                return at;
            }
        }
    }
    return std::to_chars(at, at + 32, number, std::chars_format::general, 6).ptr;
}

// Builds the text of a value in memory in any of the three forms, byte for byte what the
// streamed layout and its filters give for a plain stream. The text is written through a
// cursor into the string, which is sized to its final length at the end. The form is part
// of the type, so that nothing is asked about it per member.
template <bool Indent, bool EscapeSolidus>
class TextWriter {
public:
    explicit TextWriter(std::string& out) : m_out(out), m_plain(escapeTable(EscapeSolidus).plain)
    {
        const size_t used = m_out.size();
        m_out.resize(used + kInitialRoom);
        m_base = &m_out[0];
        m_cursor = m_base + used;
        m_limit = m_base + m_out.size();
    }
    ~TextWriter() { m_out.resize(used()); }
    TextWriter(const TextWriter&) = delete;
    TextWriter& operator=(const TextWriter&) = delete;

    // Writes into the stream in chunks, so a large document is never held twice.
    void writeTo(std::ostream& stream, const Value& value)
    {
        m_sink = &stream;
        write(value, 0);
        flush();
    }

    void write(const Value& value, int depth)
    {
        switch (value.getType()) {
            case kObject:
                writeObject(value.getObject(), depth);
                break;
            case kArray:
                writeArray(value.getArray(), depth);
                break;
            default:
                m_cursor = putScalar(reserve(kMemberRoom), value, 0);
                break;
        }
    }

    // Each member is written through a cursor of its own, in room reserved for it once: the
    // writer's own cursor is not read back after every byte stored (a byte store may alias
    // anything, so the compiler would).
    void writeObject(const Object& object, int depth)
    {
        const std::uint32_t size = object.getSize();
        if (size == 0) {
            append("{}", 2);
            return;
        }
        const size_t room = kMemberRoom + (Indent ? static_cast<size_t>(depth) + 2 : 0);
        char* at = reserve(room);
        *at++ = '{';
        for (std::uint32_t i = 0; i < size; ++i) {
            const detail::MemberNode* node = detail::WriterAccess::memberAt(object, i);
            // A tree read in one go lies in memory in the order it is written: start bringing
            // in what comes a little further on while this member is written.
            __builtin_prefetch(reinterpret_cast<const char*>(node) + kPrefetchDistance);
            if (i != 0) {
                at = reserve(at, room);
                *at++ = ',';
            }
            if (Indent) {
                at = putLineBreak(at, depth + 1);
            }
            at = putString(at, node->member.first, room);
            if (Indent) {
                std::memcpy(at, " : ", 3);
                at += 3;
            } else {
                *at++ = ':';
            }
            at = putNested(at, node->member.second, depth + 1);
            at = flushFullChunk(at);
        }
        at = reserve(at, room);
        if (Indent) {
            at = putLineBreak(at, depth);
        }
        *at++ = '}';
        m_cursor = at;
    }

    void writeArray(const Array& array, int depth)
    {
        if (array.isEmpty()) {
            append("[]", 2);
            return;
        }
        const size_t room = kMemberRoom + (Indent ? static_cast<size_t>(depth) + 2 : 0);
        char* at = reserve(room);
        *at++ = '[';
        for (Array::const_iterator it = array.getBegin(); it != array.getEnd(); ++it) {
            if (it != array.getBegin()) {
                at = reserve(at, room);
                *at++ = ',';
            }
            if (Indent) {
                at = putLineBreak(at, depth + 1);
            }
            at = putNested(at, *it, depth + 1);
            at = flushFullChunk(at);
        }
        at = reserve(at, room);
        if (Indent) {
            at = putLineBreak(at, depth);
        }
        *at++ = ']';
        m_cursor = at;
    }

    // Any text, quoted and escaped.
    void writeString(const std::string& text) { m_cursor = putString(reserve(kMemberRoom), text, 0); }

private:
    static constexpr size_t kChunkSize = 16 * 1024;
    static constexpr size_t kInitialRoom = 256;
    static constexpr size_t kBlock = 16;
    static constexpr size_t kPrefetchDistance = 2048;
    // What a member needs besides its indent, but for a text that takes the long way: a
    // comma, a short key with its quotes and a block's overrun, the separator, and a scalar
    // (a double's text, the longest, is within 32 bytes; a short text's is within 18).
    static constexpr size_t kMemberRoom = 1 + (kBlock + 2) + 3 + 32;

    // A member's or element's value at `at`, which has room for a scalar; answers the end.
    __attribute__((always_inline)) char* putNested(char* at, const Value& value, int depth)
    {
        const ValueType type = value.getType();
        if (type != kObject && type != kArray) {
            return putScalar(at, value, 0);
        }
        m_cursor = at;
        write(value, depth);
        return m_cursor;
    }

    // A value that holds no other values, at `at`, which has room for it but for a text
    // that takes the long way; after such a text, room is made for `after` bytes.
    __attribute__((always_inline)) char* putScalar(char* at, const Value& value, size_t after)
    {
        switch (value.getType()) {
            case kString:
                return putString(at, value.getString(), after);
            case kInteger:
                return writeDecimal(at, value.getInt());
            case kDouble:
                return writeDouble(at, value.getDouble());
            case kBoolean:
                if (value.getBoolean()) {
                    std::memcpy(at, "true", 4);
                    return at + 4;
                }
                std::memcpy(at, "false", 5);
                return at + 5;
            case kNull:
                std::memcpy(at, "null", 4);
                return at + 4;
            case kObject:
            case kArray:
                break;
        }
        return at;
    }

    // A text at `at`, which has room for a short one; a longer one or one to escape takes the
    // long way, after which room is made for `after` bytes more.
    __attribute__((always_inline)) char* putString(char* at, const std::string& text, size_t after)
    {
#if defined(__SSE2__)
        // A short text lies in storage of at least 16 bytes (a string holds capacity() + 1),
        // so one block takes it whole; most keys and many texts need nothing more.
        const size_t size = text.size();
        if (size < kBlock && text.capacity() + 1 >= kBlock) {
            const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data()));
            if ((escapeMask(block, EscapeSolidus) & ((1u << size) - 1)) == 0) {
                at[0] = '"';
                _mm_storeu_si128(reinterpret_cast<__m128i*>(at + 1), block);
                at[size + 1] = '"';
                return at + size + 2;
            }
        }
#endif
        m_cursor = at;
        writeEscapedString(text);
        return reserve(after);
    }

    char* putLineBreak(char* at, int depth)
    {
        *at = '\n';
        std::memset(at + 1, '\t', static_cast<size_t>(depth));
        return at + depth + 1;
    }

    // Any text, escaping what must be escaped.
    __attribute__((noinline)) void writeEscapedString(const std::string& text)
    {
        const char* p = text.data();
        const size_t size = text.size();
        // A string's storage holds capacity() + 1 bytes, so whole blocks of 16 may be read up
        // to there; bytes past the text only ever end a run.
        const size_t readable = text.capacity() + 1;
        // Room for the quotes and the text, and for a whole block stored at the last byte.
        char* at = reserve(size + 2 + kBlock);
        *at++ = '"';
        size_t i = 0;
        for (;;) {
#if defined(__SSE2__)
            while (i + kBlock <= readable) {
                const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(at), block);
                unsigned stops = escapeMask(block, EscapeSolidus);
                if (size - i < kBlock) {
                    stops |= ~0u << (size - i);
                }
                if (stops != 0) {
                    const unsigned plain = static_cast<unsigned>(__builtin_ctz(stops));
                    i += plain;
                    at += plain;
                    break;
                }
                i += kBlock;
                at += kBlock;
            }
#endif
            while (i < size && m_plain[static_cast<unsigned char>(p[i])]) {
                *at++ = p[i++];
            }
            if (i == size) {
                break;
            }
            // An escape is at most six bytes for one; the rest of the text, the closing quote
            // and a block's overrun still need their room.
            m_cursor = at;
            at = reserve(6 + (size - i) + 1 + kBlock);
            at = appendEscape(at, p[i++]);
        }
        *at++ = '"';
        m_cursor = at;
    }

    size_t used() const
    {
        return static_cast<size_t>(m_cursor - m_base);
    }

    // The place to write at, with at least size bytes after it.
    char* reserve(size_t size)
    {
        if (static_cast<size_t>(m_limit - m_cursor) < size) {
            grow(size);
        }
        return m_cursor;
    }

    // The same for a cursor of a member's own.
    char* reserve(char* at, size_t size)
    {
        if (static_cast<size_t>(m_limit - at) >= size) {
            return at;
        }
        m_cursor = at;
        grow(size);
        return m_cursor;
    }

    void grow(size_t size)
    {
        const size_t at = used();
        const size_t grown = m_out.size() * 2;
        m_out.resize(grown > at + size ? grown : at + size + 64);
        m_base = &m_out[0];
        m_cursor = m_base + at;
        m_limit = m_base + m_out.size();
    }

    void append(const char* text, size_t size)
    {
        std::memcpy(reserve(size), text, size);
        m_cursor += size;
    }

    // Hands the text up to `at` to the stream once it fills a chunk; answers where to go on.
    char* flushFullChunk(char* at)
    {
        if (m_sink == nullptr || static_cast<size_t>(at - m_base) < kChunkSize) {
            return at;
        }
        m_cursor = at;
        flush();
        return m_cursor;
    }

    void flush()
    {
        m_sink->write(m_base, static_cast<std::streamsize>(used()));
        m_cursor = m_base;
    }

    static char* appendEscape(char* at, char c)
    {
        char escaped = 0;
        switch (c) {
            case '\b':
                escaped = 'b';
                break;
            case '\t':
                escaped = 't';
                break;
            case '\n':
                escaped = 'n';
                break;
            case '\f':
                escaped = 'f';
                break;
            case '\r':
                escaped = 'r';
                break;
            case '"':
            case '\\':
            case '/':
                escaped = c;
                break;
            default: {
                std::string unicode = Value::escapeToUnicode(c);
                std::memcpy(at, unicode.data(), unicode.size());
                return at + unicode.size();
            }
        }
        at[0] = '\\';
        at[1] = escaped;
        return at + 2;
    }

    std::string& m_out;
    const bool* m_plain;
    char* m_cursor = nullptr;
    char* m_limit = nullptr;
    std::ostream* m_sink = nullptr;
    // The start of m_out's storage.
    char* m_base = nullptr;
};

}  // namespace

std::ostream& operator<<(std::ostream& stream, const Value& value)
{
    if (hasPlainFormat(stream)) {
        std::string chunk;
        TextWriter<true, false>(chunk).writeTo(stream, value);
    } else {
        writeStreamed(stream, value);
    }
    return stream;
}

std::ostream& operator<<(std::ostream& stream, const Object& object)
{
    if (hasPlainFormat(stream)) {
        std::string text;
        TextWriter<true, false>(text).writeObject(object, 0);
        stream.write(text.data(), static_cast<std::streamsize>(text.size()));
    } else {
        writeStreamedObject(stream, object);
    }
    return stream;
}

std::ostream& operator<<(std::ostream& stream, const Array& array)
{
    if (hasPlainFormat(stream)) {
        std::string text;
        TextWriter<true, false>(text).writeArray(array, 0);
        stream.write(text.data(), static_cast<std::streamsize>(text.size()));
    } else {
        writeStreamedArray(stream, array);
    }
    return stream;
}

void Value::writeToStream(std::ostream& stream, bool indent, bool escapeAll) const
{
    if (hasPlainFormat(stream)) {
        std::string chunk;
        if (indent && escapeAll) {
            TextWriter<true, true>(chunk).writeTo(stream, *this);
        } else if (indent) {
            TextWriter<true, false>(chunk).writeTo(stream, *this);
        } else if (escapeAll) {
            TextWriter<false, true>(chunk).writeTo(stream, *this);
        } else {
            TextWriter<false, false>(chunk).writeTo(stream, *this);
        }
        return;
    }
    std::streambuf* original = stream.rdbuf();
    std::streambuf* target = original;
    std::unique_ptr<OutputFilter<IndentCanceller>> canceller;
    std::unique_ptr<OutputFilter<SolidusEscaper>> escaper;
    if (!indent) {
        canceller = std::make_unique<OutputFilter<IndentCanceller>>(target, false);
        target = canceller.get();
    }
    if (escapeAll) {
        escaper = std::make_unique<OutputFilter<SolidusEscaper>>(target, false);
        target = escaper.get();
    }
    stream.rdbuf(target);
    writeStreamed(stream, *this);
    stream.rdbuf(original);
}

void Value::writeToFile(const std::string& path, bool indent, bool escapeAll) const
{
    std::ofstream file(path, std::ios::out | std::ios::trunc);
    if (!file.is_open()) {
        std::string line = "Failed to open file to write the json into: " + path + "\n";
        fwrite(line.data(), 1, line.size(), stdout);
        fflush(stdout);
        return;
    }
    writeToStream(file, indent, escapeAll);
    file.close();
    if (file.fail()) {
        tide::logMessage("Writing the json into %s failed", path.c_str());
    }
}

std::string Value::escapeString(const std::string& text)
{
    std::string out;
    TextWriter<false, false>(out).writeString(text);
    // The quotes around the text are the writer's, not the escape's.
    return out.substr(1, out.size() - 2);
}

std::string Value::escapeToUnicode(char c)
{
    static const char kHex[] = "0123456789abcdef";
    unsigned char code = static_cast<unsigned char>(c);
    std::string out = "\\u00";
    out.push_back(kHex[code >> 4]);
    out.push_back(kHex[code & 0xF]);
    return out;
}

int Indenter::operator()(std::streambuf* destination, char c)
{
    if (m_atLineStart && c != '\n' && put(destination, '\t') == std::char_traits<char>::eof()) {
        return std::char_traits<char>::eof();
    }
    m_atLineStart = c == '\n';
    return put(destination, c);
}

int IndentCanceller::operator()(std::streambuf* destination, char c)
{
    trackString(c, m_inString, m_escaped);
    if (c == '\t' || c == '\n' || c == '\r' || (c == ' ' && !m_inString)) {
        return 0;
    }
    return put(destination, c);
}

int SolidusEscaper::operator()(std::streambuf* destination, char c)
{
    bool wasEscaped = m_escaped;
    trackString(c, m_inString, m_escaped);
    if (c == '/' && m_inString && !wasEscaped) {
        if (put(destination, '\\') == std::char_traits<char>::eof() ||
            put(destination, '/') == std::char_traits<char>::eof()) {
            return std::char_traits<char>::eof();
        }
        return 0;
    }
    return put(destination, c);
}

}  // namespace JsonCore
