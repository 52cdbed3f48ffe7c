/*
 * Lays items out from left to right in a container and scrolls them by moving that container
 * between lowLimit() and 0. Touches feed m_drag; when the finger lets go, letGo picks a resting
 * place, normally at an item's left edge, and glides there. That item becomes the current one,
 * which drawIndicator marks with its own template in a row of marks.
 */
#include "engine/layouts/HGHList.h"

#include <algorithm>
#include <vector>

#include "base/TDLog.h"
#include "engine/core/TDAction.h"
#include "engine/core/TDAffineTransform.h"
#include "engine/core/TDArray.h"
#include "engine/core/TDMatrix.h"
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

// Each indicator mark takes its width times this, the golden ratio, so marks keep a gap.
constexpr float kMarkSpacing = 1.618f;

}  // namespace

HGHList* HGHList::create()
{
    HGHList* list = new HGHList();
    return tide::autoreleased(list, list->init());
}

// The indicator node is a child and the current item a plain pointer, so neither is released here.
HGHList::~HGHList()
{
    safeRelease(m_pContainer);
    safeRelease(m_pTiledBackground);
    safeRelease(m_pIndicatorTemplate);
    safeRelease(m_pCurrentIndicatorTemplate);
}

bool HGHList::init()
{
    if (!HGUILayer::init()) {
        return false;
    }
    tide::extension::assignRetained(m_pContainer, addItemContainer());
    m_pIndicatorNode = TDNode::create();
    // Kept invisible because it is not drawn as a child: drawIndicator only borrows its transform.
    // The anchor at half its width centres the row of marks.
    m_pIndicatorNode->setVisible(false);
    m_pIndicatorNode->setAnchorPoint(TDPoint(0.5f, 0));
    m_pIndicatorNode->setPosition(TDPoint(getContentSize().width / 2, 0));
    addChild(m_pIndicatorNode, 1000);
    setTouchEnabled(true);
    return true;
}

int HGHList::addItem(TDNode* node)
{
    if (node == nullptr) {
        tide::logMessage("HGHList: no item to add (a cell that failed to load is skipped)");
        return m_nItemCount;
    }
    // Cut to whole points, so 7.8 becomes 7; the first item gets no gap before it.
    const float spacing = m_bIsFirstItem ? 0.0f : static_cast<float>(static_cast<int>(m_fItemSpacing));
    m_bIsFirstItem = false;
    const TDRect box = node->boundingBox();
    const TDSize size = m_pContainer->getContentSize();
    // Shifts the node by its bounding box, so its anchor does not matter. With a container 100
    // wide, a gap of 10 and a box 40 wide starting at -20, the node moves by 130, its box starts
    // at 110 and the container grows to 150. The top edge meets the list's top.
    node->setPosition(node->getPosition() + TDPoint(size.width + spacing - box.origin.x,
                                                    getContentSize().height - box.origin.y - box.size.height));
    m_pContainer->addChild(node);
    m_pContainer->setContentSize(TDSize(size.width + spacing + box.size.width, std::max(size.height, box.size.height)));
    if (m_pCurrentItem == nullptr) {
        m_pCurrentItem = node;
    }
    return ++m_nItemCount;
}

int HGHList::removeAllItems()
{
    m_drag.empty(m_pContainer);
    m_pCurrentItem = nullptr;
    return 0;
}

TDNode* HGHList::getCurrentItem()
{
    TDArray* items = m_pContainer->getChildren();
    // The pointer is not retained, so it counts only while the container still has that child.
    return items != nullptr && items->containsObject(m_pCurrentItem) ? m_pCurrentItem : nullptr;
}

void HGHList::setTiledBackground(TDSprite* sprite)
{
    if (!replaceTiledBackground(m_pTiledBackground, sprite) || sprite == nullptr) {
        return;
    }
    const TDPoint& at = m_pContainer->getPosition();
    // Starts one overhang to the left and is two overhangs wider, so it reaches past both ends. It
    // is measured now: items added later do not widen it.
    sprite->setPosition(TDPoint(at.x - HGListDrag::kBackgroundOverhang, at.y));
    sprite->setTextureRect(TDRect(0, 0, m_pContainer->getContentSize().width + 2 * HGListDrag::kBackgroundOverhang,
                                  getContentSize().height));
}

void HGHList::setIndicatorTemplates(TDNode* plain, TDNode* current)
{
    tide::extension::assignRetained(m_pIndicatorTemplate, plain);
    tide::extension::assignRetained(m_pCurrentIndicatorTemplate, current);
}

