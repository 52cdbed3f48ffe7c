// The line-up's rules beside its board, without a screen: the card list, the names' sizes, the
// formation column, what a save and its reply lead to, the cards standing after a new leader,
// and when the affection hint and the formation guide show.
#include "screens/heroes/LineupRules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/kit/RecordView.h"
#include "state/player/PlayerRecord.h"
#include "tests/screens/QuotedJson.h"

namespace {

using Keys = std::vector<std::string>;
using lineup_rules::AfterSave;

// Text order compares character by character, so "12" comes before "3" and "9", where a numeric
// sort would give 3, 9, 12. The input is written 9, 12, 5, 3, so keeping the written order would
// fail too. Card 5 has type 3 and must be dropped; the others have type 1.
TEST(LineupRules, TheListHoldsTheHeroesInTheOrderOfTheIdsAsText)
{
    const JsonCore::Value cards =
        quotedJson("{'9':{'id':9,'type':1},'12':{'id':12,'type':1},'5':{'id':5,'type':3},'3':{'id':3,'type':1}}");
    const JsonCore::Array heroes = lineup_rules::heroCards(cards.getObject());
    EXPECT_EQ((std::vector<int>{12, 3, 9}), fieldOfEach(heroes, "id"));
    // The index counts within the filtered list 12, 3, 9, so card 3 is at 1. A card that was
    // filtered out gives -1, although the player owns it.
    EXPECT_EQ(1, lineup_rules::indexOfCard(heroes, 3));
    EXPECT_EQ(-1, lineup_rules::indexOfCard(heroes, 5)) << "no hero";
}

TEST(LineupRules, ANamesFontShrinksWithItsLengthInThreeByteCharacters)
{
    const std::string wide = "\xe8\x88\xb9";  // one three-byte character
    auto times = [](const std::string& text, int n) {
        std::string out;
        for (int i = 0; i < n; ++i) {
            out += text;
        }
        return out;
    };
    struct Case {
        std::string name;
        float size;
    };
    // The size depends on the byte count divided by three and rounded to the nearest whole: 18
    // bytes make 6 and 19 still do, but 20 make 7 and drop the size from 30 to 25. Nine Latin
    // letters are 9 bytes, so they count as 3.
    const Case cases[] = {
        {"", 30},
        {times(wide, 6), 30},
        {times(wide, 7), 25},
        {times(wide, 9), 20},
        {times(wide, 10), 15},
        {times(wide, 6) + "ab", 25},  // two bytes count as a seventh character
        {times(wide, 6) + "a", 30},   // one does not
        {"Ferdinand", 30},            // nine plain letters read as three
    };
    for (const Case& c : cases) {
        // The sizes are whole numbers, which a float holds exactly, so they can be compared
        // without a tolerance.
        EXPECT_EQ(c.size, lineup_rules::nameFontSize(c.name)) << c.name.size() << " bytes";
    }
}

TEST(LineupRules, TheColumnShowsTheCurrentFormationThenTheOpenedLastFirstThenTheLocked)
{
    // The table's own order decides the locked tail, and the opened set, read backwards, decides
    // the middle. With "d" current, the opened e and b follow it, then the locked a and c. No key
    // may appear twice, and "x" never appears because the table has no row for it.
    const JsonCore::Value formations = quotedJson("{'a':{},'b':{},'c':{},'d':{},'e':{}}");
    const JsonCore::Value opened = quotedJson("{'b':{},'d':{},'e':{},'x':{}}");
    struct Case {
        const char* current;
        Keys order;
    };
    const Case cases[] = {
        {"d", {"d", "e", "b", "a", "c"}},
        {"a", {"a", "e", "d", "b", "c"}},  // the current one, though locked
        {"x", {"e", "d", "b", "a", "c"}},  // opened, but the table lacks it
        {"", {"e", "d", "b", "a", "c"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.order, lineup_rules::formationOrder(formations.getObject(), opened.getObject(), c.current))
            << c.current;
    }
}

TEST(LineupRules, ARefreshAlwaysStaysAndARefusedSaveStaysOnlyForTheEnsureButton)
{
    struct Case {
        bool accepted;
        bool fromButton;
        bool refresh;
        AfterSave after;
    };
    // Refresh is decided first and stays whatever the other two flags say. Without it an accepted
    // save closes, and a refused one stays only when it came from the button.
    const Case cases[] = {
        {true, true, false, AfterSave::Close}, {true, false, false, AfterSave::Close},
        {false, true, false, AfterSave::Stay}, {false, false, false, AfterSave::Close},
        {true, false, true, AfterSave::Stay},  {false, false, true, AfterSave::Stay},
        {true, true, true, AfterSave::Stay},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.after, lineup_rules::afterSaveReply(c.accepted, c.fromButton, c.refresh))
            << (c.accepted ? "accepted" : "refused") << (c.fromButton ? ", Ensure" : ", Close")
            << (c.refresh ? ", refresh" : "");
    }
    EXPECT_EQ(AfterSave::Stay, lineup_rules::afterNothingSaved(true));
    EXPECT_EQ(AfterSave::Close, lineup_rules::afterNothingSaved(false));
    // Zero marks an empty box, so a board of zeros counts as empty just like an array without
    // boxes. One id is enough, even in the last box.
    EXPECT_FALSE(lineup_rules::anyHeroPlaced(quotedJson("[0,0,0]").getArray()));
    EXPECT_FALSE(lineup_rules::anyHeroPlaced(JsonCore::Array()));
    EXPECT_TRUE(lineup_rules::anyHeroPlaced(quotedJson("[0,0,4]").getArray()));
}

TEST(LineupRules, AfterANewLeaderTheCardsOfTheLineupStandAndOnlyThoseWhoStoodAreFreed)
{
    // Each card stands for one outcome of the line-up [2,0,1]: card 1 stood and stays at 2, card 2
    // is placed and goes from 0 to 2, card 3 keeps its 1, and card 4 stood but is no longer
    // placed, so it falls to 0. The entry with id 0 guards against matching the empty box to a
    // card.
    JsonCore::Array cards = quotedJson(
                                "[{'id':1,'status':2},{'id':2,'status':0},{'id':3,'status':1},{'id':4,'status':2},"
                                "{'id':0,'status':0}]")
                                .getArray();
    lineup_rules::markStanding(cards, quotedJson("[2,0,1]").getArray());
    EXPECT_EQ((std::vector<int>{2, 2, 1, 0, 0}), fieldOfEach(cards, "status"))
        << "an affection status stays; an empty box stands for no card";
}

// A player who meets every condition of the hint, so that each case can break a single one. Three
// cards of type 1 against two unlocked boxes leave a hero over, slot 1 is unlocked and empty, and
// level 10 is above the 5 the test asks for.
PlayerRecord hintPlayer()
{
    PlayerRecord player;
    player.level = 10;
    player.cards = quotedJson("{'1':{'type':1},'2':{'type':1},'3':{'type':1},'4':{'type':3}}").getObject();
    player.modules =
        quotedJson("{'friendship':{'1':{'is_unlock':1,'card_id':0},'2':{'is_unlock':0,'card_id':0}}}").getObject();
    player.lineups = quotedJson("{'f':{'unlock_count':2}}").getObject();
    player.baseLineupKey = "f";
    return player;
}

TEST(LineupRules, TheAffectionHintNeedsTheGuidesDoneTheLevelAFreeOpenSlotAndAHeroOffTheBoard)
{
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas capture nothing; a case can reach
        // the player only through the argument.
        void (*change)(PlayerRecord&);
        bool guidesUnfinished;
        bool shown;
    };
    const Case cases[] = {
        {"all there", [](PlayerRecord&) {}, false, true},
        {"a line-up guide unfinished", [](PlayerRecord&) {}, true, false},
        {"below the level", [](PlayerRecord& p) { p.level = 4; }, false, false},
        {"the open slot taken",
         [](PlayerRecord& p) {
             // This replaces the whole section, so the taken slot 1 is the only slot left and no
             // free one can bring the hint back.
             p.modules = quotedJson("{'friendship':{'1':{'is_unlock':1,'card_id':7}}}").getObject();
         },
         false, false},
        {"no affection slots", [](PlayerRecord& p) { p.modules = JsonCore::Object(); }, false, false},
        {"as many boxes as heroes (the experience card counts for none)",
         [](PlayerRecord& p) { p.lineups = quotedJson("{'f':{'unlock_count':3}}").getObject(); }, false, false},
        {"a formation the player has not opened", [](PlayerRecord& p) { p.baseLineupKey = "g"; }, false, true},
    };
    for (const Case& c : cases) {
        // Each row starts from a fresh player, so a change made for one case can't leak into the
        // next.
        PlayerRecord player = hintPlayer();
        c.change(player);
        EXPECT_EQ(c.shown, lineup_rules::affectionHintShown(player, 5, c.guidesUnfinished)) << c.what;
    }
}

