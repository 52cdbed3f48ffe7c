/*
 * Turns a building index into its key or its part of the player record, opens the level-up result
 * and keeps a node on screen. The index is the common link: the key table and the record switch
 * must agree on it. An index outside the table gives an empty key or a null view, not an error.
 */
#include "shell/kit/CityBuildings.h"

#include "base/TDLog.h"
#include "engine/core/TDDirector.h"
#include "engine/core/TDNode.h"
#include "foundation/GameSound.h"
#include "shell/common/ScreenCatalogue.h"
#include "state/player/PlayerRecord.h"

namespace {

// The order must follow BuildingIndex from kBuildingCastle to kBuildingMarket, because
// buildingKeyOf uses the index directly as the array position. The count below follows the array's
// length.
constexpr const char* kBuildingKeys[] = {"castle", "tavern", "dock", "tower", "smithy", "lab", "market"};
constexpr int kBuildingKeyCount = static_cast<int>(sizeof(kBuildingKeys) / sizeof(kBuildingKeys[0]));

}  // namespace

std::string buildingKeyOf(int index)
{
    return index >= 0 && index < kBuildingKeyCount ? kBuildingKeys[index] : std::string();
}

void showBuildingPromotion(int index)
{
    const std::string key = buildingKeyOf(index);
    if (key.empty()) {
        tide::logMessage("building promotion: no building of index %d; the result opens without a key", index);
    }
    JsonCore::Object args;
    args["buildingKey"] = key;
    // Without the city (a level gained elsewhere) the result goes on whatever scene runs.
    if (openNamed("BuildingPromotionLayer", nullptr, JsonCore::Value(args),
                  OpenOptions().on(ScreenPlace::OnSceneInterface))) {
        // The sound belongs to the opened result, so a failed opening stays silent.
        playSoundEffect("sound_018.mp3", false);
    }
}

// Positions are compared with the window directly, so the parent's space has to match the
// window's. Example: window 960 wide, node 200 wide, anchor 0.5. At x 50 the left edge is -50, so
// x becomes 100; at x 950 the right edge is 1050, so x becomes 860.
void keepNodeInsideWindow(tide::TDNode* node)
{
    if (node == nullptr) {
        return;
    }
    const tide::TDSize window = tide::TDDirector::sharedDirector()->getWinSize();
    const tide::TDPoint start = node->getPosition();
    const tide::TDSize box = node->boundingBox().size;
    const tide::TDPoint anchor = node->getAnchorPoint();
    // Each test reads the position the node had; a later correction on the same axis wins.
    if (start.x - box.width * anchor.x < 0) {
        node->setPosition(box.width * anchor.x, node->getPosition().y);
    }
    if (start.x + box.width * (1 - anchor.x) > window.width) {
        node->setPosition(window.width - box.width * (1 - anchor.x), node->getPosition().y);
    }
    // The x passed on is read afresh from the node, so a correction made above on that axis is
    // kept.
    if (start.y - box.height * anchor.y < 0) {
        node->setPosition(node->getPosition().x, box.height * anchor.y);
    }
    if (start.y + box.height * (1 - anchor.y) > window.height) {
        node->setPosition(node->getPosition().x, window.height - box.height * (1 - anchor.y));
    }
}

RecordView buildingRecord(int index, const PlayerRecord& record)
{
    switch (index) {
        case kBuildingCastle:
            return record.castle;
        case kBuildingTavern:
            return record.tavern;
        case kBuildingDock:
            return record.dock;
        case kBuildingTower:
            return record.tower;
        case kBuildingSmithy:
            return record.smithy;
        case kBuildingLab:
            return record.lab;
        case kBuildingMarket:
            return record.market;
        default:
            return RecordView();
    }
}
