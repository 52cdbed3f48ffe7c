/*
 * Plays the battle HUD on a headless screen and checks what it shows and what it asks of the
 * battle core, which is a fake that notes its calls. A shared fixture writes tables, pictures and
 * effect files into a sandbox; the HUD then opens on the core, frames are stepped, and tests read
 * nodes by tag, pixels, or the core's noted state. Opening the HUD already starts the intro, so
 * the record, the player's fields and the effect files have to be in place first. An effect whose
 * files were not written stands for one that cannot load, which several tests rely on.
 */
#include "battle/BattleHud.h"

#include <gtest/gtest.h>

#include <png.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/Screenshot.h"
#include "battle/BMMain.h"
#include "battle/BattleResultLayer.h"
#include "engine/layouts/TDBAnimationManager.h"
#include "engine/layouts/TDBSequence.h"
#include "engine/layouts/TDControlButton.h"
#include "engine/render/TDHierarchiesSprite.h"
#include "engine/render/TDLabelProtocol.h"
#include "engine/render/TDLabelTTF.h"
#include "engine/render/TDSprite.h"
#include "tests/battle/BattleHudTestSupport.h"
#include "tests/render/HierarchiesTestSupport.h"
#include "tests/support/ContentTexts.h"
#include "tests/support/LogCapture.h"
#include "tests/support/OpenScreens.h"

namespace tide::test {
namespace {

using extension::TDHierarchiesSprite;

// The HUD's effects at 10 frames a second: "run" over frames 0 to 9, "run3" over 26 to 35
// and "run2" over 36 to 45, one second each.
HierarchiesDescription effectFigure()
{
    HierarchiesDescription figure;
    figure.frameRate = 10;
    figure.items = {{"glow", 0, 0, -1}};
    figure.symbols = {{"glow", 0}};
    figure.animations = {{"run", 0, 9, false}, {"run3", 26, 35, false}, {"run2", 36, 45, false}};
    // The layer's one key frame starts at 0 and lasts 46 frames, so it reaches frame 45, the end
    // of "run2", and the picture is there in all three ranges.
    figure.layers = {{"glow", {{0, 46, false, {hierarchiesElement(0, -8, 0)}}}}};
    return figure;
}

class BattleHudTestBase : public BattleHudTest {
protected:
    void SetUp() override
    {
        // The base comes first: it sets the sandbox as the resource root and makes the core and
        // the default record.
        BattleHudTest::SetUp();
        // The order of the rows counts: the slot test expects "fx_start", the fourth row, at index
        // 3. The rows name files that exist only after writeEffect has been called for them.
        writeTable("effect.xml",
                   effectTableXml({}, {{"fx_hit", "fx_hit.sprites", "fx_hit.hanims"},
                                       {"fx_transition", "fx_transition.sprites", "fx_transition.hanims", "1"},
                                       {"fx_transition_2", "fx_transition_2.sprites", "fx_transition_2.hanims", "1"},
                                       {"fx_start", "fx_start.sprites", "fx_start.hanims", "1"}}));
        // The base's set-up has already loaded these tables for the speeds, before the effect
        // table was written, so they are dropped and read again.
        clearBattleDisplayTables();
        loadBattleDisplayTables();
        // The bar tests take their numbers from this picture: 200 wide, so a quarter of the HP is
        // 50 pixels, and pure red, so the drawn part can be counted.
        writePicture("res/tdb/zhandou_xuetiao.png", 200, 14, 255, 0, 0);
        writePicture("download/char/captain.png", 30, 40, 0, 0, 255);
    }

    // The effect's files under res/anim/.
    void writeEffect(const std::string& name) const
    {
        // One name serves the sheet, the animation and the picture, and the sheet's "glow" has to
        // match the item of that name in effectFigure.
        const std::string folder = sandbox.bundlePath() + "res/anim/";
        sandbox.write(folder + name + ".sprites", hierarchiesSheetXml(name + ".png", 16, 16, {{"glow", 0, 0, 16, 16}}));
        sandbox.write(folder + name + ".hanims", hierarchiesAnimationXml(effectFigure()));
        writePicture("res/anim/" + name + ".png", 16, 16, 255, 255, 255);
    }

    // The HUD as the core makes it: added to the core (on the scene) at z-order 2, tag 2.
    BattleHud* openHud()
    {
        // The transition begins in here: tests find its node as soon as this returns, before a
        // frame is played. The result is null when the HUD could not be made, which callers check
        // before using it.
        scene->addChild(core);
        BattleHud* hud = BattleHud::create();
        if (hud != nullptr) {
            core->addChild(hud, 2, 2);
            hud->setBattleCore(core);
        }
        return hud;
    }

