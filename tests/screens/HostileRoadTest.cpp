// A hostile reply on the game's own roads: for each request whose reply opens or refreshes a
// screen that a road of tests/fixtures/taps/ already reaches through it, the harbour program
// plays that road against the stand-in's demo with every reply to the request made hostile by
// its tamper hook (--soak-hostile: each declared value of the request's own declaration given
// one hostile form, chosen by its name; a list or object that declares its members keeps them,
// each made hostile in turn, while one that declares none is made hostile whole; entry ids and
// the refusal's "error" stay, so every entry stays on its screen with its other members
// hostile). The road is cut there: its lines up to the request's call, the screen waited for,
// then, where the row says so, the road's next steps on that screen up to the call they lead
// to (what the screen sends from what the reply gave); checks of shown texts and pictures are
// left out, the reply's values being no longer the road's. Then:
//   - the screen answers: the road's steps find the screen and its buttons, and the program's
//     last check finds the screen it settles on taking every touch (app/SoakDriver.h);
//   - no call the game sends after the hostile reply carries what that reply did not give: no
//     hostile value sent back (an id no table holds, a value below zero or past the int range,
//     a megabyte of text), and, where the road's sidecar names a call's params, the params it
//     names (a fallback sent where the road sends the reply's own id fails).
// The sections every reply may carry are the record's; the soak meets them.
//
// One run a request, in the optimised build only (a road's run costs several times as much
// under the sanitizers; the sampled build plays none). Rows the game fails today are listed in
// kKnownFailures with what happens, and skipped until it is mended.
//
// Requests whose reply opens or refreshes a screen but that no road reaches yet, so no row:
//   rarena.refurbish (the arena room's new opponents), rarena.buy_energy, rmatch.clear_cd,
//   rfriend.search, rmarket.inquire, rdock.accelerate_raid, rdock.runaway_raid,
//   island.use_garrison_card, ritem.sale, ritem.batch_up_level, rplayer.unlock_bag,
//   rplayer.unlock_storage, account.edit.
// Requests a road reaches that have no row either: those whose declaration names nothing of
// their own but the award list their screen shows (what else they bring is what every reply may
// carry: rdock.get_targets, rmission.open_box, monster.gain_award, rchapter.get_award,
// rplayer.get_chapter_task_award, ritem.open_box and the replies read for their "error" alone);
// the claims and purchases whose reply updates the record and tells a tip (rdock.gain_raid,
// rtower.get_mana, island.leave, rmatch.buy, ...); the
// heartbeat and the polls; and the fights but two (rarena.fight for the battle record that the
// mission, sweep, arena, ladder and raid fights share, rfriend.match for the duel's). The router's
// reply has no row: every hostile one is a failed lookup, retried and then answered by the
// connection dialog, so no road goes on from it (the login road's test plays one hostile reply
// followed by a sound one to the city).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/TapScript.h"
#include "json/JsonValue.h"
#include "net/ReplyDeclaration.h"
#include "net/ReplyHostileForms.h"
#include "tests/app/ProgramRun.h"
#include "tests/support/FileSandbox.h"
#include "tests/support/RoadScenario.h"
#include "tests/support/StandinServer.h"

