// The geometry check finds what a player would see as cut, covered or see-through: a real screen
// (the gift code pop-up, the mana pop-ups over the screens they open on, the bag's card page, the
// artifact merge pop-up over its page) is opened whole, then one thing of it is put wrong at a time.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/ScreenProbe.h"
#include "engine/core/TDArray.h"
#include "engine/core/TDLayer.h"
#include "engine/layouts/TDControlButton.h"
#include "shell/kit/GameLayer.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/ScreenRegistration.h"
#include "tests/screens/ScreenGeometry.h"
#include "tests/shell/ScreenTestSupport.h"
#include "tests/support/FixtureData.h"

namespace {

using screen_geometry::Rule;

class ScreenGeometryTest : public tide::test::ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        tide::test::loadDemoData();
    }

    tide::TDNode* openGiftCode() { return open("GiftPackExchangeLayer"); }

    tide::TDNode* open(const char* name)
    {
        const ScreenEntry* entry = ScreenCatalogue::shared().find(name);
        tide::TDNode* screen = entry != nullptr ? entry->openFixture(scene) : nullptr;
        seconds(0.5f);
        return screen;
    }

    // Presses the named button, lets the screen it opens come in and gives it; null when the
    // press fails or no such screen shows.
    tide::TDNode* pressFor(const char* button, const char* screen)
    {
        if (!press(button)) {
            return nullptr;
        }
        seconds(0.5f);
        return topmostScreen(screen);
    }

    // The screen's first child as a colour layer (a page's panel, a pop-up's veil); null when it is
    // none.
    static tide::TDLayerColor* firstLayerOf(tide::TDNode* screen)
    {
        return dynamic_cast<tide::TDLayerColor*>(screen->getChildren()->objectAtIndex(0));
    }

    // The child of parent that is the named screen; null when none is.
    static tide::TDNode* screenIn(tide::TDNode* parent, const char* name)
    {
        const ScreenEntry* entry = ScreenCatalogue::shared().find(name);
        for (tide::TDObject* child : *parent->getChildren()) {
            auto* node = static_cast<tide::TDNode*>(child);
            if (entry != nullptr && entry->isInstance(node)) {
                return node;
            }
        }
        return nullptr;
    }

    // A pop-up's panel: the largest colour layer among its children short of the window.
    static tide::TDLayerColor* panelOf(tide::TDNode* popUp)
    {
        tide::TDLayerColor* panel = nullptr;
        float largest = 0;
        for (tide::TDObject* child : *popUp->getChildren()) {
            auto* layer = dynamic_cast<tide::TDLayerColor*>(child);
            const tide::TDSize size = layer != nullptr ? layer->getContentSize() : tide::TDSize(0, 0);
            if (size.width < 960 && size.width * size.height > largest) {
                panel = layer;
                largest = size.width * size.height;
            }
        }
        return panel;
    }

    static tide::extension::TDControlButton* button(tide::TDNode* screen, const char* name)
    {
        auto* table = dynamic_cast<BoundNames*>(screen);
        const std::vector<tide::TDNode*> nodes = table != nullptr ? table->boundNodes(name) : std::vector<tide::TDNode*>{};
        return nodes.empty() ? nullptr : dynamic_cast<tide::extension::TDControlButton*>(nodes.front());
    }

    // The shown label of the screen reading text; null when none does.
    static tide::TDNode* labelShowing(tide::TDNode* root, const std::string& text)
    {
        std::string shown;
        if (labelText(root, shown) && shown == text) {
            return root;
        }
        if (root->getChildren() != nullptr) {
            for (tide::TDObject* child : *root->getChildren()) {
                if (tide::TDNode* found = labelShowing(static_cast<tide::TDNode*>(child), text)) {
                    return found;
                }
            }
        }
        return nullptr;
    }

    // A colour layer of the size and opacity given, at a place of the pop-up's centre node
    // (whose origin is the window's centre), drawn over what is there.
    static tide::TDLayerColor* drawOver(tide::TDNode* screen, const tide::TDRect& box, GLubyte opacity)
    {
        tide::TDLayerColor* layer = tide::TDLayerColor::create(tide::tdColor4B{90, 40, 40, opacity});
        layer->setIgnoreAnchorPointForPosition(true);
        layer->setPosition(box.origin);
        layer->setContentSize(box.size);
        nodeAtPath(screen, {0})->addChild(layer, 10);
        return layer;
    }

    static std::vector<Rule> rulesOf(const std::vector<screen_geometry::Fault>& faults)
    {
        std::vector<Rule> rules;
        for (const screen_geometry::Fault& fault : faults) {
            rules.push_back(fault.rule);
        }
        return rules;
    }
};

