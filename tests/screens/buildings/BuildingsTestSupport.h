#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/device/AnalyticsService.h"
#include "net/GameService.h"
#include "net/ReleaseService.h"
#include "net/TDHttpClient.h"
#include "shell/common/Door.h"
#include "shell/common/GuideDoor.h"
#include "shell/common/ScreenGlobals.h"
#include "shell/common/TextLookup.h"
#include "shell/kit/RecordView.h"
#include "state/scene/PlayerLoadData.h"
#include "tests/shell/OverlayReading.h"
#include "tests/shell/ScreenTestSupport.h"
#include "tests/shell/StandinLogin.h"
#include "tests/support/AnalyticsCalls.h"
#include "tests/support/CatalogueStandIns.h"
#include "tests/support/FileSandbox.h"
#include "tests/support/FixtureData.h"
#include "tests/support/StandinServer.h"

// The building screens on the headless context over the demo's tables and returning player,
// with texts read as their keys unless a test gives them, a guide whose overlay a test shows,
// the other areas' screens stood in, and requests answered by the stand-in server from the
// replies each test writes (merged into the live record as the game's are).
namespace buildings_test {

class OverlayGuide : public GuideDoor {
public:
    bool isShown() override { return shown; }
    bool shown = false;
};

class BuildingsTest : public tide::test::ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        tide::test::loadDemoData();
        setTextLookup([this](const std::string& key) {
            auto found = texts.find(key);
            return found != texts.end() ? found->second : key;
        });
        installDoor<GuideDoor>(&guide);
        resetScreenGlobals(ScreenGlobalsGroup::MainCity);
        std::remove(AnalyticsService::logFilePath().c_str());
        standIns.standIn("BuildingPromotionLayer");
    }
    void TearDown() override
    {
        server.stop();
        standIns.restore();
        installDoor<GuideDoor>(nullptr);
        resetScreenGlobals(ScreenGlobalsGroup::MainCity);
        ScreenTest::TearDown();
    }

    static PlayerRecord& record() { return PlayerLoadData::sharedPlayerLoadData()->record; }

    // Starts the stand-in server with the replies given (' for "); requests reach it afterwards.
    void startServer(const std::vector<std::pair<std::string, std::string>>& replies)
    {
        const std::string scenario = sandbox.root() + "scenario/";
        for (const auto& [name, text] : replies) {
            std::string json = text;
            std::replace(json.begin(), json.end(), '\'', '"');
            sandbox.write(scenario + name + ".json", json);
        }
        ASSERT_TRUE(server.start(scenario, sandbox.root() + "calls.log")) << server.error();
        shell_test::logInTo(server);
        connectRepliesToPlayerRecord();
    }
    // Frames until every request sent has been answered and handled; false after 20 s.
    bool settle()
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (tide::extension::TDHttpClient::sharedHttpClient()->getPendingCount() != 0 ||
               GameService::sharedGameService()->getReleaseService()->getPendingCount() != 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            frame(0);
            std::this_thread::yield();
        }
        frame(0);
        return true;
    }
    // The calls the server logged ("name[params]"), in order.
    std::vector<std::string> calls() const
    {
        std::vector<std::string> found;
        for (const std::string& line : server.logLines()) {
            JsonCore::Value entry;
            entry.loadFromString(line);
            std::ostringstream params;
            entry["params"].writeToStream(params, false, false);
            found.push_back(entry["name"].getString() + params.str());
        }
        return found;
    }
    static std::vector<std::string> dialogs() { return overlay_test::dialogTexts(); }
    static std::string tip() { return overlay_test::tipText(); }
    static std::vector<std::string> analytics() { return tide::test::analyticsCallsLogged(); }
    // Closes the open dialogs (Cancel where there is one).
    static void closeDialogs()
    {
        for (AlertDialog* dialog : overlay_test::openDialogs()) {
            dialog->removeFromParentAndCleanup(true);
        }
    }

    OverlayGuide guide;
    std::map<std::string, std::string> texts;
    tide::test::FileSandbox sandbox;
    tide::test::StandinServer server;
    tide::test::CatalogueStandIns standIns;
};

}  // namespace buildings_test
