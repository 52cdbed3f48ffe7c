#include "screens/heroes/LineupLayer.h"

#include <algorithm>
#include <string>
#include <vector>

#include "data/CardTables.h"
#include "data/JobTables.h"
#include "data/TroopTables.h"
#include "engine/base/TDLog.h"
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
constexpr char kFormationCellLayout[] = "16_buzhen_zhenxing";
constexpr char kAffectionScreen[] = "AffectionLayer";
constexpr char kSaveSound[] = "sound_008.mp3";
constexpr char kFormationGuideKey[] = "01_shi_zi_zhen";

constexpr int kLineupHeroType = 1;
constexpr int kLineupLineupStatus = 2;
constexpr int kPlaces = FormationRules::kPlaces;
constexpr int kLeaderMark = 99;
constexpr int kTroopLabelZOrder = 100;
constexpr int kAffectionZOrder = 200;

// The error of a save refused for two heroes of one role.
constexpr int kRoleRefused = 7;

// Paths of a card cell (and of the board's card views).
constexpr int kCellBody = 0;
constexpr int kCellSlotMenu = 100;

const tide::TDPoint kFormationListPosition(50, 150);
const tide::TDSize kFormationListSize(120, 375);

void hideCardMarks(TDNode* view)
{
    TDNode* marks = nodeAtPath(view, {kCellBody, 1, 3});
    for (int tag : {1, 2, 3, 4, 5, kLeaderMark}) {
        setNodeVisible(nodeAtPath(marks, {tag}), false);
    }
}

// A card cell's mark of the status (none for 0) and its drag slot, off while marked.
void markCardCell(TDNode* cell, int index, int status)
{
    if (cell == nullptr) {
        return;
    }
    hideCardMarks(cell);
    if (status > 0) {
        setVisibleAtPath(cell, {kCellBody, 1, 3, status}, true);
    }
    if (auto* droppable =
            dynamic_cast<HGDroppableMenuItemImage*>(nodeAtPath(cell, {kCellBody, kCellSlotMenu, index}))) {
        droppable->setEnabled(status <= 0);
    }
}

// A card's small picture, centred on the slot.
TDNode* cardPictureFor(const std::string& cardKey, TDNode* slot)
{
    tide::TDSprite* sprite = tide::TDSprite::create();
    if (sprite == nullptr) {
        return nullptr;
    }
    const CardRow& row = cardRowOrEmpty(LineupLayer::kView, cardKey);
    showPictureOn(sprite, resolveResourcePath(row.pic_small, "char/"),
                  resolveResourcePath("nothing_small_card.jpg", "char/"));
    const tide::TDSize size = slot->getContentSize();
    sprite->setPosition(tide::TDPoint(size.width / 2, size.height / 2));
    return sprite;
}

std::string cardKeyOf(int cardId)
{
    return RecordView(playerRecord().cards)[std::to_string(cardId)]["key"].asText();
}

HGMenu* lineupMenuOf(TDNode* item)
{
    return item != nullptr ? dynamic_cast<HGMenu*>(item->getParent()) : nullptr;
}

bool dragsOn(HGMenu* menu)
{
    return menu != nullptr && menu->getDraggedNode() != nullptr;
}

// The font size of a hero's name by its length in three-byte characters.
float nameFontSize(const std::string& name)
{
    const std::size_t bytes = name.size();
    const std::size_t length = bytes / 3 + (bytes % 3) / 2;
    if (length < 7) {
        return 30;
    }
    if (length == 7) {
        return 25;
    }
    return length <= 9 ? 20 : 15;
}

}  // namespace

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

void LineupLayer::registerLoaders(tide::extension::TDNodeLoaderLibrary* library)
{
    GameLayer::registerLoaders(library);
    library->registerTDNodeLoader("HGMenu", HGMenuLoader::create());
    library->registerTDNodeLoader("HGDroppableMenuItemImage", HGDroppableMenuItemImageLoader::create());
}

