/*
 * Defines three small demonstration screens: a pop-up, a page and a draggable map. Each binds
 * layout nodes to members by name and is then registered as a screen. The pop-up reads its
 * arguments once its nodes are loaded, the page reacts to being shown, uncovered and left, and the
 * map gets its drag bounds from the function that opens it.
 */
#include "shell/kit/DemoScreens.h"

#include "engine/core/TDDirector.h"
#include "engine/layouts/TDBAnimationManager.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/ScreenRegistration.h"

// ---- DemoPopupLayer ----

void DemoPopupLayer::Args::fields(ArgFields<Args>& f)
{
    f.field("dimmed", &Args::dimmed);
}

void DemoPopupLayer::bindings(Bindings<DemoPopupLayer>& b)
{
    b.member("backdrop", &DemoPopupLayer::m_backdrop);
    b.member("panel", &DemoPopupLayer::m_panel);
    // The embedded panel's title line, which its own layout names for its owner alone.
    b.path("TitleLine", {20, 7});
}

void DemoPopupLayer::onNodeLoaded(tide::TDNode* /*node*/, tide::extension::TDNodeLoader* /*loader*/)
{
    setNodeVisible(m_backdrop, args().dimmed);
}

REGISTER_SCREEN(DemoPopupLayer, nullptr);

// ---- DemoPageLayer ----

void DemoPageLayer::bindings(Bindings<DemoPageLayer>& b)
{
    b.member("background", &DemoPageLayer::m_background);
    b.member("header", &DemoPageLayer::m_header);
    b.member("panel", &DemoPageLayer::m_panel);
}

void DemoPageLayer::onNodeLoaded(tide::TDNode* /*node*/, tide::extension::TDNodeLoader* /*loader*/)
{
    // The header stays hidden from loading until onShown reveals it.
    setNodeVisible(m_header, false);
}

void DemoPageLayer::onShown()
{
    setNodeVisible(m_header, true);
}

void DemoPageLayer::onUncovered()
{
    // A panel without timelines gives null here, and the pulse is skipped.
    if (tide::extension::TDBAnimationManager* pulse = layoutTimelines(m_panel)) {
        pulse->runAnimationsForSequenceNamed("pulse");
    }
}

void DemoPageLayer::leave()
{
    leaveWithTimeline("out");
}

REGISTER_SCREEN(DemoPageLayer, nullptr);

// ---- DemoMapLayer ----

void DemoMapLayer::bindings(Bindings<DemoMapLayer>& b)
{
    b.member("sea", &DemoMapLayer::m_sea);
    b.member("harbour", &DemoMapLayer::m_harbour);
}

namespace {

// The map as the game would show it: dragged within the window.
tide::TDNode* openDemoMap(tide::TDNode* parent)
{
    DemoMapLayer* map = openScreen<DemoMapLayer>(parent);
    if (map != nullptr) {
        const tide::TDSize window = tide::TDDirector::sharedDirector()->getWinSize();
        // The bounds equal the window, so they can only be set once the window size is known. They
        // are fixed at opening and do not follow a later change of size.
        map->setDragBounds(tide::TDRect(0, 0, window.width, window.height));
    }
    return map;
}

}  // namespace

REGISTER_SCREEN(DemoMapLayer, openDemoMap);
