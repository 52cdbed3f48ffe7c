/*
 * Runs a tabbed frame that loads one card page at a time by name. A tab button leads to openTab,
 * which checks the player level, clears the tab marks and has the TabFrame choose a slot; that
 * slot's callback, openPage, loads the page and, where the tab takes one, hands it m_cardPicked.
 * Pages talk back through onPageAsk, either to switch the buttons on or off or to be replaced by a
 * fresh copy on the next tick. m_pendingRebuild and m_pendingCardId carry that request across the
 * tick. Apart from the open frame, canGuideEvolution answers from the player record alone, through
 * a door installed at program start.
 */
#include "screens/cards/CardsDevelopBGLayer.h"

#include <algorithm>
#include <vector>

#include "base/TDLog.h"
#include "data/CardTables.h"
#include "data/GuideTables.h"
#include "foundation/Door.h"
#include "foundation/GuideDoor.h"
#include "foundation/TextLookup.h"
#include "shell/common/CardDevelopmentDoor.h"
#include "shell/kit/Checks.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/Overlays.h"
#include "shell/kit/RecordView.h"
#include "shell/kit/RunningScene.h"
#include "shell/kit/ScreenRegistration.h"
#include "shell/kit/TabFrame.h"
#include "shell/views/SortCardsLayerModule.h"
#include "state/player/PlayerRecord.h"
#include "state/player/ProgressRecordEdits.h"
#include "state/scene/SceneKind.h"

using tide::TDNode;

namespace {

constexpr int kCardsDevelopBGHeroType = 1;

// The enum value doubles as the row in specOf's table and the slot number in the TabFrame, so Tab,
// kSpecs and kTabCount have to change together.
int indexOf(CardsDevelopBGLayer::Tab tab)
{
    return static_cast<int>(tab);
}

}  // namespace

// What sets one tab apart from the others. The mark is a pointer to member because the table is
// static and shared, while the sprites belong to each frame.
struct CardsDevelopBGLayer::TabSpec {
    const char* page;
    // The page shows a card: it takes the card picked last in its Args.
    bool takesCard;
    // The menu unlock key and the tip while locked; none for a tab always open.
    const char* unlockKey;
    const char* lockedTip;
    Retained<tide::TDSprite> CardsDevelopBGLayer::*mark;
};

// Rows stand in the order of Tab, which indexes them directly: Tab::TrainTroop is 2 and so reads
// the third row. A row out of place would load another tab's page under this tab's button.
const CardsDevelopBGLayer::TabSpec& CardsDevelopBGLayer::specOf(Tab tab)
{
    static const TabSpec kSpecs[kTabCount] = {
        {"CompositeLayer", true, nullptr, nullptr, &CardsDevelopBGLayer::m_compositeMark},
        {"EvolutionLayer", true, "card_evolution", "@castle_unlock10", &CardsDevelopBGLayer::m_evolutionMark},
        {"TrainTroopLayer", false, nullptr, nullptr, &CardsDevelopBGLayer::m_trainTroopMark},
        {"TransferExperienceLayer", true, "transfer_exp", "@castle_unlock11", &CardsDevelopBGLayer::m_transferExpMark},
    };
    return kSpecs[indexOf(tab)];
}

const char* CardsDevelopBGLayer::pageName(Tab tab)
{
    return specOf(tab).page;
}

void CardsDevelopBGLayer::bindings(Bindings<CardsDevelopBGLayer>& b)
{
    b.member("SelectCompositeSprite", &CardsDevelopBGLayer::m_compositeMark);
    b.member("SelectEvolutionSprite", &CardsDevelopBGLayer::m_evolutionMark);
    b.member("SelectSkillSprite", &CardsDevelopBGLayer::m_skillMark);
    b.member("SelectTrainTpSprite", &CardsDevelopBGLayer::m_trainTroopMark);
    b.member("SelectTransferExpSprite", &CardsDevelopBGLayer::m_transferExpMark);
    b.member("CompositeButton", &CardsDevelopBGLayer::m_compositeButton);
    b.member("EvolutionButton", &CardsDevelopBGLayer::m_evolutionButton);
    b.member("LearnSkillButton", &CardsDevelopBGLayer::m_learnSkillButton);
    b.member("TrainTroopButton", &CardsDevelopBGLayer::m_trainTroopButton);
    b.member("TransferExpButton", &CardsDevelopBGLayer::m_transferExpButton);
    b.member("CloseButton", &CardsDevelopBGLayer::m_closeButton);
    b.menu("CompositeBtn", &CardsDevelopBGLayer::openCompositeTab);
    b.menu("EvolutionBtn", &CardsDevelopBGLayer::openEvolutionTab);
    b.menu("TransferExpBtn", &CardsDevelopBGLayer::openTransferExpTab);
    b.menu("TrainTroopBtn", &CardsDevelopBGLayer::openTrainTroopTab);
    b.menu("LearnSkillBtn", &CardsDevelopBGLayer::onLearnSkill);
    b.control("CloseBtn", &CardsDevelopBGLayer::onClose);
}

