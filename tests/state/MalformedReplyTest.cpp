// Replies the player record reads past or refuses, as their declarations read them before the
// merge. A player whose "base" is missing, null or an array fails the reply: logged once, naming
// the request and the member, and handled as a bad reply (the retry dialog); nothing of it is
// merged and its callback never runs. A base value of another type reads as the game reads it (0
// or ""), but for the two that would take a returning player for a new one, and any other section
// or list of another shape as empty, each logged once, and the login goes on; a count below zero
// reads as 0 with one line. An entry of an id-keyed section is whole when new and an update when
// held. Missing members stay lenient, and every reply of the demo scenario fits.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>

#include "data/ItemTables.h"
#include "net/GameService.h"
#include "net/ReplyDeclaration.h"
#include "net/ReplyFaults.h"
#include "state/player/PlayerRecord.h"
#include "state/player/RecordReading.h"
#include "state/replies/DeclaredReplies.h"
#include "state/scene/LoginSceneLoadData.h"
#include "state/scene/PlayerLoadData.h"
#include "tests/state/SceneFlowTestSupport.h"
#include "tests/support/ContentTexts.h"
#include "tests/support/FileSandbox.h"
#include "tests/support/LogCapture.h"

using scene_test::SceneFlowTest;
using tide::test::entry;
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

// The lines naming a reply's faults. A request no declaration covers yet is named once as such,
// which says nothing of its reply.
int faultLines(const std::string& log)
{
    return linesWith(log, "replies: ") - linesWith(log, "has no declaration of its reply");
}

// A logged-in player past the table load, with the texts the game ships.
class MalformedReplyTest : public SceneFlowTest {
protected:
    void SetUp() override
    {
        SceneFlowTest::SetUp();
        startServer();
        LoginSceneLoadData::sharedLoginSceneLoadData()->tableLoadRequested = false;
        LoginSceneLoadData::sharedLoginSceneLoadData()->accountLoaded = true;
        tide::test::loadShippedTexts();
        forgetReplyFaults();
    }
    void TearDown() override
    {
        // The requests declared here for a test are forgotten.
        declareAllReplies();
        SceneFlowTest::TearDown();
    }
    static PlayerLoadData* player() { return PlayerLoadData::sharedPlayerLoadData(); }

    // The request's reply is read against a declaration: where none is given yet, one of no
    // members of its own, so that the sections every reply may carry are read as declared.
    static void declared(const std::string& name)
    {
        if (ReplyDeclarations::shared().find(name) == nullptr) {
            ReplyDeclarations::shared().declare(name);
        }
    }

    // Sends the request and steps until its reply has been merged and handed back.
    void sendAndWait(const std::string& name)
    {
        declared(name);
        struct Listener : tide::TDObject {
            void onReply(GameServiceResponse* /*response*/) { answered = true; }
            bool answered = false;
        };
        auto* listener = new Listener();
        auto* request = new GameServiceRequest();
        request->setName(name);
        request->setCallback(listener, gameservice_selector(Listener::onReply), true);
        GameService::sharedGameService()->sendRequest(request);
        EXPECT_TRUE(stepUntil([&] { return listener->answered; })) << name;
        listener->release();
    }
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
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data);
        player()->reset();
        screens.closeAll();
        screens.dialogTexts.clear();
        forgetReplyFaults();
        reply("rplayer.init", std::string("{'code':0,'data':") + c.data + "}");
        const std::size_t before = server.logLines().size();
        tide::test::LogCapture log;
        player()->startLoading();
        ASSERT_TRUE(stepUntil([&] { return !screens.dialogTexts.empty(); }));

        const std::string text = log.text();
        EXPECT_EQ(1, linesWith(text, "replies: ")) << text;
        EXPECT_EQ(1, linesWith(text, std::string("replies: rplayer.init ") + c.logged + "; the reply fails")) << text;
        EXPECT_EQ(1, linesWith(text, "GameService: rplayer.init failed (kind 1, ")) << text;
        EXPECT_EQ(std::vector<std::string>{tide::test::shippedText("@connect_error_2")}, screens.dialogTexts);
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

