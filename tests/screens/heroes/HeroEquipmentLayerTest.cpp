// The equipment page in the real hero frame, on their built layouts, against the stand-in
// server: the list's filter and order, its cells, the drops and the wear button with the
// requests they send, the replies that update only the two cells concerned, and the guide.
#include "screens/heroes/HeroEquipmentLayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/ScreenProbe.h"
#include "data/CardTables.h"
#include "data/GuideTables.h"
#include "data/ItemTables.h"
#include "engine/layouts/HGMenu.h"
#include "engine/layouts/HGVList.h"
#include "screens/heroes/HeroBGLayer.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/RecordView.h"
#include "shell/views/LongPressPopLayer.h"
#include "state/scene/PlayerLoadData.h"
#include "tests/screens/heroes/HeroPagesTestSupport.h"
#include "tests/support/ContentTexts.h"
#include "tests/support/FixtureData.h"

namespace hero_pages_test {
namespace {

using tide::TDNode;

// The ids also serve, written as text, as the keys of the cards in the record, and as the rcard_id
// of the items each hero wears.
constexpr int kAnna = 1;
constexpr int kBen = 2;

// Runs the real page inside the real frame, with a record in which Anna and Ben share out some
// equipment. Drops are called directly on the page or made with touches, and the tests then look
// at the requests sent and the cells shown.
class HeroEquipmentLayerTest : public HeroPagesTest {
protected:
    void SetUp() override
    {
        HeroPagesTest::SetUp();
        tide::test::addCardRow("anna", "@anna", 3);
        tide::test::addCardRow("ben", "@ben", 2);
        tide::test::loadShippedTexts();
        tide::test::addTexts({{"@anna", "Anna"},
                              {"@ben", "Ben"},
                              {"@sabre", "Sabre"},
                              {"@coat", "Coat"},
                              {"@mail", "Mail"},
                              {"@charm", "Charm"},
                              {"@boots", "Boots"},
                              {"@flag", "Flag"}});
        // The arguments are key, type and quality. The type doubles as the number of the slot an
        // item goes to, so coat and mail compete for slot 2. Their equal quality leaves the level
        // to decide their order in the list.
        equipment("sabre", 1, 2);
        equipment("coat", 2, 4);
        equipment("mail", 2, 4);
        equipment("charm", 3, 2);
        equipment("boots", 5, 1);
        equipment("flag", 7, 1);  // fits no slot
        tide::test::addItemRow("iron", "@iron", 1)["item_type"] = 2;
        MenuUnlockTable["troop_lvup"] = 10;

        JsonCore::Value cards{JsonCore::Object()};
        // Who wears what is stored twice, in the hero's slots and in the item's rcard_id, and the
        // two must agree. Anna has 11 and 12 in slots 1 and 2, Ben has 13 in slot 2, and the items
        // below name the same owners.
        cards["1"] = hero(kAnna, "anna", 2, {{"1", 11}, {"2", 12}});
        cards["2"] = hero(kBen, "ben", 2, {{"2", 13}});
        JsonCore::Value items{JsonCore::Object()};
        items["11"] = owned(11, "sabre", 1, 3, kAnna);
        items["12"] = owned(12, "coat", 1, 1, kAnna);
        items["13"] = owned(13, "mail", 2, 5, kBen);
        items["14"] = owned(14, "charm", 1, 1, 0);
        items["15"] = owned(15, "boots", 1, 1, 0);
        items["16"] = owned(16, "flag", 1, 1, 0);
        items["17"] = owned(17, "iron", 9, 0, 0);
        // No item row exists for this key, so the list has to leave the item out instead of
        // showing a cell without data.
        items["18"] = owned(18, "lost_row", 1, 1, 0);
        tide::test::PlayerRecordBuilder().level(12).section("cards", cards).section("items", items).install();
    }

