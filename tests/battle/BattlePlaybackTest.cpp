#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "battle/BattleCore.h"
#include "battle/JsonMembers.h"
#include "tests/battle/BattleStage.h"
#include "tests/fixtures/battles/BattleFixtures.h"
#include "tests/support/HeadlessGL.h"
#include "tests/support/LogCapture.h"

namespace tide::test {
namespace {

// What each stored battle ends with when played from the scene's entry at 1/60 s a frame:
// the frames until the result popup, and the digest of finalState() (every unit's hp, the
// turns left and the state). A change in the playback shows here first; the failure prints
// the state to compare with the intent of the change before the values are recorded anew.
struct Golden {
    std::string file;
    int ticks;
    std::string digest;
};

const Golden kGolden[] = {
    {"plain_win.json", 926, "f1b9a719ad06fcc7"},    {"loss.json", 521, "176a2d367c6c9783"},
    {"every_skill.json", 2221, "095d49b7e6302ad1"}, {"turn_limit.json", 2354, "4687c1461e822fa0"},
    {"raid.json", 583, "bbe1bb5ddbe1dca0"},         {"battle_show_model.json", 797, "88be44fe33382ec5"},
    {"sea_monster.json", 687, "af2277fb929c1f5a"},
};

void PrintTo(const Golden& golden, std::ostream* out)
{
    *out << golden.file;
}

// The record of a stored battle as the battle load data would hold it.
JsonCore::Value storedRecord(const StoredBattle& battle)
{
    if (!battle.localFile) {
        return battle.value;
    }
    JsonCore::Value value = jsonMember(jsonMember(battle.value, "data"), "battle_data");
    value["type"] = JsonCore::Value(battle.type);
    return value;
}

// Distinct colours among a grid of pixels of the drawn frame.
size_t coloursOnScreen()
{
    std::set<uint32_t> colours;
    for (int y = 8; y < HeadlessGL::kHeight; y += 24) {
        for (int x = 8; x < HeadlessGL::kWidth; x += 24) {
            const HeadlessGL::Pixel pixel = HeadlessGL::readPixel(x, y);
            colours.insert(static_cast<uint32_t>(pixel.r) << 16 | static_cast<uint32_t>(pixel.g) << 8 | pixel.b);
        }
    }
    return colours.size();
}

class BattlePlaybackTest : public BattleStageTest, public ::testing::WithParamInterface<Golden> {};

TEST_P(BattlePlaybackTest, TheStoredRecordPlaysToItsRecordedEnd)
{
    const Golden& golden = GetParam();
    const StoredBattle* battle = nullptr;
    const std::vector<StoredBattle> battles = storedBattles();
    for (const StoredBattle& stored : battles) {
        battle = stored.file == golden.file ? &stored : battle;
    }
    ASSERT_NE(battle, nullptr);
    ASSERT_NE(stage(storedRecord(*battle)), nullptr);

    LogCapture log;
    int ticks = 0;
    std::vector<size_t> colours;
    while (core()->getBattleState() != kBattleStateResult && ticks < 40000) {
        ++ticks;
        // The intro, the first steps and a late step are drawn, not blank.
        if (ticks == 60 || ticks == 400 || ticks == 900) {
            drawnTick();
            colours.push_back(coloursOnScreen());
        } else {
            tick();
        }
    }
    // Every phase ended by its own reports: the stall watchdog never had to step in.
    EXPECT_FALSE(log.contains("for a report; moved on")) << log.text();
    const std::string state = finalState();
    EXPECT_EQ(ticks, golden.ticks) << "final state: " << state;
    EXPECT_EQ(digestOf(state), golden.digest) << "final state: " << state;
    ASSERT_FALSE(colours.empty());
    for (size_t count : colours) {
        EXPECT_GE(count, 2u);
    }
}

TEST(BattlePlaybackRecords, EveryStoredBattleHasItsGoldenValues)
{
    std::set<std::string> stored;
    for (const StoredBattle& battle : storedBattles()) {
        stored.insert(battle.file);
    }
    std::set<std::string> golden;
    for (const Golden& values : kGolden) {
        golden.insert(values.file);
    }
    EXPECT_EQ(stored, golden);
}

INSTANTIATE_TEST_SUITE_P(StoredBattles, BattlePlaybackTest, ::testing::ValuesIn(kGolden),
                         [](const ::testing::TestParamInfo<Golden>& info) {
                             return info.param.file.substr(0, info.param.file.find('.'));
                         });

}  // namespace
}  // namespace tide::test
