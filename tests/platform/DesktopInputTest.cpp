// The desktop's input reaching the engine: SDL events pushed into SDL's own queue become
// touches, text and keys; the stand-in keyboard's notifications arrive in design points.
#include <GLES2/gl2.h>
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/TDDirector.h"
#include "engine/core/TDIMEDispatcher.h"
#include "engine/core/TDScene.h"
#include "engine/platform/TDEGLView.h"
#include "engine/platform/TDGLSurface.h"
#include "engine/platform/linux/TDSDLEventPump.h"
#include "tests/platform/RecordingTouchDelegate.h"
#include "tests/support/HeadlessGL.h"
#include "tests/support/PooledTest.h"

namespace tide {
namespace {

// The shared headless surface, with a chosen number of pixels per window point.
class ScaledSurface : public TDGLSurface {
public:
    // Only the ratio varies. The pixel size stays that of the headless surface, so a scale of 2
    // stands for a window half as many points wide and high.
    explicit ScaledSurface(float scale) : m_scale(scale) {}
    bool makeCurrent() override { return test::HeadlessGL::surface()->makeCurrent(); }
    bool swapBuffers() override { return true; }
    bool isReady() const override { return true; }
    int getWidth() const override { return test::HeadlessGL::kWidth; }
    int getHeight() const override { return test::HeadlessGL::kHeight; }
    float getContentScaleFactor() const override { return m_scale; }

private:
    float m_scale;
};

// The attached text receiver: notes text, deletions and keyboard changes.
class TextLog : public TDIMEDelegate {
public:
    // One list for all kinds of calls, so a test can check their order as well as their content.
    std::vector<std::string> calls;
    std::vector<KeyboardNotificationInfo> shows;

protected:
    bool canAttachWithIME() override { return true; }
    bool canDetachWithIME() override { return true; }
    // Uses the given length instead of looking for a terminating zero.
    void insertText(const char* text, int length) override { calls.push_back("insert " + std::string(text, length)); }
    void deleteBackward() override { calls.push_back("delete"); }
    void keyboardWillShow(KeyboardNotificationInfo& info) override
    {
        calls.push_back("will show");
        // Stores a copy, so the rectangles can be examined after the notification is over.
        shows.push_back(info);
    }
    void keyboardDidShow(KeyboardNotificationInfo&) override { calls.push_back("did show"); }
    void keyboardWillHide(KeyboardNotificationInfo&) override { calls.push_back("will hide"); }
    void keyboardDidHide(KeyboardNotificationInfo&) override { calls.push_back("did hide"); }
};

// A text field that starts out with the focus and counts how often it is told to give it up.
class EditingField : public TDViewTextField {
public:
    bool isFirstResponder() const override { return editing; }
    void resignFirstResponder() override
    {
        editing = false;
        ++resigns;
    }
    bool editing = true;
    int resigns = 0;
};

void expectRect(const TDRect& rect, float x, float y, float w, float h)
{
    EXPECT_FLOAT_EQ(rect.origin.x, x);
    EXPECT_FLOAT_EQ(rect.origin.y, y);
    EXPECT_FLOAT_EQ(rect.size.width, w);
    EXPECT_FLOAT_EQ(rect.size.height, h);
}

class DesktopInputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Fatal on failure: without a surface the views built below would have nothing to work
        // with.
        ASSERT_NE(test::HeadlessGL::surface(), nullptr);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
        // SDL's queue is shared by the whole process, so events left by an earlier test must not
        // reach this one.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        // The design size equals the surface at one pixel per point. In tests that keep this view,
        // window coordinates and design points have the same numbers.
        makeView(1.0f, 960, 640, ResolutionShowAll);
        text.attachWithIME();
    }
    void TearDown() override
    {
        // The view goes while SDL's event system is still up, the reverse of the order in SetUp().
        view.reset();
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
    }

    void makeView(float contentScale, float designWidth, float designHeight, int policy)
    {
        // Replaces the current view. The text receiver stays attached, so a test may switch views
        // without attaching it again.
        view = std::make_unique<TDEGLView>(std::make_unique<ScaledSurface>(contentScale));
        view->setDesignResolutionSize(designWidth, designHeight, policy);
        view->setTouchDelegate(&touches);
    }

