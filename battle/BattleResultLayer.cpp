/*
 * Shows how a finished battle ended and leads the player onward. Loading the layout reads the
 * stored record and fills in the outcome, the card experience and the drops, which are merged and
 * written back before they are shown. Experience bars animate through a chain of callbacks that
 * finds its state in cardProgress by the entry's tag; drop buttons index shownDrops by tag in the
 * same way. Closing picks the next scene from the battle type, but a mission or sweep that
 * revealed a sea monster first asks the server for that fight and takes the ordinary way back when
 * none starts.
 */
#include "battle/BattleResultLayer.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "base/TDLog.h"
#include "battle/BattleHandOff.h"
#include "data/CardTables.h"
#include "data/ChapterTables.h"
#include "data/ConfigTable.h"
#include "engine/core/TDActionInstant.h"
#include "engine/core/TDActionInterval.h"
#include "engine/core/TDDirector.h"
#include "engine/layouts/HGHList.h"
#include "engine/layouts/HGListGuideDoor.h"
#include "engine/layouts/TDBAnimationManager.h"
#include "engine/layouts/TDControlButton.h"
#include "engine/layouts/TDNodeLoaderLibrary.h"
#include "engine/platform/device/DeviceModule.h"
#include "engine/render/TDLabelTTF.h"
#include "engine/render/TDProgressTimer.h"
#include "engine/render/TDRenderTexture.h"
#include "engine/render/TDSprite.h"
#include "foundation/GameSound.h"
#include "foundation/TextLookup.h"
#include "net/GameService.h"
#include "shell/common/ScreenCatalogue.h"
#include "shell/common/ScreenFacets.h"
#include "shell/kit/ChapterSession.h"
#include "shell/kit/GameResources.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/Overlays.h"
#include "shell/kit/RecordView.h"
#include "shell/kit/ReplyTable.h"
#include "shell/kit/ScreenRegistration.h"
#include "shell/kit/ScreenShare.h"
#include "shell/views/AwardCells.h"
#include "shell/views/CardViews.h"
#include "shell/views/LongPressPopLayer.h"
#include "state/player/RecordReading.h"
#include "state/scene/FinishedBattle.h"
#include "state/scene/SceneKind.h"
#include "state/scene/TransitionScene.h"

using record_reading::arrayOf;
using record_reading::intOf;
using record_reading::memberOf;
using record_reading::saturateToInt;
using record_reading::stringOf;
using tide::TDNode;

