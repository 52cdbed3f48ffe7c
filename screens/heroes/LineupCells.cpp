/*
 * Switches the marks and drag slots of small card views and makes the pictures their slots carry,
 * keeping no state of its own.
 */
#include "screens/heroes/LineupCells.h"

#include "data/CardTables.h"
#include "engine/layouts/HGDroppableMenuItemImage.h"
#include "engine/render/TDSprite.h"
#include "foundation/GameUtils.h"
#include "screens/heroes/LineupLayer.h"
#include "shell/kit/Checks.h"
#include "shell/kit/GameResources.h"
#include "shell/kit/NodePaths.h"

using tide::TDNode;

namespace lineup_cells {

void hideMarks(TDNode* view)
{
    TDNode* marks = nodeAtPath(view, {kBody, 1, 3});
    for (int tag : {1, 2, 3, 4, 5, kLeaderMark}) {
        setNodeVisible(nodeAtPath(marks, {tag}), false);
    }
}

void markCell(TDNode* cell, int index, int status)
{
    if (cell == nullptr) {
        return;
    }
    hideMarks(cell);
    if (status > 0) {
        // The status is itself the tag of the mark, so status 2 shows child 2.
        setVisibleAtPath(cell, {kBody, 1, 3, status}, true);
    }
    // The slot is found by the card's index, so it must already carry that index as its tag. Board
    // views have no use for this step and call hideMarks alone.
    if (auto* droppable = dynamic_cast<HGDroppableMenuItemImage*>(nodeAtPath(cell, {kBody, kSlotMenu, index}))) {
        droppable->setEnabled(status <= 0);
    }
}

TDNode* cardPicture(const std::string& cardKey, TDNode* slot)
{
    tide::TDSprite* sprite = tide::TDSprite::create();
    if (sprite == nullptr) {
        return nullptr;
    }
    const CardRow& row = cardRowOrEmpty(LineupLayer::kView, cardKey);
    showPictureOn(sprite, resolveResourcePath(row.pic_small, "char/"),
                  resolveResourcePath("nothing_small_card.jpg", "char/"));
    // The slot must not be null. One of 80 by 100 puts the picture at 40, 50.
    const tide::TDSize size = slot->getContentSize();
    sprite->setPosition(tide::TDPoint(size.width / 2, size.height / 2));
    return sprite;
}

}  // namespace lineup_cells
