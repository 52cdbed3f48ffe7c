#pragma once

#include "engine/layouts/HGDroppableMenuItemImage.h"
#include "shell/common/ScreenCatalogue.h"

// What the hero frame asks of the pages it opens by name ("HeroEquipmentLayer",
// "HeroTroopLayer"): the page implements its interface, and the frame calls it while the page
// lives as its child. A page that does not implement it is only shown and hidden. Main thread.

// The equipment page: the items the current hero may wear, dragged onto the frame's five slots.
class HeroEquipmentPage {
public:
    virtual ~HeroEquipmentPage() = default;
    // Writes the current hero's values into the frame's equipment description.
    virtual void refreshCardValues() = 0;
    // Keeps the items of the slot (1 to 5; 0 all) in the page's list and marks that slot.
    virtual void filterByType(int slot) = 0;
    // Rebuilds the page's list from the items it keeps.
    virtual void fillFilteredList() = 0;
    // Whether an item is being dragged now: the frame's tabs and close button wait meanwhile.
    virtual bool isDragging() = 0;
    // The handler the frame's slots ask before they take a dropped item; the page is its
    // target.
    virtual SEL_DropAccept slotAcceptHandler() = 0;
};

// The troop page: the current hero's troop; it runs its own layout's timelines.
class HeroTroopPage : public AnimationManagerTaker {
public:
    // Shows the troop of the current hero (after the frame's card changed).
    virtual void showCurrentTroop() = 0;
};
