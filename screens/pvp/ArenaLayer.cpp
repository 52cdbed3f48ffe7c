/*
 * Shows the arena hall: its rooms, the player's scores and the season's dates, and sends the
 * player into a room. A tap is turned into a room key through the button's tag and roomKeys, then
 * checked against the player's level and current room; a change of room is confirmed first. Every
 * way in ends in sendEnter, and an accepted reply opens the room screen over the hall. After a
 * battle the hall re-enters the current room by itself and stays hidden for a while.
 */
#include "screens/pvp/ArenaLayer.h"

#include <utility>

#include "base/TDLog.h"
#include "foundation/GameUtils.h"
#include "foundation/GuideDoor.h"
#include "foundation/GuideKind.h"
#include "foundation/TextLookup.h"
#include "screens/pvp/ArenaRewardLayer.h"
#include "screens/pvp/ArenaRoomLayer.h"
#include "screens/pvp/ArenaRules.h"
#include "screens/pvp/ArenaState.h"
#include "shell/kit/GameResources.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/Overlays.h"
#include "shell/kit/RecordView.h"
#include "shell/kit/ReplyTable.h"
#include "shell/kit/ScreenRegistration.h"
#include "shell/kit/TimeBinders.h"
#include "state/player/PlayerRecord.h"
#include "state/scene/SceneKind.h"
#include "state/scene/TransitionScene.h"

namespace {

// A room's nodes: its picture, name, two lines, the menu of its enter button and the holder of
// its award button.
constexpr int kRoomPictureTag = 0;
constexpr int kRoomNameTag = 1;
constexpr int kRoomFirstLineTag = 2;
constexpr int kRoomSecondLineTag = 3;
constexpr int kRoomEnterMenuTag = 4;
constexpr int kRoomAwardHolderTag = 5;
constexpr char kRoomFallbackPicture[] = "arena_1.png";
// How long a hidden hall waits for the room after a battle.
constexpr float kRevealDelay = 2.0f;
constexpr char kSeasonDatesGap[] = "----";

// Reads the shared arena state, so the season must be stored there before the hall loads.
int seasonTime(const char* which)
{
    return RecordView(arenaState().season)[which].asInt();
}

std::string dateOf(int time)
{
    std::string date;
    formatDateTime(date, static_cast<time_t>(time), nullptr);
    return date;
}

// The hall of the demo's season: it started yesterday and ends in three days.
tide::TDNode* openArenaLayerFixture(tide::TDNode* parent)
{
    JsonCore::Value season{JsonCore::Object()};
    season["start_time"] = getCurrentSeconds() - 86400;
    season["end_time"] = getCurrentSeconds() + 3 * 86400;
    // Has to come before openScreen, since the hall reads the season while filling its labels.
    arenaState().season = season;
    return openScreen<ArenaLayer>(parent);
}

}  // namespace

void ArenaLayer::bindings(Bindings<ArenaLayer>& b)
{
    b.member("FirstRoomNode", &ArenaLayer::FirstRoomNode);
    b.member("SecondRoomNode", &ArenaLayer::SecondRoomNode);
    b.member("ThirdRoomNode", &ArenaLayer::ThirdRoomNode);
    b.member("TodayScoreLabel", &ArenaLayer::TodayScoreLabel);
    b.member("IssueScoreLabel", &ArenaLayer::IssueScoreLabel);
    b.member("IssueRankingLabel", &ArenaLayer::IssueRankingLabel);
    b.member("TimeLimitLabe", &ArenaLayer::TimeLimitLabe);
    b.member("RewardCDLabel", &ArenaLayer::RewardCDLabel);
    // The rooms, each tagged with its order.
    b.path("Rooms", {0});
    b.menu("EnterRoomBtn", &ArenaLayer::onEnterRoom);
    b.control("CloseBtn", &ArenaLayer::onClose);
    b.control("ViewRoomRewardBtn", &ArenaLayer::onViewRoomReward);
}

