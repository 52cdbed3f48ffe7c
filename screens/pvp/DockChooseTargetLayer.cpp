/*
 * Lets the player search for raid targets, start a raid on one and collect the spoils. The dock in
 * the player record is the source of truth: accepted replies, the end of the raid countdown and
 * the return from a covering screen lead to refreshTargets, which rebuilds the slots and their
 * nodes from it. A tap stores selectedSlot, and the steps after it look the slot up again. The
 * detail panel and the paid search inquiry share one popup slot; the screen's buttons are off
 * while either is open, so whoever closes it must switch them on again.
 */
#include "screens/pvp/DockChooseTargetLayer.h"

#include <string>

#include "base/TDLog.h"
#include "data/BuildingTables.h"
#include "data/DockTables.h"
#include "engine/layouts/TDBAnimationManager.h"
#include "engine/layouts/TDNodeLoaderLibrary.h"
#include "engine/render/TDMenuItem.h"
#include "engine/render/TDMenuItemImage.h"
#include "foundation/Door.h"
#include "foundation/GameSound.h"
#include "foundation/GameUtils.h"
#include "foundation/GuideDoor.h"
#include "foundation/GuideKind.h"
#include "foundation/TextLookup.h"
#include "screens/pvp/MeatWithEnemyLayer.h"
#include "screens/pvp/RaidAwards.h"
#include "shell/common/ScreenCatalogue.h"
#include "shell/common/ScreenFacets.h"
#include "shell/kit/Checks.h"
#include "shell/kit/CityBuildings.h"
#include "shell/kit/GameResources.h"
#include "shell/kit/LayoutLoading.h"
#include "shell/kit/ListBuilders.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/Overlays.h"
#include "shell/kit/PopupSlot.h"
#include "shell/kit/RecordView.h"
#include "shell/kit/ReplyTable.h"
#include "shell/kit/ScreenRegistration.h"
#include "shell/kit/TimeBinders.h"
#include "state/player/PlayerRecord.h"
#include "state/player/ProgressRecordEdits.h"
#include "state/player/RecordReading.h"

using raid_rules::RaidSlot;
using raid_rules::RaidSlotState;

