// The battle's figures and effects in the built bundle, row by row of the demo's tables: each
// file a row names was made and reads through the engine's readers, with the animations the
// battle plays.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "data/BattleDisplayTables.h"
#include "data/TroopTables.h"
#include "engine/render/TDHierarchiesSpriteAnimation.h"
#include "engine/render/TDHierarchiesSpriteSheet.h"
#include "tests/content/ContentTestSupport.h"
#include "tests/support/FileSandbox.h"
#include "tests/support/LogCapture.h"

namespace {

using tide::extension::TDHierarchiesSpriteAnimation;
using tide::extension::TDHierarchiesSpriteSheet;

const std::string kBundle = HARBOUR_BUNDLE_DIR;

// A text member of an effect row.
std::string member(const JsonCore::Value& row, const char* name)
{
    const JsonCore::Object& object = row.getObject();
    const auto found = object.find(name);
    return found != object.getEnd() ? found->second.getString() : std::string();
}

// The rows of a list table.
std::vector<JsonCore::Value> rowsOf(const JsonCore::Array& table)
{
    return std::vector<JsonCore::Value>(table.getBegin(), table.getEnd());
}

// One row's figure or effect: where the game looks for its files and what it plays of it.
struct Figure {
    std::string row;
    std::string folder;  // under the bundle, ending in "/"
    std::string sheet;
    std::string animation;
    std::vector<std::string> plays;
};

// The demo's troop and effect tables read from a copy of the built bundle.
class BuiltRigsTest : public tide::test::ContentSandboxTest {
protected:
    void SetUp() override
    {
        ContentSandboxTest::SetUp();
        sandbox.linkBuiltBundle(kBundle);
        tide::test::LogCapture log;
        loadTroopTables();
        loadBattleDisplayTables();
        ASSERT_EQ("", log.text());
    }
    void TearDown() override
    {
        clearBattleDisplayTables();
        clearTroopTables();
        ContentSandboxTest::TearDown();
    }