    // Frames until the condition holds (at most the seconds), not drawn; the seconds that passed.
    template <typename Condition>
    float playUntil(Condition condition, float limit = 10.0f)
    {
        // The condition is tested before the first step, so one that already holds gives 0.
        // Running into the limit is no failure here: about the limit is returned, and the caller's
        // check on the time or the state has to catch it.
        int count = 0;
        while (!condition() && count * kFrame < limit) {
            stepUndrawn(director, kFrame);
            ++count;
        }
        return static_cast<float>(count) * kFrame;
    }
    // The frames of the seconds; only the last is drawn, for the pictures read after it.
    void play(float seconds)
    {
        // The small subtraction keeps float noise from adding a frame: a quotient of 30.0001 gives
        // 30, where a plain ceil would give 31.
        const int count = static_cast<int>(std::ceil(seconds / kFrame - 1e-3f));
        // Starting at 1 leaves the last frame to the drawn step below. With 30 frames, 29 pass
        // undrawn; with none, nothing is played at all.
        for (int i = 1; i < count; ++i) {
            stepUndrawn(director, kFrame);
        }
        if (count > 0) {
            frame();
        }
    }

    JsonCore::Value sideWarriors(int side) { return record["base"][side == 0 ? "player" : "opp"]["warrior_infos"]; }
};

using BattleHudIntroTest = BattleHudTestBase;

TEST_F(BattleHudIntroTest, TheTransitionBuildsTheSidesAndTheCoreIsReadyOnceTheUnitsHaveEntered)
{
    writeEffect("fx_transition");
    struct Case {
        int speedLevel;
        float entry;
    };
    // The larger side sets the entry time: 0.6 seconds for each of its units plus 1, divided by
    // the speed's rate. Five units give 5 * 0.6 + 1 = 4 seconds at rate 1 and 2 seconds at rate 2;
    // the three units of the other side would give 2.8.
    for (const Case& c : {Case{1, 4.0f}, Case{2, 2.0f}}) {
        SCOPED_TRACE(c.speedLevel);
        player().fightSpeedIndex = c.speedLevel;
        useRecord(battle(kBattleTypeMission, 3, 5));
        // Both passes share the fixture's one core, so what the first left in it is reset before
        // the HUD opens again.
        core->state = kBattleStateIdle;
        core->corpsBuilt = 0;
        BattleHud* hud = openHud();
        ASSERT_NE(hud, nullptr);
        // 20000 is the tag of the first effect slot, and an effect's z-order equals its tag.
        auto* effect = dynamic_cast<TDHierarchiesSprite*>(hud->getChildByTag(20000));
        ASSERT_NE(effect, nullptr);
        EXPECT_EQ(effect->getZOrder(), 20000);
        EXPECT_TRUE(effect->getPosition().equals(TDPoint(480, 320)));
        // Frame 26 is where "run3" begins, so the transition opens with that range and not with
        // "run" at frame 0.
        EXPECT_EQ(effect->getCurrentFrame(), 26);

        // "run3", then the blend turns additive for the pause before "run2".
        play(1.2f);
        EXPECT_EQ(effect->getBlendFunc().src, static_cast<GLenum>(GL_ONE));
        EXPECT_EQ(effect->getBlendFunc().dst, static_cast<GLenum>(GL_ONE_MINUS_SRC_COLOR));
        EXPECT_EQ(core->corpsBuilt, 0);

        // The 1.2 seconds already played are added back. Two ranges of one second each leave half
        // a second of the 2.5 for the pause between them.
        const float built = 1.2f + playUntil([&] { return core->corpsBuilt > 0; });
        // The sequence's steps each end on a frame.
        EXPECT_NEAR(built, 2.5f, 3 * kFrame);
        // The fake sets this in registerUnits to whether createCorps had been called by then, so
        // registering before building would leave it false.
        EXPECT_TRUE(core->registeredAfterBuilding);
        EXPECT_EQ(core->playerWarriors, sideWarriors(0));
        EXPECT_EQ(core->oppWarriors, sideWarriors(1));
        EXPECT_EQ(hud->getChildByTag(20000), nullptr);
        // Building the sides must not make the core ready yet; that waits until the units have
        // entered, which is timed next.
        EXPECT_EQ(core->state, kBattleStateIdle);

        const float ready = playUntil([&] { return core->state == kBattleStateReady; });
        EXPECT_NEAR(ready, c.entry, 2 * kFrame);
        // The core outlives its removal because the fixture holds a reference until TearDown, so
        // the next pass can add it to the scene again.
        hud->removeFromParentAndCleanup(true);
        core->removeFromParentAndCleanup(true);
    }
}

TEST_F(BattleHudIntroTest, ASeaMonsterBattleUsesItsOwnTransitionKeepsItsBlendAndAddsTheForegroundFrame)
{
    writeEffect("fx_transition_2");
    writePicture("game_common/fgb_012_top.png", 300, 100, 0, 255, 0);
    useRecord(battle(kBattleTypeSeaMonster));
    BattleHud* hud = openHud();
    ASSERT_NE(hud, nullptr);
    auto* effect = dynamic_cast<TDHierarchiesSprite*>(hud->getChildByTag(20000));
    ASSERT_NE(effect, nullptr);
    play(1.2f);
    // This is ordinary alpha blending at the same moment at which the mission's transition has
    // already turned additive.
    EXPECT_EQ(effect->getBlendFunc().src, static_cast<GLenum>(GL_SRC_ALPHA));
    EXPECT_EQ(effect->getBlendFunc().dst, static_cast<GLenum>(GL_ONE_MINUS_SRC_ALPHA));

    // Counted after opening, so the HUD itself is included and the one extra child can only have
    // come with the building of the sides.
    const unsigned before = core->getChildrenCount();
    playUntil([&] { return core->corpsBuilt > 0; });
    ASSERT_EQ(core->getChildrenCount(), before + 1);
    TDSprite* foreground = nullptr;
    for (TDObject* child : *core->getChildren()) {
        foreground = foreground != nullptr ? foreground : dynamic_cast<TDSprite*>(child);
    }
    ASSERT_NE(foreground, nullptr);
    // Z-order 1 keeps the frame below the HUD, which openHud adds at 2.
    EXPECT_EQ(foreground->getZOrder(), 1);
    EXPECT_TRUE(foreground->getAnchorPoint().equals(TDPoint(1, 0)));
    EXPECT_TRUE(foreground->getPosition().equals(TDPoint(960, 0)));
    // Drawn over the units' layer, under the HUD.
    frame();
    // Anchored by its lower right corner at (960, 0), the 300 x 100 picture covers x from 660 to
    // 960 and y from 0 to 100, so this point lies just inside its upper left corner.
    const HeadlessGL::Pixel corner = HeadlessGL::readPixel(680, 80);
    EXPECT_EQ(corner.g, 255);
    EXPECT_EQ(corner.r, 0);
}

TEST_F(BattleHudIntroTest, WithoutItsEffectsTheBattleStillReachesPlaying)
{
    // A mission battle's transition is missing (only the sea monster's is there), and so is
    // the start effect.
    writeEffect("fx_transition_2");
    player().fightSpeedIndex = 2;
    useRecord(battle(kBattleTypeMission, 2, 2));
    LogCapture log;
    BattleHud* hud = openHud();
    ASSERT_NE(hud, nullptr);
    EXPECT_TRUE(log.contains("BattleHud: effect \"fx_transition\" cannot be drawn")) << log.text();
    EXPECT_EQ(hud->getChildByTag(20000), nullptr);
    // With no effect to wait for, a single frame is enough for the sides to be built.
    frame();
    EXPECT_EQ(core->corpsBuilt, 1);
    const float ready = playUntil([&] { return core->state == kBattleStateReady; });
    // Two units on each side at rate 2: (2 * 0.6 + 1) / 2 = 1.1 seconds. A missing transition does
    // not shorten the units' entry.
    EXPECT_NEAR(ready, (2 * 0.6f + 1) / 2, 2 * kFrame);

    // The fake core never moves on by itself, so the test puts it in the state in which the start
    // effect is played.
    core->state = kBattleStateStarting;
    hud->playStartEffect();
    // No frame passes in between: when the effect cannot load, the hand-over to playing happens
    // within the call.
    EXPECT_EQ(core->state, kBattleStatePlaying);
    EXPECT_FLOAT_EQ(core->playSpeed, 2.0f);
    EXPECT_FLOAT_EQ(timeScale(), 2.0f);
    // The slot that was taken for it is free again.
    EXPECT_EQ(hud->takeEffectSlot(), 20000);
}

TEST_F(BattleHudIntroTest, TheStartEffectHandsOverToPlayingUnlessASkipCameFirst)
{
    // Only the start effect gets its files. The transition therefore fails on opening and gives
    // back the first slot, which is why the start effect is found at tag 20000 below.
    writeEffect("fx_start");
    struct Case {
        int stateAtEnd;
        int expected;
    };
    for (const Case& c : {Case{kBattleStateStarting, kBattleStatePlaying},
                          Case{kBattleStateSkipRequested, kBattleStateSkipRequested}}) {
        SCOPED_TRACE(c.stateAtEnd);
        // Speed 3 has rate 4 in the fixture's table. The core starts at 2, so a hand-over shows as
        // a change to 4 and a skip as the old value kept.
        player().fightSpeedIndex = 3;
        core->state = kBattleStateStarting;
        core->playSpeed = 2.0f;
        BattleHud* hud = openHud();
        ASSERT_NE(hud, nullptr);
        hud->playStartEffect();
        TDNode* effect = hud->getChildByTag(20000);
        ASSERT_NE(effect, nullptr);
        EXPECT_TRUE(effect->getPosition().equals(TDPoint(480, 320)));
        play(0.5f);
        EXPECT_EQ(core->state, kBattleStateStarting);
        // The state changes while the effect is still running, as a skip pressed during it would
        // do. The HUD has to look at the state when the effect ends, not when it starts.
        core->state = c.stateAtEnd;
        playUntil([&] { return hud->getChildByTag(20000) == nullptr; });
        EXPECT_EQ(core->state, c.expected);
        const bool playing = c.expected == kBattleStatePlaying;
        EXPECT_FLOAT_EQ(core->playSpeed, playing ? 4.0f : 2.0f);
        EXPECT_FLOAT_EQ(timeScale(), playing ? 4.0f : 1.0f);
        // The buttons come alive with the hand-over to playing; after a skip request both stay
        // disabled.
        EXPECT_EQ(speedButton(hud->getSpeedBar())->isEnabled(), playing);
        EXPECT_EQ(skipButton(hud->getSpeedBar())->isEnabled(), playing);
        hud->removeFromParentAndCleanup(true);
        core->removeFromParentAndCleanup(true);
        // The time scale belongs to the shared director's scheduler and outlives the HUD. Left at
        // 4, it would break the second pass, which expects 1.
        director->getScheduler()->setTimeScale(1.0f);
    }
}

TEST_F(BattleHudIntroTest, EffectSlotsRunOutAfterThirtyTwoAndFreeByTag)
{
    BattleHud* hud = openHud();
    ASSERT_NE(hud, nullptr);
    // The intro's transition could not load: every slot is free.
    for (int k = 0; k < 32; ++k) {
        EXPECT_EQ(hud->takeEffectSlot(), 20000 + k);
    }
    // With all 32 taken, the answer is -1 and not a tag past 20031.
    EXPECT_EQ(hud->takeEffectSlot(), -1);
    // The -1 of a failed slot request may be passed straight on: it is refused, as is a negative
    // effect index with a valid slot.
    EXPECT_FALSE(hud->addEffect(0, -1));
    EXPECT_FALSE(hud->addEffect(-1, 20000));
    // Removing frees the slot even though no effect was ever added at it, and a tag outside the
    // slots' range is ignored. The next request then gets the lowest free slot, here the only one.
    hud->removeEffect(20005);
    hud->removeEffect(12345);
    EXPECT_EQ(hud->takeEffectSlot(), 20005);
    EXPECT_EQ(battleEffectIndex("fx_start"), 3);
    // An unknown name gives 0 and not -1, so the result alone does not tell that the name was
    // missing.
    EXPECT_EQ(battleEffectIndex("fx_unknown"), 0);
}

using BattleHudPanelTest = BattleHudTestBase;

TEST_F(BattleHudPanelTest, ThePanelsShowTheLeadersCardsAndNamesWithAnEmptyBarBeforeTheSidesExist)
{
    BattleHud* hud = openHud();
    ASSERT_NE(hud, nullptr);
    BMMain* bar = hud->getSpeedBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getZOrder(), 1);
    EXPECT_EQ(bar->getBattleCore(), core);

