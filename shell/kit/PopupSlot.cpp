/*
 * Keeps one pop-up on a screen through a weak reference, so a pop-up destroyed elsewhere simply
 * reads as none open. Opening removes the previous pop-up and adds the new one; closing hands over
 * to the "out" timeline, whose completion callback removes the node and then tells the screen.
 * Each of these ways out ends in removePopup, which also resets the closing flag.
 */
#include "shell/kit/PopupSlot.h"

#include "base/TDLog.h"
#include "engine/layouts/TDBAnimationManager.h"
#include "engine/layouts/TDNodeLoaderLibrary.h"
#include "shell/common/ScreenCatalogue.h"
#include "shell/kit/LayoutLoading.h"

using tide::TDNode;
using tide::extension::TDBAnimationManager;

namespace {

constexpr char kPopupSlotView[] = "pop-up";
constexpr char kOutTimeline[] = "out";

}  // namespace

PopupSlot* PopupSlot::attach(TDNode* screen)
{
    return joinNew(new PopupSlot(), screen, kPopupSlotView);
}

TDNode* PopupSlot::popup()
{
    return static_cast<TDNode*>(m_popup.get());
}

TDBAnimationManager* PopupSlot::timelines()
{
    TDNode* open = popup();
    return open != nullptr ? layoutTimelines(open) : nullptr;
}

TDNode* PopupSlot::open(const char* layout, int zOrder)
{
    TDNode* host = screen();
    if (host == nullptr || m_closing) {
        tide::logMessage("%s: %s; '%s' is not opened", kPopupSlotView,
                         host == nullptr ? "the screen has gone" : "one is closing", layout != nullptr ? layout : "");
        return nullptr;
    }
    // The old pop-up goes before the new layout is read, so a layout that fails to load leaves the
    // slot empty. Going this way does not call m_onClosed.
    removePopup();
    TDNode* root =
        loadTdbiNode(layout, host, tide::extension::TDNodeLoaderLibrary::sharedTDNodeLoaderLibrary(), nullptr);
    if (root == nullptr) {
        return nullptr;
    }
    host->addChild(root, zOrder);
    m_popup = tide::TDWeakRef(root);
    return root;
}

bool PopupSlot::close()
{
    TDNode* open = popup();
    if (open == nullptr || m_closing) {
        return false;
    }
    TDBAnimationManager* manager = layoutTimelines(open);
    // Without a player or an "out" sequence no callback would ever come, so the pop-up is removed
    // here and m_onClosed runs before close returns.
    if (manager == nullptr || manager->getSequenceId(kOutTimeline) < 0) {
        removePopup();
        callScreen(m_onClosed);
        return true;
    }
    m_closing = true;
    // Set before the timeline starts, so its end cannot be missed.
    manager->setAnimationCompletedCallback(this, callfunc_selector(PopupSlot::onOutEnded));
    manager->runAnimationsForSequenceNamed(kOutTimeline);
    return true;
}

void PopupSlot::onOutEnded()
{
    // Clearing the callback lets go of this slot: keep it until the end.
    retain();
    // Resets m_closing before the screen is told, so m_onClosed may open the next pop-up straight
    // away.
    removePopup();
    if (screen() != nullptr) {
        callScreen(m_onClosed);
    }
    release();
}

void PopupSlot::removePopup()
{
    if (TDNode* open = popup()) {
        // The callback is taken off before the node goes, so a timeline cut short cannot call
        // onOutEnded for a pop-up already removed.
        if (TDBAnimationManager* manager = layoutTimelines(open)) {
            manager->setAnimationCompletedCallback(nullptr, nullptr);
        }
        open->removeFromParentAndCleanup(true);
    }
    m_popup.reset();
    m_closing = false;
}

void PopupSlot::cleanup()
{
    removePopup();
    ScreenHelper::cleanup();
}
