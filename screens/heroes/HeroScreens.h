#pragma once

#include <initializer_list>

#include "engine/core/TDNode.h"
#include "engine/core/TDObject.h"
#include "shell/kit/GameLayer.h"

// What the hero frame and its pages share.

// The tip of an icon button: the text of the key at the button's tag (none for another tag) in
// the long-press box beside it, on the parent.
void showIconTip(tide::TDNode* parent, tide::TDObject* sender, std::initializer_list<const char*> keysByTag);

// The fixture of a page of the hero frame: opened alone for the first hero of the demo, where
// the frame puts its pages.
template <typename Page>
tide::TDNode* openHeroPageFixture(tide::TDNode* parent)
{
    Page* page = openScreen<Page>(parent, typename Page::Args{1});
    if (page != nullptr) {
        page->setPosition(tide::TDPoint(0, 115));
    }
    return page;
}
