#include "tests/fuzz/FuzzSupport.h"

#include <cstdio>

namespace tide::fuzz {

void quietLog()
{
    static bool quiet = false;
    if (!quiet) {
        quiet = std::freopen("/dev/null", "w", stdout) != nullptr;
    }
}

}  // namespace tide::fuzz
