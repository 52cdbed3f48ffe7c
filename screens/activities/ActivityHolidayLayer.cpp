/*
 * Shows the holiday event's exchanges as rows and carries out the one the player picks. fillRows
 * builds the list once; each row's index, its key's number less one, is set as a tag on the row,
 * its award cell and its exchange button, and m_rowKeys turns that index back into the key.
 * onExchange checks bag room, exchanges left and costs against the record before it sends
 * anything. After a successful reply only the counts and costs are written again, through
 * fillRowCosts, and the rows stay in place.
 */
#include "screens/activities/ActivityHolidayLayer.h"

#include "engine/layouts/HGVList.h"
#include "engine/layouts/TDNodeLoaderLibrary.h"
#include "engine/render/TDLabelTTF.h"
#include "screens/activities/NodeAncestry.h"
#include "foundation/GameUtils.h"
#include "foundation/TextLookup.h"
#include "shell/kit/Checks.h"
#include "shell/kit/GameResources.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/Overlays.h"
#include "shell/kit/RecordView.h"
#include "shell/kit/ReplyTable.h"
#include "shell/kit/ScreenRegistration.h"
#include "shell/kit/TouchPriority.h"
#include "shell/views/AwardCells.h"
#include "state/player/ActivityClaims.h"
#include "state/player/PlayerRecord.h"
#include "state/player/RecordReading.h"

using tide::TDNode;

namespace {

// A row's nodes under its body (the row's child 0): the award's name 0, the exchanges left 1,
// the award cell 2/1, the cost slots 3 and 4 (name 0, amount 1), the exchange button 5/0.
constexpr std::initializer_list<int> kLeftLabel = {0, 1};
constexpr std::initializer_list<int> kAwardCell = {0, 2, 1};
// Cost j goes to the body's child 3 + j.
constexpr int kFirstCostSlot = 3;
constexpr int kShownCosts = 2;
constexpr std::initializer_list<int> kExchangeButton = {0, 5, 0};
// From the award cell's button up to the cell: menu, cell body, cell.
constexpr int kCellGenerations = 3;

// Reads the record at each call, so the helpers built on it see the new counts once a reply has
// been merged.
RecordView holiday()
{
    return RecordView(playerRecord().holiday);
}

RecordView exchangeOf(const std::string& key)
{
    return holiday()["exchange_list"][key];
}

// The offers and the counts left are two separate objects that share their keys.
int exchangesLeft(const std::string& key)
{
    return holiday()["exchange_info"][key].asInt();
}

// What a cost is called: the name of its item, card or resource.
std::string costName(const RecordView& cost)
{
    // A cost is put into the form of an award, with type and key alone, so that awardLookOf can
    // find its name.
    JsonCore::Value award;
    award["type"] = cost["type"].asText();
    award["key"] = cost["key"].asText();
    const std::string nameKey = awardLookOf(ActivityHolidayLayer::kView, award).nameKey;
    // An empty name key is not looked up; the cost then has an empty name.
    return nameKey.empty() ? std::string() : lookUpText(nameKey);
}

int heldAmount(const RecordView& cost)
{
    return ownedCostAmount(playerRecord(), cost["key"].asText(), cost["type"].asText());
}

}  // namespace

void ActivityHolidayLayer::bindings(Bindings<ActivityHolidayLayer>& b)
{
    b.touch(TouchPriority::kTakesTouches);
    b.path("PeriodLabel", {0, 1, 1});
    b.path("TitlePicture", {0, 2});
    b.path("RowListHolder", {0, 3});
    b.control("CloseBtn", &ActivityHolidayLayer::onClose);
    b.cellControl("ObtainAwardsBtn", &ActivityHolidayLayer::onExchange);
    b.cellMenu("ViewItemBtn", &ActivityHolidayLayer::onViewAward);
}

void ActivityHolidayLayer::onNodeLoaded(TDNode* /*node*/, tide::extension::TDNodeLoader* /*loader*/)
{
    fillRows();
}

bool ActivityHolidayLayer::tdTouchBegan(tide::TDTouch* /*touch*/, tide::TDEvent* /*event*/)
{
    return true;
}

