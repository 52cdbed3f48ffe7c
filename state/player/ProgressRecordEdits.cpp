/*
 * Small edits of the one live player record, each fetching it through the shared PlayerLoadData.
 * Edits of a card or a raid target look the entry up before writing, so a missing one is left out
 * rather than created. Where a change is posted, the post follows the write, so a listener reading
 * the record finds the new value. The two take functions hand a value over and remove it from the
 * record, so a second call in a row finds nothing.
 */
#include "state/player/ProgressRecordEdits.h"

#include <algorithm>

#include "net/RecordView.h"
#include "state/player/PlayerRecord.h"
#include "state/player/RecordReading.h"
#include "state/scene/PlayerLoadData.h"

namespace progress_record {

namespace {

constexpr char kCastleExpType[] = "castle_exp";

PlayerRecord& live()
{
    return PlayerLoadData::sharedPlayerLoadData()->record;
}

}  // namespace

void recordGuideProgress(const std::string& guideName, int stepsDone)
{
    live().guideProgress[guideName] = JsonCore::Value(stepsDone);
}

void turnGuidesOn()
{
    live().isGuide = 0;
}

void clearLevelGain()
{
    live().levelGain = 0;
}

void receiveMessages(JsonCore::Array messages)
{
    live().applyMessageList(JsonCore::Value(std::move(messages)));
}

// firstMessageStatus is set even when the result is false. The message at index 0 alone decides
// whether marking happens: if its status reads "1", unread ones behind it stay as they are.
bool markNewestMessagesRead(unsigned count)
{
    PlayerRecord& record = live();
    record.firstMessageStatus = true;
    JsonCore::Array& messages = record.messages;
    if (messages.isEmpty() || RecordView(messages).at(0)["status"].asText() == "1") {
        return false;
    }
    // The smaller of the two sizes keeps the indexes inside the list: 3 messages and a count of 10
    // give 0, 1, 2.
    std::vector<unsigned> newest(std::min(messages.getSize(), count));
    for (unsigned i = 0; i < newest.size(); ++i) {
        newest[i] = i;
    }
    markMessagesRead(newest);
    return true;
}

void markMessagesRead(const std::vector<unsigned>& indexes)
{
    JsonCore::Array& messages = live().messages;
    for (unsigned index : indexes) {
        if (index < messages.getSize() && messages[index].getType() == JsonCore::kObject) {
            messages[index]["status"] = "1";
        }
    }
    // Posted once after the loop, even if no index was marked.
    record_reading::postChange("function_items_value_change");
}

bool takeNewChapterOpened()
{
    const bool opened = live().newChapterOpened;
    live().newChapterOpened = false;
    return opened;
}

void keepLastAwards(JsonCore::Array awards)
{
    live().lastAwards = std::move(awards);
}

std::optional<int> takeCastleExpFromLastAwards()
{
    JsonCore::Array& awards = live().lastAwards;
    std::optional<int> castleExp;
    JsonCore::Array kept;
    for (unsigned i = 0; i < awards.getSize(); ++i) {
        const RecordView award(awards[i]);
        if (award["type"].asText() == kCastleExpType) {
            // A later award of this type replaces the amount rather than adding to it: 50, then
            // 30, returns 30.
            castleExp = award["num"].asInt();
        } else {
            kept.pushBack(awards[i]);
        }
    }
    // awards refers to the record's own list, so the swap stores the shortened list there, in its
    // old order.
    awards.swap(kept);
    return castleExp;
}

void setPlayerName(const std::string& name)
{
    live().name = name;
    record_reading::postChange("play_base_value_change");
}

void chooseFightSpeed(int level)
{
    live().fightSpeedIndex = level;
}

void endCollectedManaRite()
{
    JsonCore::Value& rite = live().modules["get_mana"];
    rite["status"] = 1;
    rite["index"] = -1;
}

void keepRaidedShip(const std::string& slotKey)
{
    JsonCore::Value& dock = live().dock;
    const JsonCore::Value& targets = record_reading::memberOf(dock, "raid_targets");
    const JsonCore::Value& ship = record_reading::memberOf(targets, slotKey);
    // Tested through memberOf, which inserts nothing; the [] access below would create the slot.
    if (ship.getType() != JsonCore::kObject) {
        return;
    }
    JsonCore::Value& raided = dock["raid_targets"][slotKey];
    raided["status"] = 1;
    dock["raid_target_key"] = record_reading::memberOf(raided, "key");
    record_reading::postChange("building_value_change");
}

void keepSentSlotMap(int cardId, const JsonCore::Value& slots)
{
    JsonCore::Object& cards = live().cards;
    auto card = cards.find(std::to_string(cardId));
    if (card == cards.getEnd() || card->second.getType() != JsonCore::kObject) {
        return;
    }
    card->second["equiped_items"] = slots;
    record_reading::postChange("cards_value_change");
}

void dropShownBroadcast()
{
    JsonCore::Array& queue = live().broadcasts;
    if (!queue.isEmpty()) {
        queue.erase(queue.getBegin());
    }
}

void replaceBroadcasts(JsonCore::Array broadcasts)
{
    live().broadcasts.swap(broadcasts);
}

}  // namespace progress_record
