#include "screens/chapters/ChapterInterfaceLayer.h"

#include <cstdlib>
#include <string>

#include "data/ChapterTables.h"
#include "engine/base/TDLog.h"
#include "engine/core/TDActionInstant.h"
#include "engine/core/TDActionInterval.h"
#include "engine/layouts/TDNodeLoaderLibrary.h"
#include "rules/CrusadeMonsterData.h"
#include "foundation/Door.h"
#include "foundation/GameSound.h"
#include "foundation/GameUtils.h"
#include "foundation/GuideDoor.h"
#include "foundation/GuideKind.h"
#include "foundation/ScreenGlobals.h"
#include "foundation/TextLookup.h"
#include "screens/chapters/ChapterBGLayer.h"
#include "screens/chapters/ChapterBattleOutcome.h"
#include "screens/chapters/ChapterInterfaceRules.h"
#include "screens/chapters/MissionBoxLayer.h"
#include "screens/chapters/OverPassLayer.h"
#include "shell/common/ScreenCatalogue.h"
#include "shell/kit/Checks.h"
#include "shell/kit/FunctionBar.h"
#include "shell/kit/LayoutLoading.h"
#include "rules/LineupHints.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/Overlays.h"
#include "shell/kit/RecordView.h"
#include "shell/kit/ReplyTable.h"
#include "shell/kit/ScreenRegistration.h"
#include "shell/kit/ScreenResult.h"
#include "shell/kit/TouchPriority.h"
#include "state/player/PlayerRecord.h"
#include "state/scene/SceneKind.h"
#include "state/scene/SceneLoadSteps.h"
#include "state/scene/TransitionScene.h"

namespace {

// The bar's groups by tag (each with its button 99, the hero, line-up and training ones with a
// hint mark 200): the button's callback tells them apart by its group.
enum BarGroup {
    kToggle = 0,
    kHero = 1,
    kFormation = 2,
    kTrain = 3,
    kBag = 4,
    kShop = 5,
    kChapterPages = 6,
    kSeaMonsterFight = 7,
    kSeaMonsterAward = 8,
};
// The groups 1 to 6: the unlock row of each and what it opens, with the hero frame on its first
// tab and the line-up and the bag in their plain modes. The chapter pages follow the friends'
// row.
const FunctionBar kButtonBar = {
    {kHero, "hero", "HeroBGLayer", "startTab", 0},
    {kFormation, "formation", "LineupLayer", "mode", 0},
    {kTrain, "train", "CardsDevelopBGLayer"},
    {kBag, "bag", "PlayerGoodsBGLayer", "mode", 0},
    {kShop, "shop", "ShoppeLayer"},
    {kChapterPages, "friend", "CustomsPassLayer"},
};

// Under TaskBoxes: the boxes 0 to 3 (closed 0, opened 1, highlights 3 and 4) and their labels 5
// to 7.
constexpr int kBoxClosed = 0;
constexpr int kBoxOpened = 1;
constexpr int kBoxHighlight = 3;
constexpr int kBoxHighlight2 = 4;
constexpr int kFirstTaskLabel = 5;
// The compass and the battle value are read again every 3 s.
constexpr float kValueRefresh = 3.0f;
constexpr int kStampZ = 10000;

// The encounter icons: the icon cell and its ended mark.
constexpr char kEncounterIconLayout[] = "40_qiyu_icon";
constexpr int kEncounterEndedMarkTag = 10;

}  // namespace