TEST(LineupRules, TheFormationGuideIsDueWhenTheListsFirstHeroIsNotInTheSavedLineupsLeadingRun)
{
    // The list's order is not the order of the ids: hero 2 leads it, so the rows turn on whether
    // id 2 is in the saved line-up.
    const JsonCore::Array list =
        quotedJson("[{'id':2,'key':'bert'},{'id':1,'key':'anna'},{'id':3,'key':'cato'}]").getArray();
    struct Case {
        const char* what;
        const char* key;
        int boxes;
        const char* saved;
        unsigned listed;
        bool due;
    };
    // The leading run ends at the first zero. In [1,0,2] it is just hero 1, so hero 2 behind the
    // gap doesn't count and the guide is due, while in [1,2,0] hero 2 belongs to the run. In the
    // row with two heroes listed, two ids are saved, and no guide is expected although hero 2 is
    // not among them.
    const Case cases[] = {
        {"the first hero stands aside", "01_shi_zi_zhen", 3, "[1,0,0]", 3, true},
        {"the first hero stands", "01_shi_zi_zhen", 3, "[1,2,0]", 3, false},
        {"past an empty box the first hero does not count", "01_shi_zi_zhen", 3, "[1,0,2]", 3, true},
        {"another formation", "02_other", 3, "[1,0,0]", 3, false},
        {"two boxes", "01_shi_zi_zhen", 2, "[1,0,0]", 3, false},
        {"every hero stands", "01_shi_zi_zhen", 3, "[1,3,0]", 2, false},
        {"no heroes", "01_shi_zi_zhen", 3, "[1,0,0]", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlayerRecord player;
        player.cards = quotedJson("{'1':{'key':'anna'},'2':{'key':'bert'},'3':{'key':'cato'}}").getObject();
        player.baseLineupKey = c.key;
        player.lineups[c.key]["unlock_count"] = c.boxes;
        player.baseLineupInfo = quotedJson(c.saved).getArray();
        JsonCore::Array listed;
        // Takes the first heroes of the list, so a shorter list still begins with hero 2, and a
        // count of zero leaves it empty.
        for (unsigned i = 0; i < c.listed; ++i) {
            listed.pushBack(list[i]);
        }
        EXPECT_EQ(c.due, lineup_rules::formationGuideDue(player, listed));
    }
}

}  // namespace
