/*
 * Turns three rule files into three JSON tables, one loader per file. Friend rules are a single
 * nested record, bosses are keyed rows beside a shared config, and ally rules are plain arrays in
 * file order. An early return for a missing root ends only that file's loader, so the remaining
 * tables still fill.
 */
#include "data/FriendTables.h"

#include "data/TableFields.h"
#include "data/TableStore.h"
#include "data/TableXml.h"

JsonCore::Object FriendTable;
JsonCore::Object FriendBossTable;
JsonCore::Object AllyTable;

using tinyxml2::XMLElement;

namespace {

// Flattens the nested "match" and "aid" sections into one object, so "max_match" and "max_aid" sit
// beside "max_friend". The limits are kept as texts and must be converted before any arithmetic.
JsonCore::Object readFriendRules(XMLElement* rules)
{
    XMLElement* match = childElement(rules, "match");
    XMLElement* aid = childElement(rules, "aid");
    JsonCore::Object friendRules;
    friendRules["max_friend"] = JsonCore::Value(textOf(rules, "max_friend"));
    friendRules["max_match"] = JsonCore::Value(textOf(match, "max_match"));
    // The award lies two levels below the match section, as match > win_award > award, whereas the
    // aid award and cost below are direct children of "aid".
    friendRules["win_award"] = awardOf(childElement(childElement(match, "win_award"), "award"), AwardNum::kText);
    friendRules["loss_award"] = awardOf(childElement(childElement(match, "loss_award"), "award"), AwardNum::kText);
    friendRules["max_aid"] = JsonCore::Value(textOf(aid, "max_aid"));
    friendRules["award"] = awardOf(childElement(aid, "award"), AwardNum::kText);
    friendRules["cost"] = awardOf(childElement(aid, "cost"), AwardNum::kText);
    return friendRules;
}

void loadFriendRules()
{
    TableDocument document("friend.xml");
    // Every top-level element from the first "friend" on is a rules record; the last wins.
    for (XMLElement* rules = document.root("friend"); rules != nullptr; rules = rules->NextSiblingElement()) {
        // The whole record is replaced, not merged: a field missing from the last element is not
        // filled in from an earlier one.
        FriendTable["friend"] = JsonCore::Value(readFriendRules(rules));
    }
}

void loadFriendBosses()
{
    TableDocument document("friend_boss.xml");
    XMLElement* root = document.root("friend_boss");
    if (root == nullptr) {
        return;
    }
    XMLElement* config = childElement(root, "config");
    // The reference is used only in the loop below, before "boss_list" is added to the same table,
    // so nothing here depends on entries staying in place when another is inserted.
    JsonCore::Value& bossConfig = FriendBossTable["config"];
    for (const char* name : {"triple_cost", "rate_add", "award_cycle", "award_area"}) {
        bossConfig[name] = JsonCore::Value(intOf(config, name));
    }
    forEachRow(childElement(root, "boss_list"), "boss", [](XMLElement* boss) {
        std::string key;
        // A boss without a usable key is left out and the rows after it still load. The key is
        // fetched first because it names the entry the finished row goes into.
        if (!rowKeyOf(boss, "key", "friend_boss.xml", key)) {
            return;
        }
        // Type, key and number sit directly on "show_award", with no inner "award" element. The
        // number is an integer, unlike the text award numbers in the friend and ally tables.
        XMLElement* showAward = childElement(boss, "show_award");
        JsonCore::Object award;
        award["type"] = JsonCore::Value(textOf(showAward, "type"));
        award["key"] = JsonCore::Value(textOf(showAward, "key"));
        award["num"] = JsonCore::Value(intOf(showAward, "num"));
        JsonCore::Object row;
        row["card_key"] = JsonCore::Value(textOf(boss, "card_key"));
        row["show_award"] = JsonCore::Value(award);
        row["show_bg"] = JsonCore::Value(textOf(boss, "show_bg"));
        row["fight_bg"] = JsonCore::Value(textOf(boss, "fight_bg"));
        // The row does not carry its own key. Code that takes a boss out of the list must remember
        // the key it was found under.
        FriendBossTable["boss_list"][key] = JsonCore::Value(row);
    });
}

// The rows under root/listName named rowName, each with "index", the text fields and,
// when withAward, the award of its "award" element.
JsonCore::Array readAllyRows(XMLElement* root, const char* listName, const char* rowName,
                             std::initializer_list<const char*> textFields, bool withAward)
{
    // An array keeps file order and repeated rows. Nothing is keyed by "index", so finding an
    // entry by its index means searching the array.
    JsonCore::Array rows;
    forEachRow(childElement(root, listName), rowName, [&](XMLElement* element) {
        JsonCore::Object row;
        for (const char* field : textFields) {
            row[field] = JsonCore::Value(textOf(element, field));
        }
        if (withAward) {
            row["award"] = awardOf(childElement(element, "award"), AwardNum::kText);
        }
        rows.pushBack(JsonCore::Value(row));
    });
    return rows;
}

void loadAllyRules()
{
    TableDocument document("ally.xml");
    XMLElement* root = document.root("ally");
    if (root == nullptr) {
        return;
    }
    // The last argument leaves out "award" here, so these rows hold just the two listed texts. The
    // level awards and VIP awards below ask for it.
    AllyTable["num_config"] = JsonCore::Value(readAllyRows(root, "num_config", "ally_num", {"index", "vip_lv"}, false));
    AllyTable["lv_awards"] = JsonCore::Value(readAllyRows(root, "lv_awards", "lv_award", {"index", "unlocklv"}, true));
    AllyTable["vip_awards"] =
        JsonCore::Value(readAllyRows(root, "vip_awards", "vip_award", {"index", "unlocklv"}, true));
}

}  // namespace

void loadFriendTables()
{
    loadFriendRules();
    loadFriendBosses();
    loadAllyRules();
}

void clearFriendTables()
{
    clearObjectTable(FriendTable);
    clearObjectTable(FriendBossTable);
    clearObjectTable(AllyTable);
}
