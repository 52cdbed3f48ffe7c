/*
 * Opens alert dialogs on a headless scene, taps them at fixed view points and checks what they
 * show, whom they call and when they close. An Answerer stands in for the dialog's owner and
 * writes each call into the fixture's journal, which the tests compare as text. The dialog does
 * not keep its targets alive, so the fixture holds the answerers until tear-down. A dialog has to
 * finish popping in before it is tapped, and the pool has to be drained before a closed one is
 * really gone.
 */
#include "shell/kit/AlertDialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/TDTouchDispatcher.h"
#include "engine/core/TDTouchHandler.h"
#include "engine/layouts/HGListGuideDoor.h"
#include "shell/kit/SmallLoadingLayer.h"
#include "tests/shell/ScreenTestSupport.h"
#include "tests/support/LogCapture.h"

namespace {

using tide::test::HeadlessGL;

// Notes which of its handlers a dialog called, and on which of its instances.
class Answerer : public tide::TDObject {
public:
    // The journal is borrowed and not owned, so it has to outlive the answerer. Several answerers
    // may share one, which is how the order of their calls can be compared.
    Answerer(const char* name, std::vector<std::string>* journal) : m_name(name), m_journal(journal) {}
    void onOk(tide::TDObject* dialog) { note("ok", dialog); }
    void onCancel(tide::TDObject* dialog) { note("cancel", dialog); }

private:
    // The sender is checked as part of the text: if the argument is not an AlertDialog the entry
    // ends in " ?" and matches no expected journal.
    void note(const char* what, tide::TDObject* dialog)
    {
        m_journal->push_back(m_name + " " + what + (dynamic_cast<AlertDialog*>(dialog) != nullptr ? "" : " ?"));
    }
    std::string m_name;
    std::vector<std::string>* m_journal;
};

// The handlers are cast to the engine's selector type, which is a member pointer of the base
// object. The call is valid only while the target really is an Answerer.
constexpr tide::SEL_CallFuncO kOk = static_cast<tide::SEL_CallFuncO>(&Answerer::onOk);
constexpr tide::SEL_CallFuncO kCancel = static_cast<tide::SEL_CallFuncO>(&Answerer::onCancel);

// The buttons in view points: the box is centred, its buttons 100 points below its middle.
constexpr float kButtonY = 420;
// The close button and the next button share this x. Modes 1 and 3 never show both, so one point
// serves for either.
constexpr float kCloseX = 480;
constexpr float kOkX = 360;
constexpr float kCancelX = 600;

class AlertDialogTest : public tide::test::ScreenTest {
protected:
    // The fixture drops its own references here, before the base class takes the scene and the
    // engine down.
    void TearDown() override
    {
        for (Answerer* answerer : answerers) {
            answerer->release();
        }
        ScreenTest::TearDown();
    }
    // The text is a parameter by value because show() rewrites the string it is given, and a
    // literal could not be passed to it directly.
    AlertDialog* open(std::string text = "Harbour closed")
    {
        AlertDialog* dialog = AlertDialog::show(text, nullptr);
        frames(10);  // the box has popped in
        return dialog;
    }
    Answerer* answerer(const char* name)
    {
        answerers.push_back(new Answerer(name, &journal));
        return answerers.back();
    }
    // Looks at the direct children of the scene, which is where show() puts a dialog. The loop
    // expects the scene to have a child array.
    int dialogsOnScene()
    {
        int count = 0;
        for (tide::TDObject* child : *scene->getChildren()) {
            count += dynamic_cast<AlertDialog*>(child) != nullptr ? 1 : 0;
        }
        return count;
    }

