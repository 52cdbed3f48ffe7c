// The sea monster's fight records: asked for the monster's owner, listed a row a frame, the
// names as sent, an empty rate, and the monster gone.
#include "screens/social/CrusadeInfoLayer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/layouts/HGVList.h"
#include "shell/common/ScreenCatalogue.h"
#include "tests/screens/social/SeaEventTestSupport.h"
#include "tests/support/ContentTexts.h"

namespace social_test {
namespace {

using tide::TDNode;

// Opens the records screen against scripted replies to monster.get_record and reads the result
// back from its node tree. rows() looks up the HGVList under the record panel on every call, so a
// test sees the rows built up to that moment. The server and its reply have to be set up before
// the screen opens, because opening it sends the request.
class CrusadeInfoLayerTest : public SocialTest {
protected:
    static std::vector<TDNode*> rows()
    {
        TDNode* panel = named("CrusadeInfoLayer.RecordPanel");
        for (TDNode* child : childrenOf(panel)) {
            if (auto* list = dynamic_cast<HGVList*>(child)) {
                return childrenOf(list->getContainer());
            }
        }
        // A missing list fails the test, so it can't pass for a list that is merely empty.
        ADD_FAILURE() << "no record list";
        return {};
    }
};

TEST_F(CrusadeInfoLayerTest, TheRecordsOfTheMonstersOwnerComeARowAFrame)
{
    startServer();
    reply("monster.get_record", R"({"code": 0, "data": {"error": 0, "monster_record_list": [
        {"card_key": "card_2001", "level": 20, "name": "Sable", "fight_times": 4, "total_hp": 52000, "rate": "43"},
        {"card_key": "card_1001", "level": 18, "name": "@friend_boss_5", "fight_times": 3, "total_hp": 26000, "rate": ""},
        {"card_key": "card_none", "level": 9, "name": "Orla", "fight_times": 1, "total_hp": 10, "rate": "1"}]}})");
    ASSERT_NE(nullptr, openScreen<CrusadeInfoLayer>(scene, CrusadeInfoLayer::Args{"10001"}));
    ASSERT_TRUE(settle());
    EXPECT_EQ((Names{R"(["10001"])"}), calls("monster.get_record"));
    // The count is taken before the next frame because rows are added over time: one frame must
    // add exactly one, and four more are enough to finish all three.
    const std::size_t before = rows().size();
    frame();
    EXPECT_EQ(before + 1, rows().size());
    frames(4);
    const std::vector<TDNode*> built = rows();
    ASSERT_EQ(3u, built.size());
    EXPECT_EQ("Sable", textAt(built[0], {0, 1}));
    EXPECT_EQ("4", textAt(built[0], {0, 2}));
    EXPECT_EQ("52000", textAt(built[0], {0, 3}));
    EXPECT_EQ("43%", textAt(built[0], {0, 4}));
    EXPECT_EQ("20", textAt(built[0], {0, 0, 0, 1, 1}));
    EXPECT_EQ("@friend_boss_5", textAt(built[1], {0, 1})) << "a name is never looked up";
    // An empty rate still gets its percent sign.
    EXPECT_EQ("%", textAt(built[1], {0, 4}));
    EXPECT_EQ("9", textAt(built[2], {0, 0, 0, 1, 1}));
}

TEST_F(CrusadeInfoLayerTest, AMonsterGoneOrAFailureLeavesTheListEmptyAndTheScreenOpen)
{
    startServer();
    // The replies are used up one per opening, in the order of the loop's tips: error 1, error 4,
    // then a success that carries no list.
    reply("monster.get_record", R"([{"code": 0, "data": {"error": 1}}, {"code": 0, "data": {"error": 4}},
                                    {"code": 0, "data": {"error": 0}}])");
    for (const std::string& tip :
         {tide::test::shippedText("@friend_boss_5"),
          tide::test::shippedText("@connect_error_7") + "(monster.get_record:4)", std::string()}) {
        CrusadeInfoLayer* layer = openScreen<CrusadeInfoLayer>(scene, CrusadeInfoLayer::Args{"10001"});
        ASSERT_NE(nullptr, layer);
        ASSERT_TRUE(settle());
        frames(3);
        // The empty text stands for the success case, where no tip is checked.
        if (!tip.empty()) {
            EXPECT_EQ(tip, overlay_test::tipText());
        }
        EXPECT_TRUE(rows().empty()) << tip;
        EXPECT_EQ(layer, findOpenScreen("CrusadeInfoLayer"));
        // Each pass closes its screen, so the next one opens a new layer and sends a new request.
        ASSERT_TRUE(press("CrusadeInfoLayer.CloseBtn"));
        frames(2);
        EXPECT_EQ(nullptr, findOpenScreen("CrusadeInfoLayer"));
    }
}

}  // namespace
}  // namespace social_test
