/*
 * Shows the encounter of a raid and leads the player to one of three decisions: fight, speed up or
 * run away. onNodeLoaded fills the slots from the dock's "meet_player_infos" but keeps the cards
 * and buttons hidden; onIntroFinished reveals them when the opening timeline ends, or at once if
 * it cannot run. Choosing an enemy stores his uid in chosenUid, which a fight requires, and the
 * three decision buttons all end in openDecision. If the raid guide is unfinished, its step 4 is
 * moved to the raided slot by changing the shared guide table, so that method also has to put the
 * table's own positions back.
 */
#include "screens/pvp/MeatWithEnemyLayer.h"

#include <algorithm>

#include "base/TDLog.h"
#include "data/CardTables.h"
#include "data/DockTables.h"
#include "data/GuideTables.h"
#include "engine/layouts/TDBAnimationManager.h"
#include "foundation/Door.h"
#include "foundation/GameUtils.h"
#include "foundation/GuideDoor.h"
#include "foundation/GuideKind.h"
#include "foundation/TextLookup.h"
#include "screens/pvp/RaidAwards.h"
#include "screens/pvp/RaidRules.h"
#include "shell/kit/Checks.h"
#include "shell/kit/GameResources.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/Overlays.h"
#include "shell/kit/RecordView.h"
#include "shell/kit/ScreenRegistration.h"
#include "state/player/PlayerRecord.h"

namespace {

// The enemy slots, left to right. A slot shows its mark 2 from the start and its card 1 once
// the opening has played: the card's selection marker 0, its portrait holder 1 (the portrait
// 0), name 2, level 3 and the menu 4 of its "ChooseEnemyBtn".
constexpr int kEncounterSlotCount = 3;
// Tags 1 and 2 are children of the slot, while the tags from 0 to 4 in the next group belong to
// the card, so the same number means different nodes at the two depths.
constexpr int kEncounterCardTag = 1;
constexpr int kEncounterShipTag = 2;
constexpr int kEncounterMarkerTag = 0;
constexpr int kEncounterPortraitTag = 1;
constexpr int kEncounterNameTag = 2;
constexpr int kEncounterLevelTag = 3;

// The encounter guide, whose step 4 points at the raided target on the raid target screen.
constexpr char kEncounterGuide[] = "guide_raid_event";
constexpr char kPointedStep[] = "4";

// The six numbers that move together when the step points at another slot. Reading, comparing and
// writing must cover the same six, or a restored step would mix the positions of two slots.
struct GuideStepPositions {
    int boxX, boxY, handX, handY, textX, textY;
};
// Where step 4 points for a target in slot 2 or 3; slot 1 is where the table points.
constexpr GuideStepPositions kSlot2Step{695, 400, 730, 370, 840, 370};
constexpr GuideStepPositions kSlot3Step{240, 420, 275, 390, 385, 390};

GuideStepPositions guidePositionsOf(const RecordView& touch)
{
    return {touch["box_x"].asInt(),      touch["box_y"].asInt(),  touch["hand_rot_x"].asInt(),
            touch["hand_rot_y"].asInt(), touch["text_x"].asInt(), touch["text_y"].asInt()};
}

// Tells whether the table still holds positions written by an earlier encounter. One differing
// number is enough to treat them as the table's own.
bool sameGuidePositions(const GuideStepPositions& a, const GuideStepPositions& b)
{
    return a.boxX == b.boxX && a.boxY == b.boxY && a.handX == b.handX && a.handY == b.handY && a.textX == b.textX &&
           a.textY == b.textY;
}

void writeGuidePositions(JsonCore::Value& touch, const GuideStepPositions& positions)
{
    touch["box_x"] = positions.boxX;
    touch["box_y"] = positions.boxY;
    touch["hand_rot_x"] = positions.handX;
    touch["hand_rot_y"] = positions.handY;
    touch["text_x"] = positions.textX;
    touch["text_y"] = positions.textY;
}

// Starts from the player record at each call, so a method sees the dock as it is then and not as
// it was when the screen loaded.
RecordView encounterDock()
{
    return RecordView(playerRecord().dock);
}

}  // namespace

// The names must match those in the layout, spelling included. The slots share one menu handler,
// which tells the enemies apart by the sender's tag.
void MeatWithEnemyLayer::bindings(Bindings<MeatWithEnemyLayer>& b)
{
    b.member("LeftEmnemyNode", &MeatWithEnemyLayer::LeftEmnemyNode);
    b.member("MidEmnemyNode", &MeatWithEnemyLayer::MidEmnemyNode);
    b.member("RightEmnemyNode", &MeatWithEnemyLayer::RightEmnemyNode);
    b.member("AwardNode", &MeatWithEnemyLayer::AwardNode);
    b.member("ButtonNode", &MeatWithEnemyLayer::ButtonNode);
    b.member("CloseButton", &MeatWithEnemyLayer::CloseButton);
    b.member("SpeedUpBattleButton", &MeatWithEnemyLayer::SpeedUpBattleButton);
    b.member("StartBattleButton", &MeatWithEnemyLayer::StartBattleButton);
    b.member("RunAwayButton", &MeatWithEnemyLayer::RunAwayButton);
    b.menu("ChooseEnemyBtn", &MeatWithEnemyLayer::onChooseEnemy);
    b.control("CloseBtn", &MeatWithEnemyLayer::onClose);
    b.control("StartBattleBtn", &MeatWithEnemyLayer::onStartBattle);
    b.control("SpeedUpBattleBtn", &MeatWithEnemyLayer::onSpeedUpBattle);
    b.control("RunAwayBtn", &MeatWithEnemyLayer::onRunAway);
}

