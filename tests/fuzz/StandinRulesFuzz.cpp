// The stand-in server's scenario rules on what a client or a scenario may hand them: the first
// byte picks a rule and its options; the rest is a player record and the call's parameters (two
// JSON texts on either side of the first line break) or, for a byte of 0, a design table's XML.
// Whatever the shapes, a rule answers or refuses, and the table reader reads or refuses.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "tests/fuzz/FuzzSupport.h"
#include "tools/standin-server/DesignTables.h"
#include "tools/standin-server/ScenarioRules.h"

namespace {

using nlohmann::json;

// One row of the table below: the request's name, and the text of the rule that goes into its
// entry under "$rule". The strings are kept as raw literals and parsed anew on each run.
struct RuleUse {
    const char* request;
    const char* rule;
    // Rows that give just two strings fall back to this bare success reply.
    const char* data = R"({"error": 0})";  // the entry's own data, which some rules read
};

// A row is picked by the first byte modulo the number of rows, so adding, removing or moving a row
// changes what stored inputs exercise. With the 25 rows here, byte 1 takes rmission.sweep and byte
// 25 takes rmission.attack, since byte 0 goes to the table reader.
const RuleUse kUses[] = {
    {"rmission.attack", R"({"name": "fight", "fight": "mission"})"},
    {"rmission.sweep", R"({"name": "fight", "fight": "sweep"})"},
    {"monster.attack", R"({"name": "fight", "fight": "monster"})"},
    {"rarena.fight", R"({"name": "fight", "fight": "arena", "outcome": "lost", "pay": {"energy": 1}})"},
    {"rdock.attack_raid", R"({"name": "fight", "fight": "raid", "awards": [{"type": "card", "key": "card_1001",
                              "num": 2}]})"},
    {"island.do_fight", R"({"name": "fight", "fight": "island"})"},
    {"rplayer.set_lineup", R"("lineup")"},
    {"rmarket.buy_rum", R"({"name": "price", "for": "rum"})"},
    {"rbuild.up_level", R"({"name": "price", "for": "upgrade"})"},
    {"rbuild.accelerate", R"({"name": "price", "for": "speed_up"})"},
    {"rcard.evolve", R"({"name": "price", "for": "evolve"})"},
    {"rcard.deal", R"({"name": "price", "for": "sale"})"},
    {"rmatch.buy", R"({"name": "price", "for": "shop", "table": "match_shop.xml"})"},
    {"shop.sbuy", R"({"name": "price", "pay": {"gold": 20, "key_sunken": 2}, "gain": {"energy": 90}})"},
    {"rcard.draw", R"({"name": "price", "for": "draw"})"},
    {"rdock.gain_raid", R"({"name": "price", "for": "spoils"})"},
    {"rdock.accelerate_raid", R"({"name": "price", "for": "raid_pass"})"},
    {"monster.gain_award", R"({"name": "price", "gain": "award_list"})",
     R"({"error": 0, "award_list": [{"type": "copper", "num": 800}, {"type": "item", "key": "windbottle", "num": 2},
         {"type": "castle_exp", "num": 15}, {"type": "card", "key": "card_1001", "num": 1}]})"},
    {"island.get_list", R"({"name": "island", "for": "list", "guard": "Black Finn"})",
     R"({"error": 0, "room_list": [{"room_id": "4", "status": 0}, {"room_id": "5", "status": 2}, 7]})"},
    {"island.leave", R"({"name": "island", "for": "leave"})", R"({"error": 0, "add_type": "copper", "add_num": 150})"},
    {"island.use_garrison_card", R"({"name": "island", "for": "garrison"})", R"({"error": 0, "garrison_cd": 7200})"},
    {"island.do_fight", R"({"name": "fight", "fight": "island"})",
     R"({"error": 0, "add_type": "exp", "add_num": 1500})"},
    {"rarena.refurbish", R"([{"name": "price", "pay": {"cash": 10}}, {"name": "standing", "board": "arena"}])",
     R"({"error": 0, "opp_list": [{"uid": "10001", "rank": 512}, {"uid": "2", "rank": 500}, null]})"},
    {"rmatch.init", R"({"name": "standing", "board": "ladder"})",
     R"({"error": 0, "opp_list": [{"uid": "1", "rank": 36}, {"uid": "10001", "rank": 37}]})"},
    {"rdock.raid", R"({"name": "price", "for": "raid"})"},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Both the read of data[0] and the size - 1 below need at least one byte.
    if (size == 0) {
        return 0;
    }
    // The length is passed along, so zero bytes inside the input stay part of the text.
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] == 0) {
        json table;
        std::string error;
        standin::DesignTables::fromXml(text, table, error);
        return 0;
    }
    // Built once, since every input uses the same design tables. The object lives on between
    // inputs, which is why each run first hands it a player record of its own.
    static standin::ScenarioRules rules(HARBOUR_DESIGN_TABLES);
    const RuleUse& use = kUses[data[0] % (sizeof(kUses) / sizeof(kUses[0]))];
    // Without a line break the cut is npos: the whole text becomes the record and the parameters
    // are an empty array.
    const std::size_t cut = text.find('\n');
    // With exceptions turned off, malformed JSON comes back as a discarded value, which has to be
    // replaced before it goes into another value.
    const json record = json::parse(text.substr(0, cut), nullptr, false);
    json params = cut == std::string::npos ? json::array() : json::parse(text.substr(cut + 1), nullptr, false);
    // The rules get an array in every case: 5 becomes [5], and text that does not parse becomes
    // [null].
    if (!params.is_array()) {
        params = json::array({params.is_discarded() ? json() : params});
    }
    // The record goes in as the answer to rplayer.init before the rule runs, so the rule has a
    // player to work on; an unreadable record is sent as null.
    rules.served("rplayer.init", json::array(), {{"code", 0}, {"data", record.is_discarded() ? json() : record}});
    // These two parses do throw, so a typing error in kUses shows up as a crash of the target and
    // not as a refused input.
    json entry = {{"$rule", json::parse(use.rule)}, {"code", 0}, {"data", json::parse(use.data)}};
    std::string error;
    if (rules.apply(use.request, params, entry, error)) {
        // The directive is copied out before it is erased, because served takes it as a separate
        // argument and the entry without it.
        const json kept = entry.contains(standin::kKeepDirective) ? entry[standin::kKeepDirective] : json();
        entry.erase(standin::kKeepDirective);
        rules.served(use.request, params, entry, kept);
    }
    return 0;
}
