// The experience-transfer page: the materials offered, the preview of experience, level, hit
// points and price, the confirm's refusals and question, and the transfer with its effect.
#include "screens/cards/TransferExperienceLayer.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "engine/core/TDFileUtils.h"
#include "engine/layouts/TDControlButton.h"
#include "screens/cards/CardsDevelopBGLayer.h"
#include "screens/cards/ChooseCardLayer.h"
#include "shell/common/ScreenCatalogue.h"
#include "shell/kit/NodePaths.h"
#include "shell/views/CardStrip.h"
#include "tests/screens/cards/CardsTestSupport.h"
#include "tests/shell/OverlayReading.h"
#include "tests/support/ContentTexts.h"
#include "tests/support/FixtureData.h"

namespace cards_test {
namespace {

using Tab = CardsDevelopBGLayer::Tab;
using tide::test::shippedText;

// Shared set-up for the page's tests: fixed card rows and a price table, one answer for the
// transfer call, and helpers that work the page by node names. A test installs its player first
// and opens the page after, then taps a material by its place in the strip and presses the
// confirm. Answers are set with setReply before the confirm is pressed.
class TransferExperienceLayerTest : public CardsReplyTest {
protected:
    void SetUp() override
    {
        CardsReplyTest::SetUp();
        standIns.restore();
        // A plain success without a notice, so after such a transfer the player's cards and cash
        // stay as installed. Tests that need a card spent set their own reply.
        setReply("rcard.entrust", R"({"code":0,"data":{"error":0}})");
        // Level L starts at 100 x (L - 1) x L / 2: level 2 at 100, 3 at 300, 4 at 600.
        for (const char* key : {"target", "plain", "rare"}) {
            // Only the "rare" row gets quality 4, the one the confirm asks about; the other two
            // get 2.
            CardRow& row = addRow(key, 1, std::string(key) == "rare" ? 4 : 2);
            row.exp_modulus = 1.0f;
            row.hp_add = 10;
            row.rank = 1;
        }
        // Same shape as the others but of type 3, so its cards hold experience and still must not
        // be offered.
        addRow("exp", 3, 1);
        // The price goes by the material's own level, as text. Level 5 is left out on purpose for
        // the case without a price.
        TransmitExpTable["2"] = JsonCore::Value(std::string("500"));
        TransmitExpTable["3"] = JsonCore::Value(std::string("1200"));
    }
    void TearDown() override
    {
        // The price table is global, so it is emptied here or its prices would reach other tests.
        TransmitExpTable = JsonCore::Object();
        CardsReplyTest::TearDown();
    }

