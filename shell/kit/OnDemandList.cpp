#include "shell/kit/OnDemandList.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "base/TDLog.h"
#include "engine/core/TDArray.h"
#include "engine/core/TDWeakRef.h"
#include "engine/layouts/HGHList.h"
#include "engine/layouts/HGVList.h"

using tide::TDNode;
using tide::TDPoint;
using tide::TDRect;
using tide::TDSize;

namespace {

// Items tried one after another when the first made must tell every item's length.
constexpr int kMeasureTries = 8;

}  // namespace

OnDemandList* OnDemandList::attachTo(HGVList* list)
{
    return attach(list, list != nullptr ? list->getContainer() : nullptr, true);
}

OnDemandList* OnDemandList::attachTo(HGHList* list)
{
    return attach(list, list != nullptr ? list->getContainer() : nullptr, false);
}

OnDemandList* OnDemandList::attach(HGUILayer* list, TDNode* container, bool vertical)
{
    if (list == nullptr || container == nullptr) {
        tide::logMessage("on-demand list: no list to show items in");
        return nullptr;
    }
    if (tide::TDArray* children = list->getChildren()) {
        for (tide::TDObject* child : *children) {
            if (auto* existing = dynamic_cast<OnDemandList*>(child)) {
                return existing;
            }
        }
    }
    auto* view = new OnDemandList();
    view->init();
    view->autorelease();
    view->m_container = container;
    view->m_vertical = vertical;
    view->setVisible(false);
    list->addChild(view);
    return view;
}

OnDemandList::~OnDemandList()
{
    for (auto& [index, item] : m_items) {
        if (item != nullptr) {
            item->release();
        }
    }
}

void OnDemandList::onEnter()
{
    TDNode::onEnter();
    scheduleUpdateWithPriority(0);
}

HGUILayer* OnDemandList::list() const
{
    return dynamic_cast<HGUILayer*>(const_cast<OnDemandList*>(this)->getParent());
}

float OnDemandList::viewLength() const
{
    const HGUILayer* shown = list();
    if (shown == nullptr) {
        return 0;
    }
    const TDSize& size = shown->getContentSize();
    return m_vertical ? size.height : size.width;
}

float OnDemandList::spacing() const
{
    if (m_vertical) {
        const auto* column = dynamic_cast<const HGVList*>(list());
        return column != nullptr ? column->getItemSpacing() : 0.0f;
    }
    // A strip puts whole points between its items.
    const auto* strip = dynamic_cast<const HGHList*>(list());
    return strip != nullptr ? static_cast<float>(static_cast<int>(strip->getItemSpacing())) : 0.0f;
}

float OnDemandList::startPosition() const
{
    // A column's container hangs from the list's top; a strip's starts at its left edge.
    return m_vertical ? viewLength() - static_cast<float>(m_count) * pitch() : 0.0f;
}

float OnDemandList::scrolled() const
{
    return m_vertical ? m_container->getPositionY() - startPosition() : -m_container->getPositionX();
}

void OnDemandList::show(int count, MakeItem makeItem, float length)
{
    letGoAll();
    if (HGUILayer* shown = list()) {
        if (auto* column = dynamic_cast<HGVList*>(shown)) {
            column->removeAllItems();
        } else if (auto* strip = dynamic_cast<HGHList*>(shown)) {
            strip->removeAllItems();
        }
    }
    m_count = 0;
    m_length = 0;
    m_width = 0;
    m_make = std::move(makeItem);
    if (list() == nullptr || count < 1 || !m_make) {
        setSnapRule(false);
        return;
    }
    m_count = count;
    m_length = length;
    if (m_length <= 0) {
        // Every item is as long as the first that can be made.
        for (int index = 0; index < std::min(count, kMeasureTries) && m_length <= 0; ++index) {
            if (TDNode* item = make(index)) {
                const TDSize size = item->boundingBox().size;
                m_length = m_vertical ? size.height : size.width;
            }
        }
        if (m_length <= 0) {
            tide::logMessage("on-demand list: none of the first items could be made; the list of %d stays empty",
                             count);
            letGoAll();
            m_count = 0;
            setSnapRule(false);
            return;
        }
    }
    if (m_vertical) {
        m_container->setPositionY(startPosition());
    }
    sizeContainer();
    for (auto& [index, item] : m_items) {
        if (item != nullptr) {
            place(item, index);
        }
    }
    setSnapRule(true);
    fill();
}

TDNode* OnDemandList::itemAt(int index) const
{
    const auto found = m_items.find(index);
    return found != m_items.end() ? found->second : nullptr;
}

int OnDemandList::firstMade() const
{
    for (const auto& [index, item] : m_items) {
        if (item != nullptr) {
            return index;
        }
    }
    return -1;
}

int OnDemandList::lastMade() const
{
    for (auto it = m_items.rbegin(); it != m_items.rend(); ++it) {
        if (it->second != nullptr) {
            return it->first;
        }
    }
    return -1;
}

void OnDemandList::update(float /*dt*/)
{
    fill();
}