    // The captain: quality 4, rank 2 (written 3), its picture.
    TDNode* card = nodeAtPath(bar, {1, 14, 0});
    ASSERT_NE(card, nullptr);
    // Under the card's group 0, child 0 is the picture and children 1 to 6 stand for the
    // qualities, of which just the card's own may show.
    for (int quality = 1; quality <= 6; ++quality) {
        EXPECT_EQ(nodeAtPath(card, {0, quality})->isVisible(), quality == 4) << quality;
    }
    auto* picture = dynamic_cast<TDSprite*>(nodeAtPath(card, {0, 0}));
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(picture->getTextureRect().size.equals(TDSize(30, 40)));
    EXPECT_EQ(textAt(card, {1, 2}), "2");
    for (int tag : {2, 7, 8}) {
        EXPECT_TRUE(nodeAtPath(card, {1, tag})->isVisible()) << tag;
    }
    EXPECT_FALSE(nodeAtPath(card, {1, 0})->isVisible());
    EXPECT_FALSE(nodeAtPath(card, {1, 1})->isVisible());
    // The pirate has no rank.
    for (int tag : {2, 7, 8}) {
        EXPECT_FALSE(nodeAtPath(bar, {2, 24, 0, 1, tag})->isVisible()) << tag;
    }

    // The fixture's lookup puts angle brackets around a key, so the brackets prove that the name
    // went through the text lookup.
    EXPECT_EQ(textAt(bar, {1, 11}), "<@name_captain>");
    EXPECT_EQ(textAt(bar, {2, 21}), "<@name_pirate>");
    // The tags follow from the panel's number d: the panel is d, its bar 10 * d + 3 and its texts
    // 100 * d + 31 and + 32. For panel 2 that makes 23, 231 and 232. Side 0 has panel 1 and side 1
    // panel 2.
    for (int d : {1, 2}) {
        EXPECT_EQ(textAt(bar, {d, 100 * d + 31}), "0");
        EXPECT_EQ(textAt(bar, {d, 100 * d + 32}), "0");
        auto* hpBar = dynamic_cast<TDSprite*>(nodeAtPath(bar, {d, 10 * d + 3}));
        ASSERT_NE(hpBar, nullptr);
        EXPECT_FLOAT_EQ(hpBar->getTextureRect().size.width, 0.0f) << d;
    }
}

TEST_F(BattleHudPanelTest, ThePlayersNameAndTheDefendersNameWinOverTheLeaders)
{
    player().name = "Ada";
    useRecord(battle(kBattleTypeArena).clientMember("defendeName", JsonCore::Value(std::string("Blackbeard"))));
    BattleHud* hud = openHud();
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(textAt(hud->getSpeedBar(), {1, 11}), "Ada");
    EXPECT_EQ(textAt(hud->getSpeedBar(), {2, 21}), "Blackbeard");
}

TEST_F(BattleHudPanelTest, ASideNamedAfterAPlayerShowsHisNameAndAKeyItsText)
{
    // A raid's record names the met player by his name; a mission's by its name's text key.
    loadShippedTexts();
    BattleHud* hud = openHud();
    ASSERT_NE(hud, nullptr);
    // The fixture's lookup would bracket a plain name as readily as a key, so the shipped texts
    // are loaded to tell the two apart.
    const std::pair<const char*, std::string> cases[] = {{"Orla Vane", "Orla Vane"},
                                                         {"@mission_name_1001", shippedText("@mission_name_1001")}};
    for (const auto& [leader, shown] : cases) {
        JsonCore::Value info;
        info["side"] = JsonCore::Value(1);
        info["leader"] = JsonCore::Value(std::string(leader));
        hud->updateSidePanel(info);
        EXPECT_EQ(textAt(hud->getSpeedBar(), {2, 21}), shown);
    }
}

TEST_F(BattleHudPanelTest, TheHpBarShowsTheRightHandShareOfItsPicture)
{
    struct Case {
        int hp;
        int maxHp;
        float from;
        float width;
    };
    // The width is 200 * hp / max_hp and the left edge 200 minus that: 250 of 1000 gives 50 wide
    // from 150. A maximum of 0 must give an empty bar and no division, and a negative HP counts as
    // empty.
    const Case cases[] = {
        {250, 1000, 150, 50}, {1000, 1000, 0, 200}, {0, 0, 200, 0},
        {0, 1000, 200, 0},    {1500, 1000, 0, 200},  // more than the maximum: full, never past the picture
        {-5, 1000, 200, 0},
    };
    BattleHud* hud = openHud();
    ASSERT_NE(hud, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.hp) + " of " + std::to_string(c.maxHp));
        JsonCore::Value info;
        info["side"] = JsonCore::Value(1);
        info["leader"] = JsonCore::Value(std::string("@name_pirate"));
        info["hp"] = JsonCore::Value(c.hp);
        info["max_hp"] = JsonCore::Value(c.maxHp);
        hud->updateSidePanel(info);
        auto* hpBar = dynamic_cast<TDSprite*>(nodeAtPath(hud->getSpeedBar(), {2, 23}));
        ASSERT_NE(hpBar, nullptr);
        EXPECT_TRUE(hpBar->getTextureRect().equals(TDRect(c.from, 0, c.width, 14)));
        // Only the bar is held within its limits; the texts show the numbers as given, such as
        // 1500 of 1000 or -5.
        EXPECT_EQ(textAt(hud->getSpeedBar(), {2, 231}), std::to_string(c.hp));
        EXPECT_EQ(textAt(hud->getSpeedBar(), {2, 232}), std::to_string(c.maxHp));
    }
    // A panel that does not exist is passed over.
    JsonCore::Value stray;
    stray["side"] = JsonCore::Value(5);
    hud->updateSidePanel(stray);
}

