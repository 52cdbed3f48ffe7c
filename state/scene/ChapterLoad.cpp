/*
 * Thin access to the one shared chapter load object: the readers return references into it and the
 * keep functions write the same members, so a later read sees the change.
 */
#include "state/scene/ChapterLoad.h"

#include "state/scene/SceneLoadSteps.h"

namespace {

ChapterSceneLoadData* loaded()
{
    return ChapterSceneLoadData::sharedChapterSceneLoadData();
}

}  // namespace

namespace chapter_load {

const JsonCore::Object& seaMonster()
{
    return loaded()->monsterInfo;
}

void keepSeaMonster(const RecordView& baseInfo)
{
    JsonCore::Object& state = loaded()->monsterInfo;
    state["error"] = JsonCore::Value(0);
    for (const char* key : {"alive", "is_kill", "is_award"}) {
        state[key] = JsonCore::Value(baseInfo[key].asInt());
    }
}

void keepNoSeaMonster()
{
    // Only "error" changes: flags kept from an earlier monster stay in the object, so "error" has
    // to be checked before them.
    loaded()->monsterInfo["error"] = JsonCore::Value(1);
}

const JsonCore::Object& happyEncounters()
{
    return loaded()->happyEncounters;
}

void keepHappyEncounters(const JsonCore::Object& encounters)
{
    loaded()->happyEncounters = encounters;
}

}  // namespace chapter_load
