// Property lists in either form, through the library and our conversion to engine
// containers, bounded in depth and size.
#include <cstdint>

#include "engine/core/TDObject.h"
#include "engine/core/linux/TDPlistParser.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tide::fuzz::quietLog();
    tide::TDObject* top = tide::createPlistObject(data, size, "fuzz.plist");
    tide::safeRelease(top);
    return 0;
}
