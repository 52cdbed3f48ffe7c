#pragma once

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "json/JsonValue.h"
#include "screens/pvp/ArenaLoadStep.h"
#include "screens/pvp/ArenaState.h"
#include "screens/pvp/LadderState.h"
#include "foundation/GuideDoor.h"
#include "tests/support/RecordingGuide.h"
#include "state/player/PlayerRecord.h"
#include "tests/shell/ScreenTestSupport.h"
#include "tests/support/CatalogueStandIns.h"
#include "tests/support/FileSandbox.h"
#include "tests/support/StandinSession.h"

namespace arena_test {

using Names = std::vector<std::string>;

// The newbie guide as the arena and raid screens meet it: the recording guide, with the
// server's confirmation of a step held until the test gives it (confirm).
class ArenaGuide : public tide::test::RecordingGuide {
public:
    ArenaGuide() { holdSteps = true; }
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
    // The opponents the arena's state keeps.
    static void keepOpponents(const std::string& listJson);
    static ArenaState& keptArena();
    // The floating tip shown now ("" between tips) and the open dialogs' texts.
    static std::string tip();
    static Names dialogs();
    // The first open screen of that class under root (the running scene when null), or null.
    template <typename Screen>
    static Screen* openOf(tide::TDNode* root = nullptr);

    ArenaGuide guide;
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
