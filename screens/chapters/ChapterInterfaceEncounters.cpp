// The chapter interface's happy encounters (their icons, their times, the list and detail
// requests, the screens they open) and the sea monster's buttons.
#include <string>

#include "base/TDLog.h"
#include "engine/layouts/TDNodeLoaderLibrary.h"
#include "foundation/GameUtils.h"
#include "foundation/TextLookup.h"
#include "rules/CrusadeMonsterData.h"
#include "screens/chapters/ChapterInterfaceLayer.h"
#include "shell/common/ScreenCatalogue.h"
#include "shell/kit/LayoutLoading.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/Overlays.h"
#include "shell/kit/RecordView.h"
#include "shell/kit/ReplyTable.h"
#include "shell/kit/ScreenResult.h"
#include "state/player/PlayerRecord.h"
#include "state/scene/ChapterLoad.h"

namespace {

// The encounter icons: the icon cell and its ended mark.
constexpr char kEncounterIconLayout[] = "40_qiyu_icon";
// A direct child of the icon cell, so updateEncounterTimers reaches the mark of the icon in slot 2
// by the path {2, 10} from the list's container.
constexpr int kEncounterEndedMarkTag = 10;

}  // namespace

// Rebuilds the list from the kept encounters instead of patching it, so it can run again after
// each accepted list reply. The mark is hidden and the ticker stopped before the null check, so
// both are off even when no list exists yet. The ticker starts again only when at least one icon
// was made.
void ChapterInterfaceLayer::refreshEncounterIcons()
{
    setNodeVisible(pathNode("EncounterMark"), false);
    stopEncounterTimer();
    if (encounterList == nullptr) {
        return;
    }
    // The list and the vector are emptied together, because a tag set on an icon below is an index
    // into both.
    encounterList->removeAllItems();
    encounterIcons.clear();
    for (const chapter_interface::EncounterIcon& encounter :
         chapter_interface::encounterIconsOf(chapter_load::happyEncounters(), getCurrentSeconds())) {
        tide::TDNode* icon = loadTdbiNode(kEncounterIconLayout, this,
                                          tide::extension::TDNodeLoaderLibrary::sharedTDNodeLoaderLibrary(), nullptr);
        if (icon == nullptr) {
            tide::logMessage("%s: encounter \"%s\" has no icon", kView, encounter.eventId.c_str());
            continue;  // no gap: the next takes this place
        }
        // The icon, its button and its place in encounterIcons share one tag.
        const int slot = static_cast<int>(encounterIcons.size());
        // The pictures are the children 1 to 3 under the cell's child 0. Type 2 shows child 2 and
        // hides 1 and 3; a type outside 1 to 3 hides all three.
        for (int picture = 1; picture <= 3; ++picture) {
            setVisibleAtPath(icon, {0, picture}, picture == encounter.type);
        }
        // onEncounterIcon receives the button and not the cell, so the button carries the slot as
        // well.
        if (tide::TDNode* button = nodeAtPath(icon, {0, 0, 0})) {
            button->setTag(slot);
        }
        icon->setTag(slot);
        encounterList->addItem(icon);
        encounterIcons.push_back(encounter);
    }
    // Counts the icons really built, so an encounter whose cell failed to load does not count
    // towards the mark.
    setNodeVisible(pathNode("EncounterMark"), encounterIcons.size() >= chapter_interface::kManyEncounters);
    if (!encounterIcons.empty()) {
        startEncounterTimer();
    }
}

// Stops a running ticker first, so calling it twice leaves one ticker and not two. That matters
// because both refreshEncounterIcons and onEncounterOutcome start it.
void ChapterInterfaceLayer::startEncounterTimer()
{
    stopEncounterTimer();
    encounterTicker = RefreshBinder::attach(this, [this] { updateEncounterTimers(); });
}

// May be called when nothing runs. The pointer is borrowed from the node tree, so it is cleared as
// soon as the ticker is removed; otherwise the next stop would use a node that may be gone.
void ChapterInterfaceLayer::stopEncounterTimer()
{
    if (encounterTicker != nullptr) {
        encounterTicker->stop();
        encounterTicker->removeFromParentAndCleanup(true);
        encounterTicker = nullptr;
    }
}

