/*
 * Checks the helpers that turn table rows and the player's record into what a view shows:
 * pictures, item counts, currency balances, icons and names, and troop values. A test first writes
 * small PNG files, table rows or record fields, then calls a helper and looks at the node, the
 * returned value or the log. The PNGs differ in size, so a node's measurements tell which picture
 * it ended up with. Tables and record are shared state, so the fixture clears up after a test.
 */
#include "shell/kit/GameResources.h"

#include <gtest/gtest.h>

#include <string>

#include "data/ItemTables.h"
#include "data/TroopTables.h"
#include "engine/render/TDLabelTTF.h"
#include "engine/render/TDMenuItemImage.h"
#include "engine/render/TDSprite.h"
#include "foundation/GameUtils.h"
#include "tests/shell/ViewTestSupport.h"
#include "tests/support/ContentTexts.h"
#include "tests/support/LogCapture.h"

namespace {

class GameResourcesTest : public tide::test::ViewTest {
protected:
    // The level-up rows sit in a table that outlives the test, so they are dropped here; the base
    // class's own teardown runs last.
    void TearDown() override
    {
        TroopLvupTable.clear();
        ViewTest::TearDown();
    }
    // The name carries its folder ("item/sword.png") and the folder argument stays empty, so
    // expected paths go through the same resolution as the game's own.
    std::string picturePath(const std::string& name) { return getFullPath(name, ""); }
    // Indexing by an id that is not there yet creates the entry; a repeated id would overwrite the
    // earlier stack instead of adding one.
    void addItem(const std::string& id, const std::string& key, int num)
    {
        JsonCore::Value& item = record().items[id];
        item["key"] = key;
        item["num"] = num;
    }
};

TEST_F(GameResourcesTest, APictureFallsBackAndANodeThatCannotShowOneIsLeftAlone)
{
    // The widths 40, 20 and 8 identify the picture shown: its own, the fallback, or the one the
    // sprite started with.
    writePicture("item/sword.png", 40, 30);
    writePicture("item/item_nothing.png", 20, 10);
    writePicture("item/start.png", 8, 8);
    const std::string sword = picturePath("item/sword.png");
    const std::string nothing = picturePath("item/item_nothing.png");
    // "item/" is what a path becomes when the row names no picture: just the folder, which cannot
    // be read as an image, so the fallback is taken. An empty fallback fails in the same way as a
    // missing one.
    const struct {
        const char* name;
        std::string file;
        std::string fallback;
        bool shown;
        float width;  // of the frame shown after
    } cases[] = {
        {"its own picture", sword, nothing, true, 40},
        {"a missing picture", picturePath("item/missing.png"), nothing, true, 20},
        {"a row without a name", "item/", nothing, true, 20},
        {"neither", picturePath("item/missing.png"), picturePath("item/gone.png"), false, 8},
        {"no fallback", picturePath("item/missing.png"), "", false, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new sprite for each case starts at width 8, so 8 afterwards means that the failed call
        // left the old picture in place.
        tide::TDSprite* sprite = tide::TDSprite::createWithFile(picturePath("item/start.png").c_str());
        ASSERT_NE(nullptr, sprite);
        tide::test::LogCapture log;
        EXPECT_EQ(c.shown, showPictureOn(sprite, c.file, c.fallback));
        EXPECT_FLOAT_EQ(c.width, sprite->getContentSize().width);
        // The message is expected just when neither file can be read; falling back successfully
        // stays silent.
        EXPECT_EQ(!c.shown, log.contains("can be read"));
    }
    // A menu item takes it as its normal image; other nodes are not touched.
    tide::TDMenuItemImage* item = tide::TDMenuItemImage::create();
    // The item is created without any images, so the call has to supply the normal image itself
    // and not merely change an existing one.
    EXPECT_TRUE(showPictureOn(item, sword, nothing));
    ASSERT_NE(nullptr, item->getNormalImage());
    EXPECT_FLOAT_EQ(40, item->getNormalImage()->getContentSize().width);
    // A plain node has no picture to set and null has no node at all; both are answered with
    // false.
    EXPECT_FALSE(showPictureOn(tide::TDNode::create(), sword, nothing));
    EXPECT_FALSE(showPictureOn(nullptr, sword, nothing));
}

TEST_F(GameResourcesTest, OwnedItemsCountTheFirstStackOrEveryStack)
{
    // The ids go in as 3, 10, 7, 8, which is not their order as text. The first "scroll" stack is
    // therefore "10" with 5, not the first one added with 4, while the sum is 4 + 5 + 1 = 10.
    addItem("3", "scroll", 4);
    addItem("10", "scroll", 5);
    addItem("7", "medal", 2);
    addItem("8", "scroll", 1);
    const struct {
        const char* key;
        int first;
        int summed;
    } cases[] = {
        // In id order as the record keys them: "10" before "3".
        {"scroll", 5, 10},
        {"medal", 2, 2},
        {"none", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(c.first, firstStackCount(c.key));
        EXPECT_EQ(c.summed, ownedItemCount(c.key));
    }
    // Reading leaves the record as it was.
    EXPECT_EQ(4u, record().items.getSize());
}

TEST_F(GameResourcesTest, CurrenciesHaveABalanceAndAnIconByType)
{
    record().copper = 120;
    record().cash = 7;
    record().mana = 3;
    // "gold" and "renown" both come to 0 through value_or, so the kept flag tells a known currency
    // with an empty balance from a type that has no balance at all.
    const struct {
        const char* type;
        bool kept;
        int amount;
    } cases[] = {{"copper", true, 120}, {"cash", true, 7}, {"mana", true, 3}, {"gold", true, 0}, {"renown", false, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        const std::optional<int> balance = currencyBalance(c.type);
        EXPECT_EQ(c.kept, balance.has_value());
        EXPECT_EQ(c.amount, balance.value_or(0));
    }

    JsonCore::Value copper{JsonCore::Object()};
    // Each icon size has its own field in the row. The x50 file is named but not written, and its
    // path is still expected: the look-up resolves a name and leaves it to the caller to find out
    // whether the picture loads.
    copper["iconx30"] = "copper_x30.png";
    copper["iconx50"] = "copper_x50.png";
    ItemResourcesTable["copper"] = copper;
    writePicture("game_common/copper_x30.png", 30, 30);
    EXPECT_EQ(picturePath("game_common/copper_x30.png"), currencyIconPath("copper", CurrencyIcon::Small));
    EXPECT_EQ(picturePath("game_common/copper_x50.png"), currencyIconPath("copper", CurrencyIcon::Large));
    tide::test::LogCapture log;
    // A currency without a row gives an empty path, and the log names both the field and the type
    // that were looked for.
    EXPECT_EQ("", currencyIconPath("rum", CurrencyIcon::Small));
    EXPECT_TRUE(log.contains("no iconx30 icon for the currency \"rum\""));
}

// An amount of a currency reads with the currency's name over it: one caption, made once and
// renamed, in the amount's colour, above the amount; a currency the texts do not name shows its
// type, and a label of another kind shows the amount alone.
TEST_F(GameResourcesTest, ACurrencysAmountShowsWithItsNameOverIt)
{
    tide::test::loadShippedTexts();
    tide::TDLabelTTF* amount = tide::TDLabelTTF::createWithString("", "DejaVu Sans", 20);
    ASSERT_NE(nullptr, amount);
    amount->setColor(tide::tdColor3B{240, 220, 180});
    // The second call finds the caption that the first one made. Adding another would leave two
    // names drawn over each other, which the child count below rules out.
    showCurrencyAmount(amount, "copper", "52000");
    showCurrencyAmount(amount, "rum", "640");
    EXPECT_EQ("640", std::string(amount->getString()));
    ASSERT_EQ(1u, amount->getChildrenCount()) << "one caption, renamed";
    auto* caption = dynamic_cast<tide::TDLabelTTF*>(amount->getChildren()->objectAtIndex(0));
    ASSERT_NE(nullptr, caption);
    EXPECT_EQ(tide::test::shippedText("@res_rum"), std::string(caption->getString()));
    EXPECT_EQ(240, caption->getColor().r);
    EXPECT_LT(caption->getFontSize(), amount->getFontSize());
    // A child's position is measured from the lower left corner of its parent, so half the label's
    // height is the middle of the figures and a greater y lies above it.
    EXPECT_GT(caption->getPosition().y, amount->getContentSize().height / 2) << "over the amount";

    tide::test::LogCapture log;
    // The caption pointer taken earlier is read again after this call, so the caption must be
    // renamed in place and not replaced.
    showCurrencyAmount(amount, "pearl", "3");
    EXPECT_EQ("pearl", std::string(caption->getString()));
    EXPECT_TRUE(log.contains("no name for the currency \"pearl\""));
    tide::test::LogCapture otherLog;
    tide::TDSprite* notALabel = tide::TDSprite::create();
    showCurrencyAmount(notALabel, "copper", "1");
    EXPECT_EQ(0u, notALabel->getChildrenCount());
    EXPECT_TRUE(otherLog.contains("shown by no system-font label"));
    // A view may lack the label; a null one has to be tolerated without a crash.
    showCurrencyAmount(nullptr, "copper", "1");
}

// A currency's name comes from its resource row where it has one, else from "@res_" and the type.
TEST_F(GameResourcesTest, ACurrencyIsNamedByItsResourceRowOrByItsType)
{
    tide::test::loadShippedTexts();
    JsonCore::Value medal{JsonCore::Object()};
    medal["name"] = "@medal_1";
    ItemResourcesTable["medal_1"] = medal;
    // An empty row separates two cases: a row that exists but has no name must fall through to
    // "@res_cash" just as a missing row falls through to "@res_exp".
    ItemResourcesTable["cash"] = JsonCore::Value{JsonCore::Object()};
    EXPECT_EQ(tide::test::shippedText("@medal_1"), currencyName("medal_1"));
    EXPECT_EQ(tide::test::shippedText("@res_cash"), currencyName("cash")) << "a row without a name";
    EXPECT_EQ(tide::test::shippedText("@res_exp"), currencyName("exp")) << "no row";
}

// An amount of a currency is marked beside its figures: the currency's emblem at the open end
// of the label (after a left-aligned amount, before a right-aligned one), as tall as a line of
// it, or the currency's name where it has no emblem or the emblem does not load. One mark per
// label, following the amount's text; the label's own text is left as it is.
TEST_F(GameResourcesTest, AnAmountIsMarkedWithItsCurrencyBesideItsFigures)
{
    tide::test::loadShippedTexts();
    JsonCore::Value copper{JsonCore::Object()};
    copper["iconx30"] = "copper_x30.png";
    ItemResourcesTable["copper"] = copper;
    JsonCore::Value rum{JsonCore::Object()};
    rum["iconx30"] = "rum_gone_x30.png";  // named, never drawn
    ItemResourcesTable["rum"] = rum;
    writePicture("game_common/copper_x30.png", 30, 30);

    // The anchor stands for the alignment: 0 and 0.5 leave the right end open, 1 leaves the left
    // end open. When emblem is true the name stays unused.
    struct Case {
        const char* what;
        const char* type;
        float anchorX;
        bool emblem;       // else the name
        const char* name;  // its key
        bool before;
    };
    const Case cases[] = {
        {"an emblem after a left-aligned amount", "copper", 0, true, "", false},
        {"an emblem after a centred amount", "copper", 0.5f, true, "", false},
        {"an emblem before a right-aligned amount", "copper", 1, true, "", true},
        {"a currency without an emblem is named", "exp", 0, false, "@res_exp", false},
        {"an emblem that does not load gives way to the name", "rum", 1, false, "@res_rum", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tide::TDLabelTTF* amount = tide::TDLabelTTF::createWithString("24000", "DejaVu Sans", 20);
        ASSERT_NE(nullptr, amount);
        amount->setAnchorPoint(tide::TDPoint(c.anchorX, 0.5f));
        amount->setColor(tide::tdColor3B{255, 214, 120});
        markCurrency(amount, c.type);
        EXPECT_EQ("24000", std::string(amount->getString()));
        ASSERT_EQ(1u, amount->getChildrenCount());
        auto* mark = static_cast<tide::TDNode*>(amount->getChildren()->objectAtIndex(0));
        // The box is in the label's own coordinates, where the figures span 0 to size.width. A
        // mark before them must end below 0, and one after them must begin beyond the width.
        const tide::TDRect box = mark->boundingBox();
        const tide::TDSize size = amount->getContentSize();
        if (c.before) {
            EXPECT_LT(box.getMaxX(), 0.0f) << "clear of the first figure";
        } else {
            EXPECT_GT(box.getMinX(), size.width) << "clear of the last figure";
        }
        EXPECT_NEAR(size.height / 2, box.getMidY(), 0.5f) << "on the figures' line";
        // The mark is reported as the emblem's path or as the name's text, so one comparison
        // covers both forms.
        EXPECT_EQ(c.emblem ? picturePath("game_common/copper_x30.png") : tide::test::shippedText(c.name),
                  amountMarkOf(amount));
        // The mark is a holder node with one child, either a picture or a label; the cast tells
        // which.
        ASSERT_EQ(1u, mark->getChildrenCount());
        auto* name = dynamic_cast<tide::TDLabelTTF*>(mark->getChildren()->objectAtIndex(0));
        EXPECT_EQ(!c.emblem, name != nullptr);
        if (c.emblem) {
            // The picture is 30 high, so about 25 here shows that it was scaled to the line and
            // not drawn at its own size.
            EXPECT_NEAR(25.0f, box.size.height, 0.5f) << "a line of 20-point figures";
        } else if (name != nullptr) {
            EXPECT_EQ(214, name->getColor().g) << "in the amount's colour";
        }
    }

    // The mark follows the amount; an empty type takes it away.
    tide::TDLabelTTF* amount = tide::TDLabelTTF::createWithString("5", "DejaVu Sans", 20);
    markCurrency(amount, "copper");
    // The text grows from one figure to six, so a mark left at its old place would lie over the
    // figures. Marking again must move it, and must not add a second one.
    amount->setString("125000");
    markCurrency(amount, "copper");
    ASSERT_EQ(1u, amount->getChildrenCount());
    auto* mark = static_cast<tide::TDNode*>(amount->getChildren()->objectAtIndex(0));
    EXPECT_GT(mark->boundingBox().getMinX(), amount->getContentSize().width);
    markCurrency(amount, "exp");
    ASSERT_EQ(1u, amount->getChildrenCount()) << "the emblem gives way to the name";
    markCurrency(amount, "");
    EXPECT_EQ(0u, amount->getChildrenCount());
    EXPECT_EQ("", amountMarkOf(amount));
    markCurrency(nullptr, "copper");
    EXPECT_EQ("", amountMarkOf(nullptr));

    // Beside a bitmap-font amount an emblem goes; a name cannot be written there.
    tide::TDSprite* notALabel = tide::TDSprite::create();
    // This sprite has no picture and so no size of its own; the mark's place is worked out from
    // the size given here.
    notALabel->setContentSize(tide::TDSize(60, 24));
    markCurrency(notALabel, "copper");
    EXPECT_EQ(1u, notALabel->getChildrenCount());
    tide::test::LogCapture log;
    // "exp" has no emblem, so a name would be needed. The copper emblem from the call before must
    // go as well, or the amount would show the wrong currency. The log quotes the displayed name,
    // not the type.
    markCurrency(notALabel, "exp");
    EXPECT_EQ(0u, notALabel->getChildrenCount());
    EXPECT_TRUE(log.contains("\"Exp\" cannot be written beside an amount")) << log.text();
}

TEST_F(GameResourcesTest, ATroopsValuesGrowWithItsLevel)
{
    TroopRow& troop = addTroopRow("101", "@troop_101");
    troop.troop_atk = 100;
    troop.troop_def = 50;
    troop.troop_spd = 10;
    JsonCore::Value gains{JsonCore::Object()};
    gains["attackplus"] = 12;
    gains["defenceplus"] = 5;
    gains["speedplus"] = 1;
    TroopLvupTable["101"] = gains;
    // A value is its base plus level times gain, and level 0 gives the bare base. At level 3 the
    // attack is 100 + 3 * 12 = 136 and the defence 50 + 3 * 5 = 65.
    const struct {
        int level;
        int attack;
        int defence;
        int speed;
    } cases[] = {{0, 100, 50, 10}, {3, 136, 65, 13}, {4, 148, 70, 14}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        const TroopValues values = troopValuesAt("101", c.level);
        EXPECT_EQ(c.attack, values.attack);
        EXPECT_EQ(c.defence, values.defence);
        EXPECT_EQ(c.speed, values.speed);
    }
    // Bad table data: a huge gain saturates; missing rows read 0 with a log line.
    gains["attackplus"] = 2000000000;
    TroopLvupTable["101"] = gains;
    EXPECT_EQ(2147483647, troopValuesAt("101", 3).attack);
    tide::test::LogCapture log;
    // Id "999" is in neither table; each missing row is reported by its own message.
    EXPECT_EQ(0, troopValuesAt("999", 5).attack);
    EXPECT_TRUE(log.contains("no troop row for \"999\""));
    EXPECT_TRUE(log.contains("no troop level-up row for \"999\""));
}

}  // namespace