TEST_F(ScreenGeometryTest, AWholeScreenHasNoFault)
{
    tide::TDNode* screen = openGiftCode();
    ASSERT_NE(nullptr, screen);
    EXPECT_EQ(std::vector<std::string>{}, screen_geometry::unallowed(screen_geometry::controlFaults(screen), {}));
    EXPECT_EQ(std::vector<std::string>{}, screen_geometry::unallowed(screen_geometry::seeThroughFaults(screen), {}));
    screen->removeFromParentAndCleanup(true);
}

TEST_F(ScreenGeometryTest, EachThingPutWrongIsFoundUnderItsRule)
{
    // The panel is 500 x 270 about the centre; the buttons are 130 x 44 at (-80, -90) and (80, -90).
    struct Case {
        const char* what;
        std::function<void(tide::TDNode*)> spoil;
        std::vector<Rule> rules;
        const char* named;
    };
    const Case cases[] = {
        {"a button past the window's edge",
         [](tide::TDNode* s) { button(s, "ExchangeButton")->setPosition(tide::TDPoint(-520, -90)); },
         {Rule::kInsideWindow}, "ExchangeBtn"},
        {"a button across its panel's edge",
         [](tide::TDNode* s) { button(s, "CloseButton")->setPosition(tide::TDPoint(80, -125)); }, {Rule::kInsidePanel},
         "CloseBtn"},
        {"a button over part of another",
         [](tide::TDNode* s) { button(s, "CloseButton")->setPosition(tide::TDPoint(0, -80)); },
         {Rule::kNotUnderControl}, "ExchangeBtn under CloseBtn"},
        {"a button drawn smaller than its picture's corners",
         [](tide::TDNode* s) { button(s, "CloseButton")->setPreferredSize(tide::TDSize(12, 12)); },
         {Rule::kWholePicture}, "CloseBtn"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tide::TDNode* screen = openGiftCode();
        ASSERT_NE(nullptr, screen);
        c.spoil(screen);
        frame();
        const std::vector<screen_geometry::Fault> faults = screen_geometry::controlFaults(screen);
        EXPECT_EQ(c.rules, rulesOf(faults));
        EXPECT_TRUE(std::any_of(faults.begin(), faults.end(), [&c](const screen_geometry::Fault& fault) {
            return fault.screen == "GiftPackExchangeLayer" && fault.subject.rfind(c.named, 0) == 0;
        })) << (faults.empty() ? std::string("no fault") : faults.front().line);
        screen->removeFromParentAndCleanup(true);
        frame();
    }
}

// Pictures drawn over the buttons, in the pop-up's centre node: the panel is 500 x 270 about
// the centre, the Exchange button 130 x 44 at (-80, -90).
TEST_F(ScreenGeometryTest, APictureDrawnOverAButtonsEdgeCoversItUnlessItIsABadgeATintOrAVeil)
{
    struct Case {
        const char* what;
        tide::TDRect box;
        GLubyte opacity;
        std::vector<Rule> rules;
    };
    const Case cases[] = {
        {"a band over its lower edge, as a page's panel over its frame's tabs",
         tide::TDRect(-200, -130, 200, 40),
         255,
         {Rule::kNotCovered}},
        {"the same band half see-through", tide::TDRect(-200, -130, 200, 40), 200, {Rule::kNotCovered}},
        {"a badge across its corner", tide::TDRect(-30, -80, 24, 24), 255, {}},
        {"a mark wholly on it", tide::TDRect(-140, -110, 40, 40), 255, {}},
        {"a faint highlight across its edge", tide::TDRect(-200, -130, 200, 40), 60, {}},
        {"a veil over the whole window", tide::TDRect(-480, -320, 960, 640), 160, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tide::TDNode* screen = openGiftCode();
        ASSERT_NE(nullptr, screen);
        drawOver(screen, c.box, c.opacity);
        frame();
        const std::vector<screen_geometry::Fault> faults = screen_geometry::controlFaults(screen);
        EXPECT_EQ(c.rules, rulesOf(faults)) << (faults.empty() ? std::string("no fault") : faults.front().line);
        if (!c.rules.empty() && !faults.empty()) {
            EXPECT_EQ("ExchangeBtn", faults.front().subject);
        }
        screen->removeFromParentAndCleanup(true);
        frame();
    }
}

// The pop-up's title "Gift code", 24 points high at (0, 122), lies inside the panel whose top
// is at 140.
TEST_F(ScreenGeometryTest, ATextAcrossTheEdgeOfWhatItStandsOnOrCutByAPictureOverItIsFound)
{
    struct Case {
        const char* what;
        std::function<void(tide::TDNode*, tide::TDNode*)> spoil;
        std::vector<Rule> rules;
        const char* line;
    };
    const Case cases[] = {
        {"straddling its panel's top",
         [](tide::TDNode*, tide::TDNode* title) { title->setPositionY(140); },
         {Rule::kTextWithinEdges},
         "crosses the edge of"},
        {"a panel drawn over its lower half",
         [](tide::TDNode* s, tide::TDNode*) { drawOver(s, tide::TDRect(-150, 110, 300, 12), 255); },
         {Rule::kTextWithinEdges},
         "is cut by"},
        {"wholly above the panel, on the veil",
         [](tide::TDNode*, tide::TDNode* title) { title->setPositionY(170); },
         {},
         ""},
        {"a faint highlight over its lower half",
         [](tide::TDNode* s, tide::TDNode*) { drawOver(s, tide::TDRect(-150, 110, 300, 12), 60); },
         {},
         ""},
        {"under a veil, then a panel over part of it",
         [](tide::TDNode* s, tide::TDNode*) {
             drawOver(s, tide::TDRect(-480, -320, 960, 640), 160);
             drawOver(s, tide::TDRect(-150, 110, 300, 12), 255);
         },
         {},
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tide::TDNode* screen = openGiftCode();
        ASSERT_NE(nullptr, screen);
        ASSERT_TRUE(screen_geometry::textFaults(screen).empty());
        tide::TDNode* title = labelShowing(screen, "Gift code");
        ASSERT_NE(nullptr, title);
        c.spoil(screen, title);
        frame();
        const std::vector<screen_geometry::Fault> faults = screen_geometry::textFaults(screen);
        EXPECT_EQ(c.rules, rulesOf(faults)) << (faults.empty() ? std::string("no fault") : faults.front().line);
        if (!c.rules.empty() && !faults.empty()) {
            EXPECT_EQ("\"Gift code\"", faults.front().subject);
            EXPECT_NE(std::string::npos, faults.front().line.find(c.line)) << faults.front().line;
        }
        screen->removeFromParentAndCleanup(true);
        frame();
    }
}

// The artifact merge pop-up over the artifact page: without its veil, its panel cuts the name of
// the first artifact under it ("Anchor Pla..."); with it, the page lies behind.
TEST_F(ScreenGeometryTest, TheArtifactPagesNamesLieBehindTheMergePopUpsVeilNotCutByItsPanel)
{
    tide::TDNode* smithy = open("SmithyBGLayer");
    ASSERT_NE(nullptr, smithy);
    ASSERT_NE(nullptr, pressFor("SmithyBGLayer.CombinateArtifactBtn", "SmithyCombineLayer"));
    tide::TDNode* popUp = pressFor("SmithyCombineLayer.ViewItemBtn#0", "SmithyWillCombineLayer");
    ASSERT_NE(nullptr, popUp);
    EXPECT_EQ(std::vector<std::string>{}, screen_geometry::unallowed(screen_geometry::textFaults(smithy), {}));

    // The veil is the pop-up's first picture, over the whole window.
    tide::TDLayerColor* veil = firstLayerOf(popUp);
    ASSERT_NE(nullptr, veil);
    ASSERT_EQ(960, veil->getContentSize().width);
    ASSERT_EQ(640, veil->getContentSize().height);
    veil->setVisible(false);
    std::vector<std::string> cut;
    for (const screen_geometry::Fault& fault : screen_geometry::textFaults(smithy)) {
        cut.push_back(fault.screen + " " + fault.subject);
    }
    EXPECT_EQ(std::vector<std::string>{"SmithyCombineLayer \"Anchor Plate\""}, cut);
    smithy->removeFromParentAndCleanup(true);
}

// The bag on its card page: the page's panel ends below the frame's tabs; drawn as tall as it
// once was, it covers their lower edge and the close button's.
TEST_F(ScreenGeometryTest, TheCardPagesPanelLeavesTheBagsTabsWhole)
{
    tide::TDNode* bag = open("PlayerGoodsBGLayer");
    ASSERT_NE(nullptr, bag);
    tide::TDNode* page = pressFor("PlayerGoodsBGLayer.BackpackBtn", "BackpackLayer");
    ASSERT_NE(nullptr, page);
    EXPECT_EQ(std::vector<std::string>{}, screen_geometry::unallowed(screen_geometry::controlFaults(bag), {}));

    // The panel is the page's first picture.
    tide::TDLayerColor* panel = firstLayerOf(page);
    ASSERT_NE(nullptr, panel);
    panel->setContentSize(tide::TDSize(panel->getContentSize().width, 460));
    std::vector<std::string> covered;
    for (const screen_geometry::Fault& fault : screen_geometry::controlFaults(bag)) {
        EXPECT_EQ(Rule::kNotCovered, fault.rule) << fault.line;
        covered.push_back(fault.subject);
    }
    std::sort(covered.begin(), covered.end());
    EXPECT_EQ((std::vector<std::string>{"BackpackBtn", "CloseBtn", "StorehouseBtn"}), covered);
    bag->removeFromParentAndCleanup(true);
}

TEST_F(ScreenGeometryTest, TextsOnATranslucentPanelStandOnSeeThroughGroundUntilAnAllowanceNamesTheirRule)
{
    tide::TDNode* screen = openGiftCode();
    ASSERT_NE(nullptr, screen);
    // The panel is the first picture of the pop-up's centre node.
    tide::TDNode* centre = nodeAtPath(screen, {0});
    ASSERT_NE(nullptr, centre);
    tide::TDLayerColor* panel = nullptr;
    for (tide::TDObject* child : *centre->getChildren()) {
        panel = panel != nullptr ? panel : dynamic_cast<tide::TDLayerColor*>(child);
    }
    ASSERT_NE(nullptr, panel);
    panel->setOpacity(245);
    const std::vector<screen_geometry::Fault> faults = screen_geometry::seeThroughFaults(screen);
    ASSERT_FALSE(faults.empty());
    EXPECT_EQ(std::vector<Rule>(faults.size(), Rule::kOpaqueGround), rulesOf(faults));

    const std::vector<screen_geometry::Allowance> everyText = {
        {"GiftPackExchangeLayer", "*", Rule::kOpaqueGround, "every text"}};
    const std::vector<screen_geometry::Allowance> anotherRule = {
        {"GiftPackExchangeLayer", "*", Rule::kGroundOfItsOwn, "another rule"}};
    EXPECT_EQ(std::vector<std::string>{}, screen_geometry::unallowed(faults, everyText));
    EXPECT_EQ(faults.size(), screen_geometry::unallowed(faults, anotherRule).size());
    screen->removeFromParentAndCleanup(true);
}

// The mana pop-ups as they were drawn: a panel at opacity 250 over the veil of the screen it opens
// on lets that screen through by a level or two, and away from the glyphs. Each is opened as the
// game opens it, the fostering screen over the city and the exchange over the fostering screen,
// and is found see-through until its panel is opaque.
TEST_F(ScreenGeometryTest, APopUpPanelThatLetsTheScreenItOpensOnShowThroughIsFound)
{
    const auto panelFaults = [](tide::TDNode* screen) {
        std::vector<std::string> screens;
        for (const screen_geometry::Fault& fault : screen_geometry::seeThroughFaults(screen)) {
            if (fault.rule == Rule::kOpaquePanel) {
                screens.push_back(fault.screen);
            }
        }
        return screens;
    };
    tide::TDNode* city = open("CityBGLayer");
    ASSERT_NE(nullptr, city);
    tide::TDNode* fostering = open("ManaFosterLayer");
    ASSERT_NE(nullptr, fostering);
    tide::TDLayerColor* panel = panelOf(fostering);
    ASSERT_NE(nullptr, panel);
    panel->setOpacity(250);
    EXPECT_EQ(std::vector<std::string>{"ManaFosterLayer"}, panelFaults(fostering));
    panel->setOpacity(255);
    EXPECT_EQ(std::vector<std::string>{}, panelFaults(fostering));

    ASSERT_TRUE(press("ManaFosterLayer.ExchangeMagicBtn"));
    seconds(0.5f);
    tide::TDNode* exchange = screenIn(fostering, "ManaAwardLayer");
    ASSERT_NE(nullptr, exchange);
    panel = panelOf(exchange);
    ASSERT_NE(nullptr, panel);
    panel->setOpacity(250);
    EXPECT_EQ(std::vector<std::string>{"ManaAwardLayer"}, panelFaults(exchange));
    panel->setOpacity(255);
    EXPECT_EQ(std::vector<std::string>{}, panelFaults(exchange));
    fostering->removeFromParentAndCleanup(true);
    city->removeFromParentAndCleanup(true);
}

}  // namespace