void ChapterInterfaceLayer::bindings(Bindings<ChapterInterfaceLayer>& b)
{
    b.path("ToggleBtn", {0, kToggle, 99});
    b.path("HeroBtn", {0, kHero, 99});
    b.path("LineupBtn", {0, kFormation, 99});
    b.path("TrainBtn", {0, kTrain, 99});
    b.path("BagBtn", {0, kBag, 99});
    b.path("ShopBtn", {0, kShop, 99});
    b.path("ChapterPagesBtn", {0, kChapterPages, 99});
    b.path("SeaMonsterFightBtn", {0, kSeaMonsterFight, 99});
    b.path("SeaMonsterAwardBtn", {0, kSeaMonsterAward, 99});
    b.path("SeaMonsterFightGroup", {0, kSeaMonsterFight});
    b.path("SeaMonsterAwardGroup", {0, kSeaMonsterAward});
    b.path("HeroHint", {0, kHero, 200});
    b.path("LineupHint", {0, kFormation, 200});
    b.path("TrainHint", {0, kTrain, 200});
    // Shown from three encounter icons on.
    b.path("EncounterMark", {5});
    b.path("ClearStamp", {10});
    b.member("ChapterTitleLabel", &ChapterInterfaceLayer::m_chapterTitleLabel);
    b.member("CompassValueLabel", &ChapterInterfaceLayer::m_compassValueLabel);
    b.member("BattleValLabel", &ChapterInterfaceLayer::m_battleValLabel);
    b.member("CurrPowerValueLabel", &ChapterInterfaceLayer::m_currPowerValueLabel);
    b.member("BoxNode", &ChapterInterfaceLayer::m_boxNode);
    b.member("TaskBoxes", &ChapterInterfaceLayer::m_taskBoxes);
    b.member("LeftButton", &ChapterInterfaceLayer::m_leftButton);
    b.member("RightButton", &ChapterInterfaceLayer::m_rightButton);
    b.menu("BoxAwardMenu", &ChapterInterfaceLayer::onBoxAward);
    b.cellMenu("EncounterIconBtn", &ChapterInterfaceLayer::onEncounterIcon);
    b.control("CloseBtn", &ChapterInterfaceLayer::onClose);
    b.control("CommonMenu", &ChapterInterfaceLayer::onCommonMenu);
    b.control("LeftBtn", &ChapterInterfaceLayer::onPreviousChapter);
    b.control("RightBtn", &ChapterInterfaceLayer::onNextChapter);
    b.observe("play_base_value_change", &ChapterInterfaceLayer::onPlayerBaseChanged);
}

void ChapterInterfaceLayer::onNodeLoaded(tide::TDNode* /*node*/, tide::extension::TDNodeLoader* /*loader*/)
{
    const std::string& key = chapterKey();
    const ChapterRow* row = ChapterTable.find(key);
    if (row == nullptr) {
        tide::logMessage("%s: chapter \"%s\" is not in the chapter table", kView, key.c_str());
    }
    setNodeText(m_chapterTitleLabel.get(), row != nullptr ? lookUpText(row->name) : std::string());

    updateTaskBoxes();
    RefreshBinder::attach(
        this, [this] { updateValueLabels(); }, kValueRefresh);

    const auto missionRows = ChapterMissionTable.find(key);
    const int stars = chapter_interface::starsWon(
        missionRows != ChapterMissionTable.getEnd() ? RecordView(missionRows->second) : RecordView(),
        RecordView(playerRecord().chapters)[key]["missions"].asObject());
    setNodeText(m_currPowerValueLabel.get(), std::to_string(stars));
    updateMenuHints();

    encounterList = HGVList::create();
    if (encounterList != nullptr) {
        encounterList->setContentSize(tide::TDSize(90, 180));
        // Right of the "<" button and below the task boxes' stars.
        encounterList->setPosition(tide::TDPoint(70, 255));
        encounterList->setItemSpacing(0);
        encounterList->setClipEnabled(true);
        encounterList->setScrollBar(nullptr);
        addChild(encounterList);
        refreshEncounterIcons();
    }
    applySeaMonsterButtons();
}

void ChapterInterfaceLayer::onEnter()
{
    GameLayer::onEnter();
    showBattleOutcome();
}

void ChapterInterfaceLayer::onUncovered()
{
    updateMenuHints();
    updateValueLabels();
}

void ChapterInterfaceLayer::onPlayerBaseChanged(tide::TDObject* /*object*/)
{
    updateMenuHints();
}

// ---- what it shows ----

