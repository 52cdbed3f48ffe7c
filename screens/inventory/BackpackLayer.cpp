#include "screens/inventory/BackpackLayer.h"

#include <string>

#include "data/ItemTables.h"
#include "data/ItemUnlockTables.h"
#include "engine/base/TDLog.h"
#include "engine/layouts/HGHList.h"
#include "engine/layouts/HGVList.h"
#include "engine/layouts/TDNodeLoaderLibrary.h"
#include "foundation/GameSound.h"
#include "foundation/GameUtils.h"
#include "foundation/TextLookup.h"
#include "screens/inventory/CardAttributeLayer.h"
#include "shell/kit/Checks.h"
#include "shell/kit/GameResources.h"
#include "shell/kit/LayoutLoading.h"
#include "shell/kit/ListBuilders.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/Overlays.h"
#include "shell/kit/RecordView.h"
#include "shell/kit/ReplyTable.h"
#include "shell/kit/ScreenRegistration.h"
#include "shell/views/CardViews.h"
#include "shell/views/SortCardsLayerModule.h"
#include "state/player/PlayerRecord.h"

using tide::TDNode;

namespace {

const tide::TDSize kPageSize(730, 440);
constexpr float kColumnGap = 5.0f;
constexpr float kCardScale = 0.5f;
constexpr int kSortMenuZOrder = 10;
constexpr char kUnlockSound[] = "sound_017.mp3";

// The next card slot's price row, or null when the table has no step left.
RecordView nextSlotStep()
{
    const int next = playerRecord().unlockCardCount + 1;
    if (static_cast<int>(ItemUnlockCardTable.getSize()) < next) {
        return RecordView();
    }
    return RecordView(ItemUnlockCardTable)[std::to_string(next)];
}

}  // namespace

void BackpackLayer::bindings(Bindings<BackpackLayer>& b)
{
    b.member("CardNumLabel", &BackpackLayer::m_cardNum);
    b.member("UnlockBagResIcon", &BackpackLayer::m_unlockResIcon);
    b.member("UnlockBagResNum", &BackpackLayer::m_unlockResNum);
    b.menu("SortBtns", &BackpackLayer::toggleSortMenu);
    b.cellMenu("SortCardsBtnCallBack", &BackpackLayer::sortCards);
    b.cellMenu("ViewCardBtn", &BackpackLayer::onViewCard);
    b.control("UnlockBagBtn", &BackpackLayer::onUnlockBag);
}

void BackpackLayer::onNodeLoaded(TDNode* node, tide::extension::TDNodeLoader* loader)
{
    m_list = HGHList::create();
    if (m_list != nullptr) {
        m_list->setContentSize(kPageSize);
        m_list->setPosition(tide::TDPoint(115, 140));
        m_list->setClipEnabled(true);
        m_list->setItemSpacing(10);
        addChild(m_list);
    } else {
        tide::logMessage("%s: the card list cannot be made", kView);
    }
    m_pages = IncrementalBuilder::attach(
        this, [this](int index) { return makeCardView(index); },
        [this](TDNode* view, int index) { placeCardView(view, index); }, BuildPace{kCardsPerPage, 0.0f, false});
    m_sortMenu = SortCardsLayerModule::attachTo(this, this, callfuncN_selector(BackpackLayer::rebuildCells));
    if (m_sortMenu != nullptr) {
        reorderChild(m_sortMenu, kSortMenuZOrder);
        sortCards(nullptr);
        m_sortMenu->setVisible(false);
    }
    refreshBagInfo();
}

bool BackpackLayer::tdTouchBegan(tide::TDTouch* touch, tide::TDEvent* event)
{
    setNodeVisible(m_sortMenu, false);
    return true;
}

bool BackpackLayer::isBuilding() const
{
    return m_pages != nullptr && m_pages->isBuilding();
}

void BackpackLayer::sortCards(tide::TDObject* sender)
{
    if (m_sortMenu == nullptr) {
        return;
    }
    if (m_sortMenu->getList() != nullptr && m_sortMenu->getList()->hasMoved()) {
        return;
    }
    m_cards = JsonCore::Array();
    const JsonCore::Object& cards = playerRecord().cards;
    for (auto it = cards.getBegin(); it != cards.getEnd(); ++it) {
        m_cards.pushBack(it->second);
    }
    m_sortMenu->setCards(&m_cards);
    auto* button = dynamic_cast<TDNode*>(sender);
    m_sortMenu->sortCards(button != nullptr ? button->getTag() : 0);
}

void BackpackLayer::rebuildCells(TDNode* sender)
{
    if (m_list == nullptr || m_pages == nullptr) {
        return;
    }
    // A build under way starts over from the first card on an empty list.
    m_list->removeAllItems();
    m_pages->start(static_cast<int>(m_cards.getSize()));
}

