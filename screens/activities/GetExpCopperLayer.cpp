/*
 * Shows which of the two offers are open today and takes the player into the island contest with
 * the chosen one. The record's open kinds are read once, on load, and each offer found there gets
 * its menu shown and its cover hidden. All four items share one handler, which tells them apart by
 * tag: an open offer leads to the scene switch, a closed one to a tip built from its table's open
 * days. The chosen kind is stored before the switch, because the switch call does not carry it.
 */
#include "screens/activities/GetExpCopperLayer.h"

#include <string>

#include "data/OperationsTables.h"
#include "engine/render/TDMenu.h"
#include "foundation/GuideDoor.h"
#include "foundation/GuideKind.h"
#include "foundation/TextLookup.h"
#include "shell/kit/ContestIslandChoice.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/Overlays.h"
#include "shell/kit/RecordView.h"
#include "shell/kit/ScreenRegistration.h"
#include "state/player/PlayerRecord.h"
#include "state/scene/SceneKind.h"
#include "state/scene/TransitionScene.h"

namespace {

// The tip of a closed offer: "@week", the texts of the open days ("@" and the day) joined by
// ",", then "@fight_tips".
std::string closedOfferTip(const JsonCore::Array& openDays)
{
    // With open days 1 and 3 the tip is the text of "@week", of "@1", a comma, the text of "@3"
    // and that of "@fight_tips". With no days only the two outer texts remain.
    std::string tip = lookUpText("@week");
    for (unsigned i = 0; i < openDays.getSize(); ++i) {
        tip += (i == 0 ? "" : ",") + lookUpText("@" + RecordView(openDays).at(i).asText());
    }
    return tip + lookUpText("@fight_tips");
}

// An offer's enter item lies under its closed cover: its menu shows only while the offer is
// open, so a closed offer's cover takes the tap.
void showEnterMenu(tide::TDNode* offer, bool open)
{
    tide::TDArray* children = offer != nullptr ? offer->getChildren() : nullptr;
    if (children == nullptr) {
        return;
    }
    for (tide::TDObject* child : *children) {
        // Menus are found by type among the offer's direct children; its other children keep their
        // visibility.
        if (auto* menu = dynamic_cast<tide::TDMenu*>(child)) {
            menu->setVisible(open);
        }
    }
}

}  // namespace

void GetExpCopperLayer::bindings(Bindings<GetExpCopperLayer>& b)
{
    b.path("ExpOffer", {0, 0});
    b.path("ExpCover", {0, 1});
    b.path("CopperOffer", {0, 2});
    b.path("CopperCover", {0, 3});
    b.menu("OnGetExpCopperItem", &GetExpCopperLayer::onOfferItem);
    b.control("OnCloseBtn", &GetExpCopperLayer::onClose);
}

void GetExpCopperLayer::onNodeLoaded(tide::TDNode* /*node*/, tide::extension::TDNodeLoader* /*loader*/)
{
    const JsonCore::Array& openToday = playerRecord().islandOpenTypes;
    // Both menus start hidden and the loop only opens offers, so a kind missing from the list
    // stays closed under its cover.
    showEnterMenu(pathNode("ExpOffer"), false);
    showEnterMenu(pathNode("CopperOffer"), false);
    for (unsigned i = 0; i < openToday.getSize(); ++i) {
        const std::string kind = RecordView(openToday).at(i).asText();
        if (kind == "exp") {
            showEnterMenu(pathNode("ExpOffer"), true);
            setNodeVisible(pathNode("ExpCover"), false);
            // Called only for an offer that is open, after its menu shows and its cover is gone.
            armAndShowGuideIfUnfinished(GuideKind::kFightExp);
        } else if (kind == "copper") {
            showEnterMenu(pathNode("CopperOffer"), true);
            setNodeVisible(pathNode("CopperCover"), false);
            armAndShowGuideIfUnfinished(GuideKind::kFightCoppers);
        }
    }
}

void GetExpCopperLayer::onOfferItem(tide::TDObject* sender)
{
    auto* item = dynamic_cast<tide::TDNode*>(sender);
    // A sender that is not a node becomes -1 and falls to the default. 0 would not do as the
    // fallback, since it is kEnterExp.
    switch (item != nullptr ? item->getTag() : -1) {
        case kEnterExp:
            enterOffer("exp", GuideKind::kFightExp);
            return;
        case kExpClosed:
            showTip(closedOfferTip(RecordView(FightExpTable)["opendate"].asArray()));
            return;
        case kEnterCopper:
            enterOffer("copper", GuideKind::kFightCoppers);
            return;
        case kCopperClosed:
            showTip(closedOfferTip(RecordView(FightCoppersTable)["opendate"].asArray()));
            return;
        default:
            return;
    }
}

void GetExpCopperLayer::enterOffer(const char* kind, int guideKind)
{
    // The contest's load step sends the kind; the switch waits for the guide's step.
    contest_island_choice::choose(kind);
    // The step captures nothing of this screen: the kind already lies in contest_island_choice, so
    // it can run later without a pointer back here.
    runAfterGuide(guideKind, [] { runSceneSwitch(kSceneKindContestIsland, -1, ""); });
}

void GetExpCopperLayer::onClose(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    closeNow();
}

REGISTER_SCREEN(GetExpCopperLayer, nullptr);
