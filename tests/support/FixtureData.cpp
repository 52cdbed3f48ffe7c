/*
 * Fills the process-wide design tables, text map and live player record that screens read.
 * PlayerRecordBuilder gathers a reply's data as JSON; build() turns it into a record through the
 * game's own loader, and install() copies that over the live one. Since all of this is shared
 * state, clearFixtureData() empties it, both for the registered reset and for clearDemoData().
 */
#include "tests/support/FixtureData.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <utility>

#include "data/TableStages.h"
#include "data/TextMap.h"
#include "foundation/TextLookup.h"
#include "state/player/ReplyMerge.h"
#include "state/scene/PlayerLoadData.h"
#include "tests/support/ContentTexts.h"
#include "tests/support/FileSandbox.h"
#include "tests/support/SingletonResets.h"

namespace tide::test {

namespace {

void clearFixtureData()
{
    for (int i = 0; i < kGameTableClearCount; ++i) {
        kGameTableClears[i]();
    }
    textMap.clear();
    setTextLookup(nullptr);
    // The record is overwritten in place, so a reference install() returned earlier now sees an
    // empty player.
    PlayerLoadData::sharedPlayerLoadData()->record = PlayerRecord();
}

// The texts the content ships, read once: a test that needs one of them loads them
// (ContentTexts.h) instead of inventing its own.
const std::map<std::string, std::string>& contentTexts()
{
    // Loading works on the global textMap, so the test's own texts are set aside, the shipped ones
    // taken out, and the test's put back. This happens on the first call only; later calls return
    // the kept map and leave textMap alone.
    static const std::map<std::string, std::string> shipped = [] {
        std::map<std::string, std::string> held = std::move(textMap);
        loadShippedTexts();
        std::map<std::string, std::string> read = std::move(textMap);
        textMap = std::move(held);
        installTextMapLookup();
        return read;
    }();
    return shipped;
}

}  // namespace

TIDE_TEST_RESET(fixtureData)
{
    clearFixtureData();
}

CardRow& addCardRow(const std::string& key, const std::string& name, int quality, const std::string& smallPicture)
{
    auto row = std::make_unique<CardRow>();
    row->key = key;
    row->name = name;
    // A name "crab" gives "crab_desc", while an empty name leaves the description empty too;
    // addItemRow() appends "_desc" in either case.
    row->desc = name.empty() ? std::string() : name + "_desc";
    row->pic_small = smallPicture;
    row->quality = quality;
    row->exp_modulus = 1.0f;
    CardTable.erase(key);
    return *CardTable.insert(key, std::move(row));
}

JsonCore::Value& addItemRow(const std::string& key, const std::string& name, int quality, const std::string& icon,
                            JsonCore::Object& table)
{
    JsonCore::Value row{JsonCore::Object()};
    row["key"] = key;
    row["name"] = name;
    row["desc"] = name + "_desc";
    row["icon"] = icon;
    row["quality"] = quality;
    table[key] = row;
    // Refers to the row inside the table, not the local one, so a test can add further fields to
    // it.
    return table[key];
}

void addTexts(std::initializer_list<std::pair<const char*, const char*>> texts)
{
    for (const auto& [key, text] : texts) {
        const auto shipped = contentTexts().find(key);
        if (shipped != contentTexts().end()) {
            // The failure does not stop the loop: the invented text is still stored, and the test
            // runs on with it but is reported as failed.
            ADD_FAILURE() << "the test invents a text for " << key << ", which the content holds as \""
                          << shipped->second << "\": load the shipped texts (tests/support/ContentTexts.h) and "
                          << "expect the content's text";
        }
        textMap[key] = text;
    }
    installTextMapLookup();
}

JsonCore::Value fixtureAward(const char* type, const char* key, int num)
{
    JsonCore::Value award;
    award["type"] = type;
    award["key"] = key;
    award["num"] = num;
    return award;
}

// The numbers are stored as given. Nothing derives add_exp from the levels and experience, so the
// caller keeps them consistent.
JsonCore::Value fixtureCardExp(const char* key, int id, int oldLevel, int oldExp, int nowLevel, int nowExp, int addExp)
{
    JsonCore::Value card;
    card["card_key"] = key;
    card["id"] = id;
    card["old_level"] = oldLevel;
    card["old_exp"] = oldExp;
    card["now_level"] = nowLevel;
    card["now_exp"] = nowExp;
    card["add_exp"] = addExp;
    return card;
}

PlayerRecordBuilder::PlayerRecordBuilder()
{
    m_data["base"]["level"] = 1;
    // Cards and items start as empty objects, so the sections are there even when a test adds
    // nothing to them.
    m_data["cards"] = JsonCore::Value(JsonCore::Object());
    m_data["items"] = JsonCore::Value(JsonCore::Object());
}

PlayerRecordBuilder PlayerRecordBuilder::demoPlayer(bool returning)
{
    JsonCore::Value players;
    players.loadFromString(FileSandbox::read(std::string(HARBOUR_DEMO_SCENARIO) + "/rplayer.init.json"));
    PlayerRecordBuilder builder;
    // The scenario's data replaces the constructor's defaults entirely. Entry 0 is the new player
    // and entry 1 the returning one; later builder calls change that data.
    builder.m_data = players[returning ? 1u : 0u]["data"];
    return builder;
}

PlayerRecordBuilder& PlayerRecordBuilder::base(const std::string& key, const JsonCore::Value& value)
{
    m_data["base"][key] = value;
    return *this;
}

// The id is both the key in the section and a field: card(11, "card_1001", 5) fills cards["11"]
// with id 11 and level 5. Repeating an id overwrites these three fields and keeps the others.
PlayerRecordBuilder& PlayerRecordBuilder::card(int id, const std::string& key, int level)
{
    JsonCore::Value& card = m_data["cards"][std::to_string(id)];
    card["id"] = id;
    card["key"] = key;
    card["level"] = level;
    return *this;
}

// A repeated id sets the count anew: 2 and then 3 leaves 3, not 5.
PlayerRecordBuilder& PlayerRecordBuilder::item(int id, const std::string& key, int num)
{
    JsonCore::Value& item = m_data["items"][std::to_string(id)];
    item["id"] = id;
    item["key"] = key;
    item["num"] = num;
    return *this;
}

// Drops what earlier calls put in that section, so section("cards", ...) belongs before any card()
// that adds to it.
PlayerRecordBuilder& PlayerRecordBuilder::section(const std::string& name, const JsonCore::Value& value)
{
    m_data[name] = value;
    return *this;
}

// Starts from a fresh record each time and leaves the builder unchanged, so one builder can be
// built or installed repeatedly.
PlayerRecord PlayerRecordBuilder::build() const
{
    PlayerRecord record;
    loadPlayerInitReply(record, m_data, JsonCore::Value());
    return record;
}

PlayerRecord& PlayerRecordBuilder::install() const
{
    PlayerRecord& live = PlayerLoadData::sharedPlayerLoadData()->record;
    live = build();
    return live;
}

void loadDemoData()
{
    loadStartupTextMap();
    for (GameTableStageLoader load : kGameTableStageLoaders) {
        // A stage may have no loader; its null entry is skipped.
        if (load != nullptr) {
            load();
        }
    }
    PlayerRecord& live = PlayerRecordBuilder::demoPlayer(true).install();
    // The notices the player load fetched with the player.
    JsonCore::Value board;
    board.loadFromString(FileSandbox::read(std::string(HARBOUR_DEMO_SCENARIO) + "/operator.board.json"));
    // Set after install(), which replaces the whole record and would wipe notices stored earlier.
    live.boardInfo = board["data"]["board_info"];
}

void clearDemoData()
{
    clearFixtureData();
}

}  // namespace tide::test