namespace {

// Tags of a card entry.
constexpr int kEntryCardTag = 0;
// The layout's sprite at this tag is only a source: showCardEntry takes it out and adds a progress
// timer made from it under kExpBarTag, so later lookups of the bar must use that tag.
constexpr int kEntryBarTag = 2;
constexpr int kEntryExpTag = 3;
constexpr int kEntryLevelUpTag = 4;
constexpr int kEntryMaxLevelTag = 5;
constexpr int kMaxLevelZOrder = 100;
// The main card's mark on the small card.
constexpr int kMainCardMark = 99;

// A mission of this icon type or above (a boss, an event) shows no grade.
constexpr int kUngradedIconType = 100;
// The result's "event_type" of a battle that revealed a friend's sea monster.
constexpr int kSeaMonsterEvent = 4;
constexpr int kArenaEntryFromBattle = 6;
constexpr float kFollowUpFailureDelay = 0.5f;
// The time of one full sweep, played once per gained level. A card that rose two levels animates
// for 0.5 + 0.5 + 1.0 = 2 seconds, the last second being the final sweep.
constexpr float kLevelSweepSeconds = 0.5f;
constexpr float kFinalSweepSeconds = 1.0f;

// Written into a follow-up fight's extras and compared again when that fight's result closes, so
// both uses must share this text.
constexpr char kChapterParent[] = "chapter_interface_layer";
// Compared letter for letter with the record's "parent_layer". Changing the spelling here alone
// would send such a battle to the logged fallback in onClose.
constexpr char kFriendParent[] = "frient_layer";

const JsonCore::Value& battleRecord()
{
    return finished_battle::record();
}

// "shares_switch" of the config table is exactly "1".
bool sharingSwitchedOn()
{
    auto found = ConfigTable.find("shares_switch");
    // A missing row, or text such as "01" or "true", leaves the share group hidden.
    return found != ConfigTable.getEnd() && found->second.getString() == "1";
}

// The chosen mission is one whose icon type shows no grade (both keys needed to find it).
bool missionShowsNoGrade()
{
    // Without a chosen chapter and mission there is nothing to look up, and the grade is shown as
    // for an ordinary mission.
    if (chapter_session::shownChapter().empty() || chapter_session::chosenMission().empty()) {
        return false;
    }
    auto chapter = ChapterMissionTable.find(chapter_session::shownChapter());
    if (chapter == ChapterMissionTable.getEnd()) {
        return false;
    }
    return intOf(memberOf(chapter->second, chapter_session::chosenMission()), "icon_type") >= kUngradedIconType;
}

// The experience that fills a card's bar at the level: the level's requirement times the card's
// modulus, truncated, and kept in the int range.
int levelExpCap(int level, float modulus)
{
    // A level without a row counts as a requirement of 0, so its cap is 0 and percentOf then
    // leaves the bar empty.
    auto found = CardLevelupExpTable.find(std::to_string(level));
    const int need = found != CardLevelupExpTable.getEnd() ? found->second.getInt() : 0;
    // Worked in double so that the product cannot overflow an int before it is cut. A requirement
    // of 25 with a modulus of 1.5 gives 37.5, which becomes 37.
    const double cap = std::trunc(static_cast<double>(need) * static_cast<double>(modulus));
    // NaN would pass through std::clamp unchanged, and converting it to int is undefined.
    if (std::isnan(cap)) {
        return 0;
    }
    // The clamp must come before the cast, since a double outside the int range has no defined
    // conversion.
    return static_cast<int>(std::clamp(cap, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

// The share of cap that exp is, in percent; 0 for a cap of 0 or below.
float percentOf(int exp, int cap)
{
    // Divided in float: as ints, 40 of 160 would give 0 instead of 25 percent. Experience above
    // the cap yields more than 100, as nothing here limits it.
    return cap > 0 ? static_cast<float>(exp) / static_cast<float>(cap) * 100.0f : 0.0f;
}

// A clipped list added to the holder; null (logged) when the layout has no holder, so that no
// entries are built for it.
HGHList* listIn(TDNode* holder, const tide::TDSize& size)
{
    if (holder == nullptr) {
        return nullptr;
    }
    HGHList* list = HGHList::create();
    if (list == nullptr) {
        return nullptr;
    }
    list->setContentSize(size);
    list->setItemSpacing(0);
    list->setClipEnabled(true);
    holder->addChild(list);
    return list;
}

}  // namespace

// Ties the names used in the code to the layout. GradeStars at {0, 0} lies inside VictoryGroup at
// {0}, and DefeatAdvice at {1, 0} inside DefeatGroup at {1}, so hiding a group hides its inner
// part as well. The path names must match the strings given to pathNode.
void BattleResultLayer::bindings(Bindings<BattleResultLayer>& b)
{
    b.path("VictoryGroup", {0});
    b.path("GradeStars", {0, 0});
    b.path("DefeatGroup", {1});
    b.path("DefeatAdvice", {1, 0});
    b.path("ShareGroup", {3});
    b.path("CardHolder", {4});
    b.path("DropHolder", {5});
    b.member("CloseButton", &BattleResultLayer::closeButton);
    b.member("ShareButton", &BattleResultLayer::shareButton);
    b.member("TeamUpExpLabel", &BattleResultLayer::teamUpExpLabel);
    b.member("MyArmsCountLabel", &BattleResultLayer::myArmsCountLabel);
    b.member("FoeArmsCountLabel", &BattleResultLayer::foeArmsCountLabel);
    b.control("CloseBtn", &BattleResultLayer::onClose);
    b.control("ShareBtn", &BattleResultLayer::onShare);
    b.menu("ViewItemBtn", &BattleResultLayer::onViewItem);
}

void BattleResultLayer::onNodeLoaded(TDNode* node, tide::extension::TDNodeLoader* loader)
{
    setNodeVisible(pathNode("ShareGroup"), sharingSwitchedOn());
    // Both lists are made before any entry is built. Without a holder they stay null, which
    // showCardExperience and showDrops check before they build anything.
    cardList = listIn(pathNode("CardHolder"), tide::TDSize(805, 160));
    dropList = listIn(pathNode("DropHolder"), tide::TDSize(770, 150));

    const JsonCore::Value& record = battleRecord();
    if (record.getType() != JsonCore::kObject) {
        tide::logMessage("%s: no battle record is stored; the result shows nothing", kView);
    }
    // Held as separate values, so the labels below do not depend on the record, whose drops are
    // rewritten further down.
    const BattleOutcome outcome = battleOutcomeOf(record);
    showOutcome(outcome, intOf(record, "type"));
    // The player's label takes the arms lost and the foe's label the kills: 35 and 120 in the
    // fixture record.
    setNodeText(myArmsCountLabel, std::to_string(outcome.lost));
    setNodeText(foeArmsCountLabel, std::to_string(outcome.kill));
    setNodeText(teamUpExpLabel, std::to_string(outcome.addExp));

    // The record keeps the drops as shown, holiday drops merged in once however often it is shown.
    finished_battle::keepShownDrops(battleDropsWithHoliday(record));
    showCardExperience();
    // Read from the stored record again, because only after the merge does "awards" hold the
    // holiday drops with the mark showDrops looks for.
    showDrops(arrayOf(memberOf(battleRecord(), "base"), "awards"));
}

// Shows one of the two groups and plays its sound. Only a won mission whose icon type allows a
// grade lights stars; other wins show the group without them. For a mission each call also reports
// the result to tracking, so a second call for the same fight would report it twice.
void BattleResultLayer::showOutcome(const BattleOutcome& outcome, int type)
{
    const bool chapterFight = type == kBattleTypeMission;
    setNodeVisible(pathNode("VictoryGroup"), outcome.won());
    setNodeVisible(pathNode("DefeatGroup"), !outcome.won());
    if (outcome.won()) {
        playSoundEffect("sound_013.mp3", false);
        TDNode* grade = pathNode("GradeStars");
        if (!chapterFight || missionShowsNoGrade()) {
            setNodeVisible(grade, false);
        } else {
            // Stars 1, 2, ... in order: a rank beyond the last star lights them all.
            for (int star = 1; star <= outcome.rank && grade != nullptr; ++star) {
                TDNode* lit = nodeAtPath(grade, {star, 0});
                if (lit == nullptr) {
                    // star is the first one not found, so star - 1 is the number present: rank 5
                    // on a grade of three stars stops at star 4 and logs 3.
                    tide::logMessage("%s: rank %d, but the grade has %d stars", kView, outcome.rank, star - 1);
                    break;
                }
                lit->setVisible(true);
            }
        }
        if (chapterFight) {
            DeviceModule::sharedDeviceModule()->trackMissionComplete(chapter_session::chosenMission());
        }
        return;
    }
    playSoundEffect("sound_014.mp3", false);
    // Reached only after a defeat; a win has returned above and leaves the pending clear
    // untouched.
    chapter_session::forgetPendingClear();
    if (!chapterFight || missionShowsNoGrade()) {
        setNodeVisible(pathNode("DefeatAdvice"), false);
    }
    if (chapterFight) {
        DeviceModule::sharedDeviceModule()->trackMissionFail(chapter_session::chosenMission(), "Fighting capacity");
    }
}

void BattleResultLayer::showCardExperience()
{
    // Progress is keyed by entry index, so state from an earlier fill must not be left for the new
    // cards.
    cardProgress.clear();
    resultCards = battleOutcomeOf(battleRecord()).cards;
    for (std::size_t i = 0; i < resultCards.size() && cardList != nullptr; ++i) {
        showCardEntry(static_cast<int>(i), resultCards[i]);
    }
}

// Builds one entry of the card list. The timer must be attached and cardProgress filled before the
// animation starts, because animateExpBar looks up both from the entry alone. The bar starts at
// the old experience measured against the old level's cap, while the target uses the new level and
// its cap. If the layout does not load, the card is skipped and the others keep their indexes.
void BattleResultLayer::showCardEntry(int index, const BattleCardExp& card)
{
    TDNode* entry = loadTdbiNode(kCardEntryLayout, this,
                                 tide::extension::TDNodeLoaderLibrary::sharedTDNodeLoaderLibrary(), nullptr);
    if (entry == nullptr) {
        return;
    }
    // This tag is the key into cardProgress, which animateExpBar reads back from the entry.
    entry->setTag(index);
    // fillSmallCardView logs a key without a row; its modulus then reads 0.
    const CardRow* row = CardTable.find(card.cardKey);
    const float modulus = row != nullptr ? row->exp_modulus : 0.0f;

    TDNode* smallCard = requiredNodeAtPath(kView, entry, {kEntryCardTag});
    std::string key = card.cardKey;
    fillSmallCardView(smallCard, 0, key);
    setNodeText(nodeAtPath(smallCard, {0, 1, 1}), std::to_string(card.nowLevel));
    if (TDNode* marks = nodeAtPath(smallCard, {0, 1, 3})) {
        // All marks are switched off first, so that whatever the layout or fillSmallCardView left
        // visible does not show beside the main card's mark.
        for (int tag : {1, 2, 3, 4, 5, kMainCardMark, 100}) {
            setNodeVisible(marks->getChildByTag(tag), false);
        }
        // A record without ids must not mark every card as the main one of a player without one.
        if (card.id != 0 && card.id == playerRecord().mainCardId) {
            setNodeVisible(marks->getChildByTag(kMainCardMark), true);
        }
    }
    setNodeText(requiredNodeAtPath(kView, entry, {kEntryExpTag}), "EXP+" + std::to_string(card.addExp));

    tide::TDProgressTimer* bar = nullptr;
    auto* barSprite = dynamic_cast<tide::TDSprite*>(requiredNodeAtPath(kView, entry, {kEntryBarTag}));
    if (barSprite != nullptr) {
        // Leaving the parent drops the parent's reference, which may be the last one. This retain
        // keeps the sprite alive while its position, anchor and z-order are read; the matching
        // release runs whether or not a timer was made.
        barSprite->retain();
        barSprite->removeFromParentAndCleanup(false);
        bar = tide::TDProgressTimer::create(barSprite);
        if (bar != nullptr) {
            bar->setPosition(barSprite->getPosition());
            bar->setAnchorPoint(barSprite->getAnchorPoint());
            // With the midpoint at x 0 and change only along x, the bar grows from its left edge
            // to the right at full height.
            bar->setMidpoint(tide::TDPoint(0, 0));
            bar->setBarChangeRate(tide::TDPoint(1, 0));
            bar->setType(tide::kTDProgressBar);
            bar->setPercentage(percentOf(card.oldExp, levelExpCap(card.oldLevel, modulus)));
            entry->addChild(bar, barSprite->getZOrder(), kExpBarTag);
        }
        barSprite->release();
    }

    CardProgress progress;
    // Widened before the subtraction so that extreme levels cannot overflow. Levels 3 to 5 give 2
    // sweeps; an equal or lower new level gives 0, which also hides the level-up mark.
    const long long gained = static_cast<long long>(card.nowLevel) - card.oldLevel;
    progress.upLevel = gained < 1 ? 0 : saturateToInt(gained);
    setNodeVisible(requiredNodeAtPath(kView, entry, {kEntryLevelUpTag}), progress.upLevel > 0);
    progress.maxExp = levelExpCap(card.nowLevel, modulus);
    progress.curExp = card.nowExp;
    cardProgress[index] = progress;

    // The max mark needs both the player's card level limit and experience exactly equal to that
    // level's cap. Such a card gets a full bar at once and no sweep, even if it gained experience.
    if (card.nowLevel == playerRecord().cardMaxLevel && progress.maxExp == card.nowExp) {
        if (bar != nullptr) {
            bar->setPercentage(100);
        }
        TDNode* maxMark = requiredNodeAtPath(kView, entry, {kEntryMaxLevelTag});
        if (maxMark != nullptr) {
            maxMark->setVisible(true);
            entry->reorderChild(maxMark, kMaxLevelZOrder);
        }
    } else if (card.addExp != 0) {
        // A card that gained nothing skips this and keeps the percentage set from its old
        // experience.
        animateExpBar(entry);
    }
    cardList->addItem(entry);
}

// Plays one stage per call and comes back through the sequence's callback until upLevel is used
// up. For levels 3 to 5 the first call sweeps to full and leaves 1, the second does the same and
// leaves 0, and the third sweeps to curExp out of maxExp and ends the chain. The parameter is a
// TDObject because the callback passes the entry as one. An entry without a timer or stored
// progress is left still.
void BattleResultLayer::animateExpBar(tide::TDObject* object)
{
    auto* entry = dynamic_cast<TDNode*>(object);
    if (entry == nullptr) {
        return;
    }
    auto found = cardProgress.find(entry->getTag());
    auto* bar = dynamic_cast<tide::TDProgressTimer*>(entry->getChildByTag(kExpBarTag));
    if (found == cardProgress.end() || bar == nullptr) {
        return;
    }
    CardProgress& progress = found->second;
    if (progress.upLevel >= 1) {
        // A sweep that starts on a full bar starts from empty: one full sweep per level.
        bar->runAction(tide::TDSequence::create(
            tide::TDProgressTo::create(kLevelSweepSeconds, 100),
            tide::TDCallFuncO::create(this, callfuncO_selector(BattleResultLayer::animateExpBar), entry), nullptr));
        // Counts the sweep just started. The callback finds the lower number when the sweep ends;
        // without this step the sweeps would repeat without end.
        --progress.upLevel;
        return;
    }
    bar->runAction(tide::TDProgressTo::create(kFinalSweepSeconds, percentOf(progress.curExp, progress.maxExp)));
}

void BattleResultLayer::showDrops(const JsonCore::Array& drops)
{
    // Every copper drop adds to the first one's entry, which keeps its place and members.
    JsonCore::Array shown;
    // -1 means that no copper has been met yet. An index stays right while the array grows, which
    // a reference taken early might not.
    int copperAt = -1;
    for (auto it = drops.getBegin(); it != drops.getEnd(); ++it) {
        if (stringOf(*it, "type") != "copper") {
            shown.pushBack(*it);
        } else if (copperAt < 0) {
            // Taken before the push, so the size is the index this drop is about to get.
            copperAt = static_cast<int>(shown.getSize());
            shown.pushBack(*it);
        } else {
            JsonCore::Value& copper = shown[static_cast<unsigned>(copperAt)];
            // Added in long long and then saturated: 300 and 200 become 500, while a sum beyond
            // the int range stops at its limit instead of overflowing.
            copper["num"] = saturateToInt(static_cast<long long>(intOf(copper, "num")) + intOf(*it, "num"));
        }
    }
    for (unsigned i = 0; i < shown.getSize() && dropList != nullptr; ++i) {
        const JsonCore::Value& drop = shown[i];
        TDNode* entry = loadTdbiNode(kDropEntryLayout, this,
                                     tide::extension::TDNodeLoaderLibrary::sharedTDNodeLoaderLibrary(), nullptr);
        if (entry == nullptr) {
            // The others keep their indexes: a button's tag is its drop's place in shownDrops.
            continue;
        }
        fillItemCell(kView, entry, drop, item_cell_styles::kBattleDrop);
        if (intOf(drop, "holiday") == 1) {
            setNodeVisible(requiredNodeAtPath(kView, entry, {2}), true);
        }
        if (TDNode* button = nodeAtPath(entry, {0, 2, 0})) {
            button->setTag(static_cast<int>(i));
        }
        dropList->addItem(entry);
    }
    // Holds every merged drop, even one whose entry did not load, because the button tags count
    // places in this list and not in the record. In the fixture the card drop is at index 3 of the
    // record's awards but at index 2 here, since the second copper drop was folded into the first.
    shownDrops = shown;
}

void BattleResultLayer::onEnterTransitionDidFinish()
{
    // The promotion screen below is opened only once the transition has finished and the base
    // class has handled it.
    PopBaseLayer::onEnterTransitionDidFinish();
    if (playerRecord().levelGain < 1) {
        return;
    }
    JsonCore::Object args;
    args["buildingKey"] = "castle";
    openNamed("BuildingPromotionLayer", this, JsonCore::Value(args));
}

bool BattleResultLayer::tdTouchBegan(tide::TDTouch* touch, tide::TDEvent* event)
{
    // Claims the touch wherever it lands, so the rest of that touch is delivered to this layer.
    return true;
}

void BattleResultLayer::switchScene(int kind, int intArg, const std::string& strArg)
{
    runSceneSwitch(kind, intArg, strArg);
}

// Chooses the way back by battle type. The type is read before any branch forgets the battle, and
// stays in battleType because the follow-up answer arrives after this method has returned. The
// arena, opening demo and ladder branches forget the battle before they switch; the others leave
// the record in place here. A revealed sea monster matters only to missions and sweeps, which then
// stay on this screen until the server answers.
void BattleResultLayer::onClose(tide::TDObject* sender, tide::extension::TDControlEvent event)
{
    const JsonCore::Value& record = battleRecord();
    battleType = intOf(record, "type");
    const bool revealedSeaMonster = intOf(finished_battle::encounterResult(), "event_type") == kSeaMonsterEvent;
    switch (battleType) {
        case kBattleTypeMission:
            if (revealedSeaMonster) {
                sendFollowUpRequest();
            } else {
                switchScene(kSceneKindChapter, 0, chapter_session::shownChapter());
            }
            break;
        case kBattleTypeRaid:
        case kBattleTypeFriendDuel:
            switchScene(kSceneKindMainCity, -1, "");
            break;
        case kBattleTypeArena:
            finished_battle::forget();
            switchScene(kSceneKindArena, kArenaEntryFromBattle, "");
            break;
        case kBattleTypeOpeningDemo:
            finished_battle::forget();
            switchScene(kSceneKindOpeningCartoon, -1, "");
            closeNow();  // last: this screen may be gone afterwards
            break;
        case kBattleTypeMissionSweep:
            if (revealedSeaMonster) {
                sendFollowUpRequest();
            } else {
                // A sweep returns without a scene switch: the chapter screen shows the outcome and
                // this layer closes. No monster was revealed, so its state is not requested again.
                showChapterOutcome(false);
                closeNow();
            }
            break;
        case kBattleTypeIsland:
            switchScene(kSceneKindContestIsland, -1, "");
            break;
        case kBattleTypeSeaMonster: {
            // Copied out of the record, so the text stays valid whatever the scene switch does to
            // the stored battle.
            const std::string parent = stringOf(record, "parent_layer");
            if (parent == kChapterParent) {
                switchScene(kSceneKindChapter, 0, chapter_session::shownChapter());
            } else if (parent == kFriendParent) {
                switchScene(kSceneKindMainCity, 0, chapter_session::shownChapter());
            } else {
                // Without a way back the player would be held here for good.
                tide::logMessage("%s: a sea monster battle from '%s'; back to the city", kView, parent.c_str());
                switchScene(kSceneKindMainCity, -1, "");
            }
            break;
        }
        case kBattleTypeLadder:
            finished_battle::forget();
            switchScene(kSceneKindHighLadder, -1, "");
            break;
        default:
            tide::logMessage("%s: battle type %d has no way back; back to the city", kView, battleType);
            switchScene(kSceneKindMainCity, -1, "");
            break;
    }
}

// Looks the chapter screen up at the time of the call and, when there is none, logs and does
// nothing, so callers can close this layer either way. The outcome is shown before the sea
// monster's state is requested.
void BattleResultLayer::showChapterOutcome(bool refreshSeaMonster)
{
    ChapterInterface* chapter = findScreenFacet<ChapterInterface>();
    if (chapter == nullptr) {
        tide::logMessage("%s: no chapter screen to show the battle's outcome on", kView);
        return;
    }
    chapter->showBattleOutcome();
    if (refreshSeaMonster) {
        chapter->requestSeaMonster();
    }
}

void BattleResultLayer::sendFollowUpRequest()
{
    JsonCore::Array params;
    params.pushBack(JsonCore::Value(playerRecord().roleId));
    params.pushBack(JsonCore::Value(0));
    sendRequest("monster.attack", params, &BattleResultLayer::onMonsterAttackResponse);
}

// Ends in one of three ways. An accepted reply with usable battle data starts the fight and
// returns. An accepted reply whose fight does not start shows the malformed-reply tip and, like a
// refused reply, goes on to the delayed way back.
void BattleResultLayer::onMonsterAttackResponse(GameServiceResponse* response)
{
    static const auto replies = ReplyTable<BattleResultLayer>().tip(1, "@friend_boss_4").tip(2, "@friend_boss_5");
    if (replies.accept(response, this)) {
        const RecordView data(replyData(response));
        JsonCore::Object extras;
        // Makes the new fight return to the chapter: when its own result closes, the sea monster
        // branch of onClose compares this text.
        extras["parent_layer"] = kChapterParent;
        extras["monster_key"] = data["monster_key"].asTextOnly();
        extras["first_encounter"] = true;
        // Without a fight the finished battle's record stays for the way back.
        if (startFight(data["battle_data"], kBattleTypeSeaMonster, extras)) {
            return;
        }
        showRequestErrorTip(response, kMalformedReply);
    }
    scheduleOnce(schedule_selector(BattleResultLayer::leaveAfterFollowUpFailure), kFollowUpFailureDelay);
}

// Takes the way onClose would have taken without a sea monster, except that a sweep also has the
// monster's state requested again. It relies on battleType rather than on the record. Only
// missions and sweeps send the follow-up request, so the other types need no branch.
void BattleResultLayer::leaveAfterFollowUpFailure(float dt)
{
    if (battleType == kBattleTypeMissionSweep) {
        showChapterOutcome(true);
        closeNow();
    } else if (battleType == kBattleTypeMission) {
        switchScene(kSceneKindChapter, 0, chapter_session::shownChapter());
    }
}

void BattleResultLayer::onShare(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    shareScreenPicture(kView, this);
}

void BattleResultLayer::onViewItem(tide::TDObject* sender)
{
    // The sender's tag is a place in shownDrops, which is why that list is passed and not the
    // record's drops.
    openAwardDetail(kView, this, sender, shownDrops);
}

namespace {

// A raid won with three cards (one levelled twice, one at the player's cap with a full bar, one
// without experience) and five drops, two of them copper and one for the holiday, over the
// running scene as the HUD would add it. The rows and texts are the demo tables'.
const char kFixtureRecord[] = R"({"base": {
    "result": {"result": 1, "rank": 3, "kill": 120, "lost": 35, "add_exp": 260, "cards": [
        {"card_key": "card_1001", "id": 11, "old_level": 3, "old_exp": 120, "now_level": 5, "now_exp": 90, "add_exp": 260},
        {"card_key": "card_2002", "id": 12, "old_level": 0, "old_exp": 0, "now_level": 0, "now_exp": 0, "add_exp": 0},
        {"card_key": "card_1003", "id": 13, "old_level": 4, "old_exp": 40, "now_level": 4, "now_exp": 40, "add_exp": 0}]},
    "awards": [{"type": "copper", "key": "", "num": 300}, {"type": "item", "key": "material_iron", "num": 2},
               {"type": "copper", "key": "", "num": 200}, {"type": "card", "key": "card_1003", "num": 1}],
    "holiday_awards": [{"type": "item", "key": "material_pearl_key", "num": 1}]}})";

// Opens the screen on the fixture record. The five drops appear as four entries: copper 500, the
// iron, the card and the marked holiday item. The first card goes from level 3 to 5 and so plays
// two full sweeps before the final one.
TDNode* openBattleResultFixture(TDNode* parent)
{
    JsonCore::Value record;
    record.loadFromString(kFixtureRecord);
    // As a raid, the win shows no grade and is not tracked as a mission, and closing leads to the
    // main city.
    record["type"] = kBattleTypeRaid;
    JsonCore::Value& capped = record["base"]["result"]["cards"][1u];
    // The level limit belongs to the player and cannot stand in the fixed text, so both levels are
    // set here. With 0 experience the card counts as full only when the cap at that level comes to
    // 0, as it does for a level without a row.
    capped["old_level"] = playerRecord().cardMaxLevel;
    capped["now_level"] = playerRecord().cardMaxLevel;
    // The battle must be stored before the screen opens, because onNodeLoaded reads it from there.
    keepFoughtBattle(record, kBattleTypeRaid);
    return openScreen<BattleResultLayer>(parent, OpenOptions().at(2, 2));
}

}  // namespace

REGISTER_SCREEN(BattleResultLayer, openBattleResultFixture);
