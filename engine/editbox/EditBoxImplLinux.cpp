/*
 * Runs one native text field on behalf of an edit box. Setup creates the field, makes this object
 * its delegate and adds it to the GL view; after that the field puts its questions here, and
 * begin, change, end and return go on to the box's delegate. With m_editBox null the questions are
 * still answered but no event is sent. Moving, resizing, opening and closing use the field
 * unchecked, so they need a successful initWithFrame first.
 */
#include "engine/editbox/EditBoxImplLinux.h"

#include "engine/core/TDDirector.h"
#include "engine/core/TDScheduler.h"
#include "engine/editbox/EditFieldText.h"
#include "engine/editbox/TDEditBox.h"
#include "engine/editbox/TDEditBoxImplLinux.h"
#include "engine/platform/TDEGLView.h"

namespace tide::extension {

namespace {

// The box and what it tells: the box (and with it its half) lives through its delegate's
// calls, which may well remove it from the screen or close the screen.
class BoxEvents {
public:
    explicit BoxEvents(TDEditBoxImplLinux* impl) : m_impl(impl), m_box(impl->getEditBox()) { m_box->retain(); }
    ~BoxEvents() { m_box->release(); }
    BoxEvents(const BoxEvents&) = delete;
    BoxEvents& operator=(const BoxEvents&) = delete;

