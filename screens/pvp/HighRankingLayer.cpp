/*
 * Shows the screen in a fixed order once its layout has loaded: the list is made and placed, the
 * header is filled from the local player record, and then the ranking is requested. The header
 * therefore never waits for the server, while the list stays without rows until a reply is
 * accepted. Rows and header draw their card heads through the same helper. The list may be
 * missing, so its users test the pointer first.
 */
#include "screens/pvp/HighRankingLayer.h"

#include <string>
#include <utility>

#include "foundation/TextLookup.h"
#include "screens/pvp/LadderRules.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/RankList.h"
#include "shell/kit/RecordView.h"
#include "shell/kit/ReplyTable.h"
#include "shell/kit/ScreenRegistration.h"
#include "shell/views/AwardCells.h"
#include "state/player/PlayerRecord.h"
#include "state/player/RecordReading.h"

namespace {

// The list of ranked players.
const tide::TDSize kLadderRankingListSize(700, 280);
const tide::TDPoint kLadderRankingListPosition(155, 120);
constexpr float kLadderRankingRowSpacing = 10;

// A row, under its child 0: the name and level labels and the holder of the leading card's head.
constexpr int kLadderRowBodyTag = 0;
constexpr int kLadderRowNameTag = 10;
constexpr int kLadderRowLevelTag = 12;
constexpr int kLadderRowCardTag = 100;

// A leading card's head, the holder's child 0.
void showLadderLeadingCard(tide::TDNode* holder, const std::string& cardKey, int level)
{
    fillCardHead(HighRankingLayer::kView, requiredNodeAtPath(HighRankingLayer::kView, holder, {0}), cardKey, level);
}

// Takes all it needs from the row and its entry and nothing from the screen, so the list can call
// it late, when a row comes into view. The level is read twice, as text for the label and as a
// number for the card head.
void fillLadderRankRow(tide::TDNode* row, const JsonCore::Value& entry)
{
    const char* view = HighRankingLayer::kView;
    const RecordView ranked(entry);
    tide::TDNode* body = requiredNodeAtPath(view, row, {kLadderRowBodyTag});
    setNodeText(requiredNodeAtPath(view, body, {kLadderRowNameTag}), ranked["name"].asText());
    setNodeText(requiredNodeAtPath(view, body, {kLadderRowLevelTag}), ranked["level"].asText());
    showLadderLeadingCard(requiredNodeAtPath(view, body, {kLadderRowCardTag}), ranked["card_key"].asText(),
                          ranked["level"].asInt());
}

// The ranking with the first four of the ladder shown as its reply would show them.
tide::TDNode* openHighRankingFixture(tide::TDNode* parent)
{
    HighRankingLayer* ranking = openScreen<HighRankingLayer>(parent);
    // Both tests are needed: the screen may not open, or may open without its list. In the second
    // case it is still returned, with no sample rows.
    if (ranking != nullptr && ranking->rankList() != nullptr) {
        JsonCore::Value ranks;
        ranks.loadFromString(R"([{"rank": 1, "name": "Rhea Storm", "level": "41", "card_key": "card_1003"},
                                 {"rank": 2, "name": "Corsair Vey", "level": "39", "card_key": "card_1005"},
                                 {"rank": 3, "name": "Bram Salt", "level": "38", "card_key": "card_1002"},
                                 {"rank": 4, "name": "Ines Gull", "level": "36", "card_key": "card_1004"}])");
        ranking->rankList()->show(ranks.getArray());
    }
    return ranking;
}

}  // namespace

void HighRankingLayer::bindings(Bindings<HighRankingLayer>& b)
{
    b.touch(TouchPriority::kTakesTouches);
    b.member("CloseButton", &HighRankingLayer::CloseButton);
    // fillHeader writes to these five fields, so they have to be bound before onNodeLoaded runs.
    b.member("MyRankMarker", &HighRankingLayer::MyRankMarker);
    b.member("MyRankLabel", &HighRankingLayer::MyRankLabel);
    b.member("MyNameLabel", &HighRankingLayer::MyNameLabel);
    b.member("MyLevelLabel", &HighRankingLayer::MyLevelLabel);
    b.member("MyCardHolder", &HighRankingLayer::MyCardHolder);
    b.control("CloseBtn", &HighRankingLayer::onClose);
}

void HighRankingLayer::onNodeLoaded(tide::TDNode* /*node*/, tide::extension::TDNodeLoader* /*loader*/)
{
    m_rankList = RankList::create(kRowLayout, this, true, fillLadderRankRow);
    if (m_rankList != nullptr) {
        m_rankList->setContentSize(kLadderRankingListSize);
        m_rankList->setPosition(kLadderRankingListPosition);
        m_rankList->setItemSpacing(kLadderRankingRowSpacing);
        // As a child the list is kept alive by this layer; m_rankList is a plain pointer that owns
        // nothing.
        addChild(m_rankList);
    }
    fillHeader();
    sendRequest("rmatch.rank_list", JsonCore::Array(), &HighRankingLayer::onRankList);
}

void HighRankingLayer::fillHeader()
{
    const PlayerRecord& record = playerRecord();
    const int rank = RecordView(record.modules)["match"]["rank"].asInt();
    // Rank 499 is shown as "499" with the marker; rank 500 hides the marker and shows the text
    // instead. A record without a rank reads 0 and is treated like 500.
    const bool numbered = ladder_rules::isRankNumbered(rank);
    setNodeVisible(MyRankMarker.get(), numbered);
    setNodeText(MyRankLabel.get(), numbered ? std::to_string(rank) : lookUpText("@match_500_over"));
    setNodeText(MyNameLabel.get(), record.name);
    setNodeText(MyLevelLabel.get(), std::to_string(record.level));
    // Cards are keyed by their id in decimal, so the number is turned into text for the lookup.
    // The head is drawn with the player's level, not the card's own.
    const std::string mainCard = RecordView(record.cards)[std::to_string(record.mainCardId)]["key"].asText();
    showLadderLeadingCard(MyCardHolder.get(), mainCard, record.level);
}

void HighRankingLayer::onRankList(GameServiceResponse* response)
{
    // Built on the first reply and shared by every later opening of the screen. accept comes first
    // in the test, so a reply still passes through it when there is no list to fill.
    static const auto replies = ReplyTable<HighRankingLayer>();
    if (!replies.accept(response, this) || m_rankList == nullptr) {
        return;
    }
    // An empty ranking leaves the list as it is. The rows are made later, as they scroll into
    // view, of the list as its request declares it.
    m_rankList->show(RecordView(replyData(response))["rank_list"].asArray());
}

bool HighRankingLayer::tdTouchBegan(tide::TDTouch* /*touch*/, tide::TDEvent* /*event*/)
{
    // Claims every touch that reaches the layer, wherever it falls.
    return true;
}

void HighRankingLayer::onClose(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    closeNow();
}

REGISTER_SCREEN(HighRankingLayer, openHighRankingFixture);
