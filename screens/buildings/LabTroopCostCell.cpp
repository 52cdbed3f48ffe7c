/*
 * Draws an already worked out troop cost onto the nodes the caller hands over; it computes no
 * price and keeps nothing between calls. The base resource is filled first, then the holder of the
 * one extra need, if there is one, whose source button is pointed at the caller's selector.
 */
#include "screens/buildings/LabTroopCostCell.h"

#include <string>

#include "data/CardTables.h"
#include "data/ItemTables.h"
#include "engine/render/TDMenuItem.h"
#include "foundation/GameUtils.h"
#include "foundation/TextLookup.h"
#include "shell/kit/GameResources.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/RecordView.h"
#include "shell/views/CardViews.h"
#include "shell/views/CostCell.h"

namespace {
constexpr char kCostIconFolder[] = "tdb/tdbResources/resources/";

void aimSource(tide::TDNode* menu, tide::TDObject* target, tide::extension::SEL_MenuHandler selector)
{
    // The button is the menu's first child; a layout without it keeps its picture and counts and
    // simply has no source to open.
    if (auto* button = nodeAtPath<tide::TDMenuItem>(menu, {0})) {
        button->setTarget(target, selector);
    }
}
}  // namespace

void LabTroopCostCell::show(const LabTroopCostNodes& nodes, const LabRules::TroopCost& cost, tide::TDObject* target,
                            tide::extension::SEL_MenuHandler selector)
{
    setNodeVisible(nodes.base, true);
    // Both holders are set on each call, because the same nodes serve one troop after another and
    // the last troop's extra need would otherwise stay on screen.
    setNodeVisible(nodes.cards, cost.extra == LabRules::ExtraNeed::Cards);
    setNodeVisible(nodes.scrolls, cost.extra == LabRules::ExtraNeed::Scrolls);
    setNodeText(nodeAtPath(nodes.base, {0}), std::to_string(cost.amount));
    // A kind without an icon file leaves the icon node untouched.
    if (!cost.icon.empty()) {
        std::string icon;
        getResFullPath(icon, cost.icon, kCostIconFolder);
        showPictureOn(nodeAtPath(nodes.base, {1}), icon, "");
    }

    if (cost.extra == LabRules::ExtraNeed::Cards) {
        std::string shownKey = cost.extraKey;
        fillSmallCardView(nodeAtPath(nodes.cards, {0}), 0, shownKey);
        showHaveNeed(nodeAtPath(nodes.cards, {0, 0, 1, 1}), cost.have, cost.need);
        setNodeText(nodeAtPath(nodes.cards, {1}), lookUpText(cardRowOrEmpty("LabLayer", cost.extraKey).name));
        aimSource(nodeAtPath(nodes.cards, {0, 0, 2}), target, selector);
        return;
    }
    if (cost.extra != LabRules::ExtraNeed::Scrolls) {
        return;
    }
    // The paths below start from this cell, not from the holder.
    tide::TDNode* cell = nodeAtPath(nodes.scrolls, {0, 0});
    showHaveNeed(nodeAtPath(cell, {0, 0}), cost.have, cost.need);
    const RecordView item = RecordView(ItemTable)[cost.extraKey];
    setNodeText(nodeAtPath(cell, {0, 1}), lookUpText(item["name"].asText()));
    showPictureOn(nodeAtPath(cell, {1, 0}), resolveResourcePath(item["icon"].asText(), "item/"), "");
    showQualityFrame(nodeAtPath(cell, {1}), item["quality"].asInt());
    aimSource(nodeAtPath(cell, {2}), target, selector);
}
