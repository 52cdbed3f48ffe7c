/*
 * Runs the line-up screen around two shared pieces of state: m_rules, the working line-up, and
 * m_cards, the heroes in list order, whose indexes tag the cells and drag slots. Loading builds
 * the card strip, formation column, board and sort menu, then fills them from the player's record.
 * Drops and choices change m_rules, and sendLineup sends it to the server whenever the player
 * confirms, closes, refreshes, re-sorts, names a leader or opens the affection screen. What
 * follows a save happens in its reply handler, so intentions such as m_refresh and m_sortKind wait
 * in fields until the reply.
 */
#include "screens/heroes/LineupLayer.h"

#include <algorithm>
#include <string>
#include <vector>

#include "base/TDLog.h"
#include "data/CardTables.h"
#include "data/JobTables.h"
#include "data/TroopTables.h"
#include "engine/core/TDArray.h"
#include "engine/layouts/HGDroppableMenuItemImageLoader.h"
#include "engine/layouts/HGMenu.h"
#include "engine/layouts/HGMenuLoader.h"
#include "engine/layouts/HGVList.h"
#include "engine/layouts/TDNodeLoaderLibrary.h"
#include "engine/render/TDSprite.h"
#include "foundation/Door.h"
#include "foundation/GameSound.h"
#include "foundation/GameUtils.h"
#include "foundation/GuideDoor.h"
#include "foundation/GuideKind.h"
#include "foundation/TextLookup.h"
#include "screens/heroes/HeroBGLayer.h"
#include "screens/heroes/LineupCells.h"
#include "screens/heroes/LineupRules.h"
#include "shell/common/ScreenCatalogue.h"
#include "shell/kit/Checks.h"
#include "shell/kit/GameResources.h"
#include "shell/kit/LayoutLoading.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/Overlays.h"
#include "shell/kit/RecordView.h"
#include "shell/kit/ReplyTable.h"
#include "shell/kit/ScreenRegistration.h"
#include "shell/views/CardStrip.h"
#include "shell/views/CardViews.h"
#include "shell/views/SortCardsLayerModule.h"
#include "state/player/PlayerRecord.h"

using tide::TDNode;

namespace {

constexpr char kCellLayout[] = "99_card_small";
constexpr char kAffectionScreen[] = "AffectionLayer";
constexpr char kSaveSound[] = "sound_008.mp3";

constexpr int kTroopLabelZOrder = 100;
constexpr int kAffectionZOrder = 200;

// The error of a save refused for two heroes of one role.
constexpr int kRoleRefused = 7;

const tide::TDPoint kFormationListPosition(50, 150);
const tide::TDSize kFormationListSize(120, 375);

}  // namespace

