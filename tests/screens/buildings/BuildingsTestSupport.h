#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/device/AnalyticsService.h"
#include "foundation/Door.h"
#include "foundation/GuideDoor.h"
#include "foundation/ScreenGlobals.h"
#include "foundation/TextLookup.h"
#include "shell/kit/RecordView.h"
#include "state/scene/PlayerLoadData.h"
#include "tests/shell/OverlayReading.h"
#include "tests/shell/ScreenTestSupport.h"
#include "tests/support/AnalyticsCalls.h"
#include "tests/support/CatalogueStandIns.h"
#include "tests/support/FileSandbox.h"
#include "tests/support/FixtureData.h"
#include "tests/support/RecordingGuide.h"
#include "tests/support/StandinSession.h"

// The building screens on the headless context over the demo's tables and returning player,
// with texts read as their keys (a test that needs the words loads the shipped texts), the
// recording guide as a test sets it, the other areas' screens stood in, and requests answered
// by the stand-in server from the replies each test writes (merged into the live record as the
// game's are).
namespace buildings_test {

class BuildingsTest : public tide::test::ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        tide::test::loadDemoData();
        setTextLookup([](const std::string& key) { return key; });
        installDoor<GuideDoor>(&guide);
        resetScreenGlobals(ScreenGlobalsGroup::MainCity);
        std::remove(AnalyticsService::logFilePath().c_str());
        standIns.standIn("BuildingPromotionLayer");
    }
    void TearDown() override
    {
        standin.stop();
        standIns.restore();
        installDoor<GuideDoor>(nullptr);
        resetScreenGlobals(ScreenGlobalsGroup::MainCity);
        ScreenTest::TearDown();
    }

    static PlayerRecord& record() { return PlayerLoadData::sharedPlayerLoadData()->record; }

    // Starts the stand-in server with the replies given (' for "); requests reach it afterwards.
    void startServer(const std::vector<std::pair<std::string, std::string>>& given)
    {
        ASSERT_TRUE(standin.start(sandbox, given)) << standin.server.error();
    }
    // Frames until every request sent has been answered and handled; false after 20 s.
    bool settle()
    {
        return standin.settle([this] { frame(0); });
    }
    // The calls the server logged ("name[params]"), in order.
    std::vector<std::string> calls() const { return standin.calls(); }
    static std::vector<std::string> dialogs() { return overlay_test::dialogTexts(); }
    static std::string tip() { return overlay_test::tipText(); }
    // Whether the node of that name on the topmost screen is shown (false, test failed, when
    // there is none).
    static bool shown(const std::string& name)
    {
        tide::TDNode* node = named(name);
        return node != nullptr && node->isVisible();
    }
    static std::vector<std::string> analytics() { return tide::test::analyticsCallsLogged(); }
    // The building the open level-up result (stood in) was handed; "(none open)" without one.
    std::string promotedBuildingKey() const
    {
        auto* result = dynamic_cast<tide::test::StandInScreen*>(findOpenScreen("BuildingPromotionLayer", scene));
        return result != nullptr ? RecordView(result->args)["buildingKey"].asText() : "(none open)";
    }
    // Closes the open dialogs (Cancel where there is one).
    static void closeDialogs()
    {
        for (AlertDialog* dialog : overlay_test::openDialogs()) {
            dialog->removeFromParentAndCleanup(true);
        }
    }

    tide::test::RecordingGuide guide;
    tide::test::FileSandbox sandbox;
    tide::test::StandinSession standin;
    tide::test::CatalogueStandIns standIns;
};

}  // namespace buildings_test
