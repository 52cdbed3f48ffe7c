/*
 * Fills a mission's pop-up from the mission table and the player's record, and turns its buttons
 * into attack and sweep requests. An attack passes canAttack, then any guide step, then
 * proceedToBattle, which either sends at once or lets a story dialogue replace the pop-up. A sweep
 * skips guide and story and goes from its checks to sendMissionRequest. The flags sweeping and
 * sweepTen carry the choice of button to that method, so each handler sets both before anything
 * else. Replies that bring a battle start a fight or open the result screen; the mission_attack
 * helpers hold the lookups and the keeping of encounters.
 */
#include "screens/chapters/MissionInfoLayer.h"

#include <algorithm>

#include "base/TDLog.h"
#include "battle/BattleHandOff.h"
#include "battle/BattleRecord.h"
#include "data/CardTables.h"
#include "data/ChapterTables.h"
#include "data/ConfigTable.h"
#include "data/VipFunctionLevel.h"
#include "engine/core/TDTouch.h"
#include "engine/core/TDWeakRef.h"
#include "engine/platform/device/DeviceModule.h"
#include "foundation/Door.h"
#include "foundation/GuideDoor.h"
#include "foundation/GuideKind.h"
#include "foundation/TextLookup.h"
#include "net/GameService.h"
#include "screens/chapters/ChapterBGLayer.h"
#include "screens/chapters/MissionDialogLayer.h"
#include "shell/common/ScreenCatalogue.h"
#include "shell/kit/ChapterSession.h"
#include "shell/kit/Checks.h"
#include "shell/kit/GameResources.h"
#include "shell/kit/LayoutLoading.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/Overlays.h"
#include "shell/kit/RecordView.h"
#include "shell/kit/ReplyTable.h"
#include "shell/kit/ScreenRegistration.h"
#include "shell/views/AwardCells.h"
#include "shell/views/CostCell.h"
#include "state/player/PlayerRecord.h"
#include "state/player/RecordReading.h"
#include "state/scene/FinishedBattle.h"

namespace {

// Also the length of the slot array in fillRewards, so raising it needs another slot node there.
constexpr int kMaxShownRewards = 2;
// The encounter an attack announces that is a friend's sea monster: met without its id.
constexpr int kSeaMonsterEventType = 4;
// Caps both the number shown beside the ten-sweep and the count its compass and bag checks use, so
// the two agree.
constexpr int kMaxSweeps = 10;
// Passed with the mission key when a battle has started and when a sweep's battle has been kept,
// so both are tracked alike.
constexpr int kMissionInfoAnalyticsLevel = 2;
constexpr char kShopScreen[] = "ShoppeLayer";
constexpr char kBattleResult[] = "BattleResultLayer";
// Places the sweep's result on the scene's interface layer, not inside this pop-up.
constexpr int kBattleResultZ = 2;
constexpr int kBattleResultTag = 2;

// The refusals an attack and a sweep share, after the compass.
const Refusal kNoAttacksLeft{RefusalShow::Dialog, "@pop_mission_2"};
// The two bag refusals serve one attack and a ten-sweep alike; only the room asked for differs.
const Refusal kItemsFull{RefusalShow::Dialog, "@pop_mission_6"};
const Refusal kCardsFull{RefusalShow::Dialog, "@pop_mission_3"};
// The compass shortfall is a Confirm, not a plain dialog: the callback passed along with it,
// openShop, lets the player go to the shop.
const std::vector<Shortfall> kCompass = {{"compass", {RefusalShow::Confirm, "@pop_mission_1"}}};

}  // namespace

