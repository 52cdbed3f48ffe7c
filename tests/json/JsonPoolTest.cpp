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
// Blocks of every size, all in the calling thread's first slab, every third of them freed once
// asked and the rest given back when it goes: what a long session leaves scattered where a
// large tree could go.
class ScatteredFrees {
public:
    ScatteredFrees()
    {
        for (int i = 0; i < 8000; ++i) {
            const std::size_t size = (static_cast<std::size_t>(i) % detail::kPoolClassCount + 1) * detail::kPoolGranule;
            m_blocks.emplace_back(detail::poolAllocate(size), size);
        }
    }
    ~ScatteredFrees()
    {
        for (const auto& [block, size] : m_blocks) {
            if (!holds(block)) {
                detail::poolRelease(block, size);
            }
        }
    }
    ScatteredFrees(const ScatteredFrees&) = delete;
    ScatteredFrees& operator=(const ScatteredFrees&) = delete;

    void freeEveryThird()
    {
        for (std::size_t i = m_blocks.size() - 1; i < m_blocks.size(); i -= 3) {
            detail::poolRelease(m_blocks[i].first, m_blocks[i].second);
            const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(m_blocks[i].first);
            m_freed.emplace(start, start + m_blocks[i].second);
        }
    }
    std::size_t freedCount() const { return m_freed.size(); }
    // Whether the address lies in a block freed here.
    bool holds(const void* at) const
    {
        const std::uintptr_t address = reinterpret_cast<std::uintptr_t>(at);
        auto after = m_freed.upper_bound(address);
        return after != m_freed.begin() && address < std::prev(after)->second;
    }

private:
    std::vector<std::pair<void*, std::size_t>> m_blocks;
    // Each freed block's start and end.
    std::map<std::uintptr_t, std::uintptr_t> m_freed;
};

// Each value, in the order the tree made them, lies in no block freed before and after the one
// made before it where both share a slab.
void expectMadeInOrder(const std::vector<const void*>& made, const ScatteredFrees& scattered)
{
    const void* previous = nullptr;
    for (std::size_t i = 0; i < made.size(); ++i) {
        ASSERT_FALSE(scattered.holds(made[i])) << "entry " << i << " took a block freed before";
        if (previous != nullptr && detail::slabOf(previous) == detail::slabOf(made[i])) {
            ASSERT_LT(previous, made[i]) << "entry " << i << " lies before the entry made before it";
        }
        previous = made[i];
    }
}

// Blocks of every size freed in scattered order, among others still in use, are not where a
// large tree goes, read from its text or copied: it is cut one block after the other as it is
// made. They are taken again once it is made.
TEST(JsonPoolTest, ALargeTreeIsMadeInOrderWhateverWasFreedBeforeIt)
{
    for (const bool copied : {false, true}) {
        onAFreshThread([copied] {
            // Traces are the thread's own.
            SCOPED_TRACE(copied ? "copied" : "read");
            // Two in three of them kept in use.
            ScatteredFrees scattered;
            const std::string text = largeReplyText();
            Value original;
            original.loadFromString(text);
            scattered.freeEveryThird();
            Value read;
            Array copy;
            if (copied) {
                copy = original["cards"].getArray();
            } else {
                read.loadFromString(text);
            }
            const Array& cards = copied ? copy : read["cards"].getArray();
            ASSERT_EQ(40000u, cards.getSize());
            // The member that holds each card's id: a block of the pool.
            std::vector<const void*> made;
            for (unsigned i = 0; i < cards.getSize(); ++i) {
                made.push_back(&cards[i].getObject().find("id")->second);
            }
            expectMadeInOrder(made, scattered);
            // Set aside meanwhile, and back on the stacks now.
            EXPECT_GE(detail::poolFigures().freeBlocks, scattered.freedCount());
        });
    }
}

// The same for an object of as many entries as make a tree large, copied, and for a section of
// as many merged into another object entry by entry, each new entry taken over from the reply,
// as the record merges a long id-keyed section: the entries made lie in fresh slabs, in order.
TEST(JsonPoolTest, ALargeObjectCopiedOrMergedEntryByEntryIsMadeInOrderWhateverWasFreedBeforeIt)
{
    for (const bool merged : {false, true}) {
        onAFreshThread([merged] {
            SCOPED_TRACE(merged ? "merged" : "copied");
            ScatteredFrees scattered;
            std::string text = "{\"items\":{";
            for (std::size_t i = 0; i < detail::kPoolFreshCopyEntries; ++i) {
                text += (i == 0 ? "\"" : ",\"") + std::to_string(600 + i) + "\":{\"id\":" + std::to_string(600 + i) +
                        ",\"key\":\"item_" + std::to_string(i % 17) + "\",\"num\":1}";
            }
            Value reply;
            reply.loadFromString(text + "}}");
            scattered.freeEveryThird();
            Object& entries = reply["items"].editObject();
            ASSERT_EQ(detail::kPoolFreshCopyEntries, entries.getSize());
            Object made;
            if (merged) {
                const LargeTreeScope large(entries.getSize());
                for (auto it = entries.getBegin(); it != entries.getEnd(); ++it) {
                    if (made.find(it->first) == made.getEnd()) {
                        made[it->first] = std::move(it->second);
                    }
                }
            } else {
                made = entries;
            }
            ASSERT_EQ(detail::kPoolFreshCopyEntries, made.getSize());
            // Each entry's member node, which the merge makes as well as the copy.
            std::vector<const void*> members;
            for (auto it = made.getBegin(); it != made.getEnd(); ++it) {
                members.push_back(&it->second);
            }
            expectMadeInOrder(members, scattered);
        });
    }
}
#endif

}  // namespace
}  // namespace JsonCore