void OnDemandList::fill()
{
    if (m_count < 1 || wasEmptiedByItsList()) {
        return;
    }
    const double step = pitch();
    const double view = viewLength();
    if (step <= 0 || view <= 0) {
        return;
    }
    // The items whose places reach into the view, then one more either side to make and a
    // view's length either side to keep.
    const double from = scrolled();
    const double first = std::floor(from / step);
    const double last = std::ceil((view + from) / step) - 1;
    const double views = std::max(1.0, std::ceil(view / step));
    const double top = static_cast<double>(m_count - 1);
    const int keepFirst = static_cast<int>(std::clamp(first - views, 0.0, top));
    const int keepLast = static_cast<int>(std::clamp(last + views, -1.0, top));
    for (auto it = m_items.begin(); it != m_items.end();) {
        const int index = it->first;
        ++it;
        if (index < keepFirst || index > keepLast) {
            letGo(index);
        }
    }
    if (last + 1 < 0 || first - 1 > top) {
        return;
    }
    const int makeFirst = static_cast<int>(std::clamp(first - 1, 0.0, top));
    const int makeLast = static_cast<int>(std::clamp(last + 1, 0.0, top));
    for (int index = makeFirst; index <= makeLast; ++index) {
        if (m_items.find(index) == m_items.end()) {
            make(index);
        }
    }
}

void OnDemandList::remake()
{
    letGoAll();
    fill();
}

void OnDemandList::scrollTo(int index)
{
    if (m_count < 1 || wasEmptiedByItsList()) {
        return;
    }
    const float step = pitch();
    const float wanted = static_cast<float>(std::clamp(index, 0, m_count - 1)) * step;
    // As far as the list's own range goes: no further than showing the end.
    const float range =
        std::max(0.0f, static_cast<float>(m_count) * step - (m_vertical ? 0.0f : spacing()) - viewLength());
    const float at = std::min(wanted, range);
    if (m_vertical) {
        m_container->setPositionY(startPosition() + at);
    } else {
        m_container->setPositionX(-at);
    }
    fill();
}

TDNode* OnDemandList::make(int index)
{
    TDNode* item = m_make(index);
    if (item == nullptr) {
        tide::logMessage("on-demand list: item %d was not made; its place stays empty", index);
        m_items[index] = nullptr;
        return nullptr;
    }
    item->retain();
    item->setTag(index);
    m_items[index] = item;
    if (m_length > 0) {
        place(item, index);
        const float across = m_vertical ? item->boundingBox().size.width : item->boundingBox().size.height;
        if (across > m_width) {
            m_width = across;
            sizeContainer();
        }
    } else {
        m_width = std::max(m_width, m_vertical ? item->boundingBox().size.width : item->boundingBox().size.height);
    }
    if (item->getParent() == nullptr) {
        m_container->addChild(item);
    }
    return item;
}

void OnDemandList::place(TDNode* item, int index)
{
    // Where the list's addItem puts it once all the items are in: a column stacks them from
    // its top (the spacing above each), a strip from its left (the spacing between them).
    const TDRect box = item->boundingBox();
    const float step = pitch();
    TDPoint at = item->getPosition() - box.origin;
    if (m_vertical) {
        at.y += static_cast<float>(m_count - 1 - index) * step;
    } else {
        at.x += static_cast<float>(index) * step;
        const HGUILayer* shown = list();
        at.y += (shown != nullptr ? shown->getContentSize().height : 0.0f) - box.size.height;
    }
    item->setPosition(at);
}

void OnDemandList::sizeContainer()
{
    const float along = static_cast<float>(m_count) * pitch() - (m_vertical ? 0.0f : spacing());
    m_container->setContentSize(m_vertical ? TDSize(m_width, along) : TDSize(along, m_width));
}

bool OnDemandList::wasEmptiedByItsList()
{
    // Emptying the list removes its items from the container; this view then has none to show.
    for (const auto& [index, item] : m_items) {
        if (item != nullptr && item->getParent() != m_container) {
            letGoAll();
            m_count = 0;
            setSnapRule(false);
            return true;
        }
    }
    return false;
}

void OnDemandList::letGo(int index)
{
    const auto found = m_items.find(index);
    if (found == m_items.end()) {
        return;
    }
    TDNode* item = found->second;
    m_items.erase(found);
    if (item != nullptr) {
        if (item->getParent() == m_container) {
            m_container->removeChild(item, true);
        }
        item->release();
    }
}

void OnDemandList::letGoAll()
{
    while (!m_items.empty()) {
        letGo(m_items.begin()->first);
    }
}

void OnDemandList::setSnapRule(bool on)
{
    HGUILayer* shown = list();
    std::function<float(float)> rule;
    if (on) {
        // The boundary nearest the target among all the items', made or not; the list keeps
        // it inside its range.
        tide::TDWeakRef self(this);
        rule = [self](float target) {
            auto* view = static_cast<OnDemandList*>(self.get());
            if (view == nullptr || view->m_count < 1 || view->pitch() <= 0) {
                return target;
            }
            const float step = view->pitch();
            const float from = view->m_vertical ? target - view->startPosition() : -target;
            const float index = std::clamp(std::round(from / step), 0.0f, static_cast<float>(view->m_count - 1));
            return view->m_vertical ? view->startPosition() + index * step : -index * step;
        };
    }
    if (auto* column = dynamic_cast<HGVList*>(shown)) {
        column->setSnapRule(rule);
    } else if (auto* strip = dynamic_cast<HGHList*>(shown)) {
        strip->setSnapRule(rule);
    }
}
