/*
 * Gives record tests a known world and a way to drive it. Set-up fills the tables, fixes the
 * clock, registers recording services and places one observer on each watched notification; a test
 * then edits the record or sends a reply through sendReply, and reads back what was posted with
 * takeNotifications. The live record, the services, the clock and the notification center are
 * shared by the whole process, so tear-down and the reset below have to undo what set-up did. The
 * free functions turn JSON text into values and back for short comparisons.
 */
#include "tests/state/RecordTestSupport.h"

#include <fstream>
#include <sstream>

#include "base/TDTime.h"
#include "data/AchievementTables.h"
#include "data/CardTables.h"
#include "data/ChapterTables.h"
#include "data/GuideTables.h"
#include "data/JobTables.h"
#include "data/TextMap.h"
#include "engine/core/TDNotificationCenter.h"
#include "net/GameServiceRequest.h"
#include "net/ReleaseService.h"
#include "net/ReplyDeclaration.h"
#include "net/ReplyFaults.h"
#include "state/player/ReplyMerge.h"
#include "state/replies/DeclaredReplies.h"
#include "state/scene/PlayerLoadData.h"
#include "tests/support/ContentTexts.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SingletonResets.h"

namespace tide::test {

// Puts back the process-wide state that a record test changes, so that the next test does not
// inherit it.
TIDE_TEST_RESET(playerRecord)
{
    PlayerLoadData::sharedPlayerLoadData()->record = PlayerRecord();
    // The three services point into a fixture object that dies with its test; without these lines
    // the pointers would outlive it.
    setAchievementTipPresenter(nullptr);
    setNewsTicker(nullptr);
    setMissionAnalytics(nullptr);
    clearCardTables();
    clearJobTables();
    clearChapterTables();
    clearAchievementTables();
    BuildingUnlockTable.clear();
    textMap.clear();
    setClockSource({});
    TDNotificationCenter::purgeNotificationCenter();
}

namespace {
// The order matters: set-up creates observers in this order, and tear-down pairs observer i with
// name i when it removes them.
const char* const kRecordNotifications[] = {
    "play_base_value_change",        "building_value_change",       "cards_value_change",    "items_value_change",
    "player_chapter_mission_change", "function_items_value_change", "news_tip_Data__change",
};
}  // namespace

// The callback receives the posted object but not the notification's name, so each name gets an
// observer of its own that remembers it. It writes into the test's list through a pointer, and so
// must be removed before the test goes.
class RecordTest::Observer : public TDObject {
public:
    Observer(std::vector<std::string>* posted, const char* name) : m_posted(posted), m_name(name) {}
    void onPosted(TDObject*) { m_posted->push_back(m_name); }

private:
    std::vector<std::string>* m_posted;
    std::string m_name;
};

void RecordingServices::showAchievementTip(const std::string& name, int grade)
{
    tips.push_back(name + "/" + std::to_string(grade));
}

void RecordingServices::trackMissionBegin(int levelNumber, const std::string& name)
{
    missionsBegun.push_back(std::to_string(levelNumber) + "/" + name);
}

void RecordTest::SetUp()
{
    TableTest::SetUp();
    // Each test starts from a fresh record: what an earlier one loaded tells what the player holds.
    record() = PlayerRecord();
    useFixtureData();
    loadCardTables();
    loadResearchSkillsTable();
    loadChapterTables();
    loadAchievementTables();
    loadBuildingUnlockTable();
    loadShippedTexts();
    // Set after the shipped texts are loaded, so that loading them cannot replace it.
    textMap["@achieve_name_2"] = "Fortress Builder";  // the fixture table's own goal
    setClockSource([] {
        struct timeval now {};
        now.tv_sec = kNow;
        return now;
    });
    setAchievementTipPresenter(&services);
    setNewsTicker(&services);
    setMissionAnalytics(&services);
    for (const char* name : kRecordNotifications) {
        // The reference from new belongs to the fixture, which releases it in TearDown.
        auto* observer = new Observer(&m_posted, name);
        TDNotificationCenter::sharedNotificationCenter()->addObserver(
            observer, callfuncO_selector(RecordTest::Observer::onPosted), name, nullptr);
        m_observers.push_back(observer);
    }
}

void RecordTest::TearDown()
{
    for (size_t i = 0; i < m_observers.size(); ++i) {
        // Removal comes before the release; otherwise the center could still call an object that
        // is gone.
        TDNotificationCenter::sharedNotificationCenter()->removeObserver(m_observers[i], kRecordNotifications[i]);
        m_observers[i]->release();
    }
    TableTest::TearDown();
}

PlayerRecord& RecordTest::record()
{
    return PlayerLoadData::sharedPlayerLoadData()->record;
}

namespace {

// The player step's reply handler as far as the record goes: the loaders over the reply the road
// hands on, without the step's further requests.
class PlayerLoadReader : public TDObject {
public:
    void onPlayerInit(GameServiceResponse* response)
    {
        // Counts the calls, so loadFixturePlayer can tell that the handler ran exactly once.
        ++answered;
        loadPlayerInitReply(PlayerLoadData::sharedPlayerLoadData()->record, response->getData(), response->getNotice());
    }
    int answered = 0;
};

}  // namespace

PlayerRecord& RecordTest::loadFixturePlayer()
{
    JsonCore::Value reply = storedReply("rplayer.init");
    auto* reader = new PlayerLoadReader();
    // The stored load is a sound one: checked, merged and loaded without a line.
    EXPECT_EQ("", sendReply("rplayer.init", reply["data"], reply["notice"], reader,
                            gameservice_selector(PlayerLoadReader::onPlayerInit)));
    EXPECT_EQ(1, reader->answered);
    reader->release();
    // Loading posts notifications of its own; dropping them lets a test see only what it causes
    // afterwards.
    m_posted.clear();
    return record();
}

std::string RecordTest::sendReply(const std::string& requestName, const JsonCore::Value& data,
                                  const JsonCore::Value& notice, TDObject* target, GameServiceResponseHandler handler)
{
    record();
    connectRepliesToPlayerRecord();
    // Declares the request only when it has no declaration yet, so one that a test set up
    // beforehand stays in force.
    if (ReplyDeclarations::shared().find(requestName) == nullptr) {
        ReplyDeclarations::shared().declare(requestName);
    }
    auto* request = new GameServiceRequest();
    request->setName(requestName);
    if (target != nullptr) {
        request->setCallback(target, handler, true);
    }
    auto* response = new GameServiceResponse();
    response->setRequest(request);
    response->setData(data);
    response->setNotice(notice);
    std::string logged;
    {
        // The capture lasts for the dispatch alone, and its text is read before the scope ends and
        // takes the capture with it.
        LogCapture log;
        EXPECT_TRUE(ReleaseService::dispatchResponse(response)) << requestName;
        logged = log.text();
    }
    response->release();
    request->release();
    return logged;
}

std::vector<std::string> RecordTest::takeNotifications()
{
    std::vector<std::string> posted;
    // The swap hands over the list and leaves the member empty, so two calls in a row never return
    // the same post.
    posted.swap(m_posted);
    return posted;
}

JsonCore::Value json(const std::string& text)
{
    std::string quoted = text;
    // Each single quote is turned, even one inside a text, so an apostrophe cannot be written in
    // the values given here. Double quotes pass unchanged.
    for (char& c : quoted) {
        if (c == '\'') {
            c = '"';
        }
    }
    JsonCore::Value value;
    value.loadFromString(quoted);
    return value;
}

JsonCore::Value storedReply(const std::string& name)
{
    std::ifstream file(fixturesPath() + "/replies/" + name + ".json");
    std::stringstream text;
    text << file.rdbuf();
    JsonCore::Value value;
    value.loadFromString(text.str());
    return value;
}

JsonCore::Value entry(const JsonCore::Object& section, const std::string& key)
{
    auto it = section.find(key);
    // An entry stored as null and a missing one give the same answer; a test that must tell them
    // apart has to use find itself.
    return it != section.getEnd() ? it->second : JsonCore::Value();
}

std::string jsonText(const JsonCore::Value& value)
{
    std::ostringstream text;
    value.writeToStream(text, false, false);
    return text.str();
}

void DeclaredRecordTest::SetUp()
{
    RecordTest::SetUp();
    declareAllReplies();
    forgetReplyFaults();
}

void DeclaredRecordTest::TearDown()
{
    // Declares afresh before the base tears down, so a declaration changed by this test does not
    // reach the next one.
    declareAllReplies();
    forgetReplyFaults();
    RecordTest::TearDown();
}

}  // namespace tide::test
