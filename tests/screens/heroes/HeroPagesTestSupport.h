#pragma once

#include <set>
#include <string>
#include <vector>

#include "json/JsonValue.h"
#include "foundation/GuideDoor.h"
#include "tests/net/GameServiceTestSupport.h"
#include "tests/shell/ScreenTestSupport.h"
#include "tests/support/CatalogueStandIns.h"
#include "tests/support/FileSandbox.h"
#include "tests/support/StandinServer.h"

namespace hero_pages_test {

using Names = std::vector<std::string>;

// The newbie guides as a test sets them; what the pages ask of them is noted in order
// ("show 11", "continue 4").
class GuideJournal : public GuideDoor {
public:
    bool isUnfinished(int kind) override { return unfinished.count(kind) != 0; }
    bool isArmed(int kind) override { return armed.count(kind) != 0; }
    void armAndShow(int kind) override { calls.push_back("show " + std::to_string(kind)); }
    void continueGuide(int kind, bool playVoice) override { calls.push_back("continue " + std::to_string(kind)); }
    std::set<int> unfinished;
    std::set<int> armed;
    Names calls;
};

// The hero frame's equipment and troop pages on their built layouts, the stand-in game server
// answering their requests (replies merged into the player record), the guides noted, and the
// item-source pop-up and the shop stood in. Tables, texts and the player start empty.
class HeroPagesTest : public tide::test::ScreenTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The reply file of a request (' for ").
    void setReply(const std::string& request, const std::string& json);
    // Frames without game time until no request is pending (bounded); false when it never settles.
    bool settle();
    // The params of each call of the request the server received, as compact JSON.
    Names callsOf(const std::string& request) const;
    // The floating tip shown now, and the texts of the open message boxes.
    static std::string tip();
    static Names dialogs();
    // A label's text ("" for another node).
    static std::string textOf(tide::TDNode* node);
    static bool visible(tide::TDNode* node) { return node != nullptr && node->isVisible(); }
    // The player's record entry of a card or an item.
    static JsonCore::Value& card(int id);
    static JsonCore::Value& item(int id);

    GuideJournal guides;
    tide::test::CatalogueStandIns standIns;
    tide::test::FileSandbox sandbox;
    tide::test::StandinServer server;
    road_test::RecordingScreens screens;
    std::string scenario;
};

}  // namespace hero_pages_test
