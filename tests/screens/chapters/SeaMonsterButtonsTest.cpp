// The chapter interface's sea-monster buttons against the stand-in server: the fight and award
// buttons follow the monster state of each answer, the fight button opens the fight or asks
// again when the monster is gone, and the award button goes once the reward is collected.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "engine/layouts/TDNodeLoaderLibrary.h"
#include "net/GameService.h"
#include "net/ReleaseService.h"
#include "net/TDHttpClient.h"
#include "screens/chapters/ChapterInterfaceLayer.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/RecordView.h"
#include "state/scene/SceneLoadSteps.h"
#include "tests/screens/chapters/ChapterTestSupport.h"
#include "tests/shell/StandinLogin.h"
#include "tests/support/ContentTexts.h"
#include "tests/support/FileSandbox.h"
#include "tests/support/StandinServer.h"

namespace {

using chapters_test::ChapterServerTest;
using chapters_test::Mission;
using chapters_test::Names;
using tide::test::shippedText;

// Visibility is read from these groups, while presses go to the buttons, SeaMonsterFightBtn and
// SeaMonsterAwardBtn.
constexpr char kFight[] = "SeaMonsterFightGroup";
constexpr char kAward[] = "SeaMonsterAwardGroup";

// Checks how the chapter interface turns monster state into its two buttons. keepState() puts a
// state into the shared chapter data, openInterface() builds the layer from it, and later answers
// from the scripted server change what is shown. The kept state must therefore be in place before
// the layer opens, and it is cleared after each test because the chapter data outlives the layer.
class SeaMonsterButtonsTest : public ChapterServerTest {
protected:
    void SetUp() override
    {
        ChapterServerTest::SetUp();
        installChapter("c_test", {Mission{"m1"}});
        standIns.standIn("CrusadeMonsterLayer");
    }
    void TearDown() override
    {
        ChapterSceneLoadData::sharedChapterSceneLoadData()->monsterInfo.clear();
        ChapterServerTest::TearDown();
    }
    // Replaces the whole kept state, so members left out of the JSON are absent and not carried
    // over from an earlier call.
    void keepState(const std::string& stateJson)
    {
        ChapterSceneLoadData::sharedChapterSceneLoadData()->monsterInfo = json(stateJson).getObject();
    }
    ChapterInterfaceLayer* openInterface()
    {
        ChapterInterfaceLayer* layer =
            openScreen<ChapterInterfaceLayer>(scene, ChapterInterfaceLayer::Args{chapterKey});
        EXPECT_NE(nullptr, layer);
        frame();
        return layer;
    }
    // A group that cannot be found counts as hidden.
    static bool shown(ChapterInterfaceLayer* layer, const char* group)
    {
        tide::TDNode* node = layer->pathNode(group);
        return node != nullptr && node->isVisible();
    }
};

// The arguments are alive, killed and awarded, each 0 or 1: monsterReply(0, 1, 0) is a monster
// that has been killed with its reward still to be collected.
std::string monsterReply(int alive, int killed, int awarded)
{
    return R"({"code": 0, "data": {"error": 0, "monster_base_info": {"alive": )" + std::to_string(alive) +
           R"(, "is_kill": )" + std::to_string(killed) + R"(, "is_award": )" + std::to_string(awarded) + "}}}";
}

TEST_F(SeaMonsterButtonsTest, TheButtonsFollowEachMonsterState)
{
    struct Step {
        const char* name;
        std::string reply;
        bool fight;
        bool award;
    };
    // The steps build on each other, so their order is part of the test. Error 5 leaves both
    // buttons as the killed monster set them, while error 1 means no monster and hides both. An
    // alive monster shows the fight button but does not touch the award button, which is hidden
    // there only because the step before had hidden it.
    const Step steps[] = {
        {"killed, reward waiting: the fight button stays", monsterReply(0, 1, 0), true, true},
        {"a failed request changes nothing", R"({"code": 0, "data": {"error": 5}})", true, true},
        {"reward taken: both go", monsterReply(0, 1, 1), false, false},
        {"alive: the fight button, the award button unchanged", monsterReply(1, 0, 0), true, false},
        {"no monster", R"({"code": 0, "data": {"error": 1}})", false, false},
        {"alive again", monsterReply(1, 0, 0), true, false},
        {"not alive, not killed: both go", monsterReply(0, 0, 0), false, false},
    };
    std::string replies = "[";
    for (const Step& step : steps) {
        // The string starts as the single character "[", so a size above 1 means that a reply is
        // already in it and a comma is due.
        replies += (replies.size() > 1 ? "," : "") + step.reply;
    }
    startServer({{"monster.get_monster", replies + "]"}});
    keepState(R"({"error": 0, "alive": 1, "is_kill": 0, "is_award": 0})");
    ChapterInterfaceLayer* layer = openInterface();
    // Before any answer has come, the buttons already follow the kept state: alive and not killed,
    // so only the fight button shows.
    EXPECT_TRUE(shown(layer, kFight));
    EXPECT_FALSE(shown(layer, kAward));
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        layer->requestSeaMonster();
        settleRequests();
        EXPECT_EQ(step.fight, shown(layer, kFight));
        EXPECT_EQ(step.award, shown(layer, kAward));
    }
    // One call for each of the seven steps, so opening the interface with a kept state sent no
    // request of its own.
    EXPECT_EQ(7, calls("monster.get_monster"));
}