void ChapterInterfaceLayer::updateValueLabels()
{
    const PlayerRecord& record = playerRecord();
    setNodeText(m_compassValueLabel.get(), std::to_string(record.compass) + "/" + std::to_string(record.maxCompass));
    setNodeText(m_battleValLabel.get(), std::to_string(record.fight));
}

void ChapterInterfaceLayer::updateTaskBoxes()
{
    const auto tasks = ChapterTaskTable.find(chapterKey());
    const chapter_interface::TaskBoxes plan =
        chapter_interface::taskBoxesOf(tasks != ChapterTaskTable.getEnd() ? RecordView(tasks->second) : RecordView(),
                                       RecordView(playerRecord().chapterTasks)[chapterKey()]);
    tide::TDNode* boxes = m_taskBoxes.get();
    setNodeVisible(boxes, plan.boxesShown);
    setNodeVisible(m_boxNode.get(), plan.buttonShown);
    for (std::size_t label = 0; label < plan.labels.size(); ++label) {
        setNodeText(nodeAtPath(boxes, {kFirstTaskLabel + static_cast<int>(label)}), plan.labels[label]);
    }
    for (std::size_t box = 0; box < plan.shownStatuses.size(); ++box) {
        const int status = plan.shownStatuses[box];
        if (status < 0 || status > 2) {
            continue;
        }
        tide::TDNode* node = nodeAtPath(boxes, {static_cast<int>(box)});
        setVisibleAtPath(node, {kBoxClosed}, status != 2);
        setVisibleAtPath(node, {kBoxOpened}, status == 2);
        setVisibleAtPath(node, {kBoxHighlight}, status == 1);
        setVisibleAtPath(node, {kBoxHighlight2}, status == 1);
    }
    taskBoxStatuses = plan.statuses;
}

void ChapterInterfaceLayer::updateMenuHints()
{
    GuideDoor* guide = door<GuideDoor>();
    if (guide->isUnfinished(GuideKind::kNewMain) || guide->isUnfinished(GuideKind::kPackMission) ||
        guide->isUnfinished(GuideKind::kPassMission)) {
        for (const char* hint : {"LineupHint", "HeroHint", "TrainHint"}) {
            setNodeVisible(pathNode(hint), false);
        }
        return;
    }
    const LineupHints hints = lineupHintsOf(playerRecord());
    setNodeVisible(pathNode("LineupHint"), hints.formation);
    setNodeVisible(pathNode("HeroHint"), hints.hero);
    setNodeVisible(pathNode("TrainHint"), false);
    if (hints.train) {
        guide->arm(GuideKind::kCardEvolution);
        setNodeVisible(pathNode("TrainHint"), true);
    }
}

void ChapterInterfaceLayer::playClearStamp()
{
    tide::TDNode* stamp = pathNode("ClearStamp");
    if (stamp == nullptr) {
        tide::logMessage("%s: no chapter-clear stamp", kView);
        return;
    }
    stamp->setZOrder(kStampZ);
    stamp->setScale(0.1f);
    stamp->setVisible(true);
    stamp->runAction(tide::TDSequence::create(
        tide::TDScaleBy::create(0.3f, 10.0f), tide::TDScaleBy::create(0.1f, 0.5f), tide::TDScaleBy::create(0.1f, 2.0f),
        tide::TDDelayTime::create(1.5f),
        tide::TDCallFuncN::create(this, callfuncN_selector(ChapterInterfaceLayer::hideClearStamp)), nullptr));
    playSoundEffect("sound_001.mp3", false);
}

void ChapterInterfaceLayer::hideClearStamp(tide::TDNode* stamp)
{
    setNodeVisible(stamp, false);
}

void ChapterInterfaceLayer::showBattleOutcome()
{
    showChapterBattleOutcome(this);
}

// ---- happy encounters ----

