#include "json/JsonPool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <map>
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
// Blocks of every size freed in scattered order, among others still in use, are not where a
// large tree goes, read from its text or copied: it is cut one block after the other as it is
// made. They are taken again once it is made.
TEST(JsonPoolTest, ALargeTreeIsMadeInOrderWhateverWasFreedBeforeIt)
{
    for (const bool copied : {false, true}) {
        SCOPED_TRACE(copied ? "copied" : "read");
        onAFreshThread([copied] {
            // All in the thread's first slab, which two in three of them keep in use.
            std::vector<std::pair<void*, std::size_t>> blocks;
            for (int i = 0; i < 8000; ++i) {
                const std::size_t size = (static_cast<std::size_t>(i) % detail::kPoolClassCount + 1) * detail::kPoolGranule;
                blocks.emplace_back(detail::poolAllocate(size), size);
            }
            const std::string text = largeReplyText();
            Value original;
            original.loadFromString(text);
            // Each freed block's start and end.
            std::map<std::uintptr_t, std::uintptr_t> freed;
            for (std::size_t i = blocks.size() - 1; i < blocks.size(); i -= 3) {
                detail::poolRelease(blocks[i].first, blocks[i].second);
                const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(blocks[i].first);
                freed.emplace(start, start + blocks[i].second);
            }
            const auto inAFreedBlock = [&freed](const void* at) {
                const std::uintptr_t address = reinterpret_cast<std::uintptr_t>(at);
                auto after = freed.upper_bound(address);
                return after != freed.begin() && address < std::prev(after)->second;
            };
            {
                Value read;
                Array copy;
                if (copied) {
                    copy = original["cards"].getArray();
                } else {
                    read.loadFromString(text);
                }
                const Array& cards = copied ? copy : read["cards"].getArray();
                ASSERT_EQ(40000u, cards.getSize());
                const void* previous = nullptr;
                for (unsigned i = 0; i < cards.getSize(); ++i) {
                    // The member that holds the card's id: a block of the pool.
                    const void* member = &cards[i].getObject().find("id")->second;
                    ASSERT_FALSE(inAFreedBlock(member)) << "card " << i << " took a block freed before";
                    if (previous != nullptr && detail::slabOf(previous) == detail::slabOf(member)) {
                        ASSERT_LT(previous, member) << "card " << i << " lies before the card made before it";
                    }
                    previous = member;
                }
                // Set aside meanwhile, and back on the stacks now.
                EXPECT_GE(detail::poolFigures().freeBlocks, freed.size());
            }
            for (std::size_t i = 0; i < blocks.size(); ++i) {
                if (!inAFreedBlock(blocks[i].first)) {
                    detail::poolRelease(blocks[i].first, blocks[i].second);
                }
            }
        });
    }
}
#endif

}  // namespace
}  // namespace JsonCore