namespace {

// A slot: its markers 0 (their marker tagged by RaidSlotState's marker, the raiding one holding
// the countdown label 0) and its menu 1 with the target's button 0.
constexpr int kTargetMarkersTag = 0;
constexpr int kTargetMenuTag = 1;
constexpr int kTargetRaidingMarker = 0;
constexpr int kTargetEncounterMarker = 1;
constexpr int kTargetCollectMarker = 2;
constexpr int kTargetNotRaidedMarker = 3;
constexpr int kTargetSunkMarker = 4;
// refreshTargets hides markers 0 up to this count, so a new marker needs the count raised, or it
// would stay visible once shown.
constexpr int kTargetMarkerCount = 5;

// The detail panel's nodes, children of its root.
constexpr int kDetailPictureTag = 1;
constexpr int kDetailStatusTag = 2;
constexpr int kDetailAwardsTag = 3;
constexpr int kDetailNameTag = 4;
constexpr int kDetailDescriptionTag = 5;
constexpr int kDetailTimeTag = 6;
// Its status views: free, raiding, sunk, busy.
constexpr int kTargetFreeView = 0;
constexpr int kTargetRaidingView = 1;
constexpr int kTargetSunkView = 2;
// openDetail walks from the free view to this one, so the four numbers must stay consecutive with
// busy as the highest.
constexpr int kTargetBusyView = 3;
constexpr int kTargetDetailZOrder = 1;
// The search animation plays over everything.
constexpr int kTargetSearchZOrder = 2;

// A lack of rum is answered with a dialog, while the two full bags below get by with a tip.
const std::vector<Shortfall> kRaidSearchRum = {{"rum", {RefusalShow::Dialog, "@no_resource_19"}}};
const Refusal kRaidItemsFull{RefusalShow::Tip, "@pop_common_itemBar_full"};
const Refusal kRaidCardsFull{RefusalShow::Tip, "@pop_common_cardBar_full"};
constexpr char kRaidCollectSound[] = "sound_015.mp3";

RecordView raidDock()
{
    // Asked for anew at every use, so callbacks that run later work with the dock as the latest
    // reply left it.
    return RecordView(playerRecord().dock);
}

int raidSecondsLeftNow()
{
    return secondsUntil(raidDock()["raid_cd_endtime"].asInt());
}

// Worked out from the dock, the raid table and the present second rather than stored: the number
// of searches, the end of the current wait and whether a wait is running at all.
raid_rules::FreeSearches freeSearchesNow()
{
    return raid_rules::freeSearchesAt(raidDock(), RecordView(DockRaidTable), getCurrentSeconds());
}

// The marker a slot state shows; -1 for none.
int targetMarkerOf(RaidSlotState state)
{
    switch (state) {
        case RaidSlotState::Raiding:
            return kTargetRaidingMarker;
        case RaidSlotState::Encounter:
            return kTargetEncounterMarker;
        case RaidSlotState::Collect:
            return kTargetCollectMarker;
        // Busy and free look alike on the map of targets; only the detail panel tells them apart.
        case RaidSlotState::Busy:
        case RaidSlotState::Free:
            return kTargetNotRaidedMarker;
        case RaidSlotState::Sunk:
            // Her spoils taken, she still says so.
            return kTargetSunkMarker;
        case RaidSlotState::None:
            break;
    }
    // No marker has this number, and refreshTargets then leaves all of them hidden.
    return -1;
}

int targetDetailViewOf(RaidSlotState state)
{
    switch (state) {
        case RaidSlotState::Raiding:
            return kTargetRaidingView;
        case RaidSlotState::Sunk:
            return kTargetSunkView;
        case RaidSlotState::Busy:
            return kTargetBusyView;
        // Encounter and Collect would land here as well, but showTargetDetail sends both elsewhere
        // before a panel is opened.
        default:
            return kTargetFreeView;
    }
}

// A target's picture under "common/": the sunk one for a sunk target; the fallback without a row.
bool showRaidTargetPicture(tide::TDNode* node, const DockRaidTargetRow* row, RaidSlotState state)
{
    std::string file;
    if (row != nullptr) {
        file = resolveResourcePath(state == RaidSlotState::Sunk ? row->sink_icon : row->icon, "common/");
    }
    return showPictureOn(node, file, resolveResourcePath("item_nothing.jpg", "common/"));
}

}  // namespace

void DockChooseTargetLayer::bindings(Bindings<DockChooseTargetLayer>& b)
{
    b.member("RetrieveCDLabel", &DockChooseTargetLayer::RetrieveCDLabel);
    b.member("RetrieveLabel", &DockChooseTargetLayer::RetrieveLabel);
    b.member("SearchNumLabel", &DockChooseTargetLayer::SearchNumLabel);
    b.member("TargetsNode", &DockChooseTargetLayer::TargetsNode);
    b.member("InquireInfoButton", &DockChooseTargetLayer::InquireInfoButton);
    // These strings are the names the layout uses, so their spelling, odd as it is, has to stay in
    // step with it.
    b.member("ColseButton", &DockChooseTargetLayer::ColseButton);
    b.control("CloseChooseTargetBtn", &DockChooseTargetLayer::onCloseChooseTarget);
    b.control("InquireInfoBtn", &DockChooseTargetLayer::onInquireInfo);
    // The last four belong to what the popup slot opens: two act on the detail panel and two on
    // the search inquiry.
    b.cellControl("CloseRaidTargetBtn", &DockChooseTargetLayer::onCloseRaidTarget);
    b.cellControl("StartRaidBtn", &DockChooseTargetLayer::onStartRaid);
    b.cellControl("EnsureInquireInfoBtn", &DockChooseTargetLayer::onEnsureInquireInfo);
    b.cellControl("CancelInquireInfoBtnCallBack", &DockChooseTargetLayer::onCancelInquireInfo);
}