void ChapterInterfaceLayer::refreshEncounterIcons()
{
    setNodeVisible(pathNode("EncounterMark"), false);
    stopEncounterTimer();
    if (encounterList == nullptr) {
        return;
    }
    encounterList->removeAllItems();
    encounterSlots.clear();
    encounterTimers.clear();
    const int now = getCurrentSeconds();
    int n = 0;
    const JsonCore::Object& kept = ChapterSceneLoadData::sharedChapterSceneLoadData()->happyEncounters;
    for (auto it = kept.getBegin(); it != kept.getEnd(); ++it) {
        const RecordView encounter(it->second);
        const int type = encounter["type"].asInt();
        if (type == chapter_interface::kHiddenEncounterType) {
            continue;
        }
        tide::TDNode* icon = loadTdbiNode(kEncounterIconLayout, this,
                                          tide::extension::TDNodeLoaderLibrary::sharedTDNodeLoaderLibrary(), nullptr);
        if (icon == nullptr) {
            tide::logMessage("%s: encounter \"%s\" has no icon", kView, it->first.c_str());
            continue;  // no gap: the next takes this place
        }
        for (int picture = 1; picture <= 3; ++picture) {
            setVisibleAtPath(icon, {0, picture}, picture == type);
        }
        tide::TDNode* menu = nodeAtPath(icon, {0, 0});
        if (tide::TDNode* button = nodeAtPath(menu, {0})) {
            button->setTag(n);
        }
        const std::string slot = std::to_string(n);
        JsonCore::Object entry;
        entry["event_id"] = JsonCore::Value(it->first);
        entry["event_type"] = JsonCore::Value(type);
        encounterSlots[slot] = JsonCore::Value(entry);
        JsonCore::Object timer;
        timer["cd_end"] = JsonCore::Value(now + encounter["cd"].asInt());
        timer["event_type"] = JsonCore::Value(type);
        encounterTimers[slot] = JsonCore::Value(timer);
        icon->setTag(n);
        encounterList->addItem(icon);
        ++n;
        if (n >= chapter_interface::kManyEncounters) {
            setNodeVisible(pathNode("EncounterMark"), true);
        }
    }
    if (encounterTimers.getSize() > 0) {
        startEncounterTimer();
    }
}

void ChapterInterfaceLayer::startEncounterTimer()
{
    stopEncounterTimer();
    encounterTicker = RefreshBinder::attach(this, [this] { updateEncounterTimers(); });
}

void ChapterInterfaceLayer::stopEncounterTimer()
{
    if (encounterTicker != nullptr) {
        encounterTicker->stop();
        encounterTicker->removeFromParentAndCleanup(true);
        encounterTicker = nullptr;
    }
}

void ChapterInterfaceLayer::updateEncounterTimers()
{
    const int now = getCurrentSeconds();
    for (auto it = encounterTimers.getBegin(); it != encounterTimers.getEnd(); ++it) {
        const RecordView timer(it->second);
        switch (chapter_interface::encounterTickOf(timer["event_type"].asInt(), timer["cd_end"].asInt() - now)) {
            case chapter_interface::EncounterTick::MarkEnded:
                if (encounterList != nullptr) {
                    setVisibleAtPath(encounterList->getContainer(),
                                     {std::atoi(it->first.c_str()), kEncounterEndedMarkTag}, true);
                }
                break;
            case chapter_interface::EncounterTick::AskAgain:
                stopEncounterTimer();
                requestHappyEncounterList();
                break;
            case chapter_interface::EncounterTick::Nothing:
                break;
        }
    }
}

void ChapterInterfaceLayer::requestHappyEncounterList()
{
    sendRequest("rencounter.get_happy_encounter_list", JsonCore::Array(), &ChapterInterfaceLayer::onHappyEncounterList);
}

void ChapterInterfaceLayer::onHappyEncounterList(GameServiceResponse* response)
{
    static const auto replies = ReplyTable<ChapterInterfaceLayer>();
    if (!replies.accept(response, this)) {
        return;
    }
    ChapterSceneLoadData::sharedChapterSceneLoadData()->happyEncounters =
        RecordView(replyData(response)).required("happy_encounter").asObject();
    refreshEncounterIcons();
}

