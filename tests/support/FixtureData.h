#pragma once

#include <initializer_list>
#include <string>
#include <utility>

#include "data/CardTables.h"
#include "data/ItemTables.h"
#include "json/JsonValue.h"
#include "state/player/PlayerRecord.h"

// What a screen shows, made for a test in a line or two: rows of the design tables, texts, the
// player record, and the demo's whole data set. Test-only: the game's libraries hold no
// fixture data. Main thread; the tests' per-test reset empties the tables, the texts and the
// record again.

namespace tide::test {

// A card row: its name and small picture, and the quality that frames it. A row of the same
// key is replaced.
CardRow& addCardRow(const std::string& key, const std::string& name = std::string(), int quality = 1,
                    const std::string& smallPicture = std::string());
// A row of an item-shaped table (the item table unless given, or ItemResourcesTable ...): key,
// name, "<name>_desc", icon and quality. A row of the same key is replaced.
JsonCore::Value& addItemRow(const std::string& key, const std::string& name, int quality = 1,
                            const std::string& icon = std::string(), JsonCore::Object& table = ItemTable);
// Texts of the text map ("@key" -> text), which the text look-up then answers.
void addTexts(std::initializer_list<std::pair<const char*, const char*>> texts);

// One drop of a reply: {"type", "key", "num"}.
JsonCore::Value fixtureAward(const char* type, const char* key, int num);
// One card's experience entry of a battle result ("base"/"result"/"cards").
JsonCore::Value fixtureCardExp(const char* key, int id, int oldLevel, int oldExp, int nowLevel, int nowExp, int addExp);

// A player record from the parts a test needs, loaded as the game loads the player's reply
// (so the record's derived values are the game's):
//
//     PlayerRecordBuilder().level(12).base("copper", 5000).card(11, "card_1001", 5).install();
class PlayerRecordBuilder {
public:
    // A player of level 1 holding nothing.
    PlayerRecordBuilder();
    // The demo scenario's new player or its returning level-12 player (content/scenarios/demo).
    static PlayerRecordBuilder demoPlayer(bool returning);

    // A value of "base" by its reply name ("copper", "vip", "card_max_level" ...).
    PlayerRecordBuilder& base(const std::string& key, const JsonCore::Value& value);
    PlayerRecordBuilder& level(int level) { return base("level", JsonCore::Value(level)); }
    // A card held: its table key and level.
    PlayerRecordBuilder& card(int id, const std::string& key, int level = 1);
    // An item held: its table key and count.
    PlayerRecordBuilder& item(int id, const std::string& key, int num = 1);
    // A whole section of the reply ("building", "chapters", "lineups" ...) in place of the
    // builder's.
    PlayerRecordBuilder& section(const std::string& name, const JsonCore::Value& value);

    // The reply's "data" as built.
    const JsonCore::Value& data() const { return m_data; }
    // The record loaded from it.
    PlayerRecord build() const;
    // ... made the live record (PlayerLoadData's), which is returned.
    PlayerRecord& install() const;

private:
    JsonCore::Value m_data;
};

// The data the game holds in the city with the demo: the design tables the build shipped (under
// the resource root the test has set, the built bundle's "download/data/"), the start-up and
// full text maps, and the demo's returning player as the live record with the board's notices.
// A screen's fixture finds there the rows, texts and player it shows.
void loadDemoData();
// Empties the tables, texts and record loadDemoData filled.
void clearDemoData();

}  // namespace tide::test
