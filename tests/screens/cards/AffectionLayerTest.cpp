// The affection screen from its built layout against the stand-in server: the slots from the
// record, the affections collected and lit, the picker and the role rule, the pop-up of the
// affections a change switched, the refusals, and what closing does for the line-up under it.
#include "screens/cards/AffectionLayer.h"
#include "screens/cards/ChooseCardLayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/CardTables.h"
#include "data/ConfigTable.h"
#include "engine/core/TDLayer.h"
#include "engine/layouts/HGVList.h"
#include "engine/render/TDLabelTTF.h"
#include "engine/render/TDMenu.h"
#include "engine/render/TDMenuItem.h"
#include "shell/common/ScreenCatalogue.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/RecordView.h"
#include "tests/screens/cards/CardsTestSupport.h"
#include "tests/support/ContentTexts.h"
#include "tests/support/FixtureData.h"

namespace cards_test {
namespace {

using tide::TDNode;
using tide::test::shippedText;

// Plays the affection screen through a full change: a slot is pressed, a hero chosen, the request
// sent, and the scripted notice alters the record that the screen redraws from. addLove fills the
// shared LovesTable, with partners as one comma-separated string and text keys made from the
// love's key. SetUp lays out heroes, loves and slots, and open() turns them into a player record
// before it creates the layer. The tests then compare affections(), popup() and the sent requests,
// after settle() and one frame() have let the reply and the redraw through.
void addLove(const std::string& key, const std::string& type, const std::string& partners)
{
    JsonCore::Value love;
    love["key"] = key;
    love["name"] = "@" + key;
    love["desc"] = "@" + key + "_desc";
    love["cf_type"] = type;
    love["cf_key"] = partners;
    LovesTable[key] = love;
}

// The colours of the labels under a node, as "r,g,b", in order.
Names coloursOf(TDNode* node)
{
    // Only labels directly under the node count, unlike in collectTexts, which goes down the whole
    // tree.
    Names colours;
    for (tide::TDObject* child : *node->getChildren()) {
        if (auto* label = dynamic_cast<tide::TDLabelTTF*>(child)) {
            const tide::tdColor3B colour = label->getColor();
            colours.push_back(std::to_string(colour.r) + "," + std::to_string(colour.g) + "," +
                              std::to_string(colour.b));
        }
    }
    return colours;
}

// The texts of the labels under a node, in tree order.
void collectTexts(TDNode* node, Names& texts)
{
    if (auto* label = dynamic_cast<tide::TDLabelTTF*>(node)) {
        texts.push_back(label->getString());
    }
    // A leaf may have no child array at all, so it is tested before the loop.
    if (tide::TDArray* children = node->getChildren()) {
        for (tide::TDObject* child : *children) {
            collectTexts(static_cast<TDNode*>(child), texts);
        }
    }
}

// Anna leads Bert in the saved line-up; Dora stands in slot 2; Cato, Emil, Gus and Hal are
// free (Gus shares Bert's role, Hal Dora's). Anna's affections: with Bert, an item one, with Cato or Zed from her level
// 12, with Dora, with Emil; Bert's with Anna waits for level 99.
class AffectionTest : public CardsReplyTest {
protected:
    void SetUp() override
    {
        CardsReplyTest::SetUp();
        // Roles follow the list's order: Anna 1, Bert 2, Cato 3, Dora 4, Emil 5. The roles 2 and 4
        // given to Gus and Hal below must keep matching Bert and Dora, or the refusal test loses
        // its clash.
        int role = 1;
        for (const char* key : {"anna", "bert", "cato", "dora", "emil"}) {
            CardRow& row = addRow(key, 1, 2);
            row.role = role++;
            row.name = std::string("@") + key;
        }
        addRow("gus", 1, 2).role = 2;
        addRow("hal", 1, 2).role = 4;
        CardRow* anna = CardTable.find("anna");
        // Every hero is opened at level 12, so with_cato sits exactly on its limit and is
        // available, while Bert's 99 keeps with_anna dark even though Anna is present.
        const std::pair<const char*, int> loves[] = {
            {"with_bert", 1}, {"with_sword", 1}, {"with_cato", 12}, {"with_dora", 1}, {"with_emil", 1}};
        for (int i = 0; i < 5; ++i) {
            anna->loves[i].key = loves[i].first;
            anna->loves[i].unlocklv = loves[i].second;
        }
        CardTable.find("bert")->loves[0] = CardSlot{"with_anna", 99};
        addLove("with_bert", "0", "bert");
        addLove("with_sword", "1", "sword");
        // Zed has no card and comes first, so this affection can only light if the whole partner
        // list is searched.
        addLove("with_cato", "0", "zed,cato");
        addLove("with_dora", "0", "dora");
        addLove("with_emil", "0", "emil");
        addLove("with_anna", "0", "anna");
        tide::test::addTexts({{"@anna", "Anna"},
                              {"@bert", "Bert"},
                              {"@with_bert", "B"},
                              {"@with_cato", "C"},
                              {"@with_dora", "D"},
                              {"@with_emil", "E"},
                              {"@with_anna", "A"},
                              {"@with_bert_desc", "b"},
                              {"@with_cato_desc", "c"},
                              {"@with_dora_desc", "d"},
                              {"@with_emil_desc", "e"},
                              {"@with_anna_desc", "a"}});
        // These are the levels shown on a closed slot and in the refusal tip, keyed by slot
        // number.
        ConfigTable["loves"]["2"]["unlock_lv"] = 20;
        ConfigTable["loves"]["3"]["unlock_lv"] = 30;
        slots["1"]["is_unlock"] = 1;
        slots["1"]["card_id"] = 0;
        slots["2"]["is_unlock"] = 1;
        slots["2"]["card_id"] = 4;
        slots["3"]["is_unlock"] = 0;
        slots["3"]["card_id"] = 0;
        slots["9"]["is_unlock"] = 1;
        slots["9"]["card_id"] = 0;
        // The default reply accepts the change but carries no notice, so the record stays as it
        // was. Tests that expect a change call replyPutting first.
        setReply("rcard.friendship", R"({"code":0,"data":{"error":0}})");
    }
    void TearDown() override
    {
        // ConfigTable is shared beyond this test, so the section added in SetUp is taken out
        // again.
        ConfigTable.erase(ConfigTable.find("loves"));
        CardsReplyTest::TearDown();
    }

