#include "json/JsonWriter.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <locale>
#include <memory>

#include "engine/platform/TDLog.h"

namespace JsonCore {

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

// Builds the text of a value in memory in any of the three forms, byte for byte what the
// streamed layout and its filters give for a plain stream. The text is written through a
// cursor into the string, which is sized to its final length at the end.
class TextWriter {
public:
    TextWriter(std::string& out, bool indent, bool escapeAll)
        : m_out(out), m_plain(escapeTable(escapeAll).plain), m_indent(indent)
    {
        m_used = m_out.size();
    }
    ~TextWriter() { m_out.resize(m_used); }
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
        if (m_sink != nullptr && m_used >= kChunkSize) {
            flush();
        }
        switch (value.getType()) {
            case kString:
                writeString(value.getString());
                break;
            case kInteger: {
                char* at = room(16);
                m_used = static_cast<size_t>(std::to_chars(at, at + 16, value.getInt()).ptr - m_out.data());
                break;
            }
            case kDouble: {
                char* at = room(32);
                m_used = static_cast<size_t>(
                    std::to_chars(at, at + 32, value.getDouble(), std::chars_format::general, 6).ptr - m_out.data());
                break;
            }
            case kObject:
                writeObject(value.getObject(), depth);
                break;
            case kArray:
                writeArray(value.getArray(), depth);
                break;
            case kBoolean:
                if (value.getBoolean()) {
                    append("true", 4);
                } else {
                    append("false", 5);
                }
                break;
            case kNull:
                append("null", 4);
                break;
        }
    }

    void writeObject(const Object& object, int depth)
    {
        if (object.getSize() == 0) {
            append("{}", 2);
            return;
        }
        putChar('{');
        for (Object::const_iterator it = object.getBegin(); it != object.getEnd(); ++it) {
            if (it != object.getBegin()) {
                putChar(',');
            }
            lineBreak(depth + 1);
            writeString(it->first);
            if (m_indent) {
                append(" : ", 3);
            } else {
                putChar(':');
            }
            write(it->second, depth + 1);
        }
        lineBreak(depth);
        putChar('}');
    }

    void writeArray(const Array& array, int depth)
    {
        if (array.isEmpty()) {
            append("[]", 2);
            return;
        }
        putChar('[');
        for (Array::const_iterator it = array.getBegin(); it != array.getEnd(); ++it) {
            if (it != array.getBegin()) {
                putChar(',');
            }
            lineBreak(depth + 1);
            write(*it, depth + 1);
        }
        lineBreak(depth);
        putChar(']');
    }

    void writeString(const std::string& text)
    {
        const unsigned char* p = reinterpret_cast<const unsigned char*>(text.data());
        const unsigned char* end = p + text.size();
        // The quotes and the text, when nothing in it needs escaping, go in one step.
        char* at = room(text.size() + 2);
        *at++ = '"';
        for (;;) {
            const unsigned char* run = p;
            while (p < end && m_plain[*p]) {
                ++p;
            }
            std::memcpy(at, run, static_cast<size_t>(p - run));
            at += p - run;
            if (p == end) {
                break;
            }
            m_used = static_cast<size_t>(at - m_out.data());
            // An escape is at most six bytes for one; the rest of the text and the closing
            // quote still need their room.
            at = room(6 + static_cast<size_t>(end - p));
            at = appendEscape(at, static_cast<char>(*p++));
        }
        *at++ = '"';
        m_used = static_cast<size_t>(at - m_out.data());
    }

private:
    static constexpr size_t kChunkSize = 16 * 1024;

    // The place to write at, with at least size bytes after it.
    char* room(size_t size)
    {
        if (m_out.size() - m_used < size) {
            size_t grown = m_out.size() * 2;
            m_out.resize(grown > m_used + size ? grown : m_used + size + 64);
        }
        return &m_out[0] + m_used;
    }

    void append(const char* text, size_t size)
    {
        std::memcpy(room(size), text, size);
        m_used += size;
    }

    void putChar(char c)
    {
        *room(1) = c;
        ++m_used;
    }

    void lineBreak(int depth)
    {
        if (m_indent) {
            char* at = room(static_cast<size_t>(depth) + 1);
            *at = '\n';
            std::memset(at + 1, '\t', static_cast<size_t>(depth));
            m_used += static_cast<size_t>(depth) + 1;
        }
    }

    void flush()
    {
        m_sink->write(m_out.data(), static_cast<std::streamsize>(m_used));
        m_used = 0;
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
    bool m_indent;
    size_t m_used = 0;
    std::ostream* m_sink = nullptr;
};

}  // namespace

std::ostream& operator<<(std::ostream& stream, const Value& value)
{
    if (hasPlainFormat(stream)) {
        std::string chunk;
        TextWriter(chunk, true, false).writeTo(stream, value);
    } else {
        writeStreamed(stream, value);
    }
    return stream;
}

std::ostream& operator<<(std::ostream& stream, const Object& object)
{
    if (hasPlainFormat(stream)) {
        std::string text;
        TextWriter(text, true, false).writeObject(object, 0);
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
        TextWriter(text, true, false).writeArray(array, 0);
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
        TextWriter(chunk, indent, escapeAll).writeTo(stream, *this);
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
    TextWriter(out, false, false).writeString(text);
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
