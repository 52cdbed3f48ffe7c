#include "json/JsonPool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "json/JsonValue.h"
#include "tests/json/JsonTestSupport.h"

namespace JsonCore {
namespace {

using test::describe;

// A reply of some megabytes: its tree takes many of the pool's slabs.
std::string largeReplyText()
{
    std::string text = "{\"cards\":[";
    for (int i = 0; i < 40000; ++i) {
        text += (i == 0 ? "{\"id\":" : ",{\"id\":") + std::to_string(i) +
                ",\"name\":\"a card whose name leaves the string's own buffer " + std::to_string(i) +
                "\",\"key\":\"card_" + std::to_string(i % 173) + "\",\"skills\":[1,2," + std::to_string(i) + "]}";
    }
    return text + "]}";
}

// Runs the body on a thread of its own, whose pool starts empty whatever ran before.
template <class Body>
void onAFreshThread(Body body)
{
    std::thread(body).join();
}

TEST(JsonPoolTest, AFreedLargeTreeGoesBackWhilePartsTakenFromItStayWhole)
{
    onAFreshThread([] {
        const std::string text = largeReplyText();
        const unsigned taken[] = {0, 20000, 39999};
        Array kept;
        {
            Value reply;
            reply.loadFromString(text);
            // Moved out, not copied: their blocks stay where the reply's tree was read.
            for (unsigned i : taken) {
                kept.pushBack(std::move(reply["cards"][i]));
            }
#if HARBOUR_JSON_POOL
            // The tree takes many slabs (the sanitizer builds keep no pool).
            EXPECT_GE(detail::poolFigures().slabsInUse * detail::kSlabSize, text.size());
#endif
        }
        // What the pool holds: the slabs the three cards lie in, and a few spare.
        const detail::PoolFigures afterFree = detail::poolFigures();
        EXPECT_LE(afterFree.slabsInUse, 3u);
        EXPECT_LE(afterFree.spareSlabs, 2u);

        // The next read takes the freed memory again; the kept cards must not be in its way.
        Value again;
        again.loadFromString(text);
        ASSERT_EQ(40000u, again["cards"].getArray().getSize());
        for (unsigned k = 0; k < 3; ++k) {
            SCOPED_TRACE(taken[k]);
            EXPECT_EQ(describe(again["cards"][taken[k]]), describe(kept[k]));
        }
        EXPECT_EQ("a card whose name leaves the string's own buffer 20000",
                  kept[1].getObject().find("name")->second.getString());
    });
}

TEST(JsonPoolTest, ATreeDroppedOnAnotherThreadIsCountedBackToItsOwn)
{
    onAFreshThread([] {
        const std::string text = largeReplyText();
        Value madeHere;
        madeHere.loadFromString(text);
        std::thread([&madeHere] { madeHere = Value(); }).join();
        // The next large tree freed here finds the slabs of the first free as well.
        {
            Value reply;
            reply.loadFromString(text);
            EXPECT_EQ(39999, reply["cards"][39999u]["id"].getInt());
        }
        const detail::PoolFigures figures = detail::poolFigures();
        EXPECT_EQ(0u, figures.slabsInUse);
        EXPECT_LE(figures.spareSlabs, 2u);
        EXPECT_EQ(0u, figures.freeBlocks);
    });
}

#if HARBOUR_JSON_POOL
// Trees freed in another order than they were read (one read into another) leave the freed
// blocks scattered; after a trim the next tree takes them lowest address first, and lies about
// as one read into fresh memory does.
TEST(JsonPoolTest, BlocksFreedInAnyOrderAreTakenAgainLowestAddressFirstAfterATrim)
{
    onAFreshThread([] {
        // In use throughout: the slab is not handed back, its freed blocks stay on the stacks.
        void* kept = detail::poolAllocate(32);
        std::vector<std::uintptr_t> blocks;
        for (int i = 0; i < 1000; ++i) {
            blocks.push_back(reinterpret_cast<std::uintptr_t>(detail::poolAllocate(32)));
        }
        for (std::size_t first : {0, 1}) {
            for (std::size_t i = first; i < blocks.size(); i += 2) {
                detail::poolRelease(reinterpret_cast<void*>(blocks[i]), 32);
            }
        }
        {
            // A container freed: the pool trims.
            detail::PoolReleaseScope scope;
        }
        std::vector<std::uintptr_t> again;
        for (std::size_t i = 0; i < blocks.size(); ++i) {
            again.push_back(reinterpret_cast<std::uintptr_t>(detail::poolAllocate(32)));
        }
        std::sort(blocks.begin(), blocks.end());
        EXPECT_EQ(blocks, again);
        for (std::uintptr_t block : again) {
            detail::poolRelease(reinterpret_cast<void*>(block), 32);
        }
        detail::poolRelease(kept, 32);
    });
}
#endif

// The trim's order over spans that take one to four passes of eleven bits of 16-byte granules:
// within 32 KB, 64 MB, 128 GB, and wider. The addresses are only ordered, never read.
TEST(JsonPoolTest, BlocksAreOrderedHighestAddressFirstOverEverySpan)
{
    const std::uintptr_t base = std::uintptr_t{1} << 40;
    const struct {
        const char* span;
        std::uintptr_t bytes;
    } cases[] = {
        {"32 KB", std::uintptr_t{32} << 10},
        {"64 MB", std::uintptr_t{64} << 20},
        {"128 GB", std::uintptr_t{128} << 30},
        {"64 TB", std::uintptr_t{64} << 40},
    };
    std::uint64_t seed = 12345;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.span);
        const std::uintptr_t granules = c.bytes / detail::kPoolGranule;
        std::vector<void*> blocks;
        for (std::uintptr_t i = 0; i < 3000; ++i) {
            // Spread over the whole span, its two ends included, the rest scattered.
            seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
            const std::uintptr_t granule = i == 0 ? 0 : i == 1 ? granules - 1 : (seed >> 20) % granules;
            blocks.push_back(reinterpret_cast<void*>(base + granule * detail::kPoolGranule));
        }
        std::vector<void*> expected = blocks;
        std::sort(expected.begin(), expected.end(), [](void* a, void* b) {
            return reinterpret_cast<std::uintptr_t>(a) > reinterpret_cast<std::uintptr_t>(b);
        });
        detail::poolOrderBlocks(blocks.data(), static_cast<std::uint32_t>(blocks.size()));
        EXPECT_EQ(expected, blocks);
    }
}

}  // namespace
}  // namespace JsonCore