TEST_F(MalformedReplyTest, ASectionOfAnotherShapeIsLoggedOnceAndThePlayerGetsIn)
{
    struct Case {
        const char* members;  // beside a base, or inside it after "base:"
        const char* logged;   // the one line, or null for none
        // A base value the record keeps, and what it reads.
        int PlayerRecord::*kept = nullptr;
        int value = 0;
    };
    const Case cases[] = {
        {"'cards':[1]", R"(rplayer.init data "cards" is an array, not an object keyed by ids; read as empty)"},
        {"'building':5", R"(rplayer.init data "building" is 5, not an object; read as empty)"},
        {"'act':'none'", R"(rplayer.init data "act" is "none", not an object; read as empty)"},
        {"'lineups':null", R"(rplayer.init data "lineups" is null; read as empty)"},
        {"base:'base_lineup_info':{}",
         R"(rplayer.init data "base" "base_lineup_info" is an object, not a list; read as empty)"},
        {"base:'troop':[1,2]",
         R"(rplayer.init data "base" "troop" is an array, not an object keyed by ids; read as empty)"},
        {"base:'lab_research_list':'r1_1'",
         R"(rplayer.init data "base" "lab_research_list" is a text, not a list or an object; read as empty)"},
        // An amount below zero reads as 0; a cool-down below zero is one already over.
        {"base:'copper':-5,'next_compass_cd':-30", R"(rplayer.init data "base" "copper" is -5, below zero; read as 0)",
         &PlayerRecord::copper, 0},
        // A base value of another type reads as the game reads it: 0, or "" for a text.
        {"base:'copper':'lots'", R"(rplayer.init data "base" "copper" is "lots", not a count; read as 0)",
         &PlayerRecord::copper, 0},
        {"base:'rum':'12'", R"(rplayer.init data "base" "rum" is "12", not a count; read as 0)", &PlayerRecord::rum, 0},
        {"base:'gold':1.5", R"(rplayer.init data "base" "gold" is 1.5, not a count; read as 0)", &PlayerRecord::gold,
         0},
        {"base:'cash':1e300", R"(rplayer.init data "base" "cash" is 1e+300, not a count; read as 0)",
         &PlayerRecord::cash, 0},
        {"base:'honor':9223372036854775808",
         R"(rplayer.init data "base" "honor" is 9.22337e+18, not a count; read as 0)", &PlayerRecord::honor, 0},
        {"base:'main_card_id':'5'", R"(rplayer.init data "base" "main_card_id" is "5", not an integer; read as 0)",
         &PlayerRecord::mainCardId, 0},
        {"base:'name':7", R"(rplayer.init data "base" "name" is 7, not a text; read as "")"},
        // The storehouse's capacity keeps its sign: below zero it builds nothing.
        {"base:'max_item_count':-1", nullptr, &PlayerRecord::maxItemCount, -1},
        // Read as 0 these would send a returning player back through the opening story, or the
        // guides: the opening is taken as played, and no guide runs.
        {"base:'tutorial_progress':{}",
         R"(rplayer.init data "base" "tutorial_progress" is an object, not an integer; read as 1)",
         &PlayerRecord::tutorialProgress, 1},
        {"base:'is_guide':'yes'", R"(rplayer.init data "base" "is_guide" is "yes", not an integer; read as 1)",
         &PlayerRecord::isGuide, 1},
        // The laboratory's shape of the research list is read, not refused.
        {"base:'lab_research_list':['r1_1','r2_1']", nullptr},
    };
    reply("operator.board", "{'code':0,'data':{'error':0}}");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.members);
        player()->reset();
        const std::string members = c.members;
        const bool inBase = members.rfind("base:", 0) == 0;
        const bool guideGiven = members.find("'is_guide'") != std::string::npos;
        reply("rplayer.init", "{'code':0,'data':{'base':{'role_id':'r9','level':3" +
                                  (guideGiven ? std::string() : ",'is_guide':1") +
                                  (inBase ? "," + members.substr(5) : std::string()) + "}" +
                                  (inBase ? std::string() : "," + members) + "}}");
        const std::size_t before = server.logLines().size();
        forgetReplyFaults();
        tide::test::LogCapture log;
        player()->startLoading();
        ASSERT_TRUE(stepUntil([&] { return player()->isLoaded(); }));

        EXPECT_EQ("r9", player()->record.roleId);
        EXPECT_EQ(3, player()->record.level);
        if (c.kept != nullptr) {
            EXPECT_EQ(c.value, player()->record.*c.kept);
        }
        EXPECT_TRUE(screens.dialogTexts.empty());
        // The player, taken as one past the guides, is not asked for his guides' progress.
        const std::vector<std::string> calls = server.logLines();
        for (std::size_t i = before; i < calls.size(); ++i) {
            EXPECT_EQ(std::string::npos, calls[i].find("rguide.init")) << calls[i];
        }
        const std::string text = log.text();
        EXPECT_EQ(0, linesWith(text, "malformed")) << text;
        EXPECT_EQ(c.logged != nullptr ? 1 : 0, faultLines(text)) << text;
        if (c.logged != nullptr) {
            EXPECT_EQ(1, linesWith(text, c.logged)) << text;
        }
    }
    EXPECT_EQ(1, player()->record.labResearchLevels[0].getInt());
    EXPECT_EQ(1, player()->record.labResearchLevels[1].getInt());
}

