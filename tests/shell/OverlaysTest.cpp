/*
 * Opens dialogs and tips on a headless scene and checks what they do to the screen that asked for
 * them. AskingScreen holds two edit boxes and writes the callbacks it hears to a journal owned by
 * the fixture. The dialog tests press buttons through the overlay_test helpers, then compare the
 * journal and the boxes' visibility with what is expected. Dialogs hang on the running scene and
 * not on the asking screen, so either can go first, and both orders are tried. Tips are read back
 * as text.
 */
#include "shell/kit/Overlays.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/TDLayer.h"
#include "engine/core/TDWeakRef.h"
#include "net/GameServiceRequest.h"
#include "shell/kit/AlertDialog.h"
#include "shell/kit/GameEditBox.h"
#include "tests/shell/OverlayReading.h"
#include "tests/shell/OverlayTestSupport.h"
#include "tests/shell/ScreenTestSupport.h"
#include "tests/support/FileSandbox.h"
#include "tests/support/LogCapture.h"

namespace {

using overlay_test::DialogButton;

// A screen with two text fields that notes the dialog buttons it hears.
class AskingScreen : public tide::TDLayer {
public:
    // The journal is borrowed and must outlive the screen; it is set after init, so note must not
    // run before then. The screen is autoreleased, so the caller has to add it to a parent to keep
    // it.
    static AskingScreen* create(std::vector<std::string>* journal)
    {
        auto* screen = new AskingScreen();
        screen->init();
        screen->autorelease();
        screen->m_journal = journal;
        for (float y : {300.0f, 200.0f}) {
            GameEditBox* box = GameEditBox::create(tide::TDSize(200, 30), tide::TDPoint(100, y));
            screen->addChild(box);
            screen->boxes.push_back(box);
        }
        return screen;
    }
    void onOk(tide::TDObject* dialog) { note("ok", dialog); }
    void onCancel(tide::TDObject* dialog) { note("cancel", dialog); }
    std::vector<bool> shown() const
    {
        std::vector<bool> visible;
        for (GameEditBox* box : boxes) {
            visible.push_back(box->isVisible());
        }
        return visible;
    }

    // Raw pointers, good for as long as the screen keeps its children; index 0 is the box at y
    // 300, index 1 the one at y 200.
    std::vector<GameEditBox*> boxes;  // children

private:
    void note(const char* what, tide::TDObject* dialog)
    {
        // A sender that is not an AlertDialog adds " ?" to the entry, so comparing with a plain
        // "ok" or "cancel" also checks which object the callback was handed.
        m_journal->push_back(std::string(what) + (dynamic_cast<AlertDialog*>(dialog) != nullptr ? "" : " ?"));
    }
    std::vector<std::string>* m_journal = nullptr;
};

// Both selectors point at AskingScreen members, so they must be passed together with an
// AskingScreen as the target.
const tide::SEL_CallFuncO kOk = callfuncO_selector(AskingScreen::onOk);
const tide::SEL_CallFuncO kCancel = callfuncO_selector(AskingScreen::onCancel);

class OverlaysTest : public tide::test::ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        // Any other key answers an empty string; this one ends in the code 7 that the refused
        // request is given in the tips test.
        overlay_test::useTexts({{"@connect_error_7", "Request failed"}});
        asking = AskingScreen::create(&journal);
        scene->addChild(asking);
        frame();
    }

    std::vector<std::string> journal;
    AskingScreen* asking = nullptr;
};