    std::vector<std::string> journal;
    // Each entry holds the reference that new created, and TearDown releases it.
    std::vector<Answerer*> answerers;
};

TEST_F(AlertDialogTest, EachModeShowsItsButtonSet)
{
    AlertDialog* dialog = open();
    ASSERT_NE(nullptr, dialog);
    EXPECT_EQ(kAlertDialogModeClose, dialog->getMode());
    struct Case {
        int mode;
        bool close, ok, cancel, next;
    };
    // The rows run on one dialog and their order matters. Mode 4 follows mode 3 and so still shows
    // the next button; placed after mode 2 it would show ok and cancel. The last row shows that
    // the dialog can leave mode 4 again.
    const Case cases[] = {
        {1, true, false, false, false},
        {2, false, true, true, false},
        {3, false, false, false, true},
        // Another mode is kept and leaves the buttons as they were.
        {4, false, false, false, true},
        {1, true, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        dialog->setMode(c.mode);
        EXPECT_EQ(c.mode, dialog->getMode());
        EXPECT_EQ(c.close, dialog->getCloseButtonNode()->isVisible());
        EXPECT_EQ(c.ok, dialog->getOkButtonNode()->isVisible());
        EXPECT_EQ(c.cancel, dialog->getCancelButtonNode()->isVisible());
        EXPECT_EQ(c.next, dialog->getNextButtonNode()->isVisible());
    }
}

TEST_F(AlertDialogTest, AModeFourDialogFreshFromItsLayoutShowsWhatTheLayoutShows)
{
    // The dialog is loaded straight from its layout and not through show(), which would already
    // have put it in close mode and hidden the other buttons.
    AlertDialog* dialog = loadScreen<AlertDialog>(scene);
    ASSERT_NE(nullptr, dialog);
    dialog->setMode(4);
    EXPECT_TRUE(dialog->getOkButtonNode()->isVisible());
    EXPECT_TRUE(dialog->getNextButtonNode()->isVisible());
}

TEST_F(AlertDialogTest, ItSitsAboveTheSceneCentredWithTheMessageBrokenIntoLines)
{
    std::string text = "Harbour{n}closed";
    AlertDialog* dialog = AlertDialog::show(text, nullptr);
    ASSERT_NE(nullptr, dialog);
    EXPECT_EQ(std::string("Harbour\nclosed"), text);
    EXPECT_EQ(std::string("Harbour\nclosed"), dialog->getMessageLabel()->getString());
    EXPECT_EQ(scene, dialog->getParent());
    EXPECT_EQ(AlertDialog::kZOrder, dialog->getZOrder());
    EXPECT_EQ(AlertDialog::kTag, dialog->getTag());
    EXPECT_NE(std::string::npos, std::string(dialog->getMessageLabel()->getString()).find('\n'));
    // Two lines of text are taller than one.
    std::string one = "Harbour closed";
    // The same words on one line give the height to compare with. The factor 1.5 leaves room for
    // line spacing that is not exactly double.
    AlertDialog* single = AlertDialog::show(one, nullptr);
    ASSERT_NE(nullptr, single);
    EXPECT_GT(dialog->getMessageLabel()->getContentSize().height,
              single->getMessageLabel()->getContentSize().height * 1.5f);

    // The dialog swallows touches at -1280, so its buttons must be asked first. Lower numbers go
    // first, hence -1281 for the button.
    auto* handler = dynamic_cast<tide::TDTargetedTouchHandler*>(director->getTouchDispatcher()->findHandler(dialog));
    ASSERT_NE(nullptr, handler);
    EXPECT_EQ(-1280, handler->getPriority());
    EXPECT_TRUE(handler->isSwallowsTouches());
    EXPECT_EQ(-1281, dialog->getCloseButton()->getTouchPriority());

    // Pictures are hidden so that the pixels read below show the plain ground colours, and the
    // frames let the pop-in finish before reading.
    hidePictures(scene);
    frames(10);
    // The box's ground in the middle of the screen, the scene's black outside it dimmed.
    const HeadlessGL::Pixel box = HeadlessGL::readPixel(250, 200);
    EXPECT_EQ(236, box.r);
    EXPECT_EQ(214, box.g);
    EXPECT_EQ(0, HeadlessGL::readPixel(100, 100).r);
    ASSERT_FALSE(audio.played.empty());
    EXPECT_EQ("sound/sound_008.mp3", audio.played.front());
}

TEST_F(AlertDialogTest, WhileTheGuideIsUpItShowsAtOnce)
{
    // The query is shared beyond this test, so it is set back to null at the end. While it answers
    // true the opening sound is left out, which is what the empty list of played sounds shows.
    setNewbieGuideShownQuery([] { return true; });
    std::string text = "x";
    AlertDialog* dialog = AlertDialog::show(text, nullptr);
    ASSERT_NE(nullptr, dialog);
    EXPECT_TRUE(audio.played.empty());
    setNewbieGuideShownQuery(nullptr);
}

TEST_F(AlertDialogTest, EachButtonCallsItsHandlerAndClosesTheDialog)
{
    struct Case {
        const char* name;
        int mode;
        float x;
        std::vector<std::string> journal;
    };
    // The ok handler answers for close, ok and next; cancel alone has its own.
    const std::vector<Case> cases = {
        {"close", 1, kCloseX, {"a ok"}},
        {"ok", 2, kOkX, {"a ok"}},
        {"cancel", 2, kCancelX, {"a cancel"}},
        {"next", 3, kCloseX, {"a ok"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        journal.clear();
        AlertDialog* dialog = open();
        ASSERT_NE(nullptr, dialog);
        dialog->setMode(c.mode);
        Answerer* a = answerer("a");
        // Both callbacks are set for every button, so a button wired to the wrong one puts the
        // wrong word in the journal instead of leaving it empty.
        dialog->setOkCallback(a, kOk);
        dialog->setCancelCallback(a, kCancel);
        tap(c.x, kButtonY);
        EXPECT_EQ(c.journal, journal);
        EXPECT_EQ(0, dialogsOnScene());
        // Lets go of the closed dialog before the next round opens its own.
        drainPool();
    }
}

TEST_F(AlertDialogTest, WithoutCallbacksAButtonJustCloses)
{
    AlertDialog* dialog = open();
    ASSERT_NE(nullptr, dialog);
    // The weak reference does not keep the dialog alive. Leaving the scene is not yet the end of
    // it, since the pool may still hold a reference, so expiry is checked after the drain.
    tide::TDWeakRef alive(dialog);
    tap(kCloseX, kButtonY);
    EXPECT_EQ(0, dialogsOnScene());
    drainPool();
    EXPECT_TRUE(alive.expired());
}

TEST_F(AlertDialogTest, TheCancelTargetAnswersForOkToo)
{
    AlertDialog* dialog = open();
    ASSERT_NE(nullptr, dialog);
    dialog->setMode(kAlertDialogModeOkCancel);
    // The dialog keeps one target for both selectors, and the later call replaces it. The ok tap
    // therefore runs onOk, but on b. Setting the callbacks in the other order would make a the one
    // that answers.
    dialog->setOkCallback(answerer("a"), kOk);
    dialog->setCancelCallback(answerer("b"), kCancel);
    tap(kOkX, kButtonY);
    EXPECT_EQ(std::vector<std::string>{"b ok"}, journal);
}

TEST_F(AlertDialogTest, ATargetThatHasGoneIsNotCalled)
{
    AlertDialog* dialog = open();
    ASSERT_NE(nullptr, dialog);
    auto* gone = new Answerer("gone", &journal);
    dialog->setOkCallback(gone, kOk);
    // This was the last reference, so the object is destroyed here. A dialog that retained its
    // target would still write into the journal, and one that kept a bare pointer would call a
    // dead object.
    gone->release();
    tap(kCloseX, kButtonY);
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(0, dialogsOnScene());
}

TEST_F(AlertDialogTest, TheDialogIsModalAndTheNewestAnswersFirst)
{
    AlertDialog* first = open("first");
    AlertDialog* second = open("second");
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, second);
    first->setOkCallback(answerer("first"), kOk);
    second->setOkCallback(answerer("second"), kOk);
    EXPECT_EQ(2, dialogsOnScene());
    // A tap beside the buttons reaches nothing.
    tap(100, 100);
    EXPECT_EQ(2, dialogsOnScene());
    // Both dialogs have their button at the same point. The first tap reaches the newer one and
    // closes it, and the same tap then reaches the older one beneath. A single journal entry after
    // the first tap proves that the touch was not passed on.
    tap(kCloseX, kButtonY);
    EXPECT_EQ(std::vector<std::string>{"second ok"}, journal);
    tap(kCloseX, kButtonY);
    EXPECT_EQ((std::vector<std::string>{"second ok", "first ok"}), journal);
}

TEST_F(AlertDialogTest, ALayoutThatCannotBeReadOpensNothing)
{
    // With no readable resources the layout cannot load, so show() returns null, and the log line
    // names the layout that was missing. Callers have to be ready for that null.
    useResourceRoot("/nonexistent/");
    tide::test::LogCapture log;
    std::string text = "lost";
    EXPECT_EQ(nullptr, AlertDialog::show(text, nullptr));
    EXPECT_TRUE(log.contains("99_tanchukuang_xitong"));
}

TEST_F(AlertDialogTest, TheNetworkWaitIndicatorTakesTouchesBeforeIt)
{
    AlertDialog* dialog = open();
    ASSERT_NE(nullptr, dialog);
    dialog->setOkCallback(answerer("a"), kOk);
    // The indicator lies over the open dialog and takes the tap. The same tap after hide() reaches
    // the button, so the dialog was blocked and not closed or changed.
    SmallLoadingLayer::show();
    tap(kCloseX, kButtonY);
    EXPECT_TRUE(journal.empty());
    SmallLoadingLayer::hide();
    tap(kCloseX, kButtonY);
    EXPECT_EQ(std::vector<std::string>{"a ok"}, journal);
}

}  // namespace
