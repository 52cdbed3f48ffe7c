// The "price" rule: a purchase, a sale or an upgrade takes its price from what the player holds
// and gives what it brings. The price is the tables' for what the option "for" names (the rum
// of the market, a building's level, a speed-up, a card's evolution, a sale, a shop's goods, a
// summon, a raid, its spoils or its passage); the options "pay" ({currency: amount}) and "gain"
// ({currency: amount}, a list of awards, or the name of the entry's list of awards that the
// reply shows, such as "award_list") add amounts of their own. A player who holds less than the
// price is refused (error 4).

#include <algorithm>
#include <limits>
#include <map>

#include "tools/standin-server/AwardClaims.h"
#include "tools/standin-server/Ledger.h"
#include "tools/standin-server/ScenarioRules.h"

namespace standin {

using nlohmann::json;

namespace {

constexpr char kCastle[] = "castle";
// No shop sells more of one goods at a time.
constexpr long long kMostGoods = 99;
// The shop tabs' goods whose price rises by its own with every purchase.
constexpr long long kRisingCostType = 3;
// Where the server keeps the goods prices purchases raised, and the request that lists them.
constexpr char kGoodsPrices[] = "goods_prices";
constexpr char kShopPrices[] = "shop.get_new_price";

// What a purchase costs and brings, before it is made, and what its reply shows of it.
struct Deal {
    std::map<std::string, long long> pay;
    json gain = json::array();
    json data = json::object();
    int error = 0;
};

// The summon slot drawn one card or ten at a time, whose draws are counted.
constexpr char kCountedSlot[] = "slot_4";
constexpr long long kSecondsAnHour = 3600;
// What passes a raid's enemies besides the target's retreat price.
constexpr char kWindBottle[] = "windbottle";
// The raid targets' table, and a target's status in the dock's "raid_targets".
constexpr char kRaidTargets[] = "dock_raid_target_new.xml";
constexpr long long kTargetFree = 0;
constexpr long long kTargetRaided = 1;
constexpr long long kTargetSunk = 2;
constexpr long long kWhole = 100;

void addGain(Deal& deal, const std::string& currency, long long amount)
{
    deal.gain.push_back(
        {{"type", Ledger::isBaseCurrency(currency) ? currency : "item"}, {"key", currency}, {"num", amount}});
}

// The copper of a level row's "cost" (item keys and amounts in two comma lists): the one part of
// it that the upgrade screens show and check, and so the one the player is asked for.
void addCopperCost(Deal& deal, const json& row)
{
    const json& cost = member(row, "cost");
    const std::vector<std::string> keys = splitCommas(toText(member(cost, "item")));
    const std::vector<std::string> amounts = splitCommas(toText(member(cost, "num")));
    for (std::size_t i = 0; i < keys.size() && i < amounts.size(); ++i) {
        if (keys[i] == "copper") {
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
    addCopperCost(deal, row);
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
    const long long left = PlayerBook::coolDownLeft(ledger.at({"building", building}), "lv_cd", call.now);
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

// The goods a shop's tables sell under a key: the row of the first of the option "table" (one
// table or a list of them) that has it; null when none does.
json goodsRow(const RuleCall& call, const std::string& key)
{
    for (const json& table : asList(member(call.options, "table"))) {
        json row = call.ledger.tables().row(toText(table), "key", key);
        if (row.is_object()) {
            return row;
        }
    }
    return json();
}

// An amount of one goods, held where count times it cannot overflow (prices come from outside).
long long goodsAmount(long long amount)
{
    return std::clamp(amount, std::numeric_limits<long long>::min() / kMostGoods,
                      std::numeric_limits<long long>::max() / kMostGoods);
}

// A row's price and award entries: the honour shop's rows hold them at once, the shop tabs' rows
// below "price" and "sale".
json rowEntries(const json& row, const char* outer, const char* inner)
{
    const json& direct = member(row, inner);
    return asList(direct.is_null() ? member(member(row, outer), inner) : direct);
}

// The price the player was shown for a shop's goods: the one a purchase left (kept), or the
// shop's price list as he last saw it, or none (0).
long long shownGoodsPrice(const RuleCall& call, const std::string& key)
{
    const json& kept = call.ledger.keptAt({kGoodsPrices, key});
    if (kept.is_number()) {
        return toInteger(kept);
    }
    const json listed = member(member(call.book.shown(kShopPrices), "new_price_list"), key);
    return listed.is_null() ? 0 : toInteger(listed);
}

// A shop's goods [key, count]: the row of the option "table" by its key, its "cost" entries paid
// and its "award" entries given count times. A goods the player was shown another price for
// costs that price in its currency (the first cost entry). Its price then rises: by the option
// "rise", or by the row's own cost for goods of the rising kind; the reply tells the next price.
void buyGoods(const RuleCall& call, Deal& deal, json& after)
{
    const std::string key = call.params.empty() ? std::string() : toText(call.params[0]);
    const long long count = call.params.size() > 1 ? toInteger(call.params[1]) : 1;
    const json row = goodsRow(call, key);
    if (!row.is_object() || count < 1 || count > kMostGoods) {
        deal.error = kErrorRefused;
        return;
    }
    after = {{"goods", key}};
    // The honour shop counts what is still buyable of each goods ("match" "shop_info"): a purchase
    // spends it, and more than is left is refused.
    const json& left = call.ledger.at({"module", "match", "shop_info", key});
    if (left.is_number()) {
        if (toInteger(left) < count) {
            deal.error = kErrorRefused;
            return;
        }
        after["left"] = toInteger(left) - count;
    }
    const json costs = rowEntries(row, "price", "cost");
    const long long shown = shownGoodsPrice(call, key);
    long long firstCost = 0;
    for (std::size_t i = 0; i < costs.size(); ++i) {
        const json& cost = costs[i];
        const std::string type = toText(member(cost, "type"));
        const std::string currency = Ledger::isBaseCurrency(type) ? type : toText(member(cost, "key"));
        const long long each = goodsAmount(i == 0 && shown > 0 ? shown : toInteger(member(cost, "num")));
        deal.pay[currency] = addHeld(deal.pay[currency], count * each);
        firstCost = i == 0 ? each : firstCost;
    }
    for (const json& award : rowEntries(row, "sale", "award")) {
        json each = award;
        each["num"] = count * goodsAmount(toInteger(member(award, "num")));
        deal.gain.push_back(each);
    }
    long long rise = goodsAmount(toInteger(member(call.options, "rise")));
    if (rise <= 0 && toInteger(member(row, "cost_type")) == kRisingCostType && !costs.empty()) {
        rise = goodsAmount(toInteger(member(costs[0], "num")));
    }
    if (rise > 0 && !costs.empty()) {
        const long long next = addHeld(firstCost, count * rise);
        deal.data["next_price"] = next;
        after["price"] = next;
    }
}

// "shop.get_new_price": the entry's "new_price_list" with the prices purchases have raised.
void shopPrices(const RuleCall& call, Deal& deal)
{
    json prices = member(call.data, "new_price_list");
    if (!prices.is_object()) {
        prices = json::object();
    }
    for (const auto& kept : call.ledger.keptAt({kGoodsPrices}).items()) {
        if (kept.value().is_number()) {
            prices[kept.key()] = kept.value();
        }
    }
    deal.data["new_price_list"] = prices;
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

// "rcard.draw" [slot, free 1 | paid 0, count 1 | 10]: a free draw spends one of the slot's free
// draws and starts its cool-down (the row's hours); a paid one costs the row's first price, a
// currency price count times; the counted slot counts every card drawn. The reply tells the
// whole "free_slot_info", as the client takes it.
void draw(const RuleCall& call, Deal& deal, json& after)
{
    Ledger& ledger = call.ledger;
    const std::string slot = callParam(call, 0);
    const bool free = callParam(call, 1) == "1";
    const long long count = toInteger(json(callParam(call, 2)));
    json row;
    for (const json& candidate : ledger.tables().rows("summon.xml")) {
        row = toText(member(candidate, "key")) == slot ? candidate : row;
    }
    json slots = PlayerBook::asServed(ledger.at({"base", "free_slot_info"}), call.now);
    if (!slots.is_object()) {
        slots = json::object();
    }
    json state = slots.contains(slot) && slots[slot].is_object() ? slots[slot] : json::object();
    if (!row.is_object() || (count != 1 && count != 10)) {
        deal.error = kErrorRefused;
        return;
    }
    if (free) {
        if (count != 1 || state.empty() || toInteger(member(state, "num")) >= toInteger(member(state, "free")) ||
            toInteger(member(state, "cd")) > 0) {
            deal.error = kErrorRefused;
            return;
        }
        state["num"] = toInteger(member(state, "num")) + 1;
        state["cd"] = toInteger(member(row, "hour")) * kSecondsAnHour;
    } else {
        const json cost = asList(member(member(row, "choose_cost"), "cost")).empty()
                              ? json()
                              : asList(member(member(row, "choose_cost"), "cost"))[0];
        const std::string type = toText(member(cost, "type"));
        if (Ledger::isBaseCurrency(type)) {
            deal.pay[type] += count * toInteger(member(cost, "num"));
        } else if (!type.empty()) {
            deal.pay[toText(member(cost, "key"))] += toInteger(member(cost, "num"));
        }
    }
    if (slot == kCountedSlot) {
        if (!state.contains("free")) {
            state["free"] = toInteger(member(row, "free"));
        }
        state["times"] = toInteger(member(state, "times")) + count;
    }
    if (!state.empty()) {
        slots[slot] = state;
        after = {{"slots", slots}};
    }
}

// The raid target the dock raided last, from the target table.
json raidedTarget(Ledger& ledger)
{
    return ledger.tables().row(kRaidTargets, "key", toText(ledger.at({"building", "dock", "raid_target_key"})));
}

// "rdock.raid" [slot]: the ship at that slot of the dock's targets is raided: marked under way,
// her key the raid's "raid_target_key" (whose cargo the encounter shows and the spoils pay) and
// her row's sailing time the raid's cool-down; the last raid's encounter is over. A slot without
// a ship of the table, a ship raided or sunk, or a raid while another is under way or its spoils
// wait, is refused.
void raid(const RuleCall& call, Deal& deal, json& after)
{
    Ledger& ledger = call.ledger;
    const std::string slot = callParam(call, 0);
    const json& targets = ledger.at({"building", "dock", "raid_targets"});
    const json& target = member(targets, slot);
    const std::string key = toText(member(target, "key"));
    const json row = key.empty() ? json() : ledger.tables().row(kRaidTargets, "key", key);
    bool underWay = false;
    for (const auto& other : targets.items()) {
        underWay = underWay || toInteger(member(other.value(), "status")) == kTargetRaided;
    }
    if (!row.is_object() || toInteger(member(target, "status")) != kTargetFree || underWay) {
        deal.error = kErrorRefused;
        return;
    }
    // The client takes the targets whole, as they come.
    json raided = targets;
    raided[slot]["status"] = kTargetRaided;
    after = {{"raid_targets", raided}, {"key", key}, {"time", toInteger(member(row, "time"))}};
}

void startRaid(Ledger& ledger, const json& after)
{
    ledger.set({"building", "dock", "raid_targets"}, after["raid_targets"]);
    ledger.set({"building", "dock", "raid_target_key"}, after["key"]);
    ledger.set({"building", "dock", "raid_cd"}, after["time"]);
    for (const char* outcome : {"meet_player", "raid_battle_result", "raid_can_gain"}) {
        ledger.set({"building", "dock", outcome}, 0);
    }
}

// "rdock.gain_raid": the raided target's cargo as its row shows it (its base and item awards),
// less the share a fled encounter or a lost fight cost; the raided ship is done with and the
// others free for the next raid. Nothing to collect is refused.
void spoils(const RuleCall& call, Deal& deal, json& after)
{
    Ledger& ledger = call.ledger;
    const json& dock = ledger.at({"building", "dock"});
    const json row = raidedTarget(ledger);
    const long long met = toInteger(member(dock, "meet_player"));
    const long long settled = toInteger(member(dock, "raid_battle_result"));
    if (!row.is_object() ||
        !((met == 1 && settled != 0) || (met == 0 && toInteger(member(dock, "raid_can_gain")) == 1))) {
        deal.error = kErrorRefused;
        return;
    }
    long long lost = 0;
    if (met == 1 && settled == kRaidFled) {
        lost = toInteger(member(row, "flee_ratio"));
    } else if (met == 1 && settled == kRaidLost) {
        lost = toInteger(member(row, "lost_ratio"));
    }
    json shown = json::array();
    for (const char* part : {"base_award", "item_award"}) {
        for (const json& award : asList(member(member(row, part), "award"))) {
            json paid = award;
            paid["num"] = toInteger(member(award, "num")) * (kWhole - std::clamp(lost, 0LL, kWhole)) / kWhole;
            deal.gain.push_back(paid);
            shown.push_back(paid);
        }
    }
    deal.data["award_list"] = shown;
    json targets = member(dock, "raid_targets");
    for (auto& target : targets.items()) {
        if (target.value().is_object() && toText(member(target.value(), "key")) == toText(member(row, "key"))) {
            target.value()["status"] = kTargetSunk;
        }
    }
    after = {{"raid_targets", targets}};
}

// "rdock.accelerate_raid": a wind bottle and the raided target's first retreat price carry the
// ships past the enemy; the encounter is settled and the spoils come home whole.
void passRaid(const RuleCall& call, Deal& deal)
{
    Ledger& ledger = call.ledger;
    const json row = raidedTarget(ledger);
    const json& dock = ledger.at({"building", "dock"});
    if (!row.is_object() || toInteger(member(dock, "meet_player")) != 1 ||
        toInteger(member(dock, "raid_battle_result")) != 0) {
        deal.error = kErrorRefused;
        return;
    }
    deal.pay[kWindBottle] += 1;
    const json queue = asList(member(member(row, "retreat_cost"), "queue"));
    if (!queue.empty()) {
        const std::string type = toText(member(queue[0], "type"));
        deal.pay[Ledger::isBaseCurrency(type) ? type : toText(member(queue[0], "key"))] +=
            toInteger(member(queue[0], "num"));
    }
}

}  // namespace

RuleAnswer priceRule(const RuleCall& call)
{
    RuleAnswer answer;
    Ledger& ledger = call.ledger;
    Deal deal;
    Claim claim;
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
        buyGoods(call, deal, after);
    } else if (what == "shop_prices") {
        shopPrices(call, deal);
    } else if (what == "draw") {
        draw(call, deal, after);
    } else if (what == "raid") {
        raid(call, deal, after);
    } else if (what == "spoils") {
        spoils(call, deal, after);
    } else if (what == "raid_pass") {
        passRaid(call, deal);
    } else if (what == "compass") {
        settleCompass(ledger, call.now);
    } else if (findClaim(call, what, claim)) {
        deal.error = claim.error;
        deal.gain.insert(deal.gain.end(), claim.awards.begin(), claim.awards.end());
        deal.data.update(claim.data);
        for (const auto& [currency, amount] : claim.pay) {
            deal.pay[currency] += amount;
        }
    } else if (!what.empty()) {
        answer.mistake = "unknown \"for\" \"" + what + "\"";
        return answer;
    }
    const json& pay = member(call.options, "pay");
    const json& gain = member(call.options, "gain");
    if ((!pay.is_null() && !pay.is_object()) ||
        (!gain.is_null() && !gain.is_object() && !gain.is_array() && !gain.is_string())) {
        answer.mistake =
            "\"pay\" must be an object of amounts, \"gain\" one, a list of awards or the name of the entry's list";
        return answer;
    }
    for (const auto& amount : pay.items()) {
        deal.pay[amount.key()] += toInteger(amount.value());
    }
    if (gain.is_array() || gain.is_string()) {
        for (const json& award : gain.is_string() ? asList(member(call.data, gain.get<std::string>())) : gain) {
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
    // An award of no kind the player can hold is a table's or the scenario's mistake, not items.
    const json unknown = unknownAward(deal.gain);
    if (!unknown.is_null()) {
        answer.mistake = "an award of a type no award kind knows: " + unknown.dump();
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
    } else if (what == "draw" && after.contains("slots")) {
        ledger.set({"base", "free_slot_info"}, after["slots"]);
    } else if (what == "raid") {
        startRaid(ledger, after);
    } else if (what == "spoils") {
        ledger.set({"building", "dock", "raid_targets"}, after["raid_targets"]);
    } else if (what == "raid_pass") {
        ledger.set({"building", "dock", "raid_battle_result"}, kRaidWon);
    } else if (what == "shop") {
        if (after.contains("price")) {
            ledger.keep({kGoodsPrices, toText(after["goods"])}, after["price"]);
        }
        if (after.contains("left")) {
            ledger.set({"module", "match", "shop_info", toText(after["goods"])}, after["left"]);
        }
    }
    markClaimed(ledger, claim);
    answer.data = deal.data;
    answer.data["error"] = 0;
    return answer;
}

}  // namespace standin
