#pragma once

#include "engine/layouts/TDMenuItemImageLoader.h"

// Loader of "HGDroppableMenuItemImage" records: a slot of the drag-and-drop menu without
// images, given its callback, switch and frames like any image item.
class HGDroppableMenuItemImageLoader : public tide::extension::TDMenuItemImageLoader {
public:
    static HGDroppableMenuItemImageLoader* create() { return tide::extension::createLoader<HGDroppableMenuItemImageLoader>(); }

protected:
    // Null when the slot cannot be initialised.
    tide::TDNode* createNode(tide::TDNode* parent, tide::extension::TDBReader* reader) override;
};