TEST_F(BattleHudPanelTest, TheDrawnBarIsAsLongAsTheHpShare)
{
    BattleHud* hud = openHud();
    ASSERT_NE(hud, nullptr);
    JsonCore::Value info;
    info["side"] = JsonCore::Value(0);
    info["hp"] = JsonCore::Value(250);
    info["max_hp"] = JsonCore::Value(1000);
    hud->updateSidePanel(info);
    frame();
    TDNode* hpBar = nodeAtPath(hud->getSpeedBar(), {1, 13});
    const TDPoint origin = hpBar->convertToWorldSpace(TDPoint(0, 0));
    // The picture is 14 high, so 7 above its lower edge runs through the middle, clear of the
    // edges.
    const int row = static_cast<int>(origin.y) + 7;
    int red = 0;
    for (int x = static_cast<int>(origin.x); x < static_cast<int>(origin.x) + 200; ++x) {
        const HeadlessGL::Pixel pixel = HeadlessGL::readPixel(x, row);
        // Asking for strong red with little green leaves out white text and the dark backing, so
        // only the bar's own pixels count.
        red += pixel.r > 200 && pixel.g < 60 ? 1 : 0;
    }
    EXPECT_NEAR(red, 50, 1);
}

TEST_F(BattleHudPanelTest, APictureOfTheScreenShowsThePanelBackingsInTheirLayoutColour)
{
    BattleHud* hud = openHud();
    ASSERT_NE(hud, nullptr);
    frame();
    const std::string path = sandbox.root() + "screen.png";
    ASSERT_TRUE(writeScreenshot(path, HeadlessGL::kWidth, HeadlessGL::kHeight));
    png_image picture = {};
    picture.version = PNG_IMAGE_VERSION;
    ASSERT_NE(png_image_begin_read_from_file(&picture, path.c_str()), 0);
    // As a viewer shows it: over white.
    picture.format = PNG_FORMAT_RGB;
    std::vector<unsigned char> rgb(PNG_IMAGE_SIZE(picture));
    // Reading as RGB makes libpng blend any transparency over this colour. Had the picture kept
    // the backing's alpha, the pixels would come out lighter than the screen's and the comparison
    // below would fail.
    png_color white = {255, 255, 255};
    ASSERT_NE(png_image_finish_read(&picture, &white, rgb.data(), 0, nullptr), 0);

    // The backing's far corner from the card and the texts: (20, 30, 60) at 170 of 255 over
    // the empty scene's black.
    for (int d : {1, 2}) {
        SCOPED_TRACE(d);
        const TDPoint corner =
            nodeAtPath(hud->getSpeedBar(), {d, 10 * d})->convertToWorldSpace(TDPoint(d == 1 ? 325 : 5, 5));
        const int x = static_cast<int>(corner.x);
        const int y = static_cast<int>(corner.y);
        const HeadlessGL::Pixel drawn = HeadlessGL::readPixel(x, y);
        // Each channel is scaled by 170 / 255, or two thirds: 20 gives 13.3, 30 gives 20 and 60
        // gives 40.
        EXPECT_NEAR(drawn.r, 13, 1);
        EXPECT_NEAR(drawn.g, 20, 1);
        EXPECT_NEAR(drawn.b, 40, 1);
        // The picture's rows run from the top and the screen's from the bottom, so the row is
        // turned over. Each pixel takes three bytes.
        const unsigned char* saved =
            &rgb[(static_cast<size_t>(HeadlessGL::kHeight - 1 - y) * HeadlessGL::kWidth + x) * 3];
        EXPECT_EQ(saved[0], drawn.r);
        EXPECT_EQ(saved[1], drawn.g);
        EXPECT_EQ(saved[2], drawn.b);
    }
}

