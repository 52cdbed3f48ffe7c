/*
 * Fills the chapter screen's labels, boxes and hint marks from the player's record and the chapter
 * tables, and answers its buttons. Loading the layout draws everything once; after that a 3 s
 * refresh, a change notice, a closed child screen or a taken award redraws just the parts it
 * concerns. The chapter_interface functions decide what to show or where to go, and the methods
 * here put their answers on the nodes. The encounter list is created here at load, and its icons
 * are then built from the kept encounters.
 */
#include "screens/chapters/ChapterInterfaceLayer.h"

#include <cstdlib>
#include <string>

#include "base/TDLog.h"
#include "data/ChapterTables.h"
#include "engine/core/TDActionInstant.h"
#include "engine/core/TDActionInterval.h"
#include "engine/layouts/TDNodeLoaderLibrary.h"
#include "foundation/Door.h"
#include "foundation/GameSound.h"
#include "foundation/GameUtils.h"
#include "foundation/GuideDoor.h"
#include "foundation/GuideKind.h"
#include "foundation/ScreenGlobals.h"
#include "foundation/TextLookup.h"
#include "rules/CrusadeMonsterData.h"
#include "rules/LineupHints.h"
#include "screens/chapters/ChapterBGLayer.h"
#include "screens/chapters/ChapterBattleOutcome.h"
#include "screens/chapters/ChapterInterfaceRules.h"
#include "screens/chapters/MissionBoxLayer.h"
#include "screens/chapters/OverPassLayer.h"
#include "shell/common/ScreenCatalogue.h"
#include "shell/kit/Checks.h"
#include "shell/kit/FunctionBar.h"
#include "shell/kit/LayoutLoading.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/Overlays.h"
#include "shell/kit/RecordView.h"
#include "shell/kit/ReplyTable.h"
#include "shell/kit/ScreenRegistration.h"
#include "shell/kit/ScreenResult.h"
#include "shell/kit/TouchPriority.h"
#include "state/player/PlayerRecord.h"
#include "state/scene/ChapterLoad.h"
#include "state/scene/SceneKind.h"
#include "state/scene/TransitionScene.h"

