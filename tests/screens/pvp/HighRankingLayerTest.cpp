// The ladder ranking against the stand-in: the player's standing by rank, the medals and plates of
// the rows, only the rows in view made, and an empty or refused ranking.
#include "screens/pvp/HighRankingLayer.h"

#include <gtest/gtest.h>

#include "data/CardTables.h"
#include "engine/render/TDSprite.h"
#include "engine/render/TDTextureCache.h"
#include "foundation/GameUtils.h"
#include "shell/kit/OnDemandList.h"
#include "shell/kit/RankList.h"
#include "tests/screens/pvp/ArenaTestSupport.h"
#include "tests/support/ContentTexts.h"
#include "tests/support/FixtureData.h"

namespace {

using arena_test::Names;

// n ranked players from the first place on.
std::string rankListJson(int n)
{
    // Built by hand as a JSON array. An n of 0 gives "[]", since the comma is written before every
    // entry but the first.
    std::string list = "[";
    for (int i = 0; i < n; ++i) {
        // Ranks count from 1, while levels run from 40 down to 11 and start again at the
        // thirty-first player. The level is sent as a string and the rank as a number.
        list += std::string(i > 0 ? "," : "") + R"({"rank": )" + std::to_string(i + 1) + R"(, "name": "Captain )" +
                std::to_string(i + 1) + R"(", "level": ")" + std::to_string(40 - i % 30) +
                R"(", "card_key": "card_1002"})";
    }
    return list + "]";
}

class HighRankingLayerTest : public arena_test::ArenaServerTest {
protected:
    void SetUp() override
    {
        ArenaServerTest::SetUp();
        player(37);
        startServer();
        // The answer unless a test sets another: a ranking without rows. A test that wants rows
        // calls reply() again before openRanking(), because the request goes out on opening.
        reply("rmatch.rank_list", R"({"code": 0, "data": {"error": 0, "rank_list": []}})");
    }

    static void player(int rank)
    {
        tide::test::PlayerRecordBuilder::demoPlayer(true)
            .section("module", json(R"({"match": {"rank": )" + std::to_string(rank) + "}}"))
            .install();
    }
    HighRankingLayer* openRanking()
    {
        HighRankingLayer* ranking = openScreen<HighRankingLayer>(scene);
        EXPECT_NE(nullptr, ranking);
        // Waits for the reply, so the caller sees the ranking already filled or refused.
        settle();
        return ranking;
    }
    static int rows(HighRankingLayer* ranking)
    {
        // Counts the row nodes that exist now, which can be fewer than the ranked players;
        // rows()->count() gives the latter.
        return static_cast<int>(ranking->rankList()->getContainer()->getChildrenCount());
    }
    static tide::TDNode* row(HighRankingLayer* ranking, int index)
    {
        // Rows are tagged with their index from 0, so rank 1 is row 0. The result is null for a
        // row that is not made at present.
        return ranking->rankList()->getContainer()->getChildByTag(index);
    }
    static tide::TDTexture2D* picture(const std::string& name)
    {
        return tide::TDTextureCache::sharedTextureCache()->addImage(resolveResourcePath(name, "char/").c_str());
    }
};

TEST_F(HighRankingLayerTest, TheHeaderNumbersTheRankWithItsMarkerOnlyBelowFiveHundred)
{
    struct Case {
        int rank;
        std::string text;
        bool marker;
    };
    const std::string unranked = tide::test::shippedText("@match_500_over");
    // Tests both sides of the edge: 499 is still shown as a number, 500 is not. Rank 0 is treated
    // like a rank beyond the limit, not as a place above the first.
    const Case cases[] = {{37, "37", true}, {499, "499", true}, {500, unranked, false}, {0, unranked, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rank);
        player(c.rank);
        HighRankingLayer* ranking = openRanking();
        EXPECT_EQ(c.text, shownText("MyRankLabel"));
        EXPECT_EQ(c.marker, named("MyRankMarker")->isVisible());
        // Removed so that the lookups by name in the next pass find the new header.
        ranking->removeFromParentAndCleanup(true);
    }
    HighRankingLayer* ranking = openRanking();
    EXPECT_EQ("Captain Mara", shownText("MyNameLabel"));
    EXPECT_EQ("12", shownText("MyLevelLabel"));
    // The main card of the demo's player.
    const std::string mainCard = record().cards[std::to_string(record().mainCardId)]["key"].getString();
    const CardRow* card = CardTable.find(mainCard);
    ASSERT_NE(nullptr, card);
    auto* portrait = nodeAtPath<tide::TDSprite>(named("MyCardHolder"), {0, 0, 0});
    ASSERT_NE(nullptr, portrait);
    EXPECT_EQ(picture(card->pic_small), portrait->getTexture());
    EXPECT_TRUE(visibleAt(named("MyCardHolder"), {0, 0, card->quality}));
    // Four openings in the loop and one after it make five requests, each without arguments.
    EXPECT_EQ(Names(5, "[]"), calls("rmatch.rank_list")) << "one request at each opening";
    EXPECT_EQ(Names{}, deadControls(ranking));
}

