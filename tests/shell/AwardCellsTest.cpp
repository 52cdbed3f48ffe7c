// Award cells filled into their built layouts: the look of each award kind and its fallbacks in
// the cell styles, the count and name forms, the item cell, the card head, the one-label and
// goods-row variants, and the detail box a cell's button opens.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "data/ItemTables.h"
#include "engine/core/TDLayer.h"
#include "engine/render/TDLabelTTF.h"
#include "engine/render/TDSprite.h"
#include "engine/render/TDSpriteFrame.h"
#include "net/ReplyFaults.h"
#include "shell/kit/GameResources.h"
#include "shell/kit/NodePaths.h"
#include "shell/views/AwardCells.h"
#include "shell/views/CardViews.h"
#include "shell/views/LongPressPopLayer.h"
#include "state/player/RecordReading.h"
#include "tests/shell/ViewTestSupport.h"
#include "tests/support/LogCapture.h"

namespace {

using record_reading::stringOf;
using tide::TDNode;
using tide::test::colourText;
using namespace award_cell_styles;
using namespace item_cell_styles;

// The count is a JSON value and not an int because its type matters: some cell styles read a text
// and others an integer, and the wrong one reads as empty or zero.
JsonCore::Value awardOf(const std::string& type, const std::string& key, JsonCore::Value num = JsonCore::Value(1))
{
    JsonCore::Value award;
    award["type"] = type;
    award["key"] = key;
    award["num"] = num;
    return award;
}

class AwardCellsTest : public tide::test::ViewTest {
protected:
    // Fills the sandbox and the shared tables on top of what the base fixture sets up. The layouts
    // are copied from the real bundle, so the tag paths used in the tests are those of the shipped
    // cells.
    void SetUp() override
    {
        ViewTest::SetUp();
        for (const char* layout : {kAwardCellLayout, kItemCellLayout}) {
            const std::string file = std::string("res/tdb/") + layout + ".tdbi";
            sandbox->write("bundle/" + file, tide::test::FileSandbox::read(std::string(HARBOUR_BUNDLE_DIR) + file));
        }
        // Each picture of its own size, so that a frame tells which was shown.
        writePicture("download/item/sail.png", 30, 30);
        // The sizes identify the pictures in the tests: 30 is the sail, 20 the gold, 16 the card,
        // 10 the item fallback and 8 the card fallback.
        writePicture("download/item/res_gold.png", 20, 20);
        writePicture("download/item/item_nothing.jpg", 10, 10);
        writePicture("download/char/vey_small.png", 16, 16);
        writePicture("download/char/nothing_small_card.jpg", 8, 8);
        setTexts({{"@sail", "Silk Sail"}, {"@gold", "Gold"}, {"@hero", "Captain Vey"}, {"@odd", "Odd"}});
        // Each row stands for one situation. The sail is complete, the rope names a picture that
        // is never written, the blank has no picture name, and the odd one has a picture but a
        // quality of 9 with no frame for it.
        item("sail", "sail.png", "@sail", 3);
        item("rope", "rope_missing.png", "@rope", 2);
        item("blank", "", "@blank", 1);
        item("odd", "sail.png", "@odd", 9);
        // Resources live in a table of their own, so gold is looked up there and not among the
        // items.
        JsonCore::Value& gold = ItemResourcesTable["gold"];
        gold["icon"] = "res_gold.png";
        gold["name"] = "@gold";
        gold["quality"] = 5;
        CardRow& hero = addCardRow("hero_vey");
        hero.name = "@hero";
        hero.pic_small = "vey_small.png";
        hero.quality = 4;
    }

    // Indexing the table with a new key creates the row, so a test can call this for a fresh item
    // as well as to overwrite one.
    static void item(const std::string& key, const std::string& icon, const std::string& name, int quality)
    {
        JsonCore::Value& row = ItemTable[key];
        row["icon"] = icon;
        row["name"] = name;
        row["quality"] = quality;
    }

