#pragma once

#include <functional>
#include <map>

#include "engine/core/TDWeakRef.h"
#include "shell/kit/Retained.h"
#include "shell/kit/ScreenHelper.h"

// The pages of a frame screen behind its tab buttons (the hero frame, the bag, the shop, the
// smithy, the friends and task frames ...): a page is loaded the first time its tab is chosen,
// added to the screen and then only shown or hidden, so it keeps its list, selection and scroll
// while another tab is up. A page that failed to load is tried again the next time its tab is
// chosen. One tab is current at a time; its mark (the button's highlight) is the only one
// shown.
//
//     m_tabs = TabFrame::attach(this);
//     m_tabs->addTab(kBagTabStorehouse, [this] { return loadNamed("StorehouseLayer", this); }, m_storageMark);
//     m_tabs->setOnShown([this](int tab, tide::TDNode* page) { refreshCurrencies(); });
//     m_tabs->choose(kBagTabStorehouse);
//
// A page the screen's layout already holds is added as it is: m_tabs->addPage(kTroopTab,
// m_troopPage.get(), m_troopMark.get()).
//
// With timelines set, a page shown by a choice runs the "in" timeline; with an "out" timeline
// too, the page left runs "out" first and the chosen page shows when it ends (the last tab
// chosen meanwhile, once). A page without the timeline just shows. A frame may close the pages
// left instead of hiding them (setClosesPagesLeft). A ScreenHelper: it stops
// with the screen, and a timeline ending after that reaches nothing. Main thread only.
class TabFrame : public ScreenHelper {
public:
    // The frame (borrowed: a child of the screen) with no tab; null after a log line without a
    // screen.
    static TabFrame* attach(tide::TDNode* screen);

    // A tab: loadPage makes its page (its layout read with the screen as owner; null when it
    // cannot), which the frame adds to the screen unless it already has a parent; mark (may be
    // null) shows while the tab is current, and unmarked (may be null: a tab button with a
    // normal look beside its selected one) while it is not. A second tab of the same id
    // replaces the first (logged).
    void addTab(int id, std::function<tide::TDNode*()> loadPage, tide::TDNode* mark = nullptr,
                tide::TDNode* unmarked = nullptr);
    // A tab whose page is already a node of the screen's layout (borrowed): hidden here, shown
    // when its tab is chosen. A null page is logged when its tab is chosen, as a failed load.
    void addPage(int id, tide::TDNode* page, tide::TDNode* mark = nullptr);
    // The timelines a switch runs (null for none).
    void setTimelines(const char* in, const char* out = nullptr);
    // Pages left are closed rather than hidden, for a frame whose pages start afresh on each
    // visit: a tab chosen again loads a new page.
    void setClosesPagesLeft(bool closes) { m_closesPagesLeft = closes; }
    // Lets go of the tab's page (one that closed itself to be built again): the next choice of
    // the tab, the current one too, loads a new page. The page itself is left as it is.
    void forgetPage(int id);
    // Called each time a page is shown by a choice (first load or not), for the screen's
    // refresh of it.
    void setOnShown(std::function<void(int id, tide::TDNode* page)> onShown) { m_onShown = std::move(onShown); }

    // Makes the tab current: its mark shows, the other marks and pages hide and its page shows
    // (loaded if need be). Choosing the current tab again only moves the marks, unless its page
    // never loaded. An id without a tab is logged and changes nothing.
    void choose(int id);
    // The current tab, -1 before the first choice.
    int current() const { return m_current; }
    // The page of the tab while it is loaded, else null.
    tide::TDNode* page(int id);
    // Whether a switch waits for the "out" timeline of the page left.
    bool isSwitching() const { return m_switching; }

    void cleanup() override;

private:
    struct Tab {
        std::function<tide::TDNode*()> loadPage;
        Retained<tide::TDNode> mark;
        Retained<tide::TDNode> unmarked;
        tide::TDWeakRef page;
    };

    TabFrame() = default;
    void showCurrent();
    void onOutEnded();
    void stopWaiting();

    std::map<int, Tab> m_tabs;
    std::function<void(int, tide::TDNode*)> m_onShown;
    const char* m_in = nullptr;
    const char* m_out = nullptr;
    int m_current = -1;
    bool m_switching = false;
    bool m_closesPagesLeft = false;
    // The page whose "out" the switch waits for.
    tide::TDWeakRef m_leaving;
};
