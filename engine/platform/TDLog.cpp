#include "engine/platform/TDLog.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace tide {

void logMessage(const char* format, ...)
{
    // Heap buffer: a quarter of a megabyte does not belong on the stack.
    std::vector<char> buffer(kMaxLogLength + 2, '\0');
    va_list args;
    va_start(args, format);
    vsnprintf(buffer.data(), kMaxLogLength + 1, format, args);
    va_end(args);
    fputs("Tide: ", stdout);
    fputs(buffer.data(), stdout);
    fputc('\n', stdout);
    fflush(stdout);
}

}  // namespace tide