void ArenaLayer::onNodeLoaded(tide::TDNode* /*node*/, tide::extension::TDNodeLoader* /*loader*/)
{
    const int arenaId = RecordView(playerRecord().arena)["arena_id"].asInt();
    // Taken once, at load, so onEnterReply still knows that the player came without a room even if
    // the record has a new arena_id by then.
    hasNoArena = arenaId == 0;
    fillRooms();
    refreshScoreLabels();
    fillSeason();
    if (args().entryMode == kEntryFromBattle) {
        const RecordView opArenas = arena_rules::arenaConfig()["op_arenas"];
        // arena_id is used as a room's order: it is turned into the room's key and back into the
        // order the server is sent.
        sendEnter(arena_rules::orderOfRoom(opArenas, arena_rules::roomKeyOfOrder(opArenas, arenaId)));
        // Hidden so that the hall doesn't flash up before the room opens. The timer, not the
        // reply, brings it back, so a refused or lost reply doesn't leave the player with an
        // invisible screen.
        setVisible(false);
        schedule(schedule_selector(ArenaLayer::revealHall), kRevealDelay);
    }
}

// Each room has two numbers. Its value in "op_arenas" is its order and finds its node; its
// position in the loop is the index that tags its buttons and keys roomKeys. If the first entry
// has order 2, its texts go to node 2 while its buttons get tag 0.
void ArenaLayer::fillRooms()
{
    const RecordView opArenas = arena_rules::arenaConfig()["op_arenas"];
    const RecordView rooms = arena_rules::arenaRooms();
    tide::TDNode* holder = pathNode("Rooms");
    int index = 0;
    // The index moves on in the loop header, so a room without a node still uses up its number and
    // later tags stay in step with roomKeys.
    for (auto it = opArenas.asObject().getBegin(); it != opArenas.asObject().getEnd(); ++it, ++index) {
        roomKeys[std::to_string(index)] = JsonCore::Value(it->first);
        const RecordView row = rooms[it->first];
        tide::TDNode* room = requiredNodeAtPath(kView, holder, {RecordView(it->second).asInt()});
        if (room == nullptr) {
            continue;
        }
        room->setVisible(true);
        showPictureOn(room->getChildByTag(kRoomPictureTag), resolveResourcePath(row["icon"].asText(), "common/"),
                      resolveResourcePath(kRoomFallbackPicture, "common/"));
        setNodeText(room->getChildByTag(kRoomNameTag), lookUpText(row["name"].asText()));
        setNodeText(room->getChildByTag(kRoomFirstLineTag), lookUpText(row["desc1"].asText()));
        setNodeText(room->getChildByTag(kRoomSecondLineTag), lookUpText(row["desc2"].asText()));
        // The enter and award buttons get the same tag, which lets roomKeyOfButton serve both.
        for (int group : {kRoomEnterMenuTag, kRoomAwardHolderTag}) {
            if (tide::TDNode* button = requiredNodeAtPath(kView, room, {group, 0})) {
                button->setTag(index);
            }
        }
    }
}

// Called at load and again after an accepted entry, as entering may change the scores in the
// player record.
void ArenaLayer::refreshScoreLabels()
{
    const RecordView arena(playerRecord().arena);
    setNodeText(TodayScoreLabel.get(), std::to_string(arena["daily_score"].asInt()));
    setNodeText(IssueScoreLabel.get(), std::to_string(arena["issue_score"].asInt()));
    setNodeText(IssueRankingLabel.get(), std::to_string(arena["issue_rank"].asInt()));
}

void ArenaLayer::fillSeason()
{
    setNodeText(TimeLimitLabe.get(),
                dateOf(seasonTime("start_time")) + kSeasonDatesGap + dateOf(seasonTime("end_time")));
    CountdownOptions reward;
    reward.atEnd = CountdownEnd::Hide;
    reward.format = [](int left) { return formatDayCountdown(left) + lookUpText("@arena_reward_cd"); };
    // The end time is passed as a function, not a number, and the label is hidden once the
    // countdown ends.
    CountdownBinder::attach(
        this, RewardCDLabel.get(), [] { return seasonTime("end_time"); }, reward);
}

void ArenaLayer::revealHall(float /*dt*/)
{
    // A scheduled selector repeats at its interval, so it has to remove itself to run once.
    unschedule(schedule_selector(ArenaLayer::revealHall));
    setVisible(true);
}

