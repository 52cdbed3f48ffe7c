/*
 * Takes named properties meant for controls and buttons and turns each into one setter call. Every
 * override checks the node's type and the property's name; if either does not fit, it passes the
 * same arguments up, from the button loader to the control loader and then to TDNodeLoader.
 * Per-state names go through stateOf first, and its 0 sends them up the same way. The loaders keep
 * nothing between calls, so any order that matters lies in the button's own setters.
 */
#include "engine/layouts/TDControlButtonLoader.h"

#include <cstring>

#include "engine/core/TDString.h"
#include "engine/layouts/TDControlButton.h"

namespace tide::extension {

namespace {

// The control state a per-state name is for: "<base>|1", "|2" and "|3" are the normal,
// highlighted and disabled states; 0 when the name is not one of them.
int stateOf(const char* propertyName, const char* base)
{
    // The base has to be followed directly by the bar, which keeps names with a shared start
    // apart. For "titleTTF|2" the base "title" matches five characters but finds 'T' at index 5,
    // giving 0; the base "titleTTF" finds '|' at index 8, '2' at index 9 and the end at index 10,
    // giving the highlighted state.
    const size_t length = std::strlen(base);
    // The tests must stay in this order: each one proves the next character can be read, so a
    // short name such as "title" stops at its terminator.
    if (std::strncmp(propertyName, base, length) != 0 || propertyName[length] != '|' ||
        propertyName[length + 1] == '\0' || propertyName[length + 2] != '\0') {
        return 0;
    }
    // Callers take 0 as "not a per-state name", so a state added here must have a nonzero value.
    switch (propertyName[length + 1]) {
        case '1':
            return kTDControlStateNormal;
        case '2':
            return kTDControlStateHighlighted;
        case '3':
            return kTDControlStateDisabled;
        default:
            return 0;
    }
}

}  // namespace

// ---- TDControlLoader ----

void TDControlLoader::applyCheckProperty(TDNode* node, TDNode* parent, const char* propertyName, bool check,
                                         TDBReader* reader)
{
    // The cast gives null for a null node as well as for another type, and both cases go to the
    // base loader.
    TDControl* control = dynamic_cast<TDControl*>(node);
    if (control != nullptr && isNamed(propertyName, "enabled")) {
        control->setEnabled(check);
    } else if (control != nullptr && isNamed(propertyName, "selected")) {
        control->setSelected(check);
    } else {
        TDNodeLoader::applyCheckProperty(node, parent, propertyName, check, reader);
    }
}

void TDControlLoader::applyControlBlockProperty(TDNode* node, TDNode* parent, const char* propertyName,
                                                ControlBlockData* block, TDBReader* reader)
{
    TDControl* control = dynamic_cast<TDControl*>(node);
    if (control != nullptr && isNamed(propertyName, "tdControl")) {
        // The block is read without a check, so it must not be null once the name matches. Its
        // event value is cast, not translated, and so must already be in the control's own event
        // values.
        control->addTargetWithActionForControlEvents(block->target, block->selector,
                                                     static_cast<TDControlEvent>(block->controlEvents));
    } else {
        TDNodeLoader::applyControlBlockProperty(node, parent, propertyName, block, reader);
    }
}

// ---- TDControlButtonLoader ----

TDNode* TDControlButtonLoader::createNode(TDNode* /*parent*/, TDBReader* /*reader*/)
{
    // Starts as an empty title over an empty background, which the properties applied afterwards
    // fill in. The result can be null.
    return TDControlButton::create();
}

void TDControlButtonLoader::applyCheckProperty(TDNode* node, TDNode* parent, const char* propertyName, bool check,
                                               TDBReader* reader)
{
    TDControlButton* button = dynamic_cast<TDControlButton*>(node);
    if (button != nullptr && isNamed(propertyName, "zoomOnTouchDown")) {
        // Stores a flag only; nothing is laid out or animated at this point.
        button->setZoomOnTouchDown(check);
    } else {
        TDControlLoader::applyCheckProperty(node, parent, propertyName, check, reader);
    }
}

void TDControlButtonLoader::applyStringProperty(TDNode* node, TDNode* parent, const char* propertyName,
                                                const std::string& text, TDBReader* reader)
{
    TDControlButton* button = dynamic_cast<TDControlButton*>(node);
    const int state = stateOf(propertyName, "title");
    if (button != nullptr && state != 0) {
        // Empty text still becomes a string object, because a null title would remove the state's
        // title instead of emptying it.
        button->setTitleForState(TDString::create(text), state);
    } else {
        TDControlLoader::applyStringProperty(node, parent, propertyName, text, reader);
    }
}

void TDControlButtonLoader::applyFontNameProperty(TDNode* node, TDNode* parent, const char* propertyName,
                                                  const std::string& fontName, TDBReader* reader)
{
    TDControlButton* button = dynamic_cast<TDControlButton*>(node);
    const int state = stateOf(propertyName, "titleTTF");
    if (button != nullptr && state != 0) {
        // The setter makes a new label at size 12, so a state's font has to be applied before its
        // "titleTTFSize"; the other way round the size falls back to 12. The character pointer is
        // good only while fontName lives.
        button->setTitleTTFForState(fontName.c_str(), state);
    } else {
        TDControlLoader::applyFontNameProperty(node, parent, propertyName, fontName, reader);
    }
}

void TDControlButtonLoader::applyScaledFloatProperty(TDNode* node, TDNode* parent, const char* propertyName,
                                                     float value, TDBReader* reader)
{
    TDControlButton* button = dynamic_cast<TDControlButton*>(node);
    const int state = stateOf(propertyName, "titleTTFSize");
    if (button != nullptr && state != 0) {
        // The value is passed on as received; no scale is applied here.
        button->setTitleTTFSizeForState(value, state);
    } else {
        TDControlLoader::applyScaledFloatProperty(node, parent, propertyName, value, reader);
    }
}

void TDControlButtonLoader::applyColorProperty(TDNode* node, TDNode* parent, const char* propertyName,
                                               const tdColor3B& color, TDBReader* reader)
{
    TDControlButton* button = dynamic_cast<TDControlButton*>(node);
    const int state = stateOf(propertyName, "titleColor");
    if (button != nullptr && state != 0) {
        button->setTitleColorForState(color, state);
    } else {
        TDControlLoader::applyColorProperty(node, parent, propertyName, color, reader);
    }
}

void TDControlButtonLoader::applySpriteFrameProperty(TDNode* node, TDNode* parent, const char* propertyName,
                                                     TDSpriteFrame* spriteFrame, TDBReader* reader)
{
    TDControlButton* button = dynamic_cast<TDControlButton*>(node);
    const int state = stateOf(propertyName, "backgroundSpriteFrame");
    if (button != nullptr && state != 0) {
        // Tested inside the branch, not in the condition above: a matching name with a null frame
        // ends here and is not offered to the base loader as an unknown property.
        if (spriteFrame != nullptr) {
            button->setBackgroundSpriteFrameForState(spriteFrame, state);
        }
    } else {
        TDControlLoader::applySpriteFrameProperty(node, parent, propertyName, spriteFrame, reader);
    }
}

void TDControlButtonLoader::applyPointProperty(TDNode* node, TDNode* parent, const char* propertyName,
                                               const TDPoint& point, TDBReader* reader)
{
    TDControlButton* button = dynamic_cast<TDControlButton*>(node);
    // One anchor serves all states, so the name is matched whole, without a state suffix.
    if (button != nullptr && isNamed(propertyName, "labelAnchorPoint")) {
        button->setLabelAnchorPoint(point);
    } else {
        TDControlLoader::applyPointProperty(node, parent, propertyName, point, reader);
    }
}

void TDControlButtonLoader::applySizeProperty(TDNode* node, TDNode* parent, const char* propertyName,
                                              const TDSize& size, TDBReader* reader)
{
    TDControlButton* button = dynamic_cast<TDControlButton*>(node);
    // The key is matched with this exact spelling, single "r" included. With another spelling
    // here, properties of this name would fall through to the base loader and the size would never
    // be set.
    if (button != nullptr && isNamed(propertyName, "preferedSize")) {
        button->setPreferredSize(size);
    } else {
        TDControlLoader::applySizeProperty(node, parent, propertyName, size, reader);
    }
}

}  // namespace tide::extension
