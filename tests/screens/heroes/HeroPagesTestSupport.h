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
#include "tests/support/RecordingGuide.h"
#include "tests/support/StandinServer.h"

namespace hero_pages_test {

using Names = std::vector<std::string>;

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

    tide::test::RecordingGuide guides;
    tide::test::CatalogueStandIns standIns;
    tide::test::FileSandbox sandbox;
    tide::test::StandinServer server;
    road_test::RecordingScreens screens;
    std::string scenario;
};

}  // namespace hero_pages_test
