/*
 * Checks which background picture a battle gets and how it is drawn under the playback layer. The
 * first part calls the name look-up directly on built records and seeded tables, with no scene.
 * The rest stages whole battles: one reads the scene's node tree, one names a picture that does
 * not exist, one compares drawn pixels. The mission's picture reaches a staged battle through the
 * chapter session and the shared mission table, so both must be filled before the scene is staged
 * and emptied afterwards.
 */
#include "battle/BattleScene.h"
#include "shell/kit/ChapterSession.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <vector>

#include "battle/BattleBg.h"
#include "battle/BattleCore.h"
#include "data/ChapterTables.h"
#include "data/FriendTables.h"
#include "data/TableStore.h"
#include "engine/render/TDSprite.h"
#include "engine/render/TDTexture2D.h"
#include "net/GameService.h"
#include "tests/battle/BattleStage.h"
#include "tests/platform/ImageFixtures.h"
#include "tests/support/BattleRecordBuilder.h"
#include "tests/support/LogCapture.h"

namespace tide::test {
namespace {

// Builds a small fight, one swordsman a side. An empty monsterKey leaves the "monster_key" member
// out altogether instead of storing an empty string.
JsonCore::Value recordOfType(int type, const std::string& monsterKey = "")
{
    BattleRecordBuilder battle(type);
    battle.leader(0, 1).unit(0, warrior(1, "card_captain", "troop_sword", 500));
    battle.leader(1, 1).unit(1, warrior(1, "card_pirate", "troop_sword", 500));
    if (!monsterKey.empty()) {
        battle.clientMember("monster_key", JsonCore::Value(monsterKey));
    }
    return battle.record();
}

class BattleBackgroundTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        JsonCore::Value mission;
        mission["battlefield"] = JsonCore::Value("fgb_harbour.jpg");
        JsonCore::Value chapter;
        chapter["mission_1"] = mission;
        ChapterMissionTable["chapter_1"] = chapter;
        JsonCore::Value boss;
        boss["fight_bg"] = JsonCore::Value("fgb_kraken.jpg");
        JsonCore::Value bosses;
        bosses["kraken"] = boss;
        // A boss that exists but names no picture, to tell that case from a key that is not in the
        // list.
        bosses["bare"] = JsonCore::Value(JsonCore::Object());
        FriendBossTable["boss_list"] = bosses;
    }
    void TearDown() override
    {
        clearObjectTable(ChapterMissionTable);
        clearObjectTable(FriendBossTable);
    }
};