namespace {

// The bar's groups by tag (each with its button 99, the hero, line-up and training ones with a
// hint mark 200): the button's callback tells them apart by its group.
enum BarGroup {
    // The toggle and the two sea monster groups have no row in kButtonBar; onCommonMenu handles
    // them by tag. The numbers are also steps of the paths in bindings, so they must match the
    // tags in the layout.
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
// These tags are children of one box. A task box's own tag is its index from 0 to 3, so the same
// number can mean a box or a part of one, depending on the parent.
constexpr int kBoxOpened = 1;
constexpr int kBoxHighlight = 3;
constexpr int kBoxHighlight2 = 4;
// Label 0 is child 5 of TaskBoxes and label 2 is child 7, past the boxes' own tags.
constexpr int kFirstTaskLabel = 5;
// The compass and the battle value are read again every 3 s.
constexpr float kValueRefresh = 3.0f;
// Drawn above siblings with a lower z-order while the stamp plays.
constexpr int kStampZ = 10000;

// A box of that status (0 closed, 1 ready, 2 opened); another status leaves it as it is.
void showBoxStatus(tide::TDNode* box, int status)
{
    // The rule gives no look for a status it does not know, and then none of the four parts is
    // touched. Otherwise all four are set, so nothing of an earlier status stays visible; both
    // highlights go on and off together.
    if (const auto look = chapter_interface::taskBoxLookOf(status)) {
        setVisibleAtPath(box, {kBoxClosed}, look->closed);
        setVisibleAtPath(box, {kBoxOpened}, look->opened);
        setVisibleAtPath(box, {kBoxHighlight}, look->lit);
        setVisibleAtPath(box, {kBoxHighlight2}, look->lit);
    }
}

}  // namespace

// Nodes bound by path are fetched by name with pathNode, here and in the encounter code, so a
// renamed entry must be renamed at each of those calls as well. The bar's buttons are told apart
// by their group's tag in onCommonMenu, not by separate callbacks.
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
    b.member("PassAwardBox", &ChapterInterfaceLayer::m_passAwardBox);
    b.member("PerfectAwardBox", &ChapterInterfaceLayer::m_perfectAwardBox);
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

// Draws the first state of the layer. A chapter missing from the table is logged and gets an empty
// title, and the rest is still set up.
void ChapterInterfaceLayer::onNodeLoaded(tide::TDNode* /*node*/, tide::extension::TDNodeLoader* /*loader*/)
{
    const std::string& key = chapterKey();
    const ChapterRow* row = ChapterTable.find(key);
    if (row == nullptr) {
        tide::logMessage("%s: chapter \"%s\" is not in the chapter table", kView, key.c_str());
    }
    setNodeText(m_chapterTitleLabel.get(), row != nullptr ? lookUpText(row->name) : std::string());

    updateTaskBoxes();
    updateAwardBoxes();
    // The returned binder is not kept, because this refresh is not stopped and started like the
    // encounter ticker.
    RefreshBinder::attach(
        this, [this] { updateValueLabels(); }, kValueRefresh);

    // The stars come from the chapter's mission rows and the missions the player's record holds
    // for it. Without rows an empty record is passed, so the label is still written. It is set at
    // load only; the 3 s refresh does not touch it.
    const auto missionRows = ChapterMissionTable.find(key);
    const int stars = chapter_interface::starsWon(
        missionRows != ChapterMissionTable.getEnd() ? RecordView(missionRows->second) : RecordView(),
        RecordView(playerRecord().chapters)[key]["missions"].asObject());
    setNodeText(m_currPowerValueLabel.get(), std::to_string(stars));
    updateMenuHints();

    // The list is made in code and not bound from the layout. It has to be assigned before
    // refreshEncounterIcons, which returns early while encounterList is null.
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
    // Uses the sea monster state already kept, without a request; requestSeaMonster fetches a
    // newer one.
    applySeaMonsterButtons();
}

// The base class enters first, so the outcome is shown on a layer that has already entered, since
// it may open screens over this one.
void ChapterInterfaceLayer::onEnter()
{
    GameLayer::onEnter();
    showBattleOutcome();
}

// The task boxes are not redrawn here; onAwardTaken does that when the award panel reports an
// award.
void ChapterInterfaceLayer::onUncovered()
{
    updateMenuHints();
    updateValueLabels();
    // The award pop-up or the clear result may have taken the pass or perfect award.
    updateAwardBoxes();
}

// Only the hints are worked out again; the compass and battle value labels catch up at their next
// 3 s refresh.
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

// Looks up the chapter's tasks and the player's progress in them, and lets the rule turn both into
// one plan. A chapter without tasks passes an empty record. It can run at any time, as it sets the
// visibility, texts and looks from the plan again.
void ChapterInterfaceLayer::updateTaskBoxes()
{
    const auto tasks = ChapterTaskTable.find(chapterKey());
    const chapter_interface::TaskBoxes plan =
        chapter_interface::taskBoxesOf(tasks != ChapterTaskTable.getEnd() ? RecordView(tasks->second) : RecordView(),
                                       RecordView(playerRecord().chapterTasks)[chapterKey()]);
    tide::TDNode* boxes = m_taskBoxes.get();
    // The boxes and the node that holds their button are switched separately, as the plan may show
    // one without the other.
    setNodeVisible(boxes, plan.boxesShown);
    setNodeVisible(m_boxNode.get(), plan.buttonShown);
    for (std::size_t label = 0; label < plan.labels.size(); ++label) {
        setNodeText(nodeAtPath(boxes, {kFirstTaskLabel + static_cast<int>(label)}), plan.labels[label]);
    }
    // The index in shownStatuses is the tag of the box, so entry 0 draws child 0.
    for (std::size_t box = 0; box < plan.shownStatuses.size(); ++box) {
        showBoxStatus(nodeAtPath(boxes, {static_cast<int>(box)}), plan.shownStatuses[box]);
    }
    // Kept apart from the statuses just drawn: onBoxAward passes these on to the award panel, so
    // they must be renewed whenever the boxes are.
    taskBoxStatuses = plan.statuses;
}

// Both boxes read the same chapter entry; the flag picks the pass award (false) or the perfect
// award (true).
void ChapterInterfaceLayer::updateAwardBoxes()
{
    const RecordView held = RecordView(playerRecord().chapters)[chapterKey()];
    showBoxStatus(m_passAwardBox.get(), chapter_interface::chapterAwardStatusOf(held, false));
    showBoxStatus(m_perfectAwardBox.get(), chapter_interface::chapterAwardStatusOf(held, true));
}

// While one of these three guides is unfinished, all three hints stay hidden and nothing further
// is worked out. After that the line-up rules decide from the player's record.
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
    // Hidden first and shown again only when the rules ask for it, so an old training hint does
    // not stay.
    setNodeVisible(pathNode("TrainHint"), false);
    if (hints.train) {
        // Arming goes with showing the hint: openBarScreen later shows this guide's step when the
        // training screen opens, if it is still armed.
        guide->arm(GuideKind::kCardEvolution);
        setNodeVisible(pathNode("TrainHint"), true);
    }
}

