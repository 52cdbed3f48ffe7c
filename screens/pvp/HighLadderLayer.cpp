/*
 * Fills the ladder hall from the live scene's ladderState() and the player's record, and turns
 * taps into other screens. onNodeLoaded builds the list, binds the countdown and fills heads and
 * bubble; the opponents must be in ladderState() by then, as fillOpponents reads them from there
 * and not from an argument. A head's button carries its index in that array, which onViewOpponent
 * passes on. Results come back through onRanksMoved, which asks the server again and ends in
 * fillOpponents, and onHonourExchanged, which only rewrites the honour label.
 */
#include "screens/pvp/HighLadderLayer.h"

#include <string>
#include <utility>

#include "base/TDLog.h"
#include "data/MessageTable.h"
#include "engine/layouts/HGHList.h"
#include "engine/layouts/TDNodeLoaderLibrary.h"
#include "engine/render/TDMenu.h"
#include "foundation/GameUtils.h"
#include "foundation/TextLookup.h"
#include "screens/pvp/ArenaRewardLayer.h"
#include "screens/pvp/ArenaRules.h"
#include "screens/pvp/HighLadderShopLayer.h"
#include "screens/pvp/HighRankingLayer.h"
#include "screens/pvp/LadderRules.h"
#include "screens/pvp/LadderState.h"
#include "screens/pvp/OpponentInfoLayer.h"
#include "shell/common/ScreenCatalogue.h"
#include "shell/kit/LayoutLoading.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/RecordView.h"
#include "shell/kit/ReplyTable.h"
#include "shell/kit/ScreenRegistration.h"
#include "shell/kit/TimeBinders.h"
#include "shell/views/AwardCells.h"
#include "state/player/PlayerRecord.h"
#include "state/player/ProgressRecordEdits.h"
#include "state/scene/SceneKind.h"
#include "state/scene/TransitionScene.h"

namespace {

// The list of heads: four to a page.
const tide::TDPoint kHeadListPosition(50, 140);
const tide::TDSize kHeadListSize(855, 300);

// A head's nodes, under its child 0: the frames for another player and for the player himself,
// the leading card's head, the rank, name and level labels and the menu of its button.
constexpr int kHeadBodyTag = 0;
constexpr int kOtherPlayerFrameTag = 0;
constexpr int kOwnFrameTag = 1;
constexpr int kHeadCardTag = 2;
constexpr int kHeadRankTag = 3;
constexpr int kHeadNameTag = 4;
constexpr int kHeadLevelTag = 5;
// Its button has tag 0 until makeHead gives it the opponent's index.
constexpr int kHeadMenuTag = 6;
// The card head's own menu.
constexpr int kCardHeadMenuTag = 2;

// Timelines of kBubbleLayout; showMessageBubble picks one by whether a message it shows is unread.
constexpr char kBubbleUnreadTimeline[] = "play";
constexpr char kBubbleReadTimeline[] = "default";

// What the hall opens of other areas, by the names they are registered under.
constexpr char kHallHeroFrame[] = "HeroBGLayer";
constexpr char kHallLineup[] = "LineupLayer";

// The hall over eleven opponents around the demo player's rank, he the seventh.
tide::TDNode* openHighLadderFixture(tide::TDNode* parent)
{
    JsonCore::Value opponents;
    opponents.loadFromString(R"([
        {"uid": "30101", "name": "Rhea Storm", "level": 16, "rank": 31, "card_key": "card_1003"},
        {"uid": "30102", "name": "Bram Salt", "level": 15, "rank": 32, "card_key": "card_1002"},
        {"uid": "30103", "name": "Ines Gull", "level": 14, "rank": 33, "card_key": "card_1005"},
        {"uid": "30104", "name": "Tam Reed", "level": 14, "rank": 34, "card_key": "card_1004"},
        {"uid": "30105", "name": "Kit Marlow", "level": 13, "rank": 35, "card_key": "card_1001"},
        {"uid": "20417", "name": "Orla Vane", "level": 13, "rank": 36, "card_key": "card_1003"},
        {"uid": "10001", "name": "Captain Mara", "level": 12, "rank": 37, "card_key": "card_1001"},
        {"uid": "30108", "name": "Nell Quay", "level": 12, "rank": 38, "card_key": "card_1002"},
        {"uid": "30109", "name": "Oswin Fell", "level": 11, "rank": 39, "card_key": "card_1005"},
        {"uid": "30110", "name": "Perrin Hale", "level": 11, "rank": 40, "card_key": "card_1004"},
        {"uid": "30111", "name": "Ada Brine", "level": 10, "rank": 41, "card_key": "card_2001"}])");
    // Filled before the screen opens, because onNodeLoaded draws the heads from it.
    ladderState().opponents = opponents.getArray();
    return openScreen<HighLadderLayer>(parent);
}

}  // namespace

