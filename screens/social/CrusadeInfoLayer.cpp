/*
 * Fetches the fight records of one monster's owner from the server and shows them as a scrolling
 * list. Loading the layout sends the request, creates the list and attaches a builder for the
 * rows. The reply stores the records in a member and starts the builder, which calls back with an
 * index to make each row and then to add it to the list. Because rows are made after the reply
 * handler has returned, the stored records must stay in place until the last row is built.
 */
#include "screens/social/CrusadeInfoLayer.h"

#include <string>

#include "engine/layouts/HGVList.h"
#include "engine/layouts/TDNodeLoaderLibrary.h"
#include "foundation/TextLookup.h"
#include "screens/social/SeaEventNodes.h"
#include "shell/kit/LayoutLoading.h"
#include "shell/kit/ListBuilders.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/Overlays.h"
#include "shell/kit/RecordView.h"
#include "shell/kit/ScreenRegistration.h"
#include "shell/kit/TouchPriority.h"
#include "state/player/RecordReading.h"

using tide::TDNode;

namespace {
// Under a row's root (the loaded node's child 0): the small card 0 (its level 0/1/1), the name
// 1, the fights 2, the total hit points 3 and the rate 4.
constexpr std::initializer_list<int> kRowCard = {0, 0};
constexpr int kRowName = 1;
constexpr int kRowFights = 2;
constexpr int kRowTotalHp = 3;
constexpr int kRowRate = 4;
}  // namespace

void CrusadeInfoLayer::bindings(Bindings<CrusadeInfoLayer>& b)
{
    b.touch(TouchPriority::kTakesTouches);
    b.member("CloseButton", &CrusadeInfoLayer::m_closeButton);
    b.path("RecordPanel", {0, 3});
    b.control("CloseBtn", &CrusadeInfoLayer::onClose);
}

void CrusadeInfoLayer::onNodeLoaded(TDNode* /*node*/, tide::extension::TDNodeLoader* /*loader*/)
{
    JsonCore::Array params;
    params.pushBack(JsonCore::Value(args().owner));
    sendRequest("monster.get_record", params, &CrusadeInfoLayer::onRecordListReply);

    recordList = HGVList::create();
    if (recordList != nullptr) {
        recordList->setContentSize(tide::TDSize(960, 420));
        recordList->setPosition(tide::TDPoint(115, 100));
        recordList->setClipEnabled(true);
        recordList->setItemSpacing(5);
        // Without the panel the list still shows, at the same coordinates but on the layer itself.
        if (TDNode* panel = pathNode("RecordPanel")) {
            panel->addChild(recordList);
        } else {
            addChild(recordList);
        }
    }
    // No row count is known yet: onRecordListReply gives it to start(). The list is checked again
    // when a row arrives, since its creation may have failed above.
    m_rows = IncrementalBuilder::attach(
        this, [this](int index) { return makeRecordRow(index); },
        [this](TDNode* row, int /*index*/) {
            if (recordList != nullptr) {
                recordList->addItem(row);
            }
        },
        BuildPace{1, 0.0f, false});
}

bool CrusadeInfoLayer::tdTouchBegan(tide::TDTouch* /*touch*/, tide::TDEvent* /*event*/)
{
    return true;
}

void CrusadeInfoLayer::onClose(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    closeNow();
}

void CrusadeInfoLayer::onRecordListReply(GameServiceResponse* response)
{
    // Static because the table holds rules and no screen; accept() is handed this screen on each
    // call. Result 1 shows the tip and leaves the list as it was.
    static const auto replies = ReplyTable<CrusadeInfoLayer>().tip(1, "@friend_boss_5");
    if (!replies.accept(response, this)) {
        return;
    }
    records = RecordView(replyData(response))["monster_record_list"].asArray();
    // The rows are made later, one a frame, of the list as its request declares it.
    if (recordList != nullptr) {
        // Clearing first keeps rows of an earlier reply from standing beside the new ones.
        recordList->removeAllItems();
    }
    if (m_rows != nullptr) {
        // Must come after records is assigned, because makeRecordRow reads that member by index:
        // three records are read at 0, 1 and 2.
        m_rows->start(static_cast<int>(records.getSize()));
    }
}

TDNode* CrusadeInfoLayer::makeRecordRow(int index)
{
    TDNode* row =
        loadTdbiNode(kRowLayout, this, tide::extension::TDNodeLoaderLibrary::sharedTDNodeLoaderLibrary(), nullptr);
    if (row == nullptr) {
        return nullptr;
    }
    const RecordView record = RecordView(records).at(static_cast<unsigned>(index));
    showTableCard(nodeAtPath(row, kRowCard), record["card_key"].asText(), record["level"].asInt());
    // A player's name, shown as sent: never looked up as a text key.
    setNodeText(nodeAtPath(row, {0, kRowName}), record["name"].asText());
    setNodeText(nodeAtPath(row, {0, kRowFights}), std::to_string(record["fight_times"].asInt()));
    setNodeText(nodeAtPath(row, {0, kRowTotalHp}), std::to_string(record["total_hp"].asInt()));
    // The rate is taken as text and not rounded, so "12.5" reads "12.5%".
    setNodeText(nodeAtPath(row, {0, kRowRate}), record["rate"].asText() + "%");
    row->setTag(index);
    return row;
}

REGISTER_SCREEN(CrusadeInfoLayer, nullptr);