// The strings are matched against names in the layout, so their spelling counts, down to
// "Mightlabel" beside "FightLabel".
void LineupLayer::bindings(Bindings<LineupLayer>& b)
{
    b.touch(TouchPriority::kTakesTouches);
    b.member("LineupNode", &LineupLayer::m_lineupNode);
    b.member("HeroNameLabel", &LineupLayer::m_heroNameLabel);
    b.member("TroopNameLabel", &LineupLayer::m_troopNameLabel);
    b.member("HeroLevelLabel", &LineupLayer::m_heroLevelLabel);
    b.member("Mightlabel", &LineupLayer::m_mightLabel);
    b.member("Leadershiplabel", &LineupLayer::m_leadershipLabel);
    b.member("Wisdomlabel", &LineupLayer::m_wisdomLabel);
    b.member("Attacklabel", &LineupLayer::m_attackLabel);
    b.member("Defencelabel", &LineupLayer::m_defenceLabel);
    b.member("Speedlabel", &LineupLayer::m_speedLabel);
    b.member("FightLabel", &LineupLayer::m_fightLabel);
    b.member("TroopProcessLabel", &LineupLayer::m_troopProcessLabel);
    b.member("TroopProcessBar", &LineupLayer::m_troopProcessBar);
    b.member("CloseButton", &LineupLayer::m_closeButton);
    b.member("SetLeaderButton", &LineupLayer::m_setLeaderButton);
    b.member("HeroDetailInfoButton", &LineupLayer::m_heroDetailInfoButton);
    b.member("EnsureButton", &LineupLayer::m_ensureButton);
    b.member("OpenSortButton", &LineupLayer::m_openSortButton);
    b.member("AffectionButton", &LineupLayer::m_affectionButton);
    b.member("AffectionHintMark", &LineupLayer::m_affectionHintMark);
    b.member("RefreshButton", &LineupLayer::m_refreshButton);
    b.member("HeroCardsAreaDroppable", &LineupLayer::m_cardsAreaDroppable);
    b.member("Positions01Droppable", &LineupLayer::m_position1);
    b.member("Positions02Droppable", &LineupLayer::m_position2);
    b.member("Positions03Droppable", &LineupLayer::m_position3);
    b.member("Positions04Droppable", &LineupLayer::m_position4);
    b.member("Positions05Droppable", &LineupLayer::m_position5);
    b.member("Positions06Droppable", &LineupLayer::m_position6);
    b.member("Positions07Droppable", &LineupLayer::m_position7);
    b.member("Positions08Droppable", &LineupLayer::m_position8);
    b.member("Positions09Droppable", &LineupLayer::m_position9);
    // Menu handlers receive only the sender, while control handlers also receive an event, which
    // is why the two kinds are bound by different calls.
    b.menu("ViewLineupHeroBtn", &LineupLayer::onViewLineupHero);
    b.cellMenu("ViewFormationBtn", &LineupLayer::selectFormation);
    b.cellMenu("SortCardsBtnCallBack", &LineupLayer::onSortButton);
    b.control("CloseBtn", &LineupLayer::onClose);
    b.control("EnsureBtn", &LineupLayer::onEnsure);
    b.control("HeroDetailInfoBtn", &LineupLayer::onHeroDetailInfo);
    b.control("SetLeaderBtn", &LineupLayer::onSetLeader);
    b.control("OpenSortMenu", &LineupLayer::onOpenSortMenu);
    b.control("AffectionBtn", &LineupLayer::onAffection);
    b.control("RefreshBtn", &LineupLayer::onRefresh);
    b.observe("cards_value_change", &LineupLayer::onCardsChanged);
}

// Adds the two node classes the layout needs beyond those the base class registers.
void LineupLayer::registerLoaders(tide::extension::TDNodeLoaderLibrary* library)
{
    GameLayer::registerLoaders(library);
    library->registerTDNodeLoader("HGMenu", HGMenuLoader::create());
    library->registerTDNodeLoader("HGDroppableMenuItemImage", HGDroppableMenuItemImageLoader::create());
}

// Builds the screen once its layout's nodes exist. The order matters: rules before anything that
// reads them, strip and sort menu before the first sort, and the formation column before a
// formation is selected.
void LineupLayer::onNodeLoaded(TDNode* node, tide::extension::TDNodeLoader* loader)
{
    // Comes first because onSortButton, selectFormation and the redraw below all read m_rules.
    m_rules = FormationRules(playerRecord().lineups);

    CardStripLook look{tide::TDPoint(160, 0), tide::TDSize(800, 120), 5.0f};
    look.cellLayout = kCellLayout;
    m_strip = CardStrip::attachTo(this, look);
    if (m_strip != nullptr) {
        // The callbacks are set before any cards are given to the strip, so the first cells built
        // already pass through onCellBuilt.
        m_strip->setOnCellBuilt([this](TDNode* cell, int index) { onCellBuilt(cell, index); });
        m_strip->setOnCardTapped([this](int index) { viewHero(index); });
    }
    m_formationList = HGVList::create();
    if (m_formationList != nullptr) {
        m_formationList->setPosition(kFormationListPosition);
        m_formationList->setContentSize(kFormationListSize);
        m_formationList->setClipEnabled(true);
        m_formationList->setScrollBar(nullptr);
        m_formationList->setItemSpacing(0.0f);
        addChild(m_formationList);
    }

    setNodeVisible(m_cardsAreaDroppable, true);
    if (m_cardsAreaDroppable != nullptr) {
        m_cardsAreaDroppable->setAcceptHandler(this, dropaccept_selector(LineupLayer::onCardAreaDrop));
    }
    for (int p = 1; p <= FormationRules::kPlaces; ++p) {
        // A missing place is logged and left out; the board's other methods test for null and go
        // on with the rest.
        if (HGDroppableMenuItemImage* droppable = placeDroppable(p)) {
            droppable->setAcceptHandler(this, dropaccept_selector(LineupLayer::onPositionDrop));
        } else {
            tide::logMessage("%s: place %d has no droppable", LineupLayer::kView, p);
        }
    }

    // The menu reports back through rebuildCardList, which is how a sorted m_cards reaches the
    // strip.
    m_sortMenu = SortCardsLayerModule::attachTo(this, this, callfuncN_selector(LineupLayer::rebuildCardList));
    if (m_sortMenu != nullptr) {
        // A null sender means sort kind 0. While m_firstSort is set this sorts locally, without
        // sending a save; the menu itself stays hidden until onOpenSortMenu shows it.
        onSortButton(nullptr);
        m_sortMenu->setVisible(false);
    }

    // selectFormation searches the index and marks the cells that this call creates, so it has to
    // follow.
    buildFormationList();
    selectFormation(nullptr);
    viewHero(0);
    onCardsChanged(nullptr);
    // Needs m_cards, which onCardsChanged has just collected.
    checkFormationGuide();
    updateHintMarks();
}

