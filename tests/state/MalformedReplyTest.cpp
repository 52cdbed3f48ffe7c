// Replies the player record cannot take: a player whose "base" is missing, null or an array, a
// base value of another type, a section of another type. Each is logged once, naming the
// request and the member, and is handled as a bad reply (the retry dialog); nothing of it is
// merged and its callback never runs. Missing members stay lenient, and every reply of the
// demo scenario fits.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "data/TextMap.h"
#include "net/GameService.h"
#include "state/player/ReplyShape.h"
#include "state/scene/LoginSceneLoadData.h"
#include "state/scene/PlayerLoadData.h"
#include "tests/state/SceneFlowTestSupport.h"
#include "tests/support/FileSandbox.h"
#include "tests/support/LogCapture.h"

using scene_test::SceneFlowTest;
using tide::test::json;

namespace {

// The log lines holding the fragment.
int linesWith(const std::string& log, const std::string& fragment)
{
    std::istringstream lines(log);
    int count = 0;
    for (std::string line; std::getline(lines, line);) {
        count += line.find(fragment) != std::string::npos ? 1 : 0;
    }
    return count;
}

// A logged-in player past the table load, the bad reply's dialog text as the game has it.
class MalformedReplyTest : public SceneFlowTest {
protected:
    void SetUp() override
    {
        SceneFlowTest::SetUp();
        startServer();
        LoginSceneLoadData::sharedLoginSceneLoadData()->tableLoadRequested = false;
        LoginSceneLoadData::sharedLoginSceneLoadData()->accountLoaded = true;
        textMap["@connect_error_2"] = kBadReplyText;
    }
    static PlayerLoadData* player() { return PlayerLoadData::sharedPlayerLoadData(); }

