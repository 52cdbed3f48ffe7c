/*
 * Prints the report as a sum with a remainder: the sections that name a holder log their lines and
 * return the bytes they account for, logMemoryReport adds these up, and logAllocators takes the
 * total off the bytes in use to show what is left. The remainder therefore has to come last.
 * Texture figures come from the texture objects, the record's from a reading before and after a
 * copy, the nodes' from the allocator's block sizes and the sounds' from the sound engine.
 */
#include "app/MemoryReport.h"

#include <malloc.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "base/TDLog.h"
#include "engine/core/TDArray.h"
#include "engine/core/TDDirector.h"
#include "engine/core/TDNode.h"
#include "engine/core/TDScene.h"
#include "engine/platform/audio/TAAudioManager.h"
#include "engine/platform/audio/TASoundEngine.h"
#include "engine/render/TDTexture2D.h"
#include "engine/render/TDTextureCache.h"
#include "foundation/HeldMemory.h"
#include "json/JsonPool.h"
#include "state/scene/PlayerLoadData.h"

namespace {

constexpr double kMebibyte = 1024.0 * 1024.0;

// Sizes of kept textures shown one by one, the largest first; the rest are summed.
constexpr size_t kTextureSizesShown = 8;
// Kept textures named, the largest first.
constexpr size_t kLargestNamed = 3;

double mebibytes(long long bytes)
{
    return static_cast<double>(bytes) / kMebibyte;
}

const char* formatName(tide::TexturePixelFormat format)
{
    // Looked up by the enum's value, so the order here must match the enum's. A value past the
    // end, or a negative one, which the cast turns into a huge index, prints as "?".
    static const char* const kNames[] = {"RGBA8888", "RGB888",   "RGB565", "A8",     "I8",
                                         "AI88",     "RGBA4444", "RGB5A1", "PVRTC4", "PVRTC2"};
    const auto index = static_cast<size_t>(format);
    return index < sizeof kNames / sizeof kNames[0] ? kNames[index] : "?";
}

// Each logger returns the bytes it named, all of them in the allocators' bytes in use.
long long logTextures()
{
    // Width, height and format to the count and bytes of the kept textures of that size.
    std::map<std::tuple<unsigned int, unsigned int, std::string>, std::pair<int, long long>> sizes;
    long long cachedBytes = 0;
    unsigned int cached = 0;
    // Those only the cache still holds: they go at the next layer or scene exit.
    long long unusedBytes = 0;
    unsigned int unused = 0;
    std::vector<std::pair<long long, std::string>> largest;  // bytes and file name
    tide::TDTextureCache::sharedTextureCache()->forEachTexture([&](const char* fullPath,
                                                                   const tide::TDTexture2D& texture) {
        // Only the part after the last slash is kept, so files of the same name in different
        // folders read alike.
        const char* slash = std::strrchr(fullPath, '/');
        largest.emplace_back(static_cast<long long>(texture.getMemoryBytes()), slash != nullptr ? slash + 1 : fullPath);
        // The first texture of a size creates an entry of zeros, and the references then update it
        // in place.
        auto& [count, bytes] =
            sizes[{texture.getPixelsWide(), texture.getPixelsHigh(), formatName(texture.getPixelFormat())}];
        ++count;
        bytes += static_cast<long long>(texture.getMemoryBytes());
        cachedBytes += static_cast<long long>(texture.getMemoryBytes());
        ++cached;
        // A retain count of one is taken to be the cache's own hold on the texture.
        if (texture.retainCount() == 1) {
            unusedBytes += static_cast<long long>(texture.getMemoryBytes());
            ++unused;
        }
    });
    std::vector<std::pair<long long, std::string>> shown;
    for (const auto& [size, figures] : sizes) {
        const auto& [wide, high, format] = size;
        // Reads for example "3 of 1024x512 RGBA8888"; the bytes go along as the key for the sort.
        shown.emplace_back(figures.second, std::to_string(figures.first) + " of " + std::to_string(wide) + "x" +
                                               std::to_string(high) + " " + format);
    }
    std::sort(shown.begin(), shown.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::string bySize;
    long long rest = 0;
    for (size_t i = 0; i < shown.size(); ++i) {
        if (i < kTextureSizesShown) {
            char part[96];
            snprintf(part, sizeof part, "%s%s %.2f MiB", bySize.empty() ? "" : ", ", shown[i].second.c_str(),
                     mebibytes(shown[i].first));
            bySize += part;
        } else {
            rest += shown[i].first;
        }
    }
    // rest can only grow once there are more than kTextureSizesShown sizes, so the unsigned
    // subtraction below cannot wrap. With eleven sizes the line ends in "3 other sizes".
    if (rest > 0) {
        char part[64];
        snprintf(part, sizeof part, ", %zu other sizes %.2f MiB", shown.size() - kTextureSizesShown, mebibytes(rest));
        bySize += part;
    }
    tide::logMessage("memory: textures kept by the cache: %.2f MiB in %u (their pixels as uploaded): %s",
                     mebibytes(cachedBytes), cached, bySize.c_str());
    std::sort(largest.begin(), largest.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::string names;
    for (size_t i = 0; i < largest.size() && i < kLargestNamed; ++i) {
        // snprintf bounds each part to 159 characters, so a very long file name is cut short and
        // its size goes with it.
        char part[160];
        snprintf(part, sizeof part, "%s%s %.2f MiB", names.empty() ? "" : ", ", largest[i].second.c_str(),
                 mebibytes(largest[i].first));
        names += part;
    }
    tide::logMessage("memory: the largest kept textures: %s", names.c_str());
    tide::logMessage(
        "memory: kept textures nothing but the cache holds (they go at the next layer or scene exit): "
        "%.2f MiB in %u",
        mebibytes(unusedBytes), unused);
    // The live total counts the cached textures too, so taking the cache's share off leaves those
    // made outside it.
    const long long others = static_cast<long long>(tide::TDTexture2D::liveTextureBytes()) - cachedBytes;
    tide::logMessage("memory: other textures (labels' text, drawn pictures): %.2f MiB in %u", mebibytes(others),
                     tide::TDTexture2D::liveTextureCount() - cached);
    // The live total already covers both groups; adding cachedBytes to it would count the cache
    // twice.
    return static_cast<long long>(tide::TDTexture2D::liveTextureBytes());
}

// What a copy of the record takes from the allocators: the record's own size, as near as the
// allocators can tell it.
long long logPlayerRecord()
{
    const PlayerLoadData* load = PlayerLoadData::sharedPlayerLoadData();
    long long bytes = 0;
    {
        // The block bounds the copy's life: the second reading is taken while the copy still
        // exists, and the copy is gone before anything more is measured, so it does not swell the
        // final remainder.
        const long long before = HeldMemory::bytesInUse();
        // The copy's own fields lie on the stack, so the difference shows only what its members
        // allocate.
        const PlayerRecord copy(load->record);
        bytes = HeldMemory::bytesInUse() - before;
    }
    tide::logMessage("memory: the player record: %.2f MiB (the allocators' bytes a copy of it takes)",
                     mebibytes(bytes));
    return bytes;
}

// The node and the nodes under it, and the bytes the allocator gave their objects (not what
// they point to: their texts, arrays and actions).
void countNodes(tide::TDNode* node, unsigned int& count, long long& bytes)
{
    // Depth first and without a look at visibility, so hidden nodes count as well. Both figures
    // are added to, never reset, so the caller starts them at zero.
    ++count;
    // The usable size may be a little more than was asked for, since the allocator rounds its
    // blocks up.
    bytes += static_cast<long long>(malloc_usable_size(node));
    if (tide::TDArray* children = node->getChildren()) {
        for (tide::TDObject* child : *children) {
            countNodes(static_cast<tide::TDNode*>(child), count, bytes);
        }
    }
}

long long logNodes()
{
    unsigned int count = 0;
    long long bytes = 0;
    tide::TDDirector* director = tide::TDDirector::peekSharedDirector();
    // Without a director or a running scene the line below is still logged, with zeros.
    if (director != nullptr && director->getRunningScene() != nullptr) {
        countNodes(director->getRunningScene(), count, bytes);
    }
    tide::logMessage("memory: layouts kept, the running scene's nodes: %.2f MiB in %u (the nodes' own objects)",
                     mebibytes(bytes), count);
    return bytes;
}

long long logSounds()
{
    long long bytes = 0;
    int loaded = 0;
    // The state is tested before the manager is asked for, so a run without initialised audio logs
    // zeros.
    if (TAAudioManager::sharedManagerState() == TAManagerInitialised) {
        if (const TASoundEngine* engine = TAAudioManager::sharedManager()->soundEngine()) {
            for (int id = 0; id < engine->bufferTotal(); ++id) {
                // An id below bufferTotal() need not be valid; loaded counts only those that pass.
                if (engine->validateBufferId(id)) {
                    bytes += engine->bufferSizeInBytes(id);
                    ++loaded;
                }
            }
        }
    }
    tide::logMessage("memory: sound effects' buffers: %.2f MiB in %d (their decoded samples)", mebibytes(bytes),
                     loaded);
    return bytes;
}

// named: the bytes the lines before named.
void logAllocators(long long named)
{
    // uordblks covers the bytes in use in the arenas and leaves out blocks mapped on their own,
    // which hblkhd holds, so the figure in use is the sum of both.
    const struct mallinfo2 general = mallinfo2();
    tide::logMessage(
        "memory: the allocator's free pages: %.2f MiB free in its arenas (an upper bound: the pages a trim handed "
        "back are among them), beside %.2f MiB in use",
        mebibytes(static_cast<long long>(general.fordblks)),
        mebibytes(static_cast<long long>(general.uordblks + general.hblkhd)));
#if HARBOUR_JSON_POOL
    // The cut bytes still include blocks freed since, so those are taken off to get the bytes in
    // use.
    const JsonCore::detail::PoolFigures pool = JsonCore::detail::poolFigures();
    tide::logMessage(
        "memory: the JSON pool (main thread): %.2f MiB in use in %zu slabs of 2 MiB, %zu spare slabs, %.2f MiB in "
        "freed "
        "blocks",
        mebibytes(static_cast<long long>(JsonCore::detail::poolCutBytes() - JsonCore::detail::poolFreeBytes())),
        pool.slabsInUse, pool.spareSlabs, mebibytes(static_cast<long long>(JsonCore::detail::poolFreeBytes())));
#endif
    // The named figures come from different measures and may add up to more than the bytes in use;
    // the clamp then prints 0.00 instead of a negative figure. With 120 MiB in use and 90 MiB
    // named it prints 30.00.
    tide::logMessage(
        "memory: in use and not named above: %.2f MiB (most of it the GL driver's: its compiled programs, the surface "
        "and its context, the last frame's draws)",
        mebibytes(std::max(0LL, HeldMemory::bytesInUse() - named)));
}

}  // namespace

void logMemoryReport()
{
    long long named = logTextures();
    // Whatever gets a line here must also go into named, or its bytes would appear a second time
    // in the last figure as memory nobody named.
    for (const auto& [holder, bytes] : HeldMemory::measured()) {
        tide::logMessage("memory: %s: %.2f MiB (the allocators' bytes their building left in use)", holder.c_str(),
                         mebibytes(bytes));
        named += bytes;
    }
    named += logPlayerRecord();
    named += logNodes();
    named += logSounds();
    logAllocators(named);
    tide::logMessage("memory: end");
}