void DockChooseTargetLayer::onNodeLoaded(tide::TDNode* /*node*/, tide::extension::TDNodeLoader* /*loader*/)
{
    popup = PopupSlot::attach(this);
    // The count follows the same clock as the countdown: a search comes back each time the
    // countdown starts over.
    searchCountdown = CountdownBinder::attach(this, RetrieveCDLabel.get(), [] { return freeSearchesNow().nextEnd; });
    CountdownOptions count;
    // The seconds the binder passes are ignored; the number of searches is worked out afresh at
    // each tick.
    count.format = [this](int /*left*/) { return std::to_string(freeSearchCount()); };
    searchCount = CountdownBinder::attach(
        this, SearchNumLabel.get(), [] { return freeSearchesNow().nextEnd; }, count);
    refreshTargets();
    showFreeSearches();
    armAndShowGuideIfUnfinished(GuideKind::kRaid);
}

void DockChooseTargetLayer::onEnterTransitionDidFinish()
{
    GameLayer::onEnterTransitionDidFinish();
    // After a raid battle the city waited hidden for this screen.
    showRunningSceneLayers();
}

void DockChooseTargetLayer::onUncovered()
{
    // The covering screen, such as an encounter, may have changed the dock in the meantime.
    refreshTargets();
}

void DockChooseTargetLayer::cleanup()
{
    // The animation's timelines hold the screen for their callback: let go of it.
    if (tide::extension::TDBAnimationManager* timelines = layoutTimelines(searchAnimation)) {
        timelines->setAnimationCompletedCallback(nullptr, nullptr);
    }
    GameLayer::cleanup();
}

tide::TDNode* DockChooseTargetLayer::slotNode(int index) const
{
    // The children of TargetsNode are tagged with the slot index, counted from 1.
    return TargetsNode ? TargetsNode->getChildByTag(index) : nullptr;
}

// The pointer leads into the slots vector and is good only until refreshTargets assigns it again;
// look the slot up anew after a refresh. Null for an index without a target.
const RaidSlot* DockChooseTargetLayer::slotOf(int index) const
{
    for (const RaidSlot& slot : slots) {
        if (slot.index == index) {
            return &slot;
        }
    }
    return nullptr;
}

void DockChooseTargetLayer::refreshTargets()
{
    // The old binder goes first, since the new slots may hold no raid at all, and otherwise a
    // second binder would be added to the first.
    if (slotCountdown != nullptr) {
        slotCountdown->removeFromParentAndCleanup(true);
        slotCountdown = nullptr;
    }
    // A search finds a target for each slot; a longer list shows those keyed 1 to 3 all the same.
    boundedCount(kView, "rdock.get_targets", "targets", raidDock()["raid_targets"].size(), raid_rules::kSlotCount);
    slots = raid_rules::raidSlots(raidDock(), raidSecondsLeftNow());
    // All slot nodes are hidden before the listed ones are shown, so a slot whose target is gone
    // does not keep its old picture.
    for (int index = 1; index <= raid_rules::kSlotCount; ++index) {
        setNodeVisible(slotNode(index), false);
    }
    for (const RaidSlot& slot : slots) {
        tide::TDNode* node = slotNode(slot.index);
        if (node == nullptr) {
            tide::logMessage("%s: no slot %d for target '%s'", kView, slot.index, slot.targetKey.c_str());
            continue;
        }
        node->setVisible(true);
        tide::TDNode* markers = requiredNodeAtPath(kView, node, {kTargetMarkersTag});
        // The node still carries the marker of its last state, so all five go off before the right
        // one comes on.
        for (int marker = 0; marker < kTargetMarkerCount; ++marker) {
            setVisibleAtPath(markers, {marker}, false);
        }
        const int marker = targetMarkerOf(slot.state);
        if (marker >= 0) {
            setVisibleAtPath(markers, {marker}, true);
        }
        // A key without a row is logged, yet the slot stays usable and shows the fallback picture.
        const DockRaidTargetRow* row = DockRaidTargetTable.find(slot.targetKey);
        if (row == nullptr) {
            tide::logMessage("%s: no raid target row for key '%s'", kView, slot.targetKey.c_str());
        }
        auto* button = requiredNodeAtPath<tide::TDMenuItemImage>(kView, node, {kTargetMenuTag, 0});
        showRaidTargetPicture(button, row, slot.state);
        if (button != nullptr) {
            // The target is set here rather than in the bindings; one handler serves all the slots
            // and finds the tapped one through the parents of the button.
            button->setTarget(this, menu_selector(DockChooseTargetLayer::onTargetTapped));
        }
        // The dock holds a single raid end time, so one countdown field is enough for the whole
        // screen.
        if (slot.state == RaidSlotState::Raiding) {
            slotCountdown = attachRaidCountdown(nodeAtPath(markers, {kTargetRaidingMarker, 0}), true);
        }
    }
}

