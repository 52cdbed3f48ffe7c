/*
 * Builds a grid of mana-exchange items from the last exchange group and runs the choice, purchase
 * and renewal on it. The smaller groups serve for their sizes alone, which tell how many items a
 * tower level has unlocked. Choosing an item records its key and index, and the exchange sends
 * that key after its local checks. Item cells, keys and the selected index are rebuilt together by
 * fillExchangeList, while the selected key outlives the rebuild. Renewal replies, whether paid for
 * or at expiry, go through one handler that keeps the countdown and refills the list.
 */
#include "screens/cards/ManaAwardLayer.h"

#include <algorithm>
#include <string>

#include "base/TDLog.h"
#include "data/CardTables.h"
#include "data/SummonTables.h"
#include "engine/layouts/HGVList.h"
#include "foundation/GameSound.h"
#include "foundation/GameUtils.h"
#include "foundation/GuideDoor.h"
#include "foundation/GuideKind.h"
#include "foundation/TextLookup.h"
#include "shell/kit/GameResources.h"
#include "shell/kit/LayoutLoading.h"
#include "shell/kit/ListBuilders.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/Overlays.h"
#include "shell/kit/RecordView.h"
#include "shell/kit/ReplyTable.h"
#include "shell/kit/ScreenRegistration.h"
#include "shell/kit/TimeBinders.h"
#include "shell/views/CardViews.h"
#include "shell/views/LongPressPopLayer.h"
#include "state/player/PlayerRecord.h"

using tide::TDNode;

namespace {

constexpr int kPerRow = 4;
// Used for the check before the request and not written to the price label, so a new price has to
// be set in the layout as well.
constexpr int kRenewalCash = 10;
constexpr char kExchangeSound[] = "sound_017.mp3";
constexpr char kLockKey[] = "@pop_mana_lock";
// Item paths under the item's content node (child 0).
constexpr int kFrameTag = 5;
// onChooseItem relies on this nesting: the tapped button's parent is the menu, and the menu's
// parent is the content node that holds the info node.
constexpr int kMenuTag = 6;
constexpr int kInfoTag = 7;
constexpr int kLockTag = 8;

int towerLevel()
{
    return RecordView(playerRecord().tower)["lv"].asInt();
}

// Groups are keyed by their number as text, so group 3 is found under "3". The pointer leads into
// the table itself and is null for a number without a group.
const JsonCore::Array* groupArray(int group)
{
    const auto found = ManaAwardGroupTable.find(std::to_string(group));
    return found != ManaAwardGroupTable.end() ? &found->second : nullptr;
}

bool isShown(const TDNode* node)
{
    return node != nullptr && node->isVisible();
}

// A missing group counts as empty, which at tower level 0 without a group "0" leaves every item
// locked.
unsigned groupSize(int group)
{
    const JsonCore::Array* keys = groupArray(group);
    return keys != nullptr ? keys->getSize() : 0;
}

// What a locked item shows: the tower level that unlocks it, on one line with its caption.
std::string lockText(int level)
{
    const std::string number = std::to_string(level);
    const std::string text = lookUpText(kLockKey, {number});
    // The bare number stands in when the lookup gives no text, so the player still sees the level
    // needed.
    return text.empty() ? number : text;
}

}  // namespace

void ManaAwardLayer::bindings(Bindings<ManaAwardLayer>& b)
{
    b.touch(TouchPriority::kTakesTouches);
    b.member("ManaValueLabel", &ManaAwardLayer::m_manaValueLabel);
    b.member("CostCashLabel", &ManaAwardLayer::m_costCashLabel);
    b.member("LeftTimeLabel", &ManaAwardLayer::m_leftTimeLabel);
    b.member("CardsNode", &ManaAwardLayer::m_cardsNode);
    b.member("CloseButton", &ManaAwardLayer::m_closeButton);
    b.member("ManaExchangeButton", &ManaAwardLayer::m_manaExchangeButton);
    b.member("ManaRefreshBotton", &ManaAwardLayer::m_manaRefreshButton);
    b.control("ManaExchangeBtn", &ManaAwardLayer::onExchange);
    b.control("ManaRefreshBtn", &ManaAwardLayer::onRefresh);
    b.control("CloseBtn", &ManaAwardLayer::onClose);
    // Asked for by the item layouts read with this screen as owner.
    b.cellMenu("ChooseBtn", &ManaAwardLayer::onChooseItem);
}

void ManaAwardLayer::onNodeLoaded(TDNode* node, tide::extension::TDNodeLoader* loader)
{
    showMana();
    // The renewal's price stands as the layout gives it; only its currency is marked.
    markCurrency(m_costCashLabel.get(), "cash");
    m_awardList = HGVList::create();
    if (m_awardList != nullptr) {
        m_awardList->setContentSize(tide::TDSize(800, 370));
        m_awardList->setItemSpacing(5);
        m_awardList->setPosition(tide::TDPoint(140, 150));
        m_awardList->setClipEnabled(true);
        m_awardList->setScrollBar(nullptr);
        addChild(m_awardList);
    }
    fillExchangeList();
    // A null sender stands for the first item: it is selected and framed without its detail popup.
    // This comes after the list is filled, because the choice reads m_itemKeys.
    onChooseItem(nullptr);
    armAndShowGuideIfUnfinished(GuideKind::kExchange);
}

