// Star power from its built layout: the stars flying in with their delays and lines, the
// pulse at seven, totals and the next level's costs and gains, the raise's refusals, and the
// consume animation after a reply from the stand-in server.
#include "screens/cards/StarPowerLayer.h"

#include <gtest/gtest.h>

#include <string>

#include "data/StarPowerTables.h"
#include "engine/render/TDLabelTTF.h"
#include "shell/kit/NodePaths.h"
#include "tests/screens/cards/ManaTestSupport.h"
#include "tests/support/ContentTexts.h"
#include "tests/support/FixtureData.h"

namespace cards_test {
namespace {

using tide::TDNode;
using tide::test::shippedText;

// Builds the JSON array of strings that the gain columns of a level row hold; keys and values are
// paired by position.
JsonCore::Value list(std::initializer_list<const char*> items)
{
    JsonCore::Array out;
    for (const char* item : items) {
        out.pushBack(JsonCore::Value(item));
    }
    return JsonCore::Value(out);
}

template <class Base>
class StarFixture : public Base {
protected:
    void SetUp() override
    {
        Base::SetUp();
        // Level 1 adds two gains, level 2 one; level 3 costs no stars.
        StarPowerTable = JsonCore::Object();
        // A row serves twice: its costs and gains belong to the step up to that level, its totals
        // to a player already there. At level 1 the screen shows +10 from row 1 and the price of 5
        // stars from row 2.
        addLevel(1, 3, 100, "10", list({"attack", "hp"}), list({"10", "50"}));
        addLevel(2, 5, 200, "20", list({"defence"}), list({"7"}));
        addLevel(3, 0, 300, "30", list({"might", "wisdom"}), list({"1", "2"}));
    }
    void TearDown() override
    {
        StarPowerTable = JsonCore::Object();
        Base::TearDown();
    }
    static void addLevel(int level, int stars, int copper, const char* total, JsonCore::Value keys,
                         JsonCore::Value values)
    {
        JsonCore::Value row;
        row["starconsume"] = stars;
        row["moneyconsume"] = copper;
        // All seven attributes get the same total, so any one of their labels tells which row the
        // screen has read.
        for (const char* field : {"attack", "defence", "speed", "might", "wisdom", "leadership", "hp"}) {
            row[field] = total;
        }
        row["propertykey"] = keys;
        row["propertyval"] = values;
        StarPowerTable[std::to_string(level)] = row;
    }
    // The default of 1000 copper covers even the dearest row at 300, so copper matters only in
    // tests that pass their own amount.
    StarPowerLayer* open(int stars, int level, int copper = 1000)
    {
        tide::test::PlayerRecordBuilder()
            .level(14)
            .base("star", JsonCore::Value(stars))
            .base("star_level", JsonCore::Value(level))
            .base("copper", JsonCore::Value(copper))
            .install();
        StarPowerLayer* layer = openScreen<StarPowerLayer>(this->scene);
        this->frame();
        return layer;
    }
    // "1" per visible child 1..n of the named node.
    std::string visibleChildren(const char* name, int n)
    {
        std::string out;
        for (int i = 1; i <= n; ++i) {
            // A child that is not found reads as "0", like a hidden one. The tests ask for seven
            // stars but only six lines, as the lines run between neighbouring stars.
            TDNode* child = nodeAtPath(this->named(name), {i});
            out += child != nullptr && child->isVisible() ? "1" : "0";
        }
        return out;
    }
    // The red channel is enough to tell the two label colours apart: 169 when the player can pay,
    // 255 when not. A node that is no label gives -1 and so matches neither.
    int red(const char* name)
    {
        auto* label = dynamic_cast<tide::TDLabelTTF*>(this->named(name));
        return label != nullptr ? label->getColor().r : -1;
    }
    // This node is hidden while stars fly in or a raise is under way, so it shows whether the
    // screen is ready for a press.
    bool itemShown() { return this->named("ItemNode")->isVisible(); }
};
using StarPowerTest = StarFixture<CardsScreenTest>;
using StarPowerReplyTest = StarFixture<CardsReplyTest>;

TEST_F(StarPowerTest, StarsFlyInWithTheirDelaysAndTheLinesFollow)
{
    StarPowerLayer* layer = open(0, 0);
    EXPECT_EQ("0000000", visibleChildren("StarNode", 7));
    EXPECT_TRUE(itemShown());
    layer->removeFromParentAndCleanup(true);

    layer = open(3, 0);
    EXPECT_EQ("1110000", visibleChildren("StarNode", 7));
    EXPECT_FALSE(itemShown());
    // Three stars and 1000 copper already cover level 1, so it is only the running animation that
    // forbids the raise.
    EXPECT_FALSE(layer->canRaise());
    seconds(0.5f);
    // Each star starts 0.05 s after the one before.
    const float s1 = nodeAtPath(named("StarNode"), {1})->getScale();
    const float s2 = nodeAtPath(named("StarNode"), {2})->getScale();
    const float s3 = nodeAtPath(named("StarNode"), {3})->getScale();
    EXPECT_GT(s1, s2);
    EXPECT_GT(s2, s3);
    // Stars 1 and 3 start 0.1 s apart and differ by about 0.1 in scale, so a star grows by roughly
    // 1 per second at this point.
    EXPECT_NEAR(0.1f, s1 - s3, 0.02f);
    seconds(0.4f);
    // At 0.9 s in all the lines are still dark and the button is still hidden; the next 0.4 s
    // bring both.
    EXPECT_EQ("000000", visibleChildren("BrightNode", 6));
    EXPECT_FALSE(itemShown());
    seconds(0.4f);
    // Lines 1 and 2 come with stars 2 and 3; no line for a fourth star.
    EXPECT_EQ("110000", visibleChildren("BrightNode", 6));
    EXPECT_TRUE(itemShown());
    EXPECT_TRUE(layer->canRaise());
}

TEST_F(StarPowerTest, SevenStarsLightEveryLineAndPulse)
{
    // The player has nine stars but there are only seven places, so the display stops at seven.
    open(9, 0);
    EXPECT_EQ("1111111", visibleChildren("StarNode", 7));
    seconds(1.5f);
    EXPECT_EQ("111111", visibleChildren("BrightNode", 6));
    TDNode* first = nodeAtPath(named("StarNode"), {1});
    seconds(0.25f);
    EXPECT_GT(first->getScale(), 1.0f);  // pulsing
}

TEST_F(StarPowerTest, TotalsAndTheNextLevelsCostsAndGains)
{
    // Four stars against a price of 3, and exactly 100 copper against 100: both labels keep the
    // normal colour.
    open(4, 0, 100);
    EXPECT_EQ("+0", shownText("atkLabel"));
    EXPECT_EQ("X3", shownText("NeedStarNumlabel"));
    EXPECT_EQ("100", shownText("NeedCopperlabel"));
    EXPECT_EQ("+10", shownText("PropertyValLabel1"));
    EXPECT_EQ("+50", shownText("PropertyValLabel2"));
    EXPECT_TRUE(named("PropertySprite2")->getParent()->isVisible());
    EXPECT_EQ(169, red("NeedStarNumlabel"));  // equal copper is enough
    EXPECT_EQ(169, red("NeedCopperlabel"));
    // Each part opens a new screen on the same scene, so the old one is cleared away before its
    // names are looked up again.
    scene->removeAllChildrenWithCleanup(true);

    open(4, 1, 100);
    EXPECT_EQ("+10", shownText("hpLabel"));
    EXPECT_EQ("X5", shownText("NeedStarNumlabel"));
    // The step to level 2 costs 5 stars and 200 copper, so 4 stars and 100 copper both fall short.
    // It has a single gain, which is why the second gain's node is hidden.
    EXPECT_EQ(255, red("NeedStarNumlabel"));
    EXPECT_EQ(255, red("NeedCopperlabel"));
    EXPECT_EQ("+7", shownText("PropertyValLabel1"));
    EXPECT_FALSE(named("PropertySprite2")->getParent()->isVisible());
    scene->removeAllChildrenWithCleanup(true);

    // A level above the table reads as the highest.
    for (int level : {3, 9}) {
        SCOPED_TRACE(level);
        open(4, level);
        EXPECT_EQ("+30", shownText("defLabel"));
        EXPECT_EQ("X0", shownText("NeedStarNumlabel"));
        EXPECT_EQ("0", shownText("NeedCopperlabel"));
        EXPECT_FALSE(named("PropertySprite1")->isVisible());
        EXPECT_FALSE(named("PropertyValLabel2")->isVisible());
        // The button is usable only after the stars have flown in, so the tests wait this long
        // before pressing it.
        seconds(1.5f);
        ASSERT_TRUE(press("AddChiefPropertyBtn"));
        EXPECT_EQ(shippedText("@star_3"), tip());
        scene->removeAllChildrenWithCleanup(true);
    }
}

TEST_F(StarPowerTest, ARaiseIsRefusedForWantOfStarsThenCopper)
{
    guides.unfinished = {14};
    // Two stars against 3 with ample copper, then 3 stars with 99 copper against 100: each opening
    // fails on exactly one of the two costs.
    open(2, 0);
    seconds(1.5f);
    ASSERT_TRUE(press("AddChiefPropertyBtn"));
    EXPECT_EQ(shippedText("@star_1"), tip());
    scene->removeAllChildrenWithCleanup(true);
    open(3, 0, 99);
    seconds(1.5f);
    ASSERT_TRUE(press("AddChiefPropertyBtn"));
    EXPECT_EQ(shippedText("@star_2"), tip());
    // A refused press still moves the guide on, and the second opening arms and shows it afresh.
    EXPECT_EQ((Names{"arm 14", "show 14", "continue 14", "arm 14", "show 14", "continue 14"}), guides.calls);
}

TEST_F(StarPowerReplyTest, SpentStarsFlyAwayAndTheRestStay)
{
    setReply("rcard.star_energy", R"({"code":0,"data":{"error":0},"notice":{"base":{"star":2,"star_level":2}}})");
    StarPowerLayer* layer = open(5, 1);  // level 2 costs 5... of 5 shown
    seconds(1.5f);
    ASSERT_TRUE(press("AddChiefPropertyBtn"));
    // The button goes away with the press itself, before the reply has come.
    EXPECT_FALSE(itemShown());
    ASSERT_TRUE(settle());
    // Five stars shown less the five spent leaves none at rest. The 2 in the notice plays no part
    // until the refresh after the flight.
    EXPECT_EQ(0, layer->settledStars());
    EXPECT_EQ("000000", visibleChildren("BrightNode", 6));
    seconds(1.1f);  // gone; the refresh flies the two left in again
    EXPECT_EQ("1100000", visibleChildren("StarNode", 7));
    EXPECT_EQ("2", shownText("PlayerStarNum"));
    seconds(1.5f);
    EXPECT_TRUE(itemShown());
}

TEST_F(StarPowerReplyTest, NineStarsLoseTheSpentOnesFromTheTopAndAFreeLevelRefreshesAtOnce)
{
    setReply("rcard.star_energy", R"({"code":0,"data":{"error":0},"notice":{"base":{"star":6,"star_level":2}}})");
    StarPowerLayer* layer = open(9, 0);  // level 1 costs 3
    seconds(1.5f);
    ASSERT_TRUE(press("AddChiefPropertyBtn"));
    ASSERT_TRUE(settle());
    // The cost is taken from the seven stars shown and not from the nine owned: 7 - 3 = 4.
    EXPECT_EQ(4, layer->settledStars());
    seconds(1.1f);
    // Stars 1..4 stayed home (still pulsing); 5 and 6 fly in again.
    EXPECT_EQ("1111110", visibleChildren("StarNode", 7));
    // The margin of 0.11 leaves room for the pulse around full size, while star 5 below is still
    // growing towards it.
    EXPECT_NEAR(1.0f, nodeAtPath(named("StarNode"), {4})->getScale(), 0.11f);
    EXPECT_LT(nodeAtPath(named("StarNode"), {5})->getScale(), 1.0f);
    scene->removeAllChildrenWithCleanup(true);

    // Level 3 costs no star: nothing flies away, the screen refreshes and the button returns.
    setReply("rcard.star_energy", R"({"code":0,"data":{"error":0},"notice":{"base":{"star":6,"star_level":3}}})");
    layer = open(6, 2);
    seconds(1.5f);
    ASSERT_TRUE(press("AddChiefPropertyBtn"));
    ASSERT_TRUE(settle());
    // All six stars stay at rest, and the button is back without any further time being stepped.
    EXPECT_EQ(6, layer->settledStars());
    EXPECT_TRUE(itemShown());
    EXPECT_EQ("X0", shownText("NeedStarNumlabel"));
}

TEST_F(StarPowerReplyTest, AnErrorReplyBringsTheButtonBackWithoutATip)
{
    // Without a notice the record keeps its 5 stars at level 0, which still cover the price of 3,
    // so the raise can be tried again at once.
    setReply("rcard.star_energy", R"({"code":0,"data":{"error":4}})");
    StarPowerLayer* layer = open(5, 0);
    seconds(1.5f);
    ASSERT_TRUE(press("AddChiefPropertyBtn"));
    ASSERT_TRUE(settle());
    EXPECT_TRUE(itemShown());
    EXPECT_TRUE(layer->canRaise());
    EXPECT_EQ("", tip());
}

}  // namespace
}  // namespace cards_test
