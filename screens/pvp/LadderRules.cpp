/*
 * Turns ladder data into texts, counts and offsets without keeping anything between calls. For the
 * bubble, ladderBubble picks the messages, formatLadderMessage fills each template, and
 * ladderMessageAge supplies the value of its time member. The remaining functions are small
 * independent rules for the hall, the ranking and the shop.
 */
#include "screens/pvp/LadderRules.h"

#include <algorithm>

#include "foundation/GameUtils.h"
#include "foundation/TextLookup.h"

namespace {

constexpr int kLadderMinute = 60;
constexpr int kLadderHour = 3600;
constexpr int kLadderDay = 86400;
constexpr int kExchangeSmallStep = 1;
constexpr int kExchangeLargeStep = 10;
constexpr char kLadderAgeName[] = "time";
// A message's "status" ("0" or "1") while the player has not read it.
constexpr int kLadderUnreadStatus = 0;

// The text a message's value stands for: a text as it is, anything else by its integer (a
// fraction, like an empty text, reads 0).
std::string ladderValueText(const JsonCore::Value& value)
{
    const std::string& text = value.getString();
    return text.empty() ? std::to_string(value.getInt()) : text;
}

// Replaces placeholder from position from on; the position after the inserted value, or npos
// when the placeholder does not occur.
std::size_t replaceNextPlaceholder(std::string& text, const std::string& placeholder, const std::string& value,
                                   std::size_t from)
{
    const std::size_t at = text.find(placeholder, from);
    if (at == std::string::npos) {
        return at;
    }
    text.replace(at, placeholder.size(), value);
    // Going on behind the inserted value keeps the caller's loop from filling it again, which
    // would never end for a value holding its own placeholder.
    return at + value.size();
}

bool isLadderMessageType(int typeId)
{
    return typeId >= ladder_rules::kFirstLadderMessage && typeId <= ladder_rules::kLastLadderMessage;
}

}  // namespace

namespace ladder_rules {

std::string ladderMessageAge(int time, int now)
{
    // Widened before subtracting, so two distant times cannot overflow an int. A time still to
    // come gives a negative result and falls under the first minute.
    const long long elapsed = static_cast<long long>(now) - time;
    if (elapsed <= kLadderMinute) {
        return lookUpText("one_minute");
    }
    struct Unit {
        long long seconds;
        long long upTo;
        const char* word;
    };
    // The upper bounds are inclusive: 3600 seconds read as 60 minutes, 3601 as 1 hour, and 86400
    // as 24 hours. The -1 marks days as having no upper bound.
    const Unit units[] = {
        {kLadderMinute, kLadderHour, "minute"}, {kLadderHour, kLadderDay, "hour"}, {kLadderDay, -1, "day"}};
    for (const Unit& unit : units) {
        if (unit.upTo < 0 || elapsed <= unit.upTo) {
            return std::to_string(elapsed / unit.seconds) + lookUpText(unit.word);
        }
    }
    return std::string();
}

std::string formatLadderMessage(const std::string& messageTemplate, const RecordView& data, int now)
{
    // Each member searches the whole text as the earlier ones left it, so the key order matters
    // when one value holds another member's placeholder.
    std::string text = messageTemplate;
    const JsonCore::Object& members = data.asObject();
    for (auto it = members.getBegin(); it != members.getEnd(); ++it) {
        const std::string placeholder = "%" + it->first + "%";
        if (it->first == kLadderAgeName) {
            replaceNextPlaceholder(text, placeholder, ladderMessageAge(it->second.getInt(), now), 0);
            continue;
        }
        const std::string value = ladderValueText(it->second);
        for (std::size_t from = 0; from != std::string::npos;) {
            from = replaceNextPlaceholder(text, placeholder, value, from);
        }
    }
    return text;
}

LadderBubble ladderBubble(const JsonCore::Array& messages, const JsonCore::Object& templates, int now)
{
    LadderBubble bubble;
    // Stops as soon as the bubble is full. The positions kept are those in the whole list: types
    // 3, 14 and 19 give positions 1 and 2, if both have templates.
    for (unsigned i = 0; i < messages.getSize() && bubble.shown.size() < kBubbleMessages; ++i) {
        const RecordView message(messages[i]);
        const int typeId = message["type_id"].asInt();
        const RecordView row = RecordView(templates)[std::to_string(typeId)];
        if (!isLadderMessageType(typeId) || row.isNull()) {
            continue;
        }
        bubble.text += formatLadderMessage(row["data"].asText(), message["data"], now);
        // Tested before the position is stored, so that only the first message gets the line
        // break. It gets one even when no second message follows.
        if (bubble.shown.empty()) {
            bubble.text += "\n";
        }
        bubble.shown.push_back(i);
        // Once one shown message is unread the flag stays set. Messages passed over do not count,
        // and a missing status reads as unread.
        bubble.unread = bubble.unread || message["status"].asInt() == kLadderUnreadStatus;
    }
    return bubble;
}

float headPageOffset(int selfIndex)
{
    if (selfIndex < 0) {
        return 0.0f;
    }
    // The division is done on integers so that it drops to the start of the page: index 3 gives 0,
    // index 5 gives one page, 860.
    return static_cast<float>(selfIndex / kHeadsPerPage) * kHeadPageWidth;
}

bool isRankNumbered(int rank)
{
    return rank != 0 && rank < kUnnumberedRank;
}

int remainingOf(const RecordView& shopInfo, const std::string& goodsKey)
{
    return shopInfo[goodsKey].asInt();
}

int steppedExchangeCount(int count, int tag, int limit)
{
    // Steps stop at the ends instead of being refused: 4 less 10 gives 0, and 95 plus 10 with a
    // limit of 98 gives 98.
    switch (tag) {
        case 0:
            return std::max(count - kExchangeLargeStep, 0);
        case 1:
            return std::max(count - kExchangeSmallStep, 0);
        case 2:
            return std::min(count + kExchangeSmallStep, limit);
        case 3:
            return std::min(count + kExchangeLargeStep, limit);
        default:
            return count;
    }
}

std::string goodsLimitText(int goodsType, int remaining)
{
    // Other types leave the key null and return before any text is looked up.
    const char* key = goodsType == 0 ? "@match_shop_1" : goodsType == 1 ? "@match_shop_2" : nullptr;
    if (key == nullptr) {
        return std::string();
    }
    std::string text = lookUpText(key);
    formatPlaceholders(text, {std::to_string(remaining)});
    return text;
}

}  // namespace ladder_rules