void ManaAwardLayer::showMana()
{
    setNodeText(m_manaValueLabel, std::to_string(playerRecord().mana) + "/" + std::to_string(playerRecord().maxMana));
}

void ManaAwardLayer::fillExchangeList()
{
    // The cells are plain pointers to nodes held by the list, so they are dropped before
    // removeAllItems takes the nodes away. The keys and the index go with them, since all three
    // are matched by position.
    m_itemCells.clear();
    m_itemKeys = JsonCore::Object();
    m_selectedIndex = -1;
    if (m_awardList == nullptr) {
        return;
    }
    m_awardList->removeAllItems();
    const int groups = static_cast<int>(ManaAwardGroupTable.size());
    // Groups are taken to be numbered from 1 without gaps, so the table's size is also the number
    // of the last group. With five groups the list is read from group "5", and a missing "5"
    // leaves it empty.
    const JsonCore::Array* all = groupArray(groups);
    const int count = all != nullptr ? static_cast<int>(all->getSize()) : 0;
    if (count < 1) {
        if (groups > 0) {
            tide::logMessage("%s: no exchange group \"%d\"; the list stays empty", kView, groups);
        }
        return;
    }
    const JsonCore::Array keys = *all;
    // The builder calls makeItem while keys is still in scope, and the loop below needs
    // m_itemCells already filled.
    buildGrid(m_awardList, count, GridShape{kPerRow, tide::TDSize(960, 180), 190.0f, 5.0f},
              [this, &keys, groups](int i) { return makeItem(i, keys, groups); });
    // The selection outlives a rebuild by its key.
    for (int i = 0; i < static_cast<int>(m_itemCells.size()); ++i) {
        // An empty key is skipped so that no choice cannot match an item whose key is missing.
        if (!m_selectedKey.empty() && RecordView(m_itemKeys)[std::to_string(i)].asText() == m_selectedKey) {
            m_selectedIndex = i;
            setVisibleAtPath(m_itemCells[static_cast<std::size_t>(i)], {0, kFrameTag}, true);
        }
    }
}

// Makes the cell at one grid position: the lock goes by the position, the card and price by the
// key found there. A cell whose row or card is missing is still returned, without a key in
// m_itemKeys, so it cannot be bought.
TDNode* ManaAwardLayer::makeItem(int index, const JsonCore::Array& all, int groups)
{
    TDNode* item =
        loadTdbiNode(kItemLayout, this, tide::extension::TDNodeLoaderLibrary::sharedTDNodeLoaderLibrary(), nullptr);
    if (item == nullptr) {
        return nullptr;
    }
    // Stored before the row is looked up, so an item with missing data still takes its place among
    // the cells.
    m_itemCells.push_back(item);
    // The level is capped at the last group, since a tower above it has no group of its own and
    // would otherwise lock everything.
    const unsigned unlocked = groupSize(std::min(towerLevel(), groups));
    if (static_cast<unsigned>(index) >= unlocked) {
        setVisibleAtPath(item, {0, kLockTag}, true);
        int level = std::max(towerLevel(), 1);
        // Climbs to the first level whose group is large enough to include this position. With
        // groups of 4, 8 and 12 items and a tower at level 1, index 9 passes 4 and 8 and stops at
        // level 3. Starting from the tower's own level skips groups already known to be too small.
        while (level <= groups && groupSize(level) <= static_cast<unsigned>(index)) {
            ++level;
        }
        setNodeText(nodeAtPath(item, {0, kLockTag, 1}), lockText(level));
    }
    const std::string key =
        all[static_cast<unsigned>(index)].isString() ? all[static_cast<unsigned>(index)].getString() : std::string();
    const ManaAwardRow* row = ManaAwardTable.find(key);
    const CardRow* card = row != nullptr ? CardTable.find(row->card_key) : nullptr;
    if (card == nullptr) {
        tide::logMessage("%s: exchange row \"%s\" or its card is missing; the item stays empty", kView, key.c_str());
        return item;
    }
    setNodeText(nodeAtPath(item, {0, kInfoTag, 2}), lookUpText(card->name));
    TDNode* cost = nodeAtPath(item, {0, kInfoTag, 3});
    setNodeText(cost, std::to_string(row->mana_cost));
    markCurrency(cost, "mana");
    std::string cardKey = card->key;
    fillSmallCardView(nodeAtPath(item, {0, kInfoTag, 0}), 0, cardKey);
    if (TDNode* button = nodeAtPath(item, {0, kMenuTag, 0})) {
        // The tag carries the grid position to onChooseItem, which looks the key up by it.
        button->setTag(index);
    }
    m_itemKeys[std::to_string(index)] = key;
    return item;
}