using BattleHudTextTest = BattleHudTestBase;

TEST_F(BattleHudTextTest, DamageNumbersShowTheirKindsGroupAndDriftAwayFromTheMiddle)
{
    struct Case {
        const char* text;
        TDPoint position;
        int kind;
        int group;  // -1: none shown
        const char* timeline;
    };
    // Kinds 1, 2 and 0 show groups 0, 1 and 2, but "0" with kind 1 or 2 shows group 3 instead. An
    // unknown kind such as 7 shows no group and still drifts. The timeline depends on x alone:
    // left of the middle at 480 it is "left", right of it "right", and exactly there none.
    const Case cases[] = {
        {"-120", TDPoint(200, 300), 1, 0, "left"}, {"-80", TDPoint(700, 300), 2, 1, "right"},
        {"+35", TDPoint(480, 300), 0, 2, nullptr}, {"0", TDPoint(200, 300), 1, 3, "left"},
        {"0", TDPoint(700, 300), 2, 3, "right"},   {"0", TDPoint(200, 300), 0, 2, "left"},
        {"-9", TDPoint(200, 300), 7, -1, "left"},
    };
    BattleHud* hud = openHud();
    ASSERT_NE(hud, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " kind " + std::to_string(c.kind));
        hud->showDamageNumber(c.text, c.position, c.kind);
        TDNode* number = hud->getChildByTag(10000);
        ASSERT_NE(number, nullptr);
        EXPECT_EQ(number->getZOrder(), 10000);
        EXPECT_TRUE(number->getPosition().equals(c.position));
        for (int group = 0; group <= 3; ++group) {
            EXPECT_EQ(number->getChildByTag(group)->isVisible(), group == c.group) << group;
        }
        if (c.group >= 0 && c.group < 3) {
            EXPECT_EQ(textAt(number, {c.group, 0}), c.text);
        }
        auto* timelines = dynamic_cast<extension::TDBAnimationManager*>(number->getUserObject());
        ASSERT_NE(timelines, nullptr);
        if (c.timeline != nullptr) {
            ASSERT_NE(timelines->getRunningSequence(), nullptr);
            EXPECT_EQ(timelines->getRunningSequence()->getName(), c.timeline);
        } else {
            // A number in the middle has no timeline to end it, yet it must leave after the same
            // second as the others.
            EXPECT_EQ(timelines->getRunningSequence(), nullptr);
        }
        // A number stays for its one-second timeline, then leaves the HUD: kept, spent numbers
        // would pile up, invisible, for the rest of the battle.
        play(0.9f);
        EXPECT_EQ(hud->getChildByTag(10000), number);
        // 1.1 seconds in all, just past the one-second timeline. The tag has to be free by then,
        // since the next case looks up its own number by the same tag.
        play(0.2f);
        EXPECT_EQ(hud->getChildByTag(10000), nullptr);
    }
}

