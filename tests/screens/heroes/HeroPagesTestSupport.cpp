/*
 * Prepares the surroundings for tests of the hero's equipment and troop pages. A local server
 * answers requests from reply files in a sandbox, and the replies reach the player record the
 * pages read. A test writes a reply, triggers a request, settles the frames and then reads the
 * calls, tips or dialogs. The set-up order matters: the reply folder is named before the first
 * reply is written, and the server runs before the login.
 */
#include "tests/screens/heroes/HeroPagesTestSupport.h"

#include <algorithm>

#include "data/TroopTables.h"
#include "engine/render/TDLabelProtocol.h"
#include "net/TDHttpClient.h"
#include "foundation/Door.h"
#include "foundation/ScreenGlobals.h"
#include "state/scene/PlayerLoadData.h"
#include "tests/shell/OverlayReading.h"
#include "tests/shell/StandinLogin.h"
#include "tests/support/StandinSession.h"

namespace hero_pages_test {

void HeroPagesTest::SetUp()
{
    ScreenTest::SetUp();
    // The door holds a pointer to this fixture's member, so the tear-down has to reset it before
    // the fixture goes away.
    installDoor<GuideDoor>(&guides);
    resetScreenGlobals(ScreenGlobalsGroup::MainCity);
    standIns.standIn("DropLinkLayer");
    standIns.standIn("ShoppeLayer");
    scenario = sandbox.root() + "scenario/";
    // Gives these requests a plain success reply; a test can write its own over it through
    // setReply.
    for (const char* request : {"rcard.set_equip", "rtroop.upgrade_level", "rtroop.degree"}) {
        setReply(request, "{'code':0,'data':{'error':0}}");
    }
    // Nothing below works without the server, so a failed start ends the set-up here with the
    // server's error.
    ASSERT_TRUE(server.start(scenario, sandbox.root() + "calls.log")) << server.error();
    setGameServiceScreens(&screens);
    connectRepliesToPlayerRecord();
    shell_test::logInTo(server);
}

void HeroPagesTest::TearDown()
{
    installDoor<GuideDoor>(nullptr);
    resetScreenGlobals(ScreenGlobalsGroup::MainCity);
    standIns.restore();
    // The troop tables are global, and rows left in them would show up in later tests.
    TroopTable.clear();
    TroopLvupTable = JsonCore::Object();
    TroopListTable = JsonCore::Object();
    ScreenTest::TearDown();
}

void HeroPagesTest::setReply(const std::string& request, const std::string& json)
{
    std::string text = json;
    // Turns every single quote into a double one, so a reply text cannot contain an apostrophe.
    std::replace(text.begin(), text.end(), '\'', '"');
    sandbox.write(scenario + request + ".json", text);
}

bool HeroPagesTest::settle()
{
    // The frames advance by zero seconds, so waiting for replies does not move timed actions on.
    return tide::test::StandinSession::settle([this] { frame(0.0f); });
}

Names HeroPagesTest::callsOf(const std::string& request) const
{
    return road_test::loggedParams(server, request);
}

std::string HeroPagesTest::tip()
{
    return overlay_test::tipText();
}

Names HeroPagesTest::dialogs()
{
    return overlay_test::dialogTexts();
}

std::string HeroPagesTest::textOf(tide::TDNode* node)
{
    auto* label = dynamic_cast<tide::TDLabelProtocol*>(node);
    return label != nullptr && label->getString() != nullptr ? label->getString() : "";
}

JsonCore::Value& HeroPagesTest::card(int id)
{
    // Gives a reference into the shared record, so what a test writes here is what the pages read.
    return PlayerLoadData::sharedPlayerLoadData()->record.cards[std::to_string(id)];
}

JsonCore::Value& HeroPagesTest::item(int id)
{
    return PlayerLoadData::sharedPlayerLoadData()->record.items[std::to_string(id)];
}

}  // namespace hero_pages_test