// Used for two labels of the same raid. Only the one on the slot passes endsRaid, so the end is
// handled once even when the detail panel is counting down as well. The end time is read through
// the function each time instead of being fixed at the start.
CountdownBinder* DockChooseTargetLayer::attachRaidCountdown(tide::TDNode* label, bool endsRaid)
{
    CountdownOptions options;
    options.threshold = 0;
    options.atEnd = CountdownEnd::Stop;
    if (endsRaid) {
        options.onEnded = [this] { onRaidEnded(); };
    }
    return CountdownBinder::attach(
        this, label, [] { return raidDock()["raid_cd_endtime"].asInt(); }, options);
}

void DockChooseTargetLayer::onRaidEnded()
{
    // The refresh comes before the lookup, because it replaces the slots that slotOf points into.
    refreshTargets();
    const RaidSlot* selected = slotOf(selectedSlot);
    // The status is tested rather than the state: time running out does not change the dock
    // record, so the ship is still marked as raided there, while the state also depends on the
    // seconds left. With detailOpen this closes only the panel of that ship and spares the details
    // of another target or an open search inquiry.
    if (selected != nullptr && selected->status == raid_rules::kStatusRaiding && detailOpen) {
        closePopup();
        setButtonsEnabled(true);
    }
}

int DockChooseTargetLayer::freeSearchCount() const
{
    return freeSearchesNow().count;
}

void DockChooseTargetLayer::showFreeSearches()
{
    const bool regenerating = freeSearchesNow().regenerating;
    // With no search on its way back, a countdown would have nothing to count, so it is hidden
    // with its caption.
    setNodeVisible(RetrieveCDLabel.get(), regenerating);
    setNodeVisible(RetrieveLabel.get(), regenerating);
    // Both binders tick at once, so the count and the countdown change together right after a
    // search.
    for (CountdownBinder* binder : {searchCountdown, searchCount}) {
        if (binder != nullptr) {
            binder->tickNow();
        }
    }
}

void DockChooseTargetLayer::setButtonsEnabled(bool enabled)
{
    for (int index = 1; index <= raid_rules::kSlotCount; ++index) {
        // Slots without a node or button are passed over, so a layout with fewer of them does no
        // harm here.
        if (auto* button = nodeAtPath<tide::TDMenuItem>(slotNode(index), {kTargetMenuTag, 0})) {
            button->setEnabled(enabled);
        }
    }
    for (tide::extension::TDControlButton* button : {ColseButton.get(), InquireInfoButton.get()}) {
        if (button != nullptr) {
            button->setEnabled(enabled);
        }
    }
}

// ---- the targets ----

void DockChooseTargetLayer::onTargetTapped(tide::TDObject* sender)
{
    // The button sits in a menu and the menu in the slot node, whose tag is the index: a tap below
    // the node tagged 2 selects slot 2. Each step may be null, and the lookup then ends in the log
    // line.
    auto* button = dynamic_cast<tide::TDNode*>(sender);
    tide::TDNode* menu = button != nullptr ? button->getParent() : nullptr;
    tide::TDNode* holder = menu != nullptr ? menu->getParent() : nullptr;
    const RaidSlot* slot = holder != nullptr ? slotOf(holder->getTag()) : nullptr;
    if (slot == nullptr) {
        tide::logMessage("%s: a target button outside the slots", kView);
        return;
    }
    // Only the index is kept, because the slot itself may be replaced before the timeline or a
    // reply comes back.
    selectedSlot = slot->index;
    if (slot->state == RaidSlotState::Collect) {
        // The guide's step leads straight to the award.
        collect(!door<GuideDoor>()->isShown());
        return;
    }
    GuideDoor* guide = door<GuideDoor>();
    // The guide's buttons are off while the timeline plays; openDetail turns them on again and
    // moves the guide forward.
    if (guide->isUnfinished(GuideKind::kRaid) && guide->isArmed(GuideKind::kRaid)) {
        guide->setButtonsEnabled(false);
    }
    // One timeline per slot, so slot 2 plays "dianjichuan2".
    const std::string timeline = "dianjichuan" + std::to_string(selectedSlot);
    // When the timeline cannot run, its callback would not come, so the detail is shown directly.
    if (!runTimeline(timeline.c_str(), &DockChooseTargetLayer::showTargetDetail)) {
        showTargetDetail();
    }
}

