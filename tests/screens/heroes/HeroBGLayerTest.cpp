// The hero frame from its built layout: the strip and its order, choosing heroes, the big card
// and the slots, the pages behind the tabs (the equipment and troop pages stood in), the
// troop unlock, the drag guard of the equipment page, the refresh after a card change,
// sorting, the tips, and closing.
#include "screens/heroes/HeroBGLayer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/CardTables.h"
#include "data/GuideTables.h"
#include "data/ItemTables.h"
#include "engine/core/TDNotificationCenter.h"
#include "engine/core/TDWeakRef.h"
#include "engine/layouts/HGVList.h"
#include "engine/layouts/TDNodeLoaderLibrary.h"
#include "engine/render/TDTextureCache.h"
#include "foundation/GameUtils.h"
#include "screens/heroes/HeroAttributeLayer.h"
#include "screens/heroes/HeroBiographyLayer.h"
#include "screens/heroes/HeroLoveLayer.h"
#include "shell/kit/LinkDataManager.h"
#include "shell/kit/NodePaths.h"
#include "shell/views/CardStrip.h"
#include "shell/views/LongPressPopLayer.h"
#include "shell/views/SortCardsLayerModule.h"
#include "state/scene/PlayerLoadData.h"
#include "state/scene/SceneKind.h"
#include "tests/screens/heroes/HeroTestSupport.h"
#include "tests/support/ContentTexts.h"
#include "tests/support/FixtureData.h"
#include "tests/support/LogCapture.h"