    // The player of the level (cards cap at twice it) with the target (id 1) and the cards.
    static void install(std::vector<JsonCore::Value> cards, int targetLevel = 2, int targetExp = 0, int level = 20,
                        int cash = 10000)
    {
        // The target goes in last. The section below is keyed by id, so a card passed in with id 1
        // would be replaced by it.
        cards.push_back(cardObject(1, "target", 1, targetLevel,
                                   {{"exp", targetExp}, {"max_hp", 500}, {"leadership", 50}, {"wisdom", 30}}));
        JsonCore::Value section{JsonCore::Object()};
        for (const JsonCore::Value& card : cards) {
            section[std::to_string(RecordView(card)["id"].asInt())] = card;
        }
        tide::test::PlayerRecordBuilder()
            .level(level)
            .base("cash", JsonCore::Value(cash))
            .section("cards", section)
            .install();
    }
    TransferExperienceLayer* openPage(int targetId = 1)
    {
        // An id of -1 opens the page with no target chosen; 1 is the target that install() adds.
        TransferExperienceLayer* page =
            openScreen<TransferExperienceLayer>(scene, TransferExperienceLayer::Args{targetId});
        frame();
        return page;
    }
    static bool tapMaterial(TransferExperienceLayer* page, int index)
    {
        // The index is used twice: it picks the strip's cell and is also the last step of the path
        // to the button inside it. True means only that the press landed, not that the page took
        // the card.
        return press(nodeAtPath(page->getMaterialStrip()->cellAt(index), {0, 2, index}));
    }
    static bool enabled(const char* name)
    {
        // A name that is not found also reads as not enabled, so tests check the same name for
        // true as well, once the effect is over.
        auto* control = dynamic_cast<tide::extension::TDControl*>(named(name));
        return control != nullptr && control->isEnabled();
    }
    // The order of the fields matters: the cases below fill them by position, and preview() reads
    // the labels in the same order.
    struct Preview {
        std::string exp, level, hitPoints, price;
    };
    static Preview preview()
    {
        return {shownText("ExperienceLabel"), shownText("LastLvLabel"), shownText("LastHpLabel"),
                shownText("CostCashLabel")};
    }
};

TEST_F(TransferExperienceLayerTest, OnlyOtherHeroesWithExperienceArePassedOn)
{
    // Card 2 is level 1 with no experience, so it has nothing to give; card 3 is level 1 too, but
    // its 5 points are enough. The lock on card 4 and status 2 on card 6 do not matter, while
    // status 4 keeps card 5 out. Card 7 is of type 3, and card 1 is the target itself. That leaves
    // 3, 4 and 6.
    install({cardObject(2, "plain", 1, 1), cardObject(3, "plain", 1, 1, {{"exp", 5}}),
             cardObject(4, "plain", 1, 2, {{"lock", 1}}), cardObject(5, "plain", 1, 3, {{"status", 4}}),
             cardObject(6, "plain", 1, 2, {{"status", 2}}), cardObject(7, "exp", 3, 2)});
    TransferExperienceLayer* page = openPage();
    ASSERT_NE(nullptr, page);
    EXPECT_EQ((std::vector<int>{3, 4, 6}), idsOf(page->materialCards()));
    EXPECT_EQ("2(40)", shownText("InitLvLabel"));
    EXPECT_EQ("500", shownText("InitHpLabel"));
    EXPECT_TRUE(named("ShowCardNode")->isVisible());
    EXPECT_FALSE(named("MaterialCardNode")->isVisible());

    // The target's card opens the picker again; the card picked there becomes the target in
    // place, and the material chosen before is dropped.
    ASSERT_TRUE(tapMaterial(page, 0));
    ASSERT_TRUE(press(named("TargetCardNode")));
    auto* picker = dynamic_cast<ChooseCardLayer*>(findOpenScreen("ChooseCardLayer", page));
    ASSERT_NE(nullptr, picker);
    EXPECT_EQ(2, picker->args().mode);
    frames(2);
    // The picker's order is not assumed: the card's place is looked up and becomes the number in
    // its button's name.
    const std::vector<int> listed = idsOf(picker->getCards());
    const auto three = std::find(listed.begin(), listed.end(), 3);
    ASSERT_NE(listed.end(), three);
    ASSERT_TRUE(press("ViewCardBtn#" + std::to_string(three - listed.begin())));
    frame();
    EXPECT_EQ(nullptr, findOpenScreen("ChooseCardLayer", page));
    // The former target is now a material, as its level 2 alone is worth 100, and card 3 has left
    // the list as the new target.
    EXPECT_EQ((std::vector<int>{1, 4, 6}), idsOf(page->materialCards()));
    EXPECT_EQ("1(40)", shownText("InitLvLabel"));
    EXPECT_EQ(-1, page->materialCardId());
    EXPECT_FALSE(named("MaterialCardNode")->isVisible());
}

TEST_F(TransferExperienceLayerTest, ThePreviewShowsTheExperienceLevelHitPointsAndPrice)
{
    // The first label shows what the material brings: its level's start plus its own experience.
    // Past the threshold that is 100 + 101 = 201; with the target's 100 it makes 301, above 300,
    // so level 3. In the capped case 0 + 300 counts for level 2, which is twice the player's level
    // 1. Without a price, 1000 + 100 lies between level 5's 1000 and level 6's 1500. The price
    // stays 500 when the target reaches level 3, because the material is still level 2.
    struct Case {
        const char* what;
        int materialLevel, materialExp, targetLevel, playerLevel;
        Preview shown;
    } cases[] = {
        // 100 + 100 passed onto 100: 300 is level 3's threshold, which counts for level 2.
        {"on a threshold", 2, 100, 2, 20, {"200", "2", "511", "500"}},
        {"past it", 2, 101, 2, 20, {"201", "3", "523", "500"}},
        // At the cap (twice the player's level) the level says so.
        {"at the cap", 3, 0, 1, 1, {"300", "2(max)", "511", "1200"}},
        // Past the last level of the table the preview stops there.
        {"past the table", 3, 100000, 2, 20, {"100300", "30", "1080", "1200"}},
        // A level the price table lacks costs nothing.
        {"without a price", 5, 0, 2, 20, {"1000", "5", "550", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // With no cash at all the price must still be shown: paying is checked by the confirm, not
        // by the preview.
        install({cardObject(2, "plain", 1, c.materialLevel, {{"exp", c.materialExp}})}, c.targetLevel, 0, c.playerLevel,
                /*cash=*/0);
        TransferExperienceLayer* page = openPage();
        ASSERT_NE(nullptr, page);
        ASSERT_TRUE(tapMaterial(page, 0));
        const Preview shown = preview();
        EXPECT_EQ(c.shown.exp, shown.exp);
        EXPECT_EQ(c.shown.level, shown.level);
        EXPECT_EQ(c.shown.hitPoints, shown.hitPoints);
        EXPECT_EQ(c.shown.price, shown.price);
        EXPECT_TRUE(named("MaterialCardNode")->isVisible());
        EXPECT_FALSE(named("NoMaterialCardSprite")->isVisible());
        // Each case gets a new player and a new page, so the labels read by name belong to one
        // page only.
        page->removeFromParentAndCleanup(true);
    }
}

TEST_F(TransferExperienceLayerTest, TheConfirmRefusesInOrderAndAsksBeforeARareMaterial)
{
    // 600 covers the 500 of a level 2 material but not the 1200 of a level 3 one. The refusals
    // come in this order: no target, no card to give, none chosen, too little cash.
    install({}, 2, 0, 20, /*cash=*/600);
    TransferExperienceLayer* page = openPage(-1);
    ASSERT_NE(nullptr, page);
    EXPECT_TRUE(named("ChooseCardNode")->isVisible());
    ASSERT_TRUE(press("EnsureTransferExpBtn"));
    EXPECT_EQ(shippedText("@chuangong_1"), tip());
    page->removeFromParentAndCleanup(true);

    page = openPage();
    ASSERT_TRUE(press("EnsureTransferExpBtn"));
    EXPECT_EQ(shippedText("@chuangong_3"), tip());
    page->removeFromParentAndCleanup(true);

    // In strip order: card 2 is too dear, card 3 is ordinary and affordable, card 4 is rare and
    // affordable.
    install({cardObject(2, "plain", 1, 3), cardObject(3, "plain", 1, 2), cardObject(4, "rare", 1, 2)}, 2, 0, 20, 600);
    page = openPage();
    ASSERT_TRUE(press("EnsureTransferExpBtn"));
    EXPECT_EQ(shippedText("@chuangong_4"), tip());
    ASSERT_TRUE(tapMaterial(page, 0));
    ASSERT_TRUE(press("EnsureTransferExpBtn"));
    EXPECT_EQ(Names{shippedText("@chuangong_2")}, dialogs());
    overlay_test::pressDialog();

    // A rare hero (its record has no quality: its row's counts) waits for the Ok.
    ASSERT_TRUE(tapMaterial(page, 2));
    ASSERT_TRUE(press("EnsureTransferExpBtn"));
    EXPECT_EQ(Names{shippedText("@pop_cardchuangong_1")}, dialogs());
    overlay_test::pressDialog(overlay_test::DialogButton::Cancel);
    ASSERT_TRUE(settle());
    // Cancel sends nothing and keeps the material chosen, so the next confirm asks about it again
    // without a new tap.
    EXPECT_EQ(Names{}, callsOf("rcard.entrust"));
    ASSERT_TRUE(press("EnsureTransferExpBtn"));
    overlay_test::pressDialog();
    ASSERT_TRUE(settle());
    seconds(1.5f);  // the effect
    // An ordinary one goes at once.
    ASSERT_TRUE(tapMaterial(page, 1));
    ASSERT_TRUE(press("EnsureTransferExpBtn"));
    ASSERT_TRUE(settle());
    // Each call carries the material's id and then the target's. Both pass with 600 in cash
    // because the reply carries no notice to lower it.
    EXPECT_EQ((Names{"[4,1]", "[3,1]"}), callsOf("rcard.entrust"));
}

TEST_F(TransferExperienceLayerTest, ATargetAtItsCapTakesNoMaterial)
{
    // Level 6 is twice the player's level 3, so the target is already full. The tap is answered
    // with a tip and chooses nothing, which is why the confirm then says that no material is
    // chosen.
    install({cardObject(2, "plain", 1, 2)}, /*targetLevel=*/6, 0, /*level=*/3);
    TransferExperienceLayer* page = openPage();
    ASSERT_NE(nullptr, page);
    ASSERT_TRUE(tapMaterial(page, 0));
    EXPECT_EQ(shippedText("@pop_cardcombine_6"), tip());
    EXPECT_FALSE(named("MaterialCardNode")->isVisible());
    ASSERT_TRUE(press("EnsureTransferExpBtn"));
    EXPECT_EQ(shippedText("@chuangong_4"), tip());
}

TEST_F(TransferExperienceLayerTest, TheButtonsRestWhileTheEffectPlaysThenTheSpentCardIsGone)
{
    // The notice updates card 1 and removes card 2 with a null. Level 3 is more than the page
    // would work out itself (100 + 100 = 200 is still level 2), so "3(40)" below proves that the
    // label follows the player's record.
    setReply("rcard.entrust", R"({"code":0,"data":{"error":0},"notice":{"cards":{
        "1":{"level":3,"exp":10,"max_hp":530},"2":null}}})");
    install({cardObject(2, "plain", 1, 2), cardObject(3, "plain", 1, 2)});
    TransferExperienceLayer* page = openPage();
    ASSERT_NE(nullptr, page);
    ASSERT_TRUE(tapMaterial(page, 0));
    ASSERT_TRUE(press("EnsureTransferExpBtn"));
    ASSERT_TRUE(settle());
    EXPECT_EQ(Names{"[2,1]"}, callsOf("rcard.entrust"));
    EXPECT_NE(nullptr, page->getChildByTag(TransferExperienceLayer::kEffectTag));
    EXPECT_FALSE(enabled("EnsureBtn"));
    EXPECT_FALSE(enabled("SortBtn"));

