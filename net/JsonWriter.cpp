/*
 * Turns JSON values into text, indented or compact, with slashes escaped on request. When the
 * stream has its default number format, TextWriter builds the text in memory; otherwise the
 * writeStreamed functions write through the stream, so that its own format applies to the numbers.
 * The streamed route always produces the indented layout, and filters on the stream's buffer add
 * the tabs, strip the whitespace or escape the slashes. A change to the layout must be made in
 * both routes to keep them alike.
 */
#include "net/JsonWriter.h"

#include <charconv>
#include <cstdio>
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
    // A backslash escapes the next character only if it is not escaped itself. In \" the quote
    // stays inside the string; in \\" the second backslash resets the flag, so the quote closes
    // it.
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
    // Each level's filter writes into the buffer of the level around it, so the tabs add up: a
    // line two levels deep passes two indenters and gets two tabs.
    OutputFilter<Indenter> indenter(stream.rdbuf(), false);
    std::streambuf* previous = stream.rdbuf(&indenter);
    for (Object::const_iterator it = object.getBegin(); it != object.getEnd(); ++it) {
        if (it != object.getBegin()) {
            stream << ",\n";
        }
        // Only the key's contents are escaped here; the quotes are written around them.
        stream << '"' << Value::escapeString(it->first) << "\" : ";
        writeStreamed(stream, it->second);
    }
    // The outer buffer goes back before the closing brace, which therefore stands one level
    // further out than the members. It must also happen before the indenter goes out of scope, or
    // the stream would point at a dead buffer.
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
    // As for objects: restored before the bracket is written and before the indenter is destroyed.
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
    // skipws concerns input and unitbuf only flushing, so neither changes the text. Any other flag
    // besides dec, such as hex, showpos or fixed, sends the value down the streamed route.
    std::ios::fmtflags flags = stream.flags() & ~(std::ios::skipws | std::ios::unitbuf);
    return flags == std::ios::dec && stream.width() == 0 && stream.precision() == 6 &&
           stream.getloc() == std::locale::classic();
}

// Builds the text of a value in memory in any of the three forms, byte for byte what the
// streamed layout and its filters give for a plain stream.
class TextWriter {
public:
    TextWriter(std::string& out, bool indent, bool escapeAll) : m_out(out), m_indent(indent), m_escapeAll(escapeAll) {}

    // Writes into the stream in chunks, so a large document is never held twice.
    void writeTo(std::ostream& stream, const Value& value)
    {
        // Only this entry point sets a sink. Without one, write never flushes and the whole text
        // gathers in m_out, which escapeString and the object and array operators rely on.
        m_sink = &stream;
        write(value, 0);
        // Writes out the remainder that never reached the chunk size.
        flush();
    }

    void write(const Value& value, int depth)
    {
        // Checked only as a value begins, so a chunk can pass 16 KB by the length of a long
        // string; nothing is split in the middle of an escape.
        if (m_sink != nullptr && m_out.size() >= kChunkSize) {
            flush();
        }
        switch (value.getType()) {
            case kString:
                writeString(value.getString());
                break;
            case kInteger: {
                char buffer[16];
                std::to_chars_result result = std::to_chars(buffer, buffer + sizeof(buffer), value.getInt());
                // to_chars adds no terminating zero; result.ptr marks the end of the digits.
                m_out.append(buffer, result.ptr);
                break;
            }
            case kDouble: {
                char buffer[32];
                // Follows the rules of printf's %g with six digits, independent of the locale:
                // 1234567.0 becomes 1.23457e+06 and 2.0 becomes 2. The longest finite result, such
                // as -1.23457e+308, takes 13 characters.
                std::to_chars_result result =
                    std::to_chars(buffer, buffer + sizeof(buffer), value.getDouble(), std::chars_format::general, 6);
                m_out.append(buffer, result.ptr);
                break;
            }
            case kObject:
                writeObject(value.getObject(), depth);
                break;
            case kArray:
                writeArray(value.getArray(), depth);
                break;
            case kBoolean:
                m_out.append(value.getBoolean() ? "true" : "false");
                break;
            case kNull:
                m_out.append("null");
                break;
        }
    }

    // Does nothing in the compact form, so the callers need not test for it.
    void lineBreak(int depth)
    {
        if (m_indent) {
            m_out.push_back('\n');
            m_out.append(static_cast<size_t>(depth), '\t');
        }
    }

    // Members stand at depth + 1 and the closing brace at depth. Indented, {"a":[1]} at depth 0
    // puts "a" after one tab, the 1 after two, the bracket after one and the brace after none. An
    // empty object stays {} with no line break.
    void writeObject(const Object& object, int depth)
    {
        m_out.push_back('{');
        if (object.getSize() == 0) {
            m_out.push_back('}');
            return;
        }
        for (Object::const_iterator it = object.getBegin(); it != object.getEnd(); ++it) {
            if (it != object.getBegin()) {
                m_out.push_back(',');
            }
            lineBreak(depth + 1);
            writeString(it->first);
            m_out.append(m_indent ? " : " : ":");
            write(it->second, depth + 1);
        }
        lineBreak(depth);
        m_out.push_back('}');
    }

