// The big and small card views filled into their built layouts: every tag path the views
// set, for each quality, rank and mark, and the fallbacks for missing rows, cards and nodes.
#include <gtest/gtest.h>

#include <set>

#include "engine/render/TDSprite.h"
#include "engine/render/TDSpriteFrame.h"
#include "shell/kit/NodePaths.h"
#include "shell/views/CardViews.h"
#include "tests/shell/ViewTestSupport.h"
#include "tests/support/LogCapture.h"

namespace {

using tide::TDNode;

// Fixture with two rows that differ where the views branch: hero_vey has type 1, a rank, pictures
// and a default troop, while scout has type 3 and sets none of these.
class CardViewsTest : public tide::test::ViewTest {
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        // The rows hold the "@" keys, so a test that finds "Captain Vey" in a label also proves
        // that the text was looked up.
        setTexts(
            {{"@hero_name", "Captain Vey"}, {"@scout_name", "Scout"}, {"@pikes", "Pikemen"}, {"@archers", "Archers"}});
        CardRow& hero = addCardRow("hero_vey");
        hero.name = "@hero_name";
        hero.pic_big = "vey_big.png";
        hero.pic_small = "vey_small.png";
        hero.type = 1;
        hero.rank = 3;
        hero.quality = 4;
        hero.max_level = 40;  // twice the player's level 20
        hero.might_basic = 31;
        hero.leadership_basic = 42;
        hero.wisdom_basic = 53;
        hero.troop_default = "pikes";
        // The hero row is complete by now and its reference is not used again, so nothing depends
        // on it staying valid while rows are added.
        CardRow& scout = addCardRow("scout");
        scout.name = "@scout_name";
        scout.type = 3;
        scout.quality = 2;
        addTroopRow("pikes", "@pikes");
        addTroopRow("archers", "@archers");
    }
};

TEST_F(CardViewsTest, ATableCardShowsTheRowsBasicsTwiceThePlayersLevelItsDefaultTroopAndNoMarks)
{
    TDNode* card = loadLayout(kBigCardLayout);
    ASSERT_NE(nullptr, card);
    nodeAtPath(card, {0, 11, 2})->setVisible(true);  // as if the layout showed frame 2
    // The key goes both ways: with id 0 it names the table row to show, with a player's card it is
    // overwritten by that card's key.
    std::string key = "hero_vey";
    fillBigCardView(card, 0, key);

    EXPECT_EQ("hero_vey", key);
    EXPECT_EQ("31", textAt(card, {0, 12, 0}));
    EXPECT_EQ("42", textAt(card, {0, 12, 1}));
    EXPECT_EQ("53", textAt(card, {0, 12, 2}));
    EXPECT_EQ("Captain Vey", textAt(card, {0, 12, 3}));
    EXPECT_EQ("Captain Vey", textAt(card, {0, 12, 4}));
    // The name and the level each have two labels, tags 3 and 4 and tags 5 and 6, which have to
    // carry the same text.
    EXPECT_EQ("Lv.40", textAt(card, {0, 12, 5}));
    EXPECT_EQ("Lv.40", textAt(card, {0, 12, 6}));
    EXPECT_EQ("Pikemen", textAt(card, {0, 12, 7}));
    EXPECT_TRUE(visibleAt(card, {0, 12, 7}));
    // Tag 8 holds the marks; a table card belongs to nobody, so the whole holder is hidden.
    EXPECT_FALSE(visibleAt(card, {0, 12, 8}));
    // Quality 4: frames 5 and 6 hidden, 4 shown, those below as the layout had them.
    EXPECT_EQ((std::set<int>{2, 4}), visibleChildren(card, {0, 11}));
    // Rank 3 shows stars 1 to 3 and hides those above.
    EXPECT_EQ((std::set<int>{1, 2, 3}), visibleChildren(card, {0, 15}));

    setBigCardLevel(card, 7);
    EXPECT_EQ("Lv.7", textAt(card, {0, 12, 5}));
    EXPECT_EQ("Lv.7", textAt(card, {0, 12, 6}));
}

