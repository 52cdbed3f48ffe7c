/*
 * Lists the tiers of one award table and lets the player claim the daily ones. While the rows are
 * filled, each award shown gets a number, which is both its button's tag and its key in
 * awardsBySeq; the panel finds the tapped award by it. A row's tag is its tier's index in the
 * table, and claimRowIndex carries that index from the press of a claim to its reply. The reply
 * then marks that one row and does not fill the list again.
 */
#include "screens/pvp/ArenaRewardLayer.h"

#include "base/TDLog.h"
#include "engine/layouts/HGVList.h"
#include "engine/layouts/TDNodeLoaderLibrary.h"
#include "foundation/GameSound.h"
#include "foundation/GameUtils.h"
#include "foundation/TextLookup.h"
#include "screens/pvp/ArenaRules.h"
#include "shell/kit/Checks.h"
#include "shell/kit/LayoutLoading.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/Overlays.h"
#include "shell/kit/RecordView.h"
#include "shell/kit/ReplyTable.h"
#include "shell/kit/ScreenRegistration.h"
#include "shell/views/AwardCells.h"
#include "shell/views/CostCell.h"
#include "state/player/PlayerRecord.h"

namespace {

const tide::TDSize kRewardListSize(480, 390);
const tide::TDPoint kRewardListPosition(120, 130);
constexpr float kRewardRowSpacing = 10;

// A tier's row: award slots 1 to 3, the condition, the holder of the claim button and the
// claimed mark.
constexpr int kFirstSlot = 1;
constexpr int kSlotCount = 3;
constexpr int kConditionTag = 4;
constexpr int kClaimHolderTag = 5;
constexpr int kClaimedMarkTag = 6;

// A slot's award shows its "num" as the table writes it; an award of an unknown kind shows the
// fallback in the first frame.
constexpr AwardCellStyle kRewardSlots{UnknownAward::FirstFrame, AwardFallback::CardNothing, AwardCount::Text,
                                      AwardNamePlace::None, std::nullopt};

constexpr char kClaimSound[] = "sound_015.mp3";
const Refusal kItemsFull{RefusalShow::Tip, "@pop_common_itemBar_full"};
const Refusal kCardsFull{RefusalShow::Tip, "@pop_common_cardBar_full"};

// The daily awards of the demo's first room, claimable.
tide::TDNode* openArenaRewardFixture(tide::TDNode* parent)
{
    return openScreen<ArenaRewardLayer>(parent, ArenaRewardLayer::Args{"award_1", arena_rules::kDailyAward, false});
}

}  // namespace

void ArenaRewardLayer::bindings(Bindings<ArenaRewardLayer>& b)
{
    b.touch(TouchPriority::kTakesTouches);
    b.member("TitleLabel", &ArenaRewardLayer::TitleLabel);
    b.member("AwardIcon", &ArenaRewardLayer::AwardIcon);
    b.member("AwardNameLabel", &ArenaRewardLayer::AwardNameLabel);
    b.member("AwardMessLabel", &ArenaRewardLayer::AwardMessLabel);
    b.member("CloseButton", &ArenaRewardLayer::CloseButton);
    // The two cell bindings, this one and the claim's, answer buttons inside the rows, which are
    // loaded with this screen passed in.
    b.cellMenu("ViewItemBtn", &ArenaRewardLayer::showAwardDetail);
    b.control("CloseBtn", &ArenaRewardLayer::onClose);
    b.cellControl("ArenaAwardItemBtn", &ArenaRewardLayer::onClaim);
}

const std::string& ArenaRewardLayer::table() const
{
    return args().table;
}

// Read anew at each use: when the rows are filled, at a claim and at its reply. The rows' tags are
// indexes into this array, so its order must stay the same while the screen is open.
const JsonCore::Array& ArenaRewardLayer::tiers() const
{
    return arena_rules::tiersOf(table(), args().group);
}

void ArenaRewardLayer::onNodeLoaded(tide::TDNode* /*node*/, tide::extension::TDNodeLoader* /*loader*/)
{
    // Any table but the daily one takes the top award title, "match_award" included.
    setNodeText(TitleLabel.get(),
                lookUpText(table() == arena_rules::kDailyAward ? "@daily_award_title" : "@top_award_title"));
    rewardList = HGVList::create();
    if (rewardList != nullptr) {
        rewardList->setContentSize(kRewardListSize);
        rewardList->setPosition(kRewardListPosition);
        rewardList->setItemSpacing(kRewardRowSpacing);
        rewardList->setClipEnabled(true);
        rewardList->setScrollBar(nullptr);
        addChild(rewardList);
        fillRows();
    } else {
        tide::logMessage("%s: the tier list cannot be made", kView);
    }
    // Has to follow fillRows: a null sender picks award 1, which fillRow must have stored by then.
    // Without rows the panel is given an empty award.
    showAwardDetail(nullptr);
}