TEST_F(BattleHudTextTest, AHitNumberIsDrawnAtItsPlaceAndFadesOut)
{
    // The hit numbers' font: every glyph a solid white box of 10 x 20.
    std::string fnt =
        "info face=\"Block\" size=32\ncommon lineHeight=24 base=20 scaleW=64 scaleH=32 pages=1\n"
        "page id=0 file=\"zhandou_shanghai.png\"\nchars count=11\n";
    for (char c : std::string("-0123456789")) {
        fnt += "char id=" + std::to_string(static_cast<int>(c)) +
               " x=0 y=0 width=10 height=20 xoffset=0 yoffset=0 xadvance=12 page=0 chnl=15\n";
    }
    sandbox.write(sandbox.bundlePath() + "res/tdb/zhandou_shanghai.fnt", fnt + "kernings count=0\n");
    writePicture("res/tdb/zhandou_shanghai.png", 64, 32, 255, 255, 255);
    // Counts bright points on a grid of every second pixel, 41 across and 31 down, around the
    // place. At full size a 10 x 20 glyph covers about 50 of them, so four glyphs clear the margin
    // of 50 used below with ease.
    auto litAround = [](int x, int y) {
        int lit = 0;
        for (int dy = -30; dy <= 30; dy += 2) {
            for (int dx = -40; dx <= 40; dx += 2) {
                lit += HeadlessGL::readPixel(x + dx, y + dy).r > 200 ? 1 : 0;
            }
        }
        return lit;
    };

    BattleHud* hud = openHud();
    ASSERT_NE(hud, nullptr);
    frame();
    // Whatever is already bright there is measured first, so the later checks see only what the
    // number adds and that all of it goes again.
    const int before = litAround(300, 300);
    hud->showDamageNumber("-120", TDPoint(300, 300), 1);
    frame();
    EXPECT_GT(litAround(300, 300), before + 50);
    play(1.1f);
    EXPECT_EQ(litAround(300, 300), before);
}

