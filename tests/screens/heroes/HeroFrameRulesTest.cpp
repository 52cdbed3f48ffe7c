// The hero frame's rules without a screen: the strip's order, the page it opens on, what a tab
// turns on and off, and what the slots and the counter read.
#include "screens/heroes/HeroFrameRules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/screens/QuotedJson.h"

namespace {

// Checks the decisions behind the hero frame as free functions, with no screen built. Card data
// goes in as JSON in single quotes, and ids, tabs, flags or texts come out for comparison. The
// rules with several outcomes are run from tables, where a trace or message names the failing row.
// The tests share no state.
TEST(HeroFrameRules, TheStripListsTheLineupsHeroesFirstEachGroupInTheOrderOfTheIdsAsText)
{
    // Status 2 puts heroes 1 and 2 in the leading group. Statuses 0 and 1 share the second group,
    // where 10 comes before 9 because the ids compare as text. Card 3 has status 2 as well, but
    // its type 3 keeps it out.
    const JsonCore::Value cards = quotedJson(
        "{'10':{'id':10,'type':1,'status':0},'2':{'id':2,'type':1,'status':2},'3':{'id':3,'type':3,'status':2},"
        "'1':{'id':1,'type':1,'status':2},'9':{'id':9,'type':1,'status':1}}");
    EXPECT_EQ((std::vector<int>{1, 2, 10, 9}), fieldOfEach(hero_frame::stripCards(cards.getObject()), "id"))
        << "\"10\" sorts before \"9\"; an experience card is no hero";
    EXPECT_TRUE(hero_frame::stripCards(JsonCore::Object()).isEmpty());
}

TEST(HeroFrameRules, TheFrameOpensOnTheTroopsOnlyWhenAskedElseOnTheAttributes)
{
    struct Case {
        int startTab;
        HeroTab tab;
        bool known;
    };
    // A number that is no start page falls back to the attributes and is reported as unknown,
    // which tells it apart from a plain 0 with the same tab.
    const Case cases[] = {
        {0, HeroTab::Attribute, true},   {2, HeroTab::Troop, true},
        {1, HeroTab::Attribute, false},  // the equipment is no first page
        {3, HeroTab::Attribute, false},  // nor the skills, which have none
        {-1, HeroTab::Attribute, false}, {9, HeroTab::Attribute, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.startTab);
        const hero_frame::StartPage start = hero_frame::startPageOf(c.startTab);
        EXPECT_EQ(c.tab, start.tab);
        EXPECT_EQ(c.known, start.known);
    }

    struct Mark {
        int level;
        int unlock;
        bool guideUnfinished;
        bool shown;
    };
    // The mark needs both a level that has reached the unlock level, equality included, and an
    // unfinished guide. Level 9 of 10 fails the first condition, and level 30 with the guide
    // finished fails the second.
    const Mark marks[] = {{10, 10, true, true}, {9, 10, true, false}, {30, 10, false, false}, {0, 0, true, true}};
    for (const Mark& m : marks) {
        EXPECT_EQ(m.shown, hero_frame::troopMarkShown(m.level, m.unlock, m.guideUnfinished))
            << "level " << m.level << " of " << m.unlock << (m.guideUnfinished ? ", guide unfinished" : "");
    }
}

TEST(HeroFrameRules, OnlyTheEquipmentPageOpensTheSlotsAndOnlyTheTroopPageStopsTheIconTips)
{
    struct Case {
        HeroTab tab;
        bool iconTips;
        bool slots;
    };
    // The slots column also gives the expected value for keeping the item detail, so the two flags
    // cannot part without failing a row.
    const Case cases[] = {{HeroTab::Attribute, true, false},
                          {HeroTab::Equipment, true, true},
                          {HeroTab::Troop, false, false},
                          {HeroTab::Love, true, false},
                          {HeroTab::Biography, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.tab));
        const hero_frame::TabLook look = hero_frame::tabLookOf(c.tab);
        EXPECT_EQ(c.iconTips, look.iconTipsEnabled);
        EXPECT_EQ(c.slots, look.slotsEnabled);
        EXPECT_EQ(c.slots, look.keepsItemDetail) << "the item detail goes with the slots";
    }
}

TEST(HeroFrameRules, ASlotTheCardDoesNotListIsEmptyAndTheCounterReadsCardsOfMost)
{
    // Covers the forms a slot can take: a number, a number held as text, a listed 0, and slots 2
    // and 4 that are missing altogether. The last two forms both read as empty.
    const JsonCore::Value card = quotedJson("{'equiped_items':{'1':31,'3':'33','5':0}}");
    const int expected[] = {31, 0, 33, 0, 0};
    for (int slot = 1; slot <= 5; ++slot) {
        // Slots count from 1 and the array from 0, hence the shift by one.
        EXPECT_EQ(expected[slot - 1], hero_frame::equippedItemOf(card, slot)) << "slot " << slot;
    }
    EXPECT_EQ(0, hero_frame::equippedItemOf(quotedJson("{'id':4}"), 1)) << "a card wearing nothing";
    // An empty view stands for having no card at all, and it must read as an empty slot too.
    EXPECT_EQ(0, hero_frame::equippedItemOf(RecordView(), 1)) << "no card";
    EXPECT_EQ("12/80", hero_frame::cardCountText(12, 80));
}

}  // namespace
