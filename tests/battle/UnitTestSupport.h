#pragma once

#include <png.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "battle/CorpUnit.h"
#include "battle/HeroUnit.h"
#include "data/BattleDisplayTables.h"
#include "data/CardTables.h"
#include "data/TroopTables.h"
#include "foundation/GameSound.h"
#include "state/scene/PlayerLoadData.h"
#include "tests/battle/BattleTestSupport.h"
#include "tests/platform/ImageFixtures.h"
#include "tests/shell/ScreenTestSupport.h"
#include "tests/support/BattleTableWriter.h"
#include "tests/support/CompiledLayouts.h"
#include "tests/support/FileSandbox.h"

namespace tide::test {

// Sides and hero units on the headless context over a bundle of their own: two cards, a
// melee troop with the test figure, the unit table's five-soldier formation ("1", the
// default) and one-soldier sea-monster formation ("3"), an effect table whose second entry
// has a figure, the entrance card layout as the build compiles it and the hp bar pictures.
// The core and HUD doors note what the units tell them.
class UnitTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        useResourceRoot(sandbox.bundlePath());
        soundEffectSwitch = 0;
        current = this;
        const std::string data = sandbox.bundlePath() + "download/data/";
        sandbox.write(data + "card.xml", cardTableXml({{"hero_a", "@hero_a", "hero_a.png", 3, 2, 1200, "troop_sword"},
                                                       {"hero_b", "@hero_b", "hero_b.png", 4, 1, 800, "troop_sword"}}));
        sandbox.write(data + "troop.xml",
                      troopTableXml({{"troop_sword", 1, "troop_sword.sprites", "troop_sword.hanims", "1", "", "", ""},
                                     {"troop_lost", 4, "troop_lost.sprites", "troop_lost.hanims", "1", "", "", ""}}));
        sandbox.write(data + "unit.xml", unitTableXml("1", {{"1", 5, "0.8", "0,-30,30,-30,30", "0,20,20,-20,-20"},
                                                            {"3", 1, "1.5", "4", "6"}}));
        sandbox.write(data + "effect.xml", effectTableXml({"fx_hit"}, {{"fx_none", "fx_none.sprites", "fx_none.hanims"},
                                                                       {"fx_hit", "fx_hit.sprites", "fx_hit.hanims"}}));
        writeTroopFigure(sandbox, "troop_sword");
        writeTroopFigure(sandbox, "fx_hit");
        loadCardTables();
        loadTroopTables();
        loadBattleDisplayTables();
        sandbox.write(sandbox.bundlePath() + "res/tdb/31_zhandou_kapai_fx.tdbi",
                      compiledLayout(layoutSource(contentLayoutSource("31_zhandou_kapai_fx"))));
        writePicture("res/tdb/tdbResources/12_guanka/12_00tiao1.png", 100, 10);
        writePicture("res/tdb/tdbResources/12_guanka/12_00tiao2.png", 96, 6);
        BattleUnitDoors doors;
        doors.unitActionDone = [](BattleCore* reporter) {
            EXPECT_EQ(reporter, core());
            ++current->reports;
        };
        doors.sidePanel = [](BattleCore* reporter, const JsonCore::Value& info) {
            EXPECT_EQ(reporter, core());
            current->panels.push_back(info);
        };
        doors.battleType = [](BattleCore*) { return current->battleType; };
        setBattleUnitDoors(doors);
    }
    void TearDown() override
    {
        current = nullptr;
        ScreenTest::TearDown();
    }

    // The core the sides are built for: a token the doors compare, never reached.
    static BattleCore* core()
    {
        static char token;
        return reinterpret_cast<BattleCore*>(&token);
    }

    void writePicture(const std::string& path, int width, int height)
    {
        PngSpec picture;
        picture.width = width;
        picture.height = height;
        picture.colorType = PNG_COLOR_TYPE_RGBA;
        picture.samples.assign(static_cast<size_t>(width * height * 4), 200);
        sandbox.write(sandbox.bundlePath() + path, makePNG(picture));
    }

    // A warrior info as the record carries it (without "ID").
    static JsonCore::Value warrior(const std::string& card, int hp, int maxHp, int lineupIndex,
                                   const std::string& troop = "troop_sword")
    {
        JsonCore::Value info;
        info["key"] = JsonCore::Value(card);
        info["troop"] = JsonCore::Value(troop);
        info["hp"] = JsonCore::Value(hp);
        info["max_hp"] = JsonCore::Value(maxHp);
        info["lineup_index"] = JsonCore::Value(lineupIndex);
        return info;
    }

    // A side of the warriors by formation slot (each slot's node tag is 10 + slot), led by the
    // warrior of leaderSlot; built, not yet on the scene.
    CorpUnit* buildSide(int side, const std::map<int, JsonCore::Value>& warriors, int leaderSlot = 1,
                        const char* username = nullptr)
    {
        JsonCore::Value formation;
        JsonCore::Value infos;
        for (const auto& entry : warriors) {
            formation[std::to_string(entry.first)] = JsonCore::Value(10 + entry.first);
            infos[std::to_string(entry.first)] = entry.second;
        }
        if (username != nullptr) {
            formation["username"] = JsonCore::Value(username);
        }
        JsonCore::Value basic;
        basic["leader"] = JsonCore::Value(leaderSlot);
        CorpUnit* corp = CorpUnit::create(core());
        builtUnits = corp->buildUnits(formation, infos, basic, side);
        return corp;
    }
    // The side on the scene: its units enter.
    CorpUnit* enterSide(int side, const std::map<int, JsonCore::Value>& warriors, int leaderSlot = 1)
    {
        CorpUnit* corp = buildSide(side, warriors, leaderSlot);
        scene->addChild(corp, side, side);
        return corp;
    }
    // One unit of side 0 in slot 1 that has entered and shows its troop.
    SamuriUnit* standingUnit(int hp = 1000, int maxHp = 1000)
    {
        CorpUnit* corp = enterSide(0, {{1, warrior("hero_a", hp, maxHp, 1)}});
        play(1.6f);
        return corp->getUnitAt(0);
    }

    static std::vector<int> soldierActions(SamuriUnit* unit)
    {
        std::vector<int> actions;
        for (SoldierUnit* soldier : unit->getSoldiers()) {
            actions.push_back(soldier->getAction());
        }
        return actions;
    }

    // Game time passes in whole frames, at least the given seconds; only the last is drawn,
    // for the pictures read after it.
    void play(float seconds)
    {
        const int count = static_cast<int>(std::ceil(seconds / kFrame - 1e-3f));
        for (int i = 1; i < count; ++i) {
            stepUndrawn(director, kFrame);
        }
        if (count > 0) {
            frame();
        }
    }

public:
    // What the doors and the card filler heard.
    FileSandbox sandbox;
    int reports = 0;
    std::vector<JsonCore::Value> panels;
    int battleType = 0;
    int builtUnits = -1;
    static inline UnitTest* current = nullptr;
};

}  // namespace tide::test