// Needs the stamp node from the layout; without it the call is logged and does nothing more. The
// sound starts together with the animation.
void ChapterInterfaceLayer::playClearStamp()
{
    tide::TDNode* stamp = pathNode("ClearStamp");
    if (stamp == nullptr) {
        tide::logMessage("%s: no chapter-clear stamp", kView);
        return;
    }
    stamp->setZOrder(kStampZ);
    // The actions multiply the current scale, so this start value decides the final size: 0.1 x 10
    // = 1, x 0.5 = 0.5, x 2 = 1. It is set on each call, which lets the stamp play again from
    // small. The steps take 0.3 + 0.1 + 0.1 + 1.5 = 2 s before hideClearStamp is called.
    stamp->setScale(0.1f);
    stamp->setVisible(true);
    stamp->runAction(tide::TDSequence::create(
        tide::TDScaleBy::create(0.3f, 10.0f), tide::TDScaleBy::create(0.1f, 0.5f), tide::TDScaleBy::create(0.1f, 2.0f),
        tide::TDDelayTime::create(1.5f),
        tide::TDCallFuncN::create(this, callfuncN_selector(ChapterInterfaceLayer::hideClearStamp)), nullptr));
    playSoundEffect("sound_001.mp3", false);
}

// Called by the last action of the sequence, which passes the node it ran on.
void ChapterInterfaceLayer::hideClearStamp(tide::TDNode* stamp)
{
    setNodeVisible(stamp, false);
}

void ChapterInterfaceLayer::showBattleOutcome()
{
    showChapterBattleOutcome(this);
}

// ---- the buttons ----

void ChapterInterfaceLayer::onCommonMenu(tide::TDObject* sender, tide::extension::TDControlEvent /*event*/)
{
    // The sender is a button with the same tag 99 in each group, so the tag of its holder is what
    // tells them apart.
    const int tag = FunctionBar::holderTagOf(sender);
    if (tag == kToggle) {
        // Toggling changes the fold's state and gives the timeline that shows it, so call it once
        // for each tap.
        runTimeline(fold.toggle());
    } else if (const FunctionButton* button = kButtonBar.buttonAt(tag)) {
        // Tags 1 to 6 have a row in the table and open a screen directly; the sea monster's two
        // buttons must ask the server first.
        openBarScreen(*button);
    } else if (tag == kSeaMonsterFight) {
        JsonCore::Array params;
        params.pushBack(JsonCore::Value(playerRecord().roleId));
        sendRequest("monster.get_monster", params, &ChapterInterfaceLayer::onSeaMonsterOpened);
    } else if (tag == kSeaMonsterAward) {
        sendRequest("monster.gain_award", JsonCore::Array(), &ChapterInterfaceLayer::onSeaMonsterAward);
    }
}