void DockChooseTargetLayer::showTargetDetail()
{
    // The callback is removed before "normal" starts; otherwise the end of that timeline would
    // call this method again.
    if (tide::extension::TDBAnimationManager* timelines = getAnimationManager()) {
        timelines->setAnimationCompletedCallback(nullptr, nullptr);
    }
    runTimeline("normal");
    // Looked up again because the raid may have ended, and the slots been rebuilt, while the
    // timeline played. That is also why Collect is handled here although a tap on such a slot does
    // not start the timeline.
    const RaidSlot* slot = slotOf(selectedSlot);
    if (slot == nullptr) {
        return;
    }
    switch (slot->state) {
        case RaidSlotState::None:
            return;
        case RaidSlotState::Collect:
            collect(true);
            return;
        case RaidSlotState::Encounter:
            openEncounter();
            return;
        default:
            openDetail(*slot);
            return;
    }
}

void DockChooseTargetLayer::openEncounter()
{
    MeatWithEnemyLayer* encounter = loadScreen<MeatWithEnemyLayer>(this);
    if (encounter == nullptr) {
        return;
    }
    // Loading and placing are separate steps here so that the entrance can be requested before the
    // screen is placed.
    encounter->runEntranceAfterOpening();
    placeScreen(encounter, this, OpenOptions());
}

void DockChooseTargetLayer::openDetail(const RaidSlot& slot)
{
    tide::TDNode* panel = popup != nullptr ? popup->open(kDetailLayout, kTargetDetailZOrder) : nullptr;
    // If the panel does not open, the method returns before the buttons are switched off, so the
    // screen stays usable.
    if (panel == nullptr) {
        return;
    }
    detailOpen = true;
    GuideDoor* guide = door<GuideDoor>();
    if (guide->isUnfinished(GuideKind::kRaid) && guide->isArmed(GuideKind::kRaid)) {
        guide->setButtonsEnabled(true);
        guide->continueGuide(GuideKind::kRaid, true);
    }
    const DockRaidTargetRow* row = DockRaidTargetTable.find(slot.targetKey);
    setNodeText(requiredNodeAtPath(kView, panel, {kDetailNameTag}), row != nullptr ? lookUpText(row->name) : "");
    setNodeText(requiredNodeAtPath(kView, panel, {kDetailDescriptionTag}), row != nullptr ? lookUpText(row->desc) : "");
    tide::TDNode* awards = requiredNodeAtPath(kView, panel, {kDetailAwardsTag});
    if (row != nullptr) {
        fillRaidAwards(kView, awards, *row);
    } else {
        setNodeVisible(awards, false);
    }
    tide::TDNode* status = requiredNodeAtPath(kView, panel, {kDetailStatusTag});
    const int shownView = targetDetailViewOf(slot.state);
    for (int view = kTargetFreeView; view <= kTargetBusyView; ++view) {
        setVisibleAtPath(status, {view}, view == shownView);
    }
    tide::TDNode* time = requiredNodeAtPath(kView, panel, {kDetailTimeTag});
    // A running raid counts down to its end; any other target shows how long a raid on it takes,
    // from its row.
    if (slot.state == RaidSlotState::Raiding) {
        detailCountdown = attachRaidCountdown(time, false);
    } else {
        setNodeText(time, row != nullptr ? formatCountdown(row->time) : "");
    }
    showRaidTargetPicture(requiredNodeAtPath(kView, panel, {kDetailPictureTag}), row, slot.state);
    setButtonsEnabled(false);
}

void DockChooseTargetLayer::closePopup()
{
    // The binder hangs on this screen while its label belongs to the panel, so it has to be
    // removed here; closing the popup alone would leave it ticking for a label that is gone.
    if (detailCountdown != nullptr) {
        detailCountdown->removeFromParentAndCleanup(true);
        detailCountdown = nullptr;
    }
    detailOpen = false;
    if (popup != nullptr) {
        popup->close();
    }
}

