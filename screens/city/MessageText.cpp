/*
 * Fills a message template with the values of its data object. formatMessageText walks the data's
 * members and picks a rule by member name: an age for "time", a list of awards for names
 * containing "award_list", and plain text for the rest. Fixed words and names come from the text
 * lookup, card and item tables, so the functions keep no state and the caller supplies the current
 * time.
 */
#include "screens/city/MessageText.h"

#include "base/TDLog.h"
#include "data/CardTables.h"
#include "data/ItemTables.h"
#include "foundation/GameUtils.h"
#include "foundation/TextLookup.h"
#include "shell/kit/GameResources.h"

namespace {

constexpr char kMessageTextView[] = "messages";
constexpr int kMinute = 60;
constexpr int kHour = 3600;
constexpr int kDay = 86400;
constexpr int kNamedMessageType = 1;

// Text without the placeholder is left unchanged, so data may carry members the template does not
// use.
void replaceFirst(std::string& text, const std::string& placeholder, const std::string& value)
{
    const std::size_t at = text.find(placeholder);
    if (at != std::string::npos) {
        text.replace(at, placeholder.size(), value);
    }
}

// Left to right, the search going on after each inserted value, so a value holding its own
// placeholder is not filled again.
void replaceEvery(std::string& text, const std::string& placeholder, const std::string& value)
{
    for (std::size_t at = text.find(placeholder); at != std::string::npos;
         at = text.find(placeholder, at + value.size())) {
        text.replace(at, placeholder.size(), value);
    }
}

std::string awardName(const RecordView& award)
{
    const std::string type = award["type"].asText();
    const std::string key = award["key"].asText();
    // A resource is named by its type alone, so type "gold" looks up "@gold_name". Cards and items
    // need the key to find their table row, whose name is itself passed through the text lookup.
    switch (classifyAwardType(type)) {
        case kAwardKindResource:
            return lookUpText("@" + type + "_name");
        case kAwardKindCard:
            return lookUpText(cardRowOrEmpty(kMessageTextView, key).name);
        case kAwardKindItem: {
            const RecordView row = RecordView(ItemTable)[key];
            if (row.isNull()) {
                tide::logMessage("%s: no item row for key '%s'", kMessageTextView, key.c_str());
            }
            return lookUpText(row["name"].asText());
        }
        default:
            return std::string();
    }
}

std::string plainValueText(const RecordView& value, int typeId)
{
    // For message type 1 the value is part of a text key: "gold" becomes "@gold_name". For other
    // types it is used as it stands. An empty result falls back to the value read as an integer.
    const std::string text = typeId == kNamedMessageType ? lookUpText("@" + value.asText() + "_name") : value.asText();
    return text.empty() ? std::to_string(value.asInt()) : text;
}

}  // namespace

std::string messageAgeText(int time, int now)
{
    // Widened before subtracting, so two distant int times cannot overflow. A time later than now
    // gives a negative age and falls into the first case.
    const long long elapsed = static_cast<long long>(now) - time;
    if (elapsed <= kMinute) {
        return lookUpText("one_minute");
    }
    // Upper bounds are inclusive and division rounds down: 60 seconds still gives the fixed
    // one-minute text, 61 gives 1 minute, 3600 gives 60 minutes, 3601 gives 1 hour, 86400 gives 24
    // hours and 86401 gives 1 day.
    if (elapsed <= kHour) {
        return std::to_string(elapsed / kMinute) + lookUpText("minute");
    }
    if (elapsed <= kDay) {
        return std::to_string(elapsed / kHour) + lookUpText("hour");
    }
    return std::to_string(elapsed / kDay) + lookUpText("day");
}

std::string messageAwardsText(const RecordView& list)
{
    std::string text;
    // Spaced so that a player reads each award apart: "Copper x1200, Iron Ingot x3".
    for (unsigned i = 0; i < list.size(); ++i) {
        if (i > 0) {
            text += ", ";
        }
        const RecordView award = list.at(i);
        if (classifyAwardType(award["type"].asText()) == kAwardKindUnknown) {
            continue;
        }
        text += awardName(award) + " x" + std::to_string(award["num"].asInt());
    }
    return text;
}

std::string formatMessageText(const std::string& messageTemplate, const RecordView& data, int typeId, int now)
{
    std::string text = messageTemplate;
    const JsonCore::Object& members = data.asObject();
    for (auto it = members.getBegin(); it != members.getEnd(); ++it) {
        // A member "name" fills "%name%". A placeholder with no matching member stays in the text.
        const std::string placeholder = "%" + it->first + "%";
        const RecordView value(it->second);
        if (it->first == "time") {
            // Matches anywhere in the name, so a member called "award_list_2" is also written out
            // as awards.
            replaceFirst(text, placeholder, messageAgeText(value.asInt(), now));
        } else if (it->first.find("award_list") != std::string::npos) {
            replaceFirst(text, placeholder, messageAwardsText(value));
        } else {
            replaceEvery(text, placeholder, plainValueText(value, typeId));
        }
    }
    return text;
}