// Works out each icon's remaining seconds from the clock on each tick rather than counting down,
// so missed ticks do no harm. With cdEnd 5000 and now 4990, the rule is given 10; past the end the
// number is negative.
void ChapterInterfaceLayer::updateEncounterTimers()
{
    const int now = getCurrentSeconds();
    for (std::size_t slot = 0; slot < encounterIcons.size(); ++slot) {
        const chapter_interface::EncounterIcon& encounter = encounterIcons[slot];
        switch (chapter_interface::encounterTickOf(encounter.type, encounter.cdEnd - now)) {
            case chapter_interface::EncounterTick::MarkEnded:
                setVisibleAtPath(encounterList->getContainer(), {static_cast<int>(slot), kEncounterEndedMarkTag}, true);
                break;
            case chapter_interface::EncounterTick::AskAgain:
                // One request: its reply builds every icon again.
                stopEncounterTimer();
                // The return that follows keeps a second encounter that is also due from sending
                // the same request in this tick.
                requestHappyEncounterList();
                return;
            case chapter_interface::EncounterTick::Nothing:
                break;
        }
    }
}

void ChapterInterfaceLayer::requestHappyEncounterList()
{
    sendRequest("rencounter.get_happy_encounter_list", JsonCore::Array(), &ChapterInterfaceLayer::onHappyEncounterList);
}

// A reply that is not accepted leaves the kept encounters and the icons as they were. An accepted
// one is stored first, because refreshEncounterIcons reads the stored state and not the reply.
void ChapterInterfaceLayer::onHappyEncounterList(GameServiceResponse* response)
{
    static const auto replies = ReplyTable<ChapterInterfaceLayer>();
    if (!replies.accept(response, this)) {
        return;
    }
    chapter_load::keepHappyEncounters(RecordView(replyData(response))["happy_encounter"].asObject());
    refreshEncounterIcons();
}

// The tap does not open the screen itself: it notes the encounter and asks for its details, and
// onEncounterDetail opens the screen. A tap is ignored when the list reports that it has moved, so
// dragging the list does not open an icon.
void ChapterInterfaceLayer::onEncounterIcon(tide::TDObject* sender)
{
    auto* button = dynamic_cast<tide::TDNode*>(sender);
    if (button == nullptr || (encounterList != nullptr && encounterList->hasMoved())) {
        return;
    }
    const int slot = button->getTag();
    // The tag is checked against the present icons before it is used as an index, with the sign
    // tested first because the cast would turn -1 into a huge number.
    if (slot < 0 || static_cast<std::size_t>(slot) >= encounterIcons.size()) {
        return;
    }
    setPendingEncounter(encounterIcons[static_cast<std::size_t>(slot)].type,
                        encounterIcons[static_cast<std::size_t>(slot)].eventId, false);
    requestEncounterDetail();
}

// The request sends only the id. The type and the after-battle flag wait here for
// onEncounterDetail, which needs them to choose the texts, the screen and its arguments, so set
// all three together before requestEncounterDetail.
void ChapterInterfaceLayer::setPendingEncounter(int eventType, const std::string& eventId, bool afterBattle)
{
    pendingEncounterType = eventType;
    pendingEncounterId = eventId;
    pendingAfterBattle = afterBattle;
}

void ChapterInterfaceLayer::requestEncounterDetail()
{
    JsonCore::Array params;
    params.pushBack(JsonCore::Value(pendingEncounterId));
    sendRequest("rencounter.encounter_detail", params, &ChapterInterfaceLayer::onEncounterDetail);
}

void ChapterInterfaceLayer::onEncounterDetail(GameServiceResponse* response)
{
    // Error 1 is looked at before the reply table because its text depends on the pending type,
    // while the table is static and built once for all calls. A type without such a text gives an
    // empty dialog.
    const int error = RecordView(replyData(response))["error"].asInt();
    if (error == 1) {
        // Over between the list and the tap: the type's own words.
        const char* key = chapter_interface::encounterOverTextKey(pendingEncounterType);
        showDialog(key != nullptr ? lookUpText(key) : std::string(), this);
        return;
    }
    static const auto replies = ReplyTable<ChapterInterfaceLayer>().otherwise(nullptr);
    if (!replies.accept(response, this)) {
        return;
    }
    // The arguments are made from the reply together with the pending values, as the reply alone
    // does not tell this method which type was asked for.
    const JsonCore::Value args =
        chapter_interface::encounterScreenArgs(pendingEncounterType, RecordView(replyData(response)),
                                               getCurrentSeconds(), pendingEncounterId, pendingAfterBattle);
    if (const char* screen = chapter_interface::encounterScreenOf(pendingEncounterType)) {
        openNamedForResult(screen, this, args, resultTo(this, &ChapterInterfaceLayer::onEncounterOutcome));
    }
    // The ticker rests from here until onEncounterOutcome gets an outcome with restartTimer set,
    // or until a new list rebuilds the icons.
    stopEncounterTimer();
}