// Ties the names used in the layouts to members and handlers, so each string has to match its
// layout. The head and bubble buttons go through cellMenu, since they sit in layouts loaded later
// with this layer as owner; the function menu and the close button are bound with control.
void HighLadderLayer::bindings(Bindings<HighLadderLayer>& b)
{
    b.member("HonorNumLabel", &HighLadderLayer::HonorNumLabel);
    b.member("SurplusFightTimesLabel", &HighLadderLayer::SurplusFightTimesLabel);
    b.member("RewardCDLabel", &HighLadderLayer::RewardCDLabel);
    b.member("SurplusFightTimesPromptLabel", &HighLadderLayer::SurplusFightTimesPromptLabel);
    b.member("MessageNode", &HighLadderLayer::MessageNode);
    b.member("MessageBox", &HighLadderLayer::MessageBox);
    b.member("MessageTextLabel", &HighLadderLayer::MessageTextLabel);
    b.cellMenu("ViewHighLadderOpponentBtn", &HighLadderLayer::onViewOpponent);
    b.cellMenu("MessageBubbleBtn", &HighLadderLayer::onMessageBubbleTapped);
    b.control("HighLadderFunctionMenu", &HighLadderLayer::onFunctionMenu);
    b.control("CloseBtn", &HighLadderLayer::onClose);
}

// Does the one-time setup. A list that cannot be made is logged and the rest still goes on:
// fillOpponents returns early without it, while the labels, the countdown and the bubble do not
// need it.
void HighLadderLayer::onNodeLoaded(tide::TDNode* /*node*/, tide::extension::TDNodeLoader* /*loader*/)
{
    m_opponentList = HGHList::create();
    if (m_opponentList != nullptr) {
        m_opponentList->setPosition(kHeadListPosition);
        m_opponentList->setContentSize(kHeadListSize);
        m_opponentList->setClipEnabled(true);
        addChild(m_opponentList);
    } else {
        tide::logMessage("%s: the list of heads cannot be made", kView);
    }

    // The message box opens over the heads (and under the screens the hall opens later).
    if (MessageNode != nullptr && MessageNode->getParent() == this) {
        // The node keeps its z order and only moves behind nobody of equal order, so this has to
        // come after the list is added.
        reorderChild(MessageNode.get(), MessageNode->getZOrder());
    }
    showHonour();
    const RecordView match = RecordView(playerRecord().modules)["match"];
    setNodeText(SurplusFightTimesLabel.get(), std::to_string(match["fight_times"].asInt()));
    setNodeText(SurplusFightTimesPromptLabel.get(), lookUpText("@match_award_desc"));
    CountdownOptions reward;
    // At the end the label is hidden instead of standing at zero.
    reward.atEnd = CountdownEnd::Hide;
    reward.format = [](int left) { return formatDayCountdown(left) + lookUpText("@arena_reward_cd"); };
    // The time left is given as a function that looks it up in the record on each call, not as a
    // number fixed at load.
    CountdownBinder::attach(
        this, RewardCDLabel.get(), [] { return RecordView(playerRecord().modules)["match"]["award_end_cd"].asInt(); },
        reward);

    fillOpponents();
    showMessageBubble();
}

// Takes the honour from the record as it stands at the call, so callers come here after it has
// changed.
void HighLadderLayer::showHonour()
{
    setNodeText(HonorNumLabel.get(), std::to_string(playerRecord().honor));
}

// Returns true whether or not a box was open, so the touch is claimed in both cases.
bool HighLadderLayer::tdTouchBegan(tide::TDTouch* /*touch*/, tide::TDEvent* /*event*/)
{
    hideMessageBox();
    return true;
}

// ---- the heads ----