void DockChooseTargetLayer::onCloseRaidTarget(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    closePopup();
    setButtonsEnabled(true);
}

void DockChooseTargetLayer::onStartRaid(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    JsonCore::Array params;
    // The server is told the slot index, 1 to 3, not the target's key.
    params.pushBack(JsonCore::Value(selectedSlot));
    sendRequest("rdock.raid", params, &DockChooseTargetLayer::onRaidStarted);
}

void DockChooseTargetLayer::onRaidStarted(GameServiceResponse* response)
{
    // The guide moves on before the reply is checked, hence after a refusal too.
    continueGuideIfUnfinished(GuideKind::kRaid);
    static const auto replies = ReplyTable<DockChooseTargetLayer>();
    if (!replies.accept(response, this)) {
        return;
    }
    // This must come before the refresh, which draws the raided slot from the record that may be
    // completed here.
    keepShipChosenIfUnnamed(response);
    closePopup();
    setButtonsEnabled(true);
    refreshTargets();
}

void DockChooseTargetLayer::keepShipChosenIfUnnamed(GameServiceResponse* response)
{
    using record_reading::memberOf;
    const JsonCore::Value& told =
        memberOf(memberOf(memberOf(response->getNotice(), "building"), "dock"), "raid_target_key");
    // Two cases need no help: the notice carries no key, or the dock already points to a raided
    // slot. What remains is a key that matches none of the targets.
    if (told.isNull() || raid_rules::raidedSlot(raidDock()) != 0) {
        return;
    }
    // The ship raided is the one the player chose (or the one the targets say is raided): the
    // encounter and the spoils are hers.
    const std::string shown = told.isString() ? "\"" + told.getString() + "\"" : RecordView(told).asText();
    // A text is reported in quotes, so the string "7" and the number 7 can be told apart in the
    // report; a value with no text of its own is reported by its JSON type.
    reportReplyFault(std::string(), "notice \"building\" \"dock\" \"raid_target_key\"",
                     "is " + (shown.empty() ? std::string(jsonTypeName(told.getType())) : shown) +
                         ", which no ship of the targets holds; the ship raided is taken as the one chosen");
    progress_record::keepRaidedShip(std::to_string(raid_rules::slotOfRaidStarted(raidDock(), selectedSlot)));
}

void DockChooseTargetLayer::collect(bool checkBags)
{
    // One free place in each bag is required. The items come first, and when they are full the
    // cards are not checked, so at most one refusal shows.
    if (checkBags && (!checkBagRoom(Bag::Items, 1, kRaidItemsFull) || !checkBagRoom(Bag::Cards, 1, kRaidCardsFull))) {
        return;
    }
    sendRequest("rdock.gain_raid", JsonCore::Array(), &DockChooseTargetLayer::onGainRaid);
}

void DockChooseTargetLayer::onGainRaid(GameServiceResponse* response)
{
    // Collecting belongs to the kRaidEvent guide, while starting a raid and the free search
    // advance kRaid.
    continueGuideIfUnfinished(GuideKind::kRaidEvent);
    static const auto replies = ReplyTable<DockChooseTargetLayer>();
    if (!replies.accept(response, this)) {
        return;
    }
    // The awards are read from the reply, and the refresh afterwards redraws the slot from the
    // updated dock.
    showAwardsTip(RecordView(replyData(response))["award_list"], 0);
    playSoundEffect(kRaidCollectSound, false);
    refreshTargets();
}

// ---- searching ----

void DockChooseTargetLayer::onInquireInfo(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    // A free search is sent at once without a question; the inquiry with its price in rum opens
    // only when none is left.
    if (freeSearchCount() >= 1) {
        sendRequest("rdock.get_targets", JsonCore::Array(), &DockChooseTargetLayer::onGetTargets);
        return;
    }
    tide::TDNode* inquiry = popup != nullptr ? popup->open(kInquiryLayout) : nullptr;
    if (inquiry == nullptr) {
        return;
    }
    std::string question = lookUpText("@information_ask");
    // The marks are replaced in the string itself, so this has to happen before the text is set.
    replaceLineBreakMarks(question);
    setNodeText(requiredNodeAtPath(kView, inquiry, {0, 0, 0}), question);
    // The price shown is the same table value that onEnsureInquireInfo checks against the player's
    // rum.
    setNodeText(requiredNodeAtPath(kView, inquiry, {0, 0, 1}),
                std::to_string(RecordView(BuildingMarketConfigTable)["inquire_rum"].asInt()));
    setButtonsEnabled(false);
}

