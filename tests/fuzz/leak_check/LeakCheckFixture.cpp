// A target for the fuzz runner's leak check (tests/fuzz/fuzz_one.sh): every input resolves a
// font, so the process holds the game's font set until exit as the layout reader does, and
// an input starting with "leak" loses a block of 123 bytes.
#include <cstdint>
#include <cstring>
#include <string>

#include "engine/platform/linux/TDTextRenderer.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

// Written and cleared through a volatile slot, so that the compiler keeps the allocation.
char* volatile lost = nullptr;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tide::fuzz::quietLog();
    std::string file;
    int faceIndex = 0;
    tide::resolveFontFile("Arial", &file, &faceIndex);
    if (size >= 4 && std::memcmp(data, "leak", 4) == 0) {
        lost = new char[123];
        lost = nullptr;
    }
    return 0;
}