// Claims each touch wherever it lands, so touches are not passed on to a screen lying below.
bool LineupLayer::tdTouchBegan(tide::TDTouch* touch, tide::TDEvent* event)
{
    return true;
}

// ---- the card list ----

void LineupLayer::onCardsChanged(tide::TDObject* object)
{
    // Runs on loading with a null object and on each "cards_value_change" notice. The sort kind
    // last stored is used again, so the list keeps its order rule when the cards change.
    setNodeText(m_fightLabel, std::to_string(playerRecord().fight));
    collectHeroCards();
    sortHeroCards(m_sortKind);
}

// Replaces the whole list, in unsorted order. Indexes taken before this call no longer fit, so
// callers sort right after it, which also rebuilds the cells.
void LineupLayer::collectHeroCards()
{
    m_cards = lineup_rules::heroCards(playerRecord().cards);
}

// With a sort menu, the menu works on m_cards itself through the pointer; without one the strip is
// filled in the order collected.
void LineupLayer::sortHeroCards(int kind)
{
    if (m_sortMenu == nullptr) {
        rebuildCardList(nullptr);
        return;
    }
    m_sortMenu->setCards(&m_cards);
    m_sortMenu->sortCards(kind);
}

// Both ways through sortHeroCards lead here, directly or as the menu's callback; the argument is
// not used.
void LineupLayer::rebuildCardList(TDNode* sortMenu)
{
    if (m_strip != nullptr) {
        m_strip->setCards(m_cards);
    }
}

// Fits out a freshly built cell: it orders the layers, gives the drag slot its picture, index and
// drop handler, and then shows the card's status.
void LineupLayer::onCellBuilt(TDNode* cell, int index)
{
    // The dragged picture lies over the card's frame, under its numbers and marks.
    TDNode* body = nodeAtPath(cell, {lineup_cells::kBody});
    TDNode* menu = nodeAtPath(body, {lineup_cells::kSlotMenu});
    if (body != nullptr && menu != nullptr) {
        for (int tag : {1, 3}) {
            if (TDNode* above = body->getChildByTag(tag)) {
                body->reorderChild(above, 1);
            }
        }
    }
    // The slot carries tag 0 only until it is retagged below. For card 3 its path in the body
    // changes from 100, 0 to 100, 3.
    auto* droppable = dynamic_cast<HGDroppableMenuItemImage*>(nodeAtPath(menu, {0}));
    if (droppable == nullptr) {
        tide::logMessage("%s: card cell %d has no drag slot", LineupLayer::kView, index);
        return;
    }
    const RecordView card = RecordView(m_cards).at(static_cast<unsigned>(index));
    droppable->setContent(lineup_cells::cardPicture(card["key"].asText(), droppable));
    droppable->setTag(index);
    // A hero dragged off the board onto a cell goes back to the list as well.
    droppable->setAcceptHandler(this, dropaccept_selector(LineupLayer::onCardAreaDrop));
    // Comes after setTag, because markCell looks the slot up by the card's index.
    lineup_cells::markCell(cell, index, card["status"].asInt());
}

// Shows a card of the list in the panel. An index out of range is ignored, so viewHero(0) with no
// cards leaves the panel as it was.
void LineupLayer::viewHero(int index)
{
    if (index < 0 || index >= static_cast<int>(m_cards.getSize())) {
        return;
    }
    // Must come before the strip's mark is set, since it clears that mark with -1.
    hideHighlights();
    if (m_strip != nullptr) {
        m_strip->markCell(index);
    }
    showHeroDetail(RecordView(m_cards).at(static_cast<unsigned>(index))["id"].asInt(), false);
}