void ChapterInterfaceLayer::onEncounterIcon(tide::TDObject* sender)
{
    auto* button = dynamic_cast<tide::TDNode*>(sender);
    if (button == nullptr || (encounterList != nullptr && encounterList->hasMoved())) {
        return;
    }
    const RecordView slot = RecordView(encounterSlots)[std::to_string(button->getTag())];
    if (slot.isNull()) {
        return;
    }
    pendingEncounterType = slot["event_type"].asInt();
    pendingEncounterId = slot["event_id"].asText();
    pendingAfterBattle = false;
    requestEncounterDetail();
}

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
    const RecordView data(replyData(response));
    JsonCore::Value args;
    JsonCore::Value& encounter = args["encounter"];
    encounter["cd_end"] = JsonCore::Value(getCurrentSeconds() + data.required("cd").asInt());
    encounter["list"] = JsonCore::Value(data.required("list").asArray());
    encounter["event_id"] = JsonCore::Value(pendingEncounterId);
    args["just_found"] = JsonCore::Value(pendingAfterBattle);
    if (const char* screen = chapter_interface::encounterScreenOf(pendingEncounterType)) {
        openNamedForResult(screen, this, args, resultTo(this, &ChapterInterfaceLayer::onEncounterOutcome));
    }
    stopEncounterTimer();
}

void ChapterInterfaceLayer::requestSeaMonster()
{
    JsonCore::Array params;
    params.pushBack(JsonCore::Value(playerRecord().roleId));
    params.pushBack(JsonCore::Value("base"));
    sendRequest("monster.get_monster", params, &ChapterInterfaceLayer::onSeaMonsterInfo);
}

void ChapterInterfaceLayer::applySeaMonsterButtons()
{
    const chapter_interface::SeaMonsterButtons buttons = chapter_interface::seaMonsterButtonsOf(
        RecordView(ChapterSceneLoadData::sharedChapterSceneLoadData()->monsterInfo));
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
        JsonCore::Object& state = ChapterSceneLoadData::sharedChapterSceneLoadData()->monsterInfo;
        const RecordView base = RecordView(replyData(response)).required("monster_base_info");
        state["error"] = JsonCore::Value(0);
        for (const char* key : {"alive", "is_kill", "is_award"}) {
            state[key] = JsonCore::Value(base[key].asInt());
        }
    }
    applySeaMonsterButtons();
}

void ChapterInterfaceLayer::onNoSeaMonster(const RefusedReply& /*reply*/)
{
    ChapterSceneLoadData::sharedChapterSceneLoadData()->monsterInfo["error"] = JsonCore::Value(1);
}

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
    args["monster"] = JsonCore::Value(keepCrusadeMonster(replyData(response)));
    openNamedForResult("CrusadeMonsterLayer", this, args, resultTo(this, &ChapterInterfaceLayer::onEncounterOutcome));
}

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

void ChapterInterfaceLayer::onSeaMonsterAward(GameServiceResponse* response)
{
    static const auto replies = ReplyTable<ChapterInterfaceLayer>().tip(1, "@friend_boss_5");
    if (!replies.accept(response, this)) {
        return;
    }
    JsonCore::Value args;
    args["award"] = JsonCore::Value(RecordView(replyData(response)).required("award_list").at(0).asObject());
    openNamed("BattleRewardsLayer", this, args);
    // Taken: the button goes whether or not the pop-up could show it.
    setNodeVisible(pathNode("SeaMonsterAwardGroup"), false);
}

// ---- the buttons ----

void ChapterInterfaceLayer::onCommonMenu(tide::TDObject* sender, tide::extension::TDControlEvent /*event*/)
{
    const int tag = FunctionBar::holderTagOf(sender);
    if (tag == kToggle) {
        runTimeline(fold.toggle());
    } else if (const FunctionButton* button = kButtonBar.buttonAt(tag)) {
        openBarScreen(*button);
    } else if (tag == kSeaMonsterFight) {
        JsonCore::Array params;
        params.pushBack(JsonCore::Value(playerRecord().roleId));
        sendRequest("monster.get_monster", params, &ChapterInterfaceLayer::onSeaMonsterOpened);
    } else if (tag == kSeaMonsterAward) {
        sendRequest("monster.gain_award", JsonCore::Array(), &ChapterInterfaceLayer::onSeaMonsterAward);
    }
}

