// The "island" rule: the island contest as the server keeps it for the player. The island he
// holds (one an offer, won by an island fight) and his garrison card's time are kept by the
// server alone; the lists and the leave follow them.
//
// Option "for": "list" ("island.get_list" [grade, offer]): the entry's rooms with the player's
// island laid over them (status 1, the seconds he has held it, his name) while his holding time
// lasts, every free island named by its guard (option "guard"), and the garrison time left;
// "leave" ("island.leave" [room, offer]): his island is free again and he is paid the room's
// rate a minute held, for the whole minutes he held it, in the offer's kind, answered as
// "add_type" and "add_num" (an island that is not his is refused); "garrison"
// ("island.use_garrison_card"): a garrison card is spent for the entry's "garrison_cd" seconds
// (refused without an island to guard, error 2, or without a card, error 4).

#include <algorithm>

#include "tools/standin-server/Ledger.h"
#include "tools/standin-server/ScenarioRules.h"

namespace standin {

using nlohmann::json;

namespace {

constexpr char kGarrisonCard[] = "medal_4";
constexpr char kGarrison[] = "garrison_cd";
constexpr char kHolding[] = "hold_cd";
constexpr int kRoomHeld = 1;
constexpr int kRoomFree = 0;
constexpr int kNoIslandToGuard = 2;
constexpr char kExpOffer[] = "exp";
constexpr long long kSecondsAMinute = 60;

// The island the player holds in an offer while his holding time lasts; null otherwise.
json holdingOf(const RuleCall& call, const std::string& offer)
{
    const json& held = call.ledger.keptAt({"island", offer});
    return PlayerBook::coolDownLeft(held, kHolding, call.now) > 0 ? held : json();
}

void list(const RuleCall& call, RuleAnswer& answer)
{
    const Ledger& ledger = call.ledger;
    const std::string offer = callParam(call, 1);
    const json held = holdingOf(call, offer);
    const long long garrison = PlayerBook::coolDownLeft(ledger.keptAt({"island"}), kGarrison, call.now);
    const std::string guard = toText(member(call.options, "guard"));
    json rooms = json::array();
    for (json room : asList(member(call.data, "room_list"))) {
        if (!room.is_object()) {
            rooms.push_back(room);
            continue;
        }
        if (held.is_object() && toText(member(room, "room_id")) == toText(member(held, "room"))) {
            const long long most = toInteger(member(held, "most"));
            room["status"] = kRoomHeld;
            room["capture_second"] = most - PlayerBook::coolDownLeft(held, kHolding, call.now);
            room["capture_name"] = ledger.at({"base", "name"});
            room["enmity_uid"] = "";
            room["card_status"] = garrison > 0 ? 1 : 0;
        } else if (toInteger(member(room, "status")) == kRoomFree && !guard.empty()) {
            room["capture_name"] = guard;
        }
        rooms.push_back(room);
    }
    answer.data["room_list"] = rooms;
    answer.data[kGarrison] = garrison;
}

// The offer's table: the experience offer's, or the copper one's.
const char* offerTable(const std::string& offer)
{
    return offer == kExpOffer ? "fightexp.xml" : "fightcoppers.xml";
}

// What leaving pays, as the island's pop-up tells it: the room's rate (its offer row's "copper"
// or "exp", a minute held) times the whole minutes held, in the offer's kind.
void leave(const RuleCall& call, RuleAnswer& answer)
{
    Ledger& ledger = call.ledger;
    const std::string room = callParam(call, 0);
    const std::string offer = callParam(call, 1);
    const json held = holdingOf(call, offer);
    if (!held.is_object() || toText(member(held, "room")) != room) {
        answer.error = kErrorRefused;
        return;
    }
    const long long seconds =
        std::max(0LL, toInteger(member(held, "most")) - PlayerBook::coolDownLeft(held, kHolding, call.now));
    const std::string type = offer == kExpOffer ? "exp" : "copper";
    const json row = ledger.tables().row(offerTable(offer), "room", room);
    const long long earned = std::max(0LL, toInteger(member(row, type))) * (seconds / kSecondsAMinute);
    ledger.keep({"island", offer}, json());
    ledger.give({{"type", type}, {"key", type}, {"num", earned}});
    answer.data["add_type"] = type;
    answer.data["add_num"] = earned;
}

void garrison(const RuleCall& call, RuleAnswer& answer)
{
    Ledger& ledger = call.ledger;
    bool holds = false;
    for (const auto& offer : ledger.keptAt({"island"}).items()) {
        holds = holds || (offer.value().is_object() && holdingOf(call, offer.key()).is_object());
    }
    if (!holds) {
        answer.error = kNoIslandToGuard;
        return;
    }
    if (ledger.holding(kGarrisonCard) < 1) {
        answer.error = kErrorCannotPay;
        return;
    }
    ledger.take(kGarrisonCard, 1);
    const long long seconds = toInteger(member(call.data, kGarrison));
    ledger.keep({"island", kGarrison}, seconds);
    answer.data[kGarrison] = seconds;
}

}  // namespace

void keepIslandWon(Ledger& ledger, const std::string& offer, const std::string& room)
{
    const long long most = toInteger(member(ledger.tables().config(offerTable(offer)), "max_time"));
    ledger.keep({"island", offer}, {{"room", room}, {"most", most}, {kHolding, most}});
}

RuleAnswer islandRule(const RuleCall& call)
{
    RuleAnswer answer;
    const std::string what = toText(member(call.options, "for"));
    if (what == "list") {
        list(call, answer);
    } else if (what == "leave") {
        leave(call, answer);
    } else if (what == "garrison") {
        garrison(call, answer);
    } else {
        answer.mistake = "\"for\" must be \"list\", \"leave\" or \"garrison\"";
        return answer;
    }
    if (answer.error == 0) {
        answer.data["error"] = 0;
    }
    return answer;
}

}  // namespace standin