// Puts back the statuses held in m_cards. Drops mark only the cells and not m_cards, so marks they
// made since the last collection are replaced here.
void LineupLayer::refreshCardMarks()
{
    for (int i = 0; i < static_cast<int>(m_cards.getSize()); ++i) {
        markCell(i, RecordView(m_cards).at(static_cast<unsigned>(i))["status"].asInt());
    }
}

void LineupLayer::markCell(int index, int status)
{
    // With no strip the cell is null, and lineup_cells::markCell returns at once.
    lineup_cells::markCell(m_strip != nullptr ? m_strip->cellAt(index) : nullptr, index, status);
}

// Sorts by the tag of the tapped option. After the first sort the line-up is saved beforehand, and
// the sorting waits for onSortSaveReply.
void LineupLayer::onSortButton(tide::TDObject* sender)
{
    // Set before the checks, so a tap that is turned away leaves -1 as the stored kind and not the
    // previous choice.
    m_sortKind = -1;
    if (m_sortMenu != nullptr && m_sortMenu->getList() != nullptr && m_sortMenu->getList()->hasMoved()) {
        return;
    }
    if (m_rules.isLocked()) {
        showTip(lookUpText("@unlock_formation"));
        return;
    }
    auto* option = dynamic_cast<TDNode*>(sender);
    m_sortKind = option != nullptr ? option->getTag() : 0;
    // The first sort belongs to opening the screen, when there is no change to save yet.
    if (m_firstSort) {
        m_firstSort = false;
        collectHeroCards();
        sortHeroCards(m_sortKind);
        return;
    }
    sendLineup(&LineupLayer::onSortSaveReply);
}

void LineupLayer::onSortSaveReply(GameServiceResponse* response)
{
    static const auto replies = ReplyTable<LineupLayer>();
    if (!replies.accept(response, this)) {
        return;
    }
    // The cards are collected afresh after the save, because their statuses are taken from the
    // player's record.
    collectHeroCards();
    sortHeroCards(m_sortKind);
}

void LineupLayer::onOpenSortMenu(tide::TDObject* sender, tide::extension::TDControlEvent event)
{
    if (m_sortMenu != nullptr) {
        m_sortMenu->setVisible(!m_sortMenu->isVisible());
    }
}

// ---- the hero's panel ----

void LineupLayer::showHeroDetail(int cardId, bool fromSlot)
{
    // An empty place gives id 0, and the panel then keeps the hero it was showing.
    if (cardId <= 0) {
        return;
    }
    // Remembered for later: onHeroDetailInfo opens this card, onSetLeader asks whether it came
    // from the board, and onUncovered shows it again.
    m_shownCardId = cardId;
    m_shownFromSlot = fromSlot;
    std::string key;
    // playerEntryOf also fills key, which the table lookup needs, so the two calls cannot change
    // places.
    const JsonCore::Value card = playerEntryOf(LineupLayer::kView, playerRecord().cards, "card", cardId, key);
    const RecordView view(card);
    const CardRow& row = cardRowOrEmpty(LineupLayer::kView, key);
    const std::string name = lookUpText(row.name);
    setNodeText(m_heroNameLabel, name);
    if (m_heroNameLabel != nullptr) {
        // The size is worked out from the name's text, so it has to be set anew for each hero.
        m_heroNameLabel->setFontSize(lineup_rules::nameFontSize(name));
    }
    const TroopRow* troop = TroopTable.find(view["tp"].asText());
    // Without a troop row the level still shows: troop level 3 gives "Lv.3 " with nothing after
    // it.
    setNodeText(m_troopNameLabel, "Lv." + std::to_string(view["troop_level"].asInt()) + " " +
                                      (troop != nullptr ? lookUpText(troop->name) : std::string()));
    setNodeText(m_heroLevelLabel, std::to_string(view["level"].asInt()));
    setNodeText(m_mightLabel, std::to_string(view["might"].asInt()));
    setNodeText(m_leadershipLabel, std::to_string(view["leadership"].asInt()));
    setNodeText(m_wisdomLabel, std::to_string(view["wisdom"].asInt()));
    setNodeText(m_attackLabel, std::to_string(view["attack"].asInt()));
    setNodeText(m_defenceLabel, std::to_string(view["defence"].asInt()));
    setNodeText(m_speedLabel, std::to_string(view["speed"].asInt()));
    setNodeText(m_troopProcessLabel, std::to_string(view["max_hp"].asInt()));
    if (m_troopProcessLabel != nullptr) {
        m_troopProcessLabel->setZOrder(kTroopLabelZOrder);
    }
}