unsigned MeatWithEnemyLayer::enemyCount() const
{
    // The layout holds three slots: more enemies are left out.
    return std::min<unsigned>(encounterDock()["meet_player_infos"].size(), kEncounterSlotCount);
}

tide::TDNode* MeatWithEnemyLayer::enemySlot(int index)
{
    // In the order of the enemy list: entry 0 goes to the left slot, 1 to the middle, 2 to the
    // right. Another index gives null.
    const Retained<tide::TDNode>* slots[kEncounterSlotCount] = {&LeftEmnemyNode, &MidEmnemyNode, &RightEmnemyNode};
    return index >= 0 && index < kEncounterSlotCount ? slots[index]->get() : nullptr;
}

tide::TDNode* MeatWithEnemyLayer::enemyCard(int index)
{
    return nodeAtPath(enemySlot(index), {kEncounterCardTag});
}

void MeatWithEnemyLayer::onNodeLoaded(tide::TDNode* /*node*/, tide::extension::TDNodeLoader* /*loader*/)
{
    // Hides all three slots whatever the layout shows, so slots without an enemy stay empty. With
    // two enemies, the loop below brings back slots 0 and 1 and the right one remains hidden.
    for (int index = 0; index < kEncounterSlotCount; ++index) {
        setNodeVisible(enemySlot(index), false);
        setNodeVisible(enemyCard(index), false);
        setVisibleAtPath(enemySlot(index), {kEncounterShipTag}, false);
    }
    setNodeVisible(ButtonNode.get(), false);

    const RecordView enemies = encounterDock()["meet_player_infos"];
    const std::string fallback = resolveResourcePath("item_nothing.jpg", "char/");
    for (unsigned i = 0; i < enemyCount(); ++i) {
        const int index = static_cast<int>(i);
        const RecordView enemy = enemies.at(i);
        setNodeVisible(enemySlot(index), true);
        // Just the ship mark appears now; the card is filled below but stays hidden until
        // onIntroFinished, so the opening does not give the enemy away.
        setVisibleAtPath(enemySlot(index), {kEncounterShipTag}, true);
        tide::TDNode* card = requiredNodeAtPath(kView, enemySlot(index), {kEncounterCardTag});
        const CardRow* row = CardTable.find(enemy["main_card_key"].asText());
        // A main_card_key that the card table does not know leaves this path empty, and the
        // item_nothing.jpg picture goes along as the fallback.
        const std::string portrait = row != nullptr ? resolveResourcePath(row->pic_small, "char/") : std::string();
        showPictureOn(requiredNodeAtPath(kView, card, {kEncounterPortraitTag, 0}), portrait, fallback);
        setNodeText(requiredNodeAtPath(kView, card, {kEncounterNameTag}), enemy["name"].asText());
        // A level sent as a number reads as its decimal text.
        setNodeText(requiredNodeAtPath(kView, card, {kEncounterLevelTag}), "LV." + enemy["level"].asText());
    }

    // With a target key the table does not know, the award node stays as the layout drew it.
    if (const DockRaidTargetRow* row = DockRaidTargetTable.find(encounterDock()["raid_target_key"].asText())) {
        fillRaidAwards(kView, AwardNode.get(), *row);
    }
}

void MeatWithEnemyLayer::runEntranceAfterOpening()
{
    // Without a running timeline no end would be reported, and the cards and buttons would stay
    // hidden, so the end is called directly.
    if (!runTimeline(kOpeningTimeline, &MeatWithEnemyLayer::onIntroFinished)) {
        onIntroFinished();
    }
}

// Turns the screen from the opening to the choice. The order matters for the guide: cards and
// buttons are visible, and step 4 has its place, before the guide is armed and shown.
void MeatWithEnemyLayer::onIntroFinished()
{
    if (tide::extension::TDBAnimationManager* timelines = getAnimationManager()) {
        // Cleared first, so that the end of a later timeline does not come back here and repeat
        // the tip and the guide.
        timelines->setAnimationCompletedCallback(nullptr, nullptr);
    }
    showTip(lookUpText("@raidwarning_1_desc"));
    for (unsigned i = 0; i < enemyCount(); ++i) {
        setNodeVisible(enemyCard(static_cast<int>(i)), true);
    }
    setNodeVisible(ButtonNode.get(), true);
    if (door<GuideDoor>()->isUnfinished(GuideKind::kRaidEvent)) {
        pointGuideAtRaidedSlot();
        door<GuideDoor>()->armAndShow(GuideKind::kRaidEvent);
    }
}