// Meant to run once: it creates a list and adds it to the holder without removing an earlier one.
void ActivityHolidayLayer::fillRows()
{
    auto* period = pathNode<tide::TDLabelTTF>("PeriodLabel");
    if (period != nullptr) {
        period->setString((holiday()["starttime"].asText() + "-" + holiday()["endtime"].asText()).c_str());
        period->setFontSize(16);
    }
    // A title the event has no picture for leaves the place empty.
    const std::string title = holiday()["nameicon"].asText();
    TDNode* titlePicture = pathNode("TitlePicture");
    // The picture is tried only when a title is given, and the place shows only if that succeeds.
    setNodeVisible(titlePicture,
                   !title.empty() && showPictureOn(titlePicture, resolveResourcePath(title, "common/"), ""));

    TDNode* holder = pathNode("RowListHolder");
    m_list = holder != nullptr ? HGVList::create() : nullptr;
    if (m_list == nullptr) {
        return;
    }
    m_list->setContentSize(tide::TDSize(480, 280));
    m_list->setPosition(tide::TDPoint(450, 145));
    m_list->setItemSpacing(0);
    m_list->setClipEnabled(true);
    m_list->setScrollBar(nullptr);
    holder->addChild(m_list);

    // Object members come in the byte order of their keys: "10" between "1" and "2".
    const JsonCore::Object& exchanges = holiday()["exchange_list"].asObject();
    for (auto it = exchanges.getBegin(); it != exchanges.getEnd(); ++it) {
        // Keys "1", "10" and "2" are listed in that order but get the indexes 0, 9 and 1, so an
        // index tells nothing of a row's place in the list.
        const int index = record_reading::decimalOf(it->first) - 1;
        // Stored before the costs are filled, since fillRowCosts needs the key.
        m_rowKeys[index] = it->first;
        if (TDNode* row = makeRow(index, it->first)) {
            // The row must be in the list first: fillRowCosts looks for it by tag in the list's
            // container.
            m_list->addItem(row);
            fillRowCosts(index);
        }
    }
}

TDNode* ActivityHolidayLayer::makeRow(int index, const std::string& key)
{
    TDNode* row =
        loadTdbiNode(kRowLayout, this, tide::extension::TDNodeLoaderLibrary::sharedTDNodeLoaderLibrary(), nullptr);
    if (row == nullptr) {
        return nullptr;
    }
    // The row shows and details its first award; a row without one shows no cell.
    TDNode* cell = requiredNodeAtPath(kView, row, kAwardCell);
    const JsonCore::Array& awards = exchangeOf(key)["award_list"].asArray();
    if (awards.isEmpty()) {
        setNodeVisible(cell, false);
    } else {
        // The costs are left to fillRowCosts because they change with each exchange, while the
        // award does not.
        fillAwardCell(kView, cell, awards[0], award_cell_styles::kHoliday);
    }
    if (cell != nullptr) {
        // Read by onViewAward, which climbs from the pressed button to this cell.
        cell->setTag(index);
    }
    if (TDNode* button = requiredNodeAtPath(kView, row, kExchangeButton)) {
        // Read by onExchange to find the key.
        button->setTag(index);
    }
    row->setTag(index);
    return row;
}

void ActivityHolidayLayer::fillRowCosts(int index)
{
    const auto key = m_rowKeys.find(index);
    // Found by tag and not by position, as the rows do not stand in the order of their indexes. A
    // row whose layout failed to load has a key but no node, and is passed over here.
    TDNode* row = m_list != nullptr ? m_list->getContainer()->getChildByTag(index) : nullptr;
    if (row == nullptr || key == m_rowKeys.end()) {
        return;
    }
    setNodeText(requiredNodeAtPath(kView, row, kLeftLabel), std::to_string(exchangesLeft(key->second)));
    const RecordView costs = exchangeOf(key->second)["cost_list"];
    for (int j = 0; j < kShownCosts; ++j) {
        TDNode* slot = requiredNodeAtPath(kView, row, {0, kFirstCostSlot + j});
        // With a single cost, slot 3 shows and slot 4 is hidden.
        const bool shown = static_cast<unsigned>(j) < costs.size();
        setNodeVisible(slot, shown);
        if (!shown || slot == nullptr) {
            continue;
        }
        const RecordView cost = costs.at(static_cast<unsigned>(j));
        setNodeText(nodeAtPath(slot, {0}), costName(cost));
        // Held against asked: 12 in hand for a price of 20 reads "12/20".
        setNodeText(nodeAtPath(slot, {1}),
                    std::to_string(heldAmount(cost)) + "/" + std::to_string(cost["num"].asInt()));
    }
}

