/*
 * Drives the engine's edit box and its Linux half from touch to delegate: taps, typed text,
 * compositions and desktop keys go in, and the checks read the event log, the field, the two
 * labels and the view's position. An idle box shows one of its labels; an edited one hides both
 * and shows the field, which holds the keyboard. Return, a touch elsewhere, another box opening or
 * leaving the scene ends the editing, and the delegate then gets "end" followed by "return". Tests
 * run a frame before their first tap, and advance the view's animation by hand before reading
 * where it stands.
 */
#include "engine/editbox/TDEditBox.h"

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <string>
#include <vector>

#include "engine/core/TDWeakRef.h"
#include "engine/editbox/EditBoxImplLinux.h"
#include "engine/platform/linux/TDSDLEventPump.h"
#include "tests/editbox/EditBoxTestSupport.h"

namespace tide::test {
namespace {

using extension::CustomTextField;
using extension::TDEditBox;

using Events = std::vector<std::string>;

// Repeats the whole piece, so multi-byte characters stay intact: "\xc3\xa9" three times is six
// bytes but three characters. Zero times gives an empty string.
std::string repeated(const std::string& piece, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i) {
        out += piece;
    }
    return out;
}

// Checks the four parts one by one without stopping the test, so a wrong rectangle reports every
// part that is off.
void expectRect(const TDRect& rect, float x, float y, float width, float height)
{
    EXPECT_FLOAT_EQ(rect.origin.x, x);
    EXPECT_FLOAT_EQ(rect.origin.y, y);
    EXPECT_FLOAT_EQ(rect.size.width, width);
    EXPECT_FLOAT_EQ(rect.size.height, height);
}

class TDEditBoxTest : public EditBoxTest {};

TEST_F(TDEditBoxTest, ATapOpensTheFieldOverTheBoxAndTakesTheKeyboard)
{
    TDEditBox* box = addBox(100, 400);
    box->setPlaceHolder("name");
    frame();
    // The field exists before the first tap but stays hidden; with no text set, the placeholder
    // label stands in for it.
    EXPECT_FALSE(field(box)->isVisible());
    EXPECT_TRUE(impl(box)->getLabelPlaceHolder()->isVisible());

    tapBox(box);
    EXPECT_EQ(events.events, Events{"begin"});
    EXPECT_TRUE(box->getEditBoxImpl()->isEditing());
    EXPECT_TRUE(field(box)->isVisible());
    EXPECT_TRUE(field(box)->isFirstResponder());
    EXPECT_FALSE(impl(box)->getLabel()->isVisible());
    EXPECT_FALSE(impl(box)->getLabelPlaceHolder()->isVisible());
    EXPECT_TRUE(view()->isFirstResponder());
    EXPECT_TRUE(view()->isKeyboardShown());
    EXPECT_EQ(TDIMEDispatcher::sharedDispatcher()->attachedDelegate(), field(box));
}

// A text receiver that, once attached, keeps the keyboard.
class KeyboardHolder : public TDIMEDelegate {
protected:
    // Only attaching is answered here. Letting go is left to the base class, whose refusal is what
    // makes the box's own attempt fail in the next test.
    bool canAttachWithIME() override { return true; }
};

TEST_F(TDEditBoxTest, ABoxThatCannotHaveTheKeyboardGoesBackToItsLabels)
{
    KeyboardHolder holder;
    ASSERT_TRUE(holder.attachWithIME());
    TDEditBox* box = addBox(100, 400);
    box->setText("kept");
    frame();
    tapBox(box);
    // The refused opening sends no "begin", so the delegate is not left waiting for an "end".
    EXPECT_TRUE(events.events.empty());
    EXPECT_FALSE(box->getEditBoxImpl()->isEditing());
    EXPECT_FALSE(field(box)->isVisible());
    EXPECT_TRUE(impl(box)->getLabel()->isVisible());
    EXPECT_FALSE(view()->isKeyboardShown());
    EXPECT_EQ(TDIMEDispatcher::sharedDispatcher()->attachedDelegate(), &holder);
}

TEST_F(TDEditBoxTest, TypingBackspaceAndReturnSendTheDelegateItsEventsInOrder)
{
    TDEditBox* box = addBox(100, 400);
    frame();
    tapBox(box);
    type("h");
    type("\xc3\xa9");          // é
    type("\xf0\x9f\x98\x80");  // an emoji, outside the basic plane
    pressBackspace();          // takes both of its units
    type("y");
    pressReturn();
    // Each change reports the whole text as it stands afterwards, not the piece that was typed.
    EXPECT_EQ(events.events, (Events{"begin", "changed h", "changed h\xc3\xa9", "changed h\xc3\xa9\xf0\x9f\x98\x80",
                                     "changed h\xc3\xa9", "changed h\xc3\xa9y", "end", "return"}));
    EXPECT_STREQ(box->getText(), "h\xc3\xa9y");
    // The line break never enters the one-line field, which is closed with the keyboard.
    EXPECT_FALSE(box->getEditBoxImpl()->isEditing());
    EXPECT_FALSE(field(box)->isVisible());
    EXPECT_FALSE(view()->isKeyboardShown());
    EXPECT_EQ(TDIMEDispatcher::sharedDispatcher()->attachedDelegate(), nullptr);
    EXPECT_TRUE(impl(box)->getLabel()->isVisible());
    EXPECT_STREQ(impl(box)->getLabel()->getString(), "h\xc3\xa9y");
    EXPECT_FALSE(impl(box)->getLabelPlaceHolder()->isVisible());

    // Backspace on an empty field and text while nobody edits change nothing.
    events.events.clear();
    type("late");
    tapBox(box);
    // Three characters are left, so the first three presses send a change each; the fourth, and
    // the one after the loop, find the field empty.
    for (int i = 0; i < 4; ++i) {
        pressBackspace();
    }
    pressBackspace();
    EXPECT_EQ(events.events, (Events{"begin", "changed h\xc3\xa9", "changed h", "changed "}));
    EXPECT_STREQ(box->getText(), "");
}

TEST_F(TDEditBoxTest, PastedTextLosesItsLineBreaksAndBadBytes)
{
    TDEditBox* box = addBox(100, 400);
    frame();
    tapBox(box);
    // The tab and the line break are dropped, and the byte ff, which is not valid UTF-8, becomes
    // the replacement character U+FFFD. Unlike the return key, a line break inside pasted text
    // does not end the editing.
    type("a\tb\nc\xff");
    EXPECT_STREQ(box->getText(), "abc\xef\xbf\xbd");
    EXPECT_TRUE(box->getEditBoxImpl()->isEditing());
}

TEST_F(TDEditBoxTest, TheLengthLimitCountsUtf16UnitsAndRefusesWholeChanges)
{
    const std::string emoji = "\xf0\x9f\x98\x80";
    struct Case {
        const char* name;
        // A limit of -1 means none, while 0 is a real limit that lets nothing in.
        int maxLength;
        std::string present;
        std::string typed;
        bool accepted;
    };
    // The emoji is four bytes of UTF-8 but two UTF-16 units, and the accented letter two bytes but
    // one unit. So 79 + 2 = 81 is refused at a limit of 80, while 78 + 2 = 80 still fits.
    const Case cases[] = {
        {"one character into the last place", 80, repeated("a", 79), "b", true},
        {"two pasted into one place", 80, repeated("a", 79), "bc", false},
        {"a pair into one place", 80, repeated("a", 79), emoji, false},
        {"a pair into two places", 80, repeated("a", 78), emoji, true},
        {"pairs count two each", 4, emoji + emoji, "a", false},
        {"two-byte characters count one", 4, repeated("\xc3\xa9", 3), "\xc3\xa9", true},
        {"no limit", -1, repeated("a", 500), "bc", true},
        {"a limit of zero", 0, "", "a", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TDEditBox* box = addBox(100, 400);
        box->setMaxLength(c.maxLength);
        box->setText(c.present.c_str());
        frame();
        tapBox(box);
        events.events.clear();
        type(c.typed);
        EXPECT_EQ(box->getText(), c.accepted ? c.present + c.typed : c.present);
        // An accepted paste sends one change however long it is; a refused one sends none, and
        // nothing of it is kept.
        EXPECT_EQ(events.events.size(), c.accepted ? 1u : 0u);
        pressReturn();
        // Every case puts its box in the same place, so the old one must be gone before the next
        // tap.
        box->removeFromParentAndCleanup(true);
    }
}

TEST_F(TDEditBoxTest, ATextSetLongerThanTheLimitCanStillBeShortened)
{
    TDEditBox* box = addBox(100, 400);
    box->setMaxLength(3);
    // Setting the text does not apply the limit. Typing is refused at six units, yet a backspace
    // to five is accepted although five is still over three.
    box->setText("abcdef");
    frame();
    tapBox(box);
    type("g");
    pressBackspace();
    EXPECT_EQ(events.events, (Events{"begin", "changed abcde"}));
}

TEST_F(TDEditBoxTest, CompositionShowsInTheFieldAndEntersTheTextOnlyWhenCommitted)
{
    TDEditBox* box = addBox(100, 400);
    // The limit is traced through the test: "a" and the committed character use two of the three
    // units, so the later "hao" would make five and is refused.
    box->setMaxLength(3);
    frame();
    tapBox(box);
    type("a");
    view()->setMarkedText("ni");
    frame();
    EXPECT_EQ(field(box)->getDisplayedText(), "ani");
    // While it is being composed, "ni" is only displayed; the box's text and the delegate do not
    // see it.
    EXPECT_STREQ(box->getText(), "a");

    // The input method commits its choice as typed text.
    view()->insertText("\xe4\xbd\xa0", 3);
    frame();
    // The committed character replaces the marked "ni" instead of following it. The length given
    // was 3 because it counts bytes.
    EXPECT_EQ(field(box)->getDisplayedText(), "a\xe4\xbd\xa0");
    EXPECT_STREQ(box->getText(), "a\xe4\xbd\xa0");

    // A composition longer than the room left is refused when it is committed.
    view()->setMarkedText("hao");
    frame();
    // Here the marked text itself is committed. When it is refused it also leaves the display, so
    // the field and the text agree again.
    view()->unmarkText();
    frame();
    EXPECT_STREQ(box->getText(), "a\xe4\xbd\xa0");
    EXPECT_EQ(field(box)->getDisplayedText(), "a\xe4\xbd\xa0");
    EXPECT_EQ(events.events, (Events{"begin", "changed a", "changed a\xe4\xbd\xa0"}));
}

TEST_F(TDEditBoxTest, KeysFromTheDesktopReachTheFieldThroughTheEventPump)
{
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    // Events left in the queue by earlier work would otherwise be pumped along with the ones
    // pushed below.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    TDEditBox* box = addBox(100, 400);
    frame();
    tapBox(box);
    // SDL copies the event into its queue, so edit and key can be changed and pushed again
    // afterwards.
    auto push = [](SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); };
    SDL_Event text = {};
    text.type = SDL_TEXTINPUT;
    SDL_strlcpy(text.text.text, "ok", sizeof(text.text.text));
    push(text);
    SDL_Event edit = {};
    edit.type = SDL_TEXTEDITING;
    SDL_strlcpy(edit.edit.text, "zh", sizeof(edit.edit.text));
    push(edit);
    SDL_Event key = {};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_BACKSPACE;  // the input method's, while composing
    push(key);
    // An empty editing text ends the composition, so the next backspace belongs to the field and
    // takes the "k" of "ok".
    edit.edit.text[0] = '\0';
    push(edit);
    push(key);
    key.key.keysym.sym = SDLK_RETURN;
    push(key);
    TDSDLEventPump pump;
    // Nothing has reached the field until now; the pump hands over the queued events in the order
    // they were pushed.
    pump.pumpEvents();
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
    EXPECT_EQ(events.events, (Events{"begin", "changed ok", "changed o", "end", "return"}));
}

TEST_F(TDEditBoxTest, PasswordsShowABulletPerByteWhileNotEditedAndPerCharacterWhileEdited)
{
    const std::string bullet = CustomTextField::kBullet;
    struct Case {
        const char* name;
        std::string text;
        int inactiveBullets;
        int editingBullets;
    };
    // The label counts UTF-8 bytes and the field counts characters, so the accented letter shows
    // two bullets when idle and one while edited.
    const Case cases[] = {
        {"three letters", "abc", 3, 3},
        {"a two-byte character", "\xc3\xa9", 2, 1},
        {"a character outside the basic plane", "\xf0\x9f\x98\x80", 4, 1},
        {"nothing", "", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TDEditBox* box = addBox(100, 400);
        box->setInputFlag(extension::InputFlagPassword);
        box->setText(c.text.c_str());
        frame();
        EXPECT_EQ(impl(box)->getLabel()->getString(), repeated(bullet, c.inactiveBullets));
        tapBox(box);
        EXPECT_EQ(field(box)->getDisplayedText(), repeated(bullet, c.editingBullets));
        pressReturn();
        // Opening and closing the field must bring back the text itself, not the bullets shown for
        // it.
        EXPECT_EQ(box->getText(), c.text);
        box->removeFromParentAndCleanup(true);
    }
    // A later flag does not undo the password.
    TDEditBox* box = addBox(100, 400);
    box->setInputFlag(extension::InputFlagPassword);
    box->setInputFlag(extension::InputFlagCapitalizeAll);
    EXPECT_TRUE(field(box)->isSecureTextEntry());
}

TEST_F(TDEditBoxTest, LabelsShowTheTextCutToTheBoxOrThePlaceholderInGrey)
{
    TDEditBox* box = addBox(100, 400, 120, 40);
    box->setPlaceHolder("your name");
    box->setText(repeated("W", 40).c_str());
    frame();
    extension::TDEditBoxImplLinux* half = impl(box);
    ASSERT_TRUE(half->getLabel()->isVisible());
    // Makes sure the text really is wider than the 110 points left for it, or the cut checked
    // below would prove nothing.
    EXPECT_GT(extension::labelTextSize(half->getLabel()).width, 110.0f);
    // The beginning stays, the rest is cut at the box's width less 10 points.
    EXPECT_FLOAT_EQ(half->getLabel()->getTextureRect().origin.x, 0.0f);
    EXPECT_FLOAT_EQ(half->getLabel()->getTextureRect().size.width, 110.0f);
    // Half of the 10 points lies on the left, and 20 is the middle of the box's height of 40.
    EXPECT_FLOAT_EQ(half->getLabel()->getPosition().x, 5.0f);
    EXPECT_FLOAT_EQ(half->getLabel()->getPosition().y, 20.0f);

    // Emptied while editing: the placeholder is back, in its grey.
    tapBox(box);
    // Forty presses are needed although fewer letters show: the cut affects the label only, and
    // the field holds the full text.
    for (int i = 0; i < 40; ++i) {
        pressBackspace();
    }
    pressReturn();
    EXPECT_FALSE(half->getLabel()->isVisible());
    ASSERT_TRUE(half->getLabelPlaceHolder()->isVisible());
    EXPECT_STREQ(half->getLabelPlaceHolder()->getString(), "your name");
    EXPECT_EQ(half->getLabelPlaceHolder()->getColor(), (tdColor3B{166, 166, 166}));

    // A box narrower than the margins shows nothing of its text rather than a negative width.
    TDEditBox* narrow = addBox(100, 300, 6, 40);
    narrow->setText("abc");
    // 6 less the 10 points of margin would be -4, which is held at zero.
    EXPECT_FLOAT_EQ(impl(narrow)->getLabel()->getTextureRect().size.width, 0.0f);
}

TEST_F(TDEditBoxTest, FontsReachTheFieldOnceNameAndSizeAreBothSet)
{
    TDEditBox* box = addBox(100, 400, 200, 30);
    // The field starts in the system font at two thirds of the box's height.
    EXPECT_EQ(field(box)->getFontSize(), 20.0f);
    box->setFontName("DejaVu Sans");
    // The box remembers the name at once, but the field keeps its starting font until a size is
    // known as well.
    EXPECT_EQ(field(box)->getFontName(), "Helvetica");
    EXPECT_EQ(box->getFontName(), "DejaVu Sans");
    box->setFontSize(26);
    EXPECT_EQ(field(box)->getFontName(), "DejaVu Sans");
    EXPECT_EQ(field(box)->getFontSize(), 26.0f);
    EXPECT_EQ(impl(box)->getLabel()->getFontSize(), 26.0f);
    EXPECT_EQ(impl(box)->getLabelPlaceHolder()->getFontSize(), 26.0f);

    // The placeholder's own font stays unused here; its colour is its own.
    box->setPlaceholderFontName("Arial");
    box->setPlaceholderFontSize(40);
    EXPECT_EQ(impl(box)->getLabelPlaceHolder()->getFontSize(), 26.0f);
    box->setPlaceholderFontColor(tdColor3B{1, 2, 3});
    // Set after the placeholder's colour, to show that the text colour does not overwrite it.
    box->setFontColor(tdColor3B{10, 20, 30});
    EXPECT_EQ(impl(box)->getLabelPlaceHolder()->getColor(), (tdColor3B{1, 2, 3}));
    EXPECT_EQ(impl(box)->getLabel()->getColor(), (tdColor3B{10, 20, 30}));
    EXPECT_EQ(field(box)->getTextColor(), (tdColor3B{10, 20, 30}));

    // The return key reaches the field only; modes past the table give the default keyboard.
    box->setReturnType(extension::ReturnKeySearch);
    EXPECT_EQ(box->getReturnType(), extension::ReturnKeyDefault);
    EXPECT_EQ(field(box)->getReturnKeyType(), extension::ReturnKeySearch);
    box->setInputMode(9);
    // The box returns the mode exactly as it was set; only the field falls back to the default
    // keyboard.
    EXPECT_EQ(box->getInputMode(), 9);
    EXPECT_EQ(field(box)->getKeyboardType(), extension::InputModeDefaultKeyboard);
    box->setInputFlag(extension::InputFlagNoAutocorrection);
    EXPECT_FALSE(field(box)->getAutocorrection());
}

TEST_F(TDEditBoxTest, TheFieldsFrameIsTheBoxInWindowPoints)
{
    TDEditBox* box = addBox(100, 200, 200, 40);
    frame();
    tapBox(box);
    // Window points count down from the top of a surface 640 high: the box's top edge is at 200 +
    // 40 = 240, so the frame starts at 640 - 240 = 400.
    expectRect(field(box)->getFrame(), 100, 400, 200, 40);
    pressReturn();

    // A design half the surface's size shows each point as two pixels, so two window points.
    view()->setDesignResolutionSize(480, 320, ResolutionShowAll);
    TDEditBox* small = addBox(50, 100, 100, 20);
    small->setPosition(TDPoint(50, 100));
    // The design is 320 high and the box's top is at 120, so the frame starts at (320 - 120) * 2 =
    // 400; x, width and height double too.
    expectRect(field(small)->getFrame(), 100, 400, 200, 40);
}

TEST_F(TDEditBoxTest, ABoxTheKeyboardWouldCoverMovesTheViewUpAndBack)
{
    KeyboardLog keyboard;
    TDEditBox* low = addBox(100, 20, 200, 40);
    TDEditBox* high = addBox(100, 500, 200, 40);
    frame();

    // The keyboard's top is at 256: the low box's bottom goes 4 points above it.
    tapBox(low);
    ASSERT_EQ(keyboard.shows.size(), 1u);
    EXPECT_FLOAT_EQ(keyboard.shows[0].end.getMaxY(), 256.0f);
    // The box's bottom is at 20, so it has to rise by 256 - 20 + 4 = 240, the same distance the
    // view then moves. The box not being edited asks for nothing.
    EXPECT_FLOAT_EQ(low->getAdjustHeight(), 256.0f - 20.0f + 4.0f);
    EXPECT_FLOAT_EQ(high->getAdjustHeight(), 0.0f);
    // The view moves over time; one second is enough to finish the move before its position is
    // read.
    view()->updateViewAnimation(1.0f);
    EXPECT_FLOAT_EQ(view()->getViewFrame().origin.y, -240.0f);

    pressReturn();
    view()->updateViewAnimation(1.0f);
    EXPECT_FLOAT_EQ(view()->getViewFrame().origin.y, 0.0f);

    // A box above the keyboard leaves the view where it is.
    tapBox(high);
    view()->updateViewAnimation(1.0f);
    EXPECT_FLOAT_EQ(view()->getViewFrame().origin.y, 0.0f);
    EXPECT_FLOAT_EQ(high->getAdjustHeight(), 0.0f);
    pressReturn();
}

TEST_F(TDEditBoxTest, ATouchElsewhereWhileTheKeyboardIsUpOnlyEndsTheEditing)
{
    TDEditBox* box = addBox(100, 400);
    // The touch below is at 320 above the bottom of the window, 20 points over this box's lower
    // edge.
    TDEditBox* other = addBox(100, 300);
    frame();
    tapBox(box);
    type("x");
    // The touch lands on the other box, which must not open: it only closes the keyboard.
    platformTouch(200, static_cast<float>(HeadlessGL::kHeight) - 320);
    EXPECT_EQ(events.events, (Events{"begin", "changed x", "end", "return"}));
    EXPECT_FALSE(view()->isKeyboardShown());
    EXPECT_FALSE(other->getEditBoxImpl()->isEditing());
}

TEST_F(TDEditBoxTest, AnotherBoxTakingTheKeyboardEndsTheFirstAndIsMadeRoomForOnTheNextFrame)
{
    TDEditBox* high = addBox(100, 500);
    TDEditBox* low = addBox(100, 20);
    events.names = {{high, "high"}, {low, "low"}};
    frame();
    tapBox(high);
    // Created after the first box has opened, so it records only what the second opening causes.
    KeyboardLog keyboard;
    // Opened directly, because a tap on the second box while the keyboard is up would only close
    // the first.
    low->getEditBoxImpl()->openKeyboard();
    EXPECT_EQ(events.events, (Events{"high begin", "high end", "high return", "low begin"}));
    // The keyboard stayed up for the next field, so nothing announced it yet.
    EXPECT_TRUE(view()->isKeyboardShown());
    EXPECT_TRUE(keyboard.calls.empty());
    EXPECT_EQ(TDIMEDispatcher::sharedDispatcher()->attachedDelegate(), field(low));

    frame();
    EXPECT_EQ(keyboard.calls, Events{"will show"});
    view()->updateViewAnimation(1.0f);
    EXPECT_FLOAT_EQ(view()->getViewFrame().origin.y, -240.0f);
    // The announcement is made once: a further frame must not repeat it.
    frame();
    EXPECT_EQ(keyboard.calls, Events{"will show"});

    type("q");
    EXPECT_STREQ(low->getText(), "q");
    EXPECT_STREQ(high->getText(), "");
}

TEST_F(TDEditBoxTest, LeavingTheSceneEndsTheEditing)
{
    TDEditBox* box = addBox(100, 20);
    frame();
    tapBox(box);
    // Lets the view finish moving up for this low box, so that the zero at the end shows it has
    // come back.
    view()->updateViewAnimation(1.0f);
    box->removeFromParentAndCleanup(true);
    EXPECT_EQ(events.events, (Events{"begin", "end", "return"}));
    EXPECT_FALSE(view()->isKeyboardShown());
    view()->updateViewAnimation(1.0f);
    EXPECT_FLOAT_EQ(view()->getViewFrame().origin.y, 0.0f);
}

TEST_F(TDEditBoxTest, ADelegateThatClosesTheScreenOnReturnIsSafe)
{
    // A parent of its own for the box, so that the delegate can remove the whole screen and the
    // box with it.
    TDNode* screen = TDNode::create();
    scene->addChild(screen);
    TDEditBox* box = TDEditBox::create(TDSize(200, 40), extension::TDScale9Sprite::create());
    box->setAnchorPoint(TDPoint(0, 0));
    box->setPosition(TDPoint(100, 400));
    box->setDelegate(&events);
    screen->addChild(box);
    // Watches the box without keeping it alive, which lets the test see when it is really gone.
    TDWeakRef watched(box);
    frame();
    tapBox(box);
    events.then = [&](extension::TDEditBox*, const std::string& event) {
        // Removes the screen between the two closing events. The box must last until "return" has
        // been sent, and the editing must not be ended a second time.
        if (event == "end") {
            screen->removeFromParentAndCleanup(true);
        }
    };
    type("z");
    pressReturn();
    // The box may be held by the autorelease pool until it is drained, so expiry is checked only
    // afterwards.
    drainPool();
    EXPECT_EQ(events.events, (Events{"begin", "changed z", "end", "return"}));
    EXPECT_TRUE(watched.expired());
    EXPECT_FALSE(view()->isKeyboardShown());
    EXPECT_EQ(TDIMEDispatcher::sharedDispatcher()->attachedDelegate(), nullptr);
}

TEST_F(TDEditBoxTest, ABoxGoneBeforeTheNextFrameIsNotMadeRoomFor)
{
    TDEditBox* high = addBox(100, 500);
    TDEditBox* low = addBox(100, 20);
    frame();
    // With the keyboard already up, opening the low box leaves its announcement waiting for the
    // next frame, and the box is removed in between.
    tapBox(high);
    TDWeakRef watched(low);
    low->getEditBoxImpl()->openKeyboard();
    low->removeFromParentAndCleanup(true);
    drainPool();
    // If the box were still alive here, the quiet frame below would say nothing about a box that
    // is gone.
    ASSERT_TRUE(watched.expired());
    KeyboardLog keyboard;
    frame();
    EXPECT_TRUE(keyboard.calls.empty());
    view()->updateViewAnimation(1.0f);
    EXPECT_FLOAT_EQ(view()->getViewFrame().origin.y, 0.0f);
}

TEST_F(TDEditBoxTest, TheFieldDrawsItsTextOverTheBoxWhileEditing)
{
    TDEditBox* box = addBox(100, 400, 300, 40);
    box->setFontName("DejaVu Sans");
    box->setFontSize(24);
    box->setFontColor(tdColor3B{255, 0, 0});
    frame();
    // Counts clearly red pixels. The loose bounds also take in the softer edges of the glyphs,
    // while white or grey is left out by its green.
    auto litInBox = [] {
        return countPixels(TDRect(100, 400, 300, 40),
                           [](const HeadlessGL::Pixel& p) { return p.r > 128 && p.g < 100; });
    };
    // Nothing red may be there beforehand, or the counts below could not be credited to the text.
    EXPECT_EQ(litInBox(), 0);
    tapBox(box);
    type("MMMM");
    frame();
    const int editing = litInBox();
    EXPECT_GT(editing, 100);
    pressReturn();
    // The label is drawn only when a frame runs, so without this one the old picture of the field
    // would be counted.
    frame();
    // The label shows the same text once the field has closed.
    EXPECT_GT(litInBox(), 100);
}

}  // namespace
}  // namespace tide::test
