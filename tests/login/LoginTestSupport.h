#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/layouts/TDControlButton.h"
#include "engine/render/TDMenuItem.h"
#include "shell/login/LoginOverlays.h"
#include "state/scene/SceneFlowDoors.h"
#include "tests/net/GameServiceTestSupport.h"
#include "tests/shell/ScreenTestSupport.h"
#include "tests/support/FileSandbox.h"
#include "tests/support/StandinServer.h"

namespace login_test {

// Notes what the screens asked of the overlays; alerts are pressed by the test.
class RecordingOverlays : public LoginOverlaysDoor {
public:
    void showAlert(const std::string& text, tide::TDObject* target, tide::SEL_CallFuncO onOk) override
    {
        alerts.push_back(text);
        alertTarget = target;
        alertHandler = onOk;
    }
    void showRequestError(GameServiceResponse* response, int code) override { requestErrors.push_back(code); }
    void showTip(const std::string& text) override { tips.push_back(text); }
    // The OK button of the last alert.
    void pressOk()
    {
        if (alertTarget != nullptr && alertHandler != nullptr) {
            (alertTarget->*alertHandler)(nullptr);
        }
    }

    std::vector<std::string> alerts;
    std::vector<int> requestErrors;
    std::vector<std::string> tips;
    tide::TDObject* alertTarget = nullptr;
    tide::SEL_CallFuncO alertHandler = nullptr;
};

// The heartbeat's start, noted.
class RecordingGameScreens : public GameScreensDoor {
public:
    void startHeartbeat(float interval, float delay) override { heartbeats.push_back(interval); }
    std::vector<float> heartbeats;
};

// One game call the stand-in server logged.
struct Call {
    std::string name;
    std::string params;  // compact JSON
};

// The login road's screens on the headless context, against the stand-in server with the
// demo scenario (copied, so a test may change a reply), texts shown as their keys, and the
// overlays and heartbeat recorded.
class LoginRoadTest : public tide::test::ScreenTest {
protected:
    void SetUp() override;

    // Replaces the reply of a request in the copied scenario.
    void setReply(const std::string& request, const std::string& json);
    // Steps frames until every request has its reply (bounded).
    bool settle();
    // The game calls logged so far, in order.
    std::vector<Call> calls() const;
    // The names of the game calls logged so far.
    std::vector<std::string> callNames() const;

    // A button's or menu item's own action, as a tap on it would run it.
    static void press(tide::TDNode* node);
    // The control button under root whose normal title is title, or null.
    static tide::extension::TDControlButton* findButton(tide::TDNode* root, const std::string& title);
    // The node at the tag path from root ({0, 10, 1}), or null.
    static tide::TDNode* nodeAt(tide::TDNode* root, std::initializer_list<int> tags);

    tide::test::FileSandbox sandbox;
    tide::test::StandinServer server;
    road_test::RecordingScreens screens;
    RecordingOverlays overlays;
    RecordingGameScreens games;
    std::string scenario;
};

}  // namespace login_test
