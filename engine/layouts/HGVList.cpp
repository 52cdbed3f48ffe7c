/*
 * Stacks items from top to bottom in a container that scrolls vertically, with a scroll bar that
 * fades in for a touch. The y axis points up, so the newest item sits at the container's bottom;
 * each addition lifts the older items and lowers the container by the same amount, which keeps
 * them in place on screen. Touches go through m_drag, between lowLimit (the content's top is
 * shown) and highLimit (its end), and letGo chooses where the glide stops. The list's height must
 * be set before the first item, because the container is placed from it.
 */
#include "engine/layouts/HGVList.h"

#include <algorithm>
#include <vector>

#include "base/TDLog.h"
#include "engine/core/TDAction.h"
#include "engine/core/TDActionInterval.h"
#include "engine/core/TDAffineTransform.h"
#include "engine/core/TDArray.h"
#include "engine/core/TDNodeRGBA.h"
#include "engine/layouts/HGListGuideDoor.h"
#include "engine/layouts/TDBRetain.h"
#include "engine/render/TDSprite.h"

using tide::TDArray;
using tide::TDNode;
using tide::TDObject;
using tide::TDPoint;
using tide::TDRect;
using tide::TDSize;
using tide::TDSprite;

namespace {

constexpr tide::tdColor4B kScrollBarColour = {158, 58, 50, 255};
constexpr float kScrollBarWidth = 15.0f;
constexpr float kScrollBarHeight = 107.0f;

}  // namespace

HGVList* HGVList::create()
{
    HGVList* list = new HGVList();
    return tide::autoreleased(list, list->init());
}

HGVList::~HGVList()
{
    // Gives back the references taken through assignRetained.
    safeRelease(m_pContainer);
    safeRelease(m_pTiledBackground);
    safeRelease(m_pScrollBar);
}

bool HGVList::init()
{
    if (!HGUILayer::init()) {
        return false;
    }
    tide::extension::assignRetained(m_pContainer, addItemContainer());
    tide::TDLayerColor* bar = tide::TDLayerColor::create(kScrollBarColour);
    if (bar == nullptr) {
        return false;
    }
    bar->setPosition(TDPoint(0, 0));
    bar->setContentSize(TDSize(kScrollBarWidth, kScrollBarHeight));
    setScrollBar(bar);
    setTouchEnabled(true);
    return true;
}

void HGVList::addItem(TDNode* node)
{
    if (node == nullptr) {
        tide::logMessage("HGVList: no item to add (a cell that failed to load is skipped)");
        return;
    }
    const TDRect box = node->boundingBox();
    // The gap is part of the item's share and lies above it, so the first item has one too.
    const float height = m_fItemSpacing + box.size.height;
    TDArray* children = m_pContainer->getChildren();
    if (children != nullptr && children->count() > 0) {
        for (TDObject* child : *children) {
            TDNode* item = static_cast<TDNode*>(child);
            item->setPositionY(item->getPositionY() + height);
        }
    } else {
        // The first item starts from the list's top edge, wherever a drag or removeAllItems left
        // the container.
        m_pContainer->setPositionY(getContentSize().height);
    }
    // In a list 400 high without spacing, a first item of 100 puts the container at 300. A second
    // of 50 lifts the first to 50 and lowers the container to 250, so the first still shows at
    // 300.
    m_pContainer->setPositionY(m_pContainer->getPositionY() - height);
    // Puts the lower left corner of the node's box at the container's origin whatever its anchor:
    // a 100 by 60 node anchored at its centre ends at (50, 30).
    node->setPosition(node->getPosition() - box.origin);
    m_pContainer->addChild(node);
    const TDSize& size = m_pContainer->getContentSize();
    m_pContainer->setContentSize(TDSize(std::max(size.width, box.size.width), size.height + height));
    // The background's length depends on the content's, so it is fitted again only after the
    // container's size has changed.
    if (m_pTiledBackground != nullptr && !m_pContainer->getContentSize().equals(m_tLastContainerSize)) {
        fitTiledBackground();
    }
}

