#include "base/TDLog.h"

#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace tide {

namespace {

// Most lines fit here; only a longer one takes a heap buffer of its own length.
constexpr int kStackLineLength = 1024;

void printLine(const char* text, std::size_t length)
{
    fputs("Tide: ", stdout);
    fwrite(text, 1, length, stdout);
    fputc('\n', stdout);
    fflush(stdout);
}

// Letters, digits and every byte of a multi-byte character: a quote mark between two of them
// is an apostrophe, not the edge of a value.
bool isWordByte(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return (byte >= '0' && byte <= '9') || (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || byte >= 0x80;
}

// The line with each quoted value longer than kMaxQuotedLength cut to its start, "…" and its
// length in bytes; empty when no value is that long. A ' or " at the line's start or after a byte that is no word byte
// opens a value; the next same mark at the end or before such a byte closes it. Linear in the line: once a mark finds
// no close, no later value of that mark is looked for.
std::string cutQuotedValues(const char* line, std::size_t length)
{
    std::string cut;
    std::size_t copied = 0;
    bool unclosed[2] = {false, false};
    std::size_t at = 0;
    while (at < length) {
        const char mark = line[at];
        const int which = mark == '"' ? 0 : 1;
        if ((mark != '"' && mark != '\'') || unclosed[which] || (at > 0 && isWordByte(line[at - 1]))) {
            ++at;
            continue;
        }
        std::size_t close = at + 1;
        while (close < length && (line[close] != mark || (close + 1 < length && isWordByte(line[close + 1])))) {
            ++close;
        }
        if (close >= length) {
            unclosed[which] = true;
            ++at;
            continue;
        }
        const std::size_t valueLength = close - at - 1;
        if (valueLength > static_cast<std::size_t>(kMaxQuotedLength)) {
            // Cut at a character's first byte, so the start stays readable text.
            std::size_t kept = kMaxQuotedLength;
            while (kept > 0 && (static_cast<unsigned char>(line[at + 1 + kept]) & 0xC0) == 0x80) {
                --kept;
            }
            cut.append(line + copied, at + 1 + kept - copied);
            cut += "\u2026";
            cut += mark;
            cut += " (" + std::to_string(valueLength) + " bytes)";
            copied = close + 1;
        }
        at = close + 1;
    }
    if (copied == 0) {
        return cut;
    }
    cut.append(line + copied, length - copied);
    return cut;
}

// Prints the formatted line: its long quoted values cut, then the whole cut at kMaxLogLength.
void printFormatted(const char* line)
{
    const std::size_t length = std::strlen(line);
    const std::string cut =
        length > static_cast<std::size_t>(kMaxQuotedLength) + 2 ? cutQuotedValues(line, length) : std::string();
    const char* text = cut.empty() ? line : cut.data();
    const std::size_t shown = cut.empty() ? length : cut.size();
    printLine(text, shown < static_cast<std::size_t>(kMaxLogLength) ? shown : kMaxLogLength);
}

}  // namespace

void logMessage(const char* format, ...)
{
    char line[kStackLineLength];
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    int length = vsnprintf(line, sizeof(line), format, args);
    va_end(args);
    if (length < 0) {
        line[0] = '\0';
    }
    if (length < kStackLineLength) {
        va_end(again);
        printFormatted(line);
        return;
    }
    // Formatted whole: a quoted value's length is only known at its closing mark.
    std::unique_ptr<char[]> longLine(new char[static_cast<std::size_t>(length) + 1]);
    vsnprintf(longLine.get(), static_cast<std::size_t>(length) + 1, format, again);
    va_end(again);
    printFormatted(longLine.get());
}

}  // namespace tide