// The order of the test matters: the screen is opened only if the button passes its check, and the
// guides go on only if a screen was really opened. A locked button or a failed opening therefore
// leaves the guides where they were.
void ChapterInterfaceLayer::openBarScreen(const FunctionButton& button)
{
    if (!FunctionBar::checkOpens(button) || openNamed(button.screen, this, FunctionBar::argsOf(button)) == nullptr) {
        return;
    }
    const int tag = button.tag;
    // These steps belong to the opened screen, so they come after openNamed. Bag, shop and line-up
    // have none.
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

// Both arrows leave the decision to the rules, which get the table row of the present chapter and
// the player's chapters, and pass the answer to takeChapterStep.
void ChapterInterfaceLayer::onPreviousChapter(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    takeChapterStep(chapter_interface::previousChapterStep(ChapterTable.find(chapterKey()), playerRecord().chapters));
}

void ChapterInterfaceLayer::onNextChapter(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    takeChapterStep(chapter_interface::nextChapterStep(ChapterTable.find(chapterKey()), playerRecord().chapters));
}

// The key has two meanings: for a tip it names a text, for a switch it is the chapter to load. A
// step of another kind does nothing.
void ChapterInterfaceLayer::takeChapterStep(const chapter_interface::ChapterStep& step)
{
    using Kind = chapter_interface::ChapterStep::Kind;
    if (step.kind == Kind::Tip) {
        showTip(lookUpText(step.key));
    } else if (step.kind == Kind::Switch) {
        // Goes through a full scene switch, so the neighbouring chapter gets a new scene instead
        // of this layer being refilled.
        runSceneSwitch(kSceneKindChapter, 0, step.key);
    }
}

void ChapterInterfaceLayer::onBoxAward(tide::TDObject* sender)
{
    auto* item = dynamic_cast<tide::TDNode*>(sender);
    // The sender is a menu item, its parent the menu and its grandparent the box. Each level is
    // checked, and a tap without a box is dropped.
    tide::TDNode* box = item != nullptr && item->getParent() != nullptr ? item->getParent()->getParent() : nullptr;
    if (box == nullptr) {
        return;
    }
    // The box's tag is its index, used both to name the box to the panel and to find its status in
    // taskBoxStatuses.
    selectedBoxIndex = box->getTag();
    const MissionBoxLayer::Args award{MissionBoxLayer::kAwardPanelMode, selectedBoxIndex,
                                      chapter_interface::boxStatusAt(taskBoxStatuses, selectedBoxIndex), chapterKey(),
                                      ""};
    openForResult<MissionBoxLayer>(this, award, resultTo(this, &ChapterInterfaceLayer::onAwardTaken));
}

// The argument is not used: the boxes are worked out again from the player's record, so the record
// must hold the taken award before this result arrives. Redrawing also renews taskBoxStatuses for
// the next tap.
void ChapterInterfaceLayer::onAwardTaken(const MissionBoxTaken& /*taken*/)
{
    updateValueLabels();
    updateTaskBoxes();
}

// The map's clear effects are asked for each time the result closes; the stamp plays only when a
// chapter was opened.
void ChapterInterfaceLayer::onClearClosed(const ChapterClearClosed& closed)
{
    ChapterBGLayer::askClearEffects();
    if (closed.chapterOpened) {
        playClearStamp();
    }
}

namespace {

// Sample data is stored only when both the encounters and the sea monster are empty, so state that
// is already there is not overwritten. The data is kept before the screen opens, because
// onNodeLoaded builds the icons and the monster's buttons from it.
tide::TDNode* openChapterInterfaceFixture(tide::TDNode* parent)
{
    // Shown with what the chapter's load brings at its fullest: an encounter of each kind and a
    // living sea monster.
    if (chapter_load::happyEncounters().getSize() == 0 && chapter_load::seaMonster().getSize() == 0) {
        JsonCore::Object encounters;
        // Makes the encounters 9001, 9002 and 9003 with the types 1, 2 and 3, one for each picture
        // of the icon cell.
        for (int type = 1; type <= 3; ++type) {
            JsonCore::Object encounter;
            encounter["type"] = JsonCore::Value(type);
            encounter["cd"] = JsonCore::Value(3600);
            encounters[std::to_string(9000 + type)] = JsonCore::Value(encounter);
        }
        chapter_load::keepHappyEncounters(encounters);
        JsonCore::Object monster;
        monster["alive"] = JsonCore::Value(1);
        chapter_load::keepSeaMonster(RecordView(monster));
    }
    return openScreen<ChapterInterfaceLayer>(parent, ChapterInterfaceLayer::Args{"chapter_1"});
}

}  // namespace

REGISTER_SCREEN(ChapterInterfaceLayer, openChapterInterfaceFixture);