    AffectionLayer* open(TDNode* parent = nullptr)
    {
        JsonCore::Value cards{JsonCore::Object()};
        int id = 1;
        for (const char* key : {"anna", "bert", "cato", "dora", "emil", "gus", "hal"}) {
            // Ids follow the list's order, so Anna is 1 and Hal 7; the tests pass these numbers to
            // onCardChosen. Only the two heroes of the line-up get status 2.
            cards[std::to_string(id)] = cardObject(id, key, 1, 12, {{"status", id <= 2 ? 2 : 0}});
            ++id;
        }
        JsonCore::Value module;
        module["friendship"] = slots;
        JsonCore::Array base;
        // The saved line-up has Bert (2) first, an empty place (0), then Anna (1). As Anna is the
        // main card, the screen still lists her as hero 0 and Bert as hero 1, and the empty place
        // gets no entry.
        for (int saved : {2, 0, 1}) {
            base.pushBack(JsonCore::Value(saved));
        }
        tide::test::PlayerRecordBuilder()
            .level(12)
            .base("main_card_id", JsonCore::Value(1))
            .base("base_lineup_info", JsonCore::Value(base))
            .section("cards", cards)
            .section("module", module)
            .install();
        AffectionLayer* layer = openScreen<AffectionLayer>(parent != nullptr ? parent : scene);
        frame();
        return layer;
    }
    static TDNode* slot(int s) { return nodeAtPath(named("AffectionLayer.SlotsNode"), {s}); }
    // Each affection drawn as "hero/key state".
    static Names affections(AffectionLayer* layer)
    {
        Names drawn;
        const JsonCore::Object& all = layer->getAffections();
        for (auto it = all.getBegin(); it != all.getEnd(); ++it) {
            for (unsigned j = 0; j < RecordView(it->second).size(); ++j) {
                const RecordView entry = RecordView(it->second).at(j);
                // State 2 is a lit affection and 1 a dark one, so Anna's lit affection with Bert
                // reads "0/with_bert 2".
                drawn.push_back(it->first + "/" + entry["love"].asText() + " " +
                                std::to_string(entry["lock_state"].asInt()));
            }
        }
        return drawn;
    }
    // The affection rows of the pop-up ("name:", "description" ...), or nothing without one.
    static Names popup(AffectionLayer* layer)
    {
        Names texts;
        // The pop-up is recognised by its tag on the layer; without it the text list stays empty.
        if (TDNode* box = layer->getChildByTag(1001)) {
            collectTexts(box, texts);
        }
        // Whatever stands before the first affection name, such as a heading, is skipped: names
        // end in a colon, as in "B:". If none does, the search ends at the end of the list and the
        // result is empty.
        auto first = std::find_if(texts.begin(), texts.end(),
                                  [](const std::string& text) { return !text.empty() && text.back() == ':'; });
        return Names(first, texts.end());
    }
    // Scripts a reply whose notice sets one slot of the record; replyPutting(2, 5) puts card 5
    // into slot 2, and card 0 empties the slot. It must be called before the step that sends the
    // request.
    void replyPutting(int slotNumber, int cardId)
    {
        setReply("rcard.friendship", R"({"code":0,"data":{"error":0},"notice":{"module":{"friendship":{")" +
                                         std::to_string(slotNumber) + R"(":{"is_unlock":1,"card_id":)" +
                                         std::to_string(cardId) + "}}}}}");
    }

