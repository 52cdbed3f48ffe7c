#pragma once

#include <string>

#include "json/JsonValue.h"

// The client's copy of the player's state on the game server. One live record exists, held
// by PlayerLoadData (state/scene/PlayerLoadData.h); screens read its members and change it
// only through the named edits beside this file (ProgressRecordEdits.h, SocialRecordEdits.h,
// ActivityRecordEdits.h). The section loaders fill it from the "rplayer.init" reply; the
// appliers merge every later reply's "data" lists and "notice" sections into it and post the
// change notifications that open screens observe. Cool-downs (remaining seconds) are also
// kept as end times: whole seconds since 1970 on the device clock, taken when the reply is
// applied. Value semantics: copying deep-copies every section. Main thread only.
class PlayerRecord {
public:
    // A fresh record: every section empty, every value null, building flags false,
    // fightSpeedIndex 1, base values 0.
    PlayerRecord() = default;

    // Section loaders, in the order the player-init reply is loaded (see loadPlayerInitReply
    // in state/player/ReplyMerge.h). Each replaces its section with what the server sent, as
    // the reply's declaration passed it.
    void loadBase(JsonCore::Value section);
    void loadArena(JsonCore::Value section);
    void loadBuildings(JsonCore::Value section);
    void loadCards(JsonCore::Value section);
    void loadItems(JsonCore::Value section);
    void loadChaptersAndMissions(JsonCore::Value chapterSection, JsonCore::Value missionSection);
    void loadLineups(JsonCore::Value section);
    void loadAwards(JsonCore::Value section);
    void loadAchievements(JsonCore::Value section);
    void loadTrunkAchievements(JsonCore::Value section);
    void loadActivities(JsonCore::Value section);
    void loadChapterTasks(JsonCore::Value section);
    void loadModules(JsonCore::Value section);
    // fight = the sum of the cards' "score" over baseLineupInfo.
    void computeFight();

    // A card's equipment slots are "1" to kSlotCount of its "equiped_items".
    static constexpr int kSlotCount = 5;
    // Whether slots is a card's slot map as the record keeps it: an object whose every member is
    // a slot holding an item id (an integer, 0 for none).
    static bool isSlotMap(const JsonCore::Value& slots);

    // Reply appliers, run in the dispatch order of applyReplyChanges (ReplyMerge.h) on what the
    // reply's declaration passed. Each posts its change notification synchronously, with a null
    // object.
    void applyMessageList(JsonCore::Value list);
    void applyAwardList(JsonCore::Value list);
    void applyBroadcastList(JsonCore::Value list);
    void applyBaseChanges(JsonCore::Value section);
    void applyCardChanges(JsonCore::Value section);
    void applyBuildingChanges(JsonCore::Value section);
    void applyArenaChanges(JsonCore::Value section);
    void applyItemChanges(JsonCore::Value section);
    // Either section may be null.
    void applyChapterMissionChanges(JsonCore::Value chapterSection, JsonCore::Value missionSection);
    void applyLineupChanges(JsonCore::Value section);
    void applyAwardChanges(JsonCore::Value section);
    void applyAchievementChanges(JsonCore::Value section);
    void applyTrunkAchievementChanges(JsonCore::Value section);
    void applyDailyTaskChanges(JsonCore::Value section);
    void applyActivityChanges(JsonCore::Value section);
    void applyChapterTaskChanges(JsonCore::Value section);
    void applyModuleChanges(JsonCore::Value section);
    void applyDynamicCounts(JsonCore::Value section);