TEST_F(OverlaysTest, ADialogHidesTheAskingScreensBoxesUntilItGoesWhicheverButton)
{
    // A plain dialog has one callback, so its close button is heard as "ok" too; pressDialog picks
    // between the close and OK buttons by the dialog's mode.
    const struct {
        const char* name;
        bool confirm;
        DialogButton press;
        std::vector<std::string> heard;
    } cases[] = {
        {"close", false, DialogButton::CloseOrOk, {"ok"}},
        {"ok", true, DialogButton::CloseOrOk, {"ok"}},
        {"cancel", true, DialogButton::Cancel, {"cancel"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        journal.clear();
        // A box the screen hid itself stays hidden afterwards.
        asking->boxes[1]->setVisible(false);
        AlertDialog* dialog = c.confirm ? showConfirm("Speed up for 3?", asking, kOk, kCancel)
                                        : showDialog("Not enough copper", asking, kOk);
        ASSERT_NE(nullptr, dialog);
        EXPECT_EQ(c.confirm ? kAlertDialogModeOkCancel : kAlertDialogModeClose, dialog->getMode());
        EXPECT_EQ((std::vector<std::string>{c.confirm ? "Speed up for 3?" : "Not enough copper"}),
                  overlay_test::dialogTexts());
        EXPECT_EQ((std::vector<bool>{false, false}), asking->shown());
        frames(10);
        ASSERT_TRUE(overlay_test::pressDialog(c.press));
        EXPECT_EQ(c.heard, journal);
        EXPECT_TRUE(overlay_test::openDialogs().empty());
        // Box 0 comes back and box 1, hidden before the dialog opened, does not: giving back must
        // restore what was visible and not simply show both.
        EXPECT_EQ((std::vector<bool>{true, false}), asking->shown());
        drainPool();
    }
}

TEST_F(OverlaysTest, BoxesComeBackOnlyWhenTheLastOfTwoDialogsGoes)
{
    showDialog("first", asking);
    showDialog("second", asking);
    EXPECT_EQ((std::vector<std::string>{"first", "second"}), overlay_test::dialogTexts());
    // The newest dialog is pressed first, so "second" goes while "first" is still open and the
    // boxes have to stay hidden until the next press.
    ASSERT_TRUE(overlay_test::pressDialog());
    EXPECT_EQ((std::vector<bool>{false, false}), asking->shown());
    ASSERT_TRUE(overlay_test::pressDialog());
    EXPECT_EQ((std::vector<bool>{true, true}), asking->shown());
}

TEST_F(OverlaysTest, ADialogLeavingWithItsSceneGivesTheBoxesBackAndAClosedScreenHearsNothing)
{
    showConfirm("Sell it?", asking, kOk, kCancel);
    std::vector<AlertDialog*> dialogs = overlay_test::openDialogs();
    ASSERT_EQ(1u, dialogs.size());
    // Taken off the scene with no button pressed, so the boxes' return cannot depend on a
    // callback.
    dialogs[0]->removeFromParentAndCleanup(true);
    EXPECT_EQ((std::vector<bool>{true, true}), asking->shown());

    showConfirm("Sell it?", asking, kOk, kCancel);
    tide::TDWeakRef alive(asking);
    asking->removeFromParentAndCleanup(true);
    // The removal may free the screen, so the fixture's pointer is cleared; the weak reference is
    // what tells whether it is gone.
    asking = nullptr;
    drainPool();
    // If the dialog kept its target alive, the press below would prove nothing about a closed
    // screen.
    ASSERT_TRUE(alive.expired());
    ASSERT_TRUE(overlay_test::pressDialog());
    // Covers both dialogs: neither the removal nor the press after the screen's end wrote an
    // entry.
    EXPECT_TRUE(journal.empty());

    // Without an asking screen the dialog only closes.
    showDialog("Harbour closed");
    ASSERT_TRUE(overlay_test::pressDialog());
    EXPECT_TRUE(overlay_test::openDialogs().empty());
}

TEST_F(OverlaysTest, ADialogThatCannotShowLeavesTheBoxesAlone)
{
    tide::test::FileSandbox empty;
    // An empty marker file is all this resource root holds, so the dialog finds nothing to be
    // built from.
    empty.write(empty.bundlePath() + "res/.keep", "");
    useResourceRoot(empty.bundlePath());
    tide::test::LogCapture log;
    EXPECT_EQ(nullptr, showDialog("Harbour closed", asking));
    EXPECT_TRUE(log.contains("overlays: the dialog \"Harbour closed\" cannot be shown"));
    // Boxes hidden for a dialog that never opened would have no dialog whose leaving brings them
    // back.
    EXPECT_EQ((std::vector<bool>{true, true}), asking->shown());
}

TEST_F(OverlaysTest, TipsShowTheirTextAndARefusedRequestItsNameAndCode)
{
    showTip("Harbour{n}closed");
    EXPECT_EQ("Harbour\nclosed", overlay_test::tipText());

    auto* request = new GameServiceRequest();
    request->setName("shop.sbuy");
    auto* response = new GameServiceResponse();
    response->setRequest(request);
    showRequestErrorTip(response, 7);
    EXPECT_EQ("Request failed(shop.sbuy:7)", overlay_test::tipText());
    // Both objects were made with new and are not autoreleased, so the test gives up its own
    // references here.
    response->release();
    request->release();
}

}  // namespace