void DockChooseTargetLayer::onEnsureInquireInfo(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    // When the rum falls short, nothing is sent and the inquiry stays open with the screen's
    // buttons still off.
    if (!checkBalance("rum", RecordView(BuildingMarketConfigTable)["inquire_rum"].asInt(), kRaidSearchRum, this)) {
        return;
    }
    sendRequest("rmarket.inquire", JsonCore::Array(), &DockChooseTargetLayer::onMarketInquire);
}

void DockChooseTargetLayer::onCancelInquireInfo(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    setButtonsEnabled(true);
    closePopup();
}

void DockChooseTargetLayer::onGetTargets(GameServiceResponse* response)
{
    continueGuideIfUnfinished(GuideKind::kRaid);
    static const auto replies = ReplyTable<DockChooseTargetLayer>();
    if (!replies.accept(response, this)) {
        return;
    }
    refreshTargets();
    // The search just used changes the count and may start the wait for the next one.
    showFreeSearches();
}

void DockChooseTargetLayer::onMarketInquire(GameServiceResponse* response)
{
    static const auto replies = ReplyTable<DockChooseTargetLayer>();
    if (!replies.accept(response, this)) {
        return;
    }
    // An animation still present from an earlier search is used again instead of being laid over
    // by a second one.
    if (searchAnimation == nullptr) {
        searchAnimation = loadTdbiNode(kSearchLayout, this,
                                       tide::extension::TDNodeLoaderLibrary::sharedTDNodeLoaderLibrary(), nullptr);
        if (searchAnimation != nullptr) {
            addChild(searchAnimation, kTargetSearchZOrder);
        }
    }
    tide::extension::TDBAnimationManager* timelines = layoutTimelines(searchAnimation);
    // The tip waits for the end of the animation; without timelines no callback would come, and
    // the last lines of this method call the handler themselves.
    if (timelines != nullptr) {
        timelines->setAnimationCompletedCallback(this, callfunc_selector(DockChooseTargetLayer::onSearchAnimationDone));
    }
    refreshTargets();
    showFreeSearches();
    // Needed since opening the inquiry switched the buttons off; the screen is usable again while
    // the animation plays.
    setButtonsEnabled(true);
    closePopup();
    if (timelines == nullptr) {
        onSearchAnimationDone();
    }
}

void DockChooseTargetLayer::onSearchAnimationDone()
{
    showTip(lookUpText("@raidsearch_desc"));
    // The callback is dropped before the node is removed, as the timelines hold on to this screen
    // through it. Clearing the field afterwards makes the next paid search load a fresh animation.
    if (tide::extension::TDBAnimationManager* timelines = layoutTimelines(searchAnimation)) {
        timelines->setAnimationCompletedCallback(nullptr, nullptr);
    }
    if (searchAnimation != nullptr) {
        searchAnimation->removeFromParentAndCleanup(true);
        searchAnimation = nullptr;
    }
}

// ---- closing ----

void DockChooseTargetLayer::onCloseChooseTarget(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    // The marker and the city are worked out before the screen closes; after closeNow only these
    // local values are used, not the members.
    GuideDoor* guide = door<GuideDoor>();
    const bool markerShown = raid_rules::raidMarkerShown(
        playerRecord().level, menuUnlockLevel("raid"), guide->isUnfinished(GuideKind::kRaid),
        guide->isUnfinished(GuideKind::kRaidEvent), raidDock(), raidSecondsLeftNow());
    CityMapView* city = findScreenFacet<CityMapView>();
    closeNow();
    if (city == nullptr) {
        return;
    }
    // The map refreshes its marks itself as it is uncovered; the warship's hint is ours to set.
    if (markerShown) {
        city->showBuildingHintMark(kBuildingWarship);
    } else {
        city->hideBuildingHintMark(kBuildingWarship);
    }
}

REGISTER_SCREEN(DockChooseTargetLayer, nullptr);