namespace mission_attack {

// Looks up the chapter first, then the mission inside it. An unknown chapter gives a null value,
// which onNodeLoaded logs before it goes on filling the panel.
JsonCore::Value missionRow(const std::string& chapterKey, const std::string& missionKey)
{
    const auto chapter = ChapterMissionTable.find(chapterKey);
    if (chapter == ChapterMissionTable.getEnd()) {
        return JsonCore::Value();
    }
    return record_reading::memberOf(chapter->second, missionKey);
}

// Walks the chapter's record, its "missions" and then the mission key. The result is returned by
// value, so a caller holds its own result and must call again to see later attacks counted.
JsonCore::Value missionState(const std::string& chapterKey, const std::string& missionKey)
{
    const auto chapter = playerRecord().chapters.find(chapterKey);
    if (chapter == playerRecord().chapters.getEnd()) {
        return JsonCore::Value();
    }
    return record_reading::memberOf(record_reading::memberOf(chapter->second, "missions"), missionKey);
}

// The number becomes a text key: an "icon_type" of 3 is looked up as "3" under "boss_music". Only
// the key's presence counts, whatever is stored under it, and a configuration without the list
// gives 0.
int bossMusicOf(const JsonCore::Value& row)
{
    const std::string iconType = std::to_string(RecordView(row)["icon_type"].asInt());
    const auto listed = ConfigTable.find("boss_music");
    return listed != ConfigTable.getEnd() && record_reading::hasKey(listed->second, iconType) ? 1 : 0;
}

// Builds a small result of error, type and id and hands it to finished_battle. Type 2 with an
// empty id keeps nothing, while type 4 with an empty id is still kept, with "event_id" empty.
void keepEncounterOf(const JsonCore::Value& data)
{
    const RecordView reply(data);
    const int eventType = reply["event_type"].asInt();
    // Both ends are included, so 1 and 4 go on while 0 and 5 leave the kept result untouched.
    if (eventType < 1 || eventType > 4) {
        return;
    }
    // Its id comes only with an encounter the reply announces, and the chapter asks for a shop,
    // box or superior by it after the battle: one announced without it announces nothing, rather
    // than a request for no encounter. A friend's sea monster is met without one.
    const std::string eventId =
        eventType == kSeaMonsterEventType ? reply["event_id"].asText() : reply.required("event_id").asText();
    // Repeats the type test so that the id rule does not swallow a sea monster met without an id.
    if (eventType != kSeaMonsterEventType && eventId.empty()) {
        return;
    }
    JsonCore::Value result{JsonCore::Object()};
    result["error"] = reply["error"].asInt();
    result["event_type"] = eventType;
    result["event_id"] = eventId;
    finished_battle::keepEncounterResult(result);
}

// Tests the battle before touching any state, so a false return leaves no encounter behind for a
// fight that never took place. The chapter key is needed only to find the row that decides the
// boss music.
bool startServerBattle(const JsonCore::Value& data, const std::string& chapterKey, const std::string& missionKey)
{
    const RecordView battle = RecordView(data).required("battle_data");
    if (!battle.expectObject()) {
        tide::logMessage("mission %s: the attack's reply brought no battle; none starts", missionKey.c_str());
        return false;
    }
    // Kept before startFight, so the encounter is already stored when the battle begins.
    keepEncounterOf(data);
    JsonCore::Object extras;
    extras["boss_music"] = bossMusicOf(missionRow(chapterKey, missionKey));
    return startFight(battle, kBattleTypeMission, extras);
}

}  // namespace mission_attack

// Members fill the Retained fields and controls route button events to the handlers. The strings
// have to agree with the layout's names, so the spelling of MIssionIcon cannot be tidied here
// alone.
void MissionInfoLayer::bindings(Bindings<MissionInfoLayer>& b)
{
    b.member("Board", &MissionInfoLayer::Board);
    b.member("FirstRewardSlot", &MissionInfoLayer::FirstRewardSlot);
    b.member("SecondRewardSlot", &MissionInfoLayer::SecondRewardSlot);
    b.member("MissionNameLabel", &MissionInfoLayer::MissionNameLabel);
    b.member("MissionLevelLabel", &MissionInfoLayer::MissionLevelLabel);
    b.member("MIssionIcon", &MissionInfoLayer::MIssionIcon);
    b.member("MissionCopperCountLabel", &MissionInfoLayer::MissionCopperCountLabel);
    b.member("MissionRemainCountLabel", &MissionInfoLayer::MissionRemainCountLabel);
    b.member("SweepBattlesButton", &MissionInfoLayer::SweepBattlesButton);
    b.member("SweepTenBattlesButton", &MissionInfoLayer::SweepTenBattlesButton);
    b.member("SweepNumLabel", &MissionInfoLayer::SweepNumLabel);
    b.member("MissionDescLabel", &MissionInfoLayer::MissionDescLabel);
    b.control("CloseBtn", &MissionInfoLayer::onClose);
    b.control("OpenBattleBtn", &MissionInfoLayer::onAttack);
    b.control("SweepBattlesBtn", &MissionInfoLayer::onSweep);
    b.control("SweepTenBattlesBtn", &MissionInfoLayer::onSweepTen);
}