void LineupLayer::onNodeLoaded(TDNode* node, tide::extension::TDNodeLoader* loader)
{
    m_rules = FormationRules(playerRecord().lineups);

    CardStripLook look{tide::TDPoint(160, 0), tide::TDSize(800, 120), 5.0f};
    look.cellLayout = kCellLayout;
    m_strip = CardStrip::attachTo(this, look);
    if (m_strip != nullptr) {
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
    for (int p = 1; p <= kPlaces; ++p) {
        if (HGDroppableMenuItemImage* droppable = placeDroppable(p)) {
            droppable->setAcceptHandler(this, dropaccept_selector(LineupLayer::onPositionDrop));
        } else {
            tide::logMessage("%s: place %d has no droppable", LineupLayer::kView, p);
        }
    }

    m_sortMenu = SortCardsLayerModule::attachTo(this, this, callfuncN_selector(LineupLayer::rebuildCardList));
    if (m_sortMenu != nullptr) {
        onSortButton(nullptr);
        m_sortMenu->setVisible(false);
    }

    buildFormationList();
    selectFormation(nullptr);
    viewHero(0);
    onCardsChanged(nullptr);
    checkFormationGuide();
    updateHintMarks();
}

bool LineupLayer::tdTouchBegan(tide::TDTouch* touch, tide::TDEvent* event)
{
    return true;
}

// ---- the card list ----

void LineupLayer::onCardsChanged(tide::TDObject* object)
{
    setNodeText(m_fightLabel, std::to_string(playerRecord().fight));
    collectHeroCards();
    sortHeroCards(m_sortKind);
}

void LineupLayer::collectHeroCards()
{
    m_cards = JsonCore::Array();
    const JsonCore::Object& cards = playerRecord().cards;
    for (auto it = cards.getBegin(); it != cards.getEnd(); ++it) {
        if (RecordView(it->second)["type"].asInt() == kLineupHeroType) {
            m_cards.pushBack(it->second);
        }
    }
}

void LineupLayer::sortHeroCards(int kind)
{
    if (m_sortMenu == nullptr) {
        rebuildCardList(nullptr);
        return;
    }
    m_sortMenu->setCards(&m_cards);
    m_sortMenu->sortCards(kind);
}

void LineupLayer::rebuildCardList(TDNode* sortMenu)
{
    if (m_strip != nullptr) {
        m_strip->setCards(m_cards);
    }
}

void LineupLayer::onCellBuilt(TDNode* cell, int index)
{
    // The dragged picture lies over the card's frame, under its numbers and marks.
    TDNode* body = nodeAtPath(cell, {kCellBody});
    TDNode* menu = nodeAtPath(body, {kCellSlotMenu});
    if (body != nullptr && menu != nullptr) {
        for (int tag : {1, 3}) {
            if (TDNode* above = body->getChildByTag(tag)) {
                body->reorderChild(above, 1);
            }
        }
    }
    auto* droppable = dynamic_cast<HGDroppableMenuItemImage*>(nodeAtPath(menu, {0}));
    if (droppable == nullptr) {
        tide::logMessage("%s: card cell %d has no drag slot", LineupLayer::kView, index);
        return;
    }
    const RecordView card = RecordView(m_cards).at(static_cast<unsigned>(index));
    droppable->setContent(cardPictureFor(card["key"].asText(), droppable));
    droppable->setTag(index);
    // A hero dragged off the board onto a cell goes back to the list as well.
    droppable->setAcceptHandler(this, dropaccept_selector(LineupLayer::onCardAreaDrop));
    markCardCell(cell, index, card["status"].asInt());
}

void LineupLayer::viewHero(int index)
{
    if (index < 0 || index >= static_cast<int>(m_cards.getSize())) {
        return;
    }
    hideHighlights();
    if (m_strip != nullptr) {
        m_strip->markCell(index);
    }
    showHeroDetail(RecordView(m_cards).at(static_cast<unsigned>(index))["id"].asInt(), false);
}

void LineupLayer::refreshCardMarks()
{
    for (int i = 0; i < static_cast<int>(m_cards.getSize()); ++i) {
        markCell(i, RecordView(m_cards).at(static_cast<unsigned>(i))["status"].asInt());
    }
}

void LineupLayer::markCell(int index, int status)
{
    markCardCell(m_strip != nullptr ? m_strip->cellAt(index) : nullptr, index, status);
}

int LineupLayer::indexOfCard(int cardId) const
{
    for (unsigned i = 0; i < m_cards.getSize(); ++i) {
        if (RecordView(m_cards).at(i)["id"].asInt() == cardId) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void LineupLayer::onSortButton(tide::TDObject* sender)
{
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
    if (cardId <= 0) {
        return;
    }
    m_shownCardId = cardId;
    m_shownFromSlot = fromSlot;
    std::string key;
    const JsonCore::Value card = playerEntryOf(LineupLayer::kView, playerRecord().cards, "card", cardId, key);
    const RecordView view(card);
    const CardRow& row = cardRowOrEmpty(LineupLayer::kView, key);
    const std::string name = lookUpText(row.name);
    setNodeText(m_heroNameLabel, name);
    if (m_heroNameLabel != nullptr) {
        m_heroNameLabel->setFontSize(nameFontSize(name));
    }
    const TroopRow* troop = TroopTable.find(view["tp"].asText());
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

// ---- formations ----

void LineupLayer::buildFormationList()
{
    if (m_formationList == nullptr) {
        return;
    }
    const std::string& current = playerRecord().baseLineupKey;
    std::vector<std::string> order;
    if (FormationTable.find(current) != FormationTable.getEnd()) {
        order.push_back(current);
    }
    std::vector<std::string> unlocked;
    std::vector<std::string> locked;
    for (auto it = FormationTable.getBegin(); it != FormationTable.getEnd(); ++it) {
        if (it->first == current) {
            continue;
        }
        if (playerRecord().lineups.find(it->first) != playerRecord().lineups.getEnd()) {
            unlocked.insert(unlocked.begin(), it->first);
        } else {
            locked.push_back(it->first);
        }
    }
    order.insert(order.end(), unlocked.begin(), unlocked.end());
    order.insert(order.end(), locked.begin(), locked.end());

    tide::extension::TDNodeLoaderLibrary* library = tide::extension::TDNodeLoaderLibrary::sharedTDNodeLoaderLibrary();
    m_formationIndex = JsonCore::Object();
    for (int i = 0; i < static_cast<int>(order.size()); ++i) {
        TDNode* cell = loadTdbiNode(kFormationCellLayout, this, library, nullptr);
        if (cell == nullptr) {
            tide::logMessage("%s: the cell of formation %s did not load; skipped", LineupLayer::kView,
                             order[i].c_str());
            continue;
        }
        const RecordView formation = RecordView(FormationTable)[order[i]];
        showPictureOn(nodeAtPath(cell, {0, 0}), resolveResourcePath(formation["icon"].asText(), "common/"),
                      resolveResourcePath("item_nothing.jpg", "item/"));
        setNodeText(nodeAtPath(cell, {0, 3}), lookUpText(formation["name"].asText()));
        setVisibleAtPath(cell, {0, 1}, playerRecord().lineups.find(order[i]) == playerRecord().lineups.getEnd());
        if (TDNode* item = nodeAtPath(requiredNodeAtPath(kView, cell, {0, 4}), {0})) {
            item->setTag(i);
        }
        m_formationIndex[std::to_string(i)] = JsonCore::Value(order[i]);
        cell->setTag(i);
        m_formationList->addItem(cell);
    }
}

void LineupLayer::selectFormation(tide::TDObject* sender)
{
    if (m_formationList != nullptr && m_formationList->hasMoved()) {
        return;
    }
    int index = 0;
    std::string key;
    if (sender == nullptr) {
        key = playerRecord().baseLineupKey;
        for (auto it = m_formationIndex.getBegin(); it != m_formationIndex.getEnd(); ++it) {
            if (it->second.isString() && it->second.getString() == key) {
                index = std::stoi(it->first);
                break;
            }
        }
    } else {
        auto* item = dynamic_cast<TDNode*>(sender);
        index = item != nullptr ? item->getTag() : -1;
        auto found = m_formationIndex.find(std::to_string(index));
        if (found == m_formationIndex.getEnd() || !found->second.isString()) {
            tide::logMessage("%s: no formation at index %d", LineupLayer::kView, index);
            return;
        }
        key = found->second.getString();
    }
    if (m_formationList != nullptr) {
        if (tide::TDArray* cells = m_formationList->getContainer()->getChildren()) {
            for (tide::TDObject* child : *cells) {
                auto* cell = static_cast<TDNode*>(child);
                setVisibleAtPath(cell, {0, 2}, cell->getTag() == index);
            }
        }
    }

    m_rules.choose(key);
    redrawLineup();
    refreshCardMarks();
}

// ---- the board ----

TDNode* LineupLayer::place(int number) const
{
    return m_lineupNode != nullptr ? m_lineupNode->getChildByTag(number) : nullptr;
}

HGDroppableMenuItemImage* LineupLayer::placeDroppable(int number) const
{
    switch (number) {
        case 1:
            return m_position1;
        case 2:
            return m_position2;
        case 3:
            return m_position3;
        case 4:
            return m_position4;
        case 5:
            return m_position5;
        case 6:
            return m_position6;
        case 7:
            return m_position7;
        case 8:
            return m_position8;
        case 9:
            return m_position9;
        default:
            return nullptr;
    }
}

int LineupLayer::positionIndexOf(HGDroppable* droppable) const
{
    if (droppable == nullptr) {
        return 0;
    }
    for (int p = 1; p <= kPlaces; ++p) {
        if (static_cast<HGDroppable*>(placeDroppable(p)) == droppable) {
            return p;
        }
    }
    return 0;
}

void LineupLayer::hideHighlights()
{
    for (int p = 1; p <= kPlaces; ++p) {
        setVisibleAtPath(place(p), {3, 0, kCellBody, 3}, false);
    }
    if (m_strip != nullptr) {
        m_strip->markCell(-1);
    }
}

void LineupLayer::redrawLineup()
{
    for (int p = 1; p <= kPlaces; ++p) {
        if (HGDroppableMenuItemImage* droppable = placeDroppable(p)) {
            droppable->setContent(nullptr);
        }
        setVisibleAtPath(place(p), {1}, true);
        setVisibleAtPath(place(p), {2}, true);
        setVisibleAtPath(place(p), {3}, false);
    }
    const std::vector<FormationRules::Box>& boxes = m_rules.boxes();
    const std::string levelText = lookUpText("@op_formation_desc");
    for (const FormationRules::Box& box : boxes) {
        setVisibleAtPath(place(box.place), {2}, false);
        setNodeText(nodeAtPath(place(box.place), {1, 0}), box.level >= 0 ? std::to_string(box.level) + levelText : "");
    }
    for (int j = 0; j < m_rules.openBoxCount(); ++j) {
        setVisibleAtPath(place(boxes[static_cast<unsigned>(j)].place), {1}, false);
    }
    const int mainCardId = playerRecord().mainCardId;
    const JsonCore::Object& lineup = m_rules.lineup();
    for (auto it = lineup.getBegin(); it != lineup.getEnd(); ++it) {
        const int id = RecordView(it->second).asInt();
        const int number = std::atoi(it->first.c_str());
        HGDroppableMenuItemImage* droppable = placeDroppable(number);
        if (id <= 0 || droppable == nullptr) {
            continue;
        }
        droppable->setContent(cardPictureFor(cardKeyOf(id), droppable));
        setVisibleAtPath(place(number), {3}, true);
        TDNode* view = nodeAtPath(place(number), {3, 0});
        std::string key;
        fillSmallCardView(view, id, key);
        hideCardMarks(view);
        setVisibleAtPath(view, {kCellBody, 1, 3, kLeaderMark}, id == mainCardId);
    }
    for (int p = 1; p <= kPlaces; ++p) {
        setVisibleAtPath(place(p), {3, 0, kCellBody, 3}, false);
    }
}

void LineupLayer::redrawLineupLater(float dt)
{
    redrawLineup();
}

bool LineupLayer::onPositionDrop(HGDroppable* source, TDNode* node, HGDroppable* target)
{
    if (source == nullptr || target == nullptr || source == target) {
        return false;
    }
    const int to = positionIndexOf(target);
    const int from = positionIndexOf(source);
    if (from != 0) {
        if (m_rules.swap(from, to)) {
            scheduleOnce(schedule_selector(LineupLayer::redrawLineupLater), 0);
        }
        return false;
    }
    auto* item = dynamic_cast<TDNode*>(source);
    const int index = item != nullptr ? item->getTag() : -1;
    if (index < 0 || index >= static_cast<int>(m_cards.getSize())) {
        tide::logMessage("%s: a drop from card cell %d, with %u cards", kView, index, m_cards.getSize());
        return false;
    }
    int replaced = 0;
    const int cardId = RecordView(m_cards).at(static_cast<unsigned>(index))["id"].asInt();
    switch (m_rules.placeCard(to, cardId, replaced)) {
        case FormationRules::Placing::RoleTaken:
            showTip(lookUpText("@pop_formation_1"));
            return false;
        case FormationRules::Placing::NoOpenBox:
        case FormationRules::Placing::LeaderStays:
            return false;
        case FormationRules::Placing::Placed:
            break;
    }
    markCell(index, kLineupLineupStatus);
    if (replaced != 0) {
        const int oldIndex = indexOfCard(replaced);
        if (oldIndex >= 0) {
            markCell(oldIndex, 0);
        }
    }
    scheduleOnce(schedule_selector(LineupLayer::redrawLineupLater), 0);
    continueGuideIfUnfinished(GuideKind::kNewMain);
    continueGuideIfArmed(GuideKind::kFormation);
    return false;
}

bool LineupLayer::onCardAreaDrop(HGDroppable* source, TDNode* node, HGDroppable* target)
{
    int takenOff = 0;
    switch (m_rules.takeOff(positionIndexOf(source), takenOff)) {
        case FormationRules::TakingOff::LeaderStays:
            showTip(lookUpText("@pop_formation_2"));
            return false;
        case FormationRules::TakingOff::Empty:
            return false;
        case FormationRules::TakingOff::TakenOff:
            break;
    }
    const int index = indexOfCard(takenOff);
    if (index >= 0) {
        markCell(index, 0);
    }
    scheduleOnce(schedule_selector(LineupLayer::redrawLineupLater), 0);
    return false;
}

bool LineupLayer::isDragging()
{
    if (dragsOn(lineupMenuOf(m_cardsAreaDroppable))) {
        return true;
    }
    for (int p = 1; p <= kPlaces; ++p) {
        if (dragsOn(lineupMenuOf(placeDroppable(p)))) {
            return true;
        }
    }
    for (int i = 0; m_strip != nullptr && i < static_cast<int>(m_cards.getSize()); ++i) {
        if (dragsOn(dynamic_cast<HGMenu*>(nodeAtPath(m_strip->cellAt(i), {kCellBody, kCellSlotMenu})))) {
            return true;
        }
    }
    return false;
}

void LineupLayer::onViewLineupHero(tide::TDObject* sender)
{
    auto* item = dynamic_cast<TDNode*>(sender);
    TDNode* grandparent = item != nullptr && item->getParent() != nullptr ? item->getParent()->getParent() : nullptr;
    if (grandparent == nullptr) {
        return;
    }
    const int number = grandparent->getTag();
    if (m_rules.lineup().find(std::to_string(number)) == m_rules.lineup().getEnd()) {
        return;
    }
    m_slotCardId = m_rules.cardAt(number);
    showHeroDetail(m_slotCardId, true);
    if (m_slotCardId > 0) {
        hideHighlights();
        setVisibleAtPath(place(number), {3, 0, kCellBody, 3}, true);
    }
}

// ---- saving and the buttons ----

void LineupLayer::sendLineup(void (LineupLayer::*handler)(GameServiceResponse* response))
{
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

void LineupLayer::ensure(bool fromButton)
{
    m_closeAfterSave = fromButton ? 0 : 1;
    playSoundEffect(kSaveSound, false);
    const JsonCore::Array ids = m_rules.lineupParam();
    bool any = false;
    for (unsigned i = 0; i < ids.getSize(); ++i) {
        any = any || RecordView(ids).at(i).asInt() != 0;
    }
    if (!any) {
        // Nothing to save: a refresh is over, anything else leaves.
        if (m_refresh) {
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
    static const auto replies = ReplyTable<LineupLayer>().tip(kRoleRefused, "@pop_formation_1");
    if (!replies.accept(response, this)) {
        if (m_closeAfterSave == 1 && !refresh) {
            closeNow();
        }
        return;
    }
    if (!refresh) {
        closeNow();
    }
}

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
    m_refresh = true;
    ensure(false);
}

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
    redrawLineup();
    const JsonCore::Array ids = m_rules.lineupParam();
    for (unsigned i = 0; i < m_cards.getSize(); ++i) {
        JsonCore::Value& card = m_cards[i];
        const int id = RecordView(card)["id"].asInt();
        if (RecordView(card)["status"].asInt() == kLineupLineupStatus) {
            card["status"] = JsonCore::Value(0);
        }
        for (unsigned j = 0; j < ids.getSize(); ++j) {
            if (id != 0 && RecordView(ids).at(j).asInt() == id) {
                card["status"] = JsonCore::Value(kLineupLineupStatus);
            }
        }
    }
}

void LineupLayer::onHeroDetailInfo(tide::TDObject* sender, tide::extension::TDControlEvent event)
{
    TDNode* parent = getParent();
    if (parent == nullptr) {
        return;
    }
    // The frame's pages read the hero as they load: it is chosen before the frame is placed.
    HeroBGLayer* frame =
        loadScreen<HeroBGLayer>(parent, argsToJson(HeroBGLayer::Args{static_cast<int>(HeroTab::Attribute)}));
    if (frame == nullptr) {
        return;
    }
    frame->selectCard(m_shownCardId);
    if (!placeScreen(frame, parent, OpenOptions())) {
        return;
    }
    m_coveredBy = Cover::HeroFrame;
    setVisible(false);
}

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
    m_coveredBy = Cover::Affection;
    continueGuideIfUnfinished(GuideKind::kLove);
}

void LineupLayer::onUncovered()
{
    const Cover cover = m_coveredBy;
    m_coveredBy = Cover::Nothing;
    if (cover == Cover::HeroFrame) {
        // The hero shown may have changed in the frame.
        setVisible(true);
        showHeroDetail(m_shownCardId, m_shownFromSlot);
    } else if (cover == Cover::Affection) {
        // The affection slots change which heroes are free.
        collectHeroCards();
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
    const PlayerRecord& player = playerRecord();
    GuideDoor* guide = door<GuideDoor>();
    bool freeSlot = false;
    const RecordView friendship = RecordView(player.modules)["friendship"];
    for (auto it = friendship.asObject().getBegin(); it != friendship.asObject().getEnd(); ++it) {
        const RecordView slot(it->second);
        freeSlot = freeSlot || (slot["is_unlock"].asInt() == 1 && slot["card_id"].asInt() == 0);
    }
    int heroes = 0;
    for (auto it = player.cards.getBegin(); it != player.cards.getEnd(); ++it) {
        heroes += RecordView(it->second)["type"].asInt() == kLineupHeroType ? 1 : 0;
    }
    const int unlocked = RecordView(player.lineups)[player.baseLineupKey]["unlock_count"].asInt();
    m_affectionHintMark->setVisible(!guide->isUnfinished(GuideKind::kNewMain) &&
                                    !guide->isUnfinished(GuideKind::kFormation) &&
                                    player.level >= menuUnlockLevel("love") && freeSlot && heroes > unlocked);
}

void LineupLayer::checkFormationGuide()
{
    const PlayerRecord& player = playerRecord();
    if (player.baseLineupKey != kFormationGuideKey ||
        RecordView(player.lineups)[player.baseLineupKey]["unlock_count"].asInt() <= 2) {
        return;
    }
    const RecordView base(player.baseLineupInfo);
    int filled = 0;
    for (unsigned i = 0; i < base.size(); ++i) {
        filled += base.at(i).asInt() != 0 ? 1 : 0;
    }
    if (m_cards.getSize() == 0 || filled >= static_cast<int>(m_cards.getSize())) {
        return;
    }
    const std::string firstKey = RecordView(m_cards).at(0)["key"].asText();
    for (unsigned i = 0; i < base.size() && base.at(i).asInt() != 0; ++i) {
        if (cardKeyOf(base.at(i).asInt()) == firstKey) {
            return;
        }
    }
    armAndShowGuideIfUnfinished(GuideKind::kFormation);
}

namespace {

// The line-up as the function menu opens it, over the demo's returning player.
TDNode* openLineupFixture(TDNode* parent)
{
    return openScreen<LineupLayer>(parent, LineupLayer::Args{});
}

}  // namespace

REGISTER_SCREEN(LineupLayer, openLineupFixture);