void ArenaRewardLayer::fillRows()
{
    const JsonCore::Array& list = tiers();
    claimRowIndex = 0;
    // Runs on across the rows: if the first tier shows three awards and the second two, the second
    // tier's slots get 4 and 5.
    int sequence = 1;
    for (unsigned r = 0; r < list.getSize(); ++r) {
        tide::TDNode* row =
            loadTdbiNode(kRowLayout, this, tide::extension::TDNodeLoaderLibrary::sharedTDNodeLoaderLibrary(), nullptr);
        if (row == nullptr) {
            tide::logMessage("%s: the row of tier %u did not load", kView, r);
            continue;
        }
        // All optional parts start hidden, so fillRow only has to turn on what applies: a tier of
        // two awards leaves slot 3 hidden.
        for (int tag : {1, 2, 3, kClaimHolderTag, kClaimedMarkTag}) {
            setVisibleAtPath(row, {tag}, false);
        }
        // The tag is the tier's index and not the count of rows added. If the row of tier 1 does
        // not load, the next one still carries 2 and claims the right tier.
        row->setTag(static_cast<int>(r));
        rewardList->addItem(row);
        fillRow(row, list[r], sequence);
    }
}

// Expects a row with its optional parts hidden and its tag set. It moves sequence on by one for
// each slot filled, so the next row goes on from there.
void ArenaRewardLayer::fillRow(tide::TDNode* row, const JsonCore::Value& tierValue, int& sequence)
{
    const RecordView tier(tierValue);
    const std::string shown = table();
    // Claim button and claimed mark exist for daily tiers opened for claiming. In a view-only
    // screen, in another table or below the tier's score, both stay hidden.
    if (shown == arena_rules::kDailyAward && !args().viewOnly) {
        const RecordView arena(playerRecord().arena);
        if (arena_rules::isTierReached(tier, arena["daily_score"].asInt())) {
            if (arena_rules::isTierClaimed(tier, arena["daily_award_info"])) {
                setVisibleAtPath(row, {kClaimedMarkTag}, true);
            } else {
                setVisibleAtPath(row, {kClaimHolderTag}, true);
                tide::TDNode* claim = requiredNodeAtPath(kView, row, {kClaimHolderTag, 0});
                // Named by its row, like the row itself.
                if (claim != nullptr) {
                    claim->setTag(row->getTag());
                }
            }
        }
    }
    setNodeText(requiredNodeAtPath(kView, row, {kConditionTag}), arena_rules::tierCondition(shown, tier));

    // A tier of more awards than slots shows the first three.
    const RecordView awards = tier["awards"];
    for (unsigned k = 0; k < awards.size() && k < static_cast<unsigned>(kSlotCount); ++k) {
        tide::TDNode* slot = requiredNodeAtPath(kView, row, {kFirstSlot + static_cast<int>(k)});
        // A slot that is not found takes no number, so the numbers have no gaps.
        if (slot == nullptr) {
            continue;
        }
        const JsonCore::Value& award = tier["awards"].asArray()[k];
        setNodeVisible(slot, true);
        fillAwardCell(kView, slot, award, kRewardSlots);
        if (tide::TDNode* button = requiredNodeAtPath(kView, slot, {0, 2, 0})) {
            // showAwardDetail reads this tag back as the key into awardsBySeq.
            button->setTag(sequence);
        }
        awardsBySeq[sequence] = award;
        ++sequence;
    }
}

void ArenaRewardLayer::showAwardDetail(tide::TDObject* sender)
{
    // The cast gives null for a null sender as well as for one that is no node; both count as
    // award 1.
    auto* button = dynamic_cast<tide::TDNode*>(sender);
    const int sequence = button != nullptr ? button->getTag() : 1;
    tide::TDNode* iconGroup = AwardIcon ? AwardIcon->getParent() : nullptr;
    // The group shows one award after another: no old frame stays.
    showQualityFrame(iconGroup, 0);
    // Searched with find, as the index operator would add an empty entry for an unknown number.
    const auto shown = awardsBySeq.find(sequence);
    const JsonCore::Value award = shown != awardsBySeq.end() ? shown->second : JsonCore::Value();
    // Unlike a slot in the list, the panel gives an award of an unknown kind no frame.
    const AwardLook look = award.isNull() ? AwardLook() : awardLookOf(kView, award, UnknownAward::NoFrame);
    showAwardLook(kView, iconGroup, look, AwardFallback::CardNothing);
    // An empty key clears the label; otherwise the text of the award shown before would stay.
    setNodeText(AwardNameLabel.get(), look.nameKey.empty() ? std::string() : lookUpText(look.nameKey));
    setNodeText(AwardMessLabel.get(), look.descKey.empty() ? std::string() : lookUpText(look.descKey));
}

