/*
 * Carries one content node from slot to slot. begin takes it out of its source slot and hangs it
 * under the running scene, follow moves it, and drop or cancel ends the drag through settleInto. A
 * non-null m_pDraggedNode marks a drag under way; the source fields are set and cleared along with
 * it. A refused drop changes nothing, so the caller can try again or cancel.
 */
#include "engine/layouts/HGDragSession.h"

#include "engine/core/TDArray.h"
#include "engine/core/TDDirector.h"
#include "engine/core/TDNode.h"
#include "engine/core/TDScene.h"
#include "engine/layouts/HGDroppable.h"

using tide::TDNode;
using tide::TDPoint;

HGDragSession::~HGDragSession()
{
    cancel();
}

bool HGDragSession::begin(HGDroppable* slot, const TDPoint& point)
{
    TDNode* content = slot != nullptr ? slot->getContent() : nullptr;
    tide::TDDirector* director = tide::TDDirector::peekSharedDirector();
    tide::TDScene* scene = director != nullptr ? director->getRunningScene() : nullptr;
    // Tested before cancel, so a begin that fails leaves an earlier drag running.
    if (content == nullptr || scene == nullptr) {
        return false;
    }
    cancel();
    // Must come before setContent(nullptr), as the slot may own the last reference.
    content->retain();
    m_pDraggedNode = content;
    m_pSourceSlot = slot;
    // A slot that is an object stays alive until the content is back or elsewhere.
    m_pSourceHolder = dynamic_cast<tide::TDObject*>(slot);
    // Null for a slot that is no TDObject; such a slot must outlive the drag by itself.
    if (m_pSourceHolder != nullptr) {
        m_pSourceHolder->retain();
    }
    m_tSourcePosition = content->getPosition();
    slot->setContent(nullptr);
    if (content->getParent() != nullptr) {
        content->removeFromParentAndCleanup(false);
    }
    content->setPosition(point);
    scene->addChild(content, kDragZOrder);
    return true;
}

void HGDragSession::follow(const TDPoint& point)
{
    if (m_pDraggedNode != nullptr) {
        m_pDraggedNode->setPosition(point);
    }
}

bool HGDragSession::drop(tide::TDTouch* touch, const SlotFinder& finder)
{
    tide::TDDirector* director = tide::TDDirector::peekSharedDirector();
    tide::TDScene* scene = director != nullptr ? director->getRunningScene() : nullptr;
    if (m_pDraggedNode == nullptr || scene == nullptr) {
        return false;
    }
    HGDroppable* target = findDroppableAt(scene, touch, finder);
    // Only the first slot found is asked; its refusal does not send the search on to another.
    if (target == nullptr || !target->canAcceptContent(m_pSourceSlot, m_pDraggedNode)) {
        return false;
    }
    settleInto(target);
    return true;
}

void HGDragSession::cancel()
{
    if (m_pDraggedNode != nullptr) {
        settleInto(m_pSourceSlot);
    }
}

void HGDragSession::settleInto(HGDroppable* slot)
{
    TDNode* content = m_pDraggedNode;
    tide::TDObject* holder = m_pSourceHolder;
    // Cleared before setContent, whose handlers may call back into this session and must find no
    // drag under way.
    m_pDraggedNode = nullptr;
    m_pSourceSlot = nullptr;
    m_pSourceHolder = nullptr;
    if (content->getParent() != nullptr) {
        content->removeFromParentAndCleanup(false);
    }
    content->setPosition(m_tSourcePosition);
    slot->setContent(content);
    content->release();
    // Last, because the slot may be this very object and setContent has to finish on it first.
    if (holder != nullptr) {
        holder->release();
    }
}

HGDroppable* HGDragSession::findDroppableAt(TDNode* node, tide::TDTouch* touch, const SlotFinder& finder)
{
    tide::TDArray* children = node->getChildren();
    if (children == nullptr) {
        return nullptr;
    }
    for (tide::TDObject* object : *children) {
        TDNode* child = static_cast<TDNode*>(object);
        // The finder sees hidden children too; visibility only decides whether the walk goes
        // deeper.
        if (HGDroppable* slot = finder(child, touch)) {
            return slot;
        }
        if (child->isVisible()) {
            if (HGDroppable* slot = findDroppableAt(child, touch, finder)) {
                return slot;
            }
        }
    }
    return nullptr;
}