TEST_F(SeaMonsterButtonsTest, TheFightButtonAsksAgainWhenTheMonsterIsGoneAndElseOpensTheFight)
{
    // The first press uses two answers, both with error 1: one for the fight itself and one for
    // the state asked again. The third, with a living monster, is left for the second press.
    startServer({{"monster.get_monster",
                  R"([{"$when": ["10001", "base"], "code": 0, "data": {"error": 1}},
                    {"code": 0, "data": {"error": 1}},
                    {"code": 0, "data": {"error": 0, "monster_base_info": {"alive": 1},
                                         "monster_role_info": {"name": "Kraken"}, "monster_buff_cards": {}}}])"}});
    keepState(R"({"error": 0, "alive": 1})");
    ChapterInterfaceLayer* layer = openInterface();
    const std::string roleId = playerRecord().roleId;
    ASSERT_TRUE(press("SeaMonsterFightBtn"));
    // The second request is sent only once the first has been answered, so a single settling would
    // not see both through.
    settleRequests();
    settleRequests();  // the state asked again
    EXPECT_EQ(shippedText("@friend_boss_5"), tip());
    EXPECT_FALSE(shown(layer, kFight));  // the new state: no monster
    EXPECT_EQ(Names{}, standIns.loaded);

    // The answer before has hidden the fight button, so a living monster is kept again and the
    // interface reopened to bring the button back.
    keepState(R"({"error": 0, "alive": 1})");
    layer->removeFromParentAndCleanup(true);
    layer = openInterface();
    ASSERT_TRUE(press("SeaMonsterFightBtn"));
    settleRequests();
    EXPECT_EQ(Names{"CrusadeMonsterLayer"}, standIns.loaded);
    // The fight is handed the player's own monster.
    auto* fight = dynamic_cast<tide::test::StandInScreen*>(findOpenScreen("CrusadeMonsterLayer"));
    ASSERT_NE(nullptr, fight);
    // The owner handed over is the player's own role id, and the monster's details come from the
    // answer just received, since the kept state holds no name.
    EXPECT_EQ(roleId, RecordView(fight->args)["owner"].asText());
    EXPECT_EQ("Kraken", RecordView(fight->args)["monster"]["monster_role_info"]["name"].asText());
}

TEST_F(SeaMonsterButtonsTest, CollectingTheRewardHidesTheAwardButtonEvenWithoutItsPopUp)
{
    startServer({{"monster.gain_award",
                  R"([{"code": 0, "data": {"error": 1}},
                    {"code": 0, "data": {"error": 0, "award_list": [{"type": "copper", "key": "copper", "num": 800}]}}])"}});
    // With the rewards screen withdrawn no pop-up can open after the award, so the button's hiding
    // must not hang on that pop-up.
    standIns.withdraw("BattleRewardsLayer");
    keepState(R"({"error": 0, "alive": 0, "is_kill": 1, "is_award": 0})");
    ChapterInterfaceLayer* layer = openInterface();
    ASSERT_TRUE(press("SeaMonsterAwardBtn"));
    settleRequests();
    EXPECT_EQ(shippedText("@friend_boss_5"), tip());
    // A refused collection leaves the button in place, which is what lets the second press below
    // go through.
    EXPECT_TRUE(shown(layer, kAward));

    ASSERT_TRUE(press("SeaMonsterAwardBtn"));
    settleRequests();
    // The second answer carries the award, and the button goes on the strength of that answer
    // alone.
    EXPECT_FALSE(shown(layer, kAward));
    EXPECT_EQ(2, calls("monster.gain_award"));
}

}  // namespace
