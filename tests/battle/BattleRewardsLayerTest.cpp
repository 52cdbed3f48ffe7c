/*
 * Opens the rewards pop-up by name over a test scene and checks what it shows for an award and how
 * it goes away. The fixture first seeds the shared item, resource and card tables, since the
 * pop-up looks an award's key up there. One test runs a table of awards through the same pop-up
 * and compares picture, quality frame, name, colour, count, description and log. The other taps it
 * shut and follows the battle record, which outlives the tap but not the layer.
 */
#include "battle/BattleRewardsLayer.h"

#include <gtest/gtest.h>

#include <memory>

#include "data/CardTables.h"
#include "data/ItemTables.h"
#include "engine/core/TDWeakRef.h"
#include "engine/render/TDLabelTTF.h"
#include "engine/render/TDTextureCache.h"
#include "foundation/GameUtils.h"
#include "tests/battle/ResultScreenTestSupport.h"
#include "tests/shell/ViewTestSupport.h"
#include "tests/support/LogCapture.h"

namespace tide::test {
namespace {

JsonCore::Value awardOf(const std::string& json)
{
    JsonCore::Value award;
    award.loadFromString(json);
    return award;
}

class BattleRewardsLayerTest : public ResultScreenTest {
protected:
    void SetUp() override
    {
        ResultScreenTest::SetUp();
        ItemResourcesTable["copper"] = itemRow("@res_copper", "res_copper.png", 1);
        ItemTable["material_iron"] = itemRow("@material_iron", "material_iron.png", 4);
        // Quality 9 lies outside the six frames, so this row keeps its picture and name but shows
        // no frame and logs a line.
        ItemTable["material_odd"] = itemRow("@material_odd", "material_iron.png", 9);
        auto card = std::make_unique<CardRow>();
        card->key = "card_1001";
        card->name = "@card_name_1001";
        card->desc = "@card_name_1001_desc";
        card->pic_small = "card_small_1001.png";
        card->quality = 5;
        // Copied first, because the order in which call arguments are evaluated is unspecified:
        // card->key read beside std::move(card) could meet an emptied pointer.
        const std::string key = card->key;
        CardTable.insert(key, std::move(card));
    }
    // As the chapter screen opens it: by name, handing it the award.
    BattleRewardsLayer* openRewards(const JsonCore::Value& award)
    {
        JsonCore::Value args;
        args["award"] = award;
        auto* rewards = dynamic_cast<BattleRewardsLayer*>(openNamed("BattleRewardsLayer", scene, args));
        frame();
        return rewards;
    }
};

TEST_F(BattleRewardsLayerTest, EachKindOfAwardShowsItsPictureNameCountAndDescription)
{
    struct Case {
        const char* award;
        const char* picture;  // under its folder; the "nothing" picture of "item/" when null
        const char* folder;
        const char* name;
        tdColor3B colour;
        int frame;  // the quality frame shown, 0 for none
        const char* count;
        const char* logLine;
    };
    const Case cases[] = {
        {R"({"type":"copper","num":500})",
         "res_copper.png",
         "item/",
         "@res_copper",
         {193, 193, 193},
         1,
         "x500",
         nullptr},
        {R"({"type":"card","key":"card_1001","num":1})",
         "card_small_1001.png",
         "char/",
         "@card_name_1001",
         {255, 0, 255},
         5,
         "x1",
         nullptr},
        {R"({"type":"item","key":"material_iron","num":3})",
         "material_iron.png",
         "item/",
         "@material_iron",
         {0, 255, 255},
         4,
         "x3",
         nullptr},
        {R"({"type":"trinket","num":2})", nullptr, "item/", "", {0, 0, 0}, 0, "x2", "award of unknown type 'trinket'"},
        {R"({"type":"item","key":"material_missing"})",
         nullptr,
         "item/",
         "",
         {0, 0, 0},
         0,
         "x0",
         "no item row for key 'material_missing'"},
        {R"({"type":"item","key":"material_odd","num":1})",
         "material_iron.png",
         "item/",
         "@material_odd",
         {255, 255, 0},
         0,
         "x1",
         "no frame for quality 9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.award);
        // Made anew for each award, before the pop-up opens, so a line logged for an earlier case
        // cannot satisfy this one.
        LogCapture log;
        BattleRewardsLayer* rewards = openRewards(awardOf(c.award));
        log.text();  // the capture ends: what fails below is seen
        ASSERT_NE(rewards, nullptr);
        EXPECT_TRUE(rewards->unboundNames().empty());
        if (c.logLine != nullptr) {
            EXPECT_TRUE(log.contains(c.logLine)) << log.text();
        }
        auto* icon = dynamic_cast<TDSprite*>(named("RewardsIcon"));
        ASSERT_NE(icon, nullptr);
        const std::string picture = c.picture != nullptr ? c.picture : "item_nothing.jpg";
        // The cache returns one texture per path, so equal pointers mean the icon shows this very
        // picture.
        EXPECT_EQ(TDTextureCache::sharedTextureCache()->addImage(resolveResourcePath(picture, c.folder).c_str()),
                  icon->getTexture());
        // All six are checked, not just the expected one: for quality 4 only frame 4 may show, and
        // with c.frame 0 none may.
        for (int quality = 1; quality <= 6; ++quality) {
            EXPECT_EQ(quality == c.frame, visibleAt(icon->getParent(), {quality})) << "frame " << quality;
        }
        EXPECT_TRUE(named("AwardGroup")->isVisible());
        EXPECT_FALSE(named("ExtraAwardRow")->isVisible());
        EXPECT_EQ(c.name, shownText("AwardNameLabel"));
        const tdColor3B colour = static_cast<TDLabelTTF*>(named("AwardNameLabel"))->getColor();
        EXPECT_EQ(c.colour.r, colour.r);
        EXPECT_EQ(c.colour.g, colour.g);
        EXPECT_EQ(c.colour.b, colour.b);
        EXPECT_EQ(c.count, shownText("AwardCountLabel"));
        // The expected text is the name plus a suffix, so "@res_copper" gives "@res_copper_desc";
        // an award without a row has an empty name and must have an empty description too.
        EXPECT_EQ(c.name[0] != '\0' ? std::string(c.name) + "_desc" : "", shownText("AwardDescLabel"));
        // Taken out before the next award, so that named() finds the new pop-up's nodes and not
        // these.
        rewards->removeFromParentAndCleanup(true);
    }
}

TEST_F(BattleRewardsLayerTest, ATapAnywhereClosesItAndTheBattleRecordGoesWithIt)
{
    TouchCounter* behind = TouchCounter::create();
    scene->addChild(behind);
    // Beside the board and on it.
    for (const auto& [x, y] : {std::pair{60.0f, 60.0f}, std::pair{480.0f, 320.0f}}) {
        SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
        record() = battleRecordOfType(7);
        BattleRewardsLayer* rewards = openRewards(awardOf(R"({"type":"copper","num":500})"));
        ASSERT_NE(rewards, nullptr);
        TDWeakRef alive(rewards);
        tap(x, y);
        EXPECT_FALSE(scene->getChildren()->containsObject(rewards));
        EXPECT_FALSE(record().isNull());  // until the pop-up is gone
        // The pool still holds the layer after the tap; draining it destroys the layer, and the
        // record goes then.
        drainPool();
        EXPECT_TRUE(alive.expired());
        EXPECT_TRUE(record().isNull());
    }
    // Stays 0 over both taps: the pop-up takes the touch and the node beneath never sees it begin.
    EXPECT_EQ(0, behind->began);
}

}  // namespace
}  // namespace tide::test
