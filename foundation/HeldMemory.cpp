/*
 * Measures memory by reading the allocators' in-use total around a build step and adding the
 * difference to a named, process-wide list.
 */
#include "foundation/HeldMemory.h"

#include <malloc.h>

#include "json/JsonPool.h"

namespace HeldMemory {

namespace {

std::vector<std::pair<std::string, long long>>& holders()
{
    static std::vector<std::pair<std::string, long long>> list;
    return list;
}

}  // namespace

long long bytesInUse()
{
    const struct mallinfo2 general = mallinfo2();
    long long bytes = static_cast<long long>(general.uordblks + general.hblkhd);
#if HARBOUR_JSON_POOL
    bytes += static_cast<long long>(JsonCore::detail::poolCutBytes()) -
             static_cast<long long>(JsonCore::detail::poolFreeBytes());
#endif
    return bytes;
}

void measure(const std::string& holder, const std::function<void()>& build)
{
    const long long before = bytesInUse();
    build();
    // Read before the list is touched, so a new entry's own memory isn't counted. The difference
    // is negative when build frees more than it takes, which lowers the holder's total.
    const long long taken = bytesInUse() - before;
    for (auto& [name, bytes] : holders()) {
        if (name == holder) {
            bytes += taken;
            return;
        }
    }
    holders().emplace_back(holder, taken);
}

const std::vector<std::pair<std::string, long long>>& measured()
{
    return holders();
}

}  // namespace HeldMemory