void HighLadderLayer::fillOpponents()
{
    // The row is rebuilt whole and never patched, so the same method serves the first fill and
    // each later reply.
    if (m_opponentList == nullptr) {
        return;
    }
    // The old heads go first: their tags are indexes into the array as it was before.
    m_opponentList->removeAllItems();
    const JsonCore::Array& opponents = ladderState().opponents;
    unsigned shown = opponents.getSize();
    // Cuts the row and not the state: only the first kMostHeads entries get a head, while
    // ladderState() keeps them all.
    if (shown > ladder_rules::kMostHeads) {
        tide::logMessage("%s: \"rmatch.init\" lists %u opponents; the hall shows the first %u", kView, shown,
                         ladder_rules::kMostHeads);
        shown = ladder_rules::kMostHeads;
    }
    // Stays -1 when the player is not among the heads shown, also when his entry lies past the
    // cut; headPageOffset is given that value as it is.
    int selfIndex = -1;
    for (unsigned i = 0; i < shown; ++i) {
        const bool isPlayer = RecordView(opponents[i])["uid"].asText() == playerRecord().roleId;
        if (isPlayer) {
            selfIndex = static_cast<int>(i);
        }
        m_opponentList->addItem(makeHead(static_cast<int>(i), isPlayer));
    }
    // The offset is negated because the container moves left to bring later heads into view. With
    // the player at index 6 his page is the second, the heads 4 to 7.
    m_opponentList->getContainer()->setPositionX(-ladder_rules::headPageOffset(selfIndex));
}

// Loads one head and fills it from the opponent at this index of ladderState(), so the index must
// lie within that array. The layout is loaded with this layer as owner, which is how its button
// reaches onViewOpponent.
tide::TDNode* HighLadderLayer::makeHead(int index, bool isPlayer)
{
    tide::TDNode* head =
        loadTdbiNode(kHeadLayout, this, tide::extension::TDNodeLoaderLibrary::sharedTDNodeLoaderLibrary(), nullptr);
    if (head == nullptr) {
        return nullptr;
    }
    const RecordView opponent = RecordView(ladderState().opponents).at(static_cast<unsigned>(index));
    tide::TDNode* body = requiredNodeAtPath(kView, head, {kHeadBodyTag});
    // The two frames are set from opposite conditions, so just one of them is visible.
    setVisibleAtPath(body, {kOtherPlayerFrameTag}, !isPlayer);
    setVisibleAtPath(body, {kOwnFrameTag}, isPlayer);
    tide::TDNode* card = requiredNodeAtPath(kView, body, {kHeadCardTag});
    fillCardHead(kView, card, opponent["card_key"].asText(), opponent["level"].asInt());
    // The card only shows who leads: a tap on it is a tap on the head.
    if (auto* cardMenu = nodeAtPath<tide::TDMenu>(card, {kCardHeadMenuTag})) {
        cardMenu->setEnabled(false);
    }
    setNodeText(requiredNodeAtPath(kView, body, {kHeadRankTag}), std::to_string(opponent["rank"].asInt()));
    setNodeText(requiredNodeAtPath(kView, body, {kHeadNameTag}), opponent["name"].asText());
    setNodeText(requiredNodeAtPath(kView, body, {kHeadLevelTag}), std::to_string(opponent["level"].asInt()));
    // The button is found under tag 0 and then takes the index as its tag. For the third head that
    // is 2, the number OpponentInfoLayer is later opened with.
    if (tide::TDNode* button = requiredNodeAtPath(kView, body, {kHeadMenuTag, 0})) {
        button->setTag(index);
    }
    head->setTag(index);
    return head;
}

// Opens the card of the opponent whose head was tapped. The message box is put away before the
// drag test, so the end of a drag closes it too.
void HighLadderLayer::onViewOpponent(tide::TDObject* sender)
{
    hideMessageBox();
    // The end of a drag along the heads is no choice.
    if (m_opponentList != nullptr && m_opponentList->hasMoved()) {
        return;
    }
    auto* button = dynamic_cast<tide::TDNode*>(sender);
    if (button == nullptr) {
        return;
    }
    openForResult<OpponentInfoLayer>(this, OpponentInfoLayer::Args{OpponentInfoLayer::kLadderMode, button->getTag()},
                                     resultTo(this, &HighLadderLayer::onRanksMoved));
}

// The result's content is not used: the new order comes from the server's next reply.
void HighLadderLayer::onRanksMoved(const LadderRanksMoved& /*moved*/)
{
    requestOpponents();
}

// Nothing is read from the result either; showHonour goes to the record for the new amount.
void HighLadderLayer::onHonourExchanged(const HonourExchanged& /*exchanged*/)
{
    showHonour();
}

// The heads on screen stay as they are until onMatchInit accepts the reply.
void HighLadderLayer::requestOpponents()
{
    sendRequest("rmatch.init", JsonCore::Array(), &HighLadderLayer::onMatchInit);
}

