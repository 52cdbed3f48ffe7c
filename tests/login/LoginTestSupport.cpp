/*
 * Prepares the ground the login tests share and reads back what the screens did. SetUp copies the
 * demo scenario into a sandbox, starts the local server on the copy and fills the login data with
 * that server's address, in this order because each step needs the one before. Tests then change
 * replies through setReply, let requests finish with settle and read the server's log through
 * calls. The remaining functions search the node tree for what is on screen.
 */
#include "tests/login/LoginTestSupport.h"

#include <filesystem>

#include "engine/core/TDString.h"
#include "engine/core/TDUserDefault.h"
#include "net/GameServiceHooks.h"
#include "net/TDHttpClient.h"
#include "foundation/GameSound.h"
#include "foundation/TextLookup.h"
#include "shell/kit/LinkDataManager.h"
#include "state/scene/LoginSceneLoadData.h"
#include "state/scene/SceneFlowDoors.h"
#include "tests/support/SingletonResets.h"
#include "tests/support/StandinSession.h"

TIDE_TEST_RESET(loginRoad)
{
    LinkDataManager::sharedLinkDataManager()->clear();
    // SetUp installs a door that is a member of the fixture, so the pointer must not stay
    // installed once that fixture is gone.
    installDoor<GameScreensDoor>(nullptr);
    soundEffectSwitch = 1;
    LoginSceneLoadData::sharedLoginSceneLoadData()->reset();
}

namespace login_test {

void LoginRoadTest::SetUp()
{
    ScreenTest::SetUp();
    scenario = sandbox.root() + "scenario/";
    std::filesystem::copy(HARBOUR_DEMO_SCENARIO, scenario, std::filesystem::copy_options::recursive);
    // This has to be fatal, since the addresses filled in below come from the running server.
    // After a fatal failure in SetUp, gtest does not run the test body.
    ASSERT_TRUE(server.start(scenario, sandbox.root() + "calls.log")) << server.error();
    setGameServiceScreens(&screens);
    installDoor<GameScreensDoor>(&games);
    setTextLookup([](const std::string& key) { return key; });
    // The click sounds would open an audio device; the screens' sounds are not what is tested.
    soundEffectSwitch = 0;
    LoginSceneLoadData* login = LoginSceneLoadData::sharedLoginSceneLoadData();
    login->gameServiceUrl = server.gameUrl();
    login->accountLoaded = true;
    login->recommendedServerId = 1;
    for (int id : {1, 2}) {
        JsonCore::Value entry{JsonCore::Object()};
        entry["server_id"] = JsonCore::Value(id);
        entry["name"] = JsonCore::Value(id == 1 ? "Saltmarsh Quay" : "Lantern Reach");
        entry["status"] = JsonCore::Value(id);
        entry["gateway"] = JsonCore::Value(server.gameUrl());
        // The list is keyed by the id as text, so a test that replaces server 2 has to write to
        // allServers["2"].
        login->allServers[std::to_string(id)] = entry;
    }
    login->selectedServerId = 1;
}

void LoginRoadTest::setReply(const std::string& request, const std::string& json)
{
    sandbox.write(scenario + request + ".json", json);
}

bool LoginRoadTest::settle()
{
    return tide::test::StandinSession::settle([this] { frame(); });
}

std::vector<Call> LoginRoadTest::calls() const
{
    std::vector<Call> found;
    for (const std::string& line : server.logLines()) {
        JsonCore::Value entry;
        entry.loadFromString(line);
        // The log also holds router lookups. Leaving them out means that calls()[0] is the first
        // game request, whatever lookups came before it.
        if (entry["kind"].getString() != "game") {
            continue;
        }
        found.push_back(Call{entry["name"].getString(), road_test::RecordingRecord::compact(entry["params"])});
    }
    return found;
}

std::vector<std::string> LoginRoadTest::callNames() const
{
    std::vector<std::string> names;
    for (const Call& call : calls()) {
        names.push_back(call.name);
    }
    return names;
}

tide::extension::TDControlButton* LoginRoadTest::findButton(tide::TDNode* root, const std::string& title)
{
    if (root == nullptr) {
        return nullptr;
    }
    // The node itself is tried before its children and the search stops at the first match, so of
    // two buttons with one title the earlier in tree order is returned.
    if (auto* button = dynamic_cast<tide::extension::TDControlButton*>(root)) {
        tide::TDString* text = button->getTitleForState(tide::extension::kTDControlStateNormal);
        if (text != nullptr && text->getCString() == title) {
            return button;
        }
    }
    if (tide::TDArray* children = root->getChildren()) {
        for (tide::TDObject* child : *children) {
            if (auto* found = findButton(static_cast<tide::TDNode*>(child), title)) {
                return found;
            }
        }
    }
    return nullptr;
}

tide::TDLabelTTF* LoginRoadTest::labelShowing(tide::TDNode* root, const std::string& text)
{
    for (tide::TDLabelTTF* label : nodesUnder<tide::TDLabelTTF>(root)) {
        if (text == label->getString()) {
            return label;
        }
    }
    return nullptr;
}

tide::TDNode* LoginRoadTest::childAt(tide::TDNode* root, unsigned index)
{
    tide::TDArray* children = root != nullptr ? root->getChildren() : nullptr;
    // A null root, a node without children and an index past the end all give null, so calls can
    // be chained.
    return children != nullptr && index < children->count() ? static_cast<tide::TDNode*>(children->objectAtIndex(index))
                                                            : nullptr;
}

void LoginRoadTest::collect(tide::TDNode* node, const std::function<void(tide::TDNode*)>& visit)
{
    if (node == nullptr) {
        return;
    }
    // Visiting the node before its children gives the tree order that nodesUnder promises. The
    // visitor must not add or remove children, because the lists are being walked at the time.
    visit(node);
    if (tide::TDArray* children = node->getChildren()) {
        for (tide::TDObject* child : *children) {
            collect(static_cast<tide::TDNode*>(child), visit);
        }
    }
}

}  // namespace login_test