    // SDL copies the event into its queue, so the local one may go out of scope. A result of 0
    // would mean that a filter dropped it.
    void push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }
    void mouse(Uint32 type, int x, int y, Uint32 which = 0)
    {
        SDL_Event event = {};
        event.type = type;
        // SDL_Event is a union, and its motion and button members are laid out differently, so
        // each type must be filled through its own member.
        if (type == SDL_MOUSEMOTION) {
            event.motion.x = x;
            event.motion.y = y;
            event.motion.which = which;
            // Marks the left button as held, which makes the motion a drag.
            event.motion.state = SDL_BUTTON_LMASK;
        } else {
            event.button.x = x;
            event.button.y = y;
            event.button.which = which;
            event.button.button = SDL_BUTTON_LEFT;
        }
        push(event);
    }
    void finger(Uint32 type, SDL_FingerID id, float x, float y)
    {
        SDL_Event event = {};
        event.type = type;
        event.tfinger.fingerId = id;
        // Fingers report fractions of the window from 0 to 1, where the mouse reports window
        // points.
        event.tfinger.x = x;
        event.tfinger.y = y;
        push(event);
    }
    void typed(const char* utf8)
    {
        SDL_Event event = {};
        event.type = SDL_TEXTINPUT;
        // The event holds a fixed buffer. Longer text would be cut to fit and still end with a
        // zero.
        SDL_strlcpy(event.text.text, utf8, sizeof(event.text.text));
        push(event);
    }
    void composing(const char* utf8)
    {
        SDL_Event event = {};
        event.type = SDL_TEXTEDITING;
        // An empty string stands for the end of a composition.
        SDL_strlcpy(event.edit.text, utf8, sizeof(event.edit.text));
        push(event);
    }
    void key(SDL_Keycode code)
    {
        SDL_Event event = {};
        event.type = SDL_KEYDOWN;
        event.key.keysym.sym = code;
        push(event);
    }

    test::RecordingTouchDelegate touches;
    TextLog text;
    std::unique_ptr<TDEGLView> view;
    TDSDLEventPump pump;
};

TEST_F(DesktopInputTest, MouseAndFingersBecomeTouchesInDesignPoints)
{
    mouse(SDL_MOUSEBUTTONDOWN, 100, 50);
    mouse(SDL_MOUSEMOTION, 110, 60);
    // The mouse holds touch 0, so this finger becomes touch 1. Its SDL id of 7001 doesn't show.
    // The place is 0.5 * 960 = 480 and 0.25 * 640 = 160.
    finger(SDL_FINGERDOWN, 7001, 0.5f, 0.25f);
    finger(SDL_FINGERMOTION, 7001, 0.75f, 0.5f);
    mouse(SDL_MOUSEBUTTONUP, 120, 70);
    finger(SDL_FINGERUP, 7001, 0.75f, 0.5f);
    // SDL's mouse copies of finger events are not touches of their own.
    mouse(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_TOUCH_MOUSEID);
    // Events wait in SDL's queue until this call, which handles them all and returns true while
    // the window stays open.
    EXPECT_TRUE(pump.pumpEvents());
    EXPECT_EQ(touches.calls,
              (std::vector<std::string>{"began: 0@100.00,50.00", "moved: 0@110.00,60.00", "began: 1@480.00,160.00",
                                        "moved: 1@720.00,320.00", "ended: 0@120.00,70.00", "ended: 1@720.00,320.00"}));
}

TEST_F(DesktopInputTest, ATwiceDenserScreenGivesTouchesInPixelsThroughTheDesignMapping)
{
    // The surface's 960 pixels now show a design 480 wide, which makes two pixels per design
    // point.
    makeView(2.0f, 480, 320, ResolutionShowAll);
    mouse(SDL_MOUSEBUTTONDOWN, 100, 50);
    EXPECT_TRUE(pump.pumpEvents());
    // 200 x 100 pixels, at 2 pixels per design point.
    EXPECT_EQ(touches.calls, std::vector<std::string>{"began: 0@100.00,50.00"});
}

