#pragma once

#include "engine/core/TDObject.h"

namespace tide::extension {

// A menu item's callback: a member function of the target taking the item.
typedef void (TDObject::*SEL_MenuHandler)(TDObject*);
// A control's event bits (touch down 1 ... value changed 256).
typedef unsigned int TDControlEvent;
// A control's callback: a member function taking the control and the event sent.
typedef void (TDObject::*SEL_TDControlHandler)(TDObject*, TDControlEvent);

// Implemented by screens: turns the callback names of their layout into member functions.
// Asked only with target == the screen itself or with the layout's owner.
class TDBSelectorResolver {
public:
    virtual ~TDBSelectorResolver() = default;

    // The menu item callback named so, or null when the target has none of that name.
    virtual SEL_MenuHandler resolveMenuItemSelector(TDObject* target, const char* selectorName) = 0;
    // The control callback named so, or null.
    virtual SEL_TDControlHandler resolveControlSelector(TDObject* target, const char* selectorName) = 0;
    // The timeline callback named so, or null (the default: screens resolve none).
    virtual SEL_CallFuncN resolveCallFuncSelector(TDObject* target, const char* selectorName) { return nullptr; }
};

}  // namespace tide::extension