// Reads the row once and passes it or its parts to the fill methods; fillAttackInfo looks up its
// own data. It also sets missionStar, which the sweep checks depend on, so it has to run before a
// sweep button is used.
void MissionInfoLayer::onNodeLoaded(tide::TDNode* /*node*/, tide::extension::TDNodeLoader* /*loader*/)
{
    const JsonCore::Value rowValue = mission_attack::missionRow(args().chapterKey, args().missionKey);
    const RecordView row(rowValue);
    // A missing row is only logged. The filling goes on with the null value, so the pop-up still
    // opens and can be closed.
    if (rowValue.isNull()) {
        tide::logMessage("%s: no mission row for %s/%s", kView, args().chapterKey.c_str(), args().missionKey.c_str());
    }
    setNodeText(MissionNameLabel.get(), lookUpText(row["name"].asText()));
    const std::string desc = row["desc"].asText();
    // A description of "0" stands for none, as a "dialog" of "0" does in proceedToBattle; without
    // this test the text lookup would be asked for "0".
    setNodeText(MissionDescLabel.get(), desc.empty() || desc == "0" ? std::string() : lookUpText(desc));
    fillLeader(row["head"].asText());
    setNodeText(MissionLevelLabel.get(), std::to_string(row["level"].asInt()));
    fillRewards(rowValue);
    fillAttackInfo();
}

// Shows the card named by the row's "head". The quality frame belongs to the icon's parent node,
// not to the icon, so moving the icon in the layout also moves where the frame is sought.
void MissionInfoLayer::fillLeader(const std::string& cardKey)
{
    const CardRow& card = cardRowOrEmpty(kView, cardKey);
    showPictureOn(MIssionIcon.get(), resolveResourcePath(card.pic_small, "char/"),
                  resolveResourcePath("nothing_small_card.jpg", "char/"));
    showQualityFrame(MIssionIcon ? MIssionIcon->getParent() : nullptr, card.quality);
}

// Hides both slots first and then shows only those it fills. Three rewards give min(3, 2) = 2
// filled slots, one leaves the second hidden, and none leaves both hidden.
void MissionInfoLayer::fillRewards(const JsonCore::Value& row)
{
    tide::TDNode* const slots[kMaxShownRewards] = {FirstRewardSlot.get(), SecondRewardSlot.get()};
    for (tide::TDNode* slot : slots) {
        setNodeVisible(slot, false);
    }
    const JsonCore::Array& rewardList = record_reading::arrayOf(row, "show_reward");
    const int shown = std::min(static_cast<int>(rewardList.getSize()), kMaxShownRewards);
    for (int i = 0; i < shown; ++i) {
        tide::TDNode* slot = slots[i];
        // The look is worked out once per reward and feeds both the icon and the name; an award
        // without a name key gets an empty label instead of a lookup.
        const AwardLook look = awardLookOf(kView, rewardList[static_cast<unsigned>(i)], UnknownAward::FirstFrame);
        showAwardLook(kView, nodeAtPath(slot, {0}), look, AwardFallback::ItemNothing);
        setNodeText(nodeAtPath(slot, {1}), look.nameKey.empty() ? std::string() : lookUpText(look.nameKey));
        setNodeVisible(slot, true);
    }
}

