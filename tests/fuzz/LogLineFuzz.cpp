// A log line holding what a server sent, as the log cuts its long quoted values: marks that
// open and never close, apostrophes inside words and values, characters cut in two.
#include <cstdint>
#include <string>

#include "base/TDLog.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tide::fuzz::quietLog();
    const std::string text(reinterpret_cast<const char*>(data), size);
    tide::logMessage("%s", text.c_str());
    return 0;
}