bool ArenaRewardLayer::tdTouchBegan(tide::TDTouch* /*touch*/, tide::TDEvent* /*event*/)
{
    return true;
}

void ArenaRewardLayer::onClose(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    closeNow();
}

void ArenaRewardLayer::onClaim(tide::TDObject* sender, tide::extension::TDControlEvent /*event*/)
{
    // The button stands in its holder and the holder in the row, the path fillRow used, so the row
    // is two parents up.
    auto* button = dynamic_cast<tide::TDNode*>(sender);
    tide::TDNode* row =
        button != nullptr && button->getParent() != nullptr ? button->getParent()->getParent() : nullptr;
    const JsonCore::Array& list = tiers();
    // Checked before the tag is used as an index: with four tiers, 0 to 3 pass.
    if (row == nullptr || row->getTag() < 0 || row->getTag() >= static_cast<int>(list.getSize())) {
        tide::logMessage("%s: a claim outside the tiers", kView);
        return;
    }
    claimRowIndex = row->getTag();
    const RecordView tier(list[static_cast<unsigned>(claimRowIndex)]);
    if (table() == arena_rules::kDailyAward) {
        // Counts the award entries by kind, without their "num": one card entry and two item
        // entries ask for room for 1 card and 2 items.
        int cards = 0;
        int items = 0;
        const RecordView awards = tier["awards"];
        for (unsigned i = 0; i < awards.size(); ++i) {
            const AwardKind kind = classifyAwardType(awards.at(i)["type"].asText());
            cards += kind == kAwardKindCard ? 1 : 0;
            items += kind == kAwardKindItem ? 1 : 0;
        }
        // Items are checked first and a refusal ends the claim, so with both bags full the player
        // sees the item tip alone. A kind the tier does not give is not checked.
        if ((items > 0 && !checkBagRoom(Bag::Items, items, kItemsFull, this)) ||
            (cards > 0 && !checkBagRoom(Bag::Cards, cards, kCardsFull, this))) {
            return;
        }
    }
    // The score is read from the player record at the press, so the answer follows the present
    // score and not the one the row was drawn with.
    if (!arena_rules::isTierReached(tier, RecordView(playerRecord().arena)["daily_score"].asInt())) {
        refuse({RefusalShow::Tip, "@pop_noresources"});
        return;
    }
    JsonCore::Array params;
    // The request names the tier by its own "index" field, while the screen remembers it by its
    // place in the table; the two need not be equal.
    params.pushBack(JsonCore::Value(tier["index"].asInt()));
    sendRequest("rarena.get_daily_award", params, &ArenaRewardLayer::onClaimReply);
}

void ArenaRewardLayer::onClaimReply(GameServiceResponse* response)
{
    static const auto replies = ReplyTable<ArenaRewardLayer>();
    // A reply that is not accepted changes nothing here: the claim button stays and can be pressed
    // again.
    if (!replies.accept(response, this)) {
        return;
    }
    playSoundEffect(kClaimSound, false);
    // The tier whose button was pressed, whatever its index says.
    const JsonCore::Array& list = tiers();
    // The range is tested again because tiers() is read anew when the reply comes.
    if (claimRowIndex >= 0 && claimRowIndex < static_cast<int>(list.getSize())) {
        showAwardsTip(JsonCore::Value(RecordView(list[static_cast<unsigned>(claimRowIndex)])["awards"].asArray()), 0);
    }
    markClaimed();
}

void ArenaRewardLayer::markClaimed()
{
    // Found by tag and not by position, so a row that did not load earlier in the list does not
    // shift the mark to a wrong tier.
    tide::TDNode* row = rewardList != nullptr ? rewardList->getContainer()->getChildByTag(claimRowIndex) : nullptr;
    setVisibleAtPath(row, {kClaimedMarkTag}, true);
    setVisibleAtPath(row, {kClaimHolderTag}, false);
}

REGISTER_SCREEN(ArenaRewardLayer, openArenaRewardFixture);
