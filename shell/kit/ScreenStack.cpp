#include "shell/kit/ScreenStack.h"

#include <algorithm>
#include <functional>

#include "base/TDLog.h"
#include "engine/core/TDDirector.h"
#include "engine/core/TDNode.h"
#include "shell/kit/GameLayer.h"
#include "shell/kit/ScreenLayer.h"
#include "shell/kit/TouchPriority.h"

namespace {

// The deepest place with rows of its own; screens above it share its rows.
constexpr int kDeepestPlace =
    (TouchPriority::kLowestScreen - (TouchPriority::kLastOverlayRow + 1) - 2) / TouchPriority::kScreenStep;

tide::TDTouchDispatcher* stackDispatcher()
{
    tide::TDDirector* director = tide::TDDirector::peekSharedDirector();
    return director != nullptr ? director->getTouchDispatcher() : nullptr;
}

// The node and its ancestors, the root first.
std::vector<tide::TDNode*> chainOf(tide::TDNode* node)
{
    std::vector<tide::TDNode*> chain;
    for (tide::TDNode* at = node; at != nullptr; at = at->getParent()) {
        chain.push_back(at);
    }
    std::reverse(chain.begin(), chain.end());
    return chain;
}

// Whether sibling a is drawn before sibling b: the lower z-order first, then the one added
// first.
bool siblingDrawnBefore(tide::TDNode* a, tide::TDNode* b)
{
    if (a->getZOrder() != b->getZOrder()) {
        return a->getZOrder() < b->getZOrder();
    }
    return a->getOrderOfArrival() < b->getOrderOfArrival();
}

}  // namespace

bool ScreenStack::drawnBefore(tide::TDNode* a, tide::TDNode* b)
{
    if (a == nullptr || b == nullptr || a == b) {
        return false;
    }
    const std::vector<tide::TDNode*> first = chainOf(a);
    const std::vector<tide::TDNode*> second = chainOf(b);
    if (first.front() != second.front()) {
        return false;  // different trees: neither is drawn before the other
    }
    std::size_t i = 0;
    while (i < first.size() && i < second.size() && first[i] == second[i]) {
        ++i;
    }
    // A parent is drawn after its children of negative z-order and before the others.
    if (i == first.size()) {
        return second[i]->getZOrder() >= 0;
    }
    if (i == second.size()) {
        return first[i]->getZOrder() < 0;
    }
    return siblingDrawnBefore(first[i], second[i]);
}

ScreenStack& ScreenStack::shared()
{
    // Never destroyed: screens leave it while the program ends.
    static ScreenStack* stack = new ScreenStack();
    return *stack;
}

int ScreenStack::placeOf(const ScreenLayer* screen) const
{
    const auto found = std::find(m_screens.begin(), m_screens.end(), screen);
    return found != m_screens.end() ? static_cast<int>(found - m_screens.begin()) : -1;
}

ScreenLayer* ScreenStack::screenOf(tide::TDNode* node) const
{
    for (tide::TDNode* at = node; at != nullptr; at = at->getParent()) {
        if (auto* screen = dynamic_cast<ScreenLayer*>(at)) {
            return placeOf(screen) >= 0 ? screen : nullptr;
        }
    }
    return nullptr;
}

int ScreenStack::rowPlaceOf(const ScreenLayer* screen) const
{
    // A page is part of its frame.
    const ScreenLayer* owner = screen;
    while (owner != nullptr && owner->isPage()) {
        owner = screenOf(const_cast<ScreenLayer*>(owner)->getParent());
    }
    const int place = placeOf(owner);
    if (place < 0) {
        return -1;
    }
    int row = 0;
    for (int below = 0; below < place; ++below) {
        row += m_screens[below]->isPage() ? 0 : 1;
    }
    return row;
}

int ScreenStack::screenRow(int place)
{
    return TouchPriority::kLowestScreen - TouchPriority::kScreenStep * std::min(std::max(place, 0), kDeepestPlace);
}

void ScreenStack::keepBehindScreen(tide::TDNode* node)
{
    if (node == nullptr) {
        return;
    }
    ScreenStack& stack = shared();
    if (!stack.isKeptBehind(node)) {
        stack.m_keptBehind.emplace_back(node);
    }
    // A node already registered moves now.
    if (tide::TDTouchDispatcher* dispatcher = stackDispatcher()) {
        dispatcher->reapplyPriorityPolicy();
    }
}

bool ScreenStack::isKeptBehind(tide::TDNode* node)
{
    m_keptBehind.erase(std::remove_if(m_keptBehind.begin(), m_keptBehind.end(),
                                      [](const tide::TDWeakRef& ref) { return ref.expired(); }),
                       m_keptBehind.end());
    return std::any_of(m_keptBehind.begin(), m_keptBehind.end(),
                       [node](const tide::TDWeakRef& ref) { return ref.get() == node; });
}