void HGVList::addItems(const std::vector<TDNode*>& nodes)
{
    // Each item's place once all are in: the items already there rise by the height of all the
    // new ones, and each new one by the heights of those after it.
    std::vector<float> heights;
    heights.reserve(nodes.size());
    float added = 0;
    bool anyNode = false;
    for (TDNode* node : nodes) {
        if (node == nullptr) {
            tide::logMessage("HGVList: no item to add (a cell that failed to load is skipped)");
            // Keeps heights in step with nodes, as the second loop reads both by the same index.
            heights.push_back(0);
            continue;
        }
        anyNode = true;
        heights.push_back(m_fItemSpacing + node->boundingBox().size.height);
        added += heights.back();
    }
    // Without this, a batch of nulls would still move an empty container to the list's top edge.
    if (!anyNode) {
        return;
    }
    TDArray* children = m_pContainer->getChildren();
    const bool hadItems = children != nullptr && children->count() > 0;
    if (hadItems) {
        for (TDObject* child : *children) {
            TDNode* item = static_cast<TDNode*>(child);
            item->setPositionY(item->getPositionY() + added);
        }
    } else {
        m_pContainer->setPositionY(getContentSize().height);
    }
    float width = m_pContainer->getContentSize().width;
    float below = added;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        TDNode* node = nodes[i];
        if (node == nullptr) {
            continue;
        }
        // For nodes of 100 and 50 without spacing, added is 150: the first lands at 50 and the
        // second at 0, just as two addItem calls would leave them.
        below -= heights[i];
        const TDRect box = node->boundingBox();
        node->setPosition(node->getPosition() - box.origin + TDPoint(0, below));
        m_pContainer->addChild(node);
        width = std::max(width, box.size.width);
    }
    m_pContainer->setPositionY(m_pContainer->getPositionY() - added);
    m_pContainer->setContentSize(TDSize(width, m_pContainer->getContentSize().height + added));
    if (m_pTiledBackground != nullptr && !m_pContainer->getContentSize().equals(m_tLastContainerSize)) {
        fitTiledBackground();
    }
}

void HGVList::removeAllItems()
{
    m_drag.empty(m_pContainer);
}

void HGVList::setTiledBackground(TDSprite* sprite)
{
    // The null test comes second, so that null still removes the old sprite but is not fitted.
    if (replaceTiledBackground(m_pTiledBackground, sprite) && sprite != nullptr) {
        fitTiledBackground();
    }
}

void HGVList::fitTiledBackground()
{
    const TDPoint& at = m_pContainer->getPosition();
    m_pTiledBackground->setPosition(TDPoint(at.x, at.y - HGListDrag::kBackgroundOverhang));
    // The rectangle may exceed the texture, which then repeats: content 1000 high gives 3048, so
    // the pattern goes on past both ends while the rubber band stretches.
    m_pTiledBackground->setTextureRect(TDRect(
        0, 0, getContentSize().width, m_pContainer->getContentSize().height + 2 * HGListDrag::kBackgroundOverhang));
    m_tLastContainerSize = m_pContainer->getContentSize();
}

void HGVList::setScrollBar(TDNode* bar)
{
    if (bar == m_pScrollBar) {
        return;
    }
    if (m_pScrollBar != nullptr) {
        removeChild(m_pScrollBar, true);
    }
    tide::extension::assignRetained(m_pScrollBar, bar);
    if (bar == nullptr) {
        return;
    }
    bar->setAnchorPoint(TDPoint(0, 0));
    // The bar stays invisible until a touch fades it in; a node without this protocol keeps its
    // own look.
    if (tide::TDRGBAProtocol* rgba = dynamic_cast<tide::TDRGBAProtocol*>(bar)) {
        rgba->setOpacity(0);
    }
    addChild(bar);
}

void HGVList::fadeScrollBar(unsigned char opacity)
{
    if (m_pScrollBar != nullptr) {
        // A fade still running from the last touch would fight this one.
        m_pScrollBar->stopAllActions();
        m_pScrollBar->runAction(tide::TDFadeTo::create(m_fScrollBarFadeDuration, opacity));
    }
}

float HGVList::lowLimit()
{
    // The container's y at which the content's top meets the list's top. In a list 400 high,
    // content of 1000 gives -600 and content of 100 gives 300.
    return getContentSize().height - m_pContainer->getContentSize().height;
}