    // Base values.
    int isGuide = 0;
    int tutorialProgress = 0;
    std::string roleId;
    std::string name;
    int level = 0;
    int lastLevel = 0;  // the level as of the last level notice
    int levelGain = 0;  // level - lastLevel at the last level notice; the level-up screen clears it
    int exp = 0;
    int copper = 0;
    int gold = 0;
    int rum = 0;
    int cash = 0;
    int honor = 0;
    int star = 0;
    int starLevel = 0;
    int rechargeCash = 0;
    int vip = 0;
    int compass = 0;
    int maxCompass = 0;
    int nextCompassEndTime = 0;
    int finishCompassEndTime = 0;
    int hp = 0;
    int maxHp = 0;
    int energy = 0;
    int maxEnergy = 0;
    int mana = 0;
    int maxMana = 0;
    int cardMaxLevel = 0;
    int mainCardId = 0;
    int maxCardCount = 0;
    int maxItemCount = 0;
    JsonCore::Object freeSlotInfo;  // slot key -> slot; a non-zero "cd" is its end time
    std::string baseLineupKey;
    JsonCore::Array baseLineupInfo;  // card ids (integers) of the base line-up
    int labResearchEndTime = 0;
    JsonCore::Array labResearchLevels;  // per research id n of the research table, at n - 1
    int unlockItemCount = 0;
    int unlockCardCount = 0;
    int maxFriendNum = 0;
    int maxUnionNum = 0;
    int fight = 0;  // fighting power of the base line-up
    JsonCore::Object unionAwardInfo;
    int fightSpeedIndex = 1;         // 1-based row of the battle-speed table; the battle sets it
    JsonCore::Array broadcasts;      // queue of the news ticker, drained from the front
    JsonCore::Object guideProgress;  // guide name -> completed steps

    // Buildings: the flags only ever go from false to true.
    bool hasCastle = false;
    bool hasDock = false;
    bool shipUnlocked = false;
    bool hasTower = false;
    bool hasTavern = false;
    bool hasSmithy = false;
    bool hasLab = false;
    bool hasMarket = false;
    JsonCore::Value castle;
    JsonCore::Value dock;
    JsonCore::Value tower;  // also "last_max_mana"
    JsonCore::Value tavern;
    JsonCore::Value smithy;
    JsonCore::Value lab;
    JsonCore::Value market;

    JsonCore::Object cards;      // card id (decimal text) -> card, with "quality" and "rank"
    JsonCore::Array newCardIds;  // ids (strings) added by the last "cards" notice
    JsonCore::Object items;
    JsonCore::Object arena;     // with "opp_cd_endtime"
    JsonCore::Object chapters;  // chapter key -> chapter, each with "missions"
    JsonCore::Object chapterTasks;
    JsonCore::Array messages;  // newest first
    bool firstMessageStatus = false;
    JsonCore::Object lineups;
    JsonCore::Object awards;
    JsonCore::Object achievements;
    JsonCore::Object trunkAchievements;
    JsonCore::Object dailyTasks;
    bool newChapterOpened = false;  // the chapter selection screen clears it
    JsonCore::Array friends;
    JsonCore::Array seaMonsters;
    JsonCore::Array friendSearchResults;
    JsonCore::Object activities;
    JsonCore::Value witch;       // "0".."3": slot end times; "status1", "status2"
    int firstOpenWitchSlot = 0;  // first slot whose server value was negative; 4 when none
    JsonCore::Value worship;
    JsonCore::Value turnCard;
    JsonCore::Object gradeRewards;
    JsonCore::Object recharge;
    JsonCore::Object deposit;
    JsonCore::Object consume;
    JsonCore::Object firstDeposit;
    JsonCore::Object vipBag;
    JsonCore::Object holiday;
    JsonCore::Array lastAwards;  // "award_list" of the last reply that carried one
    JsonCore::Value boardInfo;
    JsonCore::Object loginBag;
    JsonCore::Object modules;  // with the end-time keys of "get_mana" and "match"
    JsonCore::Object troops;
    JsonCore::Array islandOpenTypes;
    JsonCore::Object dynamicCounts;  // badge counts by function

private:
    // Sets the levels of the research ids that list names: an object of research id -> current
    // level row key, or an array whose element i is research i + 1's row key or level. A list of
    // another shape, ids outside the table and entries of another type are skipped, with one line
    // for the list each; where names the section that holds the list ("notice \"base\"").
    void applyResearchList(const JsonCore::Value& list, const char* where);
    // One research's level from its current row key (or, when levelsAsNumbers, its level);
    // false when the id is outside the table.
    bool setResearchLevel(const std::string& idText, const JsonCore::Value& current, bool levelsAsNumbers);
    // Whether the member of a slot map is a slot holding an item id.
    static bool isSlotMember(const std::string& key, const JsonCore::Value& itemId);
    // Turns every slot's non-zero "cd" into its end time.
    void convertFreeSlotCoolDowns();
    // shipUnlocked once level reaches the ship's unlock level.
    void checkShipUnlock();
};