TDNode* BackpackLayer::makeCardView(int index)
{
    if (index < 0 || index >= static_cast<int>(m_cards.getSize())) {
        return nullptr;
    }
    TDNode* view =
        loadTdbiNode(kBigCardLayout, this, tide::extension::TDNodeLoaderLibrary::sharedTDNodeLoaderLibrary(), nullptr);
    if (view == nullptr) {
        return nullptr;
    }
    std::string key;
    fillBigCardView(view, RecordView(m_cards[static_cast<unsigned>(index)])["id"].asInt(), key);
    view->setScale(kCardScale);

    // Two rows of four: row 0 above row 1, the columns 5 points apart.
    const tide::TDSize size = view->getContentSize();
    const tide::TDPoint anchor = view->getAnchorPoint();
    const int place = index % kCardsPerPage;
    const int column = place % kCardsPerRow;
    const int row = place / kCardsPerRow;
    const float width = size.width * kCardScale;
    const float height = size.height * kCardScale;
    view->setPosition(
        tide::TDPoint(column * width + kColumnGap * column + width * anchor.x, (1 - row) * height + height * anchor.y));
    if (TDNode* button = requiredNodeAtPath(kView, view, {0, 4, 0})) {
        button->setTag(index);
    }
    return view;
}

void BackpackLayer::placeCardView(TDNode* view, int index)
{
    const int pageTag = index / kCardsPerPage;
    TDNode* page = m_list->getContainer()->getChildByTag(pageTag);
    if (page == nullptr) {
        page = TDNode::create();
        page->setContentSize(kPageSize);
        page->setTag(pageTag);
        m_list->addItem(page);
    }
    page->addChild(view);
}

void BackpackLayer::refreshBagInfo()
{
    const PlayerRecord& player = playerRecord();
    setNodeText(m_cardNum, std::to_string(m_cards.getSize()) + "/" + std::to_string(player.maxCardCount));
    const RecordView step = nextSlotStep();
    const std::string currency = step["type"].asText();
    if (classifyAwardType(currency) == kAwardKindResource) {
        showPictureOn(m_unlockResIcon, currencyIconPath(currency, CurrencyIcon::Large),
                      resolveResourcePath("nothing_small_card.jpg", "char/"));
    }
    setNodeText(m_unlockResNum, step["num"].asText());
}

void BackpackLayer::toggleSortMenu(tide::TDObject* sender)
{
    if (m_sortMenu != nullptr) {
        m_sortMenu->setVisible(!m_sortMenu->isVisible());
    }
}

void BackpackLayer::onViewCard(tide::TDObject* sender)
{
    auto* button = dynamic_cast<TDNode*>(sender);
    if (button == nullptr || (m_list != nullptr && m_list->hasMoved())) {
        return;
    }
    const int index = button->getTag();
    if (index < 0 || index >= static_cast<int>(m_cards.getSize())) {
        tide::logMessage("%s: no card at index %d", kView, index);
        return;
    }
    openScreen<CardAttributeLayer>(
        this, CardAttributeLayer::Args{RecordView(m_cards[static_cast<unsigned>(index)])["id"].asInt()});
}

void BackpackLayer::onUnlockBag(tide::TDObject* sender, tide::extension::TDControlEvent event)
{
    if (m_list != nullptr && m_list->hasMoved()) {
        return;
    }
    const RecordView step = nextSlotStep();
    if (step.isNull()) {
        showDialog(lookUpText("@pop_wareroom_6"), this);
        return;
    }
    playSoundEffect(kUnlockSound, false);
    const std::string currency = step["type"].asText();
    const std::string currencyName = classifyAwardType(currency) == kAwardKindResource
                                         ? lookUpText(RecordView(ItemResourcesTable)[currency]["name"].asText())
                                         : std::string();
    showConfirm(lookUpText("@pop_bag_11", {step["num"].asText(), currencyName}), this,
                callfuncO_selector(BackpackLayer::onUnlockBagConfirmed));
}

void BackpackLayer::onUnlockBagConfirmed(tide::TDObject* dialog)
{
    playSoundEffect(kUnlockSound, false);
    const RecordView step = nextSlotStep();
    if (step.isNull()) {
        return;
    }
    if (!checkBalance(step["type"].asText(), step["num"].asInt(), kCommonShortfalls, this)) {
        return;
    }
    sendRequest("rplayer.unlock_bag", JsonCore::Array(), &BackpackLayer::onUnlockBagReply);
}

void BackpackLayer::onUnlockBagReply(GameServiceResponse* response)
{
    static const auto replies = ReplyTable<BackpackLayer>().tip(1, "@pop_bag_12").tip(3, "@pop_noresources");
    if (!replies.accept(response, this)) {
        return;
    }
    refreshBagInfo();
}

REGISTER_SCREEN(BackpackLayer, nullptr);