void ActivityHolidayLayer::onExchange(tide::TDObject* sender, tide::extension::TDControlEvent /*event*/)
{
    auto* button = dynamic_cast<TDNode*>(sender);
    // A sender that is no node and a tag without a row both end at end(), so one test covers them.
    const auto key = button != nullptr ? m_rowKeys.find(button->getTag()) : m_rowKeys.end();
    if (key == m_rowKeys.end()) {
        return;
    }
    // Room for one is asked of both bags whatever the award is. The checks stop at the first that
    // fails, so the player gets one tip, not several.
    if (!checkBagRoom(Bag::Items, 1, {RefusalShow::Tip, "@pop_mana_2"}, this) ||
        !checkBagRoom(Bag::Cards, 1, {RefusalShow::Tip, "@pop_mana_3"}, this)) {
        return;
    }
    if (exchangesLeft(key->second) <= 0) {
        refuse({RefusalShow::Tip, "@match_shop_no_times"});
        return;
    }
    if (!costsCovered(key->second)) {
        return;
    }
    JsonCore::Array params;
    // The server gets the key's number, not the row's index: the row of index 0 sends 1.
    params.pushBack(JsonCore::Value(record_reading::decimalOf(key->second)));
    sendRequest("roperator.holiday_exchange", params, &ActivityHolidayLayer::onExchangeResponse);
}

bool ActivityHolidayLayer::costsCovered(const std::string& key) const
{
    const RecordView costs = exchangeOf(key)["cost_list"];
    // Goes through all the costs, not just the two with a slot, and stops at the first shortfall,
    // which the tip names.
    for (unsigned j = 0; j < costs.size(); ++j) {
        const RecordView cost = costs.at(j);
        // Holding exactly the amount passes: 20 for 20 is covered, 19 is not.
        if (heldAmount(cost) < cost["num"].asInt()) {
            refuse({RefusalShow::Tip, "@train_troop_pop_3"}, {costName(cost)});
            return false;
        }
    }
    return true;
}

void ActivityHolidayLayer::onExchangeResponse(GameServiceResponse* response)
{
    // Reply code 1 is told as a tip with the "@carnival_over" text, and the rows stay as they
    // were.
    static const auto replies = ReplyTable<ActivityHolidayLayer>().tip(1, "@carnival_over");
    if (!replies.accept(response, this)) {
        return;
    }
    // The reply's notices are in the record already; the awards themselves are not shown.
    for (const auto& [index, key] : m_rowKeys) {
        // Every row is refreshed, not only the one exchanged, because another row may ask for the
        // same item that was just spent.
        fillRowCosts(index);
    }
    showTip(lookUpText("@pop_exchange_success"));
}

void ActivityHolidayLayer::onViewAward(tide::TDObject* sender)
{
    auto* button = dynamic_cast<TDNode*>(sender);
    // A press that moved the list counts as a scroll and opens nothing.
    if (button == nullptr || (m_list != nullptr && m_list->hasMoved())) {
        return;
    }
    TDNode* cell = ancestorOf(button, kCellGenerations);
    // A button with no cell above it and a tag without a row end alike: nothing opens.
    const auto key = cell != nullptr ? m_rowKeys.find(cell->getTag()) : m_rowKeys.end();
    if (key != m_rowKeys.end()) {
        openAwardDetail(kView, this, sender, exchangeOf(key->second)["award_list"].asArray());
    }
}

void ActivityHolidayLayer::onClose(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    closeNow();
}

REGISTER_SCREEN(ActivityHolidayLayer, nullptr);
