#include "base/TDLog.h"

#include <cstdarg>
#include <cstdio>
#include <memory>

namespace tide {

namespace {

// Most lines fit here; only a longer one takes a heap buffer of its own length.
constexpr int kStackLineLength = 1024;

void printLine(const char* text)
{
    fputs("Tide: ", stdout);
    fputs(text, stdout);
    fputc('\n', stdout);
    fflush(stdout);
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
        printLine(line);
        return;
    }
    const int kept = length < kMaxLogLength ? length : kMaxLogLength;
    std::unique_ptr<char[]> longLine(new char[static_cast<size_t>(kept) + 1]);
    vsnprintf(longLine.get(), static_cast<size_t>(kept) + 1, format, again);
    va_end(again);
    printLine(longLine.get());
}

}  // namespace tide