namespace tide::test {
namespace {

using Ids = std::vector<int>;
using Calls = std::vector<std::string>;

// Hands out the live record of the shared player data by reference, so a change made through it is
// what the frame reads next. Nothing is announced by such a change; a test that wants a refresh
// has to post the notification itself.
PlayerRecord& player()
{
    return PlayerLoadData::sharedPlayerLoadData()->record;
}

// Fixture with two card rows, anna and bert, whose shown names come from the texts added in SetUp.
// A test picks the heroes the player owns with addHero before it opens the frame, because the
// strip is built when the frame opens.
class HeroBGLayerTest : public HeroScreenTest {
protected:
    void SetUp() override
    {
        HeroScreenTest::SetUp();
        addCardRow("anna", "@anna", 2).max_level = 24;
        addCardRow("bert", "@bert", 3).max_level = 24;
        loadShippedTexts();
        // Bert has a description under his name key plus "_desc", which the biography page is
        // expected to show. Anna gets none here.
        addTexts({{"@anna", "Anna"}, {"@bert", "Bert"}, {"@bert_desc", "Bert sails."}});
    }
    // The label of the big card at the path under its body.
    static std::string bigCardText(HeroBGLayer* frame, std::initializer_list<int> path)
    {
        // The big card is the frame's child with tag 1, and the path starts below it. In these
        // tests {0, 12, 3} leads to the hero's name and {0, 12, 5} to the level.
        return textOf(nodeAtPath(frame->getChildByTag(1), path));
    }
    // Finds a node by the name the layout bound it to. A missing or doubled name fails the test
    // without ending it, since a fatal assertion cannot be used in a function that returns a
    // value. With none found the caller gets null, with several the first.
    static TDNode* member(HeroBGLayer* frame, const std::string& name)
    {
        const std::vector<TDNode*> nodes = frame->boundNodes(name);
        EXPECT_EQ(1u, nodes.size()) << name;
        return nodes.empty() ? nullptr : nodes.front();
    }
    static void pressNamed(HeroBGLayer* frame, const std::string& name) { press(member(frame, name)); }
    static TDTexture2D* textureOf(TDNode* node)
    {
        // The cast yields null both for a null node and for one that is not a sprite. An empty
        // slot therefore compares unequal to a loaded picture instead of crashing the test.
        auto* sprite = dynamic_cast<TDSprite*>(node);
        return sprite != nullptr ? sprite->getTexture() : nullptr;
    }
    static TDTexture2D* itemPicture(const std::string& file)
    {
        // The picture is fetched through the shared texture cache, the place where loaded textures
        // are kept by file. That is what lets the slot test compare textures by pointer instead of
        // by content.
        return TDTextureCache::sharedTextureCache()->addImage(resolveResourcePath(file, "item/").c_str());
    }
    // Tag 1001 is where the frame hangs its tip popup. The tips test removes the child with this
    // tag after reading it, so that the next text comes from a new popup.
    static std::string popupText(HeroBGLayer* frame) { return textOf(nodeAtPath(frame->getChildByTag(1001), {0, 0})); }
};

TEST_F(HeroBGLayerTest, TheStripShowsTheLineUpsHeroesFirstEachGroupByIdAsTextAndNoOtherCards)
{
    // The pairs are id and status. Status 2 goes first, with 10 before 2 because "10" sorts before
    // "2" as text. Card 100 has status 1 and must not join that group, or the order would be 10,
    // 100, 2. The remaining 30 comes before 9, again as text.
    for (const auto& [id, status] : std::vector<std::pair<int, int>>{{9, 0}, {10, 2}, {2, 2}, {30, 0}, {100, 1}}) {
        addHero(id, "anna", 5, status);
    }
    // Its status 2 would place it in the front group, so its type alone keeps it off the strip. It
    // still counts as a card, which is why 5 cards are collected below while the counter shows 6.
    addHero(4, "bert", 5, 2, 3);  // an experience card

    HeroBGLayer* frame = openFrame();
    ASSERT_NE(nullptr, frame);
    EXPECT_EQ(std::vector<std::string>{}, frame->unboundNames());
    const Ids expected{10, 2, 100, 30, 9};
    EXPECT_EQ(expected, stripIds(frame));
    EXPECT_EQ(5u, HeroBGLayer::collectCards().getSize());
    EXPECT_EQ(10, frame->getCurrentCardId());
    auto* attributes = dynamic_cast<HeroAttributeLayer*>(frame->pageOf(HeroTab::Attribute));
    ASSERT_NE(nullptr, attributes);
    EXPECT_EQ(10, attributes->heroCardId()) << "the first page is handed the first hero";
    // markedCells gives positions in the strip, not card ids: hero 10 stands in cell 0.
    EXPECT_EQ(Ids{0}, markedCells(frame));
    // Every card counts, whatever its type.
    EXPECT_EQ("6/80", textOf(nodeAtPath(member(frame, "CardNumNode"), {0})));
    EXPECT_EQ("6/80", textOf(nodeAtPath(member(frame, "CardNumNode"), {1})));
}

TEST_F(HeroBGLayerTest, ATappedHeroBecomesCurrentAndThePagesHearOfItOnlyWhenItIsAnotherOne)
{
    addHero(1, "anna", 5, 2);
    addHero(2, "bert", 6);
    HeroBGLayer* frame = openFrame();
    // A page is created the first time its tab is chosen, so each tab is pressed once to have all
    // five pages in place before the hero changes. The attribute page is already there from
    // opening.
    for (const char* tab : {"LoveLayerBtn", "BiographyLayerBtn", "EquipmentLayerBtn", "ArmTypeLayerBtn"}) {
        pressNamed(frame, tab);
    }
    auto* attributes = dynamic_cast<HeroAttributeLayer*>(frame->pageOf(HeroTab::Attribute));
    ASSERT_NE(nullptr, attributes);

    tapCell(frame, 1);
    EXPECT_EQ(2, frame->getCurrentCardId());
    for (HeroTab tab : {HeroTab::Attribute, HeroTab::Equipment, HeroTab::Troop, HeroTab::Love, HeroTab::Biography}) {
        auto* page = dynamic_cast<HeroCardPage*>(frame->pageOf(tab));
        ASSERT_NE(nullptr, page) << static_cast<int>(tab);
        // The new id reaches the hidden pages too. If only the visible one were told, another tab
        // would still hold hero 1 after the switch.
        EXPECT_EQ(2, page->heroCardId()) << static_cast<int>(tab);
    }
    EXPECT_EQ(Ids{1}, markedCells(frame));
    EXPECT_EQ("Bert", bigCardText(frame, {0, 12, 3}));
    EXPECT_EQ("Bert", textOf(attributes->boundNodes("HeroNameLabel").front()));
    EXPECT_EQ("Bert sails.", textOf(nodeAtPath(frame->pageOf(HeroTab::Biography), {0, 0})));
    // Opening the tabs recorded no call on these two pages, so the single entry in each list comes
    // from the change of hero.
    EXPECT_EQ((Calls{"refreshCardValues"}), equipmentPage(frame)->calls);
    EXPECT_EQ((Calls{"showCurrentTroop"}), troopPage(frame)->calls);

    // The same hero again: the marks and the big card, not the pages.
    tapCell(frame, 0);
    tapCell(frame, 0);
    // The first of the two taps goes back from hero 2 to hero 1 and adds the second refresh. The
    // next tap finds hero 1 already current and adds none, so the list stops at two.
    EXPECT_EQ((Calls{"refreshCardValues", "refreshCardValues"}), equipmentPage(frame)->calls);

    // A press that ends a drag of the strip chooses nothing.
    const TDPoint at = viewCentreOf(nodeAtPath(frame->getStrip()->cellAt(1), {0, 2, 1}));
    // The finger goes down on hero 2 in cell 1 and moves 40 to the left before it lifts. Hero 1
    // must stay current, or scrolling the strip would switch heroes by accident.
    touchBegin(at.x, at.y);
    touchMove(at.x - 40, at.y);
    touchEnd(at.x - 40, at.y);
    EXPECT_EQ(1, frame->getCurrentCardId());
    EXPECT_EQ(Ids{0}, markedCells(frame));
}

// selectCard differs from a tap on the strip: it hands the attribute page the new id but does not
// make it redraw. The page can thus hold hero 2 while its label still reads Anna.
TEST_F(HeroBGLayerTest, SelectingACardMarksItsCellsAndShowsItWithoutRedrawingThePages)
{
    addHero(1, "anna", 5, 2);
    addHero(2, "bert", 6);
    HeroBGLayer* frame = openFrame();
    auto* attributes = dynamic_cast<HeroAttributeLayer*>(frame->pageOf(HeroTab::Attribute));
    ASSERT_NE(nullptr, attributes);

    // Id 0 stands for no card and is ignored, so the first hero stays current.
    frame->selectCard(0);
    EXPECT_EQ(1, frame->getCurrentCardId());
    frame->selectCard(2);
    EXPECT_EQ(2, frame->getCurrentCardId());
    EXPECT_EQ(2, attributes->heroCardId()) << "kept for the page's next redraw";
    EXPECT_EQ(Ids{1}, markedCells(frame));
    EXPECT_EQ("Bert", bigCardText(frame, {0, 12, 3}));
    EXPECT_EQ("Anna", textOf(attributes->boundNodes("HeroNameLabel").front()));
}

TEST_F(HeroBGLayerTest, TheHeroItsOpenerNamesIsCurrentFromTheFirstPageOn)
{
    addHero(1, "anna", 5, 2);
    addHero(2, "bert", 6);
    // The second argument names the hero to start on. Without it the frame would begin with hero
    // 1, who leads the strip because he is in the line-up.
    HeroBGLayer* frame = openScreen<HeroBGLayer>(scene, HeroBGLayer::Args{0, 2});
    // The qualifier is needed: the local variable frame hides the fixture's inherited function of
    // the same name.
    ScreenTest::frame();
    ASSERT_NE(nullptr, frame);
    EXPECT_EQ(2, frame->getCurrentCardId());
    auto* attributes = dynamic_cast<HeroAttributeLayer*>(frame->pageOf(HeroTab::Attribute));
    ASSERT_NE(nullptr, attributes);
    EXPECT_EQ(2, attributes->heroCardId()) << "the first page loads on the named hero";
    EXPECT_EQ("Bert", textOf(attributes->boundNodes("HeroNameLabel").front()));
    EXPECT_EQ(Ids{1}, markedCells(frame));
    EXPECT_EQ("Bert", bigCardText(frame, {0, 12, 3}));
}

TEST_F(HeroBGLayerTest, SlotsShowTheWornItemsWithTheNothingPictureForWhatTheTablesLackAndEmptySlotsTheirCaption)
{
    addItemRow("cutlass", "@cutlass", 2, "equip_cutlass_1.png");
    addItemRow("broken", "@broken", 2, "no_such_icon.png");
    // Both items are in the player's record, stored under their id as text. They differ in their
    // rows: cutlass names a picture that exists, broken one that does not. Together with id 777,
    // which has no record, they give two separate ways to end up with the nothing picture.
    for (const auto& [id, key] : std::vector<std::pair<int, const char*>>{{501, "cutlass"}, {502, "broken"}}) {
        JsonCore::Value item{JsonCore::Object()};
        item["id"] = id;
        item["key"] = key;
        player().items[std::to_string(id)] = item;
    }
    JsonCore::Value& anna = addHero(1, "anna", 5, 2);
    anna["equiped_items"]["1"] = 501;
    anna["equiped_items"]["2"] = 502;
    anna["equiped_items"]["3"] = 777;  // an item the player lacks
    // Bert's record names no slot 1 at all.
    addHero(2, "bert", 6)["equiped_items"] = JsonCore::Object();

    HeroBGLayer* frame = openFrame();
    TDNode* captions = member(frame, "EquipTextNode");
    // Slot 1 resolves all the way from id 501 to the cutlass row and its picture. Slot 2 fails at
    // the picture and slot 3 at the item record. Slot 4 holds no item and so has no content at
    // all, which is different from holding the nothing picture.
    EXPECT_EQ(itemPicture("equip_cutlass_1.png"), textureOf(frame->slotAt(1)->getContent()));
    EXPECT_EQ(itemPicture("item_nothing.jpg"), textureOf(frame->slotAt(2)->getContent()));
    EXPECT_EQ(itemPicture("item_nothing.jpg"), textureOf(frame->slotAt(3)->getContent()));
    EXPECT_EQ(nullptr, frame->slotAt(4)->getContent());
    const TDSize slotSize = frame->slotAt(1)->getContentSize();
    // The item sprite sits in the middle of its slot, so its position is half the slot's size in
    // both directions.
    EXPECT_EQ(pointText(TDPoint(slotSize.width / 2, slotSize.height / 2)),
              pointText(frame->slotAt(1)->getContent()->getPosition()));
    for (int slot = 1; slot <= 5; ++slot) {
        // Slots 1 to 3 are filled, if only with the nothing picture, and hide their captions.
        // Slots 4 and 5 are empty and show theirs.
        EXPECT_EQ(slot >= 4, visible(captions->getChildByTag(slot))) << slot;
    }

    // Bert has no slot entries, so the change of hero must clear what Anna's items left in slots 1
    // to 3. A slot missing from the record has to count as empty, the same as one that holds 0.
    tapCell(frame, 1);
    for (int slot = 1; slot <= 5; ++slot) {
        SCOPED_TRACE(slot);
        EXPECT_EQ(nullptr, frame->slotAt(slot)->getContent());
        EXPECT_TRUE(visible(captions->getChildByTag(slot)));
    }
}

TEST_F(HeroBGLayerTest, APlayerWithoutHeroesSeesAnEmptyFrameAndNothingIsInserted)
{
    addHero(4, "anna", 5, 0, 3);  // an experience card only
    // The sizes are compared again at the end. Looking up hero 0 with an access that inserts
    // missing keys would leave an empty card in the player's record or an empty row in the table,
    // and later code would take it for a real one.
    const unsigned rows = CardTable.size();

    HeroBGLayer* frame = openFrame();
    ASSERT_NE(nullptr, frame);
    // These pages are opened with no hero to show, so they have to cope with card id 0: an empty
    // list for the affections and an empty text for the biography.
    pressNamed(frame, "LoveLayerBtn");
    pressNamed(frame, "BiographyLayerBtn");
    EXPECT_EQ(0, frame->getCurrentCardId());
    EXPECT_EQ(0, dynamic_cast<HeroBiographyLayer*>(frame->pageOf(HeroTab::Biography))->heroCardId());
    EXPECT_TRUE(stripIds(frame).empty());
    EXPECT_FALSE(visible(member(frame, "CardIconNode")));
    for (int slot = 1; slot <= 5; ++slot) {
        EXPECT_EQ(nullptr, frame->slotAt(slot)->getContent());
    }
    auto* attributes = dynamic_cast<HeroAttributeLayer*>(frame->pageOf(HeroTab::Attribute));
    ASSERT_NE(nullptr, attributes);
    EXPECT_EQ("", textOf(attributes->boundNodes("HeroNameLabel").front()));
    EXPECT_FALSE(visible(attributes->boundNodes("SkillNode").front()));
    auto* love = dynamic_cast<HeroLoveLayer*>(frame->pageOf(HeroTab::Love));
    ASSERT_NE(nullptr, love);
    EXPECT_EQ(0u, love->getList()->getContainer()->getChildrenCount());
    EXPECT_EQ("", textOf(nodeAtPath(frame->pageOf(HeroTab::Biography), {0, 0})));

    EXPECT_EQ(1u, player().cards.getSize());
    EXPECT_EQ(0u, player().items.getSize());
    EXPECT_EQ(rows, CardTable.size());
}

TEST_F(HeroBGLayerTest, PagesLoadOnTheirFirstTabAtThePageLineAndOnlyTheChosenOneShows)
{
    addHero(1, "anna", 5, 2);
    // Guide 4 is the equipment guide. It is left unfinished so that choosing the equipment tab has
    // something to continue.
    guides.unfinished = {4};
    HeroBGLayer* frame = openFrame();
    TDNode* attributes = frame->pageOf(HeroTab::Attribute);
    ASSERT_NE(nullptr, attributes);
    EXPECT_EQ(pointText(TDPoint(0, 115)), pointText(attributes->getPosition()));
    for (HeroTab tab : {HeroTab::Equipment, HeroTab::Troop, HeroTab::Love, HeroTab::Biography}) {
        EXPECT_EQ(nullptr, frame->pageOf(tab));
    }
    const std::vector<std::pair<const char*, const char*>> marks = {{"SelectHeroSprite", "AttributeLayerBtn"},
                                                                    {"SelectEquipSprite", "EquipmentLayerBtn"},
                                                                    {"SelectTroopSprite", "ArmTypeLayerBtn"},
                                                                    {"SelectLoveSprite", "LoveLayerBtn"},
                                                                    {"SelectBiographySprite", "BiographyLayerBtn"}};
    // Collects the marks that are showing, the one of the skill tab included. Comparing the whole
    // list with a single name proves both that the right mark is lit and that the previous one
    // went out.
    auto shownMarks = [&] {
        std::vector<std::string> shown;
        for (const char* mark : {"SelectHeroSprite", "SelectEquipSprite", "SelectTroopSprite", "SelectSKillSprite",
                                 "SelectLoveSprite", "SelectBiographySprite"}) {
            if (visible(member(frame, mark))) {
                shown.push_back(mark);
            }
        }
        return shown;
    };
    EXPECT_EQ(std::vector<std::string>{"SelectHeroSprite"}, shownMarks());

    // The first round presses the tab that is already open, so choosing the current tab again must
    // leave its page and mark as they were.
    for (const auto& [mark, button] : marks) {
        SCOPED_TRACE(button);
        pressNamed(frame, button);
        EXPECT_EQ(std::vector<std::string>{mark}, shownMarks());
        const bool equipment = std::string(button) == "EquipmentLayerBtn";
        TDNode* shown = frame->pageOf(frame->getCurrentTab());
        ASSERT_NE(nullptr, shown);
        EXPECT_TRUE(shown->isVisible());
        // The equipment page is placed at the bottom of the frame, the other four at height 115.
        EXPECT_EQ(pointText(TDPoint(0, equipment ? 0 : 115)), pointText(shown->getPosition()));
        for (HeroTab other :
             {HeroTab::Attribute, HeroTab::Equipment, HeroTab::Troop, HeroTab::Love, HeroTab::Biography}) {
            // Pages whose tabs have not been pressed yet do not exist and are passed over. As the
            // rounds go on, more hidden pages are checked, four of them in the last round.
            if (other != frame->getCurrentTab() && frame->pageOf(other) != nullptr) {
                EXPECT_FALSE(frame->pageOf(other)->isVisible());
            }
        }
        // The slots take drags on the equipment page only; elsewhere a tap on them explains.
        EXPECT_EQ(equipment, frame->slotAt(1)->isEnabled());
        EXPECT_EQ(!equipment, visible(member(frame, "ShowTipsPopLayerButton")));
        // The menu behind the icon tips is switched off on the troop page alone.
        EXPECT_EQ(std::string(button) != "ArmTypeLayerBtn",
                  dynamic_cast<TDMenu*>(member(frame, "HitPressPopLayerButton"))->isEnabled());
    }
    // The equipment guide goes on when its page is chosen.
    EXPECT_EQ(std::vector<int>{4}, guides.kindsOf("continue"));
    // The equipment page answers for the slots; the troop page runs its own timelines.
    EXPECT_FALSE(frame->slotAt(3)->canAcceptContent(frame->slotAt(1), TDNode::create()));
    EXPECT_EQ(Calls{"onDropOnSlot"}, equipmentPage(frame)->calls);
    // The troop page must have received the timelines that belong to its own layout. The null
    // check that follows keeps two missing values from passing as a match.
    EXPECT_EQ(layoutTimelines(troopPage(frame)), troopPage(frame)->timelines);
    EXPECT_NE(nullptr, troopPage(frame)->timelines);
}

TEST_F(HeroBGLayerTest, TheSkillTabIsHiddenAndTheTabsAfterItCloseUpWithTheTroopsLast)
{
    addHero(1, "anna", 5, 2);
    HeroBGLayer* frame = openFrame();
    // A tab's mark and button share a parent, and it is this group that is hidden or moved. The
    // positions compared below are those of the groups.
    auto groupOf = [&](const char* mark) { return member(frame, mark)->getParent(); };
    EXPECT_FALSE(visible(groupOf("SelectSKillSprite")));
    const float skill = groupOf("SelectSKillSprite")->getPositionX();
    // The affection tab takes over the exact place of the hidden skill tab. From left to right the
    // order is then equipment, affections, biography, troops.
    EXPECT_FLOAT_EQ(skill, groupOf("SelectLoveSprite")->getPositionX());
    EXPECT_LT(groupOf("SelectLoveSprite")->getPositionX(), groupOf("SelectBiographySprite")->getPositionX());
    EXPECT_LT(groupOf("SelectBiographySprite")->getPositionX(), groupOf("SelectTroopSprite")->getPositionX());
    EXPECT_LT(groupOf("SelectEquipSprite")->getPositionX(), skill);
}

TEST_F(HeroBGLayerTest, ThePagesInRunsWhenItsTabIsChosenFromAnotherOneAndTheAffectionsAreReadAtEveryShow)
{
    addCardRow("anna", "@anna", 2).loves[0] = CardSlot{"first", 1};
    addHero(1, "anna", 5, 2);
    LovesTable["first"] = JsonCore::Object();
    LovesTable["second"] = JsonCore::Object();
    HeroBGLayer* frame = openFrame();
    pressNamed(frame, "ArmTypeLayerBtn");
    extension::TDBAnimationManager* troopTimelines = layoutTimelines(troopPage(frame));
    EXPECT_NE(nullptr, troopTimelines->getRunningSequence());
    // Half a second lets the opening timeline run out. The second press comes from the same tab
    // and must not start it again; without the wait the first run could still be going and the
    // null check would say nothing about that press.
    seconds(0.5f);
    pressNamed(frame, "ArmTypeLayerBtn");
    EXPECT_EQ(nullptr, troopTimelines->getRunningSequence());
    EXPECT_TRUE(troopPage(frame)->isVisible());

    pressNamed(frame, "LoveLayerBtn");
    auto* love = dynamic_cast<HeroLoveLayer*>(frame->pageOf(HeroTab::Love));
    ASSERT_NE(nullptr, love);
    EXPECT_EQ(1u, love->getList()->getContainer()->getChildrenCount());
    pressNamed(frame, "ArmTypeLayerBtn");
    EXPECT_NE(nullptr, troopTimelines->getRunningSequence());
    // The new entry goes into place 2 and place 1 stays unset. The list must grow from one to two,
    // so it reads the table again when the page is shown and skips the gap without stopping at it.
    CardTable.find("anna")->loves[2] = CardSlot{"second", 3};
    pressNamed(frame, "LoveLayerBtn");
    EXPECT_EQ(2u, love->getList()->getContainer()->getChildrenCount());
}

TEST_F(HeroBGLayerTest, OpeningOnTheTroopsShowsOnlyTheTroopPageAndAMissingPageShowsNothing)
{
    addHero(1, "anna", 5, 2);
    guides.unfinished = {11};
    // The argument 2 opens the frame on the troop tab. Guide 11, the troop guide, is still to do,
    // yet the mark on the tab is expected to be hidden because its page is already showing.
    HeroBGLayer* frame = openFrame(2);
    ASSERT_NE(nullptr, troopPage(frame));
    EXPECT_EQ(HeroTab::Troop, frame->getCurrentTab());
    EXPECT_EQ(pointText(TDPoint(0, 115)), pointText(troopPage(frame)->getPosition()));
    EXPECT_EQ(nullptr, frame->pageOf(HeroTab::Attribute));
    EXPECT_TRUE(visible(member(frame, "SelectTroopSprite")));
    EXPECT_FALSE(dynamic_cast<TDMenu*>(member(frame, "HitPressPopLayerButton"))->isEnabled());
    EXPECT_FALSE(visible(member(frame, "TroopNewMark")));
    frame->removeFromParentAndCleanup(true);

    // Until the equipment and troop pages exist, their tabs show no page.
    ScreenCatalogue::shared().remove("HeroEquipmentLayer");
    ScreenCatalogue::shared().remove("HeroTroopLayer");
    frame = openFrame(2);
    ASSERT_NE(nullptr, frame);
    EXPECT_EQ(nullptr, frame->pageOf(HeroTab::Troop));
    pressNamed(frame, "EquipmentLayerBtn");
    EXPECT_EQ(nullptr, frame->pageOf(HeroTab::Equipment));
    // Moving on from a tab that has no page must still work, and the attribute page is created
    // here for the first time because the frame opened on another tab.
    pressNamed(frame, "AttributeLayerBtn");
    EXPECT_NE(nullptr, frame->pageOf(HeroTab::Attribute));
}

TEST_F(HeroBGLayerTest, TheTroopTabOpensFromItsUnlockLevelAndItsMarkShowsWhileTheTroopGuideIsToDo)
{
    addHero(1, "anna", 5, 2);
    struct Case {
        int level;
        bool guideToDo;
        bool opens;
        bool mark;
    };
    // Level 9 with the guide to do gives neither page nor mark, so the mark waits for the unlock
    // as well. At level 10 the tab opens, and the mark depends on the guide alone.
    for (const Case& c : {Case{9, true, false, false}, Case{10, true, true, true}, Case{10, false, true, false}}) {
        SCOPED_TRACE(c.level);
        player().level = c.level;
        guides.unfinished = c.guideToDo ? std::set<int>{11} : std::set<int>{};
        HeroBGLayer* frame = openFrame();
        TDNode* mark = member(frame, "TroopNewMark");
        EXPECT_EQ(c.mark, visible(mark));
        pressNamed(frame, "ArmTypeLayerBtn");
        EXPECT_EQ(c.opens, troopPage(frame) != nullptr);
        EXPECT_EQ(c.opens ? HeroTab::Troop : HeroTab::Attribute, frame->getCurrentTab());
        if (!c.opens) {
            EXPECT_EQ("This opens at level 10.", shownText("tip"));
        }
        // The one case with a mark is also one that opens, so after the press the mark must be
        // gone in all three.
        EXPECT_EQ(c.mark && !c.opens, visible(mark));
        frame->removeFromParentAndCleanup(true);
        seconds(6.0f);
    }
}

TEST_F(HeroBGLayerTest, WhileTheEquipmentPageDragsTheTabsAndCloseWait)
{
    addHero(1, "anna", 5, 2);
    HeroBGLayer* frame = openFrame();
    pressNamed(frame, "EquipmentLayerBtn");
    // The guard asks the equipment page whether an item is being dragged. While it says yes,
    // neither the tab nor the close button may act, since both would take away the page under the
    // finger.
    equipmentPage(frame)->dragging = true;
    pressNamed(frame, "LoveLayerBtn");
    pressNamed(frame, "CloseBtn");
    EXPECT_EQ(HeroTab::Equipment, frame->getCurrentTab());
    EXPECT_EQ(nullptr, frame->pageOf(HeroTab::Love));
    EXPECT_EQ(scene, frame->getParent());

    equipmentPage(frame)->dragging = false;
    pressNamed(frame, "LoveLayerBtn");
    EXPECT_EQ(HeroTab::Love, frame->getCurrentTab());
    // Elsewhere a drag on the equipment page holds nothing up.
    equipmentPage(frame)->dragging = true;
    // The flag is set again, but the affection page is now showing. The guard must look at the
    // current tab as well as the flag, or the frame could not be closed here.
    pressNamed(frame, "CloseBtn");
    EXPECT_EQ(nullptr, frame->getParent());
}

TEST_F(HeroBGLayerTest, ACardChangeRefreshesTheBigCardTheSlotsAndTheAttributesOnly)
{
    addItemRow("cutlass", "@cutlass", 2, "equip_cutlass_1.png");
    JsonCore::Value item{JsonCore::Object()};
    item["id"] = 501;
    item["key"] = "cutlass";
    player().items["501"] = item;
    addCardRow("anna", "@anna", 2).loves[0] = CardSlot{"first", 1};
    LovesTable["first"] = JsonCore::Object();
    LovesTable["second"] = JsonCore::Object();
    addHero(1, "anna", 5, 2);
    HeroBGLayer* frame = openFrame();
    pressNamed(frame, "LoveLayerBtn");
    auto* love = dynamic_cast<HeroLoveLayer*>(frame->pageOf(HeroTab::Love));
    auto* attributes = dynamic_cast<HeroAttributeLayer*>(frame->pageOf(HeroTab::Attribute));
    ASSERT_NE(nullptr, love);
    ASSERT_NE(nullptr, attributes);

    // The level, a slot, the affections and the number of cards are all changed before the one
    // notification. The first two must show up; the others are changed so that a refresh that goes
    // too far is noticed.
    JsonCore::Value& anna = player().cards["1"];
    anna["level"] = 9;
    anna["equiped_items"]["1"] = 501;
    CardTable.find("anna")->loves[1] = CardSlot{"second", 1};
    addHero(2, "bert", 6);
    TDNotificationCenter::sharedNotificationCenter()->postNotification("cards_value_change");

    EXPECT_EQ("Lv.9", bigCardText(frame, {0, 12, 5}));
    EXPECT_NE(nullptr, frame->slotAt(1)->getContent());
    EXPECT_EQ("9", textOf(attributes->boundNodes("HeroCurrLVLabel").front()));
    // The player now has two cards and anna two affections, but the list keeps its one entry, the
    // strip its one hero and the counter its old 1/80.
    EXPECT_EQ(1u, love->getList()->getContainer()->getChildrenCount());
    EXPECT_EQ(Ids{1}, stripIds(frame));
    EXPECT_EQ("1/80", textOf(nodeAtPath(member(frame, "CardNumNode"), {0})));
}

TEST_F(HeroBGLayerTest, ASortOrdersTheHeroesAfreshAndKeepsTheCurrentOne)
{
    addHero(1, "anna", 3, 2);
    addHero(2, "bert", 8, 2);
    HeroBGLayer* frame = openFrame();
    tapCell(frame, 1);
    addHero(3, "anna", 5);  // the record changed since the strip was built

    pressNamed(frame, "OpenSortMenuBtn");
    ASSERT_NE(nullptr, frame->getStrip()->getSortMenu());
    EXPECT_TRUE(frame->getStrip()->getSortMenu()->isVisible());
    frame->getStrip()->sortCards(4);  // level, highest first
    // By level the order is 8, 5, 3, which gives heroes 2, 3, 1. Hero 3 was added after the strip
    // was built, so the sort must collect the cards from the record again.
    EXPECT_EQ((Ids{2, 3, 1}), stripIds(frame));
    // Hero 2 stays current through the sort, but the rebuilt cells carry no mark.
    EXPECT_EQ(2, frame->getCurrentCardId());
    EXPECT_TRUE(markedCells(frame).empty());
}

TEST_F(HeroBGLayerTest, TheIconsAndWornItemsExplainThemselvesAndSlotTapsFilterTheEquipmentPage)
{
    addTexts({{"@cutlass", "Cutlass"}});
    addItemRow("cutlass", "@cutlass", 2, "equip_cutlass_1.png");
    JsonCore::Value item{JsonCore::Object()};
    item["id"] = 501;
    item["key"] = "cutlass";
    player().items["501"] = item;
    addHero(1, "anna", 5, 2)["equiped_items"]["2"] = 501;
    HeroBGLayer* frame = openFrame();

    const char* const tips[] = {"@long_press_might_icon",     "@long_press_leader_icon",
                                "@long_press_wisdom_icon",    "@long_press_HeroLevel_icon",
                                "@long_press_HeroTroop_icon", "@long_press_HeroQuality_icon"};
    for (int tag = 0; tag < 6; ++tag) {
        SCOPED_TRACE(tag);
        // The number after the hash is the tag of the pressed icon. It is also the index into the
        // list of tips, so the order of that list matters.
        press("HeroBGLayer.HeroBGLayerHitPopBtn#" + std::to_string(tag));
        EXPECT_EQ(shippedText(tips[tag]), popupText(frame));
        frame->removeChildByTag(1001, true);
    }

    // On the other pages a tap on a slot shows what it holds; an empty one shows nothing.
    press("HeroBGLayer.HeroBGLayerShowTipsPopBtn#1");
    EXPECT_EQ(nullptr, frame->getChildByTag(1001));
    press("HeroBGLayer.HeroBGLayerShowTipsPopBtn#2");
    auto* popup = dynamic_cast<LongPressPopLayer*>(frame->getChildByTag(1001));
    ASSERT_NE(nullptr, popup);
    EXPECT_EQ("Cutlass", textOf(nodeAtPath(popup, {1, 0})));
    frame->removeChildByTag(1001, true);

    pressNamed(frame, "EquipmentLayerBtn");
    // On the equipment page a tap on a slot filters the list and opens no popup. This button
    // stands for type 5, and the filter has to be set before the list is filled.
    press(member(frame, "CaligaBtn"));
    EXPECT_EQ((Calls{"refreshCardValues", "filterByType 5", "fillFilteredList"}), equipmentPage(frame)->calls);
    EXPECT_EQ(nullptr, frame->getChildByTag(1001));
}

TEST_F(HeroBGLayerTest, ClosingEndsTheJumpAndGoesOnWithAnArmedEquipGuide)
{
    addHero(1, "anna", 5, 2);
    sceneKind.kind = kSceneKindMainCity;
    // The guide is unfinished in both rounds and differs only in being armed. Closing must
    // continue it in the armed round alone.
    for (const bool armed : {true, false}) {
        SCOPED_TRACE(armed ? "guide armed" : "guide not armed");
        guides.unfinished = {4};
        guides.armed = armed ? std::set<int>{4} : std::set<int>{};
        // The recorded calls outlive the frame, so those of the first round are dropped before the
        // second is judged.
        guides.calls.clear();
        HeroBGLayer* frame = openFrame();
        TDWeakRef alive(frame);
        EXPECT_EQ(frame, LinkDataManager::sharedLinkDataManager()->getSourceNode());

        pressNamed(frame, "CloseBtn");
        // Objects waiting in the autorelease pool stay alive until it is drained. After that an
        // unexpired reference would mean that something still holds on to the closed frame.
        drainPool();
        EXPECT_TRUE(alive.expired());
        EXPECT_EQ(armed ? std::vector<int>{4} : std::vector<int>{}, guides.kindsOf("continue"));
        // Closed where it began: the jump ends.
        EXPECT_EQ(nullptr, LinkDataManager::sharedLinkDataManager()->getSourceNode());
        LinkDataManager::sharedLinkDataManager()->clear();
    }
}

TEST_F(HeroBGLayerTest, TheFrameAndItsPagesAreRegisteredByClassAndTheFrameLoadsAsTheLayoutNamesIt)
{
    for (const char* name : {"HeroBGLayer", "HeroAttributeLayer", "HeroLoveLayer", "HeroBiographyLayer"}) {
        SCOPED_TRACE(name);
        const ScreenEntry* entry = ScreenCatalogue::shared().find(name);
        ASSERT_NE(nullptr, entry);
        EXPECT_TRUE(entry->load);
    }
    // The frame has two names: the catalogue knows it as HeroBGLayer, while its layout asks for
    // the class HeroLayer. Both have to stay as they are for the frame to load.
    EXPECT_STREQ("HeroLayer", LayerLoaderOf<HeroBGLayer>::kClassName);
    addHero(1, "anna", 5, 2);
    TDNode* frame = loadNamed("HeroBGLayer", scene);
    ASSERT_NE(nullptr, dynamic_cast<HeroBGLayer*>(frame));
    extension::TDNodeLoaderLibrary* library = extension::TDNodeLoaderLibrary::sharedTDNodeLoaderLibrary();
    // Looked up after the frame has loaded: the loaders for the frame and for the menu classes its
    // layout uses must be registered by then.
    for (const char* loader : {"HeroLayer", "HGMenu", "HGDroppableMenuItemImage"}) {
        EXPECT_NE(nullptr, library->getTDNodeLoader(loader)) << loader;
    }
}

}  // namespace
}  // namespace tide::test