// Derives the attacks left as the maximum minus those used. With 10 allowed and 3 used it shows 7,
// enables both sweeps and shows 7 beside the ten-sweep; with 12 left that last number stops at 10.
void MissionInfoLayer::fillAttackInfo()
{
    const JsonCore::Value stateValue = mission_attack::missionState(args().chapterKey, args().missionKey);
    const RecordView state(stateValue);
    const int left = state["max_attack_times"].asInt() - state["attack_times"].asInt();
    setNodeText(MissionRemainCountLabel.get(), std::to_string(left));
    const JsonCore::Value row = mission_attack::missionRow(args().chapterKey, args().missionKey);
    const JsonCore::Value& sureReward = record_reading::memberOf(row, "mustaward");
    setNodeText(MissionCopperCountLabel.get(), std::to_string(RecordView(sureReward)["num"].asInt()));
    markAwardAmount(kView, MissionCopperCountLabel.get(), sureReward);
    // Remembered for sweepAllowed, which judges by this copy and does not read the record again.
    missionStar = state["star"].asInt();
    // One attack left is enough for both buttons, since the ten-sweep runs with however many
    // remain, up to its cap.
    for (tide::extension::TDControlButton* button : {SweepBattlesButton.get(), SweepTenBattlesButton.get()}) {
        if (button != nullptr) {
            button->setEnabled(left >= 1);
        }
    }
    setNodeText(SweepNumLabel.get(), left < kMaxSweeps ? std::to_string(left) : std::to_string(kMaxSweeps));
}

// Returns true on every path, so the touch is taken whether it falls inside the panel or outside
// it. Without a Board there is no panel to measure and a tap closes nothing.
bool MissionInfoLayer::tdTouchBegan(tide::TDTouch* touch, tide::TDEvent* /*event*/)
{
    if (Board == nullptr) {
        return true;
    }
    const tide::TDSize size = Board->boundingBox().size;
    // The panel is taken to be centred on the point (480, 320); only the Board's size is used, not
    // its position. A Board of 600 by 400 keeps taps from x 180 to 780 and y 120 to 520.
    const tide::TDRect panel(480.0f - size.width / 2.0f, 320.0f - size.height / 2.0f, size.width, size.height);
    if (!panel.containsPoint(touch->getLocation())) {
        // The same pair of steps as in onClose: leaving without a fight must also drop the pending
        // clear.
        chapter_session::forgetPendingClear();
        closeNow();
    }
    return true;
}

// Stops at the first failed check, so the player sees one refusal at a time. It reads the live
// player record, not the labels, and changes no state of its own.
bool MissionInfoLayer::canAttack(const std::string& chapterKey, const std::string& missionKey)
{
    const RecordView state = RecordView(playerRecord().chapters)[chapterKey]["missions"][missionKey];
    if (!checkBalance("compass", 1, kCompass, this, callfuncO_selector(MissionInfoLayer::openShop))) {
        return false;
    }
    if (state["attack_times"].asInt() >= state["max_attack_times"].asInt()) {
        refuse(kNoAttacksLeft, {}, this);
        return false;
    }
    // The && skips the card check when the items are already full, which keeps a second dialog
    // from appearing over the first.
    return checkBagRoom(Bag::Items, 1, kItemsFull, this) && checkBagRoom(Bag::Cards, 1, kCardsFull, this);
}

void MissionInfoLayer::openShop(tide::TDObject* /*dialog*/)
{
    openNamed(kShopScreen, this);
}

void MissionInfoLayer::onClose(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    chapter_session::forgetPendingClear();
    closeNow();
}

// Runs the checks, then the guide's step, then proceedToBattle.
void MissionInfoLayer::onAttack(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    // A sweep that was refused leaves its flags set. Without this reset the next attack would skip
    // its story and be sent as a sweep.
    sweeping = false;
    sweepTen = false;
    if (!canAttack(args().chapterKey, args().missionKey)) {
        // A refused attack still moves an armed guide on before returning.
        continueGuideIfArmed(GuideKind::kPassMission);
        return;
    }
    GuideDoor* guide = door<GuideDoor>();
    // The new-main step is chosen only when it is both unfinished and armed; in every other case
    // the pass-mission step is used.
    const int kind = guide->isUnfinished(GuideKind::kNewMain) && guide->isArmed(GuideKind::kNewMain)
                         ? GuideKind::kNewMain
                         : GuideKind::kPassMission;
    // The guide's step is confirmed before the fight; the pop-up may be gone by then.
    const tide::TDWeakRef self(this);
    runAfterGuide(kind, [self] {
        // The weak reference yields null once the pop-up is gone, and the attack is then dropped
        // instead of running on a dead object.
        if (auto* popup = static_cast<MissionInfoLayer*>(self.get())) {
            popup->proceedToBattle();
        }
    });
}