TEST_F(DesktopInputTest, TextAndKeysReachTheReceiverOnlyWhileTheViewHasTheFocus)
{
    // The view has no focus yet, so both events must vanish. They must not be kept for later
    // either, as the second half of the test shows.
    typed("lost");
    key(SDLK_BACKSPACE);
    EXPECT_TRUE(pump.pumpEvents());
    EXPECT_TRUE(text.calls.empty());

    view->setIMEKeyboardState(true);
    // Taking the focus announces the keyboard, and those entries would get in the way of the
    // comparison below.
    text.calls.clear();
    // Two characters in three bytes, which must arrive as one insertion.
    typed("h\xc3\xa9");
    key(SDLK_BACKSPACE);
    composing("ni");
    key(SDLK_BACKSPACE);  // the input method's while composing
    // Ends the composition, so the keys that follow belong to the receiver again.
    composing("");
    typed("\xe4\xbd\xa0");
    key(SDLK_RETURN);
    EXPECT_TRUE(pump.pumpEvents());
    // One "delete" for two backspaces: the second came while "ni" was being composed. The composed
    // text itself is never inserted, and Return arrives as a newline.
    EXPECT_EQ(text.calls, (std::vector<std::string>{"insert h\xc3\xa9", "delete", "insert \xe4\xbd\xa0", "insert \n"}));
    EXPECT_FALSE(view->hasMarkedText());
}

TEST_F(DesktopInputTest, MarkedTextIsCommittedOnceOrDroppedByNewText)
{
    view->setMarkedText("ka");
    // Commits "ka" as an insertion. The second call finds no marked text and adds nothing.
    view->unmarkText();
    view->unmarkText();
    view->setMarkedText("ki");
    // New text replaces the marked "ki", so the unmarking after it has nothing left to commit.
    view->insertText("x", 1);
    view->unmarkText();
    view->setMarkedText("ku");
    // This question has a side effect: it drops the marked "ku" without inserting it. The answer
    // is false while the keyboard is hidden and true once it is shown.
    EXPECT_FALSE(view->canBecomeFirstResponder());
    EXPECT_FALSE(view->hasMarkedText());
    EXPECT_EQ(text.calls, (std::vector<std::string>{"insert ka", "insert x"}));
}

TEST_F(DesktopInputTest, TheKeyboardIsAnnouncedInDesignPoints)
{
    view->becomeFirstResponder();
    EXPECT_TRUE(view->isKeyboardShown());
    EXPECT_TRUE(view->canBecomeFirstResponder());
    // The bottom 40 % of the window slides up from below it.
    ASSERT_EQ(text.shows.size(), 1u);
    // 40 % of 640 is 256. Design points count from the bottom, so the keyboard starts at -256,
    // just below the window, and ends at 0.
    expectRect(text.shows[0].begin, 0, -256, 960, 256);
    expectRect(text.shows[0].end, 0, 0, 960, 256);
    EXPECT_FLOAT_EQ(text.shows[0].duration, 0.25f);
    // This rectangle counts from the top instead: 640 - 256 puts the keyboard's edge at 384, and
    // the caret line lies 12 above that, at 372.
    expectRect(view->getCaretRect(), 0, 640 - 256 - 12, 960, 0);
    view->resignFirstResponder();
    EXPECT_FALSE(view->isKeyboardShown());
    expectRect(view->getCaretRect(), 0, 0, 0, 0);
    EXPECT_EQ(text.calls, (std::vector<std::string>{"will show", "did show", "will hide", "did hide"}));

    // On a twice denser screen the frame is doubled into pixels before the design mapping.
    makeView(2.0f, 960, 640, ResolutionShowAll);
    text.shows.clear();
    view->becomeFirstResponder();
    ASSERT_EQ(text.shows.size(), 1u);
    // At two pixels per point the window is 320 points high. 40 % of that is 128, which doubles to
    // 256 pixels and, at one pixel per design point, to 256 again.
    expectRect(text.shows[0].end, 0, 0, 960, 256);

    // A design area overhanging the surface grows both heights and moves only the start.
    makeView(1.0f, 960, 720, ResolutionCover);
    // The lower 240 points of the window, given in window coordinates that count from the top.
    view->setKeyboardFrame(TDRect(0, 400, 960, 240));
    view->setKeyboardDuration(0.5f);
    text.shows.clear();
    view->becomeFirstResponder();
    ASSERT_EQ(text.shows.size(), 1u);
    // The design is 720 high on a 640 surface, so 40 lie hidden at the bottom. The keyboard's 240
    // grows by them to 280, and it starts that far below.
    expectRect(text.shows[0].begin, 0, -280, 960, 280);
    expectRect(text.shows[0].end, 0, 0, 960, 280);
    EXPECT_FLOAT_EQ(text.shows[0].duration, 0.5f);
}

