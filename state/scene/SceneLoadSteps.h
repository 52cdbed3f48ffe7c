#pragma once

#include <string>

#include "json/JsonValue.h"
#include "state/scene/SceneLoadDataBase.h"

// The simple load steps: one singleton per scene kind, created on first use and living until
// the process ends. Each keeps what its replies bring for the target scene's screens, and its
// reset (called by the reload step) forgets that and the remembered state of those screens.
// Main thread only.

// The main city (kind 4): nothing to fetch, loaded at once.
class MainSceneLoadData : public SceneLoadDataBase {
public:
    static MainSceneLoadData* sharedMainSceneLoadData();
    void startLoading() override {}
    // Also forgets the city screens' remembered state and the pending start-up notices.
    void reset();

private:
    MainSceneLoadData() = default;
};

// The battle (kind 6): the record is stored here by the screen that starts the fight.
class BattleSceneLoadData : public SceneLoadDataBase {
public:
    static BattleSceneLoadData* sharedBattleSceneLoadData();
    // Loaded at once: the record is already here.
    void startLoading() override;
    void reset();

    JsonCore::Value battleRecord;  // the battle to play; "type" is its battle type
    JsonCore::Value battleResult;  // an encounter event's result

private:
    BattleSceneLoadData();
};

// The arena (kind 7): "rarena.init".
class ArenaSceneLoadData : public SceneLoadDataBase {
public:
    static ArenaSceneLoadData* sharedArenaSceneLoadData();
    void startLoading() override;
    void onArenaInit(GameServiceResponse* response);
    // The error dialog's button: back to the login.
    void onErrorConfirmed(tide::TDObject* dialog);
    void reset();

    JsonCore::Object arenaInfo;  // "arean_base_info", and what the arena screens keep

private:
    ArenaSceneLoadData();
};

// A chapter (kind 5): the sea-monster status, then the happy encounters.
class ChapterSceneLoadData : public SceneLoadDataBase {
public:
    static ChapterSceneLoadData* sharedChapterSceneLoadData();
    void startLoading() override;
    void onMonsterInfo(GameServiceResponse* response);
    void onHappyEncounters(GameServiceResponse* response);
    void reset();

    JsonCore::Object monsterInfo;      // "error", "alive", "is_kill", "is_award"
    JsonCore::Object happyEncounters;  // "happy_encounter" of the reply

private:
    ChapterSceneLoadData();
};

// The ladder (kind 9): "rmatch.init".
class HighLadderSceneLoadData : public SceneLoadDataBase {
public:
    static HighLadderSceneLoadData* sharedHighLadderSceneLoadData();
    void startLoading() override;
    void onMatchInit(GameServiceResponse* response);
    // The "@pop_arena_1" dialog's button: to the main city.
    void onErrorConfirmed(tide::TDObject* dialog);
    void reset();

    JsonCore::Value matchInfo;  // "opp_list"

private:
    HighLadderSceneLoadData();
};

// The island contest (kind 10): "island.get_list".
class ContestIslandSceneLoadData : public SceneLoadDataBase {
public:
    static ContestIslandSceneLoadData* sharedContestIslandSceneLoadData();
    void startLoading() override;
    void onIslandList(GameServiceResponse* response);
    void reset();

    JsonCore::Array roomList;
    int garrisonEndTime = 0;  // end of the garrison cool-down, whole seconds since 1970
    std::string islandKind;   // "exp" or "copper": what the list was asked for

private:
    ContestIslandSceneLoadData();
};