void ChapterInterfaceLayer::openBarScreen(const FunctionButton& button)
{
    if (!FunctionBar::checkOpens(button) || openNamed(button.screen, this, FunctionBar::argsOf(button)) == nullptr) {
        return;
    }
    const int tag = button.tag;
    if (tag == kHero) {
        continueGuideIfArmed(GuideKind::kEquip);
    } else if (tag == kTrain) {
        continueGuideIfArmed(GuideKind::kCompound);
        showGuideStepIfArmed(GuideKind::kCardEvolution);
    } else if (tag == kChapterPages) {
        continueGuideIfUnfinished(GuideKind::kPassMission);
    }
}

void ChapterInterfaceLayer::onClose(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    runSceneSwitch(kSceneKindMainCity, -1, "");
}

void ChapterInterfaceLayer::onPreviousChapter(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    takeChapterStep(chapter_interface::previousChapterStep(ChapterTable.find(chapterKey()), playerRecord().chapters));
}

void ChapterInterfaceLayer::onNextChapter(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    takeChapterStep(chapter_interface::nextChapterStep(ChapterTable.find(chapterKey()), playerRecord().chapters));
}

void ChapterInterfaceLayer::takeChapterStep(const chapter_interface::ChapterStep& step)
{
    using Kind = chapter_interface::ChapterStep::Kind;
    if (step.kind == Kind::Tip) {
        showTip(lookUpText(step.key));
    } else if (step.kind == Kind::Switch) {
        runSceneSwitch(kSceneKindChapter, 0, step.key);
    }
}

void ChapterInterfaceLayer::onBoxAward(tide::TDObject* sender)
{
    auto* item = dynamic_cast<tide::TDNode*>(sender);
    tide::TDNode* box = item != nullptr && item->getParent() != nullptr ? item->getParent()->getParent() : nullptr;
    if (box == nullptr) {
        return;
    }
    selectedBoxIndex = box->getTag();
    const MissionBoxLayer::Args award{MissionBoxLayer::kAwardPanelMode, selectedBoxIndex,
                                      chapter_interface::boxStatusAt(taskBoxStatuses, selectedBoxIndex), chapterKey(),
                                      ""};
    openForResult<MissionBoxLayer>(this, award, resultTo(this, &ChapterInterfaceLayer::onAwardTaken));
}

void ChapterInterfaceLayer::onAwardTaken(const MissionBoxTaken& /*taken*/)
{
    updateValueLabels();
    updateTaskBoxes();
}

void ChapterInterfaceLayer::onClearClosed(const ChapterClearClosed& closed)
{
    ChapterBGLayer::askClearEffects();
    if (closed.chapterOpened) {
        playClearStamp();
    }
}

namespace {

tide::TDNode* openChapterInterfaceFixture(tide::TDNode* parent)
{
    // Shown with what the chapter's load brings at its fullest: an encounter of each kind and a
    // living sea monster.
    ChapterSceneLoadData* loaded = ChapterSceneLoadData::sharedChapterSceneLoadData();
    if (loaded->happyEncounters.getSize() == 0 && loaded->monsterInfo.getSize() == 0) {
        for (int type = 1; type <= 3; ++type) {
            JsonCore::Object encounter;
            encounter["type"] = JsonCore::Value(type);
            encounter["cd"] = JsonCore::Value(3600);
            loaded->happyEncounters[std::to_string(9000 + type)] = JsonCore::Value(encounter);
        }
        loaded->monsterInfo["error"] = JsonCore::Value(0);
        loaded->monsterInfo["alive"] = JsonCore::Value(1);
    }
    return openScreen<ChapterInterfaceLayer>(parent, ChapterInterfaceLayer::Args{"chapter_1"});
}

}  // namespace

REGISTER_SCREEN(ChapterInterfaceLayer, openChapterInterfaceFixture);