// ---- saving and the buttons ----

void LineupLayer::sendLineup(void (LineupLayer::*handler)(GameServiceResponse* response))
{
    // The parameters go by position: formation key, line-up, then "base". Callers differ only in
    // the handler that carries on after the reply.
    JsonCore::Array params;
    params.pushBack(JsonCore::Value(m_rules.formationKey()));
    params.pushBack(JsonCore::Value(m_rules.lineupParam()));
    params.pushBack(JsonCore::Value("base"));
    sendRequest("rplayer.set_lineup", params, handler);
}

void LineupLayer::onEnsure(tide::TDObject* sender, tide::extension::TDControlEvent event)
{
    ensure(true);
}

// Saves and then decides whether to close. The confirm button passes true; closing and refreshing
// pass false and are told apart by m_refresh, which must be set before the call.
void LineupLayer::ensure(bool fromButton)
{
    m_saveFromButton = fromButton;
    playSoundEffect(kSaveSound, false);
    // With no hero placed no request is sent, so the choice between staying and closing is made
    // here and onEnsureReply never runs.
    if (!lineup_rules::anyHeroPlaced(m_rules.lineupParam())) {
        if (lineup_rules::afterNothingSaved(m_refresh) == lineup_rules::AfterSave::Stay) {
            m_refresh = false;
            return;
        }
        closeNow();
        return;
    }
    sendLineup(&LineupLayer::onEnsureReply);
}

void LineupLayer::onEnsureReply(GameServiceResponse* response)
{
    continueGuideIfUnfinished(GuideKind::kNewMain);
    continueGuideIfArmed(GuideKind::kFormation);
    // The reply answers the refresh that asked for it, whatever it says.
    const bool refresh = m_refresh;
    m_refresh = false;
    // Refusal code 7 gets the same text as a drop refused for its role; the table is static
    // because it does not depend on the reply.
    static const auto replies = ReplyTable<LineupLayer>().tip(kRoleRefused, "@pop_formation_1");
    const bool accepted = replies.accept(response, this);
    if (lineup_rules::afterSaveReply(accepted, m_saveFromButton, refresh) == lineup_rules::AfterSave::Close) {
        closeNow();
    }
}

// Closing also saves: the screen goes away only after the reply, or at once when the board is
// empty. During a drag the tap is ignored, so the dragged node is not removed in the middle of it.
void LineupLayer::onClose(tide::TDObject* sender, tide::extension::TDControlEvent event)
{
    if (isDragging()) {
        return;
    }
    m_refresh = false;
    ensure(false);
}

void LineupLayer::onRefresh(tide::TDObject* sender, tide::extension::TDControlEvent event)
{
    // Stands until onEnsureReply reads and clears it, or until ensure clears it when there is
    // nothing to save.
    m_refresh = true;
    ensure(false);
}

// Naming a leader takes two requests: the line-up is saved first, and only its accepted reply
// sends the new main card.
void LineupLayer::onSetLeader(tide::TDObject* sender, tide::extension::TDControlEvent event)
{
    if (m_rules.isLocked()) {
        return;
    }
    playSoundEffect(kSaveSound, false);
    // Only a hero standing on the board now can lead.
    if (!m_shownFromSlot || !m_rules.stands(m_slotCardId)) {
        showTip(lookUpText("@pop_formation_3"));
        return;
    }
    sendLineup(&LineupLayer::onLeaderLineupReply);
}

void LineupLayer::onLeaderLineupReply(GameServiceResponse* response)
{
    static const auto replies = ReplyTable<LineupLayer>().tip(kRoleRefused, "@pop_formation_1");
    // A refused line-up ends the sequence here, so the leader stays as it was.
    if (!replies.accept(response, this)) {
        return;
    }
    JsonCore::Array params;
    params.pushBack(JsonCore::Value(m_slotCardId));
    sendRequest("rplayer.set_main_card", params, &LineupLayer::onMainCardReply);
}