float HGVList::highLimit()
{
    // Content taller than the list ends at 0, its bottom on the list's bottom. Shorter content
    // makes both limits equal, so it always returns to the top.
    return std::max(0.0f, lowLimit());
}

bool HGVList::tdTouchBegan(tide::TDTouch* touch, tide::TDEvent* event)
{
    const TDPoint point = touch->getLocation();
    // Begun even for a touch refused below, so that movement is measured from this touch and not
    // from an earlier one.
    m_drag.begin(point);
    if (!isVisible() || !getViewRect().containsPoint(point) || !m_bScrollEnabled || isNewbieGuideShown()) {
        m_drag.setActive(false);
        return false;
    }
    m_drag.claim(m_pContainer, m_pTiledBackground);
    fadeScrollBar(255);
    return true;
}

void HGVList::tdTouchMoved(tide::TDTouch* touch, tide::TDEvent* event)
{
    const TDPoint point = touch->getLocation();
    if (m_drag.moveFinger(point, m_bScrollEnabled, m_bKeepDragOutsideView, getViewRect(), m_pContainer,
                          m_pTiledBackground, lowLimit(), highLimit())) {
        letGo(point);
    }
}

void HGVList::tdTouchEnded(tide::TDTouch* touch, tide::TDEvent* event)
{
    if (m_drag.isFree(m_bScrollEnabled)) {
        letGo(touch->getLocation());
    }
}

void HGVList::letGo(const TDPoint& point)
{
    float target = m_drag.flingTarget(point, m_pContainer);
    TDArray* children = m_pContainer->getChildren();
    // The rule's answer replaces the search among the items and is still clamped to the range
    // below.
    if (m_bSnapToItems && m_snapRule) {
        target = m_snapRule(target);
    } else if (m_bSnapToItems && children != nullptr && children->count() > 0) {
        // The item boundary nearest the target meets the list's top edge.
        const float shift = getContentSize().height - m_pContainer->getContentSize().height;
        std::vector<float> boundaries;
        for (TDObject* child : *children) {
            TDNode* item = static_cast<TDNode*>(child);
            boundaries.push_back(item->getPositionY() - item->getContentSize().height * item->getAnchorPoint().y +
                                 shift);
        }
        // The count test above keeps boundaries from being empty, so nearest cannot answer -1
        // here.
        target = boundaries[HGListDrag::nearest(boundaries, target)];
    }
    const float low = lowLimit();
    const float high = highLimit();
    target = std::max(low, std::min(high, target));
    // Clamping yields low or high itself, so exact comparison works. When the limits are equal
    // only didScrollToStart runs. Both hooks run at the release, before the glide has moved
    // anything.
    if (target == low) {
        didScrollToStart();
    } else if (target == high) {
        didScrollToEnd();
    }
    m_drag.glide(m_pContainer, m_pTiledBackground, target);
    fadeScrollBar(0);
}

void HGVList::draw()
{
    // Done at each draw, because a glide moves the container without calling the list.
    if (m_bClipEnabled) {
        hideItemsOutside(m_pContainer, HGListDrag::Axis::Y);
    }
    placeScrollBar();
    HGUILayer::draw();
}
void HGVList::placeScrollBar()
{
    // The bar keeps its last place while the list is held still.
    if (m_pScrollBar == nullptr || !m_bScrollEnabled || isNewbieGuideShown()) {
        return;
    }
    const float listHeight = getContentSize().height;
    const float barHeight = m_pScrollBar->getContentSize().height;
    const float low = lowLimit();
    const float high = highLimit();
    float offset = 0;
    // Also guards the division below: only content taller than the list makes low and high differ.
    if (m_pContainer->getContentSize().height > listHeight) {
        // Clamped so that the bar stops at its end while the rubber band carries the container
        // further.
        const float y = std::max(low, std::min(high, m_pContainer->getPositionY()));
        // With a list of 400, a bar of 107 and content of 1000, a container at -300 is halfway
        // from -600 to 0, so the bar stands 146.5 below its top place.
        offset = (y - low) / (high - low) * (listHeight - barHeight);
    }
    m_pScrollBar->setPosition(
        TDPoint(getContentSize().width - m_pScrollBar->getContentSize().width, listHeight - barHeight - offset));
}