TEST_F(DesktopInputTest, AnotherFieldReannouncesTheKeyboardOnlyOnceItWasShown)
{
    // Before the keyboard has been shown there is nothing to announce again.
    view->doAnimationWhenAnotherEditBeClicked();
    EXPECT_TRUE(text.calls.empty());
    view->becomeFirstResponder();
    view->doAnimationWhenAnotherEditBeClicked();
    // The repeated announcement is "will show" alone, with no second "did show".
    EXPECT_EQ(text.calls, (std::vector<std::string>{"will show", "did show", "will show"}));
}

TEST_F(DesktopInputTest, TouchesEndingUnderTheKeyboardFreeTheirSlots)
{
    EditingField field;
    view->addTextField(&field);
    // Five touches outlive the keyboard, more than there are slots.
    for (int round = 0; round < 6; ++round) {
        // The press further down makes the field resign, so it needs the focus back in each round.
        field.editing = true;
        mouse(SDL_MOUSEBUTTONDOWN, 10, 10);
        // Pumped before the keyboard appears, so this touch begins normally. Queued together with
        // the later events it would be handled with the keyboard already up.
        EXPECT_TRUE(pump.pumpEvents());
        view->becomeFirstResponder();
        // Leaves no entry in the log: while the keyboard is up, moves are not passed on.
        mouse(SDL_MOUSEMOTION, 20, 20);
        mouse(SDL_MOUSEBUTTONUP, 20, 20);
        // A new touch only takes the focus from the field.
        mouse(SDL_MOUSEBUTTONDOWN, 30, 30);
        EXPECT_TRUE(pump.pumpEvents());
        // Hides the keyboard before the second release is pumped, so that release takes the normal
        // path and is reported as an end.
        view->resignFirstResponder();
        mouse(SDL_MOUSEBUTTONUP, 30, 30);
        EXPECT_TRUE(pump.pumpEvents());
    }
    EXPECT_EQ(field.resigns, 6);
    mouse(SDL_MOUSEBUTTONDOWN, 40, 40);
    EXPECT_TRUE(pump.pumpEvents());
    // Three calls per round, began, cancelled and ended, and the final press make 19.
    ASSERT_EQ(touches.calls.size(), 6u * 3 + 1);
    EXPECT_EQ(touches.calls[0], "began: 0@10.00,10.00");
    EXPECT_EQ(touches.calls[1], "cancelled: 0@20.00,20.00");
    // The touch that only took the focus was never begun: its end finds nothing.
    EXPECT_EQ(touches.calls[2], "ended:");
    // Number 0 again, which shows that six rounds left its slot free.
    EXPECT_EQ(touches.calls.back(), "began: 0@40.00,40.00");
    // The field is a local that ends before the view does, so the view must not keep its pointer.
    view->removeTextField(&field);
}