TEST_F(HighRankingLayerTest, TheFirstThreeWearMedalsAndEveryOtherRankItsPlate)
{
    // Beside ranks 1 to 4 the list has two odd entries: a card key that the card table lacks, and
    // a rank of 0.
    reply("rmatch.rank_list", R"({"code": 0, "data": {"error": 0, "rank_list": [
        {"rank": 1, "name": "Rhea Storm", "level": "41", "card_key": "card_1003"},
        {"rank": 2, "name": "Corsair Vey", "level": "39", "card_key": "card_none"},
        {"rank": 3, "name": "Bram Salt", "level": "38", "card_key": "card_1002"},
        {"rank": 4, "name": "Ines Gull", "level": "36", "card_key": "card_1004"},
        {"rank": 0, "name": "Nobody", "level": "1", "card_key": "card_1004"}]}})");
    HighRankingLayer* ranking = openRanking();
    frames(6);
    ASSERT_EQ(5, rows(ranking));
    struct Case {
        int index;
        int medal;  // -1: the plate
        const char* plate;
    };
    // The medal's index is the rank less one, so rank 1 wears medal 0. Rank 4 and rank 0 both get
    // the plate with their number on it.
    for (const Case& c : {Case{0, 0, ""}, Case{1, 1, ""}, Case{2, 2, ""}, Case{3, -1, "4"}, Case{4, -1, "0"}}) {
        SCOPED_TRACE(c.index);
        tide::TDNode* shown = row(ranking, c.index);
        ASSERT_NE(nullptr, shown);
        for (int medal = 0; medal < 3; ++medal) {
            // For a plate row the expected medal is -1, which matches none of the three, so all of
            // them must be hidden.
            EXPECT_EQ(medal == c.medal, visibleAt(shown, {0, medal})) << medal;
        }
        EXPECT_EQ(c.medal < 0, visibleAt(shown, {0, 3}));
        if (c.medal < 0) {
            EXPECT_EQ(c.plate, textAt(shown, {0, 3, 1}));
        }
    }
    EXPECT_EQ("Rhea Storm", textAt(row(ranking, 0), {0, 10}));
    EXPECT_EQ("41", textAt(row(ranking, 0), {0, 12}));
    auto* portrait = nodeAtPath<tide::TDSprite>(row(ranking, 1), {0, 100, 0, 0, 0});
    ASSERT_NE(nullptr, portrait);
    EXPECT_EQ(picture("nothing_small_card.jpg"), portrait->getTexture()) << "a card the tables lack";
}

TEST_F(HighRankingLayerTest, OnlyTheRowsInViewAreMade)
{
    reply("rmatch.rank_list", R"({"code": 0, "data": {"error": 0, "rank_list": )" + rankListJson(50) + "}}");
    HighRankingLayer* ranking = openRanking();
    frame();
    // Just the rows near the top exist at this point. The loop below checks that they run on from
    // index 0 without a gap.
    const int made = rows(ranking);
    EXPECT_GT(made, 0);
    EXPECT_LT(made, 50);
    EXPECT_EQ(50, ranking->rankList()->rows()->count());
    for (int index = 0; index < made; ++index) {
        EXPECT_NE(nullptr, row(ranking, index)) << index;
    }
    // The rows are read straight after the scroll with no frame between, so scrollTo() itself must
    // make the last row and drop the first.
    ranking->rankList()->rows()->scrollTo(49);
    EXPECT_NE(nullptr, row(ranking, 49));
    EXPECT_EQ(nullptr, row(ranking, 0)) << "far from the view";
}

TEST_F(HighRankingLayerTest, AnEmptyOrRefusedRankingBuildsNothing)
{
    // Opens on the empty list that SetUp() prepared; the refusal is tried afterwards on a new
    // layer.
    HighRankingLayer* ranking = openRanking();
    frames(3);
    EXPECT_EQ(0, rows(ranking));
    ranking->removeFromParentAndCleanup(true);

    reply("rmatch.rank_list", R"({"code": 0, "data": {"error": 2}})");
    ranking = openRanking();
    frames(3);
    EXPECT_NE(std::string::npos, tip().find("rmatch.rank_list")) << "the request-error tip";
    EXPECT_EQ(0, rows(ranking));
}

TEST_F(HighRankingLayerTest, ItsCloseButtonClosesIt)
{
    HighRankingLayer* ranking = openRanking();
    // Closing takes the layer off its parent, which may hold the last reference. The extra one
    // keeps the object alive for the getParent() check and is given back after it.
    ranking->retain();
    press("CloseBtn");
    EXPECT_EQ(nullptr, ranking->getParent());
    ranking->release();
}

}  // namespace
