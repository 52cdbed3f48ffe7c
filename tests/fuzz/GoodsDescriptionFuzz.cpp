// A goods description of the encounter shop as the tables and text map hold it: any bytes, not
// always valid UTF-8. The wrap inserts at most one line break and keeps every byte.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "screens/social/SeaEventRules.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tide::fuzz::quietLog();
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string shown = sea_rules::wrapGoodsDescription(text);
    if (shown == text) {
        return 0;
    }
    // The break stands where the texts first differ.
    std::size_t at = 0;
    while (at < text.size() && shown[at] == text[at]) {
        ++at;
    }
    if (shown.size() != text.size() + 1 || shown[at] != '\n' || shown.compare(at + 1, std::string::npos, text, at) != 0) {
        std::abort();
    }
    return 0;
}