// The tabs are made here, before onEnterTransitionDidFinish opens the first one, and after the
// layout's members are bound, since makeTabs reads the mark sprites.
void CardsDevelopBGLayer::onNodeLoaded(TDNode* node, tide::extension::TDNodeLoader* loader)
{
    // Asked once for the guide's sake; the answer is the function menu's to use.
    canGuideEvolution();
    makeTabs();
}

// Registers one loader per tab; no page is loaded yet. If the TabFrame cannot be attached m_tabs
// stays null, which is why the methods that use it check for null first.
void CardsDevelopBGLayer::makeTabs()
{
    m_tabs = TabFrame::attach(this);
    if (m_tabs == nullptr) {
        return;
    }
    // A page is dropped when its tab is left, so coming back runs openPage again and the page
    // starts from new Args.
    m_tabs->setClosesPagesLeft(true);
    for (Tab tab : {Tab::Composite, Tab::Evolution, Tab::TrainTroop, Tab::TransferExp}) {
        m_tabs->addTab(indexOf(tab), [this, tab] { return openPage(tab); }, markOf(tab));
    }
}

// Composition has no unlock key, so this first opening cannot be stopped by the player's level.
void CardsDevelopBGLayer::onEnterTransitionDidFinish()
{
    GameLayer<CardsDevelopBGLayer, SecondZOrderBaseLayer>::onEnterTransitionDidFinish();
    openTab(Tab::Composite);
}

void CardsDevelopBGLayer::openCompositeTab(tide::TDObject* sender)
{
    openTab(Tab::Composite);
}

void CardsDevelopBGLayer::openEvolutionTab(tide::TDObject* sender)
{
    openTab(Tab::Evolution);
}

void CardsDevelopBGLayer::openTransferExpTab(tide::TDObject* sender)
{
    openTab(Tab::TransferExp);
}

void CardsDevelopBGLayer::openTrainTroopTab(tide::TDObject* sender)
{
    openTab(Tab::TrainTroop);
}

void CardsDevelopBGLayer::onLearnSkill(tide::TDObject* sender)
{
    showTip(lookUpText("@pop_func_no_finish"));
}

tide::TDSprite* CardsDevelopBGLayer::markOf(Tab tab) const
{
    return (this->*specOf(tab).mark).get();
}

void CardsDevelopBGLayer::hideTabMarks()
{
    // The skill mark is cleared here by name because that button has no Tab value and therefore no
    // row in specOf.
    for (tide::TDSprite* mark : {m_compositeMark.get(), m_evolutionMark.get(), m_skillMark.get(),
                                 m_trainTroopMark.get(), m_transferExpMark.get()}) {
        setNodeVisible(mark, false);
    }
}

int CardsDevelopBGLayer::currentTab() const
{
    return m_tabs != nullptr ? m_tabs->current() : -1;
}

// A page still noted in its slot but no longer a child of this frame counts as absent, so callers
// do not get a page that has moved elsewhere.
TDNode* CardsDevelopBGLayer::pageOf(Tab tab) const
{
    TDNode* page = m_tabs != nullptr ? m_tabs->page(indexOf(tab)) : nullptr;
    return page != nullptr && page->getParent() == this ? page : nullptr;
}

// The checks come before any change: tapping a locked tab or the one already shown leaves the
// page, the marks and a waiting rebuild as they were.
void CardsDevelopBGLayer::openTab(Tab tab)
{
    const TabSpec& spec = specOf(tab);
    if (spec.unlockKey != nullptr && !checkUnlocked(menuUnlockLevel(spec.unlockKey), spec.lockedTip)) {
        return;
    }
    if (m_tabs == nullptr || currentTab() == indexOf(tab)) {
        return;
    }
    if (tab == Tab::TransferExp) {
        continueGuideIfUnfinished(develop_guides::kTransfer);
    }
    // The skill tab's mark too, which no page of the frame holds.
    hideTabMarks();
    // Calls off a rebuild still waiting for its tick; it belonged to the tab being left.
    m_pendingRebuild = -1;
    // A new tab starts without a card.
    m_cardPicked = -1;
    // Choosing the slot leads to openPage, which reads m_cardPicked, so the card has to be reset
    // before this line.
    m_tabs->choose(indexOf(tab));
    // The evolution guide goes on after the page has been chosen, and only if a hero can really be
    // evolved; otherwise the guide would point at a step the player cannot do.
    if (tab == Tab::Evolution && canGuideEvolution() && door<GuideDoor>()->isUnfinished(develop_guides::kEvolution)) {
        door<GuideDoor>()->continueGuide(develop_guides::kEvolution, true);
    }
}

