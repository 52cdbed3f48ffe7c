#pragma once

// Replies of a hostile or broken server driven through the game against the stand-in server:
// each row sends a request as a step or a screen would, with the reply given, and holds the
// log's reply faults to the lines it names, one each, with no refusal.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "net/GameService.h"
#include "net/GameServiceRequest.h"
#include "net/ReplyFaults.h"
#include "state/player/PlayerRecord.h"
#include "state/scene/LoginSceneLoadData.h"
#include "state/scene/PlayerLoadData.h"
#include "tests/shell/ScreenTestSupport.h"
#include "tests/shell/StandinLogin.h"
#include "tests/support/FileSandbox.h"
#include "tests/support/FixtureData.h"
#include "tests/support/LogCapture.h"
#include "tests/support/StandinSession.h"

namespace hostile_reply {

// The log lines holding the fragment.
inline std::vector<std::string> linesWith(const std::string& log, const std::string& fragment)
{
    std::istringstream lines(log);
    std::vector<std::string> found;
    for (std::string line; std::getline(lines, line);) {
        if (line.find(fragment) != std::string::npos) {
            found.push_back(line);
        }
    }
    return found;
}

inline PlayerRecord& record()
{
    return PlayerLoadData::sharedPlayerLoadData()->record;
}

// What the steps and screens ask besides the request under test, answered plainly.
inline const std::vector<std::pair<std::string, std::string>>& plainReplies()
{
    static const std::vector<std::pair<std::string, std::string>> replies = {
        {"game.hello", "{'code':0,'data':{}}"},
        {"operator.board", "{'code':0,'data':{'error':0,'board_info':{'base':{'base':[]}}}}"},
        {"account.load", "{'code':0,'data':{'all_server_list':{'3':{'server_id':3,'name':'Tide'}}}}"},
        {"rfriend.get_monster_list", "{'code':0,'data':{'error':0,'monster_list':[]}}"},
        {"rencounter.get_happy_encounter_list", "{'code':0,'data':{'error':0,'happy_encounter':{}}}"},
    };
    return replies;
}

// Called back by a request the test sends itself: the merge is what it is sent for.
struct Listener : tide::TDObject {
    void onReply(GameServiceResponse* /*response*/) { answered = true; }
    bool answered = false;
};

// A request, the reply a row gives it (JSON with ' for "), how it is sent, the lines the log
// holds of its faults and what shows of the neutral value, where it shows.
struct Row {
    const char* area;
    const char* request;
    const char* reply;
    std::function<void()> send;
    std::vector<std::string> lines;
    std::function<void()> shows;
};

class HostileReplyTest : public tide::test::ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        tide::test::loadDemoData();
        // Made first: once made, it is the login state requests are sent with.
        LoginSceneLoadData::sharedLoginSceneLoadData();
        ASSERT_TRUE(session.start(sandbox, plainReplies())) << session.server.error();
    }
    void TearDown() override
    {
        session.stop();
        requestInFlight = false;
        ScreenTest::TearDown();
    }

    bool settle()
    {
        return session.settle([this] { frame(0); });
    }
    // Sends the request with the handler of target, as a step or a screen would.
    static void send(const char* name, tide::TDObject* target, GameServiceResponseHandler handler)
    {
        auto* request = new GameServiceRequest();
        request->setName(name);
        request->setCallback(target, handler, true);
        GameService::sharedGameService()->sendRequest(request);
    }
    // Sends the request for its merge alone; true when it was answered.
    bool sendForMerge(const char* name)
    {
        auto* listener = new Listener();
        send(name, listener, gameservice_selector(Listener::onReply));
        const bool settled = settle();
        const bool answered = listener->answered;
        listener->release();
        return settled && answered;
    }
    // The first of the returning player's chapters.
    static std::string firstChapter() { return record().chapters.getBegin()->first; }

    // Plays each row on the returning player, logged in afresh: its request is sent and
    // answered, the log holds each of its lines once and no other reply fault, nothing is
    // refused, and what the row shows is checked. The test's scene is cleared after each.
    void play(const std::vector<Row>& rows)
    {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(row.area) + ": " + row.request);
            tide::test::PlayerRecordBuilder::demoPlayer(true).install();
            shell_test::logInTo(session.server);
            for (const auto& [name, text] : plainReplies()) {
                std::string plain = text;
                std::replace(plain.begin(), plain.end(), '\'', '"');
                session.reply(sandbox, name, plain);
            }
            std::string reply = row.reply;
            std::replace(reply.begin(), reply.end(), '\'', '"');
            session.reply(sandbox, row.request, reply);
            forgetReplyFaults();

            const bool failedBefore = HasFailure();
            tide::test::LogCapture log;
            row.send();
            const bool settled = settle();
            const std::string text = log.text();
            // What failed while the log was captured printed into it.
            if (!failedBefore && (HasFailure() || !settled)) {
                ADD_FAILURE() << "the row failed; its output:\n" << text;
            }
            ASSERT_TRUE(settled);
            EXPECT_EQ(row.lines.size(), linesWith(text, "replies: ").size()) << text;
            for (const std::string& line : row.lines) {
                EXPECT_EQ(1u, linesWith(text, "replies: " + line).size()) << line << "\n" << text;
            }
            EXPECT_EQ(std::vector<std::string>{}, linesWith(text, "failed")) << "the reply was refused";
            EXPECT_NE(std::vector<std::string>{}, session.paramsOf(row.request)) << "the request was sent";
            if (row.shows) {
                row.shows();
            }

            scene->removeAllChildrenWithCleanup(true);
            if (director->getRunningScene() != scene || director->getNextScene() != nullptr) {
                // A fight switched to the battle: back to the test's scene.
                frames(3);
                director->replaceScene(scene);
                frames(3);
            }
            drainPool();
        }
    }

    tide::test::FileSandbox sandbox;
    tide::test::StandinSession session;
};

}  // namespace hostile_reply