void ManaAwardLayer::onChooseItem(tide::TDObject* sender)
{
    // A touch that dragged the list is not a choice, even when it ends on an item's button.
    if (m_awardList != nullptr && m_awardList->hasMoved()) {
        return;
    }
    continueGuideIfArmed(GuideKind::kExchange);
    auto* button = dynamic_cast<TDNode*>(sender);
    int index = 0;
    if (button != nullptr) {
        index = button->getTag();
        TDNode* content = button->getParent() != nullptr ? button->getParent()->getParent() : nullptr;
        TDNode* info = content != nullptr ? content->getChildByTag(kInfoTag) : nullptr;
        if (info == nullptr || !info->isVisible()) {
            return;
        }
    }
    if (m_itemKeys.getSize() == 0) {
        return;
    }
    m_selectedKey = RecordView(m_itemKeys)[std::to_string(index)].asText();
    // The index is set just for an item with a key, so -1 and an empty key go together after a
    // choice.
    m_selectedIndex = m_selectedKey.empty() ? -1 : index;
    for (std::size_t i = 0; i < m_itemCells.size(); ++i) {
        setVisibleAtPath(m_itemCells[i], {0, kFrameTag}, static_cast<int>(i) == index);
    }
    // The choice made on loading has no button to place a popup beside.
    if (button == nullptr) {
        return;
    }
    if (const ManaAwardRow* row = ManaAwardTable.find(m_selectedKey)) {
        if (LongPressPopLayer* popup = LongPressPopLayer::show(this)) {
            popup->placeBeside(button, 0);
            std::string cardKey = row->card_key;
            popup->showCardDetail(0, cardKey);
        }
    }
}

void ManaAwardLayer::onExchange(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    // The selected item's own cell, as the list shows it now.
    if (m_selectedIndex >= 0 && static_cast<std::size_t>(m_selectedIndex) < m_itemCells.size() &&
        isShown(nodeAtPath(m_itemCells[static_cast<std::size_t>(m_selectedIndex)], {0, kLockTag}))) {
        showTip(lookUpText("@pop_mana_4"));
        return;
    }
    // A card count equal to the maximum is already full, because the exchange adds one more.
    if (static_cast<int>(playerRecord().cards.getSize()) >= playerRecord().maxCardCount) {
        showDialog(lookUpText("@pop_mana_3"), this);
        return;
    }
    if (m_selectedKey.empty()) {
        return;
    }
    const ManaAwardRow* row = ManaAwardTable.find(m_selectedKey);
    const int cost = row != nullptr ? row->mana_cost : 0;
    if (playerRecord().mana < cost) {
        showTip(lookUpText("@no_resource_12"));
        return;
    }
    // Kept apart from the selection, which the player may change before the reply comes; the reply
    // then still names the card that was bought.
    m_exchangedKey = m_selectedKey;
    JsonCore::Array params;
    params.pushBack(JsonCore::Value(m_selectedKey));
    sendRequest("rtower.exchage", params, &ManaAwardLayer::onExchangeReply);
}

void ManaAwardLayer::onExchangeReply(GameServiceResponse* response)
{
    // The guide moves on before the reply is checked, so an exchange that is not accepted does not
    // hold it back.
    continueGuideIfUnfinished(GuideKind::kExchange);
    static const auto replies = ReplyTable<ManaAwardLayer>();
    if (!replies.accept(response, this)) {
        return;
    }
    showMana();
    const ManaAwardRow* row = ManaAwardTable.find(m_exchangedKey);
    const std::string name = row != nullptr ? lookUpText(cardRowOrEmpty(kView, row->card_key).name) : std::string();
    showTip(name + " x 1");
    playSoundEffect(kExchangeSound, false);
}

void ManaAwardLayer::onRefresh(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    // Exactly 10 cash is enough.
    if (playerRecord().cash < kRenewalCash) {
        showTip(lookUpText("@no_resource_27"));
        return;
    }
    sendRequest("rtower.refurbish", JsonCore::Array(), &ManaAwardLayer::onRefreshReply);
}

void ManaAwardLayer::onRefreshReply(GameServiceResponse* response)
{
    static const auto replies = ReplyTable<ManaAwardLayer>();
    if (!replies.accept(response, this)) {
        return;
    }
    // One countdown at a time: a running one follows the new renewal time by itself.
    if (m_renewal == nullptr || !m_renewal->isTicking()) {
        if (m_renewal != nullptr) {
            m_renewal->removeFromParentAndCleanup(true);
        }
        CountdownOptions options;
        options.threshold = 0;
        options.atEnd = CountdownEnd::Stop;
        // The reply to this request comes back to the same handler, which finds the countdown
        // stopped, removes it and attaches a new one for the next renewal time.
        options.onEnded = [this] {
            sendRequest("rtower.expire_refurbish", JsonCore::Array(), &ManaAwardLayer::onRefreshReply);
        };
        m_renewal = CountdownBinder::attach(
            this, m_leftTimeLabel, [] { return RecordView(playerRecord().tower)["exc_mana_cd_endtime"].asInt(); },
            options);
    }
    // The cells are remade on each accepted reply, so the locks follow the tower's level at that
    // moment.
    fillExchangeList();
}

void ManaAwardLayer::onClose(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    closeNow();
}

REGISTER_SCREEN(ManaAwardLayer, nullptr);