// Decides between story and request. It makes no checks itself, so callers must have passed
// canAttack.
void MissionInfoLayer::proceedToBattle()
{
    const std::string& chapterKey = args().chapterKey;
    const std::string& missionKey = args().missionKey;
    const std::string dialog = RecordView(mission_attack::missionRow(chapterKey, missionKey))["dialog"].asText();
    const bool cleared = RecordView(mission_attack::missionState(chapterKey, missionKey))["status"].asInt() == 1;
    // The story plays only if the row names one and the mission's "status" is not yet 1. A mission
    // won before goes straight to the request.
    if (dialog.empty() || dialog == "0" || sweeping || cleared) {
        sendMissionRequest();
        return;
    }
    // The story takes this pop-up's place; its end sends the attack.
    const MissionDialogLayer::Args story{dialog, MissionDialogLayer::kAttackMode, chapterKey, missionKey};
    // The story's Args hold their own copies of the keys, so the dialogue does not lean on this
    // pop-up's strings after replacing it.
    if (openScreen<MissionDialogLayer>(nullptr, story, OpenOptions().on(ScreenPlace::ReplacingCaller, this)) ==
        nullptr) {
        // Without its story the attack still goes.
        tide::logMessage("%s: the story \"%s\" did not open; attacking at once", kView, dialog.c_str());
        sendMissionRequest();
    }
}

// Builds the parameters from the two flags. For mission "1001" an attack sends ["1001"], a single
// sweep ["1001", 0] and a ten-sweep ["1001", 1]; the number of sweeps is not sent.
void MissionInfoLayer::sendMissionRequest()
{
    JsonCore::Array params;
    params.pushBack(JsonCore::Value(args().missionKey));
    if (sweeping) {
        params.pushBack(JsonCore::Value(sweepTen ? 1 : 0));
        sendRequest("rmission.sweep", params, &MissionInfoLayer::onSweepReply);
    } else {
        sendRequest("rmission.attack", params, &MissionInfoLayer::onAttackReply);
    }
}

// The reply's "x" picks the source of the battle: 0 plays the one the server sent, 1 starts a
// recorded fight found by the mission key, and another value starts none. A start that fails on
// either route ends in the same error tip.
void MissionInfoLayer::onAttackReply(GameServiceResponse* response)
{
    // Built once and shared by every instance of the pop-up, so it must hold nothing that belongs
    // to one of them. Code 2 shows the same text as the local refusal for no attacks left.
    static const auto replies = ReplyTable<MissionInfoLayer>().dialog(2, "@pop_mission_2");
    if (!replies.accept(response, this)) {
        return;
    }
    const JsonCore::Value& data = replyData(response);
    const std::string& missionKey = args().missionKey;
    const int x = RecordView(data)["x"].asInt();
    bool started = false;
    if (x == 0) {
        started = mission_attack::startServerBattle(data, args().chapterKey, missionKey);
    } else if (x == 1) {
        JsonCore::Object extras;
        // A recorded fight is started with the boss music off, without consulting the mission's
        // row.
        extras["boss_music"] = 0;
        started = startRecordedFight(missionKey, kBattleTypeMission, extras);
    } else {
        tide::logMessage("%s: an attack reply with \"x\" %d starts no battle", kView, x);
    }
    if (!started) {
        // No battle to play: the player is told and may try again.
        showRequestErrorTip(response, kMalformedReply);
        return;
    }
    // Reached only once a battle has started, so refused or malformed replies are not counted as
    // missions begun.
    DeviceModule::sharedDeviceModule()->trackMissionBegin(kMissionInfoAnalyticsLevel, missionKey);
}