namespace hostile_road {

using JsonCore::Value;
using tide::test::FileSandbox;
using tide::test::holdsPattern;
using tide::test::ProgramOutcome;
using tide::test::StandinServer;

// A request whose reply is made hostile, on a road that reaches its screen through it.
struct HostileRoad {
    const char* request;
    // The tap script (tests/fixtures/taps/ROAD.taps) and its first call of the request.
    const char* road;
    // The screen the reply opens or refreshes.
    const char* screen;
    // The call (or the screen) the road's next steps on that screen lead to; null where the
    // road leaves the screen without one.
    const char* through;
};

void PrintTo(const HostileRoad& row, std::ostream* out)
{
    *out << row.request << " on " << row.road;
}

const HostileRoad kHostileRoads[] = {
    {"system.load", "returning_player", "LoginLayer", "MainCityScene"},
    {"account.load", "login_road", "LoginLayer", nullptr},
    {"rplayer.init", "returning_player", "MainCityScene", nullptr},
    {"rarena.init", "arena", "ArenaLayer", "rarena.enter"},
    {"rarena.enter", "arena", "ArenaRoomLayer", "rarena.clear_cd"},
    {"rarena.fight", "arena", "BattleResultLayer", nullptr},
    {"rarena.rank_list", "arena", "ArenaRandingLayer", nullptr},
    {"rmatch.init", "ladder", "HighLadderLayer", "rmatch.attack"},
    {"rmatch.rank_list", "ladder", "HighRankingLayer", nullptr},
    {"island.get_list", "island_contest", "ContestIslandLayer", "island.get_list"},
    {"rfriend.get_list", "friends", "FriendLayer", nullptr},
    {"rfriend.batch_help", "friends", "FriendLayer", "rfriend.help"},
    {"rfriend.match", "friends", "BattleResultLayer", nullptr},
    {"rfriend.rand_list", "friends", "FriendSousuoLayer", nullptr},
    {"rfriend.get_monster_list", "sea_events", "FriendLayer", nullptr},
    {"monster.gain_rank_award", "sea_events", "FriendLayer", "monster.get_monster"},
    {"monster.get_monster", "sea_events", "CrusadeMonsterLayer", "monster.get_record"},
    {"monster.get_record", "sea_events", "CrusadeInfoLayer", nullptr},
    {"rencounter.get_happy_encounter_list", "chapter", "ChapterInterfaceLayer", nullptr},
    {"rencounter.encounter_detail", "sea_events", "EncounterShopLayer", nullptr},
    {"rencounter.encounter_refresh", "sea_events", "EncounterShopLayer", nullptr},
    {"shop.get_new_price", "shop_storehouse", "ShoppeBGLayer", "shop.sbuy"},
    {"rcard.draw", "summoning", "LotteryCardsAnimationLayer", nullptr},
    {"rencounter.box_turn_card", "chapter_extras", "EncounterBoxLayer", nullptr},
    {"ract.turn_card", "activities", "ActivityLogonLayer", nullptr},
    {"feedback.get_list", "player_card", "GmQuestionLayer", nullptr},
};

// Rows the game fails today: the request, and what happens.
const std::vector<std::pair<const char*, const char*>> kKnownFailures = {};

const char* knownFailure(const std::string& request)
{
    for (const auto& [name, why] : kKnownFailures) {
        if (request == name) {
            return why;
        }
    }
    return nullptr;
}

// The road's lines are taken as they are: a command is its line's first word.
std::string commandOf(const std::string& line)
{
    std::istringstream words(line);
    std::string word;
    words >> word;
    return word;
}

std::string secondWord(const std::string& line)
{
    std::istringstream words(line);
    std::string word;
    words >> word >> word;
    return word;
}

bool acts(const std::string& command)
{
    return command == "press" || command == "tap" || command == "drag" || command == "type";
}

// Whether the line expects the name: a call of that request, or that screen shown.
bool expects(const std::string& line, const std::string& name)
{
    const std::string command = commandOf(line);
    return (command == "expect-call" || command == "wait") && secondWord(line) == name;
}

// The road cut for the row (above); "" with why set when the road does not reach the request
// or what the row goes through. A request the road expects no call of (the login's, which the
// game sends on its own) is reached where its screen is first waited for.
std::string hostileScript(const std::string& road, const HostileRoad& row, std::string& why)
{
    std::vector<std::string> lines;
    std::istringstream in(road);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    std::size_t cut = 0;
    while (cut < lines.size() && !(commandOf(lines[cut]) == "expect-call" && secondWord(lines[cut]) == row.request)) {
        ++cut;
    }
    if (cut == lines.size()) {
        cut = 0;
        while (cut < lines.size() && !(commandOf(lines[cut]) == "wait" && secondWord(lines[cut]) == row.screen)) {
            ++cut;
        }
    }
    if (cut == lines.size()) {
        why = std::string("the road ") + row.road + " neither calls " + row.request + " nor shows " + row.screen;
        return std::string();
    }
    // Up to the request's call, as the road plays it.
    std::string script;
    std::size_t at = 0;
    for (; at <= cut; ++at) {
        if (commandOf(lines[at]) != "shot") {
            script += lines[at] + "\n";
        }
    }
    const auto keep = [&script](const std::string& line) {
        const std::string command = commandOf(line);
        if (command != "shot" && command != "expect-text") {
            script += line + "\n";
        }
    };
    // Its screen comes (not the one the road goes on to with a sound reply, such as a battle).
    for (; at < lines.size() && !acts(commandOf(lines[at])); ++at) {
        if (commandOf(lines[at]) != "wait" || secondWord(lines[at]) == row.screen) {
            keep(lines[at]);
        }
    }
    script += std::string("wait ") + row.screen + "\nframes 30\n";
    if (row.through == nullptr) {
        return script;
    }
    // The road's steps on it, up to what they lead to.
    for (; at < lines.size(); ++at) {
        keep(lines[at]);
        if (expects(lines[at], row.through)) {
            return script + "frames 30\n";
        }
    }
    why = std::string("the road ") + row.road + " never reaches " + row.through + " after " + row.request;
    return std::string();
}

std::string jsonText(const Value& value)
{
    std::ostringstream text;
    value.writeToStream(text, false, false);
    return text.str();
}

// The values of the hostile forms that no sound call carries: the forms of an id of a table and
// of a count (another kind and a missing member stand for nothing a call could send back).
std::vector<Value> hostileValues()
{
    std::vector<Value> values;
    for (const ReplyShapePtr& shape : {reply_shape::id(IdForm::Either, "card"), reply_shape::count()}) {
        for (const reply_hostile::HostileForm& form : reply_hostile::hostileForms(*shape, false)) {
            if (form.value.getType() != JsonCore::kObject && !(form.value == Value("x")) &&
                std::find(values.begin(), values.end(), form.value) == values.end()) {
                values.push_back(form.value);
            }
        }
    }
    return values;
}

bool carriesAny(const Value& value, const std::vector<Value>& hostile)
{
    if (value.getType() == JsonCore::kArray) {
        for (unsigned i = 0; i < value.getArray().getSize(); ++i) {
            if (carriesAny(value.getArray().getAt(i), hostile)) {
                return true;
            }
        }
        return false;
    }
    if (value.getType() == JsonCore::kObject) {
        for (auto it = value.getObject().getBegin(); it != value.getObject().getEnd(); ++it) {
            if (carriesAny(it->second, hostile)) {
                return true;
            }
        }
        return false;
    }
    return std::find(hostile.begin(), hostile.end(), value) != hostile.end();
}

// A logged call's name, or a sidecar's call (a name, or an object holding one).
std::string nameOf(const Value& call)
{
    if (call.getType() != JsonCore::kObject) {
        return call.getString();
    }
    const auto name = call.getObject().find("name");
    return name != call.getObject().getEnd() ? name->second.getString() : std::string();
}

// A logged call's params (null when it has none).
Value paramsOf(const Value& call)
{
    if (call.getType() != JsonCore::kObject) {
        return Value();
    }
    const auto params = call.getObject().find("params");
    return params != call.getObject().getEnd() ? params->second : Value();
}

// The game's calls after the first call of the request that carry what its hostile reply did
// not give (above), each told with the road's call where it names one. roadCalls: the road's
// sidecar "calls".
std::vector<std::string> callsNotGiven(const std::vector<Value>& calls, const std::string& request,
                                       const JsonCore::Array& roadCalls)
{
    std::vector<std::string> found;
    std::size_t first = 0;
    while (first < calls.size() && nameOf(calls[first]) != request) {
        ++first;
    }
    if (first == calls.size()) {
        return {"the game never called " + request};
    }
    unsigned roadFirst = 0;
    while (roadFirst < roadCalls.getSize() && nameOf(roadCalls.getAt(roadFirst)) != request) {
        ++roadFirst;
    }
    const std::vector<Value> hostile = hostileValues();
    // How far each name's calls have been matched with the road's.
    std::vector<std::pair<std::string, unsigned>> matched;
    for (std::size_t i = first + 1; i < calls.size(); ++i) {
        const Value& call = calls[i];
        const std::string name = nameOf(call);
        if (carriesAny(paramsOf(call), hostile)) {
            found.push_back(jsonText(call) + " sends back a value of the hostile reply");
            continue;
        }
        auto mark = std::find_if(matched.begin(), matched.end(), [&name](const auto& m) { return m.first == name; });
        if (mark == matched.end()) {
            matched.emplace_back(name, roadFirst + 1);
            mark = matched.end() - 1;
        }
        while (mark->second < roadCalls.getSize() && nameOf(roadCalls.getAt(mark->second)) != name) {
            ++mark->second;
        }
        if (mark->second >= roadCalls.getSize()) {
            continue;
        }
        const Value& road = roadCalls.getAt(mark->second++);
        if (road.getType() == JsonCore::kObject && !holdsPattern(call, road)) {
            found.push_back(jsonText(paramsOf(call)) + " sent as " + name + " where the road sends " + jsonText(road));
        }
    }
    return found;
}

TEST(HostileRoadRules, TheRoadIsCutAtTheRequestsScreenAndTheNextCallItLeadsTo)
{
    const std::string road =
        "wait LoginLayer\n"
        "press StartGameBtn\n"
        "shot 1-login.png\n"
        "press OpenBtn\n"
        "expect-call rarena.init\n"
        "expect-text TodayScoreLabel 55\n"
        "wait ArenaLayer 600\n"
        "shot 2-hall.png\n"
        "press EnterRoomBtn#0   # his room\n"
        "expect-text RoomLabel Bronze\n"
        "expect-call rarena.enter\n"
        "wait RoomLayer 300\n"
        "press CloseBtn\n";
    const std::string head =
        "wait LoginLayer\npress StartGameBtn\npress OpenBtn\nexpect-call rarena.init\n"
        "wait ArenaLayer 600\nwait ArenaLayer\nframes 30\n";
    struct Case {
        HostileRoad row;
        std::string script;
        std::string why;
    };
    const Case cases[] = {
        {{"rarena.init", "arena", "ArenaLayer", nullptr}, head, ""},
        {{"rarena.init", "arena", "ArenaLayer", "rarena.enter"},
         head + "press EnterRoomBtn#0   # his room\nexpect-call rarena.enter\nframes 30\n",
         ""},
        {{"rarena.init", "arena", "ArenaLayer", "RoomLayer"},
         head + "press EnterRoomBtn#0   # his room\nexpect-call rarena.enter\nwait RoomLayer 300\nframes 30\n",
         ""},
        // A hostile reply may keep the screen that sent it (a fight that starts no battle): the
        // road's next screen is not waited for.
        {{"rarena.enter", "arena", "ArenaLayer", nullptr},
         "wait LoginLayer\npress StartGameBtn\npress OpenBtn\nexpect-call rarena.init\nexpect-text TodayScoreLabel "
         "55\nwait ArenaLayer 600\npress EnterRoomBtn#0   # his room\nexpect-text RoomLabel Bronze\nexpect-call "
         "rarena.enter\nwait ArenaLayer\nframes 30\n",
         ""},
        // The login's calls come on their own: the road is cut where their screen comes.
        {{"account.load", "arena", "LoginLayer", nullptr}, "wait LoginLayer\nwait LoginLayer\nframes 30\n", ""},
        {{"rarena.fight", "arena", "BMMain", nullptr},
         "",
         "the road arena neither calls rarena.fight nor shows BMMain"},
        {{"rarena.init", "arena", "ArenaLayer", "rarena.fight"},
         "",
         "the road arena never reaches rarena.fight after rarena.init"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.row.request) + " through " + (c.row.through ? c.row.through : "nothing"));
        std::string why;
        EXPECT_EQ(c.script, hostileScript(road, c.row, why));
        EXPECT_EQ(c.why, why);
        if (!c.script.empty()) {
            std::vector<TapScriptStep> steps;
            EXPECT_TRUE(parseTapScript(c.script, steps, why)) << why;
        }
    }
}

