/*
 * Draws a one-line text field from two labels, an underline and a caret, and takes keyboard input
 * while it has the focus, which a global tracks. Typed and deleted text both go through
 * replaceEnd, which asks the delegate, changes the end of the text and reports the edit. Text
 * still being composed is instead fetched from the view on each visit. Changes to text, style,
 * size or focus end in updateDisplay, which lays out the children again.
 */
#include "engine/editbox/CustomTextField.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/core/TDLayer.h"
#include "engine/editbox/EditFieldText.h"
#include "engine/render/TDLabelTTF.h"
#include "engine/render/TDTexture2D.h"

namespace tide::extension {

namespace {

// Not retained: resign and the destructor clear it, so it does not outlive the field it points to.
CustomTextField* g_focusedField = nullptr;

// The platform's system font.
constexpr const char* kSystemFontName = "Helvetica";
constexpr tdColor3B kPlaceholderColor = {166, 166, 166};
constexpr float kCaretWidth = 2.0f;

// One bullet per character, not per byte, so multibyte text does not look longer than it is.
std::string bullets(const std::string& text)
{
    std::string out;
    for (int i = characterCount(text); i > 0; --i) {
        out += CustomTextField::kBullet;
    }
    return out;
}

TDLabelTTF* makeLabel()
{
    TDLabelTTF* label = TDLabelTTF::create();
    if (label != nullptr) {
        // Anchored at the left edge, middle height, so updateDisplay can place a label by where
        // its text starts.
        label->setAnchorPoint(TDPoint(0, 0.5f));
    }
    return label;
}

// Keeps an object alive through calls that may release its last owner.
class KeepAlive {
public:
    // The object must not be null. Declare the guard before the first delegate call, so that
    // members can still be read after it.
    explicit KeepAlive(TDObject* object) : m_object(object) { m_object->retain(); }
    ~KeepAlive() { m_object->release(); }
    KeepAlive(const KeepAlive&) = delete;
    KeepAlive& operator=(const KeepAlive&) = delete;

private:
    TDObject* m_object;
};

}  // namespace

// Measures the whole rendered text from the texture, so the result does not shrink when
// showLabelPart has cropped the label. Without a label or texture it is zero.
TDSize labelTextSize(TDLabelTTF* label)
{
    TDTexture2D* texture = label != nullptr ? label->getTexture() : nullptr;
    return texture != nullptr ? texture->getContentSize() : kSizeZero;
}

// Crops the label to a horizontal slice, clamped to the text. The start is clamped first, so the
// remaining width cannot go negative: with 90 wide text, from 20 and width 100 show 70, and from
// 90 shows nothing.
void showLabelPart(TDLabelTTF* label, float from, float width)
{
    const TDSize whole = labelTextSize(label);
    from = std::min(std::max(from, 0.0f), whole.width);
    width = std::min(std::max(width, 0.0f), whole.width - from);
    label->setTextureRect(TDRect(from, 0, width, whole.height));
}

CustomTextField* CustomTextField::create(const TDRect& frame)
{
    CustomTextField* field = new CustomTextField();
    if (!field->init()) {
        delete field;
        return nullptr;
    }
    field->setFrame(frame);
    field->autorelease();
    return field;
}

CustomTextField* CustomTextField::focusedField()
{
    return g_focusedField;
}

CustomTextField::~CustomTextField()
{
    if (g_focusedField == this) {
        g_focusedField = nullptr;
    }
}

bool CustomTextField::init()
{
    if (!TDNode::init()) {
        return false;
    }
    m_textLabel = makeLabel();
    m_markedLabel = makeLabel();
    m_markedLine = TDLayerColor::create(tdColor4B{255, 255, 255, 255});
    m_caret = TDLayerColor::create(tdColor4B{255, 255, 255, 255});
    // Checked before any child is added; create then deletes the half-built field.
    if (m_textLabel == nullptr || m_markedLabel == nullptr || m_markedLine == nullptr || m_caret == nullptr) {
        return false;
    }
    addChild(m_textLabel);
    addChild(m_markedLabel);
    addChild(m_markedLine);
    addChild(m_caret);
    // A new field starts hidden, so its owner has to show it.
    setVisible(false);
    setFont(kSystemFontName, m_fontSize);
    setTextColor(kColorWhite);
    return true;
}

void CustomTextField::setContentSize(const TDSize& size)
{
    TDNode::setContentSize(size);
    updateDisplay();
}

// Only remembers the rectangle for the input method, in view coordinates; the node's own position
// and size are not touched.
void CustomTextField::setFrame(const TDRect& frame)
{
    m_frame = frame;
    placeInputMethod();
}

// Replaces the text without asking or telling the delegate, unlike edits that go through
// replaceEnd. Null empties the field.
void CustomTextField::setText(const char* text)
{
    m_text = text != nullptr ? validUtf8(text, std::char_traits<char>::length(text)) : std::string();
    updateDisplay();
}

void CustomTextField::setPlaceholder(const char* text)
{
    m_placeholder = text != nullptr ? text : "";
    updateDisplay();
}

void CustomTextField::setFont(const char* fontName, float fontSize)
{
    m_fontName = fontName != nullptr && fontName[0] != '\0' ? fontName : kSystemFontName;
    // A size of zero or less becomes 1, which also keeps the caret, as tall as the font size, from
    // vanishing.
    m_fontSize = fontSize > 0 ? fontSize : 1.0f;
    for (TDLabelTTF* label : {m_textLabel, m_markedLabel}) {
        if (label != nullptr) {
            label->setFontName(m_fontName.c_str());
            label->setFontSize(m_fontSize);
        }
    }
    updateDisplay();
}

void CustomTextField::setTextColor(const tdColor3B& color)
{
    m_textColor = color;
    // The main label is left out because updateDisplay picks its colour, placeholder grey or this
    // one.
    if (m_markedLabel != nullptr) {
        m_markedLabel->setColor(color);
        m_markedLine->setColor(color);
        m_caret->setColor(color);
    }
    updateDisplay();
}

void CustomTextField::setSecureTextEntry(bool secure)
{
    m_secure = secure;
    updateDisplay();
}

// Includes the text being composed but not the placeholder, so an empty field gives an empty
// string.
std::string CustomTextField::getDisplayedText() const
{
    return m_secure ? bullets(m_text) + bullets(m_marked) : m_text + m_marked;
}

// ---- focus ----

bool CustomTextField::becomeFirstResponder()
{
    if (m_firstResponder) {
        return true;
    }
    KeepAlive keep(this);
    // With a handover the old field gives up the focus but leaves the keyboard up, so it does not
    // close and reopen between two fields. If the old field's delegate refuses, nothing changes
    // here.
    const bool handover = g_focusedField != nullptr;
    if (handover && !g_focusedField->resign(true)) {
        return false;
    }
    // Set before attaching and asking the delegate, and taken back below if either refuses; the
    // global is set only after both agree.
    m_firstResponder = true;
    bool began = attachWithIME();
    if (began && m_delegate != nullptr && !m_delegate->textFieldShouldBeginEditing(this)) {
        detachWithIME();
        began = false;
    }
    if (!began) {
        m_firstResponder = false;
        // The keyboard the last field handed over has nobody to type for.
        TDEGLView* view = TDEGLView::sharedOpenGLView();
        if (handover && view != nullptr && view->isFirstResponder()) {
            view->resignFirstResponder();
        }
        return false;
    }
    g_focusedField = this;
    if (TDEGLView* view = TDEGLView::sharedOpenGLView()) {
        if (!view->isFirstResponder()) {
            view->becomeFirstResponder();
        }
    }
    placeInputMethod();
    updateDisplay();
    return true;
}

void CustomTextField::resignFirstResponder()
{
    resign(false);
}

// Returns false only when the delegate refuses and the field keeps the focus, which stops a
// handover in becomeFirstResponder. With handover set, the keyboard is left for the next field.
bool CustomTextField::resign(bool handover)
{
    // A resign asked for while the delegate decides is the same one: the first finishes it.
    if (!m_firstResponder || m_resigning) {
        return true;
    }
    KeepAlive keep(this);
    m_resigning = true;
    const bool allowed = m_delegate == nullptr || m_delegate->textFieldShouldEndEditing(this);
    m_resigning = false;
    if (!allowed || !m_firstResponder) {
        return !m_firstResponder;
    }
    m_firstResponder = false;
    if (g_focusedField == this) {
        g_focusedField = nullptr;
    }
    // Unfinished composition is dropped, not added to the text.
    m_marked.clear();
    detachWithIME();
    if (!handover) {
        TDEGLView* view = TDEGLView::sharedOpenGLView();
        if (view != nullptr && view->isFirstResponder()) {
            view->resignFirstResponder();
        }
    }
    updateDisplay();
    return true;
}

// Tells SDL where the text is being typed, so the input method can put its candidate window there.
// Only the focused field may do so, or moving another field would displace it.
void CustomTextField::placeInputMethod()
{
    TDEGLView* view = TDEGLView::sharedOpenGLView();
    if (!m_firstResponder || view == nullptr) {
        return;
    }
    // The frame is relative to the view, which the keyboard may have moved in the window.
    const TDPoint origin = view->getViewFrame().origin;
    SDL_Rect rect;
    rect.x = static_cast<int>(std::lround(origin.x + m_frame.origin.x));
    // A view shifted to y -120 with the frame at y 300 gives 180 in the window.
    rect.y = static_cast<int>(std::lround(origin.y + m_frame.origin.y));
    rect.w = static_cast<int>(std::lround(m_frame.size.width));
    rect.h = static_cast<int>(std::lround(m_frame.size.height));
    SDL_SetTextInputRect(&rect);
}

// ---- text ----

void CustomTextField::insertText(const char* text, int length)
{
    if (!m_firstResponder || text == nullptr || length <= 0) {
        return;
    }
    const std::string raw(text, static_cast<size_t>(length));
    // A lone line break is the return key: it goes to the delegate and never into the text, and
    // the focus stays unless the delegate changes it.
    if (raw == "\n" || raw == "\r" || raw == "\r\n") {
        KeepAlive keep(this);
        if (m_delegate != nullptr) {
            m_delegate->textFieldShouldReturn(this);
        }
        return;
    }
    const std::string typed = typedText(text, static_cast<size_t>(length));
    // Nothing may be left after filtering, and then the delegate is not asked about an empty edit.
    if (!typed.empty()) {
        replaceEnd(0, typed);
    }
}

void CustomTextField::deleteBackward()
{
    if (m_firstResponder && !m_text.empty()) {
        replaceEnd(lastCharacterBytes(m_text), std::string());
    }
}

// Replaces the last bytes of the text; zero bytes means appending. The count must not exceed the
// text's size and must fall on a character boundary.
void CustomTextField::replaceEnd(size_t bytes, const std::string& replacement)
{
    KeepAlive keep(this);
    const std::string replaced = m_text.substr(m_text.size() - bytes);
    const int replacedUnits = utf16Units(replaced);
    // The delegate gets its range in UTF-16 units, not bytes. Removing a 4-byte emoji from the end
    // of "a" plus that emoji reports location 1 (3 - 2) and length 2.
    const int location = utf16Units(m_text) - replacedUnits;
    if (m_delegate != nullptr &&
        !m_delegate->textFieldShouldChangeCharacters(this, location, replacedUnits, replacement)) {
        return;
    }
    m_text.replace(m_text.size() - bytes, bytes, replacement);
    updateDisplay();
    if (m_delegate != nullptr) {
        m_delegate->textFieldEditingChanged(this);
    }
}

// ---- drawing ----

void CustomTextField::visit()
{
    if (m_firstResponder) {
        TDEGLView* view = TDEGLView::sharedOpenGLView();
        const std::string marked = view != nullptr && view->hasMarkedText() ? view->getMarkedText() : std::string();
        // Compared first because this runs on every visit, and updateDisplay sets the label
        // strings and lays everything out again.
        if (marked != m_marked) {
            m_marked = validUtf8(marked.data(), marked.size());
            updateDisplay();
        }
    }
    TDNode::visit();
}

void CustomTextField::updateDisplay()
{
    // Setters may run before init has made the children; the values are kept and shown by the
    // later call from init.
    if (m_textLabel == nullptr) {
        return;
    }
    const bool showPlaceholder = m_text.empty() && m_marked.empty();
    const std::string text = showPlaceholder ? m_placeholder : (m_secure ? bullets(m_text) : m_text);
    m_textLabel->setString(text.c_str());
    m_textLabel->setColor(showPlaceholder ? kPlaceholderColor : m_textColor);
    m_markedLabel->setString((m_secure ? bullets(m_marked) : m_marked).c_str());

    // A text longer than the field shows its end, where the caret is.
    const TDSize size = getContentSize();
    const float available = std::max(0.0f, size.width - 2 * kTextInset);
    const float textWidth = labelTextSize(m_textLabel).width;
    const float markedWidth = m_marked.empty() ? 0.0f : labelTextSize(m_markedLabel).width;
    // What does not fit is cut from the left, first from the text, then from the composed part.
    // With 100 available, text 90 and marked 30, cut is 20 and all of it comes off the text. With
    // marked 130, cut is 120: the text loses all 90 and the marked part 30.
    const float cut = showPlaceholder ? 0.0f : std::max(0.0f, textWidth + markedWidth - available);
    const float textCut = std::min(cut, textWidth);
    showLabelPart(m_textLabel, textCut, available);
    showLabelPart(m_markedLabel, cut - textCut, available);
    const float middle = size.height / 2;
    m_textLabel->setPosition(TDPoint(kTextInset, middle));
    const float markedX = kTextInset + textWidth - textCut;
    m_markedLabel->setPosition(TDPoint(markedX, middle));
    m_markedLabel->setVisible(!m_marked.empty());

    const float bottom = middle - m_fontSize / 2;
    m_markedLine->setVisible(!m_marked.empty());
    m_markedLine->setPosition(TDPoint(markedX, bottom - 1));
    // The underline covers just the visible composed part: 130 - (120 - 90) = 100 in the second
    // case above.
    m_markedLine->setContentSize(TDSize(markedWidth - (cut - textCut), 1));
    m_caret->setVisible(m_firstResponder);
    // The caret follows the visible end and stops at the right inset; over a placeholder it stays
    // at the start.
    const float caretX = showPlaceholder ? kTextInset : kTextInset + std::min(textWidth + markedWidth, available);
    m_caret->setPosition(TDPoint(caretX, bottom));
    m_caret->setContentSize(TDSize(kCaretWidth, m_fontSize));
}

}  // namespace tide::extension