void LineupLayer::onMainCardReply(GameServiceResponse* response)
{
    static const auto replies = ReplyTable<LineupLayer>();
    if (!replies.accept(response, this)) {
        return;
    }
    // The redraw moves the leader's mark, which it places by comparing each hero with the record's
    // mainCardId. The statuses in m_cards are then brought in line with the board, without
    // rebuilding the cells.
    redrawLineup();
    lineup_rules::markStanding(m_cards, m_rules.lineupParam());
}

void LineupLayer::onHeroDetailInfo(tide::TDObject* sender, tide::extension::TDControlEvent event)
{
    TDNode* parent = getParent();
    if (parent == nullptr) {
        return;
    }
    const HeroBGLayer::Args args{static_cast<int>(HeroTab::Attribute), m_shownCardId};
    // The frame opens beside this screen under the same parent, which is why this one can be
    // hidden without hiding the frame. If it fails to open, the line-up stays visible.
    if (openScreen<HeroBGLayer>(parent, args) == nullptr) {
        return;
    }
    m_coveredBy = Cover::HeroFrame;
    setVisible(false);
}

// Opens the affection screen once the player's level allows it, saving the line-up first. A locked
// line-up is not sent, and the screen opens directly.
void LineupLayer::onAffection(tide::TDObject* sender, tide::extension::TDControlEvent event)
{
    if (!checkUnlocked(menuUnlockLevel("love"), "@castle_unlock14")) {
        return;
    }
    if (m_rules.isLocked()) {
        openAffection();
        return;
    }
    sendLineup(&LineupLayer::onAffectionSaveReply);
}

void LineupLayer::onAffectionSaveReply(GameServiceResponse* response)
{
    static const auto replies = ReplyTable<LineupLayer>();
    if (!replies.accept(response, this)) {
        return;
    }
    openAffection();
}

void LineupLayer::openAffection()
{
    // Above the panel's troop label, which stands over the rest of the screen.
    if (openNamed(kAffectionScreen, this, ScreenArgs(), OpenOptions().at(kAffectionZOrder)) == nullptr) {
        return;
    }
    // Recorded only after the screen has opened. It is a child of this layer, so the layer stays
    // visible beneath it, unlike with the hero frame.
    m_coveredBy = Cover::Affection;
    continueGuideIfUnfinished(GuideKind::kLove);
}

// Brings up to date only what the screen just closed could have changed, as told by m_coveredBy.
void LineupLayer::onUncovered()
{
    const Cover cover = m_coveredBy;
    // Cleared before the refresh, so that one covering is answered once.
    m_coveredBy = Cover::Nothing;
    if (cover == Cover::HeroFrame) {
        // The hero shown may have changed in the frame.
        setVisible(true);
        showHeroDetail(m_shownCardId, m_shownFromSlot);
    } else if (cover == Cover::Affection) {
        // The affection slots change which heroes are free.
        collectHeroCards();
        // Sorts with -1 and leaves m_sortKind untouched, so a later card change still uses the
        // player's stored choice.
        sortHeroCards(-1);
        updateHintMarks();
    }
}

// ---- hints and guides ----

void LineupLayer::updateHintMarks()
{
    if (m_affectionHintMark == nullptr) {
        return;
    }
    GuideDoor* guide = door<GuideDoor>();
    // The last argument is true while either of the two guides is unfinished, and the rule weighs
    // it together with the record and the unlock level.
    m_affectionHintMark->setVisible(lineup_rules::affectionHintShown(
        playerRecord(), menuUnlockLevel("love"),
        guide->isUnfinished(GuideKind::kNewMain) || guide->isUnfinished(GuideKind::kFormation)));
}

// Reads m_cards, so the cards must have been collected before it is called.
void LineupLayer::checkFormationGuide()
{
    if (lineup_rules::formationGuideDue(playerRecord(), m_cards)) {
        armAndShowGuideIfUnfinished(GuideKind::kFormation);
    }
}

namespace {

// The line-up as the function menu opens it, over the demo's returning player.
TDNode* openLineupFixture(TDNode* parent)
{
    return openScreen<LineupLayer>(parent, LineupLayer::Args{});
}

}  // namespace

// Registers the screen together with the function that opens it, which is why it stands below that
// function.
REGISTER_SCREEN(LineupLayer, openLineupFixture);
