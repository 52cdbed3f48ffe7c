/*
 * Checks how a view fits a design area of 960 x 640 into surfaces of other sizes, and how
 * viewports, scissors and touches are converted between pixels and design points.
 * setDesignResolutionSize comes first in these tests, because it fixes the scale and the viewport
 * origin that the conversions use. Most cases need only a surface that reports a size; the
 * viewport test also needs a real GL context to read the result back. Touches are followed through
 * a recording delegate as text.
 */
#include "engine/platform/TDEGLViewProtocol.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/EGLTouchDelegate.h"
#include "engine/core/TDSet.h"
#include "engine/core/TDTouch.h"
#include "engine/platform/TDEGLView.h"
#include "engine/platform/TDGLSurface.h"
#include "tests/platform/RecordingTouchDelegate.h"
#include "tests/support/HeadlessGL.h"
#include "tests/support/LogCapture.h"

namespace tide {
namespace {

// A surface of any size for the mapping arithmetic; draws nothing.
class SizedSurface : public TDGLSurface {
public:
    // Any size will do, as no GL resource stands behind it.
    SizedSurface(int w, int h) : m_w(w), m_h(h) {}
    bool makeCurrent() override { return true; }
    bool swapBuffers() override { return true; }
    bool isReady() const override { return true; }
    int getWidth() const override { return m_w; }
    int getHeight() const override { return m_h; }

private:
    int m_w;
    int m_h;
};

std::unique_ptr<TDEGLView> viewOfSize(int w, int h)
{
    // The view takes ownership of the surface, so the caller keeps only the view.
    return std::make_unique<TDEGLView>(std::make_unique<SizedSurface>(w, h));
}

using RecordingDelegate = test::RecordingTouchDelegate;

TEST(EGLViewProtocolTest, ShowAllScalesTheDesignAreaIntoTheFrameCentred)
{
    struct Case {
        int w, h;
        float scale, x, y, vw, vh;
    };
    // The scale is the smaller of w/960 and h/640, and the space left over is split evenly. For
    // 1024 x 768 that is min(1.0667, 1.2) = 1.0667, a height of 640 * 1.0667 = 682.67 and a y of
    // (768 - 682.67) / 2 = 42.67.
    const Case cases[] = {
        {480, 320, 0.5f, 0, 0, 480, 320},
        {960, 640, 1.0f, 0, 0, 960, 640},
        {1136, 640, 1.0f, 88, 0, 960, 640},
        {1024, 768, 1.0667f, 0, 42.67f, 1024, 682.67f},
        {2048, 1536, 2.1333f, 0, 85.33f, 2048, 1365.33f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        auto view = viewOfSize(c.w, c.h);
        view->setDesignResolutionSize(960, 640, ResolutionShowAll);
        EXPECT_NEAR(view->getScaleX(), c.scale, 0.001f);
        EXPECT_NEAR(view->getScaleY(), c.scale, 0.001f);
        const TDRect& viewport = view->getViewPortRect();
        EXPECT_NEAR(viewport.origin.x, c.x, 0.01f);
        EXPECT_NEAR(viewport.origin.y, c.y, 0.01f);
        EXPECT_NEAR(viewport.size.width, c.vw, 0.01f);
        EXPECT_NEAR(viewport.size.height, c.vh, 0.01f);
        // The whole design area is on screen, so what is visible starts at its own origin.
        EXPECT_TRUE(view->getVisibleOrigin().equals(kPointZero));
    }
}

TEST(EGLViewProtocolTest, CoverAndFixedPoliciesRecomputeTheVisibleAreaOrTheDesignSize)
{
    auto wide = viewOfSize(1136, 640);
    // Cover takes the larger scale, 1136 / 960 = 1.1833, so the height overflows: 640 * 1.1833 =
    // 757.33, and y is (640 - 757.33) / 2 = -58.67. In design points 640 / 1.1833 = 540.85 stay
    // visible, starting at (640 - 540.85) / 2 = 49.58.
    wide->setDesignResolutionSize(960, 640, ResolutionCover);
    EXPECT_NEAR(wide->getScaleX(), 1.1833f, 0.001f);
    EXPECT_NEAR(wide->getViewPortRect().origin.y, -58.67f, 0.01f);
    EXPECT_NEAR(wide->getViewPortRect().size.height, 757.33f, 0.01f);
    EXPECT_NEAR(wide->getVisibleSize().height, 540.85f, 0.01f);
    EXPECT_NEAR(wide->getVisibleOrigin().y, 49.58f, 0.01f);

    // FixedHeight scales by height alone, 640 / 640 = 1, and widens the design area to fill the
    // frame: 1136 / 1.
    wide->setDesignResolutionSize(960, 640, ResolutionFixedHeight);
    EXPECT_FLOAT_EQ(wide->getDesignResolutionSize().width, 1136);
    EXPECT_FLOAT_EQ(wide->getScaleX(), 1);
    wide->setDesignResolutionSize(960, 640, ResolutionFixedWidth);
    // 640 / 1.1833 = 540.85; the recomputed side is rounded up to a whole point.
    EXPECT_FLOAT_EQ(wide->getDesignResolutionSize().height, 541);

    auto pad = viewOfSize(1024, 768);
    pad->setDesignResolutionSize(960, 640, ResolutionFixedHeight);
    // 1024 / 1.2 = 853.33 becomes 854, which shows rounding up rather than to the nearest.
    EXPECT_FLOAT_EQ(pad->getDesignResolutionSize().width, 854);
    EXPECT_FLOAT_EQ(pad->getScaleY(), 1.2f);
    pad->setDesignResolutionSize(960, 640, ResolutionCover);
    // Here it is the width that overflows, at scale 768 / 640 = 1.2. The visible size is not
    // rounded: 1024 / 1.2 = 853.33, and the origin is (960 - 853.33) / 2 = 53.33.
    EXPECT_NEAR(pad->getVisibleSize().width, 853.33f, 0.01f);
    EXPECT_NEAR(pad->getVisibleOrigin().x, 53.33f, 0.01f);

    // A zero dimension is ignored entirely.
    pad->setDesignResolutionSize(0, 640, ResolutionShowAll);
    EXPECT_EQ(pad->getResolutionPolicy(), ResolutionCover);
    EXPECT_NEAR(pad->getVisibleOrigin().x, 53.33f, 0.01f);
}

TEST(EGLViewProtocolTest, ViewportsInPointsReachGLScaledAndOffset)
{
    // The sized surface has no GL behind it; the headless one supplies the context that the GL
    // calls below need.
    ASSERT_NE(test::HeadlessGL::surface(), nullptr);
    auto view = viewOfSize(1024, 768);
    view->setDesignResolutionSize(960, 640, ResolutionShowAll);
    view->setViewPortInPoints(0, 0, 960, 640);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[0], 0);
    // GL takes whole pixels, so 42.67 and 682.67 are cut to 42 and 682, not rounded.
    EXPECT_EQ(viewport[1], 42);
    EXPECT_EQ(viewport[2], 1024);
    EXPECT_EQ(viewport[3], 682);

    view->setScissorInPoints(10, 20, 100, 50);
    const TDRect scissor = view->getScissorRect();
    // 10 points are 10.67 pixels at this scale; losing the fraction shifts the value read back,
    // hence the tolerance of one point.
    EXPECT_NEAR(scissor.origin.x, 10, 1);
    EXPECT_NEAR(scissor.size.width, 100, 1);
    // The viewport belongs to the shared context and outlives this view, so it is set back to the
    // headless surface's size.
    glViewport(0, 0, test::HeadlessGL::kWidth, test::HeadlessGL::kHeight);
}

TEST(EGLViewProtocolTest, TouchesTakeTheLowestFreeSlotInDesignPointsAndASixthIsIgnored)
{
    auto view = viewOfSize(1136, 640);
    view->setDesignResolutionSize(960, 640, ResolutionShowAll);
    RecordingDelegate delegate;
    view->setTouchDelegate(&delegate);

    int ids[] = {11, 12, 13, 14, 15, 16};
    float xs[] = {100, 200, 300, 400, 500, 600};
    float ys[] = {50, 50, 50, 50, 50, 50};
    view->handleTouchesBegin(6, ids, xs, ys);
    ASSERT_EQ(delegate.calls.size(), 1u);
    // The viewport starts at x 88 with scale 1, so pixel 100 becomes point 12. Ids 11 to 15 take
    // slots 0 to 4, and id 16 finds no slot left.
    EXPECT_EQ(delegate.calls[0], "began: 0@12.00,50.00 1@112.00,50.00 2@212.00,50.00 3@312.00,50.00 4@412.00,50.00");

    int lifted[] = {12};
    float lx[] = {210};
    float ly[] = {60};
    view->handleTouchesEnd(1, lifted, lx, ly);
    // Id 12 held slot 1; the end is reported at the place where the finger lifted, 210 - 88 = 122.
    EXPECT_EQ(delegate.calls[1], "ended: 1@122.00,60.00");

    int fresh[] = {99};
    view->handleTouchesBegin(1, fresh, xs, ys);
    // The lowest free slot is the one just given up, so id 99 gets slot 1 and not a new number.
    EXPECT_EQ(delegate.calls[2], "began: 1@12.00,50.00");

    // The sixth finger was never mapped: its moves and ends are skipped.
    int sixth[] = {16};
    view->handleTouchesMove(1, sixth, xs, ys);
    // A move with no mapped touch in it makes no call at all, so the count stays at 3.
    EXPECT_EQ(delegate.calls.size(), 3u);
    view->handleTouchesCancel(1, sixth, xs, ys);
    // A cancel is different: the delegate is called even when the set of touches is empty.
    EXPECT_EQ(delegate.calls[3], "cancelled:");
}

TEST(EGLViewProtocolTest, AMoveUpdatesTheTouchKeepingItsStartAndPreviousPoints)
{
    // The frame equals the design area, so pixels and points are the same numbers here.
    auto view = viewOfSize(960, 640);
    view->setDesignResolutionSize(960, 640, ResolutionShowAll);
    class Keeper : public RecordingDelegate {
    public:
        void touchesBegan(TDSet* touches, TDEvent* event) override
        {
            // Keeps the pointer from the begin, to show that the later move updates this same
            // object. The pointer is not retained, so the test reads it before the finger lifts.
            touch = static_cast<TDTouch*>(*touches->begin());
            RecordingDelegate::touchesBegan(touches, event);
        }
        TDTouch* touch = nullptr;
    } delegate;
    view->setTouchDelegate(&delegate);
    int ids[] = {5};
    float x1[] = {10};
    float y1[] = {20};
    float x2[] = {30};
    float y2[] = {40};
    view->handleTouchesBegin(1, ids, x1, y1);
    view->handleTouchesMove(1, ids, x2, y2);
    ASSERT_NE(delegate.touch, nullptr);
    EXPECT_TRUE(delegate.touch->getStartLocationInView().equals(TDPoint(10, 20)));
    // After a single move the previous point is still the start; only the current one has changed.
    EXPECT_TRUE(delegate.touch->getPreviousLocationInView().equals(TDPoint(10, 20)));
    EXPECT_TRUE(delegate.touch->getLocationInView().equals(TDPoint(30, 40)));
    view->handleTouchesEnd(1, ids, x2, y2);
    EXPECT_EQ(delegate.calls.back(), "ended: 0@30.00,40.00");
}

TEST(EGLViewProtocolTest, TheViewNameIsCutToItsBufferAndEmptyNamesAreIgnored)
{
    auto view = viewOfSize(960, 640);
    view->setViewName("harbour");
    view->setViewName("");
    view->setViewName(nullptr);
    EXPECT_STREQ(view->getViewName(), "harbour");
    // Must be longer than kViewNameLength, or nothing would be cut.
    const std::string longName(80, 'x');
    view->setViewName(longName.c_str());
    EXPECT_EQ(std::string(view->getViewName()), std::string(TDEGLViewProtocol::kViewNameLength, 'x'));
}

TEST(EGLViewTest, AHeadlessSurfaceOfNoSizeIsRefusedWithALogLine)
{
    test::LogCapture capture;
    // One side of zero is enough for a refusal, which comes back as null; the capture has to exist
    // before the call to catch the message.
    EXPECT_EQ(TDEGLView::createHeadless(0, 10), nullptr);
    EXPECT_TRUE(capture.contains("headless EGL: surface size 0x10 is not drawable"));
}

}  // namespace
}  // namespace tide