TEST_F(MalformedReplyTest, ANoticesFaultIsNamedOnceByItsRequestAndFieldAndTheRecordTakesWhatPassed)
{
    loadFixturePlayer();
    loadItemTables();
    const auto live = [] { return JsonCore::Value(PlayerLoadData::sharedPlayerLoadData()->record.items); };
    struct Case {
        const char* request;
        const char* notice;
        // What the record holds afterwards, and held before.
        std::function<bool(const PlayerRecord& after, const PlayerRecord& before)> merged;
        std::vector<std::string> logged;
        // The reply's data: what the request's reply always holds, sound.
        const char* data = "{'error':0}";
    };
    const Case cases[] = {
        // A count below zero is named, and the value held stays: a notice changes what it carries.
        {"rdock.get_targets",
         "{'building':{'dock':{'retrieve_times':-1}}}",
         [](const PlayerRecord& r, const PlayerRecord& b) {
             return record_reading::intOf(r.dock, "retrieve_times") == record_reading::intOf(b.dock, "retrieve_times");
         },
         {R"(replies: rdock.get_targets notice "building" "dock" "retrieve_times" is -1, below zero; the value )"
          R"(held stays)"}},
        {"ract.turn_card",
         "{'act':{'turn_card':{'award_count':'x'},'worship':{'day_count':'y'}}}",
         [](const PlayerRecord& r, const PlayerRecord& b) {
             return record_reading::intOf(r.turnCard, "award_count") ==
                        record_reading::intOf(b.turnCard, "award_count") &&
                    record_reading::intOf(r.worship, "day_count") == record_reading::intOf(b.worship, "day_count");
         },
         {R"(replies: ract.turn_card notice "act" "turn_card" "award_count" is "x", not an integer; the value held )"
          R"(stays)",
          R"(replies: ract.turn_card notice "act" "worship" "day_count" is "y", not an integer; the value held stays)"}},
        {"rmarket.buy_rum",
         "{'base':{'rum':-100,'copper':-5,'main_card_id':-1}}",
         [](const PlayerRecord& r, const PlayerRecord& b) {
             return r.rum == b.rum && r.copper == b.copper && r.copper != 0 && r.mainCardId == -1;
         },
         {R"(replies: rmarket.buy_rum notice "base" "rum" is -100, below zero; the value held stays)",
          R"(replies: rmarket.buy_rum notice "base" "copper" is -5, below zero; the value held stays)"}},
        {"rmatch.init",
         "{'module':{'match':{'fight_times':-3}}}",
         [](const PlayerRecord& r, const PlayerRecord& b) {
             return record_reading::intOf(record_reading::memberOf(JsonCore::Value(r.modules), "match"),
                                          "fight_times") ==
                    record_reading::intOf(record_reading::memberOf(JsonCore::Value(b.modules), "match"), "fight_times");
         },
         {R"(replies: rmatch.init notice "module" "match" "fight_times" is -3, below zero; the value held stays)"},
         "{'error':0,'opp_list':[]}"},
        // A new item must be whole and under its own id: one without a readable id would be used by
        // an id of 0. Left out, in one line.
        {"ract.recharge",
         "{'items':{'9001':{'key':'box_supply','num':1},'9002':{'id':'x','key':'box_supply','num':1},"
         "'9003':{'id':9003,'key':'box_supply','num':-5}}}",
         [live](const PlayerRecord& r, const PlayerRecord&) {
             return r.items.getSize() == 1 && live()["21"]["num"].getInt() == 2;
         },
         {R"(replies: ract.recharge notice "items" [] left out 3 entries not whole or not under its own id )"
          R"((first: "9001" lacks "id"))"}},
        // An update of a held item carries what changed: silent, and the rest of the item stays.
        {"rplayer.get_chapter_task_award",
         "{'items':{'21':{'num':1}}}",
         [live](const PlayerRecord&, const PlayerRecord&) {
             return live()["21"] == tide::test::json("{'id':21,'key':'item_scroll_1','num':1}");
         },
         {}},
        // A held stack told a count that does not read keeps its count.
        {"rmarket.buy_rum",
         "{'items':{'21':{'num':'x'}}}",
         [live](const PlayerRecord&, const PlayerRecord&) { return live()["21"]["num"].getInt() == 1; },
         {R"(replies: rmarket.buy_rum notice "items" "num" is "x", not a count; the value held stays)"}},
        // An update's member that does not read is named and keeps what it held; the entry's other
        // members merge.
        {"rcard.evolve",
         "{'cards':{'3':{'level':'seven','exp':-3,'score':100},'5':{'exp':-9}}}",
         [](const PlayerRecord& r, const PlayerRecord& b) {
             const JsonCore::Value card = entry(r.cards, "3");
             return record_reading::intOf(card, "level") == record_reading::intOf(entry(b.cards, "3"), "level") &&
                    record_reading::intOf(card, "level") != 0 &&
                    record_reading::intOf(card, "exp") == record_reading::intOf(entry(b.cards, "3"), "exp") &&
                    record_reading::intOf(card, "score") == 100 &&
                    record_reading::intOf(entry(r.cards, "5"), "exp") ==
                        record_reading::intOf(entry(b.cards, "5"), "exp");
         },
         {R"(replies: rcard.evolve notice "cards" "level" is "seven", not a count; the value held stays)",
          R"(replies: rcard.evolve notice "cards" "exp" is -3, below zero; the value held stays)"}},
        {"rdailytask.award",
         "{'daily_task':{'dt1':{'num':-5},'7':{'status':1}}}",
         [](const PlayerRecord& r, const PlayerRecord& b) {
             return entry(r.dailyTasks, "dt1") == entry(b.dailyTasks, "dt1") &&
                    entry(r.dailyTasks, "7") == tide::test::json("{'status':1}");
         },
         {R"(replies: rdailytask.award notice "daily_task" "num" is -5, below zero; the value held stays)"}},
        // A chapter of nulls: a held one keeps what it had; a new one is stored under its key with
        // what it names, and opens.
        {"rchapter.get_award",
         "{'chapters':{'chapter_1':{'status':null,'perfect':null},'chapter_3':{'key':null,'status':null}}}",
         [](const PlayerRecord& r, const PlayerRecord& b) {
             return record_reading::intOf(entry(r.chapters, "chapter_1"), "status") ==
                        record_reading::intOf(entry(b.chapters, "chapter_1"), "status") &&
                    entry(r.chapters, "chapter_3") == tide::test::json("{'key':null}") && r.newChapterOpened;
         },
         {R"(replies: rchapter.get_award notice "chapters" "status" is null; read as nothing)",
          R"(replies: rchapter.get_award notice "chapters" "perfect" is null; read as nothing)"}},
        // A mission is open or cleared.
        {"rmission.open_box",
         "{'missions':{'1002':{'chapter_key':'chapter_1','status':7}}}",
         [](const PlayerRecord& r, const PlayerRecord& b) {
             return entry(r.chapters, "chapter_1")["missions"]["1002"]["status"] ==
                    entry(b.chapters, "chapter_1")["missions"]["1002"]["status"];
         },
         {R"(replies: rmission.open_box notice "missions" "status" is 7, not a state of 0, 1; the value held stays)"},
         "{'error':0,'award_list':[]}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request);
        reply(c.request, std::string("{'code':0,'data':") + c.data + ",'notice':" + c.notice + "}");
        const PlayerRecord before = record();
        tide::test::LogCapture log;
        sendAndWait(c.request);
        EXPECT_TRUE(c.merged(record(), before));
        const std::string text = log.text();
        EXPECT_EQ(static_cast<int>(c.logged.size()), faultLines(text)) << text;
        for (const std::string& line : c.logged) {
            EXPECT_EQ(1, linesWith(text, line)) << text;
        }
        // Once per request and field: the same fault again writes nothing.
        tide::test::LogCapture again;
        sendAndWait(c.request);
        EXPECT_EQ(0, faultLines(again.text())) << again.text();
    }
    clearItemTables();
}

TEST_F(MalformedReplyTest, ANoticesBaseValueOfAnotherTypeKeepsTheValueHeldWithOneLineAndTheReplyGoesOn)
{
    loadFixturePlayer();
    record().maxItemCount = 40;
    reply("rcard.evolve",
          "{'code':0,'data':{'error':0},'notice':{'base':{'copper':'999','gold':9223372036854775808,'rum':12,"
          "'max_item_count':-1},'cards':{}}}");
    tide::test::LogCapture log;
    sendAndWait("rcard.evolve");

    const std::string text = log.text();
    EXPECT_EQ(0, linesWith(text, "malformed")) << text;
    EXPECT_EQ(2, faultLines(text)) << text;
    EXPECT_EQ(1, linesWith(text, R"(replies: rcard.evolve notice "base" "copper" is "999", not a count; the value )"
                                 R"(held stays)"))
        << text;
    EXPECT_EQ(1, linesWith(text, R"(replies: rcard.evolve notice "base" "gold" is 9.22337e+18, not a count; the )"
                                 R"(value held stays)"))
        << text;
    EXPECT_EQ(125500, record().copper);
    EXPECT_EQ(320, record().gold);
    EXPECT_EQ(12, record().rum);
    EXPECT_EQ(-1, record().maxItemCount);
    EXPECT_TRUE(screens.dialogTexts.empty());
}

TEST_F(MalformedReplyTest, OnlyABaseTheRecordCannotTakeRefusesAReply)
{
    // What the record reads as its zeros and empties is no fault, a base value of another type
    // reads as 0 or "" and a section of another shape merges as empty: only a player without a
    // base object fails the reply.
    const struct {
        const char* request;
        const char* data;
        const char* notice;  // null for none
        const char* failure;
    } cases[] = {
        {"rplayer.init", "{'base':{}}", nullptr, ""},
        {"rplayer.init", "{'base':{'level':null},'cards':null}", nullptr, ""},
        {"rplayer.init", "{'base':{'troop':[]},'cards':[]}", nullptr, ""},
        {"rcard.evolve", "{}", "{'base':{},'items':null}", ""},
        {"rcard.evolve", "'done'", nullptr, ""},
        {"rcard.evolve", "{}", "[]", ""},
        {"rcard.evolve", "{}", "{'base':[],'cards':5}", ""},
        {"rmission.attack", "{'award_list':{}}", nullptr, ""},
        {"rcard.evolve", "{}", "{'base':{'gold':'9'}}", ""},
        {"rplayer.init", "{'base':{'level':'seven','name':7}}", nullptr, ""},
        {"rplayer.init", "{'base':'r9'}", nullptr, R"(data "base" is "r9", not an object)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.request) + " " + c.data);
        JsonCore::Value data = json(c.data);
        JsonCore::Value notice = c.notice != nullptr ? json(c.notice) : JsonCore::Value();
        std::string failure;
        checkReply(c.request, data, notice, &failure);
        EXPECT_EQ(c.failure, failure);
    }
}

TEST_F(MalformedReplyTest, AMergeSkipsWhatIsOfAnotherShapeAndTakesTheRest)
{
    loadFixturePlayer();
    const std::string messages = tide::test::jsonText(record().messages);
    reply("rcard.evolve",
          "{'code':0,'data':{'error':0,'rmsg_list':{'id':'X'}},"
          "'notice':{'base':{'copper':7,'troop':'none'},'cards':[1],'items':{'9002':null}}}");
    tide::test::LogCapture log;
    sendAndWait("rcard.evolve");

    EXPECT_EQ(7, record().copper);
    EXPECT_EQ(messages, tide::test::jsonText(record().messages));
    const std::string text = log.text();
    EXPECT_EQ(3, faultLines(text)) << text;
    EXPECT_EQ(1, linesWith(text, R"(replies: rcard.evolve data "rmsg_list" is an object, not a list; read as empty)"));
    // A section of another kind reads as empty: its applier merges nothing from it.
    EXPECT_EQ(
        1, linesWith(text,
                     R"(replies: rcard.evolve notice "cards" is an array, not an object keyed by ids; read as empty)"));
    // Within one, a map of another kind is left out, and the one held stays.
    EXPECT_EQ(1, linesWith(text, R"(replies: rcard.evolve notice "base" "troop" is "none", not an object keyed by )"
                                 R"(ids; the value held stays)"));
    EXPECT_EQ(JsonCore::Value(3), entry(record().troops, "troop_infantry"));
}

TEST_F(MalformedReplyTest, EveryPlayerOfTheDemoReadsAsDeclaredAndTheRecordsOwnFaultsAreNamed)
{
    // The demo's players hold cards and items the fixture's smaller tables lack: kept as sent,
    // they change nothing.
    JsonCore::Value players;
    players.loadFromString(
        tide::test::FileSandbox::read(tide::test::fixturesPath() + "/../../content/scenarios/demo/rplayer.init.json"));
    ASSERT_EQ(JsonCore::kArray, players.getType());
    for (unsigned i = 0; i < players.getArray().getSize(); ++i) {
        SCOPED_TRACE("player " + std::to_string(i));
        const JsonCore::Value& sent = players.getArray().getAt(i);
        JsonCore::Value data = record_reading::memberOf(sent, "data");
        JsonCore::Value notice = record_reading::memberOf(sent, "notice");
        forgetReplyFaults();
        tide::test::LogCapture log;
        EXPECT_EQ(0u, checkReply("rplayer.init", data, notice)) << log.text();
        EXPECT_EQ(record_reading::memberOf(sent, "data"), data);
    }

    // What the screens read of the record later is read once, as the player loads.
    const char* const cases[][2] = {
        {"'items':{'7':{'key':'box_supply','num':1},'8':{'id':'x','num':1},'9':{'id':9,'num':1}}",
         R"(data "items" [] left out 3 entries not whole or not under its own id (first: "7" lacks "id"))"},
        {"'achievement':{'0001':{'1':{'status':'1','is_gain':0}}}",
         R"(data "achievement" "1" "status" is "1", not an integer; read as 0)"},
        {"'module':{'daily_task':{'2':{'num':'3','status':1}}}",
         R"(data "module" "daily_task" "num" is "3", not a count; read as 0)"},
        {"'module':{'get_mana':{'status':'1','index':1}}",
         R"(data "module" "get_mana" "status" is "1", not an integer; read as 0)"},
        {"'awards':{'301':{'type':'gold','key':'','num':'two'}}",
         R"(data "awards" "num" is "two", not a count; read as 0)"},
        {"'cards':{'3':{'id':3,'key':'card_1001','level':-2}}", R"(data "cards" "level" is -2, below zero; read as 0)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c[0]);
        JsonCore::Value data = json(std::string("{'base':{'role_id':'r9'},") + c[0] + "}");
        JsonCore::Value notice;
        forgetReplyFaults();
        tide::test::LogCapture log;
        EXPECT_EQ(1u, checkReply("rplayer.init", data, notice));
        EXPECT_EQ(1, linesWith(log.text(), std::string("replies: rplayer.init ") + c[1])) << log.text();
    }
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
            const auto code = members.find("code");
            if (members.find("$fail") != members.getEnd() || members.find("data") == members.getEnd() ||
                (code != members.getEnd() && code->second.getInt() >= 1)) {
                continue;  // the road checks only what succeeded
            }
            const auto sent = members.find("notice");
            SCOPED_TRACE(name + " entry " + std::to_string(i));
            JsonCore::Value data = members.find("data")->second;
            JsonCore::Value notice = sent != members.getEnd() ? sent->second : JsonCore::Value();
            std::string failure;
            checkReply(name, data, notice, &failure);
            EXPECT_EQ("", failure);
            ++replies;
        }
    }
    EXPECT_LT(50, replies);
}

}  // namespace
