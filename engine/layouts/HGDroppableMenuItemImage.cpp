/*
 * Keeps a menu item's content node as its child and reports changes to a handler. setContent
 * removes the old child, adds the new one and then calls contentChanged, while canAcceptContent
 * puts a drop to the accept handler. Both targets are weak references, looked up again at each
 * call.
 */
#include "engine/layouts/HGDroppableMenuItemImage.h"

#include "engine/core/TDAction.h"

using tide::TDNode;
using tide::TDObject;

HGDroppableMenuItemImage* HGDroppableMenuItemImage::create()
{
    HGDroppableMenuItemImage* item = new HGDroppableMenuItemImage();
    return tide::autoreleased(item, item->init());
}

void HGDroppableMenuItemImage::setContent(TDNode* node)
{
    TDNode* old = m_pContent;
    // The extra reference keeps the old node alive past its removal, so that the handler can still
    // be given it when the slot is emptied.
    if (old != nullptr) {
        old->retain();
        removeChild(old, true);
        m_pContent = nullptr;
    }
    if (node == nullptr) {
        if (old != nullptr) {
            contentChanged(old);
            old->release();
        }
        return;
    }
    if (old != nullptr) {
        old->release();
    }
    // Set before the handler runs, so getContent already answers with the new node there.
    m_pContent = node;
    addChild(node);
    contentChanged(node);
}

bool HGDroppableMenuItemImage::canAcceptContent(HGDroppable* source, TDNode* node)
{
    TDObject* target = m_acceptTarget.get();
    if (target == nullptr || m_pfnAccept == nullptr) {
        return true;
    }
    return (target->*m_pfnAccept)(source, node, this);
}

void HGDroppableMenuItemImage::setAcceptHandler(TDObject* target, SEL_DropAccept selector)
{
    // Half a pair counts as none and clears both parts.
    const bool set = target != nullptr && selector != nullptr;
    m_acceptTarget = tide::TDWeakRef(set ? target : nullptr);
    m_pfnAccept = set ? selector : nullptr;
}

void HGDroppableMenuItemImage::setContentChangedHandler(TDObject* target, SEL_DropContentChanged selector)
{
    const bool set = target != nullptr && selector != nullptr;
    m_changedTarget = tide::TDWeakRef(set ? target : nullptr);
    m_pfnChanged = set ? selector : nullptr;
}

void HGDroppableMenuItemImage::contentChanged(TDNode* node)
{
    TDObject* target = m_changedTarget.get();
    if (target != nullptr && m_pfnChanged != nullptr) {
        (target->*m_pfnChanged)(this, node);
    }
}