// Rewrites step 4 in the guide table itself, so the change lasts beyond this screen. Say the first
// encounter has slot 3: tableOwn takes the table's positions and the step gets slot 3's. If the
// next has slot 1, the positions found equal kSlot3Step, tableOwn is left alone, and the default
// case writes it back.
void MeatWithEnemyLayer::pointGuideAtRaidedSlot()
{
    const auto guide = GuideTable.find(kEncounterGuide);
    // The whole path down to "touch" is checked before the writable reference is taken; without
    // that step the guide is left as it is.
    if (guide == GuideTable.getEnd() || RecordView(guide->second)["steps"][kPointedStep]["touch"].isNull()) {
        tide::logMessage("%s: the guide table has no step %s of %s to point", kView, kPointedStep, kEncounterGuide);
        return;
    }
    JsonCore::Value& touch = guide->second["steps"][kPointedStep]["touch"];
    // The table's own positions (slot 1's), kept from before any encounter moved them: an
    // earlier encounter in another slot must not leave them pointing there.
    static GuideStepPositions tableOwn = guidePositionsOf(touch);
    const GuideStepPositions shown = guidePositionsOf(touch);
    // Positions that match neither slot 2 nor slot 3 did not come from this method, so they are
    // taken as the table's own, for instance after the table was loaded again.
    if (!sameGuidePositions(shown, kSlot2Step) && !sameGuidePositions(shown, kSlot3Step)) {
        tableOwn = shown;
    }
    // raidedSlot counts from 1, unlike enemySlot, which counts from 0. Results other than 2 and 3
    // share the table's own positions.
    switch (raid_rules::raidedSlot(encounterDock())) {
        case 2:
            writeGuidePositions(touch, kSlot2Step);
            break;
        case 3:
            writeGuidePositions(touch, kSlot3Step);
            break;
        default:
            writeGuidePositions(touch, tableOwn);
            break;
    }
}

void MeatWithEnemyLayer::onChooseEnemy(tide::TDObject* sender)
{
    // The tag of the menu item is the enemy's place in the list, from 0. A sender that is no node
    // becomes -1 and is refused by the same range check.
    auto* item = dynamic_cast<tide::TDNode*>(sender);
    const int index = item != nullptr ? item->getTag() : -1;
    if (index < 0 || index >= static_cast<int>(enemyCount())) {
        tide::logMessage("%s: an enemy button outside the enemies listed", kView);
        return;
    }
    // Goes through all the slots, so the marker of an earlier choice goes out as the new one
    // lights up.
    for (int slot = 0; slot < kEncounterSlotCount; ++slot) {
        setVisibleAtPath(enemyCard(slot), {kEncounterMarkerTag}, slot == index);
    }
    continueGuideIfUnfinished(GuideKind::kRaidEvent);
    // The uid is taken from the dock's list at the time of the tap, so the button tags must follow
    // the order of that list.
    chosenUid = encounterDock()["meet_player_infos"].at(static_cast<unsigned>(index))["uid"].asText();
}

void MeatWithEnemyLayer::onClose(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    closeNow();
}

// A fight needs a chosen enemy and, outside the guide, one free place in each of two bags. The
// items bag is checked first; if it is full, the cards bag is not checked, so the player sees one
// tip and not two.
void MeatWithEnemyLayer::onStartBattle(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    if (chosenUid.empty()) {
        showTip(lookUpText("@choice_target"));
        return;
    }
    // The guide's fight goes whatever the bags hold.
    if (!door<GuideDoor>()->isShown() && (!checkBagRoom(Bag::Items, 1, {RefusalShow::Tip, "@information_6"}) ||
                                          !checkBagRoom(Bag::Cards, 1, {RefusalShow::Tip, "@information_7"}))) {
        return;
    }
    openDecision(RaidChoice::Fight);
    continueGuideIfUnfinished(GuideKind::kRaidEvent);
}

// Speeding up and running away do not ask for a chosen enemy, so openDecision may pass on an empty
// uid for them.
void MeatWithEnemyLayer::onSpeedUpBattle(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    openDecision(RaidChoice::SpeedUp);
}

void MeatWithEnemyLayer::onRunAway(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    openDecision(RaidChoice::RunAway);
}

void MeatWithEnemyLayer::openDecision(RaidChoice choice)
{
    openScreen<EnsureBattleTypeLayer>(this, EnsureBattleTypeLayer::argsFor(choice, chosenUid));
}

// Its fixture leaves the opening's end to an opener: the warning tip shown there outlives the
// screen.
REGISTER_SCREEN(MeatWithEnemyLayer, nullptr);
