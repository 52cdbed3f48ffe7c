// A target that never ends on an input starting "spin", for the test of the replays' bound.
#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size >= 4 && memcmp(data, "spin", 4) == 0) {
        for (volatile unsigned long turns = 0;; turns = turns + 1) {
        }
    }
    return 0;
}
