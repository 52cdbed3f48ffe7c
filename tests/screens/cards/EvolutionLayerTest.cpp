// The evolution page and its result display: the materials offered, the skills struck out, the
// prices and the refusals of both buttons, the request with its snapshots, the replies, and the
// result's confirm bringing back an empty page.
#include "screens/cards/EvolutionLayer.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "data/TroopTables.h"
#include "data/VipTables.h"
#include "engine/core/TDWeakRef.h"
#include "screens/cards/CardsDevelopBGLayer.h"
#include "screens/cards/EvolutionAnimationLayer.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/RecordView.h"
#include "shell/views/CardStrip.h"
#include "state/scene/PlayerLoadData.h"
#include "tests/screens/cards/CardsTestSupport.h"
#include "tests/shell/OverlayReading.h"
#include "tests/support/ContentTexts.h"
#include "tests/support/FixtureData.h"

namespace cards_test {
namespace {

using Tab = CardsDevelopBGLayer::Tab;
using tide::test::shippedText;

// Tests call install() first and openPage() after it, because the page takes its cards from the
// player record. Rows, skill names and texts are stocked in SetUp; the VIP and troop tables are
// left to the tests that need them.
class EvolutionLayerTest : public CardsReplyTest {
protected:
    void SetUp() override
    {
        CardsReplyTest::SetUp();
        standIns.restore();
        // The default reply is a success without a notice, so it changes no card; a test that
        // needs a refusal or a changed record sets its own reply before pressing.
        setReply("rcard.evolve", R"({"code":0,"data":{"error":0}})");
        CardRow& hero = addRow("hero", 1, 3);
        hero.can_evo = 1;
        hero.can_evo_lv = 1;
        hero.evo_target = "evolved";
        hero.evo_material = "twin";
        // The copper price is the basic cost less the added cost times the material's level, at
        // least 0: level 2 gives 5000 - 2 x 1000 = 3000, and level 9 would give -4000 and so gives
        // 0. The 50 is the cash price of perfect evolution.
        hero.evo_basic_cost = 5000;
        hero.evo_add_cost = 1000;
        hero.evo_perfer_cost = 50;
        // Both rows have volley, which is struck out; slash is then the lost skill and broadside
        // the gained one. The loves crew and cutlass have nothing in common.
        hero.skills[0].key = "slash";
        hero.skills[1].key = "volley";
        hero.loves[0].key = "crew";
        // Quality 4 and rank 2 are what the page and the result display are checked against, so
        // changing them here means changing the loops over quality and rank below.
        CardRow& evolved = addRow("evolved", 1, 4);
        evolved.name = "@evolved";
        evolved.rank = 2;
        evolved.skills[0].key = "volley";
        evolved.skills[1].key = "broadside";
        evolved.loves[0].key = "cutlass";
        addRow("twin", 1, 2);
        addRow("other", 1, 2);
        // The first entry spells out std::tuple and thereby fixes the element type; the braced
        // entries after it are converted to that type. The names are text keys, resolved through
        // the texts added below.
        for (const auto& [table, key, name] : {std::tuple{&SkillTable, "slash", "@slash"},
                                               {&SkillTable, "volley", "@volley"},
                                               {&SkillTable, "broadside", "@broadside"},
                                               {&LovesTable, "crew", "@crew"},
                                               {&LovesTable, "cutlass", "@cutlass"}}) {
            (*table)[key]["name"] = JsonCore::Value(std::string(name));
        }
        tide::test::addTexts({{"@evolved", "Evolved"},
                              {"@slash", "Slash"},
                              {"@volley", "Volley"},
                              {"@broadside", "Broadside"},
                              {"@crew", "Crew"},
                              {"@cutlass", "Cutlass"},
                              {"@troop_marines", "Marines"}});
    }
    // Both tables are global and would leak into later tests. Clearing them here rather than at
    // the end of a test also covers a test that an ASSERT cut short.
    void TearDown() override
    {
        clearVipTables();
        TroopTable.clear();
        CardsReplyTest::TearDown();
    }