// After a refused reply the old opponents and the old heads both stay. After an accepted one the
// array is replaced and the heads are rebuilt at once, which keeps the button tags in step with
// the array they index.
void HighLadderLayer::onMatchInit(GameServiceResponse* response)
{
    static const auto replies = ReplyTable<HighLadderLayer>();
    if (!replies.accept(response, this)) {
        return;
    }
    ladderState().opponents = RecordView(replyData(response))["opp_list"].asArray();
    fillOpponents();
}

// ---- the messages ----

void HighLadderLayer::showMessageBubble()
{
    const ladder_rules::LadderBubble bubble =
        ladder_rules::ladderBubble(playerRecord().messages, MessageTable, getCurrentSeconds());
    // Kept for onMessageBubbleTapped, which marks exactly these positions as read.
    m_shownMessages = bubble.shown;
    if (bubble.shown.empty()) {
        return;
    }
    tide::TDNode* shown =
        loadTdbiNode(kBubbleLayout, this, tide::extension::TDNodeLoaderLibrary::sharedTDNodeLoaderLibrary(), nullptr);
    if (shown == nullptr || MessageNode == nullptr) {
        return;
    }
    if (tide::extension::TDBAnimationManager* timelines = layoutTimelines(shown)) {
        timelines->runAnimationsForSequenceNamed(bubble.unread ? kBubbleUnreadTimeline : kBubbleReadTimeline);
    }
    // The tag is how onMessageBubbleTapped finds the bubble again. An earlier bubble is not
    // removed here, so the method counts on running once, from onNodeLoaded.
    MessageNode->addChild(shown, kBubbleZOrder, kBubbleTag);
    // The text is set now and not at the tap, which only has to make the box visible.
    setNodeText(MessageTextLabel.get(), bubble.text);
}

bool HighLadderLayer::hideMessageBox()
{
    tide::TDNode* box = MessageBox.get();
    if (box == nullptr || !box->isVisible()) {
        return false;
    }
    box->setVisible(false);
    return true;
}

void HighLadderLayer::onMessageBubbleTapped(tide::TDObject* /*sender*/)
{
    // Works as a toggle on the result of hideMessageBox: a tap with the box hidden shows it and
    // marks the messages read, a tap with the box open only hides it.
    if (!hideMessageBox()) {
        setNodeVisible(MessageBox.get(), true);
        progress_record::markMessagesRead(m_shownMessages);
    }
    // The bubble has been seen: it stops calling for a look.
    if (tide::TDNode* bubble = MessageNode != nullptr ? MessageNode->getChildByTag(kBubbleTag) : nullptr) {
        bubble->stopAllActions();
    }
}

// ---- the function buttons ----

void HighLadderLayer::onFunctionMenu(tide::TDObject* sender, tide::extension::TDControlEvent /*event*/)
{
    hideMessageBox();
    auto* button = dynamic_cast<tide::TDNode*>(sender);
    if (button == nullptr) {
        return;
    }
    // The tags match FunctionButton; a button with a tag outside 0 to 4 only puts the message box
    // away.
    switch (button->getTag()) {
        case kHonourShop:
            // The one button here that waits for a result, since an exchange changes the honour
            // the hall shows.
            openForResult<HighLadderShopLayer>(this, resultTo(this, &HighLadderLayer::onHonourExchanged));
            return;
        case kRanking:
            openScreen<HighRankingLayer>(this);
            return;
        case kHeroes:
            // The two areas call their page argument by different names, so the key is passed
            // along with the screen's name.
            openFeature(kHallHeroFrame, "startTab");
            return;
        case kLineup:
            openFeature(kHallLineup, "mode");
            return;
        case kAwardTiers:
            openScreen<ArenaRewardLayer>(this, ArenaRewardLayer::Args{std::string(), arena_rules::kMatchAward, true});
            return;
        default:
            return;
    }
}

// Goes by the registered name, so the hall needs no type of the screen it opens. For the line-up
// the arguments become one object with "mode" set to 0.
void HighLadderLayer::openFeature(const char* name, const char* firstPageKey)
{
    JsonCore::Object args;
    args[firstPageKey] = 0;
    openNamed(name, this, ScreenArgs(args));
}

// The hall is the scene's only base screen, so closing it is followed at once by the switch to the
// city.
void HighLadderLayer::onClose(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    closeNow();
    runSceneSwitch(kSceneKindMainCity, -1, std::string());
}

REGISTER_SCREEN(HighLadderLayer, openHighLadderFixture);