    static void equipment(const std::string& key, int type, int quality)
    {
        JsonCore::Value& row = tide::test::addItemRow(key, "@" + key, quality, key + ".png");
        // An item_type of 1 marks equipment. The iron added in SetUp has 2 and stays out of the
        // list for that reason.
        row["item_type"] = 1;
        row["type"] = type;
    }
    static JsonCore::Value hero(int id, const std::string& key, int status,
                                std::initializer_list<std::pair<const char*, int>> worn)
    {
        JsonCore::Value card{JsonCore::Object()};
        card["id"] = id;
        card["key"] = key;
        card["type"] = 1;
        card["level"] = 5;
        card["status"] = status;
        // The values contain the id so that a label tells which hero it belongs to: Anna's attack
        // is 101 and Ben's 102.
        card["attack"] = 100 + id;
        card["defence"] = 80 + id;
        card["speed"] = 20 + id;
        JsonCore::Value slots{JsonCore::Object()};
        // All five slots are written, with 0 for an empty one, before the worn items are put in.
        // The expected requests list all five slots as well.
        for (const char* slot : {"1", "2", "3", "4", "5"}) {
            slots[slot] = 0;
        }
        for (const auto& [slot, itemId] : worn) {
            slots[slot] = itemId;
        }
        card["equiped_items"] = slots;
        return card;
    }
    static JsonCore::Value owned(int id, const std::string& key, int num, int level, int owner)
    {
        JsonCore::Value item{JsonCore::Object()};
        item["id"] = id;
        item["key"] = key;
        item["num"] = num;
        item["level"] = level;
        // An owner of 0 means that nobody wears the item.
        item["rcard_id"] = owner;
        return item;
    }

    // The frame opened on its equipment page for Anna.
    HeroEquipmentLayer* openPage()
    {
        // The frame opens on its default tab and the equipment page is reached through its button,
        // as a player would. The result is null when the frame, the button or the page is missing,
        // so callers assert on it first.
        m_frame = openScreen<HeroBGLayer>(scene, HeroBGLayer::Args{});
        frame();
        if (m_frame == nullptr || !press("HeroBGLayer.EquipmentLayerBtn")) {
            return nullptr;
        }
        seconds(0.3f);
        return dynamic_cast<HeroEquipmentLayer*>(m_frame->pageOf(HeroTab::Equipment));
    }
    // The item ids of the list, in order.
    static std::vector<int> listedIds(HeroEquipmentLayer* page)
    {
        // Reads the page's data and not its cells, so the order can be checked apart from how the
        // rows are laid out.
        std::vector<int> ids;
        for (auto it = page->getEquipList().getBegin(); it != page->getEquipList().getEnd(); ++it) {
            ids.push_back(RecordView(*it)["id"].asInt());
        }
        return ids;
    }
    static HGDroppableMenuItemImage* holderOf(HeroEquipmentLayer* page, int position)
    {
        // The draggable icon is tagged with its position in the list, which is why the position
        // appears twice: once to find the cell and once as the last step of the path.
        return nodeAtPath<HGDroppableMenuItemImage>(page->cellAt(position), {0, 100, position});
    }
    static TDNode* ownerOf(HeroEquipmentLayer* page, int position)
    {
        return nodeAtPath(page->cellAt(position), {0, 0, 6});
    }
    // The position of the item in the list.
    static int positionOf(HeroEquipmentLayer* page, int itemId)
    {
        const std::vector<int> ids = listedIds(page);
        const auto found = std::find(ids.begin(), ids.end(), itemId);
        // An item that is not listed gives -1, not a valid position.
        return found == ids.end() ? -1 : static_cast<int>(found - ids.begin());
    }
    std::vector<int> visibleBoxes() const
    {
        // Goes through the frame's five slot boxes by tag. It uses m_frame, so openPage must have
        // run before.
        std::vector<int> shown;
        for (int tag = 1; tag <= 5; ++tag) {
            if (visible(m_frame->getEquipmentBoxes()->getChildByTag(tag))) {
                shown.push_back(tag);
            }
        }
        return shown;
    }
    TDNode* filterHint(HeroEquipmentLayer* page)
    {
        // The hint is the group around the cancel button, so its visibility covers the text and
        // the button together.
        return page->boundNodes("CancelFilterEquipmentButton")[0]->getParent();
    }