    // The key must equal the "tp" value that install() gives the hero, or the troop label has no
    // row to take its name from.
    static void addTroopRow()
    {
        auto row = std::make_unique<TroopRow>();
        row->key = "101";
        row->index = "1";
        row->name = "@troop_marines";
        TroopTable.insert(std::move(row));
    }
    // Looks at the page's direct children and returns the first result display, or null while none
    // is up.
    static EvolutionAnimationLayer* resultOver(EvolutionLayer* page)
    {
        for (tide::TDObject* child : *page->getChildren()) {
            if (auto* result = dynamic_cast<EvolutionAnimationLayer*>(child)) {
                return result;
            }
        }
        return nullptr;
    }
    // Returns the live record, not a copy, so a test can alter a card after install().
    static PlayerRecord& playerRecordForTest() { return PlayerLoadData::sharedPlayerLoadData()->record; }

    // The player: level 20, the hero (id 1, level 12, troop "101") and the cards given.
    void install(std::vector<JsonCore::Value> cards, int copper = 100000, int cash = 100, int vip = 0)
    {
        // The hero is added last, so a given card with id 1 would be overwritten by it in the
        // section, which is keyed by id. Its might of 50 and level of 12 are the values from
        // before an evolution.
        cards.push_back(cardObject(1, "hero", 1, 12, {{"might", 50}, {"leadership", 40}, {"wisdom", 30}}));
        cards.back()["tp"] = JsonCore::Value(std::string("101"));
        JsonCore::Value section{JsonCore::Object()};
        for (const JsonCore::Value& card : cards) {
            section[std::to_string(RecordView(card)["id"].asInt())] = card;
        }
        tide::test::PlayerRecordBuilder()
            .level(20)
            .base("copper", JsonCore::Value(copper))
            .base("cash", JsonCore::Value(cash))
            .base("vip", JsonCore::Value(vip))
            .section("cards", section)
            .install();
    }
    // A card id of -1 opens the page with no hero chosen.
    EvolutionLayer* openPage(int cardId = 1)
    {
        EvolutionLayer* page = openScreen<EvolutionLayer>(scene, EvolutionLayer::Args{cardId});
        frame();
        return page;
    }
    // A tap on the strip's cell of the card id (the strip keeps the sort order chosen last).
    static bool tapMaterial(EvolutionLayer* page, int cardId)
    {
        // The cell is looked up by id because its place depends on the sort order. The index is
        // used twice: to pick the cell and as the last step of the path inside it.
        const std::vector<int> ids = idsOf(page->materialCards());
        const auto at = std::find(ids.begin(), ids.end(), cardId);
        const int index = at != ids.end() ? static_cast<int>(at - ids.begin()) : -1;
        return press(nodeAtPath(page->getMaterialStrip()->cellAt(index), {0, 2, index}));
    }
    // For comparing which cards are offered regardless of the strip's sort order.
    static std::vector<int> sortedIds(const JsonCore::Array& cards)
    {
        std::vector<int> ids = idsOf(cards);
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    // The skill rows as "left|right".
    static Names skillRows(EvolutionLayer* page)
    {
        Names rows;
        tide::TDNode* list =
            named("beforeSkillListNode")->getChildren()->count() != 0
                ? static_cast<tide::TDNode*>(named("beforeSkillListNode")->getChildren()->objectAtIndex(0))
                : nullptr;
        // A dynamic_cast of null gives null, so a missing list and a child of another type both
        // end in the empty result below.
        auto* container =
            dynamic_cast<HGVList*>(list) != nullptr ? static_cast<HGVList*>(list)->getContainer() : nullptr;
        if (container == nullptr || container->getChildren() == nullptr) {
            return rows;
        }
        for (tide::TDObject* child : *container->getChildren()) {
            // Labels are told apart by position: x below 100 is the lost side, the rest the gained
            // side. A row with one label leaves the other side empty, as in "Slash|".
            std::string left, right;
            for (tide::TDObject* item : *static_cast<tide::TDNode*>(child)->getChildren()) {
                auto* label = static_cast<tide::TDLabelTTF*>(item);
                (label->getPositionX() < 100 ? left : right) = label->getString();
            }
            rows.push_back(left + "|" + right);
        }
        return rows;
    }
};

TEST_F(EvolutionLayerTest, OnlyFreeUnlockedOrdinaryCopiesOfTheMaterialAreOffered)
{
    // Card 3 is locked, 4 has a status, 5 is superior and 6 has another key. Cards 2 and 7 remain,
    // and their differing levels do not matter.
    install({cardObject(2, "twin", 1, 1), cardObject(3, "twin", 1, 1, {{"lock", 1}}),
             cardObject(4, "twin", 1, 1, {{"status", 2}}), cardObject(5, "twin", 1, 1, {{"is_superior", 1}}),
             cardObject(6, "other", 1, 1), cardObject(7, "twin", 1, 3)});
    EvolutionLayer* page = openPage();
    ASSERT_NE(nullptr, page);
    EXPECT_EQ((std::vector<int>{2, 7}), sortedIds(page->materialCards()));
    EXPECT_EQ("Evolved", shownText("TargetCardNameLabel"));
    EXPECT_EQ("Lv.12", textAt(named("TargetCardTDBNode"), {0, 12, 5}));
    // The nodes up to the evolved row's quality of 4 are visible, not just the hero's 3.
    for (int quality = 1; quality <= 6; ++quality) {
        EXPECT_EQ(quality <= 4, visibleAt(named("QualityHeadNode"), {quality})) << quality;
    }

    // A hero whose material is itself never offers its own card.
    CardTable.find("hero")->evo_material = "hero";
    // The page is opened again so that it builds its list from the changed row. The hero's card is
    // free and now has the right key, so being the target is what keeps it out; the twins no
    // longer match.
    page->removeFromParentAndCleanup(true);
    page = openPage();
    EXPECT_EQ(std::vector<int>{}, idsOf(page->materialCards()));
}

TEST_F(EvolutionLayerTest, AHeroThatCannotEvolveShowsItsCardsButOffersNoMaterial)
{
    // Card 2 would be offered if the hero could evolve. Both buttons then give the same tip as
    // when no material has been tapped, and no request goes out.
    CardTable.find("hero")->can_evo = 0;
    install({cardObject(2, "twin", 1, 1)});
    EvolutionLayer* page = openPage();
    ASSERT_NE(nullptr, page);
    EXPECT_EQ(std::vector<int>{}, idsOf(page->materialCards()));
    EXPECT_EQ("Evolved", shownText("TargetCardNameLabel"));
    ASSERT_TRUE(press("EnsureEvolutionBtn"));
    EXPECT_EQ(shippedText("@pop_evolution_3"), tip());
    ASSERT_TRUE(press("PerfectEvolutionBtn"));
    EXPECT_EQ(shippedText("@pop_evolution_3"), tip());
    EXPECT_EQ(Names{}, callsOf("rcard.evolve"));
}

TEST_F(EvolutionLayerTest, CommonSkillsAreStruckOutPairByPair)
{
    struct Case {
        std::vector<std::string> before, after, lost, gained;
    } cases[] = {
        {{"a", "b", "c"}, {"b", "d"}, {"a", "c"}, {"d"}},
        {{"a", "a"}, {"a"}, {"a"}, {}},
        {{"a"}, {"a", "a"}, {}, {"a"}},
        {{}, {"x"}, {}, {"x"}},
    };
    // Both lists are changed in place, hence the non-const reference. One occurrence on the left
    // cancels one on the right, so {a, a} against {a} keeps one a; a plain set difference would
    // lose it.
    for (Case& c : cases) {
        EvolutionLayer::strikeOutCommon(c.before, c.after);
        EXPECT_EQ(c.lost, c.before);
        EXPECT_EQ(c.gained, c.after);
    }

    // On the page: skills, then affections, lost on the left and gained on the right; learned
    // skills of the card play no part.
    install({});
    playerRecordForTest().cards["1"]["learn_skills"] = JsonCore::Value(JsonCore::Array());
    EvolutionLayer* page = openPage();
    ASSERT_NE(nullptr, page);
    EXPECT_EQ((Names{"Slash|Broadside", "Crew|Cutlass"}), skillRows(page));
}

TEST_F(EvolutionLayerTest, TheCopperPriceFallsWithTheMaterialsLevelButNeverBelowZero)
{
    // With no copper at all, a price of 3000 is refused while a price of 0 still goes through,
    // which tells the clamped price from a negative or missing one.
    install({cardObject(2, "twin", 1, 2), cardObject(3, "twin", 1, 9)}, /*copper=*/0);
    EvolutionLayer* page = openPage();
    ASSERT_NE(nullptr, page);
    EXPECT_TRUE(named("MengBenNode")->isVisible());
    ASSERT_TRUE(tapMaterial(page, 2));
    EXPECT_EQ("3000", shownText("CostCopperLabel"));
    EXPECT_EQ("50", shownText("CostCashLabel"));
    EXPECT_FALSE(named("MengBenNode")->isVisible());
    EXPECT_FALSE(named("MaterialeMengBenNode")->isVisible());
    ASSERT_TRUE(press("EnsureEvolutionBtn"));
    EXPECT_EQ(Names{shippedText("@no_resource_2")}, dialogs());
    // The dialog is closed before the next tap on the strip.
    overlay_test::pressDialog();

    ASSERT_TRUE(tapMaterial(page, 3));
    EXPECT_EQ("0", shownText("CostCopperLabel"));
    EXPECT_EQ(3, page->materialCardId());
    ASSERT_TRUE(press("EnsureEvolutionBtn"));
    ASSERT_TRUE(settle());
    // The arguments are the hero's id, the material's id and "0" for the ordinary button; the
    // perfect one sends "1". A single call in the list also shows that the refused press sent
    // nothing.
    EXPECT_EQ(Names{R"([1,3,"0"])"}, callsOf("rcard.evolve"));
}

TEST_F(EvolutionLayerTest, BothButtonsRefuseInOrder)
{
    // The VIP level of perfect evolution comes from the hero's quality (3).
    JsonCore::Value level0{JsonCore::Object()};
    // A row's index in VipTable is its VIP level. Level 0 has no fun_key at all and level 1 an
    // empty one, so the search has to pass over both before it finds the key at level 2.
    JsonCore::Value level1;
    level1["fun_key"].setArray(JsonCore::Array());
    JsonCore::Value level2;
    level2["fun_key"].setArray(JsonCore::Array());
    level2["fun_key"][0u] = JsonCore::Value(std::string("vip_evo_3"));
    VipTable.pushBack(level0);
    VipTable.pushBack(level1);
    VipTable.pushBack(level2);

    // Copper and cash are both short of the prices (4000 and 50), and VIP 1 is below the 2 needed.
    // A tip about the card, the material or the VIP level therefore shows that its check comes
    // before the price.
    install({cardObject(2, "twin", 1, 1)}, /*copper=*/100, /*cash=*/10, /*vip=*/1);
    EvolutionLayer* empty = openPage(-1);
    ASSERT_NE(nullptr, empty);
    EXPECT_FALSE(named("OriginalCardTDBUpNode")->getParent()->getParent()->isVisible());
    guides.unfinished = {develop_guides::kEvolution};
    guides.armed = {develop_guides::kEvolution};
    ASSERT_TRUE(press("EnsureEvolutionBtn"));
    EXPECT_EQ(shippedText("@pop_evolution_2"), tip());
    // The guide moves on although the press itself was refused for want of a card.
    EXPECT_EQ(Names{"continue 10"}, guides.calls);
    ASSERT_TRUE(press("PerfectEvolutionBtn"));
    EXPECT_EQ(shippedText("@pop_evolution_2"), tip());
    EXPECT_EQ(Names{"continue 10"}, guides.calls);  // perfect evolution has no guide step
    empty->removeFromParentAndCleanup(true);

    EvolutionLayer* page = openPage();
    ASSERT_NE(nullptr, page);
    ASSERT_TRUE(press("EnsureEvolutionBtn"));
    EXPECT_EQ(shippedText("@pop_evolution_3"), tip());  // listed but none tapped
    // The list holds one card, at index 0, so index 1 leaves the choice empty and the placeholder
    // in view.
    page->chooseMaterial(1);                            // no such cell
    EXPECT_EQ(-1, page->materialCardId());
    EXPECT_TRUE(named("MengBenNode")->isVisible());
    ASSERT_TRUE(tapMaterial(page, 2));
    ASSERT_TRUE(press("PerfectEvolutionBtn"));
    EXPECT_EQ("This opens at VIP level 2.", tip());

    // A key no VIP level lists asks for none: the cash is checked next.
    CardTable.find("hero")->quality = 5;
    // The key now ends in 5, which no row lists. The page is not reopened, so the button goes by
    // the row as it stands at the press; 10 cash against a price of 50 then brings the dialog.
    ASSERT_TRUE(press("PerfectEvolutionBtn"));
    EXPECT_EQ(Names{shippedText("@no_resource_27")}, dialogs());
    EXPECT_EQ(Names{}, callsOf("rcard.evolve"));
}

TEST_F(EvolutionLayerTest, ASuccessShowsTheSnapshotsAndTheEvolvedCardThenAFreshEmptyPage)
{
    addTroopRow();
    install({cardObject(2, "twin", 1, 4)});
    guides.unfinished = {develop_guides::kEvolution};
    // The local variable hides the fixture's frame(), which is why the calls below are written
    // this->frame().
    CardsDevelopBGLayer* frame = openScreen<CardsDevelopBGLayer>(scene);
    this->frame();
    ASSERT_TRUE(press("CardsDevelopBGLayer.EvolutionBtn"));
    frames(2);
    ASSERT_TRUE(press("ChooseEvolutionCardBtn"));
    frames(2);
    // The first card in the chooser is the hero; the ASSERT_EQ on cardId below confirms it before
    // anything depends on it.
    ASSERT_TRUE(press("ViewCardBtn#0"));
    frames(2);
    auto* page = dynamic_cast<EvolutionLayer*>(frame->pageOf(Tab::Evolution));
    ASSERT_NE(nullptr, page);
    ASSERT_EQ(1, page->args().cardId);

    // The server's refusal keeps the page as it was, without a guide step of the perfect kind.
    setReply("rcard.evolve", R"({"code":0,"data":{"error":5}})");
    ASSERT_TRUE(tapMaterial(page, 2));
    // Drops whatever the way to this page recorded, so the empty list checked below speaks for the
    // perfect button alone.
    guides.calls.clear();
    // The hero's VIP level is 0, but this test puts no row in VipTable, so no level is asked for,
    // and 100 cash covers the 50.
    ASSERT_TRUE(press("PerfectEvolutionBtn"));
    ASSERT_TRUE(settle());
    EXPECT_NE(std::string::npos, tip().find("rcard.evolve:5")) << tip();
    EXPECT_EQ(Names{}, guides.calls);

    // The record changes after the send; the display keeps what was sent.
    setReply("rcard.evolve", R"({"code":0,"data":{"error":0},"notice":{"cards":{
        "1":{"key":"evolved","level":13,"might":70,"leadership":58,"wisdom":47},"2":null}}})");
    // The material is not tapped again: the choice has outlived the refusal. The snapshots are
    // read before settle() lets the reply in, which raises the hero to level 13 and removes card
    // 2.
    ASSERT_TRUE(press("EnsureEvolutionBtn"));
    EXPECT_EQ(12, RecordView(page->cardSnapshot())["level"].asInt());
    EXPECT_EQ(2, RecordView(page->materialSnapshot())["id"].asInt());
    EXPECT_EQ("twin", page->materialCardKey());
    ASSERT_TRUE(settle());
    EXPECT_EQ((Names{R"([1,2,"1"])", R"([1,2,"0"])"}), callsOf("rcard.evolve"));
    EXPECT_EQ(Names{"continue 10"}, guides.calls);
    this->frame();

