#include "tests/screens/pvp/RaidTestSupport.h"

#include "foundation/Door.h"
#include "foundation/GuideDoor.h"
#include "tests/support/FixtureData.h"

namespace raid_test {

StandInCity* StandInCity::create(Names& calls)
{
    auto* city = new StandInCity(calls);
    city->init();
    city->autorelease();
    return city;
}

StandInCityScene* StandInCityScene::create(Names& calls)
{
    auto* scene = new StandInCityScene(calls);
    scene->init();
    scene->addChild(StandInCity::create(calls));
    scene->autorelease();
    return scene;
}

void RaidScreenTest::SetUp()
{
    ArenaServerTest::SetUp();
    installDoor<GuideDoor>(&raidGuide);
}

void RaidScreenTest::TearDown()
{
    // The door holds a pointer to a member of this fixture, so it is cleared before the fixture
    // goes.
    installDoor<GuideDoor>(nullptr);
    ArenaServerTest::TearDown();
}

void RaidScreenTest::installDock(const std::string& dockJson, const std::string& baseJson)
{
    tide::test::PlayerRecordBuilder builder = tide::test::PlayerRecordBuilder::demoPlayer(true);
    JsonCore::Value building = builder.data();
    building = building["building"];
    // Only the dock is replaced; the demo player's other buildings stay.
    building["dock"] = json(dockJson);
    builder.section("building", building);
    const JsonCore::Value baseValues = json(baseJson);
    const JsonCore::Object& base = baseValues.getObject();
    for (auto it = base.getBegin(); it != base.getEnd(); ++it) {
        builder.base(it->first, it->second);
    }
    builder.install();
}

void RaidScreenTest::installEncounter(const std::string& enemiesJson, int raidedSlot)
{
    std::string targets;
    for (int slot = 1; slot <= 3; ++slot) {
        const bool raided = slot == raidedSlot;
        // The raided slot gets key 1, the others their number plus 3, so no key occurs twice:
        // raidedSlot 2 gives keys 4, 1, 6 with statuses 0, 1, 0.
        targets += (slot > 1 ? ", \"" : "\"") + std::to_string(slot) + R"(": {"key": ")" +
                   (raided ? std::string("1") : std::to_string(slot + 3)) + R"(", "status": )" + (raided ? "1" : "0") +
                   "}";
    }
    installDock(R"({"lv": 3, "raid_cd": -1, "meet_player": 1, "raid_battle_result": 0, "raid_can_gain": 0,
                    "retrieve_times": 3, "raid_target_key": "1", "raid_targets": {)" +
                targets + R"(}, "meet_player_infos": )" + enemiesJson + "}");
}

void RaidScreenTest::fillBags(bool items, bool cards)
{
    const PlayerRecord& player = record();
    if (items) {
        // The limit is lowered to what the player holds, so no items need adding.
        record().maxItemCount = static_cast<int>(player.items.getSize());
    }
    if (cards) {
        record().maxCardCount = static_cast<int>(player.cards.getSize());
    }
}

}  // namespace raid_test
