#pragma once

#include <string>
#include <vector>

#include "json/JsonValue.h"
#include "shell/kit/RecordView.h"

// The high ladder's rules as its screens apply them, on plain values: the texts of the ladder's
// messages and which of them the hall's bubble shows, the page of heads that holds the player,
// the ranking's header, and the honour shop's counts and limits. Nothing here draws or sends; the tables are read,
// never grown. Main thread.
namespace ladder_rules {

// ---- messages ----

// The message types the ladder writes (a challenge, a defence, a reward ...).
constexpr int kFirstLadderMessage = 14;
constexpr int kLastLadderMessage = 19;
// How many of them the bubble shows.
constexpr unsigned kBubbleMessages = 2;

// How long ago a time was, now being the current time in seconds: the text of "one_minute"
// up to a minute (a time still to come too), else whole minutes, hours or days followed by the
// text of "minute", "hour" or "day".
std::string ladderMessageAge(int time, int now);

// The template with each member of data, in key order, put in place of its "%name%": "time"
// (how long ago, from the member's integer) in its first place only, any other member in every
// place, as its text or, when that is empty, its integer ("" and a fraction read 0). A value
// holding its own placeholder is not filled again. Data that is no object changes nothing.
std::string formatLadderMessage(const std::string& messageTemplate, const RecordView& data, int now);

// What the hall's bubble shows of the player's messages.
struct LadderBubble {
    // The positions, in the message list, of the messages shown.
    std::vector<unsigned> shown;
    // Their texts, the first followed by a line break.
    std::string text;
    // One of them has not been read ("status" reading 0).
    bool unread = false;
};

// The first kBubbleMessages messages of the ladder's types that the message table has a
// template for, walking the list from its first entry; others are passed over.
LadderBubble ladderBubble(const JsonCore::Array& messages, const JsonCore::Object& templates, int now);

// ---- the hall ----

// Heads shown on one page of the hall's list, and how far one page lies from the next.
constexpr int kHeadsPerPage = 4;
constexpr float kHeadPageWidth = 860;

// How far the list is moved left to show the page holding the player's head (his position in
// the opponents; negative when he is not listed: no move).
float headPageOffset(int selfIndex);

// The most heads the hall lists: a reply is expected to hold the dozen around the player's rank,
// and a longer one would only cost the hall its frames.
constexpr unsigned kMostHeads = 100;

// ---- the ranking ----

// From this rank on (and unranked, rank 0) the header tells no number.
constexpr int kUnnumberedRank = 500;

// Whether the header shows the player's rank as a number with its marker.
bool isRankNumbered(int rank);

// ---- the honour shop ----

// What the shop still sells of the goods, as the ladder module's "shop_info" tells it; 0 for
// goods it does not list.
int remainingOf(const RecordView& shopInfo, const std::string& goodsKey);

// The count an exchange's step button sets: tags 0 and 1 take 10 and 1 off (not below 0), 2
// and 3 add 1 and 10 (not above the limit); any other tag leaves the count.
int steppedExchangeCount(int count, int tag, int limit);

// The limit a goods cell tells: the text of "@match_shop_1" for goods type 0, of "@match_shop_2"
// for type 1, with the remaining count as {0}; "" for any other type.
std::string goodsLimitText(int goodsType, int remaining);

}  // namespace ladder_rules