    EvolutionAnimationLayer* result = resultOver(page);
    ASSERT_NE(nullptr, result);
    tide::TDNode* evolved = named("EvolvedCardNode");
    // The display mixes its sources: level 12 comes from the snapshot although the record now says
    // 13, while might 70 and wisdom 47 come from the reply.
    EXPECT_EQ("Lv.12", textAt(evolved, {12, 5}));
    EXPECT_EQ("Marines", textAt(evolved, {12, 7}));
    EXPECT_EQ("70", textAt(evolved, {12, 0}));
    EXPECT_EQ("47", textAt(evolved, {12, 2}));
    EXPECT_TRUE(visibleAt(evolved, {11, 4}));
    for (int rank = 1; rank <= 5; ++rank) {
        EXPECT_EQ(rank <= 2, visibleAt(evolved, {rank})) << rank;
    }
    // Card 2 is gone from the record by now, so its level can come from the snapshot alone.
    EXPECT_EQ("Lv.4", textAt(named("MaterialCardNode"), {0, 12, 5}));

    // The weak reference tells a destroyed page from one that was merely detached. After the
    // confirm, page, result and evolved must not be used; the new page is fetched from the frame
    // again.
    tide::TDWeakRef oldPage(page);
    ASSERT_TRUE(press("EnsureBtn"));
    frames(2);
    drainPool();
    EXPECT_TRUE(oldPage.expired());
    auto* fresh = dynamic_cast<EvolutionLayer*>(frame->pageOf(Tab::Evolution));
    ASSERT_NE(nullptr, fresh);
    EXPECT_EQ(-1, fresh->args().cardId);
    EXPECT_EQ(std::vector<int>{}, idsOf(fresh->materialCards()));
    EXPECT_EQ("", shownText("TargetCardNameLabel"));
}