// Finds the slot by comparing page pointers, frees it and notes what to load. For example, the
// page in slot 1 asking with card 57 sets m_pendingRebuild to 1 and m_pendingCardId to 57; on the
// next tick rebuildPendingPage moves 57 into m_cardPicked and chooses slot 1, whose openPage
// passes it on.
void CardsDevelopBGLayer::replacePageLater(TDNode* page, int cardId)
{
    for (int index = 0; index < kTabCount; ++index) {
        if (page != nullptr && m_tabs != nullptr && m_tabs->page(index) == page) {
            // The slot is emptied now, so that choosing the same index later loads a page instead
            // of finding the old one.
            m_tabs->forgetPage(index);
            m_pendingRebuild = index;
            m_pendingCardId = cardId;
            scheduleOnce(schedule_selector(CardsDevelopBGLayer::rebuildPendingPage), 0.0f);
            return;
        }
    }
    tide::logMessage("%s: a page it does not hold asked to be rebuilt; left alone", kView);
}

void CardsDevelopBGLayer::rebuildPendingPage(float dt)
{
    const int index = m_pendingRebuild;
    // Cleared before the checks, so a request is used up even when it is turned down.
    m_pendingRebuild = -1;
    // Nothing is loaded when the request was called off (-1), when another tab is now shown, or
    // when the tab already has a page.
    if (index < 0 || index != currentTab() || pageOf(static_cast<Tab>(index)) != nullptr) {
        return;
    }
    m_cardPicked = m_pendingCardId;
    m_tabs->choose(index);
}

// The TabFrame's loader for a tab. A page that does not load passes through as null: the cast
// yields null, the placing is skipped, and the caller receives null.
TDNode* CardsDevelopBGLayer::openPage(Tab tab)
{
    // Loaded first: the page keeps the z-order its layout gives it.
    const TabSpec& spec = specOf(tab);
    TDNode* page =
        loadNamed(spec.page, this, spec.takesCard ? argsToJson(DevelopPageArgs{m_cardPicked}) : ScreenArgs());
    // The pages of this area ask the frame through their result road; another area's asks nothing.
    if (auto* asking = dynamic_cast<HandsResult<DevelopPageAsk>*>(page)) {
        asking->setResultRoad(resultTo(this, &CardsDevelopBGLayer::onPageAsk));
    }
    if (page != nullptr) {
        placeScreen(page, this, OpenOptions().at(page->getZOrder()).on(ScreenPlace::PageOfParent));
    }
    return page;
}

void CardsDevelopBGLayer::onPageAsk(const DevelopPageAsk& ask)
{
    switch (ask.what) {
        case DevelopPageAsk::What::EnableButtons:
            setButtonsEnabled(true);
            return;
        case DevelopPageAsk::What::DisableButtons:
            setButtonsEnabled(false);
            return;
        // Goes through the delayed path because the asking page may be in the middle of leaving
        // the scene.
        case DevelopPageAsk::What::Rebuild:
            replacePageLater(ask.page, ask.cardId);
            return;
    }
}

void CardsDevelopBGLayer::setButtonsEnabled(bool enabled)
{
    for (tide::TDMenuItem* button : {m_compositeButton.get(), m_evolutionButton.get(), m_learnSkillButton.get(),
                                     m_trainTroopButton.get(), m_transferExpButton.get()}) {
        if (button != nullptr) {
            button->setEnabled(enabled);
        }
    }
    if (m_closeButton != nullptr) {
        m_closeButton->setEnabled(enabled);
    }
}

// Records the guide as finished by setting its progress to the number of its steps: a guide with 4
// entries under "steps" is stored as 4. A guide that is finished or not armed is left untouched.
void CardsDevelopBGLayer::markEvolutionGuideDone()
{
    GuideDoor* guide = door<GuideDoor>();
    if (!guide->isUnfinished(develop_guides::kEvolution) || !guide->isArmed(develop_guides::kEvolution)) {
        return;
    }
    const std::string name = guide->name(develop_guides::kEvolution);
    if (name.empty()) {
        tide::logMessage("%s: the evolution guide has no name; its progress stays", kView);
        return;
    }
    const int steps = static_cast<int>(RecordView(GuideTable)[name]["steps"].size());
    progress_record::recordGuideProgress(name, steps);
}

