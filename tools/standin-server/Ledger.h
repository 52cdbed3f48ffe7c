#pragma once

#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

namespace standin {

class DesignTables;

// The changes one reply makes to the player's record, as a server makes them: a draft of the
// record that takes each change at once (so later changes see earlier ones), and the notice
// that tells the client the same changes, section by section. Where the client takes an entry
// whole instead of member by member (wholePlaces), a change below the entry makes the notice
// carry the whole entry as the draft holds it after the change. Prices and awards are counted
// from what the draft holds, never set to fixed values.
class Ledger {
public:
    using Path = std::vector<std::string>;
    // Far above any level of the tables: a record's levels come from outside.
    static constexpr int kMostLevel = 999;

    // now: the reply's time (seconds since the epoch), by which a whole entry tells each cool-down
    // it holds as the seconds left then.
    Ledger(nlohmann::json record, DesignTables& tables, long long now);

    // A place of the record where the client's merge replaces an entry whole: its path of member
    // names, "*" standing for any; onlyNew when that holds only for an entry the record did not
    // hold yet (an id-keyed section's, which the merge otherwise updates member by member).
    struct WholePlace {
        std::vector<const char*> path;
        bool onlyNew;
    };
    static const std::vector<WholePlace>& wholePlaces();

    const nlohmann::json& record() const { return m_record; }
    const nlohmann::json& notice() const { return m_notice; }
    // What the server keeps of the player for itself (the island he holds and the like): changed
    // like the record, never told to the client.
    const nlohmann::json& kept() const { return m_kept; }
    DesignTables& tables() { return m_tables; }

    // The record's value at a path of members ({"building", "market", "lv"}); null when absent.
    const nlohmann::json& at(const Path& path) const;
    // Sets a value; the notice carries it at the same path, or the whole entry it changes.
    void set(const Path& path, nlohmann::json value);
    // Removes a member (a card, an item); the notice carries null for it, or the whole entry it
    // changes.
    void remove(const Path& path);
    // The server's own value at a path below its kept section; null when absent.
    const nlohmann::json& keptAt(const Path& path) const;
    // Sets (a null value: removes) a value the server keeps for itself; the notice does not carry it.
    void keep(const Path& path, nlohmann::json value);
    // The record's section that holds the values the server keeps for itself.
    static constexpr const char* kKeptSection = "$standin";

    // What the player holds of a currency: a base value ("copper", "rum", "honor") or the
    // number of items of an item key.
    long long holding(const std::string& currency) const;
    // Takes an amount the player holds (items from the first of that key on).
    void take(const std::string& currency, long long amount);
    // Gives an award {"type", "key", "num"}: a base value, items, cards or the player's
    // experience.
    void give(const nlohmann::json& award);
    // Whether the name is one of the base values a price or an award counts in.
    static bool isBaseCurrency(const std::string& name);

    // A new card of the card table's key at a level, its figures from the tables; its id.
    int addCard(const std::string& key, int level);
    // Items of a key: stacked on those held while the table's stack allows, the rest new.
    void addItems(const std::string& key, long long num);
    // The player's experience, rising a level each time it reaches the castle table's row.
    void addPlayerExperience(long long exp);
    // One level more for the player: the card level cap, the compass cap and the formation boxes
    // follow.
    void raisePlayerLevel();
    // What an achievement counts, by its goals' link in the achievement table: the castle's
    // level (the player's), the story chapters cleared, the arena fights won.
    enum class Counted { CastleLevel, ChaptersCleared, ArenaWins };
    // The count of the achievements that count it moves: to the value (a level) or by it (one
    // chapter more). Each grade not yet reached takes the count, reached once it meets its
    // "max_step"; an achievement new to the record starts at its table's first grade. The server
    // keeps the count, so that the grade that follows a claimed one starts from it.
    void countAchievements(Counted what, long long value);
    // The count an achievement's grades take now: the one kept, else the highest its grades show.
    long long achievementCount(const std::string& key) const;

    // A card's experience, rising levels by the card table up to the player's card cap; the
    // result's entry of that card ("card_key", "id", "old_level", "old_exp", "now_level",
    // "now_exp", "add_exp").
    nlohmann::json addCardExperience(int cardId, long long exp);

    // A card's figures at a level from the tables (hp, max_hp, attack, defence, speed, might,
    // leadership, wisdom, score, tp); an object, empty when the table lacks the card.
    static nlohmann::json cardFigures(DesignTables& tables, const std::string& key, int level);
    // The row of an item key in the item tables; null when none has it.
    static nlohmann::json itemRow(DesignTables& tables, const std::string& key);

private:
    // The notice's path of a record path (the daily tasks sit in the record's module).
    static Path noticePath(const Path& path);
    int nextId(const char* section) const;
    // The path of the whole entry a change at the path falls in, as the record stands before the
    // change; empty when the client merges the change member by member. An entry new to the
    // record is noted, so that later changes of this reply tell it whole too.
    Path wholeEntryOf(const Path& path);
    // The notice tells what the draft holds at the path (a whole entry), as a reply tells it.
    void tellWhole(const Path& entry);
    // A value's place in the notice.
    nlohmann::json& noticeAt(const Path& path);

    nlohmann::json m_record;
    nlohmann::json m_notice = nlohmann::json::object();
    nlohmann::json m_kept = nlohmann::json::object();
    DesignTables& m_tables;
    // The entries of id-keyed sections this reply added, which the client takes whole.
    std::set<Path> m_added;
    long long m_now;
};

}  // namespace standin
