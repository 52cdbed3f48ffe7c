/*
 * Connects a button in the scene to the platform half that edits its text. Setters keep a value
 * here, where there is a member for it, and pass it to the half; a tap opens the half's keyboard,
 * and leaving the scene closes it. Node changes go to the button first and then to the half.
 * Keyboard notifications are turned into a distance for the view to move, remembered in
 * m_adjustHeight so that hiding can undo it. The half exists only after init, so each use of it is
 * guarded.
 */
#include "engine/editbox/TDEditBox.h"

#include "engine/core/TDAffineTransform.h"
#include "engine/editbox/TDEditBoxImplLinux.h"

namespace tide::extension {

namespace {

// The box counts as covered when the keyboard comes this close to its bottom edge.
constexpr float kKeyboardMargin = 4.0f;
// The control event of a tap that ends on the box.
constexpr TDControlEvent kTouchUpInside = 32;

}  // namespace

TDEditBox* TDEditBox::create(const TDSize& size, TDScale9Sprite* background)
{
    TDEditBox* box = new TDEditBox();
    if (!box->initWithSizeAndBackgroundSprite(size, background)) {
        // Not yet autoreleased, so the failed box is deleted directly.
        delete box;
        return nullptr;
    }
    box->autorelease();
    return box;
}

TDEditBox::TDEditBox() = default;

TDEditBox::~TDEditBox()
{
    // The field's keyboard may still hide on the way out; the box no longer answers it.
    TDEditBoxImpl* impl = m_editBoxImpl;
    m_editBoxImpl = nullptr;
    delete impl;
}

bool TDEditBox::initWithSizeAndBackgroundSprite(const TDSize& size, TDScale9Sprite* background)
{
    // On a first init the half does not exist yet, so an overridden setter the base class calls
    // here changes only the node.
    if (!TDControlButton::initWithBackgroundSprite(background)) {
        return false;
    }
    // A repeated init replaces the half instead of leaking the old one; on a first init this
    // deletes null, which does nothing.
    delete m_editBoxImpl;
    m_editBoxImpl = new TDEditBoxImplLinux(this);
    // The half is created and sized before the calls below, so the position set there reaches it
    // through the overridden setter.
    m_editBoxImpl->initWithSize(size);
    setZoomOnTouchDown(false);
    setPreferredSize(size);
    setPosition(TDPoint(0, 0));
    addTargetWithActionForControlEvent(this, static_cast<SEL_TDControlHandler>(&TDEditBox::onTouchUpInside),
                                       kTouchUpInside);
    return true;
}

void TDEditBox::onTouchUpInside(TDObject* /*sender*/, TDControlEvent /*event*/)
{
    if (m_editBoxImpl != nullptr) {
        m_editBoxImpl->openKeyboard();
    }
}

void TDEditBox::setDelegate(TDEditBoxDelegate* delegate)
{
    m_delegate = delegate;
    if (m_editBoxImpl != nullptr) {
        m_editBoxImpl->setDelegate(delegate);
    }
}

void TDEditBox::setText(const char* text)
{
    if (text == nullptr) {
        return;
    }
    // Kept apart from the half's text: what the player types changes the field, not this copy.
    m_text = text;
    if (m_editBoxImpl != nullptr) {
        m_editBoxImpl->setText(text);
    }
}

const char* TDEditBox::getText()
{
    // Asks the half, because m_text holds just what setText was last given.
    return m_editBoxImpl != nullptr ? m_editBoxImpl->getText() : "";
}

void TDEditBox::setFontName(const char* fontName)
{
    m_fontName = fontName != nullptr ? fontName : "";
    // A size of -1 means none has been set. After a name alone nothing is passed; a later
    // setFontSize(24) then sends both, and the reverse order works the same way. A null name is
    // stored as empty, yet still goes to the half once a size is set.
    if (m_editBoxImpl != nullptr && m_fontSize != -1) {
        m_editBoxImpl->setFont(m_fontName.c_str(), m_fontSize);
    }
}

void TDEditBox::setFontSize(int fontSize)
{
    m_fontSize = fontSize;
    if (m_editBoxImpl != nullptr && !m_fontName.empty()) {
        m_editBoxImpl->setFont(m_fontName.c_str(), m_fontSize);
    }
}

void TDEditBox::setFontColor(const tdColor3B& color)
{
    m_fontColor = color;
    if (m_editBoxImpl != nullptr) {
        m_editBoxImpl->setFontColor(color);
    }
}

void TDEditBox::setPlaceholderFontName(const char* fontName)
{
    m_placeholderFontName = fontName != nullptr ? fontName : "";
    // Same rule as for the text font, with its own name and size, so the placeholder's font waits
    // for its own pair.
    if (m_editBoxImpl != nullptr && m_placeholderFontSize != -1) {
        m_editBoxImpl->setPlaceholderFont(m_placeholderFontName.c_str(), m_placeholderFontSize);
    }
}

void TDEditBox::setPlaceholderFontSize(int fontSize)
{
    m_placeholderFontSize = fontSize;
    if (m_editBoxImpl != nullptr && !m_placeholderFontName.empty()) {
        m_editBoxImpl->setPlaceholderFont(m_placeholderFontName.c_str(), m_placeholderFontSize);
    }
}

void TDEditBox::setPlaceholderFontColor(const tdColor3B& color)
{
    m_placeholderFontColor = color;
    if (m_editBoxImpl != nullptr) {
        m_editBoxImpl->setPlaceholderFontColor(color);
    }
}

void TDEditBox::setPlaceHolder(const char* text)
{
    // Null leaves the present placeholder alone; an empty string is what clears it.
    if (text == nullptr) {
        return;
    }
    m_placeHolder = text;
    if (m_editBoxImpl != nullptr) {
        m_editBoxImpl->setPlaceHolder(text);
    }
}

void TDEditBox::setInputMode(int inputMode)
{
    m_inputMode = inputMode;
    if (m_editBoxImpl != nullptr) {
        m_editBoxImpl->setInputMode(inputMode);
    }
}

void TDEditBox::setInputFlag(int inputFlag)
{
    m_inputFlag = inputFlag;
    if (m_editBoxImpl != nullptr) {
        m_editBoxImpl->setInputFlag(inputFlag);
    }
}

void TDEditBox::setReturnType(int returnType)
{
    if (m_editBoxImpl != nullptr) {
        m_editBoxImpl->setReturnType(returnType);
    }
}

void TDEditBox::setMaxLength(int maxLength)
{
    m_maxLength = maxLength;
    if (m_editBoxImpl != nullptr) {
        m_editBoxImpl->setMaxLength(maxLength);
    }
}

// ---- the node ----

void TDEditBox::setPosition(const TDPoint& position)
{
    // The node moves first, so getWorldRect already answers for the new position when the half is
    // told.
    TDControlButton::setPosition(position);
    if (m_editBoxImpl != nullptr) {
        m_editBoxImpl->setPosition(position);
    }
}

void TDEditBox::setAnchorPoint(const TDPoint& anchorPoint)
{
    TDControlButton::setAnchorPoint(anchorPoint);
    if (m_editBoxImpl != nullptr) {
        m_editBoxImpl->setAnchorPoint(anchorPoint);
    }
}

void TDEditBox::setContentSize(const TDSize& size)
{
    TDControlButton::setContentSize(size);
    if (m_editBoxImpl != nullptr) {
        m_editBoxImpl->setContentSize(size);
    }
}

void TDEditBox::setVisible(bool visible)
{
    TDControlButton::setVisible(visible);
    if (m_editBoxImpl != nullptr) {
        m_editBoxImpl->setVisible(visible);
    }
}

void TDEditBox::onEnter()
{
    TDControlButton::onEnter();
    if (m_editBoxImpl != nullptr) {
        m_editBoxImpl->onEnter();
    }
}

void TDEditBox::onExit()
{
    TDControlButton::onExit();
    if (m_editBoxImpl != nullptr) {
        // Ending the editing can send the delegate its end and return events while the box is
        // leaving the scene, so a delegate must expect them then.
        m_editBoxImpl->closeKeyboard();
    }
}

void TDEditBox::visit()
{
    // The button draws first, and the half has its turn on top of it.
    TDControlButton::visit();
    if (m_editBoxImpl != nullptr) {
        m_editBoxImpl->visit();
    }
}

TDRect TDEditBox::getWorldRect()
{
    const TDSize size = getContentSize();
    // Starts from the box's own rectangle at (0, 0), so the position, scale and anchor of the box
    // and its parents all come in through the transform.
    return rectApplyAffineTransform(TDRect(0, 0, size.width, size.height), nodeToWorldTransform());
}

// ---- the keyboard ----

void TDEditBox::keyboardWillShow(KeyboardNotificationInfo& info)
{
    TDRect rect = getWorldRect();
    // Lowering the rectangle makes the keyboard count as covering the box slightly early, and adds
    // the same margin to the distance below.
    rect.origin.y -= kKeyboardMargin;
    if (!rect.intersectsRect(info.end)) {
        return;
    }
    // With the box's bottom at 100 and the keyboard's top at 300, the lowered bottom is 96 and the
    // distance 204, which puts the box at 304, 4 points clear of the keyboard.
    m_adjustHeight = info.end.getMaxY() - rect.getMinY();
    if (m_editBoxImpl != nullptr) {
        // Nothing here tests whether this box is the one being edited; the half is called for any
        // box the keyboard covers.
        m_editBoxImpl->doAnimationWhenKeyboardMove(info.duration, m_adjustHeight);
    }
}

void TDEditBox::keyboardDidShow(KeyboardNotificationInfo& /*info*/) {}

void TDEditBox::keyboardWillHide(KeyboardNotificationInfo& info)
{
    if (m_editBoxImpl != nullptr) {
        // The same distance with its sign turned: a move of 204 is answered by -204, and a box
        // that never asked for one passes zero.
        m_editBoxImpl->doAnimationWhenKeyboardMove(info.duration, -m_adjustHeight);
    }
}

void TDEditBox::keyboardDidHide(KeyboardNotificationInfo& /*info*/) {}

}  // namespace tide::extension
