#pragma once

#include <vector>

#include "engine/layouts/HGDroppableMenuItemImage.h"
#include "shell/common/OpenArgs.h"
#include "shell/common/ScreenCatalogue.h"

// What the hero frame hands its pages and asks of them. Every page keeps the hero shown
// (HeroCardPage). The pages it opens by name ("HeroEquipmentLayer", "HeroTroopLayer") implement
// their interface, and the frame calls it while the page lives as its child; a page that does
// not implement it is only shown and hidden. Main thread.

class HGMenu;

// What the hero frame hands each page as it loads it (the page's Args): the hero shown.
struct HeroPageArgs {
    int cardId = 0;
    static void fields(ArgFields<HeroPageArgs>& f) { f.field("card_id", &HeroPageArgs::cardId); }
};

// What every page of the hero frame keeps: the id of the hero it shows. The page takes it from
// its Args as it loads; the frame hands every page it holds the new one when its hero changes,
// before it asks the pages to redraw.
class HeroCardPage {
public:
    virtual ~HeroCardPage() = default;
    void setHeroCardId(int cardId) { m_heroCardId = cardId; }
    int heroCardId() const { return m_heroCardId; }

private:
    int m_heroCardId = 0;
};

// The frame's nodes the equipment page works on, handed to it as the frame opens it (borrowed:
// the page holds them weakly).
struct HeroEquipmentFrameNodes {
    // The slot marks, tagged 1 to 5.
    tide::TDNode* slotMarks = nullptr;
    // The equipment description; its value rows stand at tag 20.
    tide::TDNode* description = nullptr;
    // The menu holding the five slots, and the slots 1 to 5 in order.
    HGMenu* slotsMenu = nullptr;
    std::vector<tide::TDNode*> slots;
};

// The equipment page: the items the current hero may wear, dragged onto the frame's five slots.
class HeroEquipmentPage : public HeroCardPage {
public:
    // The frame's nodes, handed over once as the frame opens the page (none when the page is
    // opened alone).
    virtual void workOnFrame(const HeroEquipmentFrameNodes& /*nodes*/) {}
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
class HeroTroopPage : public AnimationManagerTaker, public HeroCardPage {
public:
    // Shows the troop of the current hero (after the frame's card changed).
    virtual void showCurrentTroop() = 0;
};
