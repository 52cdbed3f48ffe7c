#pragma once

#include <string>

#include "json/JsonValue.h"
#include "state/scene/SceneLoadDataBase.h"

// The load steps of the city, the battle and the chapter: one singleton per scene kind, created
// on first use and living until the process ends (an area's own step is registered with its
// scene: SceneRegistry). Each keeps what its replies bring for the target scene's screens, and its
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
