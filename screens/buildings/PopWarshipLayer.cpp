/*
 * Shows the arena, island and raid entries of the warship pop-up as open or locked and follows the
 * raid while the pop-up is up. Loading compares the player's level with each unlock level and
 * picks the arena and island groups; the raid groups are chosen again by refreshRaidState every
 * second from the live record. The open buttons switch the scene or open a screen through
 * dock_flows, the locked ones show a tip with the level needed. Collecting the award is a request
 * whose reply goes to dock_flows as well.
 */
#include "screens/buildings/PopWarshipLayer.h"

#include <string>

#include "screens/buildings/DockRaid.h"
#include "foundation/Door.h"
#include "foundation/GameUtils.h"
#include "foundation/GuideDoor.h"
#include "foundation/GuideKind.h"
#include "foundation/TextLookup.h"
#include "shell/kit/AwardRoomCheck.h"
#include "shell/kit/Checks.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/Overlays.h"
#include "shell/kit/RecordView.h"
#include "shell/kit/ScreenRegistration.h"
#include "shell/kit/TimeBinders.h"
#include "state/scene/SceneKind.h"
#include "state/scene/TransitionScene.h"

namespace {
// The arena's entry mode for a player coming from the warship.
constexpr int kArenaEntryMode = 4;

bool guideUnfinished(int kind)
{
    return door<GuideDoor>()->isUnfinished(kind);
}

// Whether the island offers lead into an unfinished guide: each open type against its own.
bool islandGuideWaits(const PlayerRecord& record)
{
    bool waits = false;
    const JsonCore::Array& types = record.islandOpenTypes;
    for (unsigned i = 0; i < types.getSize(); ++i) {
        const std::string type = RecordView(types).at(i).asText();
        if (type == "copper") {
            // The earlier result is or-ed in, so a later type can turn waits true but not back to
            // false: copper unfinished and then exp finished still gives true.
            waits = guideUnfinished(GuideKind::kFightCoppers) || waits;
        } else if (type == "exp") {
            waits = guideUnfinished(GuideKind::kFightExp) || waits;
        }
    }
    return waits;
}

// On its own, as the map would show it beside the ship: centred in the window.
tide::TDNode* openPopWarshipFixture(tide::TDNode* parent)
{
    PopWarshipLayer* popup = openScreen<PopWarshipLayer>(parent);
    // A pop-up that did not open is handed on as null without being positioned.
    if (popup != nullptr) {
        popup->setPosition(480, 320);
    }
    return popup;
}
}  // namespace

void PopWarshipLayer::bindings(Bindings<PopWarshipLayer>& b)
{
    b.member("DockRaidCDLabel", &PopWarshipLayer::m_raidCooldownLabel);
    // Under the content: a group per entry and state, the open ones with their guide markers.
    b.path("ArenaOpen", {0, 0});
    b.path("ArenaMarker", {0, 0, 200});
    b.path("ArenaLocked", {0, 1});
    b.path("IslandOpen", {0, 2});
    b.path("IslandMarker", {0, 2, 200});
    b.path("IslandLocked", {0, 3});
    b.path("RaidSearch", {0, 4});
    b.path("RaidSearchMarker", {0, 4, 200});
    b.path("RaidUnderWay", {0, 5});
    b.path("RaidAward", {0, 6});
    b.path("RaidEncounter", {0, 7});
    b.path("RaidEncounterMarker", {0, 7, 200});
    b.path("RaidLocked", {0, 8});
    b.control("ArenaOpenBtn", &PopWarshipLayer::openArena);
    b.control("ArenaCloseBtn", &PopWarshipLayer::showArenaLocked);
    b.control("ContestIslandOpenBtn", &PopWarshipLayer::openExpCopperOffers);
    b.control("ContestIslandCloseBtn", &PopWarshipLayer::showIslandLocked);
    b.control("DockRaidFreeCloseBtn", &PopWarshipLayer::showRaidLocked);
    b.control("DockRaidFreeOpenBtn", &PopWarshipLayer::openRaidTargets);
    // Shares its handler with DockRaidFreeOpenBtn: both buttons lead to the target screen.
    b.control("DockRaidingBtn", &PopWarshipLayer::openRaidTargets);
    b.control("DockRaidAwardBtn", &PopWarshipLayer::gainRaidAward);
    b.control("DockRaidMeatWithEnemyBtn", &PopWarshipLayer::openRaidEncounter);
}