// Sends the role id and "base", and its reply only updates the kept state and the two buttons. The
// fight button in onCommonMenu calls the same service with the role id alone, and that reply opens
// the monster's screen.
void ChapterInterfaceLayer::requestSeaMonster()
{
    JsonCore::Array params;
    params.pushBack(JsonCore::Value(playerRecord().roleId));
    params.pushBack(JsonCore::Value("base"));
    sendRequest("monster.get_monster", params, &ChapterInterfaceLayer::onSeaMonsterInfo);
}

// Each answer of the rule is optional: a value shows or hides its group, and no value leaves the
// group as it stands.
void ChapterInterfaceLayer::applySeaMonsterButtons()
{
    const chapter_interface::SeaMonsterButtons buttons =
        chapter_interface::seaMonsterButtonsOf(RecordView(chapter_load::seaMonster()));
    if (buttons.fight) {
        setNodeVisible(pathNode("SeaMonsterFightGroup"), *buttons.fight);
    }
    if (buttons.award) {
        setNodeVisible(pathNode("SeaMonsterAwardGroup"), *buttons.award);
    }
}

void ChapterInterfaceLayer::onSeaMonsterInfo(GameServiceResponse* response)
{
    static const auto replies = ReplyTable<ChapterInterfaceLayer>().handle(1, &ChapterInterfaceLayer::onNoSeaMonster);
    if (replies.accept(response, this)) {
        chapter_load::keepSeaMonster(RecordView(replyData(response))["monster_base_info"]);
    }
    // Runs for a refused reply too: error 1 has by then stored "no monster" through
    // onNoSeaMonster, and the buttons must follow that.
    applySeaMonsterButtons();
}

void ChapterInterfaceLayer::onNoSeaMonster(const RefusedReply& /*reply*/)
{
    chapter_load::keepNoSeaMonster();
}

// Error 1 goes to onSeaMonsterGone with its text key.
void ChapterInterfaceLayer::onSeaMonsterOpened(GameServiceResponse* response)
{
    static const auto replies =
        ReplyTable<ChapterInterfaceLayer>().handle(1, &ChapterInterfaceLayer::onSeaMonsterGone, "@friend_boss_5");
    if (!replies.accept(response, this)) {
        return;
    }
    // Opened from the chapter interface (opener 0), on the player's own monster.
    JsonCore::Value args;
    args["opener"] = JsonCore::Value(0);
    args["owner"] = JsonCore::Value(playerRecord().roleId);
    // The reply goes through keepCrusadeMonster, and what that returns is handed on as the
    // "monster" argument, not the raw reply.
    args["monster"] = JsonCore::Value(keepCrusadeMonster(replyData(response)));
    openNamedForResult("CrusadeMonsterLayer", this, args, resultTo(this, &ChapterInterfaceLayer::onEncounterOutcome));
}

// The three flags are independent, so one outcome may ask for several things. When both the list
// and the timer are asked for, the accepted list reply restarts the ticker itself, and
// startEncounterTimer keeps that to one.
void ChapterInterfaceLayer::onEncounterOutcome(const EncounterOutcome& outcome)
{
    if (outcome.askForEncounters) {
        requestHappyEncounterList();
    }
    if (outcome.restartTimer) {
        startEncounterTimer();
    }
    if (outcome.askForSeaMonster) {
        requestSeaMonster();
    }
}

void ChapterInterfaceLayer::onSeaMonsterGone(const RefusedReply& reply)
{
    // The monster is gone: ask for the state again.
    requestSeaMonster();
    showTip(lookUpText(reply.key));
}

// Error 1 only shows a tip here, unlike in onSeaMonsterOpened, where it also asks for the state
// again.
void ChapterInterfaceLayer::onSeaMonsterAward(GameServiceResponse* response)
{
    static const auto replies = ReplyTable<ChapterInterfaceLayer>().tip(1, "@friend_boss_5");
    if (!replies.accept(response, this)) {
        return;
    }
    JsonCore::Value args;
    // Only the first entry of the award list is handed to the pop-up.
    args["award"] = JsonCore::Value(RecordView(replyData(response))["award_list"].at(0).asObject());
    openNamed("BattleRewardsLayer", this, args);
    // Taken: the button goes whether or not the pop-up could show it.
    setNodeVisible(pathNode("SeaMonsterAwardGroup"), false);
}
