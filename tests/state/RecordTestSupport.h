#pragma once

#include <string>
#include <vector>

#include "json/JsonValue.h"
#include "net/GameServiceRequest.h"
#include "state/player/RecordServices.h"
#include "tests/data/TableTestSupport.h"

class PlayerRecord;

namespace tide::test {

constexpr int kNow = 1700000000;  // the device clock of every record test

// The screens and services the merge reaches, recording what they were asked.
struct RecordingServices : AchievementTipPresenter, NewsTicker, MissionAnalytics {
    void showAchievementTip(const std::string& name, int grade) override;
    bool isMainCityCurrent() const override { return mainCity; }
    void showNextMessage() override { ++tickerStarts; }
    void trackMissionBegin(int levelNumber, const std::string& name) override;

    bool mainCity = false;
    std::vector<std::string> tips;  // "name/grade"
    int tickerStarts = 0;
    std::vector<std::string> missionsBegun;  // "level/name"
};

// A record test: the fixture tables loaded, the clock at kNow, the services registered
// and every change notification of the record recorded in order.
class RecordTest : public TableTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The live record.
    PlayerRecord& record();
    // The live record filled from the stored "rplayer.init" reply, sent through the reply road.
    PlayerRecord& loadFixturePlayer();
    // Sends a successful reply to the request through the reply road, as the server link hands it
    // on: checked against the request's declaration (one of no members of its own where it has
    // none), merged into the live record, then handed to the handler of target when one is given.
    // Returns what the road logged.
    std::string sendReply(const std::string& requestName, const JsonCore::Value& data, const JsonCore::Value& notice,
                          TDObject* target = nullptr, GameServiceResponseHandler handler = nullptr);
    // The notifications posted since the last call, then forgets them.
    std::vector<std::string> takeNotifications();

    RecordingServices services;

private:
    class Observer;
    std::vector<std::string> m_posted;
    std::vector<Observer*> m_observers;
};

// A record test with every reply declared afresh and no fault remembered, before and after, as
// a test that changes the declarations or counts faults needs.
class DeclaredRecordTest : public RecordTest {
protected:
    void SetUp() override;
    void TearDown() override;
};

// Parses JSON text (tests write it with single quotes for readability: ' becomes ").
JsonCore::Value json(const std::string& text);
// The stored reply of a request, e.g. "rplayer.init".
JsonCore::Value storedReply(const std::string& name);
// An entry of a section as a copy, null when absent; never inserts into the record.
JsonCore::Value entry(const JsonCore::Object& section, const std::string& key);
// Compact JSON text of a value.
std::string jsonText(const JsonCore::Value& value);

}  // namespace tide::test
