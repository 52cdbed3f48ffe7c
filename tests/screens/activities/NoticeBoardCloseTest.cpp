// The notice board's Close while a notice is open in full over the board: it shows lit, as over
// the board alone, and it answers there, closing the board with its notice (at start-up leading
// on to the card turn, as the board's closing always does).
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "screens/activities/ActivityNoticeLayer.h"
#include "screens/activities/NoticeDetailLayer.h"
#include "tests/screens/activities/ActivitiesTestSupport.h"

namespace {

using activities_test::ActivitiesTest;
using Names = std::vector<std::string>;
using Pixel = std::array<uint8_t, 4>;

// Both tests open the board on a record that holds one notice and press the board's own Close,
// then check which screens are left. The Close is found by name, the notice by its type.
class NoticeBoardCloseTest : public ActivitiesTest {
protected:
    void SetUp() override
    {
        ActivitiesTest::SetUp();
        record().boardInfo =
            json("{'base':{'base':[{'date':'05/14','title_sc':'Tides','board_sc':'The spring tide.'}]}}");
        record().turnCard = json("{'award_count':2}");
    }

    // Searches only the board's direct children and returns the first match; null means no notice
    // stands in full over the board.
    static NoticeDetailLayer* detailOn(tide::TDNode* board)
    {
        for (tide::TDNode* child : childrenOf(board)) {
            if (auto* detail = dynamic_cast<NoticeDetailLayer*>(child)) {
                return detail;
            }
        }
        return nullptr;
    }
    // The colour drawn on the Close's face, beside its title, on the last frame.
    static Pixel closeFace()
    {
        const tide::TDPoint centre = viewCentreOf(named("ActivityNoticeLayer.CloseBtn"));
        Pixel pixel{};
        // OpenGL counts pixel rows from the bottom, the centre's y from the top, so y is turned
        // over: a centre at y 0 reads row kHeight - 1. Going 40 pixels left keeps the sample off
        // the title's letters.
        glReadPixels(static_cast<int>(centre.x) - 40, tide::test::HeadlessGL::kHeight - 1 - static_cast<int>(centre.y),
                     1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
        return pixel;
    }
};

TEST_F(NoticeBoardCloseTest, OverANoticeTheBoardsCloseShowsLitAndClosesTheBoardWithIt)
{
    ActivityNoticeLayer* board = openScreen<ActivityNoticeLayer>(scene, OpenOptions().withTimeline("in"));
    ASSERT_NE(nullptr, board);
    seconds(0.5f);
    // Sampled before the notice is pressed: the later sample must equal it in all four channels.
    const Pixel alone = closeFace();

    press("ViewNoticeListItem#1");
    seconds(0.5f);
    NoticeDetailLayer* detail = detailOn(board);
    ASSERT_NE(nullptr, detail);
    EXPECT_EQ(alone, closeFace()) << "the notice dims the board's Close";
    EXPECT_EQ(Names{}, deadControls(detail)) << "the notice's Back answers as before";

    // The notice is expected to be destroyed, so a raw pointer could not be asked about it
    // afterwards. The pool is drained before the check because a node waiting there would still be
    // alive.
    const tide::TDWeakRef detailRef(detail);
    press("ActivityNoticeLayer.CloseBtn");
    frame();
    drainPool();
    EXPECT_EQ(nullptr, findOpenScreen("ActivityNoticeLayer", scene));
    EXPECT_TRUE(detailRef.expired()) << "the notice goes with the board";
    EXPECT_EQ(nullptr, findOpenScreen("ActivityLogonLayer", scene)) << "opened from the menu, the board leads nowhere";
}

TEST_F(NoticeBoardCloseTest, AtStartUpTheCloseOverTheFirstNoticeLeadsOnToTheCardTurn)
{
    startupNoticesPending = 1;
    JsonCore::Object args;
    args["at_startup"] = true;
    args["notices"] = record().boardInfo["base"]["base"];
    auto* board = dynamic_cast<ActivityNoticeLayer*>(
        openNamed("ActivityNoticeLayer", scene, JsonCore::Value(args), OpenOptions().withTimeline("in")));
    ASSERT_NE(nullptr, board);
    seconds(0.5f);
    // No list item was pressed: at start-up the board opens the first notice by itself.
    ASSERT_NE(nullptr, detailOn(board)) << "the first notice over the board";

    press("ActivityNoticeLayer.CloseBtn");
    frame();
    EXPECT_EQ(nullptr, findOpenScreen("ActivityNoticeLayer", scene));
    EXPECT_NE(nullptr, findOpenScreen("ActivityLogonLayer", scene)) << "the card turn, opened by type";
    // The count set to 1 above is down to 0 once the board has closed.
    EXPECT_EQ(0, startupNoticesPending);
}

}  // namespace
