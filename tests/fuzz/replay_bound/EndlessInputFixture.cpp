// A target that never ends on two inputs, for the tests of the bounds of an input and of a run:
// one starting "spin" spins, using processor time; one starting "wait" waits for ever, using none
// (as a deadlocked one does).
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size >= 4 && memcmp(data, "spin", 4) == 0) {
        for (volatile unsigned long turns = 0;; turns = turns + 1) {
        }
    }
    if (size >= 4 && memcmp(data, "wait", 4) == 0) {
        for (;;) {
            pause();
        }
    }
    return 0;
}
