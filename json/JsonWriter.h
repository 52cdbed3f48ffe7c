#pragma once

#include <ostream>
#include <streambuf>

#include "json/JsonValue.h"

namespace JsonCore {

// Writes the value in the indented layout (tabs, one member or element per line, members
// in key order). Numbers follow the stream's own format.
std::ostream& operator<<(std::ostream& stream, const Value& value);
std::ostream& operator<<(std::ostream& stream, const Object& object);
std::ostream& operator<<(std::ostream& stream, const Array& array);

// A stream buffer that hands every character, through its policy, to a destination buffer.
// It keeps no put area, so each character reaches overflow; it cannot be read.
template <class Policy>
class OutputFilter : public std::basic_streambuf<char> {
public:
    // The destination is deleted with the filter only when ownsDestination is set.
    OutputFilter(std::streambuf* destination, bool ownsDestination)
        : m_destination(destination), m_ownsDestination(ownsDestination)
    {
    }
    ~OutputFilter() override
    {
        if (m_ownsDestination) {
            delete m_destination;
        }
    }
    OutputFilter(const OutputFilter&) = delete;
    OutputFilter& operator=(const OutputFilter&) = delete;

protected:
    std::basic_streambuf<char>* setbuf(char*, std::streamsize) override { return this; }
    int sync() override { return 0; }
    int_type underflow() override { return traits_type::eof(); }
    int_type overflow(int_type c) override
    {
        if (traits_type::eq_int_type(c, traits_type::eof())) {
            return sync();
        }
        if (m_destination == nullptr) {
            return traits_type::eof();
        }
        return m_policy(m_destination, traits_type::to_char_type(c));
    }

private:
    std::streambuf* m_destination;
    Policy m_policy;
    bool m_ownsDestination;
};

// Each policy writes zero or more characters for c and answers the character written,
// 0 when it wrote nothing, or end-of-file when the destination refused.

// Starts every line with a tab.
class Indenter {
public:
    Indenter() = default;
    int operator()(std::streambuf* destination, char c);

private:
    bool m_atLineStart = true;
};

// Drops tabs, line breaks and blanks outside strings: the compact form.
class IndentCanceller {
public:
    IndentCanceller() = default;
    int operator()(std::streambuf* destination, char c);

private:
    bool m_escaped = false;
    bool m_inString = false;
};

// Writes every unescaped "/" inside a string as a backslash and "/".
class SolidusEscaper {
public:
    SolidusEscaper() = default;
    int operator()(std::streambuf* destination, char c);

private:
    bool m_escaped = false;
    bool m_inString = false;
};

}  // namespace JsonCore