    void writeArray(const Array& array, int depth)
    {
        m_out.push_back('[');
        if (array.isEmpty()) {
            m_out.push_back(']');
            return;
        }
        for (Array::const_iterator it = array.getBegin(); it != array.getEnd(); ++it) {
            if (it != array.getBegin()) {
                m_out.push_back(',');
            }
            lineBreak(depth + 1);
            write(*it, depth + 1);
        }
        lineBreak(depth);
        m_out.push_back(']');
    }

    // Copies unescaped stretches in one piece: run marks the start of the stretch not yet written.
    // For a"b the quote makes it append a, then \", and the last append adds b.
    void writeString(const std::string& text)
    {
        m_out.push_back('"');
        const char* run = text.data();
        const char* end = run + text.size();
        for (const char* p = run; p < end; ++p) {
            // Unsigned, so that bytes from 0x80 up, as in UTF-8 text, do not compare as below 0x20
            // and pass through unchanged.
            unsigned char c = static_cast<unsigned char>(*p);
            if (c >= 0x20 && c != '"' && c != '\\' && !(c == '/' && m_escapeAll)) {
                continue;
            }
            m_out.append(run, p);
            run = p + 1;
            appendEscape(static_cast<char>(c));
        }
        m_out.append(run, end);
        m_out.push_back('"');
    }

private:
    static constexpr size_t kChunkSize = 16 * 1024;

    void flush()
    {
        m_sink->write(m_out.data(), static_cast<std::streamsize>(m_out.size()));
        // Emptied so that the next chunk starts anew and the size test in write counts only
        // unwritten text.
        m_out.clear();
    }

    void appendEscape(char c)
    {
        switch (c) {
            case '\b':
                m_out.append("\\b");
                break;
            case '\t':
                m_out.append("\\t");
                break;
            case '\n':
                m_out.append("\\n");
                break;
            case '\f':
                m_out.append("\\f");
                break;
            case '\r':
                m_out.append("\\r");
                break;
            case '"':
                m_out.append("\\\"");
                break;
            case '\\':
                m_out.append("\\\\");
                break;
            case '/':
                m_out.append("\\/");
                break;
            default:
                m_out.append(Value::escapeToUnicode(c));
                break;
        }
    }

    std::string& m_out;
    bool m_indent;
    bool m_escapeAll;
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
        // No sink is set, so the full text is built first and written in one call.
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
    // Filters are stacked on the original buffer: text passes the slash escaper first, then the
    // whitespace canceller, then the original. Each is present only if asked for, and with neither
    // the stream writes directly.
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
    // Must run before the filters are destroyed at the end of the function, as the stream would
    // otherwise keep a pointer to one of them.
    stream.rdbuf(original);
}

void Value::writeToFile(const std::string& path, bool indent, bool escapeAll) const
{
    // Opening empties an existing file at once. A new stream takes the global locale, so a program
    // that has changed it gets the streamed route here.
    std::ofstream file(path, std::ios::out | std::ios::trunc);
    if (!file.is_open()) {
        std::string line = "Failed to open file to write the json into: " + path + "\n";
        fwrite(line.data(), 1, line.size(), stdout);
        fflush(stdout);
        return;
    }
    writeToStream(file, indent, escapeAll);
    // Closing pushes out the buffered bytes, so a write error may show only now; fail is therefore
    // asked after it.
    file.close();
    if (file.fail()) {
        tide::logMessage("Writing the json into %s failed", path.c_str());
    }
}

// Leaves slashes alone, as escapeAll is false. The result has no quotes; an empty text gives an
// empty result, since the writer's output is at least the two quotes.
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

// Puts the tab off until a line's first character arrives, so empty lines get none. Returns
// end-of-file as soon as the destination refuses a character.
int Indenter::operator()(std::streambuf* destination, char c)
{
    if (m_atLineStart && c != '\n' && put(destination, '\t') == std::char_traits<char>::eof()) {
        return std::char_traits<char>::eof();
    }
    m_atLineStart = c == '\n';
    return put(destination, c);
}

// Drops the layout's whitespace, turning " : " into ":". Spaces inside strings stay; tabs and line
// breaks need no such test, since escapeString has already spelled them as \t, \n and \r.
int IndentCanceller::operator()(std::streambuf* destination, char c)
{
    trackString(c, m_inString, m_escaped);
    if (c == '\t' || c == '\n' || c == '\r' || (c == ' ' && !m_inString)) {
        // Any value but end-of-file counts as success, so a dropped character is not taken for a
        // failed write.
        return 0;
    }
    return put(destination, c);
}

int SolidusEscaper::operator()(std::streambuf* destination, char c)
{
    // Read before trackString moves the state past this character. A slash already behind a
    // backslash, as in \/, must not get a second one.
    bool wasEscaped = m_escaped;
    trackString(c, m_inString, m_escaped);
    if (c == '/' && m_inString && !wasEscaped) {
        // Two characters replace one, so a/b in a string leaves as a\/b; a failure of either put
        // is reported.
        if (put(destination, '\\') == std::char_traits<char>::eof() ||
            put(destination, '/') == std::char_traits<char>::eof()) {
            return std::char_traits<char>::eof();
        }
        return 0;
    }
    return put(destination, c);
}

}  // namespace JsonCore