    HeroBGLayer* m_frame = nullptr;
};

TEST_F(HeroEquipmentLayerTest, ListsEquipmentBestFirstFourToARowWithCountsLevelsAndOwners)
{
    HeroEquipmentLayer* page = openPage();
    ASSERT_NE(nullptr, page);
    EXPECT_EQ(Names{}, page->unboundNames());
    // Quality down, then slot up, then level down; the material and the row-less item stay out.
    EXPECT_EQ((std::vector<int>{13, 12, 11, 14, 15, 16}), listedIds(page));
    TDNode* rows = page->getList()->getContainer();
    // Six items at four to a row make two rows, the second with two cells. Cells are 100 apart and
    // start again from 0 in each row.
    ASSERT_EQ(2u, rows->getChildrenCount());
    TDNode* second = rows->getChildByTag(1);
    ASSERT_NE(nullptr, second);
    ASSERT_EQ(2u, second->getChildrenCount());
    EXPECT_FLOAT_EQ(0, second->getChildByTag(0)->getPositionX());
    EXPECT_FLOAT_EQ(100, second->getChildByTag(1)->getPositionX());

    // Mail is owned twice and shows its count. The coat is a single piece and its count stays
    // blank.
    EXPECT_EQ("2", textOf(nodeAtPath(page->cellAt(0), {0, 0, 0})));
    EXPECT_EQ("", textOf(nodeAtPath(page->cellAt(1), {0, 0, 0})));
    EXPECT_EQ("Mail", textOf(nodeAtPath(page->cellAt(0), {0, 0, 1})));
    EXPECT_EQ("Lv.5", textOf(nodeAtPath(page->cellAt(0), {0, 0, 2})));
    EXPECT_TRUE(visible(nodeAtPath(page->cellAt(0), {0, 1, 4})));
    EXPECT_EQ("Worn by Ben", textOf(ownerOf(page, 0)));
    EXPECT_TRUE(visible(ownerOf(page, 0)) && visible(nodeAtPath(page->cellAt(0), {0, 0, 7})));
    EXPECT_EQ("Worn by Anna", textOf(ownerOf(page, 2)));
    EXPECT_FALSE(visible(ownerOf(page, 3)));
    EXPECT_EQ(3, holderOf(page, 3)->getTag());
    EXPECT_TRUE(holderOf(page, 0)->isEnabled());  // another hero's item may be dragged too
    EXPECT_FALSE(visible(filterHint(page)));
}

TEST_F(HeroEquipmentLayerTest, ASlotButtonFiltersAndMarksItsBoxAndShowAllListsEverythingAgain)
{
    HeroEquipmentLayer* page = openPage();
    ASSERT_NE(nullptr, page);
    ASSERT_TRUE(press("HeroBGLayer.ArmorBtn"));
    // The armour button filters by type 2, which leaves mail and coat in their former order, and
    // only the box of slot 2 is marked.
    EXPECT_EQ((std::vector<int>{13, 12}), listedIds(page));
    EXPECT_EQ(std::vector<int>{2}, visibleBoxes());
    EXPECT_TRUE(visible(filterHint(page)));
    // Anna's attack of 100 plus her id 1. The frame shows the current hero's value, not that of
    // Ben, who wears the first item listed.
    EXPECT_EQ("(101)", textOf(nodeAtPath(m_frame->getEquipDescNode(), {20, 1, 0})));

    ASSERT_TRUE(press("HeroEquipmentLayer.CancelFilterEquipmentBtn"));
    EXPECT_EQ(6u, listedIds(page).size());
    EXPECT_EQ(std::vector<int>{}, visibleBoxes());
    EXPECT_FALSE(visible(filterHint(page)));
}

TEST_F(HeroEquipmentLayerTest, WithoutEquipmentTheListIsEmptyAndTheHintHidden)
{
    // Emptied before the page opens, so the page is built on an empty record and does not merely
    // lose its items.
    PlayerLoadData::sharedPlayerLoadData()->record.items = JsonCore::Object();
    HeroEquipmentLayer* page = openPage();
    ASSERT_NE(nullptr, page);
    EXPECT_EQ(0u, page->getList()->getContainer()->getChildrenCount());
    EXPECT_FALSE(visible(filterHint(page)));
}

TEST_F(HeroEquipmentLayerTest, DropsSendTheWholeSlotMapWithOneSlotChangedAndNeverTakeTheIcon)
{
    HeroEquipmentLayer* page = openPage();
    ASSERT_NE(nullptr, page);
    HGDroppable* listArea = dynamic_cast<HGDroppable*>(page->boundNodes("EquipmentListAreaDroppable")[0]);
    const auto slot = [this](int n) { return static_cast<HGDroppable*>(m_frame->slotAt(n)); };
    // The cell is looked up by item id when the drop happens, so a case does not depend on where
    // the item stands in the list.
    const auto cell = [&](int itemId) { return static_cast<HGDroppable*>(holderOf(page, positionOf(page, itemId))); };
    struct Case {
        const char* what;
        std::function<bool()> drop;
        const char* sent;  // "" for nothing
    };
    // The slot to fill follows from the item's type, not from where it is dropped: the charm of
    // type 3 let go over slot 1 goes to 3, and the mail of type 2 let go over slot 5 goes to 2. No
    // reply here changes the record, so each expected map starts again from Anna's 11 and 12.
    const std::vector<Case> cases = {
        {"a charm onto the weapon slot goes to its own slot",
         [&] { return page->onDropOnSlot(cell(14), nullptr, slot(1)); }, R"([1,{"1":11,"2":12,"3":14,"4":0,"5":0}])"},
        {"another hero's mail onto the occupied armour slot",
         [&] { return page->onDropOnSlot(cell(13), nullptr, slot(5)); }, R"([1,{"1":11,"2":13,"3":0,"4":0,"5":0}])"},
        {"an item of no slot leaves the map as it is", [&] { return page->onDropOnSlot(cell(16), nullptr, slot(2)); },
         R"([1,{"1":11,"2":12,"3":0,"4":0,"5":0}])"},
        {"slot to slot", [&] { return page->onDropOnSlot(slot(1), nullptr, slot(2)); }, ""},
        {"onto itself", [&] { return page->onDropOnSlot(slot(1), nullptr, slot(1)); }, ""},
        {"list to list", [&] { return page->onDropOnList(cell(14), nullptr, listArea); }, ""},
        {"a worn sabre back onto the list", [&] { return page->onDropOnList(slot(1), nullptr, listArea); },
         R"([1,{"1":0,"2":12,"3":0,"4":0,"5":0}])"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const size_t before = callsOf("rcard.set_equip").size();
        // False tells the dragging code that the drop was not accepted, so the icon returns to
        // where it came from. That holds for drops that send a request too; the slots change when
        // the reply arrives.
        EXPECT_FALSE(c.drop());
        ASSERT_TRUE(settle());
        const Names calls = callsOf("rcard.set_equip");
        if (*c.sent == '\0') {
            EXPECT_EQ(before, calls.size());
        } else {
            ASSERT_EQ(before + 1, calls.size());
            EXPECT_EQ(c.sent, calls.back());
        }
    }
}

TEST_F(HeroEquipmentLayerTest, NothingIsSentForAHeroThePlayerLacks)
{
    HeroEquipmentLayer* page = openPage();
    ASSERT_NE(nullptr, page);
    // The record has no card 99, so there is no slot map to send. Both directions are tried,
    // equipping and taking off.
    page->setHeroCardId(99);
    EXPECT_FALSE(page->onDropOnSlot(holderOf(page, 3), nullptr, m_frame->slotAt(3)));
    EXPECT_FALSE(page->onDropOnList(m_frame->slotAt(1), nullptr,
                                    dynamic_cast<HGDroppable*>(page->boundNodes("EquipmentListAreaDroppable")[0])));
    ASSERT_TRUE(settle());
    EXPECT_EQ(Names{}, callsOf("rcard.set_equip"));
}

TEST_F(HeroEquipmentLayerTest, AnEquipReplyUpdatesTheNewAndTheReplacedItemsCellsAndTheHerosValues)
{
    // The reply moves mail 13 from Ben to Anna and frees coat 12, which it replaces. It also gives
    // Anna a defence of 95 in place of 81, to show that her values are redrawn from the reply.
    setReply("rcard.set_equip",
             "{'code':0,'data':{'error':0},'notice':{'cards':{'1':{'equiped_items':"
             "{'1':11,'2':13,'3':0,'4':0,'5':0},'defence':95},'2':{'equiped_items':"
             "{'1':0,'2':0,'3':0,'4':0,'5':0}}},'items':{'13':{'rcard_id':1},'12':{'rcard_id':0}}}}");
    guides.unfinished.insert(4);
    HeroEquipmentLayer* page = openPage();
    ASSERT_NE(nullptr, page);
    // Choosing the equipment tab can continue the guide by itself. Clearing the calls here leaves
    // those made by the reply.
    guides.calls.clear();
    // Kept to compare the pointer afterwards. A rebuilt list would have other cells and would lose
    // its scroll position.
    TDNode* firstCell = page->cellAt(0);
    page->onDropOnSlot(holderOf(page, 0), nullptr, m_frame->slotAt(2));
    ASSERT_TRUE(settle());

    EXPECT_EQ(firstCell, page->cellAt(0));  // updated in place, not rebuilt
    EXPECT_EQ("Worn by Anna", textOf(ownerOf(page, 0)));
    EXPECT_FALSE(visible(ownerOf(page, positionOf(page, 12))));
    // Besides being hidden, the label goes back to the shipped text with no name filled in, so no
    // old owner remains in it.
    EXPECT_EQ(tide::test::shippedText("@card_name_on_Euqip"), textOf(ownerOf(page, positionOf(page, 12))));
    EXPECT_EQ("(95)", textOf(nodeAtPath(m_frame->getEquipDescNode(), {20, 2, 1})));
    EXPECT_EQ(Names{"continue 4"}, guides.calls);
}

TEST_F(HeroEquipmentLayerTest, ARefusedEquipShowsTheErrorStillContinuesTheGuideAndChangesNoCell)
{
    // The request itself succeeds with code 0; the refusal is in the error inside the data. The
    // page has to look at that one as well.
    setReply("rcard.set_equip", "{'code':0,'data':{'error':7}}");
    guides.unfinished.insert(4);
    HeroEquipmentLayer* page = openPage();
    ASSERT_NE(nullptr, page);
    guides.calls.clear();
    page->onDropOnSlot(holderOf(page, 3), nullptr, m_frame->slotAt(3));
    ASSERT_TRUE(settle());
    frame();
    // The guide goes on even after a refusal, exactly once, so that the player is not stuck in it.
    EXPECT_EQ(Names{"continue 4"}, guides.calls);
    EXPECT_NE("", tip());
    EXPECT_FALSE(visible(ownerOf(page, 3)));
}

TEST_F(HeroEquipmentLayerTest, AnUnequipReplyClearsTheOwnerOfTheItemTakenOff)
{
    // Anna's slot 1 becomes 0 and sabre 11 loses its owner. The item taken off is no longer in the
    // new slot map, so its cell has to be found from what the slot held before.
    setReply("rcard.set_equip",
             "{'code':0,'data':{'error':0},'notice':{'cards':{'1':{'equiped_items':"
             "{'1':0,'2':12,'3':0,'4':0,'5':0}}},'items':{'11':{'rcard_id':0}}}}");
    guides.unfinished.insert(4);
    HeroEquipmentLayer* page = openPage();
    ASSERT_NE(nullptr, page);
    guides.calls.clear();
    page->onDropOnList(m_frame->slotAt(1), nullptr,
                       dynamic_cast<HGDroppable*>(page->boundNodes("EquipmentListAreaDroppable")[0]));
    ASSERT_TRUE(settle());
    EXPECT_FALSE(visible(ownerOf(page, positionOf(page, 11))));
    EXPECT_EQ(Names{}, guides.calls);  // the guide follows equipping only
}

TEST_F(HeroEquipmentLayerTest, TheDetailBoxWearsTheItemUnlessTheEquipGuideIsArmed)
{
    HeroEquipmentLayer* page = openPage();
    ASSERT_NE(nullptr, page);
    guides.armed.insert(4);
    // The number is the position of the cell, here the charm. While the guide is armed the press
    // is taken but opens no box.
    ASSERT_TRUE(press("ViewItemBtn#3"));
    EXPECT_EQ(nullptr, page->getChildByTag(HeroEquipmentLayer::kDetailTag));

    guides.armed.clear();
    ASSERT_TRUE(press("ViewItemBtn#3"));
    frame();
    auto* popup = dynamic_cast<LongPressPopLayer*>(page->getChildByTag(HeroEquipmentLayer::kDetailTag));
    ASSERT_NE(nullptr, popup);
    TDNode* wear = nodeAtPath(popup, {1, 8, 0});
    ASSERT_TRUE(visible(nodeAtPath(popup, {1, 8})));
    // The button is touched at its place on the screen, so the test also fails if something covers
    // it.
    tapView(::viewCentreOf(wear));
    ASSERT_TRUE(settle());
    EXPECT_EQ(nullptr, page->getChildByTag(HeroEquipmentLayer::kDetailTag));
    // Wearing from the box sends the same request as a drop: the charm goes into slot 3 and the
    // other slots are sent unchanged. The box closes along with it.
    EXPECT_EQ(Names{R"([1,{"1":11,"2":12,"3":14,"4":0,"5":0}])"}, callsOf("rcard.set_equip"));
}

TEST_F(HeroEquipmentLayerTest, AFingerDraggingAnIconIsADragUntilItsDropReachesThePage)
{
    HeroEquipmentLayer* page = openPage();
    ASSERT_NE(nullptr, page);
    const tide::TDPoint from = ::viewCentreOf(holderOf(page, 3));
    const tide::TDPoint to = ::viewCentreOf(m_frame->slotAt(1));
    // The touches take the whole way from the finger to the page, where the other tests call the
    // drop methods directly. The charm is let go over slot 1 and still ends in slot 3.
    touchBegin(from.x, from.y);
    touchMove(from.x - 40, from.y);
    touchMove(to.x, to.y);
    EXPECT_TRUE(page->isDragging());
    touchEnd(to.x, to.y);
    // The drag must be over as soon as the finger lifts, before the reply is in, because the
    // frame's tabs and close button wait for it.
    EXPECT_FALSE(page->isDragging());
    ASSERT_TRUE(settle());
    EXPECT_EQ(Names{R"([1,{"1":11,"2":12,"3":14,"4":0,"5":0}])"}, callsOf("rcard.set_equip"));
    EXPECT_NE(nullptr, holderOf(page, 3)->getContent());  // the icon went back
}

}  // namespace
}  // namespace hero_pages_test