void CardsDevelopBGLayer::onClose(tide::TDObject* sender, tide::extension::TDControlEvent event)
{
    continueGuideIfArmed(develop_guides::kComposition);
    continueGuideIfArmed(develop_guides::kEvolution);
    // The city's menu badges and the chapter's menu hints refresh once uncovered.
    const int sceneKind = runningSceneClassKind();
    // Only over these two scenes is the guide written off; closing over another scene leaves its
    // progress to be continued.
    if (sceneKind == kSceneKindMainCity || sceneKind == kSceneKindChapter) {
        markEvolutionGuideDone();
    }
    closeNow();
}

// Works in three passes: gather the heroes and those that meet their row's can_evo and can_evo_lv,
// sort the latter and choose one, then look for a second copy of it that is free and affordable.
bool CardsDevelopBGLayer::canGuideEvolution()
{
    if (!door<GuideDoor>()->isUnfinished(develop_guides::kEvolution)) {
        return false;
    }
    const PlayerRecord& player = playerRecord();
    std::vector<JsonCore::Value> heroes;
    std::vector<JsonCore::Value> candidates;
    for (auto it = player.cards.getBegin(); it != player.cards.getEnd(); ++it) {
        const RecordView card(it->second);
        if (card["type"].asInt() != kCardsDevelopBGHeroType) {
            continue;
        }
        heroes.push_back(it->second);
        const CardRow* row = CardTable.find(card["key"].asText());
        if (row != nullptr && row->can_evo == 1 && card["level"].asInt() >= row->can_evo_lv) {
            candidates.push_back(it->second);
        }
    }
    // The evolution list's order: by level, then by quality, both highest first.
    cardSortKind = 4;
    std::stable_sort(candidates.begin(), candidates.end(), &SortCardsLayerModule::compareCards);
    cardSortKind = 2;
    // This second pass decides the order. The sort is stable, so candidates equal under it keep
    // the order the first pass gave them.
    std::stable_sort(candidates.begin(), candidates.end(), &SortCardsLayerModule::compareCards);
    if (candidates.empty()) {
        return false;
    }

    // The first candidate with an evolvable twin after it, else the first.
    std::size_t chosen = 0;
    bool paired = false;
    // With keys A, B, C, B the first B (index 1) is chosen, since its twin follows at index 3;
    // with A, B, C no pair exists and index 0 stays chosen.
    for (std::size_t i = 0; i < candidates.size() && !paired; ++i) {
        const std::string key = RecordView(candidates[i])["key"].asText();
        for (std::size_t j = i + 1; j < candidates.size() && !paired; ++j) {
            if (RecordView(candidates[j])["key"].asText() == key) {
                chosen = i;
                paired = true;
            }
        }
    }

    const RecordView chosenCard(candidates[chosen]);
    const std::string chosenKey = chosenCard["key"].asText();
    const int chosenId = chosenCard["id"].asInt();
    const CardRow* row = CardTable.find(chosenKey);
    const int cost = row != nullptr ? row->evo_basic_cost : 0;
    // Searches all heroes rather than the candidates, so the twin used up may itself be below the
    // evolution level. The id test keeps the chosen card from counting as its own twin.
    for (const JsonCore::Value& hero : heroes) {
        const RecordView twin(hero);
        if (twin["id"].asInt() != chosenId && twin["key"].asText() == chosenKey && twin["status"].asInt() == 0 &&
            player.copper >= cost) {
            return true;
        }
    }
    return false;
}

namespace {

// What the function menu and the chapter screen ask of card development while the frame is not
// open. Never deleted: a door may be asked until the program ends.
class EvolutionGuideAnswer : public CardDevelopmentDoor {
public:
    bool canGuideEvolution() override { return CardsDevelopBGLayer::canGuideEvolution(); }
};

// Built on first use inside the function, so it exists by the time the initializer below installs
// it, whatever order other files' statics run in.
CardDevelopmentDoor* evolutionGuideAnswer()
{
    static CardDevelopmentDoor* answer = new EvolutionGuideAnswer();
    return answer;
}

// Initializing this constant is what installs the door, before a frame exists; the comma
// expression merely supplies a bool to store.
const bool s_evolutionGuideAnswered [[maybe_unused]] = (installDoor<CardDevelopmentDoor>(evolutionGuideAnswer()), true);

}  // namespace

REGISTER_SCREEN(CardsDevelopBGLayer, nullptr);