// A card's own "tp" wins. Without it, the type 1 hero falls back to its row's troop_default,
// "pikes", and the type 3 scout, which has none, loses the line.
TEST_F(CardViewsTest, TheTroopLineFollowsTheCardsOwnTroopTheRowsDefaultOrIsHidden)
{
    struct Case {
        const char* name;
        const char* key;
        bool withTp;
        const char* expected;  // null: hidden
    } cases[] = {
        {"hero with its own troop", "hero_vey", true, "Archers"},
        {"hero without tp", "hero_vey", false, "Pikemen"},
        {"other type without tp", "scout", false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        JsonCore::Value& owned = addPlayerCard(7, c.key);
        // These differ from the row's 31, 42 and 53, so the labels show whether the card or its
        // row was read.
        owned["might"] = 100;
        owned["leadership"] = 101;
        owned["wisdom"] = 102;
        owned["level"] = 9;
        if (c.withTp) {
            owned["tp"] = "archers";
        }
        TDNode* card = loadLayout(kBigCardLayout);
        // Must not survive the call, since the key of card 7 replaces it.
        std::string key = "ignored";
        fillBigCardView(card, 7, key);
        EXPECT_EQ(c.key, key);
        EXPECT_EQ("100", textAt(card, {0, 12, 0}));
        EXPECT_EQ("101", textAt(card, {0, 12, 1}));
        EXPECT_EQ("102", textAt(card, {0, 12, 2}));
        EXPECT_EQ("Lv.9", textAt(card, {0, 12, 5}));
        if (c.expected != nullptr) {
            EXPECT_TRUE(visibleAt(card, {0, 12, 7}));
            EXPECT_EQ(c.expected, textAt(card, {0, 12, 7}));
        } else {
            EXPECT_FALSE(visibleAt(card, {0, 12, 7}));
        }
        // The cases share id 7. Clearing the cards keeps the "tp" of the first case from reaching
        // the second, which tests its absence.
        record().cards = JsonCore::Object();
    }
}

// Status 0 or 3 shows mark 3 only when the card is locked. For the main card, mark 99 replaces
// mark 2 on both views, but beside mark 1 it appears on the small card alone.
TEST_F(CardViewsTest, MarksFollowStatusLockAndTheMainCardOnBothViews)
{
    struct Case {
        const char* name;
        int status;
        int lock;
        bool main;
        bool bigHolder;
        // Tags of the marks expected in the big card's holder; not compared when the holder itself
        // is hidden, as nothing in it can be seen then.
        std::set<int> bigMarks;
        std::set<int> smallMarks;
    } cases[] = {
        {"status 1", 1, 0, false, true, {1}, {1}},
        {"status 4", 4, 0, false, true, {4}, {4}},
        {"status 5", 5, 1, false, true, {5}, {5}},
        {"status 3 locked", 3, 1, false, true, {3}, {3}},
        {"status 3 unlocked", 3, 0, false, false, {}, {}},
        {"status 0 locked", 0, 1, false, true, {3}, {3}},
        {"main card status 2", 2, 0, true, true, {99}, {99}},
        {"main card status 1", 1, 0, true, true, {1}, {1, 99}},
        {"other card status 2", 2, 0, false, true, {2}, {2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same id is used in each case without clearing. That works because status and lock
        // are both set again every time.
        JsonCore::Value& owned = addPlayerCard(12, "hero_vey");
        owned["status"] = c.status;
        owned["lock"] = c.lock;
        // 30 is no card of this test, so card 12 is then not the main one.
        record().mainCardId = c.main ? 12 : 30;
        TDNode* big = loadLayout(kBigCardLayout);
        TDNode* small = loadLayout(kSmallCardLayout);
        std::string key;
        fillBigCardView(big, 12, key);
        fillSmallCardView(small, 12, key);
        EXPECT_EQ(c.bigHolder, visibleAt(big, {0, 12, 8}));
        if (c.bigHolder) {
            EXPECT_EQ(c.bigMarks, visibleChildren(big, {0, 12, 8}));
        }
        EXPECT_EQ(c.smallMarks, visibleChildren(small, {0, 1, 3}));
    }
}

TEST_F(CardViewsTest, TheSmallCardShowsLevelRankAndOneQualityFrame)
{
    TDNode* small = loadLayout(kSmallCardLayout);
    std::string key = "hero_vey";
    fillSmallCardView(small, 0, key);
    // With id 0 the small card shows level 1, unlike the big one, which shows twice the player's
    // level.
    EXPECT_EQ("1", textAt(small, {0, 1, 1}));
    EXPECT_EQ("3", textAt(small, {0, 1, 2}));
    EXPECT_TRUE(visibleAt(small, {0, 1, 2}));
    // Tags 7 and 8 go with the rank number: shown for rank 3, hidden together with it for rank 0
    // below.
    EXPECT_TRUE(visibleAt(small, {0, 1, 7}));
    EXPECT_TRUE(visibleAt(small, {0, 1, 8}));
    EXPECT_EQ((std::set<int>{}), visibleChildren(small, {0, 1, 3}));
    // The icon (tag 0) stays; of the frames only the quality's.
    EXPECT_EQ((std::set<int>{0, 4}), visibleChildren(small, {0, 0}));

    // Rank 0: no star on the big card, no rank number on the small one.
    CardTable.find("hero_vey")->rank = 0;
    addPlayerCard(3, "hero_vey")["level"] = 17;
    // Fills the same tree again, so the rank nodes shown a moment ago have to be hidden actively.
    fillSmallCardView(small, 3, key);
    EXPECT_EQ("17", textAt(small, {0, 1, 1}));
    EXPECT_FALSE(visibleAt(small, {0, 1, 2}));
    EXPECT_FALSE(visibleAt(small, {0, 1, 7}));
    EXPECT_FALSE(visibleAt(small, {0, 1, 8}));
    TDNode* big = loadLayout(kBigCardLayout);
    fillBigCardView(big, 3, key);
    EXPECT_EQ((std::set<int>{}), visibleChildren(big, {0, 15}));
}

// No player card is added, so the numbers can come only from the object passed in; the name and
// the quality frame still come from the row of the key.
TEST_F(CardViewsTest, ACardObjectShowsItsOwnValuesAndLeavesMarksAndOtherFramesAlone)
{
    TDNode* card = loadLayout(kBigCardLayout);
    // Frame 6 and the mark holder are switched on beforehand, to show that this way of filling
    // leaves them as they are.
    nodeAtPath(card, {0, 11, 6})->setVisible(true);
    nodeAtPath(card, {0, 12, 8})->setVisible(true);
    JsonCore::Value evolved;
    evolved["might"] = 210;
    evolved["leadership"] = 220;
    evolved["wisdom"] = 230;
    evolved["level"] = 1;
    evolved["tp"] = "archers";
    fillBigCardViewWithData(card, "hero_vey", evolved);
    EXPECT_EQ("210", textAt(card, {0, 12, 0}));
    EXPECT_EQ("230", textAt(card, {0, 12, 2}));
    EXPECT_EQ("Lv.1", textAt(card, {0, 12, 6}));
    EXPECT_EQ("Archers", textAt(card, {0, 12, 7}));
    EXPECT_EQ("Captain Vey", textAt(card, {0, 12, 4}));
    // Frame 4 comes from the row's quality and frame 6 is the one switched on above.
    // fillBigCardView would have hidden frame 6.
    EXPECT_EQ((std::set<int>{4, 6}), visibleChildren(card, {0, 11}));
    EXPECT_TRUE(visibleAt(card, {0, 12, 8}));

    // Without a troop the line is set empty rather than hidden.
    nodeAtPath(card, {0, 12, 7})->setVisible(true);
    // Passes an object without any fields, so a missing value must be coped with as well as a
    // missing troop.
    fillBigCardViewWithData(card, "scout", JsonCore::Value(JsonCore::Object()));
    EXPECT_EQ("", textAt(card, {0, 12, 7}));
    EXPECT_TRUE(visibleAt(card, {0, 12, 7}));
}

TEST_F(CardViewsTest, PortraitsComeFromTheCardFolderOrFallBackToTheNothingPicture)
{
    // The four pictures all differ in size, so the size of the frame alone tells which one was
    // loaded.
    writePicture("download/char/vey_big.png", 40, 60);
    writePicture("download/char/nothing_big_card.jpg", 20, 30);
    writePicture("download/char/vey_small.png", 16, 16);
    writePicture("download/char/nothing_small_card.jpg", 8, 8);
    TDNode* big = loadLayout(kBigCardLayout);
    TDNode* small = loadLayout(kSmallCardLayout);
    std::string key = "hero_vey";
    fillBigCardView(big, 0, key);
    fillSmallCardView(small, 0, key);
    EXPECT_EQ("40x60", frameSize(big, {0, 10}));
    EXPECT_EQ("16x16", frameSize(small, {0, 0, 0}));

    key = "scout";  // no pictures of its own
    // The same trees still show the hero's portraits, so the fallback has to replace a picture and
    // not just fill an empty sprite.
    fillBigCardView(big, 0, key);
    fillSmallCardView(small, 0, key);
    EXPECT_EQ("20x30", frameSize(big, {0, 10}));
    EXPECT_EQ("8x8", frameSize(small, {0, 0, 0}));
}

TEST_F(CardViewsTest, BadDataIsLoggedAndSkippedRatherThanReadThroughNull)
{
    TDNode* big = loadLayout(kBigCardLayout);
    TDNode* small = loadLayout(kSmallCardLayout);
    {
        // Each case has its own capture in its own block, so a message from one case cannot
        // satisfy the check of another.
        tide::test::LogCapture log;
        std::string key = "no_such_card";
        fillBigCardView(big, 0, key);
        fillSmallCardView(small, 0, key);
        const std::string& logged = log.text();
        EXPECT_NE(std::string::npos, logged.find("big card view: no card row for key 'no_such_card'")) << logged;
        EXPECT_NE(std::string::npos, logged.find("small card view: no card row for key 'no_such_card'")) << logged;
        // An unknown key still clears the name, and the troop line is hidden, so the layout's
        // sample content does not stay on screen.
        EXPECT_EQ("", textAt(big, {0, 12, 3}));
        EXPECT_FALSE(visibleAt(big, {0, 12, 7}));
    }
    {
        tide::test::LogCapture log;
        std::string key = "hero_vey";
        fillBigCardView(big, 404, key);
        const std::string& logged = log.text();
        EXPECT_NE(std::string::npos, logged.find("big card view: the player has no card 404")) << logged;
        // Card 404 has no key to give back, so the caller's key is kept.
        EXPECT_EQ("hero_vey", key);
        EXPECT_FALSE(visibleAt(big, {0, 12, 8}));
    }
    {
        // Quality and rank out of range: no frame shown, every star at most.
        CardRow& odd = addCardRow("odd");
        // Quality 9 matches no frame, so all are hidden, while rank 7 is cut to the five stars
        // that exist.
        odd.quality = 9;
        odd.rank = 7;
        odd.type = 1;
        odd.troop_default = "no_troop";
        // A fresh tree, because the earlier fills left their own frames and stars in the old one.
        big = loadLayout(kBigCardLayout);
        tide::test::LogCapture log;
        std::string key = "odd";
        fillBigCardView(big, 0, key);
        fillSmallCardView(small, 0, key);
        const std::string& logged = log.text();
        EXPECT_EQ((std::set<int>{}), visibleChildren(big, {0, 11}));
        EXPECT_EQ((std::set<int>{1, 2, 3, 4, 5}), visibleChildren(big, {0, 15}));
        // Only the icon, tag 0, is left; an unknown quality must not hide that too.
        EXPECT_EQ((std::set<int>{0}), visibleChildren(small, {0, 0}));
        EXPECT_NE(std::string::npos, logged.find("big card view: no troop row for key 'no_troop'")) << logged;
    }
    {
        // A status without a mark node, on the small card.
        addPlayerCard(5, "hero_vey")["status"] = 7;
        tide::test::LogCapture log;
        std::string key;
        fillSmallCardView(small, 5, key);
        const std::string& logged = log.text();
        EXPECT_NE(std::string::npos, logged.find("small card view: no mark for status 7")) << logged;
    }
    {
        // A tree without the card's nodes.
        TDNode* bare = TDNode::create();
        tide::test::LogCapture log;
        std::string key = "hero_vey";
        fillBigCardView(bare, 0, key);
        fillSmallCardView(bare, 0, key);
        // Even the root may be null; this is reported once as a missing node, with no path.
        fillBigCardView(nullptr, 0, key);
        const std::string& logged = log.text();
        EXPECT_NE(std::string::npos, logged.find("big card view: the layout has no node at 0/10; skipped")) << logged;
        EXPECT_NE(std::string::npos, logged.find("small card view: the layout has no node at 0/1/3; skipped"))
            << logged;
        EXPECT_NE(std::string::npos, logged.find("big card view: no node to fill")) << logged;
    }
}

}  // namespace