    // The friendship slots by number, filled in SetUp and put into the record by open(), so a test
    // that wants others has to change them before opening.
    JsonCore::Value slots;
};

TEST_F(AffectionTest, SlotsShowTheirHeroTheirLockOrNothing)
{
    AffectionLayer* layer = open();
    ASSERT_NE(nullptr, layer);
    EXPECT_FALSE(visibleAt(slot(1), {1})) << "empty";
    EXPECT_FALSE(visibleAt(slot(1), {3}));
    EXPECT_TRUE(visibleAt(slot(2), {1})) << "Dora's";
    EXPECT_EQ("12", textAt(slot(2), {1, 0, 0, 1, 1}));
    EXPECT_FALSE(visibleAt(slot(2), {1, 0, 0, 1, 3, 5}));
    EXPECT_TRUE(visibleAt(slot(3), {3}));
    EXPECT_EQ("30", textAt(slot(3), {3, 1}));
    // The closed slot's menu and the item inside it are both switched off, and each is checked by
    // itself.
    EXPECT_FALSE(static_cast<tide::TDMenu*>(nodeAtPath(slot(3), {0}))->isEnabled());
    EXPECT_FALSE(static_cast<tide::TDMenuItem*>(nodeAtPath(slot(3), {0, 3}))->isEnabled());
    EXPECT_EQ(Names{}, popup(layer)) << "opening never pops up";
}

TEST_F(AffectionTest, HeroAffectionsLightWithTheLevelAndAnyPartnerPresent)
{
    AffectionLayer* layer = open();
    ASSERT_NE(nullptr, layer);
    // Anna, then Bert; the item affection is not listed. Dora stands in a slot, Cato nowhere.
    EXPECT_EQ((Names{"0/with_bert 2", "0/with_cato 1", "0/with_dora 2", "0/with_emil 1", "1/with_anna 1"}),
              affections(layer));
    Names drawn;
    collectTexts(layer->getList()->getContainer(), drawn);
    EXPECT_EQ((Names{"--------------Anna--------------", "B:", "b", "C:", "c", "D:", "d", "E:", "e",
                     "--------------Bert--------------", "A:", "a"}),
              drawn);
    TDNode* anna = layer->getList()->getContainer()->getChildByTag(0);
    ASSERT_NE(nullptr, anna);
    // The hero's heading is orange, then come name and description for each affection: green and
    // white when lit, grey for both when dark. The order B, C, D, E gives lit, dark, lit, dark.
    EXPECT_EQ((Names{"255,127,0", "0,255,0", "255,255,255", "166,166,166", "166,166,166", "0,255,0", "255,255,255",
                     "166,166,166", "166,166,166"}),
              coloursOf(anna));

    // Cato in the empty slot lights the affection that names him second.
    ASSERT_TRUE(press("CheckItemBtn#1"));
    replyPutting(1, 3);
    // The choice is handed straight to the layer, as if the picker had returned card 3, for the
    // slot pressed just before.
    layer->onCardChosen(3);
    ASSERT_TRUE(settle());
    frame();
    EXPECT_EQ("0/with_cato 2", affections(layer)[1]);
    EXPECT_EQ((Names{"C:", "c"}), popup(layer));
}

TEST_F(AffectionTest, ThePopupListsTheSwitchedOnBeforeTheSwitchedOff)
{
    AffectionLayer* layer = open();
    ASSERT_NE(nullptr, layer);
    ASSERT_TRUE(press("CheckItemBtn#2"));
    EXPECT_EQ(nullptr, findOpenScreen("ChooseCardLayer", layer)) << "a filled slot is only chosen";
    EXPECT_TRUE(visibleAt(slot(2), {1, 0, 0, 3}));
    replyPutting(2, 5);  // Emil for Dora
    layer->onCardChosen(5);
    ASSERT_TRUE(settle());
    frame();
    EXPECT_EQ((Names{"1:[2,5]"}),
              Names{std::to_string(callsOf("rcard.friendship").size()) + ":" + callsOf("rcard.friendship").back()});
    // Dora comes before Emil in Anna's list, so E ahead of D proves that the pop-up sorts by
    // switched on and off and does not follow the list.
    EXPECT_EQ((Names{"E:", "e", "D:", "d"}), popup(layer));
}

TEST_F(AffectionTest, AHeroOfARoleAlreadyServingIsRefused)
{
    AffectionLayer* layer = open();
    ASSERT_NE(nullptr, layer);
    ASSERT_TRUE(press("CheckItemBtn#1"));
    auto* picker = dynamic_cast<ChooseCardLayer*>(findOpenScreen("ChooseCardLayer", layer));
    ASSERT_NE(nullptr, picker) << "an empty slot opens the picker";
    EXPECT_EQ(3, picker->args().mode);
    // The picker is closed by hand, because the heroes are passed to the layer directly and slot 2
    // has to be pressed next.
    findOpenScreen("ChooseCardLayer", layer)->removeFromParentAndCleanup(true);
    for (int refused : {6, 7}) {  // Gus shares Bert's role; Hal Dora's, in the very slot he would take
        SCOPED_TRACE(refused);
        if (refused == 7) {
            ASSERT_TRUE(press("CheckItemBtn#2"));
        }
        layer->onCardChosen(refused);
        EXPECT_EQ(shippedText("@pop_castle_1"), tip());
        // The wait lets the first tip run out, so the second hero's check cannot be met by a tip
        // left over from the first.
        seconds(3.0f);
    }
    ASSERT_TRUE(settle());
    EXPECT_EQ(Names{}, callsOf("rcard.friendship"));
}

TEST_F(AffectionTest, TakingOutNeedsAChosenSlotAndAClosedSlotTellsItsLevel)
{
    AffectionLayer* layer = open();
    ASSERT_NE(nullptr, layer);
    // No slot has been pressed yet, so both buttons only show the hint to choose one.
    for (const char* button : {"DebusBtn", "UpdateBtn"}) {
        ASSERT_TRUE(press(button));
        EXPECT_EQ(shippedText("@guide_0404_text"), tip());
        seconds(3.0f);
    }
    ASSERT_TRUE(press("CheckItemBtn#2"));
    replyPutting(2, 0);
    ASSERT_TRUE(press("DebusBtn"));
    ASSERT_TRUE(settle());
    frame();
    // Taking out is sent as the same request as putting in, with 0 in place of the card.
    EXPECT_EQ(Names{"[2,0]"}, callsOf("rcard.friendship"));
    EXPECT_FALSE(visibleAt(slot(2), {1}));
    EXPECT_EQ((Names{"D:", "d"}), popup(layer)) << "Dora's affection went out with her";

    setReply("rcard.friendship", R"({"code":0,"data":{"error":3}})");
    layer->onCardChosen(5);
    ASSERT_TRUE(settle());
    // Level 20 belongs to slot 2, so the emptied slot is still the chosen one. The tip names the
    // slot's level from the table, not the player's 12.
    EXPECT_EQ("This slot opens at level 20.", tip());
}

TEST_F(AffectionTest, TheCloseButtonClosesIt)
{
    // What lies under it (the line-up) refreshes itself once uncovered.
    AffectionLayer* layer = open();
    ASSERT_NE(nullptr, layer);
    // A control that does nothing when used would be listed here by name, so the list has to be
    // empty.
    EXPECT_EQ(Names{}, deadControls(layer));
    ASSERT_TRUE(press("CloseBtn"));
    EXPECT_EQ(nullptr, layer->getParent());
}

}  // namespace
}  // namespace cards_test
