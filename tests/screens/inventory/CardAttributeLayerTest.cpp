// One card of the card bag: its state mark, the lock and sale refusals, stepping through the
// bag's order, and the lock, unlock and sale requests against the stand-in server.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "screens/inventory/BackpackLayer.h"
#include "screens/inventory/CardAttributeLayer.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/RecordView.h"
#include "shell/views/SortCardsLayerModule.h"
#include "state/player/PlayerRecord.h"
#include "tests/screens/inventory/InventoryTestSupport.h"
#include "tests/support/ContentTexts.h"
#include "tests/support/FixtureData.h"

namespace {

using inventory_test::InventoryTest;
using inventory_test::shownAt;
using Names = std::vector<std::string>;

// The tests count code 0 with error 0 as granted. The lock test sends error 2 under the same code
// 0 and expects a refusal, so the inner number is the one that decides.
constexpr char kGranted[] = R"({"code": 0, "data": {"error": 0}})";

class CardAttributeLayerTest : public InventoryTest {
protected:
    void SetUp() override
    {
        InventoryTest::SetUp();
        tide::test::addCardRow("card_a", "@card_a", 2);
        texts["@card_a"] = "Ann";
        // The server has to start before the loop below, because startServer sets the folder that
        // reply writes its files into.
        startServer();
        for (const char* request : {"rcard.lock", "rcard.unlock", "rcard.deal"}) {
            reply(request, kGranted);
        }
    }

    // Cards ids 1.. with the fields given (one JSON object each).
    static void installCards(const std::vector<std::string>& fields)
    {
        // The cards become one JSON object keyed by id, counting from 1: two entries give "1" and
        // "2". Id, key, level and price are set after the caller's fields and so win over them,
        // which keeps the expected "level 3 Ann for 120 copper" true for any fields given.
        std::ostringstream cards;
        cards << "{";
        for (std::size_t i = 0; i < fields.size(); ++i) {
            const std::string id = std::to_string(i + 1);
            JsonCore::Value card = json(fields[i]);
            card["id"] = static_cast<int>(i + 1);
            card["key"] = "card_a";
            card["level"] = 3;
            card["sale_copper"] = 120;
            cards << (i != 0 ? ", " : "") << "\"" << id << "\": ";
            card.writeToStream(cards, false, false);
        }
        cards << "}";
        installPlayer({}, 20, "{}", R"({"cards": )" + cards.str() + "}");
    }
    // The bag with the detail of its card at the index.
    CardAttributeLayer* openDetail(int index)
    {
        // The index is the card's zero-based place in the bag, while ids start at 1. The result is
        // null when the detail did not open, so callers assert it before going on.
        m_bag = openScreen<BackpackLayer>(scene);
        frames(2);
        press("ViewCardBtn#" + std::to_string(index));
        return dynamic_cast<CardAttributeLayer*>(findOpenScreen("CardAttributeLayer"));
    }
    // The state marks shown.
    static std::vector<int> marks()
    {
        // All visible marks are collected instead of stopping at the first, so two marks shown
        // together fail the comparison. An empty list means no mark.
        std::vector<int> shown;
        for (int i = 0; i < 5; ++i) {
            if (shownAt(named("CardStatusNode"), {i})) {
                shown.push_back(i);
            }
        }
        return shown;
    }
    static bool lockedGroupShown()
    {
        // The groups hang two levels above the name label. Child 9 must be visible and child 0
        // hidden, so a body showing both does not count as locked.
        tide::TDNode* body = named("CardNamelabel")->getParent()->getParent();
        return visibleAt(body, {9}) && !visibleAt(body, {0});
    }