TEST_F(BattleHudTextTest, SkillNamesRiseOverTheirPlaceReplaceTheOneShownThereAndFadeOut)
{
    BattleHud* hud = openHud();
    ASSERT_NE(hud, nullptr);
    hud->showSkillName("Broadside", TDPoint(12, 34));
    hud->showSkillName("Grapeshot", TDPoint(12, 34));
    hud->showSkillName("Boarding", TDPoint(700, 200));
    frame();
    // The tag is 10001 plus the digits of x followed by those of y: (12, 34) gives 1234 and (700,
    // 200) gives 700200. Two names at one place thus share a tag, which is how the second replaces
    // the first.
    auto* first = dynamic_cast<TDLabelTTF*>(hud->getChildByTag(10001 + 1234));
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first->getString(), "Grapeshot");
    EXPECT_EQ(first->getZOrder(), 10000);
    // The name stands 110 above the place it was given: 34 + 110 = 144.
    EXPECT_TRUE(first->getPosition().equals(TDPoint(12, 144)));
    EXPECT_EQ(first->getColor().r, 255);
    EXPECT_EQ(first->getColor().g, 255);
    EXPECT_EQ(first->getColor().b, 0);
    ASSERT_EQ(first->getChildrenCount(), 1u);
    auto* shadow = dynamic_cast<TDLabelTTF*>(first->getChildren()->objectAtIndex(0));
    ASSERT_NE(shadow, nullptr);
    EXPECT_STREQ(shadow->getString(), "Grapeshot");
    // A negative z-order draws the child behind its parent, so the black copy, one pixel down and
    // to the left, reads as a shadow.
    EXPECT_EQ(shadow->getZOrder(), -1);
    EXPECT_TRUE(shadow->getPosition().equals(TDPoint(-1, -1)));
    EXPECT_EQ(shadow->getColor().r, 0);
    int named = 0;
    for (TDObject* child : *hud->getChildren()) {
        named += dynamic_cast<TDLabelTTF*>(child) != nullptr ? 1 : 0;
    }
    // Three names were shown and one was replaced. The shadows are children of their labels and
    // not of the HUD, so they do not count here.
    EXPECT_EQ(named, 2);
    ASSERT_NE(hud->getChildByTag(10001 + 700200), nullptr);
    EXPECT_GT(first->getContentSize().width, 0.0f);

    play(2.4f);
    EXPECT_EQ(hud->getChildByTag(10001 + 1234), nullptr);
    EXPECT_EQ(hud->getChildByTag(10001 + 700200), nullptr);
}

TEST_F(BattleHudTextTest, TheResultPopupOpensOnceAboveEverythingElse)
{
    BattleHud* hud = openHud();
    ASSERT_NE(hud, nullptr);
    {
        // Without its layout the popup stays away; the HUD is raised all the same.
        LogCapture log;
        hud->showResult();
        EXPECT_TRUE(log.contains(BattleResultLayer::kLayout)) << log.text();
    }
    EXPECT_EQ(hud->getZOrder(), 100000);
    // The failed attempt leaves nothing at the popup's tag, so a later call can still open it.
    EXPECT_EQ(hud->getChildByTag(2), nullptr);

    copyBuiltLayout(BattleResultLayer::kLayout);
    hud->showResult();
    // The second call must find the popup already open and add no other, or two would lie on top
    // of each other.
    hud->showResult();
    const std::vector<BattleResultLayer*> opened = screensUnder<BattleResultLayer>(scene);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(hud->getChildByTag(2), opened[0]);
    EXPECT_EQ(opened[0]->getZOrder(), 2);
}

}  // namespace
}  // namespace tide::test
