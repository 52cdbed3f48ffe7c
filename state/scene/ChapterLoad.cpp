#include "state/scene/ChapterLoad.h"

#include <string>

#include "net/ReplyFaults.h"
#include "state/player/RecordReading.h"
#include "state/scene/SceneLoadSteps.h"

namespace {

ChapterSceneLoadData* loaded()
{
    return ChapterSceneLoadData::sharedChapterSceneLoadData();
}

// The encounter types there are: a shop, a box, a superior and the hidden kind.
constexpr int kFirstEncounterType = 1;
constexpr int kLastEncounterType = 4;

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
    loaded()->monsterInfo["error"] = JsonCore::Value(1);
}

const JsonCore::Object& happyEncounters()
{
    return loaded()->happyEncounters;
}

void keepHappyEncounters(const RecordView& encounters)
{
    // Read now, while the reply is in hand: the icons are built later from what is kept. A type
    // or time that is no integer is kept as the 0 it reads as, so that no icon stands for it.
    constexpr char kWhere[] = "data \"happy_encounter\"";
    JsonCore::Object kept = encounters.asObject();
    for (auto it = kept.getBegin(); it != kept.getEnd(); ++it) {
        JsonCore::Value& entry = it->second;
        const RecordView encounter = RecordView::inReply(entry, kWhere);
        const int type = encounter.required("type").asInteger();
        const int cd = encounter["cd"].asInteger();
        const JsonCore::Object& members = entry.getObject();
        const auto given = members.find("type");
        const bool typed = given != members.getEnd();
        if (typed && given->second.isInteger() && (type < kFirstEncounterType || type > kLastEncounterType)) {
            reportReplyFault("", std::string(kWhere) + " \"type\"",
                             "is " + std::to_string(type) + ", which no encounter has; it shows no icon");
        }
        const bool timed = members.find("cd") != members.getEnd();
        if (typed) {
            entry["type"] = JsonCore::Value(type);
        }
        if (timed) {
            entry["cd"] = JsonCore::Value(cd);
        }
    }
    loaded()->happyEncounters = std::move(kept);
}

}  // namespace chapter_load