// Checks stars before VIP level, and the first failure is the one shown. Two stars are refused and
// three pass; a player of VIP 4 is refused where the function needs 5. Only the ten-sweep's
// message is given the needed level.
bool MissionInfoLayer::sweepAllowed(const char* vipFunction, bool ten)
{
    if (chapter_session::debugMode() == kSkipAllMode) {
        return true;
    }
    if (missionStar <= 2) {
        refuse({RefusalShow::Tip, "@pop_pve_2"});
        return false;
    }
    const int need = getVipLevelForFunction(vipFunction);
    if (playerRecord().vip < need) {
        if (ten) {
            refuse({RefusalShow::Tip, "@skip_all_10"}, {std::to_string(need)});
        } else {
            refuse({RefusalShow::Tip, "@pop_pve_1"});
        }
        return false;
    }
    return true;
}

// Sets the flags before the checks because sendMissionRequest reads them; a single sweep then has
// the same requirements as one attack.
void MissionInfoLayer::onSweep(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    sweeping = true;
    sweepTen = false;
    if (!sweepAllowed("vip_skip_all", false)) {
        return;
    }
    if (canAttack(args().chapterKey, args().missionKey)) {
        sendMissionRequest();
    }
}

// Makes its own checks instead of calling canAttack, since compass and bag room must cover every
// sweep and not just one.
void MissionInfoLayer::onSweepTen(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    sweeping = true;
    sweepTen = true;
    if (!sweepAllowed("vip_skip_all_10", true)) {
        return;
    }
    const JsonCore::Value stateValue = mission_attack::missionState(args().chapterKey, args().missionKey);
    const RecordView state(stateValue);
    // Counted afresh from the record. With 10 allowed and 3 used, 7 sweeps need 7 compasses and
    // room for 7 items and 7 cards; with 15 left the count stops at 10.
    const int sweeps = std::min(state["max_attack_times"].asInt() - state["attack_times"].asInt(), kMaxSweeps);
    if (!checkBalance("compass", sweeps, kCompass, this, callfuncO_selector(MissionInfoLayer::openShop))) {
        return;
    }
    // No sweep left is refused here too: a ten-sweep of nothing would cost a request.
    if (sweeps < 1) {
        refuse(kNoAttacksLeft, {}, this);
        return;
    }
    // The || ends at the first bag without room, so only one refusal is shown.
    if (!checkBagRoom(Bag::Items, sweeps, kItemsFull, this) || !checkBagRoom(Bag::Cards, sweeps, kCardsFull, this)) {
        return;
    }
    sendMissionRequest();
}

// A sweep switches to no battle scene: the fight is stored under the sweep type and the result
// screen is opened for it. The pop-up closes only when all of that has been done.
void MissionInfoLayer::onSweepReply(GameServiceResponse* response)
{
    static const auto replies = ReplyTable<MissionInfoLayer>().dialog(2, "@pop_mission_2");
    if (!replies.accept(response, this)) {
        return;
    }
    const JsonCore::Value& data = replyData(response);
    const RecordView battle = RecordView(data)["battle_data"];
    // Tested before anything is kept, so a reply without a battle leaves the pop-up open and no
    // encounter stored.
    if (!battle.expectObject()) {
        tide::logMessage("%s: a sweep reply without a battle", kView);
        showRequestErrorTip(response, kMalformedReply);
        return;
    }
    // Encounter and battle are stored before the result screen opens, so they are already in place
    // when it does.
    mission_attack::keepEncounterOf(data);
    keepFoughtBattle(battle, kBattleTypeMissionSweep);
    DeviceModule::sharedDeviceModule()->trackMissionBegin(kMissionInfoAnalyticsLevel, args().missionKey);

    // The result outlives this pop-up, so the interface owns it.
    openNamed(kBattleResult, sceneInterfaceLayer(), ScreenArgs(), OpenOptions().at(kBattleResultZ, kBattleResultTag));
    // The opener gets its result before the pop-up starts closing.
    handResult(MissionSwept{});
    closeNow();
}

namespace {

tide::TDNode* openMissionInfoFixture(tide::TDNode* parent)
{
    // The returning player's first mission: three stars, attacks left.
    return openScreen<MissionInfoLayer>(parent, MissionInfoLayer::Args{"chapter_1", "1001"});
}

}  // namespace

// Registers the screen along with a fixture that opens it on a fixed chapter and mission.
REGISTER_SCREEN(MissionInfoLayer, openMissionInfoFixture);
