/*
 * Swaps a city pop-up or a page for another screen. The old one closes first and the new one is
 * placed after it, held by a retain in between so that closing its owner cannot free it. When
 * placing fails the result is null, with the old one already gone.
 */
#include "screens/buildings/PopupPageOpener.h"

#include "engine/base/TDLog.h"
#include "shell/common/ScreenCatalogue.h"
#include "shell/kit/CityBuildings.h"

tide::TDNode* openInPlaceOfPopup(const char* view, tide::TDNode* popup, const char* name)
{
    // Loaded before the frame is touched, so a failed load leaves the pop-up open.
    tide::TDNode* screen = loadNamed(name, popup);
    if (screen == nullptr) {
        return nullptr;
    }
    auto* frame = dynamic_cast<ClosableFrame*>(popup->getParent());
    if (frame == nullptr) {
        tide::logMessage("%s: outside the pop-up frame, %s is not shown", view, name);
        return nullptr;
    }
    // The frame takes the pop-up with it; the screen waits in hand until it is placed.
    screen->retain();
    frame->closeFrame();
    const bool placed = placeOnSceneInterface(screen);
    screen->release();
    return placed ? screen : nullptr;
}

tide::TDNode* openInPlaceOfPage(tide::TDNode* page, tide::TDNode* screen)
{
    if (screen == nullptr) {
        return nullptr;
    }
    screen->retain();
    page->removeFromParentAndCleanup(true);
    const bool placed = placeOnSceneInterface(screen);
    screen->release();
    return placed ? screen : nullptr;
}
