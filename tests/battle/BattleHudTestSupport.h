#pragma once

#include <png.h>

#include <filesystem>
#include <string>
#include <vector>

#include "battle/BMMain.h"
#include "battle/BattleCoreDoor.h"
#include "battle/BattleHudDoors.h"
#include "data/BattleDisplayTables.h"
#include "data/CardTables.h"
#include "data/VipTables.h"
#include "engine/core/TDScheduler.h"
#include "engine/layouts/TDControlButton.h"
#include "engine/render/TDLabelTTF.h"
#include "foundation/TextLookup.h"
#include "shell/kit/RisingTextLayer.h"
#include "state/scene/PlayerLoadData.h"
#include "tests/battle/BattleTestSupport.h"
#include "tests/platform/ImageFixtures.h"
#include "tests/shell/ScreenTestSupport.h"
#include "tests/support/BattleRecordBuilder.h"
#include "tests/support/BattleTableWriter.h"
#include "tests/support/FileSandbox.h"

namespace tide::test {

// The battle core as the HUD and its bar see it: a node that notes what they ask of it.
class FakeBattleCore : public TDNode, public BattleCoreDoor {
public:
    int getBattleState() const override { return state; }
    void setBattleState(int value) override { state = value; }
    void setPlaySpeed(float speed) override { playSpeed = speed; }
    int createCorps(const JsonCore::Value& playerGroupInfo, const JsonCore::Value& playerWarriorInfos,
                    const JsonCore::Value& playerBasicInfo, const JsonCore::Value& oppGroupInfo,
                    const JsonCore::Value& oppWarriorInfos, const JsonCore::Value& oppBasicInfo) override
    {
        ++corpsBuilt;
        playerWarriors = playerWarriorInfos;
        oppWarriors = oppWarriorInfos;
        playerLeader = playerBasicInfo;
        return 0;
    }
    int registerUnits() override
    {
        // The units are registered right after the sides are built.
        registeredAfterBuilding = corpsBuilt > 0;
        return 0;
    }

    int state = kBattleStateIdle;
    float playSpeed = 2.0f;
    int corpsBuilt = 0;
    bool registeredAfterBuilding = false;
    JsonCore::Value playerWarriors;
    JsonCore::Value oppWarriors;
    JsonCore::Value playerLeader;
};

// The floating tip shown now, or "" when none is.
inline std::string shownTip()
{
    RisingTextLayer* tips = RisingTextLayer::existingLayer();
    TDNode* tip = tips != nullptr ? tips->getTipContainer() : nullptr;
    std::string text;
    if (tip != nullptr && tip->getChildren() != nullptr) {
        for (TDObject* child : *tip->getChildren()) {
            if (auto* label = dynamic_cast<TDLabelTTF*>(child)) {
                text = label->getString();
            }
        }
    }
    return text;
}
// Takes the tip away, so the next one is seen afresh.
inline void clearTip()
{
    RisingTextLayer* tips = RisingTextLayer::existingLayer();
    if (TDNode* tip = tips != nullptr ? tips->getTipContainer() : nullptr) {
        tip->removeFromParentAndCleanup(true);
    }
}

// The HUD and its bar on the headless context, over a sandbox holding their built layouts,
// the battle tables (three speeds unlocking at levels 1, 10 and 30 with rates 1, 2 and 4)
// and a record the test describes. Texts read "<key>" with their placeholders kept.
class BattleHudTest : public ScreenTest {
protected:
    // The speed bar's buttons, each child 0 of its group.
    static extension::TDControlButton* speedButton(TDNode* bar)
    {
        return nodeAtPath<extension::TDControlButton>(bar, {BMMain::kSpeedGroupTag, 0});
    }
    static extension::TDControlButton* skipButton(TDNode* bar)
    {
        return nodeAtPath<extension::TDControlButton>(bar, {BMMain::kSkipGroupTag, 0});
    }

    void SetUp() override
    {
        ScreenTest::SetUp();
        useResourceRoot(sandbox.bundlePath());
        for (const char* layout : {"12_guanka_dz", "31_zhandou_shanghai"}) {
            copyBuiltLayout(layout);
        }
        writeSpeeds({{1, 1, 1}, {2, 2, 10}, {3, 4, 30}});
        writeTable("card.xml",
                   cardTableXml({{"card_captain", "@name_captain", "captain.png", 4, 3, 1000, "troop_sword"},
                                 {"card_pirate", "@name_pirate", "pirate.png", 2, 0, 800, "troop_sword"}}));
        loadCardTables();
        setTextLookup([](const std::string& key) { return "<" + key + ">"; });
        setHudBattleRecordSource(&record);
        setHudMissionStarsSource(&missionStars);
        player().level = 50;
        useRecord(battle(kBattleTypeMission));
        core = new FakeBattleCore();
    }
    void TearDown() override
    {
        core->release();
        setHudBattleRecordSource(nullptr);
        setHudMissionStarsSource(nullptr);
        ScreenTest::TearDown();
    }

    // The built layout of that name joins the sandbox's resource root.
    void copyBuiltLayout(const std::string& layout) const
    {
        const std::string built = std::string(HARBOUR_BUNDLE_DIR) + "res/tdb/" + layout + ".tdbi";
        std::filesystem::create_directories(sandbox.bundlePath() + "res/tdb");
        std::filesystem::copy_file(built, sandbox.bundlePath() + "res/tdb/" + layout + ".tdbi");
    }

    static PlayerRecord& player() { return PlayerLoadData::sharedPlayerLoadData()->record; }
    static float timeScale() { return TDDirector::sharedDirector()->getScheduler()->getTimeScale(); }

    void writeTable(const std::string& file, const std::string& xml) const
    {
        sandbox.write(sandbox.bundlePath() + "download/data/" + file, xml);
    }
    void writeSpeeds(const std::vector<SpeedSpec>& speeds) const
    {
        writeTable("fight_speed.xml", fightSpeedTableXml(speeds));
        clearBattleDisplayTables();
        loadBattleDisplayTables();
    }
    // A solid picture of the colour at the path under the bundle.
    void writePicture(const std::string& path, int width, int height, uint8_t r, uint8_t g, uint8_t b) const
    {
        PngSpec picture;
        picture.width = width;
        picture.height = height;
        picture.colorType = PNG_COLOR_TYPE_RGBA;
        for (int i = 0; i < width * height; ++i) {
            picture.samples.insert(picture.samples.end(), {r, g, b, 255});
        }
        sandbox.write(sandbox.bundlePath() + path, makePNG(picture));
    }

    // A battle of the type: the captain leads side 0 from slot 2, the pirate side 1 from
    // slot 5, each with the given number of units.
    static BattleRecordBuilder battle(int type, int playerUnits = 1, int oppUnits = 1)
    {
        BattleRecordBuilder builder(type);
        builder.leader(0, 2).leader(1, 5);
        for (int i = 0; i < playerUnits; ++i) {
            builder.unit(0, warrior(2 + i, i == 0 ? "card_captain" : "card_pirate", "troop_sword", 1000));
        }
        for (int i = 0; i < oppUnits; ++i) {
            builder.unit(1, warrior(i < 4 ? 5 + i : i - 3, "card_pirate", "troop_sword", 800));
        }
        return builder;
    }
    void useRecord(const BattleRecordBuilder& builder) { record = builder.record(); }

    FileSandbox sandbox;
    JsonCore::Value record;
    int missionStars = 0;
    // Held by the test (and by the scene once added).
    FakeBattleCore* core = nullptr;
};

}  // namespace tide::test
