/*
 * Switches an edit box between two looks: an engine-drawn field while the text is edited, and a
 * text or placeholder label the rest of the time. initWithSize builds the field's controller and
 * hangs field and labels under the box. openKeyboard then hides the labels and shows the field,
 * and onEndEditing swaps them back. The field holds the real text; the label only gets a copy,
 * masked or cut to fit, through setInactiveText. The controller works in window points, so sizes
 * and positions are converted before they reach it.
 */
#include "engine/editbox/TDEditBoxImplLinux.h"

#include <algorithm>

#include "engine/core/TDAffineTransform.h"
#include "engine/editbox/CustomTextField.h"
#include "engine/editbox/EditBoxImplLinux.h"
#include "engine/editbox/TDEditBox.h"
#include "engine/platform/TDEGLView.h"
#include "engine/render/TDLabelTTF.h"

namespace tide::extension {

namespace {

// Above everything of the button: the labels, and over them the field.
constexpr int kLabelZOrder = 9999;
constexpr int kFieldZOrder = 10000;
// The labels start this far in, and a text may take the box's width less twice that.
constexpr float kLabelInset = CustomTextField::kTextInset;
constexpr tdColor3B kPlaceholderGrey = {166, 166, 166};

// Without a view the scale is 1, so dividing by it changes nothing.
float viewContentScale()
{
    TDEGLView* view = TDEGLView::sharedOpenGLView();
    return view != nullptr ? view->getContentScaleFactor() : 1.0f;
}

}  // namespace

TDEditBoxImplLinux::TDEditBoxImplLinux(TDEditBox* editBox) : TDEditBoxImpl(editBox), m_contentScale(viewContentScale())
{
}

// The controller was handed this object in initWithSize and release drops just one reference, so
// detach comes first. The labels and the field are children of the box and are not released here.
TDEditBoxImplLinux::~TDEditBoxImplLinux()
{
    if (m_systemControl != nullptr) {
        m_systemControl->detach();
        m_systemControl->release();
    }
}

// Null until initWithSize has succeeded, which is why callers test the result before they use it.
CustomTextField* TDEditBoxImplLinux::getTextField() const
{
    return m_systemControl != nullptr ? m_systemControl->getTextField() : nullptr;
}

// Points times the view's scale give surface pixels, and those divided by the content scale give
// window points. A 200 by 40 box at view scale 1.5 and content scale 2 becomes 150 by 30.
TDSize TDEditBoxImplLinux::nativeSize(const TDSize& size) const
{
    TDEGLView* view = TDEGLView::sharedOpenGLView();
    const float scaleX = view != nullptr ? view->getScaleX() : 1.0f;
    const float scaleY = view != nullptr ? view->getScaleY() : 1.0f;
    return TDSize(size.width * scaleX / m_contentScale, size.height * scaleY / m_contentScale);
}

bool TDEditBoxImplLinux::initWithSize(const TDSize& size)
{
    const TDSize native = nativeSize(size);
    auto* control = new EditBoxImplLinux();
    // On failure the new controller is given up and m_systemControl stays null, so the object goes
    // on as one without a field.
    if (!control->initWithFrame(TDRect(0, 0, native.width, native.height), this)) {
        control->release();
        return false;
    }
    // Set before the two calls below, since both reach the field through it. The labels must also
    // exist before setContentSize, which places them.
    m_systemControl = control;
    m_editBox->addChild(control->getTextField(), kFieldZOrder);
    initInactiveLabels(size);
    setContentSize(size);
    return true;
}

void TDEditBoxImplLinux::initInactiveLabels(const TDSize& size)
{
    // A copy, because setFont below hands the name back to the very field it came from.
    const std::string fontName = getTextField()->getFontName();
    m_label = TDLabelTTF::create();
    m_labelPlaceHolder = TDLabelTTF::create();
    // Both labels or neither: other methods test m_label alone and then use m_labelPlaceHolder
    // too.
    if (m_label == nullptr || m_labelPlaceHolder == nullptr) {
        m_label = m_labelPlaceHolder = nullptr;
        return;
    }
    // Anchored at the left edge and mid-height, so that setContentSize can centre the text
    // vertically by placing it at half the box's height.
    m_label->setAnchorPoint(TDPoint(0, 0.5f));
    m_label->setColor(kColorWhite);
    // The box starts out empty, so the placeholder is the label that shows first.
    m_label->setVisible(false);
    m_editBox->addChild(m_label, kLabelZOrder);
    m_labelPlaceHolder->setAnchorPoint(TDPoint(0, 0.5f));
    m_labelPlaceHolder->setColor(kPlaceholderGrey);
    m_editBox->addChild(m_labelPlaceHolder, kLabelZOrder);
    // Two thirds of the height, cut to a whole number: a box 40 high gets 80 / 3, so 26.
    const int fontSize = static_cast<int>(size.height * 2 / 3);
    setFont(fontName.c_str(), fontSize);
    setPlaceholderFont(fontName.c_str(), fontSize);
}

// Field and labels change together, so the text keeps its look when one replaces the other.
void TDEditBoxImplLinux::setFont(const char* fontName, int fontSize)
{
    if (CustomTextField* field = getTextField()) {
        field->setFont(fontName, static_cast<float>(fontSize));
    }
    for (TDLabelTTF* label : {m_label, m_labelPlaceHolder}) {
        if (label != nullptr) {
            label->setFontName(fontName);
            label->setFontSize(static_cast<float>(fontSize));
        }
    }
}

void TDEditBoxImplLinux::setFontColor(const tdColor3B& color)
{
    if (CustomTextField* field = getTextField()) {
        field->setTextColor(color);
    }
    if (m_label != nullptr) {
        m_label->setColor(color);
    }
}

// Empty because setFont already sets the placeholder label's font; calling this changes nothing.
void TDEditBoxImplLinux::setPlaceholderFont(const char* /*fontName*/, int /*fontSize*/) {}

void TDEditBoxImplLinux::setPlaceholderFontColor(const tdColor3B& color)
{
    if (m_labelPlaceHolder != nullptr) {
        m_labelPlaceHolder->setColor(color);
    }
}

void TDEditBoxImplLinux::setInputMode(int inputMode)
{
    if (CustomTextField* field = getTextField()) {
        // Codes past the table give the default keyboard.
        field->setKeyboardType(inputMode >= InputModeDefaultKeyboard && inputMode <= InputModeTextKeyboard
                                   ? inputMode
                                   : InputModeDefaultKeyboard);
    }
}

// Flags add up over several calls: no case turns secure entry off or autocorrection back on. Only
// the capitalisation flags replace one another.
void TDEditBoxImplLinux::setInputFlag(int inputFlag)
{
    CustomTextField* field = getTextField();
    if (field == nullptr) {
        return;
    }
    switch (inputFlag) {
        case InputFlagPassword:
            field->setSecureTextEntry(true);
            break;
        case InputFlagNoAutocorrection:
            field->setAutocorrection(false);
            break;
        case InputFlagCapitalizeWords:
        case InputFlagCapitalizeSentences:
        case InputFlagCapitalizeAll:
            field->setAutocapitalization(inputFlag);
            break;
        default:
            break;
    }
}

// Only stored, for getMaxLength to return; setText does not shorten a text to it.
void TDEditBoxImplLinux::setMaxLength(int maxLength)
{
    m_maxTextLength = maxLength;
}

void TDEditBoxImplLinux::setReturnType(int returnType)
{
    if (CustomTextField* field = getTextField()) {
        field->setReturnKeyType(returnType >= ReturnKeyDefault && returnType <= ReturnKeyGo ? returnType
                                                                                            : ReturnKeyDefault);
    }
}

bool TDEditBoxImplLinux::isEditing()
{
    return m_systemControl != nullptr && m_systemControl->isEditState();
}

void TDEditBoxImplLinux::setText(const char* text)
{
    CustomTextField* field = getTextField();
    if (field == nullptr) {
        return;
    }
    field->setText(text);
    // While the field is visible the labels stay hidden and untouched; onEndEditing brings them up
    // to date later.
    if (field->isHidden() && m_label != nullptr) {
        setInactiveText();
        const bool empty = field->getText().empty();
        m_label->setVisible(!empty);
        m_labelPlaceHolder->setVisible(empty);
    }
}

const char* TDEditBoxImplLinux::getText()
{
    CustomTextField* field = getTextField();
    return field != nullptr ? field->getText().c_str() : "";
}

void TDEditBoxImplLinux::setPlaceHolder(const char* text)
{
    if (CustomTextField* field = getTextField()) {
        field->setPlaceholder(text);
    }
    if (m_labelPlaceHolder != nullptr) {
        m_labelPlaceHolder->setString(text);
    }
}

void TDEditBoxImplLinux::setInactiveText()
{
    CustomTextField* field = getTextField();
    if (field == nullptr || m_label == nullptr) {
        return;
    }
    if (field->isSecureTextEntry()) {
        std::string masked;
        // Counts bytes, not characters: "aé" is three bytes in UTF-8 and shows three bullets.
        for (size_t i = field->getText().size(); i > 0; --i) {
            masked += CustomTextField::kBullet;
        }
        m_label->setString(masked.c_str());
    } else {
        m_label->setString(field->getText().c_str());
    }
    // A text wider than the box shows its beginning. The whole width first: the same text
    // again keeps the cut it had.
    const float available = std::max(0.0f, m_editBox->getContentSize().width - 2 * kLabelInset);
    // With 190 available, a text 250 wide is first shown whole and then cut to its first 190,
    // while one 120 wide stays whole.
    showLabelPart(m_label, 0, labelTextSize(m_label).width);
    if (m_label->getTextureRect().size.width > available) {
        showLabelPart(m_label, 0, available);
    }
}

void TDEditBoxImplLinux::doAnimationWhenKeyboardMove(float duration, float distance)
{
    // Moving up needs an edit under way. A negative distance passes without one, so the view can
    // still come down after editing has ended.
    if (m_systemControl != nullptr && (m_systemControl->isEditState() || distance < 0)) {
        m_systemControl->doAnimationWhenKeyboardMoveWithDuration(duration, distance);
    }
}

void TDEditBoxImplLinux::openKeyboard()
{
    CustomTextField* field = getTextField();
    if (field == nullptr) {
        return;
    }
    if (m_label != nullptr) {
        m_label->setVisible(false);
        m_labelPlaceHolder->setVisible(false);
    }
    field->setHidden(false);
    // Worked out afresh, since a parent of the box may have moved without any call reaching this
    // object.
    adjustTextFieldPosition();
    // A refusal while an edit is already running is no failure, so the field then stays up.
    if (!m_systemControl->openKeyboard() && !m_systemControl->isEditState()) {
        // No keyboard for this field: back to the labels.
        onEndEditing();
    }
}

void TDEditBoxImplLinux::closeKeyboard()
{
    if (m_systemControl != nullptr) {
        m_systemControl->closeKeyboard();
    }
}

void TDEditBoxImplLinux::adjustTextFieldPosition()
{
    TDEGLView* view = TDEGLView::sharedOpenGLView();
    if (m_systemControl == nullptr || view == nullptr) {
        return;
    }
    // The transform runs through all the box's parents, so their offsets and scales count too.
    const TDSize size = m_editBox->getContentSize();
    const TDRect world =
        rectApplyAffineTransform(TDRect(0, 0, size.width, size.height), m_editBox->nodeToWorldTransform());
    // The top-left corner, in surface pixels (origin bottom left), then window points
    // (origin top left).
    const TDRect& viewport = view->getViewPortRect();
    const float x = world.getMinX() * view->getScaleX() + viewport.origin.x;
    const float y = world.getMaxY() * view->getScaleY() + viewport.origin.y;
    const float height = view->getFrameSize().height;
    // The subtraction turns a distance from the bottom into one from the top. With a surface 800
    // pixels high, a top edge at 600 and a content scale of 2, the field sits (800 - 600) / 2 =
    // 100 window points down.
    m_systemControl->setPosition(TDPoint(x / m_contentScale, (height - y) / m_contentScale));
}

void TDEditBoxImplLinux::setPosition(const TDPoint& position)
{
    // Kept for setAnchorPoint to pass in again; the field's place is computed from the box's
    // transform, not from this value.
    m_position = position;
    adjustTextFieldPosition();
}

void TDEditBoxImplLinux::setVisible(bool /*visible*/)
{
    // The field and the labels are the box's children: they show and hide with it.
}

void TDEditBoxImplLinux::setContentSize(const TDSize& size)
{
    m_contentSize = size;
    if (m_label != nullptr) {
        m_label->setPosition(TDPoint(kLabelInset, size.height / 2));
        m_labelPlaceHolder->setPosition(TDPoint(kLabelInset, size.height / 2));
    }
    if (m_systemControl != nullptr) {
        // The field is a child of the box and takes the size in the box's points, while its
        // controller takes window points.
        m_systemControl->getTextField()->setContentSize(size);
        m_systemControl->setContentSize(nativeSize(size));
    }
}

void TDEditBoxImplLinux::setAnchorPoint(const TDPoint& anchorPoint)
{
    m_anchorPoint = anchorPoint;
    // A new anchor shifts the box's corner even when its position stays the same.
    setPosition(m_position);
}

void TDEditBoxImplLinux::visit()
{
    // The field is drawn with the box's children.
}

void TDEditBoxImplLinux::onEnter()
{
    // The box has its place among its parents by now, and its current width decides where the
    // label's text is cut.
    adjustTextFieldPosition();
    setInactiveText();
}

void TDEditBoxImplLinux::onEndEditing()
{
    CustomTextField* field = getTextField();
    if (field == nullptr) {
        return;
    }
    // Hidden before the labels are looked at, so a box without labels still ends with its field
    // out of sight.
    field->setHidden(true);
    if (m_label == nullptr) {
        return;
    }
    if (!field->getText().empty()) {
        setInactiveText();
        m_label->setVisible(true);
        m_labelPlaceHolder->setVisible(false);
    } else {
        m_label->setVisible(false);
        m_labelPlaceHolder->setVisible(true);
    }
}

}  // namespace tide::extension
