#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/layouts/TDControlButton.h"
#include "engine/render/TDLabelTTF.h"
#include "engine/render/TDMenuItem.h"
#include "shell/kit/GameEditBox.h"
#include "shell/kit/NodePaths.h"
#include "state/scene/SceneFlowDoors.h"
#include "tests/net/GameServiceTestSupport.h"
#include "tests/shell/OverlayReading.h"
#include "tests/shell/ScreenTestSupport.h"
#include "tests/support/FileSandbox.h"
#include "tests/support/StandinServer.h"

namespace login_test {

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
// demo scenario (copied, so a test may change a reply), texts shown as their keys (the
// overlays are read as shown: tests/shell/OverlayReading.h) and the heartbeat recorded.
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

    // The control button under root whose normal title is title, or null.
    static tide::extension::TDControlButton* findButton(tide::TDNode* root, const std::string& title);
    // Every node of the class under root, root included, in tree order.
    template <typename Node>
    static std::vector<Node*> nodesUnder(tide::TDNode* root)
    {
        std::vector<Node*> found;
        collect(root, [&found](tide::TDNode* node) {
            if (auto* typed = dynamic_cast<Node*>(node)) {
                found.push_back(typed);
            }
        });
        return found;
    }
    // The text fields of a screen, in the order it made them.
    static std::vector<GameEditBox*> editBoxes(tide::TDNode* root) { return nodesUnder<GameEditBox>(root); }
    // The label under root showing text, or null.
    static tide::TDLabelTTF* labelShowing(tide::TDNode* root, const std::string& text);
    // The child of root at that place among its children, or null.
    static tide::TDNode* childAt(tide::TDNode* root, unsigned index);
    // The first screen of the class on the running scene, or null.
    template <typename Screen>
    Screen* onScene()
    {
        tide::TDScene* running = director->getRunningScene();
        if (running == nullptr || running->getChildren() == nullptr) {
            return nullptr;
        }
        for (tide::TDObject* child : *running->getChildren()) {
            if (auto* screen = dynamic_cast<Screen*>(child)) {
                return screen;
            }
        }
        return nullptr;
    }

    static void collect(tide::TDNode* node, const std::function<void(tide::TDNode*)>& visit);

    tide::test::FileSandbox sandbox;
    tide::test::StandinServer server;
    road_test::RecordingScreens screens;
    RecordingGameScreens games;
    std::string scenario;
};

}  // namespace login_test
