// What the player sees of a battle: the shipped opening demonstration drawn on the headless
// context over the built bundle. A picture of the fight is compared with the same frame drawn
// without the fighters (or without the effects), so the pixels that differ are theirs alone.
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "battle/BattleCore.h"
#include "battle/BattleRecord.h"
#include "battle/HeroUnit.h"
#include "battle/JsonMembers.h"
#include "data/BattleDisplayTables.h"
#include "data/TroopTables.h"
#include "engine/core/TDArray.h"
#include "engine/core/TDDirector.h"
#include "engine/platform/TDImage.h"
#include "tests/battle/BattleStage.h"
#include "tests/support/FileSandbox.h"
#include "tests/support/HeadlessGL.h"

namespace tide::test {
namespace {

using Frame = std::vector<uint8_t>;

struct Colour {
    int r, g, b;
};

Frame drawnPixels()
{
    Frame pixels(static_cast<size_t>(HeadlessGL::kWidth) * HeadlessGL::kHeight * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, HeadlessGL::kWidth, HeadlessGL::kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

// The opaque colours of a generated sheet's picture: what its figure is painted in.
std::vector<Colour> paletteOf(const std::string& picturePath)
{
    const std::string bytes = FileSandbox::read(picturePath);
    auto* image = new TDImage();
    std::vector<Colour> palette;
    if (image->initWithImageData(bytes.data(), static_cast<int>(bytes.size()), ImageFormatPNG)) {
        std::set<int> seen;
        const unsigned char* data = image->getData();
        for (unsigned i = 0; i + 3 < image->getDataLength(); i += 4) {
            const int key = data[i] << 16 | data[i + 1] << 8 | data[i + 2];
            if (data[i + 3] == 255 && seen.insert(key).second) {
                palette.push_back({data[i], data[i + 1], data[i + 2]});
            }
        }
    }
    image->release();
    return palette;
}

// A box of the screen in points, origin bottom left as GL counts.
struct Box {
    float left, bottom, right, top;
};

class BattlePictureTest : public DemoBattleStageTest {
protected:
    void SetUp() override
    {
        DemoBattleStageTest::SetUp();
        JsonCore::Value file;
        file.loadFromString(FileSandbox::read(std::string(HARBOUR_CONTENT_DIR) + "/data/json/battle_show_model.json"));
        demonstration = jsonMember(jsonMember(file, "data"), "battle_data");
        demonstration["type"] = JsonCore::Value(kBattleTypeOpeningDemo);
    }

    // The formation place of a slot (1 to 9) of a side, as the unit table lays it out.
    static TDPoint placeOf(int side, int slot)
    {
        auto measure = [](const char* name) { return static_cast<float>(UnitTable["phone"][name].getDouble()); };
        const float column = static_cast<float>((slot - 1) / 3);
        const float row = static_cast<float>((slot - 1) % 3);
        const float a =
            480 - 480 * measure("ax") + measure("ex") + measure("ox") * (1 - column) + measure("uw") * (row - 1);
        return TDPoint(side == 0 ? std::floor(a) : std::floor(960 - a),
                       std::floor(640 * measure("ay") + measure("ey") + measure("uh") * (1 - column)));
    }

    // The part of the screen a troop standing on the place covers: its three figures side by
    // side, their shadows, and the hit-point bar over them.
    static Box troopBox(const TDPoint& place) { return {place.x - 62, place.y - 12, place.x + 62, place.y + 80}; }

    // Pixels of the box that differ between the two frames and, with a palette, are near one
    // of its colours.
    static int differing(const Frame& with, const Frame& without, const Box& box,
                         const std::vector<Colour>* palette = nullptr)
    {
        int count = 0;
        for (int y = std::max(0, static_cast<int>(box.bottom));
             y < std::min(HeadlessGL::kHeight, static_cast<int>(box.top)); ++y) {
            for (int x = std::max(0, static_cast<int>(box.left));
                 x < std::min(HeadlessGL::kWidth, static_cast<int>(box.right)); ++x) {
                const size_t at = (static_cast<size_t>(y) * HeadlessGL::kWidth + x) * 4;
                const bool changed = std::abs(with[at] - without[at]) + std::abs(with[at + 1] - without[at + 1]) +
                                         std::abs(with[at + 2] - without[at + 2]) >
                                     6;
                if (!changed) {
                    continue;
                }
                bool matches = palette == nullptr;
                for (size_t i = 0; !matches && palette != nullptr && i < palette->size(); ++i) {
                    const Colour& c = (*palette)[i];
                    matches =
                        std::abs(with[at] - c.r) + std::abs(with[at + 1] - c.g) + std::abs(with[at + 2] - c.b) <= 12;
                }
                count += matches ? 1 : 0;
            }
        }
        return count;
    }

    // The frame as drawn, then again with the nodes hidden (no game time passes between).
    std::pair<Frame, Frame> drawnWithAndWithout(const std::vector<TDNode*>& nodes)
    {
        director->drawScene();
        const Frame with = drawnPixels();
        for (TDNode* node : nodes) {
            node->setVisible(false);
        }
        director->drawScene();
        const Frame without = drawnPixels();
        for (TDNode* node : nodes) {
            node->setVisible(true);
        }
        return {with, without};
    }

    std::vector<Colour> troopPalette(const std::string& troopKey) const
    {
        const TroopRow* row = TroopTable.find(troopKey);
        EXPECT_NE(row, nullptr) << troopKey;
        return row != nullptr ? paletteOf(sandbox.bundlePath() + "download/troop_anim/" +
                                          row->sprites.substr(0, row->sprites.rfind('.')) + ".png")
                              : std::vector<Colour>();
    }

    JsonCore::Value demonstration;
};

TEST_F(BattlePictureTest, FightersStandOnTheirOccupiedPlacesAndNowhereElse)
{
    ASSERT_NE(stage(demonstration), nullptr);
    ASSERT_GE(ticksUntilPlaying(), 0);
    BattleCore* battle = core();
    const auto [with, without] = drawnWithAndWithout({battle->getChildByTag(0), battle->getChildByTag(1)});

    for (int side = 0; side < kBattleSideCount; ++side) {
        const BattleSide& formation = battle->getBattle().sides[side];
        for (int slot = 1; slot <= kFormationSlotCount; ++slot) {
            SCOPED_TRACE("side " + std::to_string(side) + " slot " + std::to_string(slot));
            const TDPoint place = placeOf(side, slot);
            const BattleWarrior* warrior = formation.warriorAtSlot(slot);
            if (warrior == nullptr) {
                EXPECT_EQ(0, differing(with, without, troopBox(place)));
                continue;
            }
            SamuriUnit* unit = battle->unitById(warrior->unitId);
            ASSERT_NE(unit, nullptr);
            EXPECT_NEAR(place.x, unit->getPositionX(), 1.0f);
            EXPECT_NEAR(place.y, unit->getPositionY(), 1.0f);
            // The troop's figures, in the colours their rig paints them.
            const std::vector<Colour> palette = troopPalette(warrior->troopKey);
            ASSERT_FALSE(palette.empty());
            EXPECT_GT(differing(with, without, troopBox(place), &palette), 400);
        }
    }
}

TEST_F(BattlePictureTest, ASkillsHitEffectIsDrawnOverEachOfItsTargets)
{
    ASSERT_NE(stage(demonstration), nullptr);
    // The captain's broadside: its hits burst over each of the three pirate crews.
    int skillStep = -1;
    const std::vector<BattleStep>& steps = core()->getBattle().steps;
    for (size_t i = 0; i < steps.size() && skillStep < 0; ++i) {
        skillStep = steps[i].targets.size() == 3 ? static_cast<int>(i) : -1;
    }
    ASSERT_GE(skillStep, 0);
    int ticks = 0;
    while (!(core()->getStepIndex() == skillStep && core()->getPhase() >= kPhaseHits &&
             core()->getEffectSlots().used() == 3) &&
           ticks < 20000) {
        tick();
        ++ticks;
    }
    ASSERT_LT(ticks, 20000) << finalState();
    // Some way into the burst, while it is at its largest and not yet fading.
    for (int i = 0; i < 18; ++i) {
        tick();
    }
    std::vector<TDNode*> effects;
    const EffectSlots& slots = core()->getEffectSlots();
    for (int slot = 0; slot < kEffectSlotCount; ++slot) {
        if (slots.at(slot) != -1) {
            effects.push_back(core()->getChildByTag(slots.at(slot)));
        }
    }
    ASSERT_EQ(3u, effects.size());
    const auto [with, without] = drawnWithAndWithout(effects);
    const std::vector<Colour> burst = paletteOf(sandbox.bundlePath() + "download/troop_anim/fx_blast.png");
    ASSERT_FALSE(burst.empty());
    for (const std::string& id : steps[static_cast<size_t>(skillStep)].targets) {
        SCOPED_TRACE(id);
        const TDPoint target = core()->unitById(id)->getPosition();
        // The burst stands a little over the target's feet, where the battle puts hit effects.
        const Box over = {target.x - 30, target.y + 14, target.x + 30, target.y + 74};
        EXPECT_GT(differing(with, without, over, &burst), 300);
    }
}

}  // namespace
}  // namespace tide::test