float HGHList::lowLimit()
{
    // A 300 wide list with 800 of content may scroll to -500; content of 200 gives 0, so there is
    // no way to travel.
    return std::min(0.0f, getContentSize().width - m_pContainer->getContentSize().width);
}

bool HGHList::tdTouchBegan(tide::TDTouch* touch, tide::TDEvent* event)
{
    const TDPoint point = touch->getLocation();
    m_drag.begin(point);
    // A touch outside the view is refused, and the drag just begun is switched off again.
    if (!getViewRect().containsPoint(point)) {
        m_drag.setActive(false);
        return false;
    }
    m_drag.claim(m_pContainer, m_pTiledBackground);
    return true;
}

void HGHList::tdTouchMoved(tide::TDTouch* touch, tide::TDEvent* event)
{
    const TDPoint point = touch->getLocation();
    if (m_drag.moveFinger(point, m_bScrollEnabled, m_bKeepDragOutsideView, getViewRect(), m_pContainer,
                          m_pTiledBackground, lowLimit(), 0.0f)) {
        letGo(point);
    }
}

void HGHList::tdTouchEnded(tide::TDTouch* touch, tide::TDEvent* event)
{
    if (m_drag.isFree(m_bScrollEnabled)) {
        letGo(touch->getLocation());
    }
}

void HGHList::letGo(const TDPoint& point)
{
    float target = m_drag.flingTarget(point, m_pContainer);
    // A snap rule replaces the search below, and the current item then stays as it was.
    if (m_snapRule) {
        target = m_snapRule(target);
    } else {
        // The item whose left edge is nearest the target meets the list's left edge.
        std::vector<float> edges;
        // Each edge is the container position that brings its item to the list's left. Items at 0,
        // 110 and 220 give 0, -110 and -220, so a target of -130 picks -110 and the second item.
        std::vector<TDNode*> items;
        if (TDArray* children = m_pContainer->getChildren()) {
            for (TDObject* child : *children) {
                TDNode* item = static_cast<TDNode*>(child);
                edges.push_back(-item->boundingBox().origin.x);
                items.push_back(item);
            }
        }
        const int nearest = HGListDrag::nearest(edges, target);
        if (nearest >= 0) {
            target = edges[nearest];
            m_pCurrentItem = items[nearest];
        }
    }
    const float low = lowLimit();
    // Limited after the snap, since the last items may be unable to reach the left edge: with a
    // low limit of -150, a choice of -220 rests at -150, yet its item stays current.
    target = std::max(low, std::min(0.0f, target));
    // The limiting returns the bounds themselves, so exact comparison works. When all content
    // fits, both bounds are 0 and only the start is reported.
    if (target == 0.0f) {
        didScrollToStart();
    } else if (target == low) {
        didScrollToEnd();
    }
    m_drag.glide(m_pContainer, m_pTiledBackground, target);
}

void HGHList::draw()
{
    if (m_bClipEnabled) {
        hideItemsOutside(m_pContainer, HGListDrag::Axis::X);
    }
    drawIndicator();
    HGUILayer::draw();
}

void HGHList::drawIndicator()
{
    TDArray* children = m_pContainer->getChildren();
    if (m_pIndicatorTemplate == nullptr || m_pCurrentIndicatorTemplate == nullptr || children == nullptr) {
        return;
    }
    auto markOf = [this](TDObject* item) {
        return item == m_pCurrentItem ? m_pCurrentIndicatorTemplate : m_pIndicatorTemplate;
    };
    float width = 0;
    for (TDObject* item : *children) {
        width += markOf(item)->getContentSize().width * kMarkSpacing;
    }
    // Must precede transform(), because the anchor's offset depends on this width.
    m_pIndicatorNode->setContentSize(TDSize(width, m_pIndicatorNode->getContentSize().height));

    // Keeps the indicator's transform from reaching whatever is drawn afterwards.
    tide::matrixStackPush();
    m_pIndicatorNode->transform();
    float total = 0;
    int index = 0;
    for (TDObject* item : *children) {
        TDNode* mark = markOf(item);
        const float step = mark->getContentSize().width * kMarkSpacing;
        if (item == m_pCurrentItem || (index >= m_nFirstVisibleIndex && index <= m_nItemCount)) {
            // The two templates are moved and drawn again for item after item. Marks 10 wide take
            // steps of 16.18, so the first is placed at 8.09 and the second at 24.27.
            mark->setPosition(TDPoint(total + step * 0.5f, mark->getPosition().y));
            mark->visit();
        }
        if (index >= m_nFirstVisibleIndex && index < m_nItemCount) {
            total += step;
        }
        ++index;
    }
    tide::matrixStackPop();
}
