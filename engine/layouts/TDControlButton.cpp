/*
 * Draws a push button from per-state tables of titles, colours, label nodes and background
 * sprites, and turns touches into control events. The label and sprite of each state are children
 * of the button, hidden until needsLayout picks those of the current state, sizes the background
 * and shows them. The per-state setters write a table and lay out again if the state they changed
 * is the current one. Touch handlers change the highlight first, which changes the state and so
 * the look, and send the event afterwards. The tables must exist before a per-state setter is
 * called, as those setters do nothing without one.
 */
#include "engine/layouts/TDControlButton.h"

#include "base/TDLog.h"
#include "engine/core/TDAction.h"
#include "engine/core/TDActionInterval.h"
#include "engine/core/TDDictionary.h"
#include "engine/core/TDString.h"
#include "engine/layouts/TDBRetain.h"
#include "engine/layouts/TDScale9Sprite.h"
#include "engine/render/TDLabelBMFont.h"
#include "engine/render/TDLabelProtocol.h"
#include "engine/render/TDLabelTTF.h"

namespace tide::extension {

namespace {

// A pressed button grows to 1.1 times its unscaled size in 0.05 seconds and shrinks back as fast.
constexpr float kZoomDuration = 0.05f;
constexpr float kZoomScale = 1.1f;
constexpr float kTitleFontSize = 12;

TDPoint centreOf(const TDSize& size)
{
    return TDPoint(size.width / 2, size.height / 2);
}

}  // namespace

// The colour is wrapped because the dictionaries hold TDObject entries, not plain structs.
TDColor3bObject* TDColor3bObject::create(const tdColor3B& color)
{
    TDColor3bObject* object = new TDColor3bObject(color);
    object->autorelease();
    return object;
}

TDControlButton* TDControlButton::create()
{
    TDControlButton* button = new TDControlButton();
    return autoreleased(button, button->init());
}

// A label or sprite can be held by its slot, by its table and by the child list; only the slot's
// and the table's shares are given up here.
TDControlButton::~TDControlButton()
{
    safeRelease(m_pCurrentTitle);
    safeRelease(m_pTitleLabel);
    safeRelease(m_pBackgroundSprite);
    safeRelease(m_pTitleDispatchTable);
    safeRelease(m_pTitleColorDispatchTable);
    safeRelease(m_pTitleLabelDispatchTable);
    safeRelease(m_pBackgroundSpriteDispatchTable);
}

bool TDControlButton::init()
{
    return initWithLabelAndBackgroundSprite(TDLabelTTF::createWithString("", "Helvetica", kTitleFontSize),
                                            TDScale9Sprite::create());
}

bool TDControlButton::initWithTitleAndFontNameAndFontSize(const std::string& title, const char* fontName,
                                                          float fontSize)
{
    return initWithLabelAndBackgroundSprite(TDLabelTTF::createWithString(title.c_str(), fontName, fontSize),
                                            TDScale9Sprite::create());
}

bool TDControlButton::initWithBackgroundSprite(TDScale9Sprite* backgroundSprite)
{
    return initWithLabelAndBackgroundSprite(TDLabelTTF::createWithString("", "Arial", 30), backgroundSprite);
}

bool TDControlButton::initWithLabelAndBackgroundSprite(TDNode* label, TDScale9Sprite* backgroundSprite)
{
    if (!TDControl::init()) {
        return false;
    }
    // From here needsLayout does its work. The calls to it made inside TDControl::init came before
    // the tables existed and had to be ignored.
    m_bParentInited = true;
    setTitleDispatchTable(TDDictionary::create());
    setTitleColorDispatchTable(TDDictionary::create());
    setTitleLabelDispatchTable(TDDictionary::create());
    setBackgroundSpriteDispatchTable(TDDictionary::create());
    setTouchEnabled(true);
    m_bIsPushed = false;
    m_bZoomOnTouchDown = true;
    safeRelease(m_pCurrentTitle);
    m_bDoesAdjustBackgroundImage = true;
    needsLayout();
    setPreferredSize(TDSize(0, 0));
    setIgnoreAnchorPointForPosition(false);
    setAnchorPoint(TDPoint(0.5f, 0.5f));
    setTitleLabel(label);
    setBackgroundSprite(backgroundSprite);
    setColor(kColorWhite);
    setOpacity(255);
    setOpacityModifyRGB(true);

    TDLabelProtocol* text = dynamic_cast<TDLabelProtocol*>(label);
    if (text != nullptr) {
        // The label's own text becomes the normal title, with a null string stored as an empty
        // one. Without an entry the current title would be null.
        setTitleForState(TDString::create(text->getString() != nullptr ? text->getString() : ""),
                         kTDControlStateNormal);
    }
    // Every layout writes the table's colour into the label, and a missing entry means white, so
    // the label's own colour has to be stored to survive.
    TDRGBAProtocol* tinted = dynamic_cast<TDRGBAProtocol*>(label);
    if (tinted != nullptr) {
        setTitleColorForState(tinted->getColor(), kTDControlStateNormal);
    }
    // The title and colour calls above lay the button out while the label and sprite tables are
    // still empty, which clears both slots. These two entries bring the nodes back, make them
    // children and serve as the fallback for the other states.
    setTitleLabelForState(label, kTDControlStateNormal);
    setBackgroundSpriteForState(backgroundSprite, kTDControlStateNormal);
    setLabelAnchorPoint(TDPoint(0.5f, 0.5f));
    needsLayout();
    return true;
}

// ---- slots and tables ----

void TDControlButton::setTitleLabel(TDNode* titleLabel)
{
    // Fills the slot only. needsLayout overwrites it from the table, so a label meant to last has
    // to go through setTitleLabelForState.
    assignRetained(m_pTitleLabel, titleLabel);
}

void TDControlButton::setBackgroundSprite(TDScale9Sprite* backgroundSprite)
{
    assignRetained(m_pBackgroundSprite, backgroundSprite);
}

void TDControlButton::setTitleDispatchTable(TDDictionary* table)
{
    assignRetained(m_pTitleDispatchTable, table);
}

void TDControlButton::setTitleColorDispatchTable(TDDictionary* table)
{
    assignRetained(m_pTitleColorDispatchTable, table);
}

void TDControlButton::setTitleLabelDispatchTable(TDDictionary* table)
{
    // Swapping the table neither makes the new labels children of the button nor lays it out.
    assignRetained(m_pTitleLabelDispatchTable, table);
}

void TDControlButton::setBackgroundSpriteDispatchTable(TDDictionary* table)
{
    assignRetained(m_pBackgroundSpriteDispatchTable, table);
}

TDObject* TDControlButton::entryForState(TDDictionary* table, int state)
{
    // Null comes back when there is no table, or when neither the state nor the normal state has
    // an entry. With an entry for state 1 only, states 2 and 4 both get that one.
    if (table == nullptr) {
        return nullptr;
    }
    TDObject* entry = table->objectForKey(state);
    return entry != nullptr ? entry : table->objectForKey(kTDControlStateNormal);
}

// ---- per state ----

TDString* TDControlButton::getTitleForState(int state)
{
    // Without a table the answer is an empty string, but with one it can be null, so callers have
    // to check.
    if (m_pTitleDispatchTable == nullptr) {
        return TDString::create("");
    }
    return static_cast<TDString*>(entryForState(m_pTitleDispatchTable, state));
}

void TDControlButton::setTitleForState(TDString* title, int state)
{
    if (m_pTitleDispatchTable == nullptr) {
        return;
    }
    // Removing first makes a null title clear the entry, after which the state shows the normal
    // title again.
    m_pTitleDispatchTable->removeObjectForKey(state);
    if (title != nullptr) {
        m_pTitleDispatchTable->setObject(title, state);
    }
    // Compares with the current state itself, not with the fallback: a new normal title set while
    // a disabled button is borrowing it appears at the next layout.
    if (state == getState()) {
        needsLayout();
    }
}

tdColor3B TDControlButton::getTitleColorForState(int state)
{
    TDColor3bObject* color = static_cast<TDColor3bObject*>(entryForState(m_pTitleColorDispatchTable, state));
    return color != nullptr ? color->getColor() : kColorWhite;
}

void TDControlButton::setTitleColorForState(const tdColor3B& color, int state)
{
    if (m_pTitleColorDispatchTable == nullptr) {
        return;
    }
    m_pTitleColorDispatchTable->setObject(TDColor3bObject::create(color), state);
    if (state == getState()) {
        needsLayout();
    }
}

TDNode* TDControlButton::getTitleLabelForState(int state)
{
    return static_cast<TDNode*>(entryForState(m_pTitleLabelDispatchTable, state));
}

void TDControlButton::setTitleLabelForState(TDNode* titleLabel, int state)
{
    if (m_pTitleLabelDispatchTable == nullptr) {
        return;
    }
    // Looks up this very state without the fallback, so giving the highlighted state its first
    // label leaves the normal label in place.
    if (TDNode* previous = static_cast<TDNode*>(m_pTitleLabelDispatchTable->objectForKey(state))) {
        removeChild(previous, true);
        m_pTitleLabelDispatchTable->removeObjectForKey(state);
    }
    if (titleLabel != nullptr) {
        m_pTitleLabelDispatchTable->setObject(titleLabel, state);
        // Hidden until needsLayout finds it to be the current state's label; otherwise the labels
        // of several states would show at once.
        titleLabel->setVisible(false);
        titleLabel->setAnchorPoint(TDPoint(0.5f, 0.5f));
        // One node may serve several states.
        if (titleLabel->getParent() != this) {
            // Order 1 puts titles above the backgrounds, which are added at the default order 0.
            addChild(titleLabel, 1);
        }
    }
    if (state == getState()) {
        needsLayout();
    }
}

void TDControlButton::setTitleTTFForState(const char* fontName, int state)
{
    // The new label starts with the state's title, or the normal one, and always at size 12, so a
    // size of its own has to be set after the font.
    TDString* title = getTitleForState(state);
    TDLabelTTF* label =
        TDLabelTTF::createWithString(title != nullptr ? title->getCString() : "", fontName, kTitleFontSize);
    if (label != nullptr) {
        setTitleLabelForState(label, state);
    }
}

std::string TDControlButton::getTitleTTFForState(int state)
{
    TDLabelTTF* label = dynamic_cast<TDLabelTTF*>(getTitleLabelForState(state));
    return label != nullptr ? label->getFontName() : "";
}

void TDControlButton::setTitleTTFSizeForState(float size, int state)
{
    // The label may be the normal state's, found through the fallback; resizing it then changes
    // every state that borrows it. Nothing is laid out here, so the background follows at the next
    // layout.
    if (TDLabelTTF* label = dynamic_cast<TDLabelTTF*>(getTitleLabelForState(state))) {
        label->setFontSize(size);
    }
}

float TDControlButton::getTitleTTFSizeForState(int state)
{
    // A label that is missing or not a TTF label gives 0.
    TDLabelTTF* label = dynamic_cast<TDLabelTTF*>(getTitleLabelForState(state));
    return label != nullptr ? label->getFontSize() : 0.0f;
}

void TDControlButton::setTitleBMFontForState(const char* fntFile, int state)
{
    TDString* title = getTitleForState(state);
    TDLabelBMFont* label = TDLabelBMFont::createWithString(title != nullptr ? title->getCString() : "", fntFile);
    if (label == nullptr) {
        logMessage("TDControlButton: no bitmap font '%s'; the title of state %d stays",
                   fntFile != nullptr ? fntFile : "", state);
        return;
    }
    setTitleLabelForState(label, state);
}

std::string TDControlButton::getTitleBMFontForState(int state)
{
    // A label of another kind, such as the TTF label made by init, gives an empty name.
    TDLabelBMFont* label = dynamic_cast<TDLabelBMFont*>(getTitleLabelForState(state));
    return label != nullptr ? label->getFntFile() : "";
}

TDScale9Sprite* TDControlButton::getBackgroundSpriteForState(int state)
{
    return static_cast<TDScale9Sprite*>(entryForState(m_pBackgroundSpriteDispatchTable, state));
}

void TDControlButton::setBackgroundSpriteForState(TDScale9Sprite* sprite, int state)
{
    if (m_pBackgroundSpriteDispatchTable == nullptr) {
        return;
    }
    // As with labels, only this state's own entry is replaced, never the normal one it may have
    // been borrowing.
    if (TDNode* previous = static_cast<TDNode*>(m_pBackgroundSpriteDispatchTable->objectForKey(state))) {
        removeChild(previous, true);
        m_pBackgroundSpriteDispatchTable->removeObjectForKey(state);
    }
    if (sprite != nullptr) {
        m_pBackgroundSpriteDispatchTable->setObject(sprite, state);
        sprite->setVisible(false);
        sprite->setAnchorPoint(TDPoint(0.5f, 0.5f));
        if (sprite->getParent() != this) {
            addChild(sprite);
        }
        // A preferred size of 0 by 0 means the layout fits the sprite to the title, so nothing is
        // passed on. With 100 by 40 the sprite is set to 101 by 41 and then to 100 by 40, which
        // makes the second call a real change.
        if (m_preferredSize.width != 0 || m_preferredSize.height != 0) {
            // A size it already has would not place its slices again.
            sprite->setPreferredSize(TDSize(m_preferredSize.width + 1, m_preferredSize.height + 1));
            sprite->setPreferredSize(m_preferredSize);
        }
    }
    if (state == getState()) {
        needsLayout();
    }
}

void TDControlButton::setBackgroundSpriteFrameForState(TDSpriteFrame* frame, int state)
{
    // If no sprite comes of the frame, the state keeps the background it has.
    if (TDScale9Sprite* sprite = TDScale9Sprite::createWithSpriteFrame(frame)) {
        setBackgroundSpriteForState(sprite, state);
    }
}

// ---- look ----

void TDControlButton::setPreferredSize(const TDSize& size)
{
    // Only zero on both sides turns fitting on. A size such as 200 by 0 counts as fixed, and
    // needsLayout takes a side that the sprite reports as zero from the title.
    if (size.width == 0 && size.height == 0) {
        m_bDoesAdjustBackgroundImage = true;
    } else {
        m_bDoesAdjustBackgroundImage = false;
        if (m_pBackgroundSpriteDispatchTable != nullptr) {
            // Sprites of all states get the size, so the button does not change size when its
            // state does.
            for (const TDDictElement* element : *m_pBackgroundSpriteDispatchTable) {
                static_cast<TDScale9Sprite*>(element->getObject())->setPreferredSize(size);
            }
        }
    }
    m_preferredSize = size;
    needsLayout();
}

void TDControlButton::setLabelAnchorPoint(const TDPoint& anchorPoint)
{
    m_labelAnchorPoint = anchorPoint;
    if (m_pTitleLabel != nullptr) {
        m_pTitleLabel->setAnchorPoint(anchorPoint);
    }
}

void TDControlButton::setMargins(int marginH, int marginV)
{
    m_marginH = marginH;
    m_marginV = marginV;
    needsLayout();
}

void TDControlButton::setOpacity(GLubyte opacity)
{
    TDControl::setOpacity(opacity);
    // Hidden sprites are included, so that a change of state does not bring back an older opacity.
    if (m_pBackgroundSpriteDispatchTable != nullptr) {
        for (const TDDictElement* element : *m_pBackgroundSpriteDispatchTable) {
            static_cast<TDScale9Sprite*>(element->getObject())->setOpacity(opacity);
        }
    }
}

GLubyte TDControlButton::getOpacity() const
{
    return TDControl::getOpacity();
}

// ---- control ----

void TDControlButton::setEnabled(bool enabled)
{
    TDControl::setEnabled(enabled);
    needsLayout();
}

void TDControlButton::setSelected(bool selected)
{
    TDControl::setSelected(selected);
    needsLayout();
}

// The state is set before the base call because that call already lays the button out and leaves
// m_eState alone. Passing false on a disabled button gives state 4, not 1.
void TDControlButton::setHighlighted(bool highlighted)
{
    // Letting go of a button disabled meanwhile must not make it look enabled.
    m_eState = highlighted ? kTDControlStateHighlighted : isEnabled() ? kTDControlStateNormal : kTDControlStateDisabled;
    TDControl::setHighlighted(highlighted);
    // A press let go within 0.05 seconds would otherwise leave two zooms pulling at the scale at
    // once.
    stopActionByTag(kZoomActionTag);
    needsLayout();
    if (m_bZoomOnTouchDown) {
        // A disabled or selected button is not enlarged; the action then takes it back to 1.0 even
        // when highlighted is true.
        const float scale = isHighlighted() && isEnabled() && !isSelected() ? kZoomScale : 1.0f;
        TDAction* zoom = TDScaleTo::create(kZoomDuration, scale);
        zoom->setTag(kZoomActionTag);
        runAction(zoom);
    }
}

// Refills the label and sprite slots from the tables for the current state, writes title and
// colour into the label, sizes the background from the title or the preferred size, and takes the
// box around both as the button's content size. The order matters: the text decides the title's
// size, that can decide the background's, and both decide where the centre is.
void TDControlButton::needsLayout()
{
    if (!m_bParentInited) {
        return;
    }
    // Hidden before the slots are refilled: once they point to the new state's nodes, the old ones
    // could no longer be reached from here and would stay on screen.
    if (m_pTitleLabel != nullptr) {
        m_pTitleLabel->setVisible(false);
    }
    if (m_pBackgroundSprite != nullptr) {
        m_pBackgroundSprite->setVisible(false);
    }
    setLabelAnchorPoint(m_labelAnchorPoint);

    const int state = getState();
    assignRetained(m_pCurrentTitle, getTitleForState(state));
    m_currentTitleColor = getTitleColorForState(state);

    setTitleLabel(getTitleLabelForState(state));
    if (m_pTitleLabel != nullptr) {
        TDLabelProtocol* text = dynamic_cast<TDLabelProtocol*>(m_pTitleLabel);
        // One label can serve several states, so its text and colour are written at each layout. A
        // null title leaves the text as it is.
        if (text != nullptr && m_pCurrentTitle != nullptr) {
            text->setString(m_pCurrentTitle->getCString());
        }
        if (TDRGBAProtocol* tinted = dynamic_cast<TDRGBAProtocol*>(m_pTitleLabel)) {
            tinted->setColor(m_currentTitleColor);
        }
        // A provisional place, from the old content size. It puts title and background on a common
        // centre so that their boxes can be joined below.
        m_pTitleLabel->setPosition(centreOf(getContentSize()));
    }
    setBackgroundSprite(getBackgroundSpriteForState(state));
    if (m_pBackgroundSprite != nullptr) {
        m_pBackgroundSprite->setPosition(centreOf(getContentSize()));
    }

    // Measured only now, because the new text may have changed the label's size.
    const TDSize titleSize = m_pTitleLabel != nullptr ? m_pTitleLabel->boundingBox().size : TDSize(0, 0);
    if (m_pBackgroundSprite != nullptr) {
        if (m_bDoesAdjustBackgroundImage) {
            // Margins count on both sides: a title of 80 by 20 with margins 10 and 5 gets a
            // background of 100 by 30.
            m_pBackgroundSprite->setContentSize(
                TDSize(titleSize.width + 2 * m_marginH, titleSize.height + 2 * m_marginV));
        } else {
            // A side that is not set comes from the title: 200 by 0 with a title of 80 by 20
            // becomes 200 by 20. Margins play no part here.
            TDSize preferred = m_pBackgroundSprite->getPreferredSize();
            if (preferred.width <= 0) {
                preferred.width = titleSize.width;
            }
            if (preferred.height <= 0) {
                preferred.height = titleSize.height;
            }
            m_pBackgroundSprite->setContentSize(preferred);
        }
    }

    const TDRect titleBox = m_pTitleLabel != nullptr ? m_pTitleLabel->boundingBox() : kRectZero;
    const TDRect backgroundBox = m_pBackgroundSprite != nullptr ? m_pBackgroundSprite->boundingBox() : kRectZero;
    // With both centred on the same point, a background of 100 by 30 around a title of 80 by 20
    // gives a button of 100 by 30; a title wider than its background widens the button.
    setContentSize(rectUnion(titleBox, backgroundBox).size);

    if (m_pTitleLabel != nullptr) {
        // The content size has just changed, so both are centred again before they are shown.
        m_pTitleLabel->setPosition(centreOf(getContentSize()));
        m_pTitleLabel->setVisible(true);
    }
    if (m_pBackgroundSprite != nullptr) {
        m_pBackgroundSprite->setPosition(centreOf(getContentSize()));
        m_pBackgroundSprite->setVisible(true);
    }
}

// ---- touches ----

bool TDControlButton::tdTouchBegan(TDTouch* touch, TDEvent* /*event*/)
{
    // isTouchInside looks only at the bounding box, so a hidden button, or one under a hidden
    // ancestor, has to be refused separately.
    if (!isTouchInside(touch) || !isEnabled() || !isVisible() || !hasVisibleParents()) {
        return false;
    }
    m_bIsPushed = true;
    setHighlighted(true);
    // Sending comes last in each touch handler: an action may remove the button, and the release
    // at the end of the send may then destroy it.
    sendActionsForControlEvents(kTDControlEventTouchDown);
    return true;
}

void TDControlButton::tdTouchMoved(TDTouch* touch, TDEvent* /*event*/)
{
    // Becoming disabled or selected in mid-press drops the highlight, and moves send no event
    // while that lasts.
    if (!isEnabled() || !m_bIsPushed || isSelected()) {
        if (isHighlighted()) {
            setHighlighted(false);
        }
        return;
    }
    const bool inside = isTouchInside(touch);
    // The highlight remembers whether the last move was inside. A press dragged within the button,
    // out, further away and back sends DragInside, DragExit, DragOutside and DragEnter.
    const bool highlighted = isHighlighted();
    if (inside && !highlighted) {
        setHighlighted(true);
        sendActionsForControlEvents(kTDControlEventTouchDragEnter);
    } else if (inside && highlighted) {
        sendActionsForControlEvents(kTDControlEventTouchDragInside);
    } else if (!inside && highlighted) {
        setHighlighted(false);
        sendActionsForControlEvents(kTDControlEventTouchDragExit);
    } else {
        sendActionsForControlEvents(kTDControlEventTouchDragOutside);
    }
}

void TDControlButton::tdTouchEnded(TDTouch* touch, TDEvent* /*event*/)
{
    m_bIsPushed = false;
    // Done before any event goes out, so that actions find the button released.
    setHighlighted(false);
    if (!isEnabled()) {
        // Disabled while pressed: the press does not count.
        sendActionsForControlEvents(kTDControlEventTouchCancel);
    } else if (isTouchInside(touch)) {
        sendActionsForControlEvents(kTDControlEventTouchUpInside);
    } else {
        sendActionsForControlEvents(kTDControlEventTouchUpOutside);
    }
}

void TDControlButton::tdTouchCancelled(TDTouch* /*touch*/, TDEvent* /*event*/)
{
    m_bIsPushed = false;
    setHighlighted(false);
    // Sent wherever the touch was, so a cancelled press never counts as a touch up.
    sendActionsForControlEvents(kTDControlEventTouchCancel);
}

}  // namespace tide::extension