TEST_F(BattleBackgroundTest, EachBattleTypeTakesItsPictureAndFallsBackToTheFirstField)
{
    struct Case {
        int type;
        std::string monster;
        std::string chapter;
        std::string mission;
        std::string picture;
    };
    // The rows are chosen so that a wrong source shows: a raid ignores chapter_1/mission_1 and
    // keeps its fixed picture, and a sea monster with an unknown key falls to fgb_001.jpg although
    // the mission has fgb_harbour.jpg.
    const Case cases[] = {
        {kBattleTypeRaid, "", "chapter_1", "mission_1", "fgb_008.jpg"},
        {kBattleTypeOpeningDemo, "kraken", "chapter_1", "mission_1", "fgb_012.jpg"},
        {kBattleTypeSeaMonster, "kraken", "chapter_1", "mission_1", "fgb_kraken.jpg"},
        {kBattleTypeSeaMonster, "unknown", "chapter_1", "mission_1", "fgb_001.jpg"},
        {kBattleTypeSeaMonster, "bare", "", "", "fgb_001.jpg"},
        {kBattleTypeMission, "", "chapter_1", "mission_1", "fgb_harbour.jpg"},
        {kBattleTypeMission, "", "chapter_1", "mission_9", "fgb_001.jpg"},
        {kBattleTypeArena, "", "chapter_1", "mission_1", "fgb_harbour.jpg"},
        {kBattleTypeFriendDuel, "", "", "", "fgb_001.jpg"},
        {kBattleTypeIsland, "", "chapter_2", "mission_1", "fgb_001.jpg"},
        {kBattleTypeLadder, "", "", "", "fgb_001.jpg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("type " + std::to_string(c.type) + " " + c.monster + " " + c.chapter + "/" + c.mission);
        EXPECT_EQ(battleBackgroundName(recordOfType(c.type, c.monster), c.chapter, c.mission), c.picture);
    }
    // The look-ups leave the shared tables as they were.
    EXPECT_EQ(ChapterMissionTable.getSize(), 1u);
    // Still "kraken" and "bare"; a look-up that inserted the missing "unknown" would make it 3.
    EXPECT_EQ(FriendBossTable["boss_list"].getObject().getSize(), 2u);
    EXPECT_EQ(battleBackgroundName(JsonCore::Value(), "", ""), "fgb_001.jpg");
}

class BattleSceneTest : public BattleStageTest {};

TEST_F(BattleSceneTest, TheBackgroundStandsOnTheBottomEdgeUnderThePlaybackLayer)
{
    BattleScene* battleScene = stage(recordOfType(kBattleTypeRaid));
    ASSERT_NE(battleScene, nullptr);
    // Exactly two, so the tags checked below account for the whole scene.
    ASSERT_EQ(battleScene->getChildrenCount(), 2u);
    BattleBg* background = battleScene->getBackground();
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(battleScene->getChildByTag(0), background);
    EXPECT_EQ(background->getZOrder(), 0);
    EXPECT_EQ(battleScene->getChildByTag(1), battleScene->getBattleCore());
    EXPECT_EQ(battleScene->getBattleCore()->getZOrder(), 1);
    EXPECT_FALSE(background->isTouchEnabled());

    ASSERT_EQ(background->getChildrenCount(), 1u);
    auto* picture = static_cast<TDSprite*>(background->getChildren()->objectAtIndex(0));
    EXPECT_EQ(picture->getTag(), -1);
    // Anchor (0.5, 0) at (480, 0) puts the middle of the picture's lower edge there, so the
    // picture extends upwards from the bottom.
    EXPECT_FLOAT_EQ(picture->getAnchorPoint().x, 0.5f);
    EXPECT_FLOAT_EQ(picture->getAnchorPoint().y, 0.0f);
    EXPECT_FLOAT_EQ(picture->getPosition().x, 480.0f);
    EXPECT_FLOAT_EQ(picture->getPosition().y, 0.0f);
}

TEST_F(BattleSceneTest, AMissingPictureLeavesTheBackgroundEmptyAndTheBattleOn)
{
    chapter_session::publishChapter("chapter_1");
    chapter_session::chooseMission("mission_1", true);
    JsonCore::Value mission;
    mission["battlefield"] = JsonCore::Value("fgb_missing.jpg");
    ChapterMissionTable["chapter_1"]["mission_1"] = mission;
    LogCapture log;
    BattleScene* battleScene = stage(recordOfType(kBattleTypeMission));
    EXPECT_TRUE(log.contains("BattleBg: the background game_common/fgb_missing.jpg cannot be shown"));
    // Cleaned up ahead of the ASSERT below, which leaves the test at once when it fails.
    clearObjectTable(ChapterMissionTable);
    chapter_session::reset();
    ASSERT_NE(battleScene, nullptr);
    EXPECT_EQ(battleScene->getBackground()->getChildrenCount(), 0u);
    EXPECT_NE(battleScene->getBattleCore(), nullptr);
}

// The rows 100 to 499 of the drawn frame, RGB, bottom row first: below the HUD's panels and
// above its buttons.
std::vector<uint8_t> fieldRows()
{
    std::vector<uint8_t> rgba(static_cast<size_t>(HeadlessGL::kWidth) * 400 * 4);
    // Rows are packed without padding, as the buffer size and the loop below expect.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 100, HeadlessGL::kWidth, 400, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // Written in place: an insert a pixel is most of the test's time under the sanitizers.
    std::vector<uint8_t> rgb(rgba.size() / 4 * 3);
    uint8_t* out = rgb.data();
    // Alpha is dropped: i moves 4 bytes a pixel and out 3, so pixel 2 is read from bytes 8 to 10
    // and written to 6 to 8.
    for (size_t i = 0; i < rgba.size(); i += 4, out += 3) {
        std::memcpy(out, &rgba[i], 3);
    }
    return rgb;
}

TEST_F(BattleSceneTest, TheBackgroundShowsEveryPixelOfItsPictureAsAPlainSpriteDoes)
{
    // A field of noise, one pixel in eight translucent.
    PngSpec noise;
    noise.width = HeadlessGL::kWidth;
    noise.height = HeadlessGL::kHeight;
    noise.colorType = PNG_COLOR_TYPE_RGBA;
    uint32_t seed = 12345;
    noise.samples.resize(static_cast<size_t>(noise.width) * static_cast<size_t>(noise.height) * 4);
    for (size_t i = 0; i < noise.samples.size(); ++i) {
        seed = seed * 1103515245u + 12345u;
        // Bits 16 to 23 are taken, because the low bits of such a generator repeat after short
        // periods.
        const uint16_t value = static_cast<uint16_t>(seed >> 16 & 0xff);
        // Each fourth byte is alpha: 201 is not a multiple of 8 and becomes 255, while 200 stays
        // 200. Colour bytes keep their value.
        noise.samples[i] = i % 4 == 3 && value % 8 != 0 ? 255 : value;
    }
    sandbox.write(sandbox.bundlePath() + "game_common/fgb_noise.png", makePNG(noise));
    chapter_session::publishChapter("chapter_1");
    chapter_session::chooseMission("mission_1", true);
    JsonCore::Value mission;
    mission["battlefield"] = JsonCore::Value("fgb_noise.png");
    ChapterMissionTable["chapter_1"]["mission_1"] = mission;
    ASSERT_NE(stage(recordOfType(kBattleTypeMission)), nullptr);
    clearObjectTable(ChapterMissionTable);
    chapter_session::reset();
    // Hidden: the sides and the intro's effect, over the field.
    core()->setVisible(false);
    // tick() would step without drawing, and fieldRows() would read an older frame.
    drawnTick();
    const std::vector<uint8_t> battle = fieldRows();

    TDScene* plain = TDScene::create();
    TDSprite* picture = TDSprite::createWithFile("game_common/fgb_noise.png");
    ASSERT_NE(picture, nullptr);
    // Filtering and wrapping decide the sampled colours, so they are set outright for a comparison
    // that allows no difference.
    picture->getTexture()->setTexParameters(TexParams{GL_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE});
    picture->setAnchorPoint(TDPoint(0.5f, 0.0f));
    picture->setPosition(TDPoint(480, 0));
    plain->addChild(picture);
    director->replaceScene(plain);
    drawnTick();
    // Compared outright, so a failure does not print the contents of two pixel buffers.
    EXPECT_TRUE(battle == fieldRows());
}

}  // namespace
}  // namespace tide::test
