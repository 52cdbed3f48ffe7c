#pragma once

#include "engine/core/TDWeakRef.h"
#include "engine/layouts/HGDroppable.h"
#include "engine/render/TDMenuItemImage.h"

// A handler asked whether a node dragged from the source slot may go into the slot.
typedef bool (tide::TDObject::*SEL_DropAccept)(HGDroppable* source, tide::TDNode* node, HGDroppable* slot);
#define dropaccept_selector(SELECTOR) static_cast<SEL_DropAccept>(&SELECTOR)
// A handler told that the slot's content changed: the new node, or the node that left.
typedef void (tide::TDObject::*SEL_DropContentChanged)(HGDroppable* slot, tide::TDNode* node);
#define dropchanged_selector(SELECTOR) static_cast<SEL_DropContentChanged>(&SELECTOR)

// An image menu item that is a slot of the drag-and-drop menu: it holds one content node as
// its child, asks its accept handler before it takes a dropped node (it takes any without
// one) and tells its content-changed handler of every change. The handlers' targets are not
// kept alive: a target that is gone is not called.
class HGDroppableMenuItemImage : public tide::TDMenuItemImage, public HGDroppable {
public:
    // Without images, target or selector; null when it cannot be initialised.
    static HGDroppableMenuItemImage* create();

    tide::TDNode* getContent() override { return m_pContent; }
    // The old content leaves the item (with cleanup). Emptying tells the handler of the node
    // that left; a new node becomes a child and the handler hears of it.
    void setContent(tide::TDNode* node) override;
    bool canAcceptContent(HGDroppable* source, tide::TDNode* node) override;
    // Both a target and a selector set the handler; anything else clears it.
    void setAcceptHandler(tide::TDObject* target, SEL_DropAccept selector);
    void setContentChangedHandler(tide::TDObject* target, SEL_DropContentChanged selector);

private:
    void contentChanged(tide::TDNode* node);

    tide::TDNode* m_pContent = nullptr;  // a child, or null
    tide::TDWeakRef m_acceptTarget;
    tide::TDWeakRef m_changedTarget;
    SEL_DropAccept m_pfnAccept = nullptr;
    SEL_DropContentChanged m_pfnChanged = nullptr;
};
