#pragma once

#include <initializer_list>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "data/CardTables.h"
#include "json/JsonValue.h"
#include "net/GameServiceHooks.h"
#include "shell/kit/RunningScene.h"
#include "tests/net/GameServiceTestSupport.h"
#include "tests/shell/ScreenTestSupport.h"
#include "tests/support/CatalogueStandIns.h"
#include "tests/support/FileSandbox.h"
#include "tests/support/RecordingGuide.h"
#include "tests/support/StandinServer.h"

namespace cards_test {

using Names = std::vector<std::string>;

// The running scene as a scene of the kind a test says.
class SceneOfKind : public RunningSceneDoor {
public:
    int sceneClassKind(tide::TDScene* scene) override { return kind; }
    int kind = -1;
};

// A card object as the player record holds it: free, unlocked, not superior, without
// experience, unless more says otherwise.
JsonCore::Value cardObject(int id, const std::string& key, int type, int level,
                           std::initializer_list<std::pair<const char*, int>> more = {});

// The ids of the cards of an array, in order.
std::vector<int> idsOf(const JsonCore::Array& cards);

// The card screens over the built bundle: a level table of 30 levels (level L starts at
// 100 x (L - 1) x L / 2 experience), the shipped texts, the guides as a test sets them, and
// the pages of the other tabs stood in the catalogue.
class CardsScreenTest : public tide::test::ScreenTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The player: level, copper, mana and its ceiling, and the cards.
    void installPlayer(const std::vector<JsonCore::Value>& cards, int level = 12, int copper = 100000, int mana = 100,
                       int maxMana = 200);
    // A card row with its merge values.
    CardRow& addRow(const std::string& key, int type, int quality, int mergeExp = 100, int mergeCost = 10);
    // The floating tip shown now ("" between tips).
    static std::string tip();
    // The texts of the open message boxes.
    static Names dialogs();

    tide::test::RecordingGuide guides;
    tide::test::CatalogueStandIns standIns;
};

// The same, with the stand-in game server answering requests and replies merged into the
// player record.
class CardsReplyTest : public CardsScreenTest {
protected:
    void SetUp() override;

    // The reply file of a request name.
    void setReply(const std::string& request, const std::string& json);
    // Frames without game time until no request is pending (bounded); false when it never
    // settles.
    bool settle();
    // The params of each call of the request the server received, as compact JSON.
    Names callsOf(const std::string& request) const;

    tide::test::FileSandbox sandbox;
    tide::test::StandinServer server;
    road_test::RecordingScreens screens;
    std::string scenario;
};

}  // namespace cards_test
