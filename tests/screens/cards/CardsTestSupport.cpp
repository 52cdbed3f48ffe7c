#include "tests/screens/cards/CardsTestSupport.h"

#include "data/GuideTables.h"
#include "foundation/Door.h"
#include "foundation/ScreenGlobals.h"
#include "net/TDHttpClient.h"
#include "shell/kit/RecordView.h"
#include "state/scene/PlayerLoadData.h"
#include "tests/shell/OverlayReading.h"
#include "tests/shell/StandinLogin.h"
#include "tests/support/ContentTexts.h"
#include "tests/support/FixtureData.h"
#include "tests/support/StandinSession.h"

namespace cards_test {

JsonCore::Value cardObject(int id, const std::string& key, int type, int level,
                           std::initializer_list<std::pair<const char*, int>> more)
{
    JsonCore::Value card;
    card["id"] = id;
    card["key"] = key;
    card["type"] = type;
    card["level"] = level;
    card["exp"] = 0;
    card["status"] = 0;
    card["lock"] = 0;
    card["is_superior"] = 0;
    // The extra fields are written last, so they override the defaults above: {"status", 2}
    // replaces the 0.
    for (const auto& [name, value] : more) {
        card[name] = value;
    }
    return card;
}

std::vector<int> idsOf(const JsonCore::Array& cards)
{
    std::vector<int> ids;
    for (auto it = cards.getBegin(); it != cards.getEnd(); ++it) {
        ids.push_back(RecordView(*it)["id"].asInt());
    }
    return ids;
}

void CardsScreenTest::SetUp()
{
    ScreenTest::SetUp();
    for (int level = 1; level <= 30; ++level) {
        // The experience is a running total: 0 at level 1, 100 at level 2, 300 at level 3 and
        // 43500 at level 30.
        CardLevelupTable[std::to_string(level)] = JsonCore::Value(100 * (level - 1) * level / 2);
    }
    MenuUnlockTable["card_evolution"] = 15;
    MenuUnlockTable["transfer_exp"] = 10;
    tide::test::loadShippedTexts();
    for (const char* page : {"EvolutionLayer", "TransferExperienceLayer", "TrainTroopLayer"}) {
        standIns.standIn(page);
    }
}

void CardsScreenTest::TearDown()
{
    installDoor<RunningSceneDoor>(nullptr);
    resetScreenGlobals(ScreenGlobalsGroup::MainCity);
    MenuUnlockTable = JsonCore::Value();
    standIns.restore();
    ScreenTest::TearDown();
}

void CardsScreenTest::installPlayer(const std::vector<JsonCore::Value>& cards, int level, int copper, int mana,
                                    int maxMana)
{
    JsonCore::Value section{JsonCore::Object()};
    for (const JsonCore::Value& card : cards) {
        // Cards are keyed by their id as text, so each needs an integer "id", and of two with the
        // same id the later one wins.
        section[std::to_string(card.getObject().find("id")->second.getInt())] = card;
    }
    tide::test::PlayerRecordBuilder()
        .level(level)
        .base("copper", JsonCore::Value(copper))
        .base("mana", JsonCore::Value(mana))
        .base("max_mana", JsonCore::Value(maxMana))
        .section("cards", section)
        .install();
}

// Returns the row itself, so a test can go on to fill in the columns for evolution.
CardRow& CardsScreenTest::addRow(const std::string& key, int type, int quality, int mergeExp, int mergeCost)
{
    CardRow& row = tide::test::addCardRow(key, key, quality);
    row.type = type;
    row.merge_exp = mergeExp;
    row.merge_cost = mergeCost;
    row.hp_basic = 500;
    row.hp_add = 20;
    return row;
}

std::string CardsScreenTest::tip()
{
    return overlay_test::tipText();
}

Names CardsScreenTest::dialogs()
{
    return overlay_test::dialogTexts();
}

void CardsReplyTest::SetUp()
{
    CardsScreenTest::SetUp();
    // The path must be set before setReply, which writes into it, and the default reply is there
    // before the server starts.
    scenario = sandbox.root() + "scenario/";
    setReply("rcard.merge_card", R"({"code":0,"data":{"error":0}})");
    ASSERT_TRUE(server.start(scenario, sandbox.root() + "calls.log")) << server.error();
    setGameServiceScreens(&screens);
    connectRepliesToPlayerRecord();
    shell_test::logInTo(server);
}

void CardsReplyTest::setReply(const std::string& request, const std::string& json)
{
    sandbox.write(scenario + request + ".json", json);
}

bool CardsReplyTest::settle()
{
    // The frames pass no time, so waiting for a reply does not run down any count-down.
    return tide::test::StandinSession::settle([this] { frame(0.0f); });
}

Names CardsReplyTest::callsOf(const std::string& request) const
{
    return road_test::loggedParams(server, request);
}

}  // namespace cards_test