void PopWarshipLayer::onNodeLoaded(tide::TDNode* /*node*/, tide::extension::TDNodeLoader* /*loader*/)
{
    // Set before the refresh is attached, because refreshRaidState shows no raid group while this
    // is null. It points at the live record, so later refreshes see changes without fetching it
    // again.
    m_playerRecord = &::playerRecord();
    const int level = m_playerRecord->level;
    // The unlock level itself counts as open: with an unlock level of 10, level 9 shows
    // ArenaLocked and level 10 ArenaOpen. Only the chosen group is switched on and the other is
    // not hidden here, so the layout has to start with both hidden. The same holds for the island
    // below.
    if (level < menuUnlockLevel("pvp")) {
        setNodeVisible(pathNode("ArenaLocked"), true);
    } else {
        setNodeVisible(pathNode("ArenaOpen"), true);
        setNodeVisible(pathNode("ArenaMarker"), guideUnfinished(GuideKind::kEddy));
    }
    if (level < menuUnlockLevel("contest_island")) {
        setNodeVisible(pathNode("IslandLocked"), true);
    } else {
        setNodeVisible(pathNode("IslandOpen"), true);
        setNodeVisible(pathNode("IslandMarker"), islandGuideWaits(*m_playerRecord));
    }
    // RaidLocked is decided here alone, since refreshRaidState does not touch it. RaidSearch is
    // only a starting choice, which the refresh replaces with the group of the raid's real state.
    setNodeVisible(pathNode(level < menuUnlockLevel("raid") ? "RaidLocked" : "RaidSearch"), true);
    // Now, then every second while on the scene.
    RefreshBinder::attach(this, [this] { refreshRaidState(); });
}

void PopWarshipLayer::refreshRaidState()
{
    // Hiding all four first means that at most one is visible after the switch, whichever state
    // the last pass showed.
    for (const char* group : {"RaidSearch", "RaidUnderWay", "RaidAward", "RaidEncounter"}) {
        setNodeVisible(pathNode(group), false);
    }
    // Below the raid level no raid group shows; the locked group set on loading stays as it is.
    if (m_playerRecord == nullptr || m_playerRecord->level < menuUnlockLevel("raid")) {
        return;
    }
    // One reading serves both the state and the countdown text, so the two cannot disagree within
    // a pass.
    remainingRaidSeconds = dockRaidSecondsLeft(*m_playerRecord);
    switch (dockRaidState(*m_playerRecord, remainingRaidSeconds)) {
        case kDockRaidCoolingDown:
            setNodeVisible(pathNode("RaidUnderWay"), true);
            setNodeText(m_raidCooldownLabel.get(), formatCountdown(remainingRaidSeconds));
            break;
        case kDockRaidAward:
            setNodeVisible(pathNode("RaidAward"), true);
            break;
        case kDockRaidEncounter:
            setNodeVisible(pathNode("RaidEncounter"), true);
            setNodeVisible(pathNode("RaidEncounterMarker"), guideUnfinished(GuideKind::kRaidEvent));
            break;
        case kDockRaidSearch:
            setNodeVisible(pathNode("RaidSearch"), true);
            setNodeVisible(pathNode("RaidSearchMarker"), guideUnfinished(GuideKind::kRaid));
            break;
        // Neither state has a group of its own here, so all four stay hidden.
        case kDockRaidLocked:
        case kDockRaidNone:
            break;
    }
}

void PopWarshipLayer::openArena(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    // The city, this pop-up with it, goes with the switch.
    runSceneSwitch(kSceneKindArena, kArenaEntryMode, std::string());
}

void PopWarshipLayer::showArenaLocked(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    showTip(lookUpText("@castle_unlock", {std::to_string(menuUnlockLevel("pvp"))}));
}

void PopWarshipLayer::showIslandLocked(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    showTip(lookUpText("@castle_unlock9", {std::to_string(menuUnlockLevel("contest_island"))}));
}

void PopWarshipLayer::showRaidLocked(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    showTip(lookUpText("@castle_unlock8", {std::to_string(menuUnlockLevel("raid"))}));
}

void PopWarshipLayer::openExpCopperOffers(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    dock_flows::openInPlaceOfPopup(this, "GetExpCopperLayer");
}

void PopWarshipLayer::openRaidTargets(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    dock_flows::openInPlaceOfPopup(this, "DockChooseTargetLayer");
}

void PopWarshipLayer::openRaidEncounter(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    dock_flows::openInPlaceOfPopup(this, "MeatWithEnemyLayer");
}

void PopWarshipLayer::gainRaidAward(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    // Room is checked before anything is sent, so a refusal leaves the raid's award uncollected.
    if (checkRoomForAnyAward()) {
        sendRequest("rdock.gain_raid", JsonCore::Array(), &PopWarshipLayer::onGainRaidReply);
    }
}

void PopWarshipLayer::onGainRaidReply(GameServiceResponse* response)
{
    // Nothing is redrawn here: once the record has changed, the next refresh, at most about a
    // second later, picks the new group.
    dock_flows::finishRaidAward(kWarshipPopupFlow, this, response);
}

REGISTER_SCREEN(PopWarshipLayer, openPopWarshipFixture);
