/*
 * Switches one screen between tab pages, loading a page when its tab is first chosen. choose sets
 * the marks and m_current, plays the leaving page's out timeline if it has one, and showCurrent
 * then hides or closes the other pages and shows the chosen one. While an out timeline runs,
 * m_switching holds further choices back until onOutEnded. Pages are held weakly, so one that has
 * gone simply loads again.
 */
#include "shell/kit/TabFrame.h"

#include <utility>

#include "base/TDLog.h"
#include "engine/layouts/TDBAnimationManager.h"
#include "shell/common/ScreenCatalogue.h"

using tide::TDNode;
using tide::extension::TDBAnimationManager;

namespace {

constexpr char kTabFrameView[] = "tab frame";

// The page's timeline player when it has a timeline of that name, else null.
TDBAnimationManager* timelineOf(TDNode* page, const char* name)
{
    // A null name or a negative sequence id both mean no such timeline, and callers then go on
    // without playing one.
    TDBAnimationManager* manager = name != nullptr ? layoutTimelines(page) : nullptr;
    return manager != nullptr && manager->getSequenceId(name) >= 0 ? manager : nullptr;
}

}  // namespace

TabFrame* TabFrame::attach(TDNode* screen)
{
    return joinNew(new TabFrame(), screen, kTabFrameView);
}

void TabFrame::addTab(int id, std::function<TDNode*()> loadPage, TDNode* mark, TDNode* unmarked)
{
    if (m_tabs.count(id) != 0) {
        tide::logMessage("%s: tab %d added twice; the last one stays", kTabFrameView, id);
    }
    Tab& tab = m_tabs[id];
    tab.loadPage = std::move(loadPage);
    tab.mark.set(mark);
    tab.unmarked.set(unmarked);
    tab.page.reset();
}

void TabFrame::addPage(int id, TDNode* page, TDNode* mark)
{
    // The loader holds the page weakly: if the page has gone by the time its tab is chosen, it
    // gives null and showCurrent logs a failed load.
    const tide::TDWeakRef held(page);
    addTab(
        id, [held] { return static_cast<TDNode*>(held.get()); }, mark);
    if (page != nullptr) {
        page->setVisible(false);
    }
}

void TabFrame::setTimelines(const char* in, const char* out)
{
    m_in = in;
    m_out = out;
}

void TabFrame::forgetPage(int id)
{
    auto found = m_tabs.find(id);
    if (found != m_tabs.end()) {
        // Only the reference is dropped; the node stays where it is. The next choose loads a new
        // page, even for the current tab.
        found->second.page.reset();
    }
}

TDNode* TabFrame::page(int id)
{
    auto found = m_tabs.find(id);
    return found != m_tabs.end() ? static_cast<TDNode*>(found->second.page.get()) : nullptr;
}

void TabFrame::choose(int id)
{
    if (m_tabs.count(id) == 0) {
        tide::logMessage("%s: no tab %d to choose", kTabFrameView, id);
        return;
    }
    for (auto& [tabId, tab] : m_tabs) {
        if (tab.mark != nullptr) {
            tab.mark->setVisible(tabId == id);
        }
        if (tab.unmarked != nullptr) {
            tab.unmarked->setVisible(tabId != id);
        }
    }
    // The current tab goes on from here only when its page is missing, after a failed load or
    // forgetPage, so choosing it again retries.
    if (id == m_current && page(id) != nullptr) {
        return;
    }
    const int previous = m_current;
    m_current = id;
    // Say tab 1 is playing out for tab 2 when tab 3 is chosen: m_current becomes 3, and onOutEnded
    // shows 3 without ever loading 2.
    if (m_switching) {
        // The switch under way shows the tab chosen last.
        return;
    }
    TDNode* leaving = previous != id ? page(previous) : nullptr;
    if (TDBAnimationManager* out = leaving != nullptr ? timelineOf(leaving, m_out) : nullptr) {
        // The switch is recorded before the timeline runs, so its end finds m_leaving and the
        // callback in place.
        m_switching = true;
        m_leaving = tide::TDWeakRef(leaving);
        out->setAnimationCompletedCallback(this, callfunc_selector(TabFrame::onOutEnded));
        out->runAnimationsForSequenceNamed(m_out);
        return;
    }
    showCurrent();
}

void TabFrame::showCurrent()
{
    TDNode* host = screen();
    if (host == nullptr) {
        return;
    }
    // Goes over all tabs, not just the previous one, so whichever pages were left end hidden or
    // closed.
    for (auto& [tabId, tab] : m_tabs) {
        auto* left = static_cast<TDNode*>(tab.page.get());
        if (tabId == m_current || left == nullptr) {
            continue;
        }
        if (m_closesPagesLeft) {
            // Still the tab's while it goes, for a page that asks its frame on the way out.
            left->removeFromParentAndCleanup(true);
            tab.page.reset();
        } else {
            left->setVisible(false);
        }
    }
    Tab& tab = m_tabs[m_current];
    auto* shown = static_cast<TDNode*>(tab.page.get());
    if (shown == nullptr) {
        shown = tab.loadPage ? tab.loadPage() : nullptr;
        if (shown == nullptr) {
            tide::logMessage("%s: the page of tab %d did not load; choosing it again tries again", kTabFrameView,
                             m_current);
            return;
        }
        // A page from addPage may already have its place in the tree and stays there; only one
        // without a parent is put on the host.
        if (shown->getParent() == nullptr) {
            placeScreen(shown, host, OpenOptions().on(ScreenPlace::PageOfParent));
        }
        tab.page = tide::TDWeakRef(shown);
    }
    shown->setVisible(true);
    if (TDBAnimationManager* in = timelineOf(shown, m_in)) {
        in->runAnimationsForSequenceNamed(m_in);
    }
    if (m_onShown) {
        // Copied, so the listener hears the tab that was shown even if m_current changes
        // meanwhile.
        const int id = m_current;
        callScreen([this, id, shown] { m_onShown(id, shown); });
    }
}

void TabFrame::onOutEnded()
{
    // Clearing the callback lets go of this frame: keep it until the end.
    retain();
    // Read first, because stopWaiting resets m_leaving.
    auto* leaving = static_cast<TDNode*>(m_leaving.get());
    stopWaiting();
    if (screen() != nullptr) {
        if (leaving != nullptr) {
            // Hidden before showCurrent, which makes it visible again if the player went back to
            // this tab during the switch.
            leaving->setVisible(false);
        }
        showCurrent();
    }
    release();
}

void TabFrame::stopWaiting()
{
    if (auto* leaving = static_cast<TDNode*>(m_leaving.get())) {
        if (TDBAnimationManager* manager = layoutTimelines(leaving)) {
            manager->setAnimationCompletedCallback(nullptr, nullptr);
        }
    }
    m_leaving.reset();
    m_switching = false;
}

void TabFrame::cleanup()
{
    // Drops the callback of a switch under way, so a timeline ending later does not call a frame
    // already cleaned up.
    stopWaiting();
    ScreenHelper::cleanup();
}