TEST_F(DesktopInputTest, TheViewMovesUpForTheKeyboardAndTouchesFollowIt)
{
    view->doAnimationWhenKeyboardMoveWithDuration(0.5f, 100.0f);
    // Half of the 0.5 second duration has passed, so the view has covered half of the 100 points.
    // Moving up is negative here.
    view->updateViewAnimation(0.25f);
    EXPECT_FLOAT_EQ(view->getViewFrame().origin.y, -50.0f);
    view->updateViewAnimation(0.5f);
    EXPECT_FLOAT_EQ(view->getViewFrame().origin.y, -100.0f);
    mouse(SDL_MOUSEBUTTONDOWN, 100, 50);
    EXPECT_TRUE(pump.pumpEvents());
    // The view sits 100 higher, so a press 50 below the window's top falls 150 below the view's
    // own.
    EXPECT_EQ(touches.calls, std::vector<std::string>{"began: 0@100.00,150.00"});
    // The drawing moves up with it.
    view->setViewPortInPoints(0, 0, 960, 640);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    // OpenGL counts from the bottom, so the same upward move is positive in the viewport.
    EXPECT_EQ(viewport[1], 100);

    // A negative distance brings the view back to its place: it goes from -100 to 0, not by 30.
    // The single step is longer than the 0.2 second duration and must not carry it past the end.
    view->doAnimationWhenKeyboardMoveWithDuration(0.2f, -30.0f);
    view->updateViewAnimation(1.0f);
    expectRect(view->getViewFrame(), 0, 0, 960, 640);
}

TEST_F(DesktopInputTest, ClosingTheWindowEndsThePump)
{
    SDL_Event event = {};
    event.type = SDL_WINDOWEVENT;
    event.window.event = SDL_WINDOWEVENT_CLOSE;
    push(event);
    // False is the sign for the main loop to end.
    EXPECT_FALSE(pump.pumpEvents());
}

}  // namespace
}  // namespace tide

namespace tide {
namespace {

// A surface whose drawable the test resizes, as a window manager would.
class ResizableSurface : public TDGLSurface {
public:
    bool makeCurrent() override { return test::HeadlessGL::surface()->makeCurrent(); }
    bool swapBuffers() override { return true; }
    bool isReady() const override { return true; }
    int getWidth() const override { return m_width; }
    int getHeight() const override { return m_height; }
    // The new size takes effect here and not when the test sets it, so the view sees the change
    // during a layout. The result says whether the size differed.
    bool layout() override
    {
        const bool changed = m_width != nextWidth || m_height != nextHeight;
        m_width = nextWidth;
        m_height = nextHeight;
        return changed;
    }
    int nextWidth = 960;
    int nextHeight = 640;

private:
    int m_width = 960;
    int m_height = 640;
};

class ViewLayoutTest : public test::PooledTest {};

TEST_F(ViewLayoutTest, AResizeMapsTheDesignAgainAndDrawsAFrameAtOnce)
{
    auto surface = std::make_unique<ResizableSurface>();
    // Kept because the pointer is moved into the view on the next line. It stays usable as long as
    // the view holds the surface.
    ResizableSurface* resizable = surface.get();
    TDEGLView* view = new TDEGLView(std::move(surface));
    TDDirector* director = TDDirector::sharedDirector();
    director->setOpenGLView(view);
    view->setDesignResolutionSize(960, 640, ResolutionShowAll);
    director->runWithScene(TDScene::create());
    // Read after the scene was set up, so frames drawn until then don't count.
    const unsigned int frames = director->getTotalFrames();

    resizable->nextWidth = 1136;
    view->layoutSubviews();
    EXPECT_FLOAT_EQ(view->getFrameSize().width, 1136.0f);
    // The design keeps its 960 points and is centred: (1136 - 960) / 2 = 88 on each side.
    EXPECT_FLOAT_EQ(view->getViewPortRect().origin.x, 88.0f);
    // Show-all takes the smaller ratio. The height still fits at 640 / 640 = 1, so the wider
    // window brings no enlargement.
    EXPECT_FLOAT_EQ(view->getScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(view->getDesignResolutionSize().width, 960.0f);
    EXPECT_FLOAT_EQ(view->getViewFrame().size.width, 1136.0f);
    // Exactly one frame, drawn inside layoutSubviews() without the main loop taking part.
    EXPECT_EQ(director->getTotalFrames(), frames + 1);

    // A layout without a new size still draws, so the window never shows an empty frame.
    view->layoutSubviews();
    EXPECT_EQ(director->getTotalFrames(), frames + 2);
    EXPECT_FLOAT_EQ(view->getViewPortRect().origin.x, 88.0f);
}

}  // namespace
}  // namespace tide
