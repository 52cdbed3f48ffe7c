/*
 * Decides what a player sees on coming back to a chapter, from the finished battle's record and
 * the player's record of that chapter. The outcome function first asks whether there was a battle
 * at all, then branches on its type and on whether it was won, and opens at most one of the defeat
 * advice, the clear result or the map's effects. A won mission or sweep also passes its encounter
 * data on to the story step, which stores the encounter on the interface before playing anything.
 * The battle record is shared state read throughout, so it is emptied last.
 */
#include "screens/chapters/ChapterBattleOutcome.h"

#include "base/TDLog.h"
#include "battle/BattleRecord.h"
#include "data/ChapterTables.h"
#include "engine/core/TDActionInstant.h"
#include "engine/core/TDActionInterval.h"
#include "engine/platform/device/DeviceModule.h"
#include "foundation/GameSound.h"
#include "foundation/TextLookup.h"
#include "screens/chapters/ChapterBGLayer.h"
#include "screens/chapters/ChapterInterfaceLayer.h"
#include "screens/chapters/MissionDialogLayer.h"
#include "screens/chapters/OverPassLayer.h"
#include "shell/common/ScreenCatalogue.h"
#include "shell/kit/Overlays.h"
#include "shell/kit/RecordView.h"
#include "shell/kit/ScreenResult.h"
#include "state/player/PlayerRecord.h"
#include "state/player/RecordReading.h"
#include "state/scene/FinishedBattle.h"

namespace {

constexpr char kDefeatAdvice[] = "PromoteHeroLayer";
constexpr float kFirstEncounterTipDelay = 0.3f;

// The popup reports its closing to the interface's onClearClosed. Sound and animation run only
// when the popup really opened; afterBattle is handed to the animation, false when the player
// merely enters a chapter with an award waiting.
void showClearResult(ChapterInterfaceLayer* host, bool afterBattle)
{
    if (OverPassLayer* popup = openForResult<OverPassLayer>(host, OverPassLayer::Args{host->chapterKey()},
                                                            resultTo(host, &ChapterInterfaceLayer::onClearClosed))) {
        playSoundEffect("sound_018.mp3", false);
        popup->playClearAnimation(popup->getAnimationManager(), afterBattle);
    }
}

// The sea-monster tip, run once by the interface's action.
class FirstEncounterTip : public tide::TDObject {
public:
    // The signature is the one a TDCallFuncN selector needs; the node it passes is not used.
    void show(tide::TDNode* /*node*/) { showTip(lookUpText("@friend_boss_13")); }
};

}  // namespace

// Once the chapter is perfect only the perfect award counts: with status 1, perfect 1,
// pass_is_award 0 and perfect_is_award 1 the answer is false, although the pass award reads as
// untaken.
bool chapterAwardWaiting(const JsonCore::Value& chapter)
{
    const RecordView c(chapter);
    if (c["status"].asInt() != 1) {
        return false;
    }
    return c["perfect"].asInt() != 1 ? c["pass_is_award"].asInt() <= 0 : c["perfect_is_award"].asInt() <= 0;
}

void startEncounterStory(ChapterInterfaceLayer* host, const JsonCore::Value& result)
{
    const RecordView value(result);
    if (value["error"].asInt() != 0) {
        return;
    }
    static const char* const kScripts[] = {"script_1_401", "script_1_402", "script_1_403"};
    const int eventType = value["event_type"].asInt();
    // Stored before the range check, so an encounter of type 4, say, is still pending on the
    // interface although no story plays for it.
    host->setPendingEncounter(eventType, value["event_id"].asText(), true);
    if (eventType < 1 || eventType > 3) {
        return;
    }
    // Types count from 1 and the array from 0: type 2 plays script_1_402. The check above keeps
    // the index within 0 to 2.
    const MissionDialogLayer::Args story{kScripts[eventType - 1], MissionDialogLayer::kEncounterMode, "", ""};
    if (MissionDialogLayer* dialogue = openScreen<MissionDialogLayer>(host, story)) {
        // The story's end asks for the encounter's detail; the dialogue is the interface's child.
        dialogue->setDialogEndCallback([host] { host->requestEncounterDetail(); });
    }
}

void showChapterBattleOutcome(ChapterInterfaceLayer* host)
{
    const JsonCore::Value& record = finished_battle::record();
    const auto chapters = playerRecord().chapters.find(host->chapterKey());
    const JsonCore::Value chapter = chapters != playerRecord().chapters.getEnd() ? chapters->second : JsonCore::Value();
    // Without a battle record there is nothing to forget, so this path returns early and can show
    // the clear result again on a later entry while the award waits.
    if (record.getType() != JsonCore::kObject) {
        if (chapterAwardWaiting(chapter)) {
            showClearResult(host, false);
        }
        return;
    }
    const RecordView battle(record);
    const int type = battle["type"].asInt();
    // Read as the result screen read it, so the chapter follows the outcome the player was shown.
    const bool won = battleOutcomeOf(record).won();
    const JsonCore::Value result = finished_battle::encounterResult();
    const RecordView c(chapter);
    if (type == kBattleTypeMission || type == kBattleTypeMissionSweep) {
        if (!won) {
            if (type == kBattleTypeMission) {
                // The advice is opened by its screen name, and the sound plays only if that gave a
                // screen. A lost sweep passes through here without showing anything.
                if (openNamed(kDefeatAdvice, host, ScreenArgs(), OpenOptions().withTimeline("in")) != nullptr) {
                    playSoundEffect("sound_014_1.mp3", false);
                }
            }
        } else {
            // Together with the next branch this asks the same as chapterAwardWaiting, split
            // because only a pass that is not perfect is reported to the device module. A chapter
            // missing from the table is reported with an empty name.
            if (c["status"].asInt() == 1 && c["pass_is_award"].asInt() <= 0 && c["perfect"].asInt() != 1) {
                const auto row = ChapterTable.find(host->chapterKey());
                DeviceModule::sharedDeviceModule()->trackMissionComplete(row != nullptr ? lookUpText(row->name)
                                                                                        : std::string());
                showClearResult(host, true);
            } else if (c["status"].asInt() == 1 && c["perfect"].asInt() == 1 && c["perfect_is_award"].asInt() <= 0) {
                showClearResult(host, true);
            } else if (type == kBattleTypeMission) {
                ChapterBGLayer::askClearEffects();
            }
            // Runs after every won mission or sweep, whichever branch was taken above, so the
            // story may open after the clear result.
            startEncounterStory(host, result);
        }
    } else if (type == kBattleTypeSeaMonster) {
        if (won) {
            ChapterBGLayer::askClearEffects();
        } else if (record_reading::memberOf(record, "first_encounter").getBoolean()) {
            // The action holds the tip's target; it goes with the interface.
            auto* tip = new FirstEncounterTip();
            // Balances the new; the action created next keeps the tip alive through the delay.
            tip->autorelease();
            host->runAction(tide::TDSequence::create(
                tide::TDDelayTime::create(kFirstEncounterTipDelay),
                tide::TDCallFuncN::create(tip, callfuncN_selector(FirstEncounterTip::show)), nullptr));
        }
    }
    // Must stay last: record above is a reference into the data emptied here.
    finished_battle::forget();
}