    // Reads the touch priority of the menu at 0/2. A cell without a menu there gives 0, which the
    // tables below also use to mean that the layout's value stays.
    static int menuPriority(TDNode* cell)
    {
        auto* menu = dynamic_cast<tide::TDLayer*>(nodeAtPath(cell, {0, 2}));
        return menu != nullptr ? menu->getTouchPriority() : 0;
    }
    // Starts empty, so text found in it later was written by the code under test.
    static tide::TDLabelTTF* label() { return tide::TDLabelTTF::createWithString("", "DejaVu Sans", 12); }
};

TEST_F(AwardCellsTest, EachKindShowsItsTableRowAndEveryMissingPieceFallsBackByStyle)
{
    struct Case {
        JsonCore::Value award;
        AwardCellStyle style;
        const char* picture;
        std::set<int> shown;  // the icon group's visible children: the picture 0 and a frame
        const char* logLine;
    };
    // The picture and the frame fall back separately. The rope has a row, so it keeps its quality
    // 2 frame even though its picture is replaced. A key without a row gets the replacement and no
    // frame at all. The frame's tag equals the quality: the sail's 3 gives the set {0, 3}, with 0
    // for the picture itself.
    const Case cases[] = {
        {awardOf("item", "sail"), kFirstRecharge, "30x30", {0, 3}, nullptr},
        {awardOf("card", "hero_vey"), kFirstRecharge, "16x16", {0, 4}, nullptr},
        {awardOf("gold", "any"), kFirstRecharge, "20x20", {0, 5}, nullptr},
        // A missing file or an empty icon name: the style's fallback, the row's frame.
        {awardOf("item", "rope"), kFirstRecharge, "8x8", {0, 2}, nullptr},
        {awardOf("item", "rope"), kDailyTask, "10x10", {0, 2}, nullptr},
        {awardOf("item", "blank"), kWorship, "10x10", {0, 1}, nullptr},
        // Keys without rows: the fallback and no frame.
        {awardOf("item", "lost"), kFirstRecharge, "8x8", {0}, "no item row for key 'lost'"},
        {awardOf("card", "lost"), kDailyTask, "10x10", {0}, "no card row for key 'lost'"},
        // An unknown type: the quality-1 frame, or the item of its key on the styles that say so.
        {awardOf("trinket", "sail"), kRechargeActivity, "8x8", {0, 1}, "award of unknown type 'trinket'"},
        {awardOf("trinket", "sail"), kDailyTask, "30x30", {0, 3}, nullptr},
        {awardOf("trinket", "lost"), kGradeReward, "10x10", {0}, "no item row for key 'lost'"},
        // A quality no frame stands for.
        {awardOf("item", "odd"), kFirstRecharge, "30x30", {0}, "no frame for quality 9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(stringOf(c.award, "type") + " " + stringOf(c.award, "key"));
        // A fresh cell for each case, since frames shown by an earlier fill would otherwise mix
        // with the new result.
        TDNode* cell = loadLayout(kAwardCellLayout);
        ASSERT_NE(nullptr, cell);
        // Capturing starts after the layout has loaded, so the log holds what the fill wrote.
        tide::test::LogCapture log;
        fillAwardCell("rewards", cell, c.award, c.style);
        if (c.logLine != nullptr) {
            EXPECT_TRUE(log.contains(std::string("rewards: ") + c.logLine)) << log.text();
        } else {
            // Cases without an expected line must not log any of the three complaints. A missing
            // picture file is not among them, so the rope passes here.
            EXPECT_FALSE(log.contains("row for key") || log.contains("unknown type") || log.contains("no frame"))
                << log.text();
        }
        EXPECT_EQ(c.picture, frameSize(cell, {0, 1, 0}));
        EXPECT_EQ(c.shown, visibleChildren(cell, {0, 1}));
    }

    // A resource's key plays no part.
    const AwardLook one = awardLookOf("rewards", awardOf("gold", "a"));
    // Two different keys for gold must give the same look, because the type alone picks the
    // resource's row.
    const AwardLook other = awardLookOf("rewards", awardOf("gold", "b"));
    EXPECT_EQ(one.picture, other.picture);
    EXPECT_EQ("@gold", other.nameKey);
    EXPECT_EQ(5, other.quality);
}

TEST_F(AwardCellsTest, TheCountTakesTheFormOfTheStyleAndTheOtherFormReadsEmptyOrZero)
{
    // A style reads the count in one form and does not convert the other. The first-recharge style
    // takes the text "12" and shows nothing for the integer 12; the worship style reads integers
    // and shows 0 for the text. The holiday style hides the count altogether.
    struct Case {
        JsonCore::Value num;
        AwardCellStyle style;
        const char* count;
        bool shown;
    } cases[] = {
        {JsonCore::Value("12"), kFirstRecharge, "12", true},  {JsonCore::Value(12), kFirstRecharge, "", true},
        {JsonCore::Value(12), kRechargeActivity, "12", true}, {JsonCore::Value("12"), kWorship, "0", true},
        {JsonCore::Value("12"), kLogon, "0", true},  // the layout's: the name carries it
        {JsonCore::Value("12"), kHoliday, "0", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.num.isString() ? "text " + c.num.getString() : "integer " + std::to_string(c.num.getInt()));
        TDNode* cell = loadLayout(kAwardCellLayout);
        fillAwardCell("rewards", cell, awardOf("item", "sail", c.num), c.style);
        EXPECT_EQ(c.count, textAt(cell, {0, 0, 1}));
        EXPECT_EQ(c.shown, visibleAt(cell, {0, 0, 1}));
        // The node beside the count, at 0/0/0, has to be shown and hidden together with it.
        EXPECT_EQ(c.shown, visibleAt(cell, {0, 0, 0}));
    }
}

TEST_F(AwardCellsTest, TheNameGoesWhereTheStylePutsItAndTheMenuTakesItsPriority)
{
    // An empty label path means that the style writes no name. It equals none of the three paths
    // tried below, so all three labels are then expected to stay empty.
    struct Case {
        const char* style;
        AwardCellStyle values;
        std::vector<int> label;  // the path of the name's label from the grandparent
        int priority;            // 0: the layout's
    } cases[] = {
        {"daily task", kDailyTask, {1, 1}, 0},
        {"open server bag", kOpenServerBag, {1, 1}, 0},
        {"holiday", kHoliday, {0}, 0},
        {"logon", kLogon, {1, 0, 0, 1, 7}, 0},
        {"grade reward", kGradeReward, {}, 0},
        {"worship", kWorship, {}, 0},
        {"a menu row of its own",
         AwardCellStyle{UnknownAward::AsItem, AwardFallback::ItemNothing, AwardCount::Text, AwardNamePlace::None, -17},
         {},
         -17},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        TDNode* grandparent = TDNode::create();
        TDNode* holder = TDNode::create();
        TDNode* cell = loadLayout(kAwardCellLayout);
        // Builds the surroundings a style may reach for. The grandparent holds a label at 0 and
        // the holder at 1; the holder has the cell at 0 and a label at 1; the cell's icon group
        // gets a label at 7. The path 1, 0, 0, 1, 7 therefore runs down through the holder and the
        // cell to that last label.
        grandparent->addChild(holder, 0, 1);
        grandparent->addChild(label(), 0, 0);
        holder->addChild(cell, 0, 0);
        holder->addChild(label(), 0, 1);
        nodeAtPath(cell, {0, 1})->addChild(label(), 0, 7);
        // Has to be read before the fill, which may change it. Styles with priority 0 must leave
        // this value alone.
        const int layoutPriority = menuPriority(cell);
        fillAwardCell("rewards", cell, awardOf("item", "sail"), c.values);
        // Looks at all three labels for each style, so a name written in the wrong place or in two
        // places fails as well.
        for (const std::vector<int>& path : {std::vector<int>{1, 1}, {0}, {1, 0, 0, 1, 7}}) {
            TDNode* node = grandparent;
            for (int tag : path) {
                node = node->getChildByTag(tag);
            }
            // The style that puts the count after the name gives "Silk Sail x1" from the default
            // count of 1.
            const std::string name = c.values.count == AwardCount::AfterName ? "Silk Sail x1" : "Silk Sail";
            EXPECT_EQ(path == c.label ? name : "", dynamic_cast<tide::TDLabelTTF*>(node)->getString());
        }
        EXPECT_EQ(c.priority != 0 ? c.priority : layoutPriority, menuPriority(cell));
    }

    // A cell whose style names a label it does not have writes none and says so.
    TDNode* lone = loadLayout(kAwardCellLayout);
    // This cell has no parent, so the path from the grandparent leads nowhere. The fill must log
    // that and carry on.
    tide::test::LogCapture log;
    fillAwardCell("rewards", lone, awardOf("item", "sail"), kDailyTask);
    EXPECT_TRUE(log.contains("rewards: no label for the award's name; none written")) << log.text();
}

TEST_F(AwardCellsTest, AnItemCellShowsItsCountAndNameInTheFormsOfItsStyle)
{
    // The styles differ in how they treat a count of one. The battle drop writes x1, the award box
    // leaves the text empty, and the storehouse writes 1 but hides the label. A storehouse count
    // of 0 is still shown, so the hiding applies to exactly one and not to small counts.
    struct Case {
        const char* style;
        ItemCellStyle values;
        JsonCore::Value award;
        const char* count;
        bool countShown;
        const char* name;
        tide::tdColor3B colour;
        int priority;  // 0: the layout's
    } cases[] = {
        {"battle drop", kBattleDrop, awardOf("item", "sail", 3), "x3", true, "Silk Sail", {0, 255, 0}, -127},
        {"battle drop", kBattleDrop, awardOf("item", "odd", 1), "x1", true, "Odd", {255, 255, 0}, -127},
        {"award box", kAwardBox, awardOf("gold", "", 1), "", true, "Gold", {255, 255, 255}, 0},
        {"award box", kAwardBox, awardOf("gold", "", 2), "2", true, "Gold", {255, 255, 255}, 0},
        {"pack goods", kPackGoods, awardOf("card", "hero_vey", 1), "x1", true, "Captain Vey", {255, 255, 255}, -17},
        {"storehouse", kStorehouse, awardOf("", "sail", 1), "1", false, "Silk Sail", {255, 255, 255}, 0},
        {"storehouse", kStorehouse, awardOf("", "sail", 0), "0", true, "Silk Sail", {255, 255, 255}, 0},
        {"battle drop", kBattleDrop, awardOf("trinket", "sail", 2), "x2", true, "", {0, 0, 0}, -127},
    };
    // In the battle drop style the name takes the colour of the quality: green for the sail's 3
    // and yellow for the odd item's 9. In the other styles tried here it stays white.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.style) + " " + stringOf(c.award, "type") + " " + stringOf(c.award, "key"));
        TDNode* cell = loadLayout(kItemCellLayout);
        ASSERT_NE(nullptr, cell);
        // Taken before the fill as the value to expect where the style sets no priority of its
        // own.
        const int layoutPriority = menuPriority(cell);
        fillItemCell("drops", cell, c.award, c.values);
        EXPECT_EQ(c.count, textAt(cell, {0, 0, 0}));
        EXPECT_EQ(c.countShown, visibleAt(cell, {0, 0, 0}));
        EXPECT_EQ(c.name, textAt(cell, {0, 0, 1}));
        EXPECT_EQ(colourText(c.colour),
                  colourText(dynamic_cast<tide::TDLabelTTF*>(nodeAtPath(cell, {0, 0, 1}))->getColor()));
        EXPECT_EQ(c.priority != 0 ? c.priority : layoutPriority, menuPriority(cell));
    }

    // The storehouse's items carry no type: they read as items without a word in the log.
    TDNode* cell = loadLayout(kItemCellLayout);
    // Built by hand instead of with awardOf, because that helper always writes a type and the
    // point here is that the field is absent.
    JsonCore::Value stored;
    stored["key"] = "sail";
    stored["num"] = 4;
    tide::test::LogCapture log;
    const AwardLook look = fillItemCell("storehouse", cell, stored, kStorehouse);
    // The whole log has to be empty, which is stricter than looking for a certain line: a missing
    // type must not be reported as unknown.
    EXPECT_EQ("", log.text());
    EXPECT_EQ(kAwardKindItem, look.kind);
    EXPECT_EQ("30x30", frameSize(cell, {0, 1, 0}));
    EXPECT_EQ((std::set<int>{0, 3}), visibleChildren(cell, {0, 1}));
}

TEST_F(AwardCellsTest, TheGoodsRowAndTheOneLabelFormShowTheIntegerCount)
{
    // The goods row: the icon group at 0/0, the count at 0/6/0.
    TDNode* row = TDNode::create();
    // Puts a goods row together by hand: the body at 0 carries the icons at 0 and the counts at 6.
    TDNode* body = TDNode::create();
    row->addChild(body, 0, 0);
    TDNode* icons = nodeAtPath(loadLayout(kAwardCellLayout), {0, 1});
    // Leaving its parent could drop the last reference to the icon group, so it is retained across
    // the move. Once the body has taken it, the extra reference is given back.
    icons->retain();
    icons->removeFromParentAndCleanup(false);
    body->addChild(icons, 0, 0);
    icons->release();
    TDNode* counts = TDNode::create();
    body->addChild(counts, 0, 6);
    counts->addChild(label(), 0, 0);
    // The icon group hangs one level higher than in an award cell, so its picture is at 0/0/0. The
    // gold shows its 20x20 picture, its quality 5 frame and the plain count of 250.
    fillShopGoodsAward("shop", row, awardOf("gold", "", 250));
    EXPECT_EQ("20x20", frameSize(row, {0, 0, 0}));
    EXPECT_EQ((std::set<int>{0, 5}), visibleChildren(row, {0, 0}));
    EXPECT_EQ("250", textAt(row, {0, 6, 0}));

    // Name and count are joined into one text with an x between them. A text count is not
    // converted, so "3" reads as 0 and gives "Oddx0". An unknown type has no name, which leaves
    // "x5" in grey with the quality 1 frame.
    struct Case {
        JsonCore::Value award;
        const char* text;
        tide::tdColor3B colour;
        std::set<int> shown;
    } cases[] = {
        {awardOf("card", "hero_vey", 2), "Captain Veyx2", {0, 255, 255}, {0, 4}},
        {awardOf("item", "odd", JsonCore::Value("3")), "Oddx0", {255, 255, 0}, {0}},
        {awardOf("trinket", "", 5), "x5", {193, 193, 193}, {0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TDNode* group = nodeAtPath(loadLayout(kAwardCellLayout), {0, 1});
        tide::TDLabelTTF* awardLabel = label();
        fillAwardLabel("sea monster", group, awardLabel, c.award);
        EXPECT_EQ(std::string(c.text), awardLabel->getString());
        EXPECT_EQ(colourText(c.colour), colourText(awardLabel->getColor()));
        // The empty path stands for the group itself, since the test passes the icon group and not
        // a whole cell.
        EXPECT_EQ(c.shown, visibleChildren(group, {}));
    }
}

TEST_F(AwardCellsTest, AKeptRepliesAwardIsLoggedUnderItsRequestWhileATableRowReadsSilently)
{
    // An award the sweep's reply gave, kept and shown later: its count a text, its type a number.
    const JsonCore::Value award = awardOf("item", "sail", JsonCore::Value("3"));
    // A copy with a number as its type, while its count stays a text. The amount mark reads the
    // type, so this is the fault it can run into.
    JsonCore::Value typed = award;
    typed["type"] = 4;
    // The cases hold references to the two awards above, which live until the end of the test.
    const struct {
        const char* form;
        const JsonCore::Value& award;
        std::function<void(const RecordView&)> fill;
        const char* line;
    } cases[] = {
        {"award cell", award,
         [this](const RecordView& a) { fillAwardCell("rewards", loadLayout(kAwardCellLayout), a, kRechargeActivity); },
         R"(replies: rmission.sweep data "num" is a text, not an integer; read as 0)"},
        {"item cell", award,
         [this](const RecordView& a) { fillItemCell("drops", loadLayout(kItemCellLayout), a, kBattleDrop); },
         R"(replies: rmission.sweep data "num" is a text, not an integer; read as 0)"},
        {"one label", award,
         [this](const RecordView& a) {
             fillAwardLabel("sea monster", nodeAtPath(loadLayout(kAwardCellLayout), {0, 1}), label(), a);
         },
         R"(replies: rmission.sweep data "num" is a text, not an integer; read as 0)"},
        {"amount mark", typed, [](const RecordView& a) { markAwardAmount("shop", label(), a); },
         R"(replies: rmission.sweep data "type" is an integer, not a text; read as "")"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.form);
        // The first three forms expect the very same line, so the faults noted in earlier rounds
        // are cleared before each one.
        forgetReplyFaults();
        {
            // This capture ends with its block, before the second one starts, so the two fills are
            // judged separately.
            tide::test::LogCapture silent;
            c.fill(c.award);
            EXPECT_FALSE(silent.contains("replies:")) << silent.text();
        }
        tide::test::LogCapture log;
        // The same award is now wrapped in a view that carries the name of its request. That name
        // is the sole difference from the silent fill, and it appears in the expected line.
        c.fill(RecordView(c.award, "rmission.sweep data"));
        EXPECT_TRUE(log.contains(c.line)) << log.text();
    }
}

TEST_F(AwardCellsTest, ACardHeadShowsTheCardsPictureFrameAndLevelWithoutItsRank)
{
    // The known card shows its own picture and the frame of its quality 4. The key without a row
    // gets the 8x8 fallback and no frame, but the level is still written.
    for (const char* key : {"hero_vey", "lost"}) {
        SCOPED_TRACE(key);
        TDNode* head = loadLayout(kSmallCardLayout)->getChildByTag(0);
        ASSERT_NE(nullptr, head);
        fillCardHead("ranking", head, key, 37);
        const bool known = std::string(key) == "hero_vey";
        EXPECT_EQ(known ? "16x16" : "8x8", frameSize(head, {0, 0}));
        EXPECT_EQ((known ? std::set<int>{0, 4} : std::set<int>{0}), visibleChildren(head, {0}));
        EXPECT_EQ("37", textAt(head, {1, 1}));
        // The rank label must be hidden, so the layout's placeholder does not show on a head that
        // has no rank to give.
        EXPECT_FALSE(visibleAt(head, {1, 2}));
    }
}

TEST_F(AwardCellsTest, ACellsButtonOpensTheDetailOfItsAwardBesideIt)
{
    // Two awards of different kinds, so the panel and the name show which of them was opened.
    JsonCore::Array awards;
    awards.pushBack(awardOf("gold", ""));
    awards.pushBack(awardOf("item", "sail"));
    TDNode* cell = loadLayout(kItemCellLayout);
    cell->setPosition(tide::TDPoint(200, 150));
    scene->addChild(cell);
    TDNode* button = nodeAtPath(cell, {0, 2, 0});
    // Tags count from 1, as on the pack contents.
    button->setTag(2);
    // The last argument is the tag of the first award. The button's tag 2 less 1 gives index 1,
    // which is the sail, so the item panel opens with its name.
    LongPressPopLayer* popup = openAwardDetail("pack", scene, button, awards, 1);
    ASSERT_NE(nullptr, popup);
    EXPECT_EQ(popup->getParent(), scene);
    EXPECT_TRUE(visibleAt(popup, {2}));  // the item panel
    EXPECT_EQ("Silk Sail", textAt(popup, {2, 0}));
    popup->removeFromParentAndCleanup(true);

    // Without a button there is no award to choose, and the call opens nothing.
    EXPECT_EQ(nullptr, openAwardDetail("pack", scene, nullptr, awards, 1));
    // The tags just outside the range: 0 gives index -1 and 3 gives index 2, with 0 and 1 the
    // valid ones for two awards. Both must be refused and logged with the computed index.
    for (int tag : {0, 3}) {
        SCOPED_TRACE(tag);
        button->setTag(tag);
        tide::test::LogCapture log;
        EXPECT_EQ(nullptr, openAwardDetail("pack", scene, button, awards, 1));
        EXPECT_TRUE(log.contains("pack: no award " + std::to_string(tag - 1) + " to show (2 shown)")) << log.text();
    }
}

// An award's count is marked with what it counts: a resource's currency emblem, an item's or a
// card's small picture, the name where the picture does not load, nothing for a missing row.
TEST_F(AwardCellsTest, AnAwardsCountIsMarkedWithWhatItCounts)
{
    // The emblem comes from a field of its own. The gold's ordinary icon is 20x20, so a mark of
    // 30x30 shows that iconx30 was used.
    JsonCore::Value& gold = ItemResourcesTable["gold"];
    gold["iconx30"] = "gold_x30.png";
    writePicture("game_common/gold_x30.png", 30, 30);
    // Gives the rope a readable name, which is needed because its missing picture makes the name
    // the mark.
    setTexts({{"@sail", "Silk Sail"}, {"@hero", "Captain Vey"}, {"@odd", "Odd"}, {"@rope", "Hemp Rope"}});
    struct Case {
        const char* what;
        JsonCore::Value award;
        const char* picture;  // the frame's size, "" for a name
        const char* name;
    };
    // An unknown type falls back to the item of its key, so the chest with the key odd shows the
    // sail's picture. The mark needs no frame, so that item's quality of 9 does not matter here.
    // The anchor has no row and gets no mark.
    const Case cases[] = {
        {"a resource: its emblem", awardOf("gold", "gold", JsonCore::Value("20")), "30x30", ""},
        {"an item: its picture", awardOf("item", "sail"), "30x30", ""},
        {"a card: its picture", awardOf("card", "hero_vey"), "16x16", ""},
        {"an item whose picture is missing: its name", awardOf("item", "rope"), "", "Hemp Rope"},
        {"an unknown type, read as an item", awardOf("chest", "odd"), "30x30", ""},
        {"no row: no mark", awardOf("item", "anchor"), "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tide::TDLabelTTF* count = tide::TDLabelTTF::createWithString("20", "DejaVu Sans", 18);
        ASSERT_NE(nullptr, count);
        // The text is copied out so that the capture has ended before the expectations run.
        std::string logged;
        {
            tide::test::LogCapture log;
            markAwardAmount("ally", count, c.award);
            logged = log.text();
        }
        // The count's own text must not change: the mark is added as a child of the label and not
        // written into it.
        EXPECT_EQ("20", std::string(count->getString()));
        // Both fields empty means that no mark is expected. The checks below read the first child,
        // so this case has to leave the round here.
        if (std::string(c.picture).empty() && std::string(c.name).empty()) {
            EXPECT_EQ(0u, count->getChildrenCount());
            EXPECT_NE(std::string::npos, logged.find("ally: no item row for key 'anchor'")) << logged;
            continue;
        }
        ASSERT_EQ(1u, count->getChildrenCount());
        // The mark is a node between the count and what is shown, so the picture or the name is
        // found one level further down.
        auto* mark = static_cast<TDNode*>(count->getChildren()->objectAtIndex(0));
        ASSERT_EQ(1u, mark->getChildrenCount());
        TDNode* shown = static_cast<TDNode*>(mark->getChildren()->objectAtIndex(0));
        if (std::string(c.picture).empty()) {
            // The name is read back through amountMarkOf, and the cast then confirms that it is
            // drawn as a label and not as a sprite.
            EXPECT_EQ(c.name, amountMarkOf(count));
            EXPECT_NE(nullptr, dynamic_cast<tide::TDLabelTTF*>(shown));
        } else {
            auto* picture = dynamic_cast<tide::TDSprite*>(shown);
            ASSERT_NE(nullptr, picture);
            const tide::TDSize size = picture->getContentSize();
            EXPECT_EQ(c.picture, std::to_string(static_cast<int>(size.width)) + "x" +
                                     std::to_string(static_cast<int>(size.height)));
        }
    }
}

}  // namespace
