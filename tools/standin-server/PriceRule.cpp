// The "price" rule: a purchase, a sale or an upgrade takes its price from what the player holds
// and gives what it brings. The price is the tables' for what the option "for" names (the rum
// of the market, a building's level, a speed-up, a card's evolution, a sale, a shop's goods); the options
// "pay" ({currency: amount}) and "gain" ({currency: amount} or a list of awards) add fixed
// amounts of their own. A player who holds less than the price is refused (error 4).

#include <algorithm>
#include <ctime>
#include <map>

#include "tools/standin-server/Ledger.h"
#include "tools/standin-server/ScenarioRules.h"

namespace standin {

using nlohmann::json;

namespace {

constexpr char kCastle[] = "castle";
// No shop sells more of one goods at a time.
constexpr long long kMostGoods = 99;

// What a purchase costs and brings, before it is made.
struct Deal {
    std::map<std::string, long long> pay;
    json gain = json::array();
    int error = 0;
};

void addGain(Deal& deal, const std::string& currency, long long amount)
{
    deal.gain.push_back(
        {{"type", Ledger::isBaseCurrency(currency) ? currency : "item"}, {"key", currency}, {"num", amount}});
}

// A level row's "cost": item keys and amounts in two comma lists.
void addCost(Deal& deal, const json& row)
{
    const json& cost = member(row, "cost");
    const std::vector<std::string> keys = splitCommas(toText(member(cost, "item")));
    const std::vector<std::string> amounts = splitCommas(toText(member(cost, "num")));
    for (std::size_t i = 0; i < keys.size() && i < amounts.size(); ++i) {
        if (!keys[i].empty()) {
            deal.pay[keys[i]] += toInteger(json(amounts[i]));
        }
    }
}

// "rmarket.buy_rum": the market row's copper for the rum its level brings.
void buyRum(const RuleCall& call, Deal& deal)
{
    Ledger& ledger = call.ledger;
    const std::string level = toText(ledger.at({"building", "market", "lv"}));
    const json buy = member(ledger.tables().row("building_market.xml", "level", level), "buy");
    long long rum = toInteger(ledger.at({"building", "market", "rum_bonus"}));
    if (rum <= 0) {
        rum = toInteger(member(buy, "get_rum"));
    }
    deal.pay["copper"] += toInteger(member(buy, "cost_copper"));
    addGain(deal, "rum", rum);
}

// "rbuild.up_level" [building]: the level row's cost; the building (the castle: the player)
// rises a level and starts the row's cool-down.
void upgrade(const RuleCall& call, Deal& deal, json& after)
{
    Ledger& ledger = call.ledger;
    const std::string building = call.params.empty() ? std::string() : toText(call.params[0]);
    const bool castle = building == kCastle;
    const long long level =
        castle ? toInteger(ledger.at({"base", "level"})) : toInteger(ledger.at({"building", building, "lv"}));
    const std::string table = "building_" + building + ".xml";
    const json levels = ledger.tables().rows(table);
    const json row = ledger.tables().row(table, "level", std::to_string(level));
    if (building.empty() || !row.is_object() || !ledger.at({"building", building}).is_object()) {
        deal.error = kErrorRefused;
        return;
    }
    if (level >= static_cast<long long>(levels.size())) {
        deal.error = kErrorHighestLevel;
        return;
    }
    const std::string chapter = toText(member(row, "chapter"));
    if ((castle && !chapter.empty() && !ledger.at({"chapters", chapter}).is_object()) ||
        (!castle && level >= toInteger(ledger.at({"base", "level"})))) {
        deal.error = kErrorRefused;
        return;
    }
    addCost(deal, row);
    after = {{"building", building}, {"cooldown", toInteger(member(row, "cooldown"))}};
}

void finishUpgrade(Ledger& ledger, const json& after)
{
    const std::string building = toText(member(after, "building"));
    if (building == kCastle) {
        ledger.raisePlayerLevel();
    } else {
        const long long level = toInteger(ledger.at({"building", building, "lv"})) + 1;
        ledger.set({"building", building, "lv"}, level);
        if (building == "market") {
            // The rum a purchase brings follows the market's level; the level-up shows the rise.
            const json buy = member(ledger.tables().row("building_market.xml", "level", std::to_string(level)), "buy");
            ledger.set({"building", building, "lasttime_rum_bonus"}, ledger.at({"building", building, "rum_bonus"}));
            ledger.set({"building", building, "rum_bonus"}, toInteger(member(buy, "get_rum")));
        }
    }
    ledger.set({"building", building, "lv_cd"}, toInteger(member(after, "cooldown")));
}

// "rbuild.accelerate" [building]: cash for the cool-down left, one a castle-config rate of
// seconds, at least one.
void speedUp(const RuleCall& call, Deal& deal, json& after)
{
    Ledger& ledger = call.ledger;
    const std::string building = call.params.empty() ? std::string() : toText(call.params[0]);
    const long long left = PlayerBook::coolDownLeft(ledger.at({"building", building}), "lv_cd",
                                                    static_cast<long long>(std::time(nullptr)));
    const long long rate =
        std::max(1LL, toInteger(member(ledger.tables().config("building_castle.xml"), "jumpcdcost")));
    if (left <= 0) {
        deal.error = kErrorRefused;
        return;
    }
    deal.pay["cash"] += std::max(1LL, left / rate);
    after = {{"building", building}};
}

// "rcard.evolve" [card, material, "0" copper | "1" cash]: the card row's price; the card
// becomes its evolution at its level and the material card is spent.
void evolve(const RuleCall& call, Deal& deal, json& after)
{
    Ledger& ledger = call.ledger;
    const std::string cardId = call.params.size() > 0 ? toText(call.params[0]) : std::string();
    const std::string materialId = call.params.size() > 1 ? toText(call.params[1]) : std::string();
    const bool perfect = call.params.size() > 2 && toText(call.params[2]) == "1";
    const json& card = ledger.at({"cards", cardId});
    const json& material = ledger.at({"cards", materialId});
    const json row = ledger.tables().row("card.xml", "key", toText(member(card, "key")));
    const json& evo = member(row, "evo");
    if (!card.is_object() || !material.is_object() || cardId == materialId || toInteger(member(evo, "can_evo")) != 1 ||
        toText(member(material, "key")) != toText(member(evo, "evo_material"))) {
        deal.error = kErrorRefused;
        return;
    }
    if (perfect) {
        deal.pay["cash"] += toInteger(member(evo, "evo_perfer_cost"));
    } else {
        deal.pay["copper"] +=
            std::max(0LL, toInteger(member(evo, "evo_basic_cost")) -
                              toInteger(member(material, "level")) * toInteger(member(evo, "evo_add_cost")));
    }
    after = {{"card", cardId}, {"material", materialId}, {"target", toText(member(evo, "evo_target"))}};
}

void finishEvolution(Ledger& ledger, const json& after)
{
    const std::string cardId = toText(member(after, "card"));
    const json card = ledger.at({"cards", cardId});
    const std::string source = toText(member(card, "key"));
    const std::string target = toText(member(after, "target"));
    const int level = static_cast<int>(toInteger(member(card, "level")));
    // The card keeps what it has grown and trained: its figures rise by what its evolution's
    // table row has above its own at its level.
    const json before = Ledger::cardFigures(ledger.tables(), source, level);
    const json figures = Ledger::cardFigures(ledger.tables(), target, level);
    ledger.set({"cards", cardId, "key"}, target);
    for (const auto& figure : figures.items()) {
        if (figure.value().is_number()) {
            const long long rise = toInteger(figure.value()) - toInteger(member(before, figure.key()));
            ledger.set({"cards", cardId, figure.key()}, toInteger(member(card, figure.key())) + rise);
        }
    }
    ledger.remove({"cards", toText(member(after, "material"))});
}

// A shop's goods [key, count]: the row of the option "table" by its key, its "cost" entries paid
// and its "award" entries given count times.
void buyGoods(const RuleCall& call, Deal& deal)
{
    const std::string key = call.params.empty() ? std::string() : toText(call.params[0]);
    const long long count = call.params.size() > 1 ? toInteger(call.params[1]) : 1;
    const json row = call.ledger.tables().row(toText(member(call.options, "table")), "key", key);
    if (!row.is_object() || count < 1 || count > kMostGoods) {
        deal.error = kErrorRefused;
        return;
    }
    for (const json& cost : asList(member(row, "cost"))) {
        const std::string type = toText(member(cost, "type"));
        const std::string currency = Ledger::isBaseCurrency(type) ? type : toText(member(cost, "key"));
        deal.pay[currency] += count * toInteger(member(cost, "num"));
    }
    for (const json& award : asList(member(row, "award"))) {
        json each = award;
        each["num"] = count * toInteger(member(award, "num"));
        deal.gain.push_back(each);
    }
}

// "ritem.sale" [item] and "rcard.deal" [card, "sale" | "mana"]: what the thing sells for.
void sell(const RuleCall& call, Deal& deal, json& after)
{
    Ledger& ledger = call.ledger;
    const std::string id = call.params.empty() ? std::string() : toText(call.params[0]);
    const bool card = call.request == "rcard.deal";
    const json& thing = ledger.at({card ? "cards" : "items", id});
    if (!thing.is_object() || toInteger(member(thing, "lock")) != 0 || toInteger(member(thing, "rcard_id")) != 0 ||
        (card && toInteger(member(thing, "status")) != 0)) {
        deal.error = kErrorRefused;
        return;
    }
    const bool forMana = card && call.params.size() > 1 && toText(call.params[1]) == "mana";
    const long long count = card ? 1 : std::max(1LL, toInteger(member(thing, "num")));
    addGain(deal, forMana ? "mana" : "copper", count * toInteger(member(thing, forMana ? "sale_mana" : "sale_copper")));
    after = {{"remove", json::array({card ? "cards" : "items", id})}};
}

}  // namespace

RuleAnswer priceRule(const RuleCall& call)
{
    RuleAnswer answer;
    Ledger& ledger = call.ledger;
    Deal deal;
    json after;
    const std::string what = toText(member(call.options, "for"));
    if (what == "rum") {
        buyRum(call, deal);
    } else if (what == "upgrade") {
        upgrade(call, deal, after);
    } else if (what == "speed_up") {
        speedUp(call, deal, after);
    } else if (what == "evolve") {
        evolve(call, deal, after);
    } else if (what == "sale") {
        sell(call, deal, after);
    } else if (what == "shop") {
        buyGoods(call, deal);
    } else if (!what.empty()) {
        answer.mistake = "unknown \"for\" \"" + what + "\"";
        return answer;
    }
    const json& pay = member(call.options, "pay");
    const json& gain = member(call.options, "gain");
    if ((!pay.is_null() && !pay.is_object()) || (!gain.is_null() && !gain.is_object() && !gain.is_array())) {
        answer.mistake = "\"pay\" must be an object of amounts, \"gain\" one or a list of awards";
        return answer;
    }
    for (const auto& amount : pay.items()) {
        deal.pay[amount.key()] += toInteger(amount.value());
    }
    if (gain.is_array()) {
        for (const json& award : gain) {
            deal.gain.push_back(award);
        }
    } else {
        for (const auto& amount : gain.items()) {
            addGain(deal, amount.key(), toInteger(amount.value()));
        }
    }
    if (deal.error != 0) {
        answer.error = deal.error;
        return answer;
    }
    for (const auto& [currency, amount] : deal.pay) {
        if (ledger.holding(currency) < amount) {
            answer.error = kErrorCannotPay;
            return answer;
        }
    }
    for (const auto& [currency, amount] : deal.pay) {
        ledger.take(currency, amount);
    }
    for (const json& award : deal.gain) {
        ledger.give(award);
    }
    if (what == "upgrade") {
        finishUpgrade(ledger, after);
    } else if (what == "speed_up") {
        ledger.set({"building", toText(member(after, "building")), "lv_cd"}, 0);
    } else if (what == "evolve") {
        finishEvolution(ledger, after);
    } else if (what == "sale") {
        const json& path = after["remove"];
        ledger.remove({toText(path[0]), toText(path[1])});
    }
    answer.data["error"] = 0;
    return answer;
}

}  // namespace standin
