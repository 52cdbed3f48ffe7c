// The cost cell: have/need texts and their colours against what the screens pass (a yellow, a
// white or a screen's own "enough" colour; a prefix; a price shown alone), and the quality
// frame on the built award cell, fresh and reused.
#include "shell/views/CostCell.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/render/TDLabelTTF.h"
#include "shell/kit/NodePaths.h"
#include "shell/views/AwardCells.h"
#include "tests/shell/ViewTestSupport.h"

namespace {

using tide::TDNode;
using tide::test::colourText;

class CostCellTest : public tide::test::ViewTest {
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        const std::string file = std::string("res/tdb/") + kAwardCellLayout + ".tdbi";
        sandbox->write("bundle/" + file, tide::test::FileSandbox::read(std::string(HARBOUR_BUNDLE_DIR) + file));
    }
    static tide::TDLabelTTF* label() { return tide::TDLabelTTF::createWithString("", "DejaVu Sans", 12); }
};

TEST_F(CostCellTest, HaveNeedIsWrittenAndColouredByWhetherItIsCovered)
{
    const tide::tdColor3B pale{169, 199, 255};
    struct Case {
        const char* name;
        int have;
        int need;
        tide::tdColor3B enoughColour;
        const char* prefix;
        const char* text;
        bool enough;
        const char* colour;
    };
    const Case cases[] = {
        // The lab's and the training's cards and scrolls: yellow when enough.
        {"short by one", 4, 5, cost_colours::kYellow, "", "4/5", false, "255,160,140"},
        {"exactly enough", 5, 5, cost_colours::kYellow, "", "5/5", true, "255,255,0"},
        {"more than enough", 9, 3, cost_colours::kYellow, "", "9/3", true, "255,255,0"},
        {"nothing held", 0, 1, cost_colours::kYellow, "", "0/1", false, "255,160,140"},
        {"nothing needed", 0, 0, cost_colours::kYellow, "", "0/0", true, "255,255,0"},
        // The smithy's parts and the troop evolution's items: white when enough.
        {"white when enough", 2, 2, cost_colours::kWhite, "", "2/2", true, "255,255,255"},
        {"red whatever the enough colour", 1, 2, pale, "", "1/2", false, "255,160,140"},
        // The hero troop's scroll: the scroll's name, then the count, no separator.
        {"a name before the count", 1, 3, cost_colours::kYellow, "Sea Scroll", "Sea Scroll1/3", false, "255,160,140"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tide::TDLabelTTF* shown = label();
        EXPECT_EQ(c.enough, showHaveNeed(shown, c.have, c.need, c.enoughColour, c.prefix));
        EXPECT_EQ(c.text, std::string(shown->getString()));
        EXPECT_EQ(c.colour, colourText(shown->getColor()));
        EXPECT_EQ(c.enough, costCovered(c.have, c.need));
    }
}

TEST_F(CostCellTest, APriceShownAloneKeepsItsTextAndTakesTheCostsColour)
{
    tide::TDLabelTTF* price = label();
    price->setString("X12");
    colourCost(price, false, {169, 199, 255});
    EXPECT_EQ("255,160,140", colourText(price->getColor()));
    colourCost(price, true, {169, 199, 255});
    EXPECT_EQ("169,199,255", colourText(price->getColor()));
    colourCost(price, true);
    EXPECT_EQ("255,255,0", colourText(price->getColor()));
    EXPECT_EQ("X12", std::string(price->getString()));

    // Nothing to write on is passed over.
    EXPECT_FALSE(showHaveNeed(nullptr, 1, 2));
    colourCost(nullptr, true);
}

TEST_F(CostCellTest, TheQualityFrameShowsAloneAndLeavesTheGroupsOtherChildren)
{
    struct Case {
        const char* name;
        int before;  // a frame the reused group still shows, 0 for a fresh cell
        int quality;
        std::set<int> shown;  // the icon group's visible children: the picture 0 and a frame
    };
    const Case cases[] = {
        {"the lowest quality", 0, 1, {0, 1}},
        {"the highest quality", 0, kTopQuality, {0, kTopQuality}},
        {"a reused cell drops its old frame", 5, 2, {0, 2}},
        {"quality 0 clears a reused cell", 4, 0, {0}},
        {"a quality without a frame shows none", 3, kTopQuality + 1, {0}},
        {"a negative quality shows none", 0, -1, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TDNode* cell = loadLayout(kAwardCellLayout);
        ASSERT_NE(nullptr, cell);
        TDNode* frames = nodeAtPath(cell, {0, 1});
        ASSERT_NE(nullptr, frames);
        if (c.before != 0) {
            setVisibleAtPath(frames, {c.before}, true);
            ASSERT_EQ((std::set<int>{0, c.before}), visibleChildren(cell, {0, 1}));
        }
        showQualityFrame(frames, c.quality);
        EXPECT_EQ(c.shown, visibleChildren(cell, {0, 1}));
    }
    showQualityFrame(nullptr, 3);
}

}  // namespace
