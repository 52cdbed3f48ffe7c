// The affection and biography pages from their built layouts, for the current hero: a cell per
// filled affection in order, greyed below its level, yellow once unlocked; the biography text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/CardTables.h"
#include "engine/layouts/HGVList.h"
#include "screens/heroes/HeroBiographyLayer.h"
#include "screens/heroes/HeroLoveLayer.h"
#include "shell/kit/NodePaths.h"
#include "state/scene/PlayerLoadData.h"
#include "tests/screens/heroes/HeroTestSupport.h"
#include "tests/support/FixtureData.h"
#include "tests/support/LogCapture.h"

namespace tide::test {
namespace {

// Opens the affection and biography pages on a scene and reads their nodes by path. The set-up
// builds one hero, anna, whose three filled affections differ: one is unlocked, one is listed but
// not unlocked, and one has no table row. The affection test changes the hero's level in the
// player record and opens the page anew for each level. The biography test keeps one page open and
// points it at a card the player lacks.
class HeroLovePagesTest : public HeroScreenTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first, before this class adds its own rows, texts and hero.
        HeroScreenTest::SetUp();
        CardRow& row = addCardRow("anna", "@anna", 2);
        row.desc = "@anna_story";
        // The filled places are 0, 2 and 5 with gaps between them, so a page that made a cell for
        // an empty place would show more than three.
        row.loves[0] = CardSlot{"crew", 1};
        row.loves[2] = CardSlot{"light", 20};
        row.loves[5] = CardSlot{"lost", 5};  // no row in the table
        // "lost" gets no row here on purpose: its cell and the logged message depend on the row
        // being absent.
        for (const char* key : {"crew", "light"}) {
            JsonCore::Value love{JsonCore::Object()};
            love["key"] = key;
            love["name"] = std::string("@love_") + key;
            love["desc"] = std::string("@love_desc_") + key;
            LovesTable[key] = love;
        }
        addTexts({{"@love_crew", "Old Crew"},
                  {"@love_desc_crew", "Leads better beside the crew."},
                  {"@love_light", "Lantern"},
                  {"@love_desc_light", "Sees further at night."},
                  {"@anna_story", "Anna keeps the lighthouse."}});
        JsonCore::Value& anna = addHero(1, "anna", 20, 2);
        anna["unlock_loves"]["crew"] = 1;
        // The key is present but holds 0, so a check for the key alone would wrongly take this
        // affection as unlocked.
        anna["unlock_loves"]["light"] = 0;
    }
    // The bodies of the list's cells, in order.
    static std::vector<TDNode*> cells(HeroLoveLayer* page)
    {
        std::vector<TDNode*> bodies;
        // The list's children wrap the cells, and the body is the first child of its wrapper. The
        // node paths in the tests start from that body.
        for (TDObject* child : *page->getList()->getContainer()->getChildren()) {
            bodies.push_back(nodeAtPath(static_cast<TDNode*>(child), {0}));
        }
        return bodies;
    }
};

TEST_F(HeroLovePagesTest, EachFilledAffectionIsACellInOrderGreyBelowItsLevelAndYellowOnlyWhenUnlocked)
{
    struct Case {
        int level;
        bool lightReached;
    };
    // The two levels lie on either side of the unlock level of "light", 20: at 20 it is just
    // reached, at 19 it is one short.
    for (const Case& c : {Case{20, true}, Case{19, false}}) {
        SCOPED_TRACE(c.level);
        // The level has to be in the record before the page opens, as the cells are read straight
        // after opening without a refresh.
        PlayerLoadData::sharedPlayerLoadData()->record.cards["1"]["level"] = c.level;
        // The capture must start before the page is opened, because the message about the missing
        // row is expected from that step.
        LogCapture log;
        HeroLoveLayer* page = openScreen<HeroLoveLayer>(scene, HeroLoveLayer::Args{1});
        ASSERT_NE(nullptr, page);
        EXPECT_TRUE(log.contains("no affection row for key 'lost'"));
        const std::vector<TDNode*> bodies = cells(page);
        // Stops the test when the count is wrong, since the lines below index three bodies.
        ASSERT_EQ(3u, bodies.size());
        // The third affection opens at level 5, so it is reached at 20 and at 19, and it is not
        // unlocked. Its description is neither greyed nor yellow and serves as the sample of the
        // layout's own colour.
        const std::string layoutDesc = colourOf(nodeAtPath(bodies[2], {1}));

        // Unlocked and reached: no level shown, the description yellow.
        EXPECT_EQ("Old Crew", textOf(nodeAtPath(bodies[0], {0})));
        EXPECT_EQ("Leads better beside the crew.", textOf(nodeAtPath(bodies[0], {1})));
        EXPECT_FALSE(visible(nodeAtPath(bodies[0], {2})));
        EXPECT_FALSE(visible(nodeAtPath(bodies[0], {3})));
        EXPECT_EQ("255,255,0", colourOf(nodeAtPath(bodies[0], {1})));

        // Reached at an equal level but not unlocked (0): the layout's colour; below it: grey.
        EXPECT_EQ("Lantern", textOf(nodeAtPath(bodies[1], {0})));
        EXPECT_EQ("20", textOf(nodeAtPath(bodies[1], {2})));
        // The text "20" is set in both passes; reaching the level only hides the label.
        EXPECT_EQ(!c.lightReached, visible(nodeAtPath(bodies[1], {2})));
        EXPECT_EQ(!c.lightReached, visible(nodeAtPath(bodies[1], {3})));
        for (int part = 0; part <= 3; ++part) {
            const std::string colour = colourOf(nodeAtPath(bodies[1], {part}));
            if (c.lightReached) {
                EXPECT_NE("166,166,166", colour) << part;
            } else {
                EXPECT_EQ("166,166,166", colour) << part;
            }
        }
        if (c.lightReached) {
            EXPECT_EQ(layoutDesc, colourOf(nodeAtPath(bodies[1], {1})));
        }

        // Without a row: only its unlock level.
        EXPECT_EQ("", textOf(nodeAtPath(bodies[2], {0})));
        EXPECT_EQ("", textOf(nodeAtPath(bodies[2], {1})));
        EXPECT_EQ("5", textOf(nodeAtPath(bodies[2], {2})));
        // The level stays visible although the hero is past 5, unlike a reached affection that has
        // a row.
        EXPECT_TRUE(visible(nodeAtPath(bodies[2], {2})));
        // Takes the page off the shared scene so that the next level starts with a fresh one.
        page->removeFromParentAndCleanup(true);
    }
}

TEST_F(HeroLovePagesTest, TheBiographyTellsTheHerosStoryAndKeepsItForAHeroThePlayerLacks)
{
    HeroBiographyLayer* page = openScreen<HeroBiographyLayer>(scene, HeroBiographyLayer::Args{1});
    ASSERT_NE(nullptr, page);
    TDNode* label = nodeAtPath(page, {0, 0});
    EXPECT_EQ("Anna keeps the lighthouse.", textOf(label));
    // The player has no card 8. The refresh must leave the old text standing instead of clearing
    // it.
    page->setHeroCardId(8);
    page->refresh();
    EXPECT_EQ("Anna keeps the lighthouse.", textOf(label));
    // Looking up the missing card must not add an entry to the record, so the count stays at one.
    EXPECT_EQ(1u, PlayerLoadData::sharedPlayerLoadData()->record.cards.getSize());
}

}  // namespace
}  // namespace tide::test
