/*
 * Prepares the summoning tests: card rows and three draw slots in the global tables, a player
 * record, and replies for the draw request. SetUp leaves a default reply in place; a test then
 * installs its player, opens the screen and may replace the reply before it draws. TearDown clears
 * the summon tables, which would otherwise carry over into later tests.
 */
#include "tests/screens/cards/SummonTestSupport.h"

#include <memory>

#include "base/TDTime.h"
#include "data/SummonTables.h"
#include "screens/cards/CardsGroupLayer.h"
#include "shell/kit/GameLayer.h"
#include "shell/kit/NodePaths.h"
#include "tests/support/FixtureData.h"

namespace cards_test {

namespace {

void addSlot(const std::string& key, const std::string& type, const std::string& itemKey, int num, int free,
             const std::vector<std::pair<std::string, int>>& deck)
{
    auto row = std::make_unique<SummonRow>();
    row->key = key;
    row->free = free;
    JsonCore::Value cost;
    cost["type"] = type;
    cost["key"] = itemKey;
    cost["num"] = num;
    row->choose_cost.pushBack(cost);
    // The deck keeps the order it is given in, so any sorting by rate is left to the screen under
    // test.
    for (const auto& [card, rate] : deck) {
        JsonCore::Value entry;
        entry["key"] = card;
        entry["rate"] = rate;
        row->deck.pushBack(entry);
    }
    SummonTable.insert(key, std::move(row));
}

}  // namespace

void SummonTest::SetUp()
{
    CardsReplyTest::SetUp();
    // The cards of the installed player and those in the draw replies all use this key, so it
    // needs a row of its own.
    addRow("hero", 1, 2);
    for (const char* key : {"c1", "c2", "c3", "c4", "c5", "c6", "c7"}) {
        addRow(key, 1, 3);
    }
    addSlot("slot_2", "item", "medal_1", 1, 5, {{"c1", 10}});
    addSlot("slot_3", "cash", "cash", 30, 1, {{"c2", 10}});
    // Rates out of order, with ties: the preview shows c5 (1), c2 and c7 (5), c1 and c4 (20), c3, c6.
    addSlot("slot_4", "cash", "cash", 28, 1,
            {{"c1", 20}, {"c2", 5}, {"c3", 40}, {"c4", 20}, {"c5", 1}, {"c6", 60}, {"c7", 5}});
    // Card 101 lies well above the ids 1 and 2 of the default player, so the draw adds a new card
    // and does not replace one.
    setReply("rcard.draw", drawReply({101}));
}

void SummonTest::TearDown()
{
    clearSummonTables();
    CardsReplyTest::TearDown();
}

JsonCore::Value SummonTest::slot(int used, int free, int cd, int times)
{
    JsonCore::Value entry;
    entry["num"] = used;
    entry["free"] = free;
    entry["cd"] = cd;
    // A negative count leaves "times" out of the entry, which differs from a recorded 0.
    if (times >= 0) {
        entry["times"] = times;
    }
    return entry;
}

void SummonTest::installSummoner(const JsonCore::Value& freeSlots, int cash, int medals, int cardCount, int maxCards)
{
    JsonCore::Value cards{JsonCore::Object()};
    for (int id = 1; id <= cardCount; ++id) {
        cards[std::to_string(id)] = cardObject(id, "hero", 1, 1);
    }
    tide::test::PlayerRecordBuilder builder;
    builder.level(12)
        .base("cash", JsonCore::Value(cash))
        .base("max_card_count", JsonCore::Value(maxCards))
        .base("free_slot_info", freeSlots)
        .section("cards", cards);
    // With no medals the record gets no item entry at all, not one with a count of 0.
    if (medals > 0) {
        builder.item(900, "medal_1", medals);
    }
    builder.install();
}

CardsGroupLayer* SummonTest::openSummon()
{
    CardsGroupLayer* screen = openScreen<CardsGroupLayer>(scene);
    frame();
    return screen;
}

// Joins one object per id under its own key, so {101, 102} gives two entries with a comma between
// them, and an empty list gives an empty "cards" object.
std::string SummonTest::drawReply(const std::vector<int>& ids)
{
    std::string cards;
    for (int id : ids) {
        if (!cards.empty()) {
            cards += ",";
        }
        cards += "\"" + std::to_string(id) + "\":{\"id\":" + std::to_string(id) +
                 ",\"key\":\"hero\",\"type\":1,\"level\":1,\"might\":40,\"leadership\":30,\"wisdom\":20}";
    }
    return R"({"code":0,"data":{"error":0},"notice":{"cards":{)" + cards + "}}}";
}

void SummonTest::alignClock()
{
    timeval now{};
    tide::getTimeOfDay(&now, nullptr);
    if (now.tv_usec != 0) {
        // At 250000 microseconds past the second this steps 0.75 s. The subtraction is done in
        // whole microseconds, which a float holds exactly in this range; on a whole second no
        // frame is run.
        frame(static_cast<float>(1000000 - now.tv_usec) / 1000000.0f);
    }
}

tide::TDNode* SummonTest::panel(CardsGroupLayer* screen, int i) const
{
    return nodeAtPath(named("CardsGroupLayer.PanelsNode"), {i});
}

}  // namespace cards_test
