// The composition page's rules without a screen: which spare cards are offered, which of them a
// quick choice takes and in which order, which ones are worth a second thought, the slots'
// sums, and what a merge gained.
#include "screens/cards/CompositionRules.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "tests/screens/QuotedJson.h"

namespace {

// Ids 4 to 7 differ from an offered card in a single field apiece (status, lock, is_superior,
// type), so a lost condition shows up as one extra id in the list.
TEST(CompositionRules, ThePoolOffersFreeSpareHeroesAndExperienceCardsExperienceFirstNeverTheTarget)
{
    const JsonCore::Value cards = quotedJson(
        "{'1':{'id':1,'type':1},'2':{'id':2,'type':1},'3':{'id':3,'type':3},'10':{'id':10,'type':3},"
        "'4':{'id':4,'type':1,'status':2},'5':{'id':5,'type':1,'lock':1},'6':{'id':6,'type':3,'is_superior':1},"
        "'7':{'id':7,'type':2},'8':{'id':8,'type':1}}");
    EXPECT_EQ((std::vector<int>{10, 3, 2, 8}), fieldOfEach(CompositionRules::poolOf(cards.getObject(), 1), "id"))
        << "in line-up, locked, superior and other types stay out; \"10\" sorts before \"3\"";
    EXPECT_EQ((std::vector<int>{10, 3, 1, 2, 8}), fieldOfEach(CompositionRules::poolOf(cards.getObject(), 0), "id"))
        << "without a target";
}

TEST(CompositionRules, AQuickChoiceTakesTheLowestLevelsFirstButNoValuableHero)
{
    // Ids 2 and 6 are heroes of quality 5 and 4 and drop out. Ids 3 and 4 share level 1 but come
    // out as 4, 3, against the pool's order, so level is not the sole sort key. Ids 1 and 5 agree
    // in type, level and quality and are the real tie.
    const JsonCore::Value pool = quotedJson(
        "[{'id':1,'type':1,'level':3,'quality':1},{'id':2,'type':1,'level':1,'quality':5},"
        "{'id':3,'type':3,'level':1,'quality':4},{'id':4,'type':1,'level':1,'quality':2},"
        "{'id':5,'type':1,'level':3,'quality':1},{'id':6,'type':1,'level':2,'quality':4}]");
    EXPECT_EQ((std::vector<int>{4, 3, 1, 5}), CompositionRules::quickChoices(pool.getArray()))
        << "heroes of quality 4 and up stay; an experience card of any quality goes; ties keep the pool's order";

    struct Case {
        int type;
        int quality;
        bool valuable;
    };
    // The border for type 1 lies between quality 3 and 4; types 2 and 3 stay out of it even at
    // quality 5.
    const Case cases[] = {{1, 3, false}, {1, 4, true}, {1, 6, true}, {3, 5, false}, {2, 5, false}};
    for (const Case& c : cases) {
        CardRow row;
        row.type = c.type;
        row.quality = c.quality;
        EXPECT_EQ(c.valuable, CompositionRules::isValuable(&row)) << "type " << c.type << ", quality " << c.quality;
    }
    EXPECT_FALSE(CompositionRules::isValuable(nullptr)) << "a card the table lacks";
}

TEST(CompositionRules, TheSlotsSumWhatTheyHoldAndTakingAMaterialOutLeavesWhatWasThereBefore)
{
    CompositionRules rules;
    EXPECT_FALSE(rules.any());
    EXPECT_EQ(0, rules.firstEmptySlot());
    // Fractions next to a much larger 1234.7 make float rounding visible: adding and then
    // subtracting it could leave a sum slightly off, which the exact EXPECT_EQ below would catch.
    rules.put(0, 11, 0.1f, 100);
    rules.put(1, 12, 0.2f, 250);
    const float before = rules.gainedExp();
    rules.put(2, 13, 1234.7f, 1000);
    EXPECT_EQ(3, rules.firstEmptySlot());
    EXPECT_TRUE(rules.holds(13));
    EXPECT_EQ(13, rules.take(2));
    EXPECT_EQ(before, rules.gainedExp()) << "summed afresh, not added and taken away";
    EXPECT_EQ(350, rules.copperCost());
    EXPECT_EQ(-1, rules.take(2)) << "an empty slot";
    EXPECT_EQ(2, rules.firstEmptySlot());

    // Slots 2, 3, 4 and 6 stay empty, so the id list further down also shows that gaps are
    // skipped. A plain int sum of these two costs and the 350 would overflow.
    rules.put(5, 15, 1.0f, std::numeric_limits<int>::max());
    rules.put(7, 17, 1.0f, std::numeric_limits<int>::max());
    EXPECT_EQ(std::numeric_limits<int>::max(), rules.copperCost()) << "at most the int range";
    EXPECT_EQ((std::vector<int>{11, 12, 15, 17}), [&] {
        std::vector<int> ids;
        const JsonCore::Array sent = rules.materialIds();
        for (unsigned i = 0; i < sent.getSize(); ++i) {
            ids.push_back(RecordView(sent).at(i).asInt());
        }
        return ids;
    }()) << "in slot order";

    // Slot 7 was accepted above, so -1 and 8 are the nearest indices outside the range on either
    // side.
    for (int slot : {-1, 8}) {
        rules.put(slot, 99, 5.0f, 5);
        EXPECT_EQ(-1, rules.at(slot));
        EXPECT_EQ(-1, rules.take(slot));
    }
    EXPECT_FALSE(rules.holds(99)) << "no slot takes nothing";
    // Slots 0, 1, 5 and 7 are already taken here; the check needs just that no slot is left empty.
    for (int slot = 0; slot < CompositionRules::kSlotCount; ++slot) {
        rules.put(slot, 20 + slot, 0.0f, 0);
    }
    EXPECT_EQ(-1, rules.firstEmptySlot()) << "full";
}

TEST(CompositionRules, AMergeGainedTheDifferencesOfTheTargetBeforeAndAfter)
{
    const JsonCore::Value before = quotedJson("{'level':5,'attack':100,'defence':80,'max_hp':900}");
    const JsonCore::Value after = quotedJson("{'level':8,'attack':130,'defence':80,'max_hp':1000}");
    // The gains are signed differences, after minus before: 8 - 5 = 3 levels, and 0 - 5 = -5 when
    // the later record is empty.
    const CompositionRules::Gains gains = CompositionRules::gainsOf(before, after);
    EXPECT_EQ(3, gains.levels);
    EXPECT_EQ(30, gains.attack);
    EXPECT_EQ(0, gains.defence);
    EXPECT_EQ(100, gains.hitPoints);
    EXPECT_EQ(-5, CompositionRules::gainsOf(before, RecordView()).levels) << "a target gone reads as level 0";
}

}  // namespace