TEST_F(EvolutionLayerTest, TheResultHidesTheTroopOfACardWithoutOne)
{
    install({cardObject(2, "twin", 1, 1)});
    EvolutionLayer* page = openPage();
    ASSERT_NE(nullptr, page);
    JsonCore::Value& hero = playerRecordForTest().cards["1"];
    // The card is rebuilt field by field without "tp" and then put back, after the loop, since
    // setObject replaces the object being walked.
    JsonCore::Object withoutTroop;
    for (auto it = hero.getObject().getBegin(); it != hero.getObject().getEnd(); ++it) {
        if (it->first != "tp") {
            withoutTroop[it->first] = it->second;
        }
    }
    hero.setObject(withoutTroop);
    page->chooseMaterial(0);
    // The snapshots must be taken after the troop is removed and the material chosen, because the
    // display shows what they hold. Calling showResult() directly leaves out the request and its
    // reply.
    page->takeSnapshots();
    ASSERT_TRUE(page->showResult());
    frame();
    EvolutionAnimationLayer* result = resultOver(page);
    ASSERT_NE(nullptr, result);
    EXPECT_FALSE(visibleAt(named("EvolvedCardNode"), {12, 7}));
    // Without a troop the level is read from label 6; with one, as in the test above, it is label
    // 5.
    EXPECT_EQ("Lv.12", textAt(named("EvolvedCardNode"), {12, 6}));
}

}  // namespace
}  // namespace cards_test
