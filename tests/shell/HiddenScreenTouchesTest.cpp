// A screen the player cannot see takes no touches: a pop-up left open on a page its frame has
// hidden, or hidden itself, lets the frame's buttons answer, and takes the touches again once
// it shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/TDMenu.h"
#include "engine/render/TDMenuItem.h"
#include "shell/kit/BaseLayers.h"
#include "shell/kit/GameLayer.h"
#include "tests/shell/ScreenTestSupport.h"

namespace {

using TapJournal = std::vector<std::string>;

// A plain menu item the size of a finger.
class SheetButton : public tide::TDMenuItem {
public:
    static SheetButton* create(tide::TDObject* target, tide::SEL_MenuHandler selector)
    {
        auto* button = new SheetButton();
        button->initWithTarget(target, selector);
        button->setContentSize(tide::TDSize(80, 80));
        button->autorelease();
        return button;
    }
};

// A full-window modal screen made by code with one button in the window's middle; its taps
// noted under its name.
class HidingSheet : public GameLayer<HidingSheet, SecondZOrderBaseLayer> {
public:
    static void bindings(Bindings<HidingSheet>& b) { b.cellMenu("onTap", &HidingSheet::onTap); }
    static HidingSheet* open(tide::TDNode* parent, const std::string& name, TapJournal& journal, bool page = false)
    {
        HidingSheet* sheet = HidingSheet::create();
        sheet->name = name;
        sheet->journal = &journal;
        auto* button = SheetButton::create(sheet, menu_selector(HidingSheet::onTap));
        button->setPosition(480, 320);
        tide::TDMenu* menu = tide::TDMenu::create();
        menu->setPosition(0, 0);
        menu->addChild(button);
        sheet->addChild(menu);
        if (page) {
            sheet->placeAsPage();
        }
        parent->addChild(sheet);
        return sheet;
    }
    void onTap(tide::TDObject* /*sender*/) { journal->push_back(name + " tapped"); }

    std::string name;
    TapJournal* journal = nullptr;
};

class HiddenScreenTouchesTest : public tide::test::ScreenTest {};

TEST_F(HiddenScreenTouchesTest, APopUpThePlayerCannotSeeLetsTheFrameUnderItAnswer)
{
    struct Case {
        const char* what;
        bool hidePage;
    };
    for (const Case& c : {Case{"its page hidden by the frame", true}, Case{"hidden itself", false}}) {
        SCOPED_TRACE(c.what);
        TapJournal journal;
        HidingSheet* frame = HidingSheet::open(scene, "frame", journal);
        HidingSheet* page = HidingSheet::open(frame, "page", journal, true);
        HidingSheet* popup = HidingSheet::open(page, "popup", journal);
        this->frame();
        tide::TDNode* hidden = c.hidePage ? static_cast<tide::TDNode*>(page) : popup;

        hidden->setVisible(false);
        tap(480, 320);
        hidden->setVisible(true);
        tap(480, 320);
        EXPECT_EQ((TapJournal{"frame tapped", "popup tapped"}), journal);

        frame->removeFromParentAndCleanup(true);
    }
}

}  // namespace