std::string ArenaLayer::roomKeyOfButton(tide::TDObject* sender) const
{
    auto* button = dynamic_cast<tide::TDNode*>(sender);
    // A sender that is not a node and a tag without a room both give an empty key. Callers must
    // stop on it, as both handlers do.
    const std::string key =
        button != nullptr ? RecordView(roomKeys)[std::to_string(button->getTag())].asText() : std::string();
    if (key.empty()) {
        tide::logMessage("%s: a room button without a room", kView);
    }
    return key;
}

void ArenaLayer::onEnterRoom(tide::TDObject* sender)
{
    // Kept in a member because the switch dialog answers later, when onSwitchRoomConfirmed has no
    // button to read the room from.
    selectedRoomKey = roomKeyOfButton(sender);
    if (selectedRoomKey.empty()) {
        return;
    }
    const RecordView opArenas = arena_rules::arenaConfig()["op_arenas"];
    const RecordView rooms = arena_rules::arenaRooms();
    const int arenaId = RecordView(playerRecord().arena)["arena_id"].asInt();
    const std::string currentKey = arena_rules::roomKeyOfOrder(opArenas, arenaId);
    const RecordView selected = rooms[selectedRoomKey];
    switch (arena_rules::roomEntryFor(playerRecord().level, selected["unlocklv"].asInt(), selectedRoomKey, currentKey,
                                      arenaId)) {
        case arena_rules::RoomEntry::LevelTooLow:
            showDialog(lookUpText("@arena_no_lv"), this);
            return;
        case arena_rules::RoomEntry::AskToSwitch: {
            const std::string currentName = lookUpText(rooms[currentKey]["name"].asText());
            // The text takes three names in this order: the current room, the chosen one, then the
            // current one again.
            showConfirm(
                lookUpText("@arena_pop_desc", {currentName, lookUpText(selected["name"].asText()), currentName}), this,
                callfuncO_selector(ArenaLayer::onSwitchRoomConfirmed));
            return;
        }
        case arena_rules::RoomEntry::Enter:
            sendEnter(arena_rules::orderOfRoom(opArenas, selectedRoomKey));
            return;
    }
}

void ArenaLayer::onSwitchRoomConfirmed(tide::TDObject* /*dialog*/)
{
    sendEnter(arena_rules::orderOfRoom(arena_rules::arenaConfig()["op_arenas"], selectedRoomKey));
}

// Takes the room's order from "op_arenas", not the index its buttons are tagged with; callers
// convert the key with orderOfRoom.
void ArenaLayer::sendEnter(int order)
{
    JsonCore::Array params;
    params.pushBack(JsonCore::Value(order));
    sendRequest("rarena.enter", params, &ArenaLayer::onEnterReply);
}

void ArenaLayer::onEnterReply(GameServiceResponse* response)
{
    // A first entry moves the arena guide on whatever the server answered.
    if (hasNoArena) {
        continueGuideIfUnfinished(GuideKind::kEddy);
    }
    // The table is empty: no reply code has a tip of its own here. A reply that is not accepted
    // keeps the player in the hall.
    static const auto replies = ReplyTable<ArenaLayer>();
    if (!replies.accept(response, this)) {
        return;
    }
    refreshScoreLabels();
    // A reply without a list leaves the one the last entry kept.
    const RecordView opponents = RecordView(replyData(response))["opp_list"];
    if (!opponents.isNull()) {
        // Stored before the room screen opens, so that the new list is in the shared state by
        // then.
        arenaState().opponents = opponents.asArray();
    }
    openScreen<ArenaRoomLayer>(this);
}

void ArenaLayer::onViewRoomReward(tide::TDObject* sender, tide::extension::TDControlEvent /*event*/)
{
    const std::string key = roomKeyOfButton(sender);
    if (key.empty()) {
        return;
    }
    // The room's "group_key" chooses which rewards are listed, and the screen is opened on the
    // daily ones.
    const std::string group = arena_rules::arenaRooms()[key]["group_key"].asText();
    openScreen<ArenaRewardLayer>(this, ArenaRewardLayer::Args{group, arena_rules::kDailyAward, true});
}

void ArenaLayer::onClose(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    // Closing the hall also leaves for the main city, and the switch after closeNow uses none of
    // this layer's members.
    closeNow();
    runSceneSwitch(kSceneKindMainCity, -1, std::string());
}

REGISTER_SCREEN(ArenaLayer, openArenaLayerFixture);