    // Set only by openDetail. Once a test has removed the bag, this must not be used until
    // openDetail sets it again.
    BackpackLayer* m_bag = nullptr;
};

TEST_F(CardAttributeLayerTest, TheStateDecidesTheMarkAndWhatALockOrASaleIsRefusedWith)
{
    // Several rows combine fields to pin down which one wins: status 1 with a lock shows mark 1
    // and not the lock's mark 2, and status 4 on a superior card shows mark 4 and not 2.
    struct Case {
        const char* fields;
        std::vector<int> marks;
        const char* lockRefusal;  // its key; nullptr: the lock is sent
        const char* sellRefusal;  // its key; nullptr: the sale is asked
    } cases[] = {
        {R"({"status": 1, "lock": 1})", {1}, "@pop_bag_7", "@pop_bag_5"},
        {R"({"status": 2, "lock": 1})", {0}, "@pop_bag_8", "@pop_bag_6"},
        {R"({"status": 0, "arena_status": 1})", {0}, "@pop_bag_8", "@pop_bag_6"},
        {R"({"status": 5})", {3}, "@pop_bag_Love", "@pop_bag_Love"},
        {R"({"status": 4, "is_superior": 1})", {4}, "@pop_bag_IslandHold", "@pop_bag_IslandHold"},
        {R"({"is_superior": 1, "lock": 1})", {2}, "@pop_bag_superior_9", "@pop_bag__superior_10"},
        {R"({"lock": 1})", {2}, nullptr, "@pop_bag_2"},
        {R"({"status": 3})", {}, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        installCards({c.fields});
        // The server's log runs on through all the cases, so each case compares with the count at
        // its own start.
        const std::size_t locks = calls("rcard.lock").size();
        ASSERT_NE(nullptr, openDetail(0));
        EXPECT_EQ(c.marks, marks());

        press("SellCardBtn");
        if (c.sellRefusal != nullptr) {
            EXPECT_EQ(tide::test::shippedText(c.sellRefusal), tip());
            EXPECT_EQ(Names{}, dialogs());
        } else {
            EXPECT_EQ(Names{"Sell this level 3 Ann for 120 copper?"}, dialogs());
            // Cancelling keeps the sale from being sent, which the count of zero rcard.deal
            // requests after the loop relies on.
            pressCancel();
        }
        frames(150);
        // Only cards without a lock go through the lock half. Of the eight rows those are four,
        // and of these only the one with status 3 expects a request to be sent.
        if (RecordView(m_bag->cards()[0u])["lock"].asInt() == 0) {
            press("LockCardBtn");
            ASSERT_TRUE(settle());
            if (c.lockRefusal != nullptr) {
                EXPECT_EQ(tide::test::shippedText(c.lockRefusal), tip());
            }
            EXPECT_EQ(c.lockRefusal != nullptr ? locks : locks + 1, calls("rcard.lock").size());
        }
        // The bag goes with its case, so the next one opens a new bag on the cards it installs.
        m_bag->removeFromParentAndCleanup(true);
        frames(150);
    }
    EXPECT_EQ(0u, calls("rcard.deal").size());
}

TEST_F(CardAttributeLayerTest, SteppingFollowsTheBagsOrderAndStopsAtBothEnds)
{
    installCards({"{}", R"({"lock": 1})", "{}"});
    CardAttributeLayer* detail = openDetail(1);
    ASSERT_NE(nullptr, detail);
    EXPECT_EQ(1, detail->currentIndex());
    EXPECT_TRUE(lockedGroupShown());

    // From index 1 the first press leads to 0 and the second stays there. The three presses of the
    // next button then go 1, 2 and stay at 2.
    press("PerviousCardButton");
    press("PerviousCardButton");
    EXPECT_EQ(0, detail->currentIndex());
    EXPECT_FALSE(lockedGroupShown());
    for (int i = 0; i < 3; ++i) {
        press("NextCardButton");
    }
    EXPECT_EQ(2, detail->currentIndex());
}

TEST_F(CardAttributeLayerTest, LockAndUnlockShowTheServersAnswerOnTheCardAndInTheBag)
{
    installCards({"{}"});
    ASSERT_NE(nullptr, openDetail(0));

    // This replaces the granting answer from SetUp and holds until the next reply for the same
    // request, which is why the granting one is written again below.
    reply("rcard.lock", R"({"code": 0, "data": {"error": 2}})");
    press("LockCardBtn");
    ASSERT_TRUE(settle());
    EXPECT_EQ(tide::test::shippedText("@connect_error_7") + "(rcard.lock:2)", tip());
    EXPECT_FALSE(lockedGroupShown());

    reply("rcard.lock", kGranted);
    press("LockCardBtn");
    ASSERT_TRUE(settle());
    EXPECT_EQ(tide::test::shippedText("@pop_bag_3"), tip());
    EXPECT_TRUE(lockedGroupShown());
    EXPECT_EQ(std::vector<int>{2}, marks());
    // The bag's own list is read here, so the lock must have reached the bag and not just the open
    // detail.
    EXPECT_EQ(1, RecordView(m_bag->cards()[0u])["lock"].asInt());

    press("UnlockCardButton");
    ASSERT_TRUE(settle());
    EXPECT_EQ(tide::test::shippedText("@pop_bag_4"), tip());
    EXPECT_FALSE(lockedGroupShown());
    EXPECT_EQ(std::vector<int>{}, marks());
    EXPECT_EQ(0, RecordView(m_bag->cards()[0u])["lock"].asInt());
    // The refused attempt was sent as well, hence two entries. Each holds the request's
    // parameters, here the card's id.
    EXPECT_EQ((Names{"[1]", "[1]"}), calls("rcard.lock"));
    EXPECT_EQ(Names{"[1]"}, calls("rcard.unlock"));
}

TEST_F(CardAttributeLayerTest, ASaleClosesTheDetailAndTheBagListsTheRestByKindZero)
{
    installCards({"{}", "{}", "{}"});
    cardSortKind = 3;
    ASSERT_NE(nullptr, openDetail(1));
    // The kind is changed again once the detail is open, so the 0 expected at the end can come
    // only from the sale and not from opening a screen.
    cardSortKind = 5;
    // The null under "2" takes that card out of the player's record. Index 1 is the card with id
    // 2, so two of the three cards remain.
    reply("rcard.deal", R"({"code": 0, "data": {"error": 0}, "notice": {"cards": {"2": null}}})");
    press("SellCardBtn");
    pressOk();
    ASSERT_TRUE(settle());
    EXPECT_EQ(Names{"[2,\"sale\"]"}, calls("rcard.deal"));
    EXPECT_EQ("Sold the level 3 Ann for 120 copper.", tip());
    EXPECT_EQ(nullptr, findOpenScreen("CardAttributeLayer"));
    EXPECT_EQ(0, cardSortKind);
    ASSERT_EQ(2u, m_bag->cards().getSize());
    // The 50 is the max_card_count that installPlayer gives every player.
    EXPECT_EQ("2/50", shownText("CardNumLabel"));
}

}  // namespace