    static constexpr char kBadReplyText[] = "The server did not answer in time.";
};

TEST_F(MalformedReplyTest, APlayerTheRecordCannotTakeIsLoggedOnceAndRetriedAsABadReply)
{
    struct Case {
        const char* data;
        const char* logged;
    };
    const Case cases[] = {
        {"{'role_id':'r9'}", R"(data "base" is missing, not an object)"},
        {"{'base':null}", R"(data "base" is null, not an object)"},
        {"{'base':[1,2]}", R"(data "base" is an array, not an object)"},
        {"{'base':{'is_guide':1,'level':'12'}}", R"(data "base" "level" is a text, not an integer)"},
        {"{'base':{'is_guide':1,'copper':1.5}}", R"(data "base" "copper" is a fraction, not an integer)"},
        {"{'base':{'is_guide':1,'name':7}}", R"(data "base" "name" is an integer, not a text)"},
        {"{'base':{'is_guide':1,'base_lineup_info':{}}}", R"(data "base" "base_lineup_info" is an object, not an array)"},
        {"{'base':{'is_guide':1},'cards':[1]}", R"(data "cards" is an array, not an object)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data);
        player()->reset();
        screens.closeAll();
        screens.dialogTexts.clear();
        reply("rplayer.init", std::string("{'code':0,'data':") + c.data + "}");
        const std::size_t before = server.logLines().size();
        tide::test::LogCapture log;
        player()->startLoading();
        ASSERT_TRUE(stepUntil([&] { return !screens.dialogTexts.empty(); }));

        const std::string text = log.text();
        EXPECT_EQ(1, linesWith(text, "malformed")) << text;
        EXPECT_EQ(1, linesWith(text, std::string("rplayer.init failed: its reply is malformed, ") + c.logged)) << text;
        EXPECT_EQ(std::vector<std::string>{kBadReplyText}, screens.dialogTexts);
        // The load stopped at its request: no guide, no board, nothing of the player kept.
        EXPECT_EQ(before + 1, server.logLines().size());
        EXPECT_EQ(1, player()->doneCount);
        EXPECT_EQ("", player()->record.roleId);
    }

    // The dialog's retry asks again, and a player that fits loads.
    reply("rplayer.init", "{'code':0,'data':{'base':{'is_guide':1,'role_id':'r9','level':3}}}");
    reply("operator.board", "{'code':0,'data':{'error':0}}");
    screens.press();
    ASSERT_TRUE(stepUntil([&] { return player()->isLoaded(); }));
    EXPECT_EQ("r9", player()->record.roleId);
    EXPECT_EQ(3, player()->record.level);
}

TEST_F(MalformedReplyTest, AReplyWhoseNoticeTheRecordCannotTakeMergesNothingAndCallsNoOneBack)
{
    loadFixturePlayer();
    const int copper = record().copper;
    int calledBack = 0;
    struct Listener : tide::TDObject {
        void onReply(GameServiceResponse* /*response*/) { ++*count; }
        int* count = nullptr;
    };
    auto* listener = new Listener();
    listener->count = &calledBack;
    reply("rcard.evolve", "{'code':0,'data':{'error':0},'notice':{'base':{'copper':'999'},'cards':{}}}");
    tide::test::LogCapture log;
    auto* request = new GameServiceRequest();
    request->setName("rcard.evolve");
    request->setCallback(listener, gameservice_selector(Listener::onReply), true);
    GameService::sharedGameService()->sendRequest(request);
    ASSERT_TRUE(stepUntil([&] { return !screens.dialogTexts.empty(); }));

    const std::string text = log.text();
    EXPECT_EQ(1, linesWith(text, "malformed")) << text;
    EXPECT_EQ(1, linesWith(text, R"(rcard.evolve failed: its reply is malformed, notice "base" "copper" is a text, not an integer)"))
        << text;
    EXPECT_EQ(0, calledBack);
    EXPECT_EQ(copper, record().copper);
    EXPECT_EQ(std::vector<std::string>{kBadReplyText}, screens.dialogTexts);
    listener->release();
}

TEST_F(MalformedReplyTest, MissingMembersAndNullsStayLenient)
{
    // What the record reads as its zeros and empties is no fault: only another type is.
    EXPECT_EQ("", malformedReplyPart("rplayer.init", json("{'base':{}}"), JsonCore::Value()));
    EXPECT_EQ("", malformedReplyPart("rplayer.init", json("{'base':{'level':null},'cards':null}"), JsonCore::Value()));
    EXPECT_EQ("", malformedReplyPart("rcard.evolve", json("{}"), json("{'base':{},'items':null}")));
    EXPECT_EQ("", malformedReplyPart("rcard.evolve", json("'done'"), JsonCore::Value()));
    EXPECT_EQ(R"(notice is an array, not an object)", malformedReplyPart("rcard.evolve", json("{}"), json("[]")));
    EXPECT_EQ(R"(data "award_list" is an object, not an array)",
              malformedReplyPart("rmission.attack", json("{'award_list':{}}"), JsonCore::Value()));
}

TEST_F(MalformedReplyTest, EveryReplyOfTheDemoScenarioFits)
{
    const std::string demo = tide::test::fixturesPath() + "/../../content/scenarios/demo/";
    int replies = 0;
    for (const auto& file : std::filesystem::directory_iterator(demo)) {
        if (file.path().extension() != ".json") {
            continue;
        }
        const std::string name = file.path().stem().string();
        JsonCore::Value entries;
        entries.loadFromString(tide::test::FileSandbox::read(file.path().string()));
        if (entries.getType() != JsonCore::kArray) {
            JsonCore::Array one;
            one.pushBack(entries);
            entries = JsonCore::Value(one);
        }
        for (unsigned i = 0; i < entries.getArray().getSize(); ++i) {
            const JsonCore::Value& entry = entries.getArray().getAt(i);
            const auto& members = entry.getObject();
            if (members.find("$fail") != members.getEnd() || members.find("data") == members.getEnd()) {
                continue;
            }
            const auto notice = members.find("notice");
            SCOPED_TRACE(name + " entry " + std::to_string(i));
            EXPECT_EQ("", malformedReplyPart(name, members.find("data")->second,
                                             notice != members.getEnd() ? notice->second : JsonCore::Value()));
            ++replies;
        }
    }
    EXPECT_LT(50, replies);
}

}  // namespace
