#pragma once

#include <GLES2/gl2.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/TDIMEDispatcher.h"
#include "engine/editbox/CustomTextField.h"
#include "engine/editbox/TDEditBox.h"
#include "engine/editbox/TDEditBoxImplLinux.h"
#include "engine/layouts/TDScale9Sprite.h"
#include "engine/platform/TDEGLView.h"
#include "engine/render/TDLabelTTF.h"
#include "tests/shell/ScreenTestSupport.h"

namespace tide::test {

// An edit box delegate that notes its events in order: "begin", "changed <text>", "end",
// "return". A test may act on an event after it is noted.
class EditEvents : public extension::TDEditBoxDelegate {
public:
    void onEditingBegin(extension::TDEditBox* box) override { note(box, "begin"); }
    void onEditingEnd(extension::TDEditBox* box) override { note(box, "end"); }
    void onTextChanged(extension::TDEditBox* box, const std::string& text) override { note(box, "changed " + text); }
    void onReturn(extension::TDEditBox* box) override { note(box, "return"); }

    std::vector<std::string> events;
    // Names of the boxes, when events of several boxes are noted together.
    std::vector<std::pair<extension::TDEditBox*, std::string>> names;
    std::function<void(extension::TDEditBox*, const std::string&)> then;

private:
    void note(extension::TDEditBox* box, const std::string& event)
    {
        std::string prefix;
        for (const auto& [named, name] : names) {
            if (named == box) {
                prefix = name + " ";
            }
        }
        events.push_back(prefix + event);
        if (then) {
            then(box, event);
        }
    }
};

// Notes the keyboard's announcements as every text-input receiver gets them.
class KeyboardLog : public TDIMEDelegate {
public:
    std::vector<std::string> calls;
    std::vector<KeyboardNotificationInfo> shows;

protected:
    void keyboardWillShow(KeyboardNotificationInfo& info) override
    {
        calls.push_back("will show");
        shows.push_back(info);
    }
    void keyboardWillHide(KeyboardNotificationInfo&) override { calls.push_back("will hide"); }
};

// Pixels of the surface inside the rectangle (pixels, origin bottom left) that pass the test.
inline int countPixels(const TDRect& rect, const std::function<bool(const HeadlessGL::Pixel&)>& test)
{
    const int width = static_cast<int>(rect.size.width);
    const int height = static_cast<int>(rect.size.height);
    std::vector<HeadlessGL::Pixel> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(static_cast<int>(rect.origin.x), static_cast<int>(rect.origin.y), width, height, GL_RGBA,
                 GL_UNSIGNED_BYTE, pixels.data());
    int count = 0;
    for (const HeadlessGL::Pixel& pixel : pixels) {
        count += test(pixel) ? 1 : 0;
    }
    return count;
}

// Edit boxes on the headless scene (960 x 640 points, a point a pixel). The stand-in
// keyboard covers the bottom 40 % of the window: design y 0 to 256.
class EditBoxTest : public ScreenTest {
protected:
    void TearDown() override
    {
        scene->removeAllChildrenWithCleanup(true);
        ScreenTest::TearDown();
    }

    TDEGLView* view() { return director->getOpenGLView(); }

    // A box of the size with its lower-left corner at (x, y), on the scene, with the test's
    // delegate.
    extension::TDEditBox* addBox(float x, float y, float width = 200, float height = 40)
    {
        extension::TDEditBox* box =
            extension::TDEditBox::create(TDSize(width, height), extension::TDScale9Sprite::create());
        box->setAnchorPoint(TDPoint(0, 0));
        box->setPosition(TDPoint(x, y));
        box->setDelegate(&events);
        scene->addChild(box);
        return box;
    }

    static extension::TDEditBoxImplLinux* impl(extension::TDEditBox* box)
    {
        return static_cast<extension::TDEditBoxImplLinux*>(box->getEditBoxImpl());
    }
    static extension::CustomTextField* field(extension::TDEditBox* box) { return impl(box)->getTextField(); }

    // A tap on the middle of the box, through the view as a finger would.
    void tapBox(extension::TDEditBox* box)
    {
        const TDRect rect = box->getWorldRect();
        tap(rect.getMidX(), static_cast<float>(HeadlessGL::kHeight) - rect.getMidY());
    }
    // A finger that comes down on the view (window points), as the platform delivers it.
    void platformTouch(float x, float y)
    {
        int id = 7;
        view()->handlePlatformTouches(TDEGLView::TouchPhase::Began, 1, &id, &x, &y);
        view()->handlePlatformTouches(TDEGLView::TouchPhase::Ended, 1, &id, &x, &y);
    }
    void type(const std::string& text) { view()->insertText(text.c_str(), static_cast<int>(text.size())); }
    void pressReturn() { type("\n"); }
    void pressBackspace() { view()->deleteBackward(); }

    EditEvents events;
};

}  // namespace tide::test