int ScreenStack::priorityFor(tide::TDTouchDelegate* delegate, int asked, bool swallows)
{
    auto* node = dynamic_cast<tide::TDNode*>(delegate);
    if (node == nullptr) {
        return asked;
    }
    if (auto* screen = dynamic_cast<ScreenLayer*>(node)) {
        // A screen that only looks (a dragged map) sees a touch before its own buttons.
        const int row = rowPlaceOf(screen);
        return row < 0 ? asked : swallows ? screenRow(row) : listRow(row);
    }
    ScreenLayer* screen = screenOf(node->getParent());
    if (screen == nullptr) {
        return asked;
    }
    const int own = rowPlaceOf(screen);
    if (isKeptBehind(node)) {
        return screenRow(own) + 1;
    }
    // Drawn over a screen above its own, it is served ahead of that screen too.
    int row = own;
    for (auto above = m_screens.rbegin(); above != m_screens.rend(); ++above) {
        const int aboveRow = rowPlaceOf(*above);
        if (aboveRow <= row) {
            break;
        }
        if (!(*above)->isPage() && drawnBefore(*above, node)) {
            row = aboveRow;
            break;
        }
    }
    if (!swallows) {
        return listRow(row);
    }
    auto* names = dynamic_cast<BoundNames*>(screen);
    return names != nullptr && names->isBound(node) ? controlRow(row) : screenRow(row);
}

bool ScreenStack::offeredFirst(tide::TDTouchDelegate* first, tide::TDTouchDelegate* second)
{
    auto* a = dynamic_cast<tide::TDNode*>(first);
    auto* b = dynamic_cast<tide::TDNode*>(second);
    if (a == nullptr || b == nullptr) {
        return a != nullptr;
    }
    const std::vector<tide::TDNode*> chainA = chainOf(a);
    const std::vector<tide::TDNode*> chainB = chainOf(b);
    if (chainA.front() != chainB.front()) {
        // Two trees meet only while a scene replaces another: any fixed order serves.
        return std::less<tide::TDNode*>()(chainA.front(), chainB.front());
    }
    // A screen's buttons before the screens at their row, a frame's before its pages', then the
    // one drawn on top (a node of no screen that asked for a screen's row is ordered by drawing).
    const bool screenA = dynamic_cast<ScreenLayer*>(a) != nullptr;
    const bool screenB = dynamic_cast<ScreenLayer*>(b) != nullptr;
    if (screenA != screenB && screenOf((screenA ? b : a)->getParent()) != nullptr) {
        return screenB;
    }
    const int levelA = pageLevelOf(a);
    const int levelB = pageLevelOf(b);
    if (levelA != levelB) {
        return levelA < levelB;
    }
    return drawnBefore(b, a);
}

bool ScreenStack::offersTouches(tide::TDTouchDelegate* delegate)
{
    auto* node = dynamic_cast<tide::TDNode*>(delegate);
    if (node == nullptr || screenOf(node) == nullptr) {
        return true;
    }
    for (tide::TDNode* at = node; at != nullptr; at = at->getParent()) {
        if (!at->isVisible()) {
            return false;
        }
    }
    return true;
}

int ScreenStack::pageLevelOf(tide::TDNode* node) const
{
    auto* screen = dynamic_cast<ScreenLayer*>(node);
    const ScreenLayer* owner = screen != nullptr ? screen : screenOf(node->getParent());
    int level = 0;
    while (owner != nullptr && owner->isPage()) {
        ++level;
        owner = screenOf(const_cast<ScreenLayer*>(owner)->getParent());
    }
    return level;
}

void ScreenStack::push(ScreenLayer* screen)
{
    if (placeOf(screen) >= 0) {
        return;
    }
    // In the order the screens are drawn: a screen added later, or above by its z-order, is
    // above; one added under another (a page beneath its frame's tabs) stays under.
    auto at = m_screens.end();
    while (at != m_screens.begin() && drawnBefore(screen, *(at - 1))) {
        --at;
    }
    m_screens.insert(at, screen);
    if (static_cast<int>(m_screens.size()) == kDeepestPlace + 2) {
        tide::logMessage("screen stack: more than %d screens open; the upper ones share one touch row",
                         kDeepestPlace + 1);
    }
    tide::TDTouchDispatcher* dispatcher = stackDispatcher();
    if (dispatcher == nullptr) {
        return;
    }
    if (dispatcher->getPriorityPolicy() != this) {
        dispatcher->setPriorityPolicy(this);
    } else {
        // What is drawn over the new screen moves ahead of it.
        dispatcher->reapplyPriorityPolicy();
    }
}

void ScreenStack::remove(ScreenLayer* screen)
{
    const int place = placeOf(screen);
    if (place < 0) {
        return;
    }
    m_screens.erase(m_screens.begin() + place);
    for (int below = place - 1; below >= 0; --below) {
        m_screens[below]->noteUncovered();
    }
    if (tide::TDTouchDispatcher* dispatcher = stackDispatcher()) {
        dispatcher->reapplyPriorityPolicy();
    }
}