TEST(HostileRoadRules, ACallAfterTheHostileReplyCarriesOnlyWhatItGave)
{
    const auto values = [](const std::string& text) {
        Value list;
        list.loadFromString(text);
        std::vector<Value> calls;
        for (unsigned i = 0; i < list.getArray().getSize(); ++i) {
            calls.push_back(list.getArray().getAt(i));
        }
        return calls;
    };
    Value road;
    road.loadFromString(
        "[\"rplayer.init\", \"...\", {\"name\": \"rarena.init\", \"params\": []}, \"...\","
        " {\"name\": \"rarena.enter\", \"params\": [1]}, \"game.hello\", {\"name\": \"rarena.enter\", \"params\": "
        "[2]}]");
    struct Case {
        const char* name;
        std::string calls;
        std::vector<std::string> found;
    };
    const Case cases[] = {
        {"the road's own calls",
         "[{\"name\":\"rarena.enter\",\"params\":[1]},{\"name\":\"rarena.init\",\"params\":[]},"
         "{\"name\":\"rarena.enter\",\"params\":[1]},{\"name\":\"game.hello\",\"params\":[]},"
         "{\"name\":\"rarena.enter\",\"params\":[2]}]",
         {}},
        {"a call before the hostile reply is the road's business",
         "[{\"name\":\"rarena.enter\",\"params\":[0]},{\"name\":\"rarena.init\",\"params\":[]}]",
         {}},
        {"a fallback where the road sends the reply's id",
         "[{\"name\":\"rarena.init\",\"params\":[]},{\"name\":\"rarena.enter\",\"params\":[0]}]",
         {"[0] sent as rarena.enter where the road sends {\"name\":\"rarena.enter\",\"params\":[1]}"}},
        {"the second call of a name is held against the road's second",
         "[{\"name\":\"rarena.init\",\"params\":[]},{\"name\":\"rarena.enter\",\"params\":[1]},"
         "{\"name\":\"rarena.enter\",\"params\":[1]}]",
         {"[1] sent as rarena.enter where the road sends {\"name\":\"rarena.enter\",\"params\":[2]}"}},
        {"hostile values sent back, also in calls the road does not name",
         "[{\"name\":\"rarena.init\",\"params\":[]},{\"name\":\"rarena.fight\",\"params\":[\"no_such_id\"]},"
         "{\"name\":\"rarena.fight\",\"params\":[[-5]]},{\"name\":\"rarena.fight\",\"params\":[7]}]",
         {"{\"name\":\"rarena.fight\",\"params\":[\"no_such_id\"]} sends back a value of the hostile reply",
          "{\"name\":\"rarena.fight\",\"params\":[[-5]]} sends back a value of the hostile reply"}},
        {"the request never called", "[{\"name\":\"rplayer.init\"}]", {"the game never called rarena.init"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.found, callsNotGiven(values(c.calls), "rarena.init", road.getArray()));
    }
}

class HostileRoadTest : public testing::TestWithParam<HostileRoad> {};

TEST_P(HostileRoadTest, TheScreenStillAnswersAndNoLaterCallCarriesWhatTheReplyDidNotGive)
{
    const HostileRoad& row = GetParam();
#ifdef HARBOUR_SAMPLE_GL_RUNS
    GTEST_SKIP() << "the hostile roads are played by the optimised build";
#endif
    if (const char* why = knownFailure(row.request)) {
        GTEST_SKIP() << "known failure of the game: " << why;
    }
    const std::string script = std::string(HARBOUR_TAPS_DIR) + "/" + row.road + ".taps";
    std::string why;
    const std::string cut = hostileScript(FileSandbox::read(script), row, why);
    ASSERT_NE("", cut) << why;
    Value sidecar = tide::test::readSidecar(script);
    ASSERT_EQ(JsonCore::kObject, sidecar.getType()) << "no sidecar beside " << script;

    FileSandbox sandbox;
    const tide::test::RoadScenario scenario = tide::test::roadScenario(sidecar, sandbox.root() + "scenario");
    ASSERT_TRUE(scenario.ok()) << scenario.error;
    StandinServer server;
    server.options = scenario.serverOptions;
    const std::string callLog = sandbox.root() + "calls.log";
    ASSERT_TRUE(server.start(scenario.folder, callLog)) << server.error();
    const ProgramOutcome outcome = tide::test::runProgram(
        {"--headless", "--data", sandbox.dataPath(), "--server", server.routerUrl(), "--call-log", callLog, "--script",
         sandbox.write("hostile.taps", cut), "--soak-hostile", row.request},
        {"HARBOUR_CHANNEL_TOKEN=local-player"}, sandbox.root() + "output.txt", sandbox.root(),
        std::chrono::seconds(300));
    EXPECT_EQ(0, outcome.status) << outcome.output;
    EXPECT_NE(std::string::npos, outcome.output.find(std::string("soak: malformed ") + row.request + " "))
        << "the reply held no declared field to make hostile\n"
        << outcome.output;
    EXPECT_NE(std::string::npos, outcome.output.find("soak: done: 0 actions")) << outcome.output;

    std::vector<Value> calls;
    for (const std::string& line : server.logLines()) {
        calls.emplace_back();
        calls.back().loadFromString(line);
    }
    for (const std::string& call : callsNotGiven(calls, row.request, sidecar["calls"].getArray())) {
        ADD_FAILURE() << call;
    }
}

INSTANTIATE_TEST_SUITE_P(Roads, HostileRoadTest, testing::ValuesIn(kHostileRoads),
                         [](const testing::TestParamInfo<HostileRoad>& info) {
                             std::string name = info.param.request;
                             for (char& c : name) {
                                 c = c == '.' ? '_' : c;
                             }
                             return name;
                         });

}  // namespace hostile_road
