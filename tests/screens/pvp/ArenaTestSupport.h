#pragma once

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "json/JsonValue.h"
#include "foundation/GuideDoor.h"
#include "state/player/PlayerRecord.h"
#include "tests/shell/ScreenTestSupport.h"
#include "tests/support/CatalogueStandIns.h"
#include "tests/support/FileSandbox.h"
#include "tests/support/StandinSession.h"

namespace arena_test {

using Names = std::vector<std::string>;

// The newbie guide as the arena screens meet it: kinds unfinished and armed as a test sets
// them, what is asked noted in order ("arm 17", "show 17", "continue 17"), and the server's
// confirmation of a step held until the test gives it.
class RecordingGuide : public GuideDoor {
public:
    bool isUnfinished(int kind) override { return unfinished.count(kind) != 0; }
    bool isArmed(int kind) override { return armed.count(kind) != 0; }
    void arm(int kind) override;
    void armAndShow(int kind) override;
    void showStep(int kind) override;
    void continueGuide(int kind, bool playVoice) override;
    void runAfterStep(std::function<void()> done) override { waiting = std::move(done); }
    // The server confirms the step: what waited for it runs.
    void confirmStep();

    std::set<int> unfinished;
    std::set<int> armed;
    Names calls;
    std::function<void()> waiting;
};

// The arena screens over the built bundle: the demo's tables and texts, the demo's returning
// player, the guide as the test sets it, and the screens of other areas stood in.
class ArenaScreenTest : public tide::test::ScreenTest {
protected:
    void SetUp() override;
    void TearDown() override;

    static JsonCore::Value json(const std::string& text);
    static PlayerRecord& record();
    // The returning player with his arena section (and base values) replaced, loaded as the game
    // loads the player: "opp_cd" becomes an end time from now.
    static void installPlayer(const std::string& arenaJson, const std::string& baseJson = "{}");
    // The arena's configuration ("config" and "arenas") in place of the demo's.
    static void installArenaConfig(const std::string& configJson, const std::string& roomsJson);
    // The opponents the arena load data keeps.
    static void keepOpponents(const std::string& listJson);
    static JsonCore::Object& keptArena();
    // The floating tip shown now ("" between tips) and the open dialogs' texts.
    static std::string tip();
    static Names dialogs();
    // The first open screen of that class under root (the running scene when null), or null.
    template <typename Screen>
    static Screen* openOf(tide::TDNode* root = nullptr);

    RecordingGuide guide;
    tide::test::CatalogueStandIns standIns;
};

// ... talking to the stand-in server: its replies written by the test.
class ArenaServerTest : public ArenaScreenTest {
protected:
    void TearDown() override;

    // Starts the stand-in (every request unanswered until reply() writes its file) and logs in.
    void startServer();
    void reply(const std::string& request, const std::string& text);
    // Lets frames pass until the stand-in has answered every request sent (bounded).
    void settle();
    // The parameters of each logged call of the request, as compact JSON ("[1]"), in order.
    Names calls(const std::string& request) const;

    tide::test::FileSandbox sandbox;
    tide::test::StandinSession session;
};

namespace detail {
tide::TDNode* findFirst(tide::TDNode* root, const std::function<bool(tide::TDNode*)>& match);
}

template <typename Screen>
Screen* ArenaScreenTest::openOf(tide::TDNode* root)
{
    return dynamic_cast<Screen*>(
        detail::findFirst(root, [](tide::TDNode* node) { return dynamic_cast<Screen*>(node) != nullptr; }));
}

}  // namespace arena_test