    // Every troop row (once, under its key) and every effect row of the demo tables; the HUD's
    // own effects under "res/anim/", where it reads them.
    static std::vector<Figure> figures()
    {
        std::vector<Figure> all;
        for (const auto& [key, row] : TroopTable) {
            if (row->key == key) {
                all.push_back({"troop.xml row " + key,
                               "download/troop_anim/",
                               row->sprites,
                               row->hanims,
                               {"idle", "atk", "hit", "die"}});
            }
        }
        const std::set<std::string> hud = {"fx_transition", "fx_transition_2", "fx_start"};
        for (const JsonCore::Value& effect : rowsOf(EffectTable)) {
            const std::string id = member(effect, "id");
            Figure figure{"effect.xml row " + id,
                          "download/troop_anim/",
                          member(effect, "spr"),
                          member(effect, "ani"),
                          {"run", "atk"}};
            if (hud.count(id) != 0) {
                figure.folder = "res/anim/";
                figure.plays =
                    id == "fx_start" ? std::vector<std::string>{"run"} : std::vector<std::string>{"run3", "run2"};
            }
            all.push_back(figure);
        }
        return all;
    }
};

TEST_F(BuiltRigsTest, EveryFigureATableNamesIsMadeAndReadsThroughTheEngine)
{
    const std::vector<Figure> all = figures();
    ASSERT_GE(all.size(), 20u);
    for (const Figure& figure : all) {
        SCOPED_TRACE(figure.row + ": " + figure.folder + figure.sheet);
        tide::test::LogCapture log;
        const TDHierarchiesSpriteSheet sheet(kBundle + figure.folder + figure.sheet);
        const TDHierarchiesSpriteAnimation document(kBundle + figure.folder + figure.animation);
        EXPECT_FALSE(sheet.isMalformed());
        EXPECT_FALSE(document.isMalformed());
        EXPECT_EQ("", log.text());

        // The sheet's picture is a PNG of the size the sheet gives.
        const tide::test::PngPicture picture = tide::test::readPng(kBundle + figure.folder + sheet.getImageName());
        EXPECT_GT(sheet.getWidth(), 0);
        EXPECT_EQ(sheet.getWidth(), picture.width);
        EXPECT_EQ(sheet.getHeight(), picture.height);

        // Every picture the document shows is a rectangle of the sheet.
        ASSERT_GT(document.getSymbolCount(), 0u);
        for (unsigned i = 0; i < document.getSymbolCount(); ++i) {
            TDHierarchiesSpriteAnimation::Item item;
            ASSERT_TRUE(document.getItem(i, item));
            TDHierarchiesSpriteSheet::SpriteDef rectangle;
            EXPECT_TRUE(sheet.getDefinition(item.name, rectangle)) << item.name;
        }

        // The animations the battle plays by name last a while, and only "idle" loops.
        ASSERT_GT(document.getFrameRate(), 0u);
        for (const std::string& name : figure.plays) {
            SCOPED_TRACE(name);
            TDHierarchiesSpriteAnimation::Animation animation;
            ASSERT_TRUE(document.getAnimation(name, animation));
            const float seconds = static_cast<float>(animation.endFrameIndex + 1 - animation.startFrameIndex) /
                                  static_cast<float>(document.getFrameRate());
            EXPECT_GT(seconds, 0.0f);
            EXPECT_EQ(name == "idle", animation.loop);
            // Something shows on the animation's frames.
            std::vector<std::vector<TDHierarchiesSpriteAnimation::Element>> layers;
            EXPECT_GT(document.getFrameElements(animation.startFrameIndex + 1, layers), 0);
        }
        if (figure.folder == "res/anim/" && figure.plays.front() == "run3") {
            // The opening shows frame 26 before it plays "run3".
            EXPECT_GT(document.getFrameCount(), 26);
        }
    }
}

TEST_F(BuiltRigsTest, AFightsTimingHoldsForEveryTroop)
{
    // A melee attack outlasts the 0.5 s run to the target; hits and deaths end well within the
    // second the battle waits for a report.
    for (const Figure& figure : figures()) {
        if (figure.plays.front() != "idle") {
            continue;
        }
        SCOPED_TRACE(figure.row);
        const TDHierarchiesSpriteAnimation document(kBundle + figure.folder + figure.animation);
        auto seconds = [&document](const char* name) {
            TDHierarchiesSpriteAnimation::Animation animation;
            document.getAnimation(name, animation);
            return static_cast<float>(animation.endFrameIndex + 1 - animation.startFrameIndex) /
                   static_cast<float>(document.getFrameRate());
        };
        EXPECT_GT(seconds("atk"), 0.5f);
        EXPECT_LT(seconds("atk"), 1.0f);
        EXPECT_LT(seconds("hit"), 1.0f);
        EXPECT_LT(seconds("die"), 1.0f);
    }
}

TEST_F(BuiltRigsTest, TheFieldsPicturesAndTheEffectsSoundsAreMade)
{
    for (const char* made : {"game_common/touying .png", "game_common/fgb_012_top.png"}) {
        EXPECT_GT(tide::test::readPng(kBundle + made).width, 0) << made;
    }
    for (const JsonCore::Value& effect : rowsOf(EffectTable)) {
        const std::string sound = member(effect, "sound");
        if (sound != "0") {
            EXPECT_TRUE(tide::test::FileSandbox::exists(kBundle + "res/sound/" + sound))
                << member(effect, "id") << ": " << sound;
        }
    }
    // Each troop type's own attack names an effect of the table.
    for (const JsonCore::Value& fight : rowsOf(EffectFightTable)) {
        bool found = false;
        for (const JsonCore::Value& effect : rowsOf(EffectTable)) {
            found = found || member(effect, "id") == fight.getString();
        }
        EXPECT_TRUE(found) << fight.getString();
    }
}

}  // namespace