    seconds(1.5f);
    EXPECT_EQ(nullptr, page->getChildByTag(TransferExperienceLayer::kEffectTag));
    EXPECT_TRUE(enabled("EnsureBtn"));
    EXPECT_TRUE(enabled("SortBtn"));
    EXPECT_EQ(std::vector<int>{3}, idsOf(page->materialCards()));
    EXPECT_EQ("3(40)", shownText("InitLvLabel"));
    EXPECT_EQ(-1, page->materialCardId());

    // A refusal changes nothing.
    setReply("rcard.entrust", R"({"code":0,"data":{"error":3}})");
    // Place 0 is card 3 now that card 2 is spent.
    ASSERT_TRUE(tapMaterial(page, 0));
    ASSERT_TRUE(press("EnsureTransferExpBtn"));
    ASSERT_TRUE(settle());
    EXPECT_NE(std::string::npos, tip().find("rcard.entrust:3")) << tip();
    // The material stays chosen and the confirm enabled, so the player can try again.
    EXPECT_EQ(3, page->materialCardId());
    EXPECT_TRUE(enabled("EnsureBtn"));
}

TEST_F(TransferExperienceLayerTest, WithoutItsEffectThePageComesBackAtOnce)
{
    tide::TDFileUtils* files = tide::TDFileUtils::sharedFileUtils();
    const std::vector<std::string> paths = files->getSearchPaths();
    // An unreadable layout under the effect's own name. Its folder goes to the front of the search
    // paths, so it is found before the real one, while other files still come from the usual paths
    // behind it.
    sandbox.write(sandbox.root() + "bundle/res/tdb/15_hecheng_chuangongxiaoguo.tdbi", "not a layout");
    std::vector<std::string> shadowed = paths;
    shadowed.insert(shadowed.begin(), sandbox.root() + "bundle/");
    files->setSearchPaths(shadowed);

    install({cardObject(2, "plain", 1, 2), cardObject(3, "plain", 1, 2)});
    TransferExperienceLayer* page = openPage();
    ASSERT_NE(nullptr, page);
    setReply("rcard.entrust", R"({"code":0,"data":{"error":0},"notice":{"cards":{"2":null}}})");
    ASSERT_TRUE(tapMaterial(page, 0));
    ASSERT_TRUE(press("EnsureTransferExpBtn"));
    ASSERT_TRUE(settle());
    // The file utils are shared, so the saved paths go back before the checks.
    files->setSearchPaths(paths);
    EXPECT_EQ(nullptr, page->getChildByTag(TransferExperienceLayer::kEffectTag));
    // No time passes after the reply here: without an effect to wait for, the buttons must already
    // be back.
    EXPECT_TRUE(enabled("EnsureBtn"));
    EXPECT_TRUE(enabled("SortBtn"));
    EXPECT_EQ(std::vector<int>{3}, idsOf(page->materialCards()));
}

}  // namespace
}  // namespace cards_test