    TDEditBox* box() const { return m_box; }
    // Read at each call: a delegate may hand the box to another.
    TDEditBoxDelegate* delegate() const { return m_impl->getDelegate(); }

private:
    // Stays valid while m_box is retained, because the box deletes its half only in its destructor
    // or on a new init.
    TDEditBoxImplLinux* m_impl;
    TDEditBox* m_box;
};

}  // namespace

bool EditBoxImplLinux::initWithFrame(const TDRect& frame, TDEditBoxImplLinux* editBox)
{
    m_editState = false;
    m_textField = CustomTextField::create(frame);
    if (m_textField == nullptr) {
        return false;
    }
    // create returns an autoreleased field, so this reference is what keeps it until the
    // destructor releases it.
    m_textField->retain();
    m_textField->setTextColor(kColorWhite);
    // The text takes two thirds of the field's height: a frame 30 points high gets a 20 point
    // font.
    m_textField->setFont(nullptr, frame.size.height * 2 / 3);
    m_textField->setDelegate(this);
    m_textField->setReturnKeyType(ReturnKeyDefault);
    m_editBox = editBox;
    if (TDEGLView* view = TDEGLView::sharedOpenGLView()) {
        view->addTextField(m_textField);
    }
    m_textField->setHidden(true);
    return true;
}

void EditBoxImplLinux::detach()
{
    cancelAnimation();
    if (m_textField == nullptr) {
        return;
    }
    // The delegate goes first, so that giving up the focus neither asks textFieldShouldEndEditing
    // nor sends the box any end or return event.
    m_textField->setDelegate(nullptr);
    m_textField->resignFirstResponder();
    if (TDEGLView* view = TDEGLView::sharedOpenGLView()) {
        view->removeTextField(m_textField);
    }
    m_editState = false;
    m_editBox = nullptr;
}

EditBoxImplLinux::~EditBoxImplLinux()
{
    // Also covers an owner that let go without calling detach, and must come before the release
    // because detach still uses the field.
    detach();
    safeRelease(m_textField);
}

void EditBoxImplLinux::setPosition(const TDPoint& origin)
{
    // The frame is changed in a copy and set whole, so the size survives a move, as the origin
    // survives a resize below.
    TDRect frame = m_textField->getFrame();
    frame.origin = origin;
    m_textField->setFrame(frame);
}

void EditBoxImplLinux::setContentSize(const TDSize& size)
{
    TDRect frame = m_textField->getFrame();
    frame.size = size;
    m_textField->setFrame(frame);
}

bool EditBoxImplLinux::openKeyboard()
{
    return m_textField->becomeFirstResponder();
}

void EditBoxImplLinux::closeKeyboard()
{
    m_textField->resignFirstResponder();
}

void EditBoxImplLinux::doAnimationWhenKeyboardMoveWithDuration(float duration, float distance)
{
    if (TDEGLView* view = TDEGLView::sharedOpenGLView()) {
        view->doAnimationWhenKeyboardMoveWithDuration(duration, distance);
    }
}

void EditBoxImplLinux::animationSelector()
{
    if (TDEGLView* view = TDEGLView::sharedOpenGLView()) {
        view->doAnimationWhenAnotherEditBeClicked();
    }
}

void EditBoxImplLinux::update(float /*dt*/)
{
    // Unscheduled before the announcement, so it runs once per request, and a begin of editing
    // during it can schedule a new one.
    cancelAnimation();
    animationSelector();
}

void EditBoxImplLinux::cancelAnimation()
{
    if (m_animationPending) {
        // The flag is cleared even when there is no director left to unschedule from.
        m_animationPending = false;
        if (TDDirector* director = TDDirector::peekSharedDirector()) {
            director->getScheduler()->unscheduleUpdateForTarget(this);
        }
    }
}

// ---- the field's questions ----

bool EditBoxImplLinux::textFieldShouldBeginEditing(CustomTextField* /*field*/)
{
    m_editState = true;
    if (m_editBox == nullptr) {
        return true;
    }
    // The keyboard is up already: it will not announce itself, so it is announced again on
    // the next frame for this box to make room.
    TDEGLView* view = TDEGLView::sharedOpenGLView();
    // The pending flag keeps a second begin before the next frame from scheduling the update
    // twice.
    if (view != nullptr && view->isKeyboardShown() && !m_animationPending) {
        if (TDDirector* director = TDDirector::peekSharedDirector()) {
            m_animationPending = true;
            director->getScheduler()->scheduleUpdateForTarget(this, 0, false);
        }
    }
    BoxEvents events(m_editBox);
    if (TDEditBoxDelegate* delegate = events.delegate()) {
        delegate->onEditingBegin(events.box());
    }
    return true;
}

bool EditBoxImplLinux::textFieldShouldEndEditing(CustomTextField* field)
{
    m_editState = false;
    if (m_editBox == nullptr) {
        return true;
    }
    // Held in a local because a delegate may detach this controller, which clears m_editBox,
    // before onEndEditing is called.
    TDEditBoxImplLinux* impl = m_editBox;
    BoxEvents events(impl);
    // The text reaches the box's half before either event goes out. The delegate is then read
    // separately for each event, so one replaced during onEditingEnd does not get onReturn; its
    // successor does.
    impl->setText(field->getText().c_str());
    if (TDEditBoxDelegate* delegate = events.delegate()) {
        delegate->onEditingEnd(events.box());
    }
    if (TDEditBoxDelegate* delegate = events.delegate()) {
        delegate->onReturn(events.box());
    }
    impl->onEndEditing();
    return true;
}

bool EditBoxImplLinux::textFieldShouldChangeCharacters(CustomTextField* field, int /*location*/, int length,
                                                       const std::string& replacement)
{
    // Without a box the limit counts as negative, which allows any change. A limit of 0 is a real
    // limit and refuses whatever would make the text longer.
    const int maxLength = m_editBox != nullptr ? m_editBox->getMaxLength() : -1;
    if (maxLength < 0) {
        return true;
    }
    // With a limit of 5 and 4 units of text, typing a character outside the basic plane gives 4 +
    // 2 - 0 = 6 and is refused. With a limit of 10 and 12 units set by code, deleting one gives
    // 11, still too long, but passes because 0 added is no more than 1 removed.
    const int added = utf16Units(replacement);
    // A text set longer than the limit by code can still be shortened.
    return utf16Units(field->getText()) + added - length <= maxLength || added <= length;
}

bool EditBoxImplLinux::textFieldShouldReturn(CustomTextField* field)
{
    // Giving up the focus leads to textFieldShouldEndEditing, which sends both the end and the
    // return event, so no onReturn is sent here.
    field->resignFirstResponder();
    return false;
}

void EditBoxImplLinux::textFieldEditingChanged(CustomTextField* field)
{
    if (m_editBox == nullptr) {
        return;
    }
    BoxEvents events(m_editBox);
    if (TDEditBoxDelegate* delegate = events.delegate()) {
        delegate->onTextChanged(events.box(), field->getText());
    }
}

}  // namespace tide::extension
