#include "state/player/ReplyMerge.h"

#include "state/player/PlayerRecord.h"
#include "state/player/RecordReading.h"

using JsonCore::Value;
using record_reading::isPresent;
using record_reading::memberOf;

void loadPlayerInitReply(PlayerRecord& record, const Value& data, const Value& notice)
{
    record.loadBase(memberOf(data, "base"));
    record.loadArena(memberOf(data, "arena"));
    record.loadBuildings(memberOf(data, "building"));
    record.loadCards(memberOf(data, "cards"));
    record.loadItems(memberOf(data, "items"));
    record.loadChaptersAndMissions(memberOf(data, "chapters"), memberOf(data, "missions"));
    record.loadLineups(memberOf(data, "lineups"));
    record.loadAwards(memberOf(data, "awards"));
    record.loadAchievements(memberOf(data, "achievement"));
    record.loadTrunkAchievements(memberOf(data, "trunk_achievement"));
    record.loadActivities(memberOf(data, "act"));
    record.loadChapterTasks(memberOf(data, "chapters_task"));
    record.loadModules(memberOf(data, "module"));
    record.applyBaseChanges(memberOf(notice, "base"));
}

void applyReplyChanges(PlayerRecord& record, const Value& replyData, const Value& replyNotice)
{
    // Each applier takes a copy of its section, so an observer that changes what it was
    // handed cannot disturb the steps that follow. Of the data only the lists merged here are
    // copied: a player load's data is the whole record, several times the size of everything
    // else a reply carries, and the player step reads it from the reply itself.
    Value data;
    for (const char* list : {"rmsg_list", "award_list", "broadcast_list"}) {
        if (isPresent(replyData, list)) {
            data[list] = memberOf(replyData, list);
        }
    }
    const Value notice = replyNotice;

    using Applier = void (PlayerRecord::*)(Value);
    struct Step {
        const Value& source;
        const char* key;
        Applier applier;
    };
    const Step listSteps[] = {
        {data, "rmsg_list", &PlayerRecord::applyMessageList},
        {data, "award_list", &PlayerRecord::applyAwardList},
        {data, "broadcast_list", &PlayerRecord::applyBroadcastList},
        {notice, "base", &PlayerRecord::applyBaseChanges},
        {notice, "cards", &PlayerRecord::applyCardChanges},
        {notice, "building", &PlayerRecord::applyBuildingChanges},
        {notice, "arena", &PlayerRecord::applyArenaChanges},
        {notice, "items", &PlayerRecord::applyItemChanges},
    };
    for (const Step& step : listSteps) {
        if (isPresent(step.source, step.key)) {
            (record.*step.applier)(memberOf(step.source, step.key));
        }
    }
    if (isPresent(notice, "chapters") || isPresent(notice, "missions")) {
        record.applyChapterMissionChanges(memberOf(notice, "chapters"), memberOf(notice, "missions"));
    }
    const Step noticeSteps[] = {
        {notice, "lineups", &PlayerRecord::applyLineupChanges},
        {notice, "awards", &PlayerRecord::applyAwardChanges},
        {notice, "achievement", &PlayerRecord::applyAchievementChanges},
        {notice, "trunk_achievement", &PlayerRecord::applyTrunkAchievementChanges},
        {notice, "daily_task", &PlayerRecord::applyDailyTaskChanges},
        {notice, "act", &PlayerRecord::applyActivityChanges},
        {notice, "chapters_task", &PlayerRecord::applyChapterTaskChanges},
        {notice, "module", &PlayerRecord::applyModuleChanges},
        {notice, "rmodule", &PlayerRecord::applyDynamicCounts},
    };
    for (const Step& step : noticeSteps) {
        if (isPresent(step.source, step.key)) {
            (record.*step.applier)(memberOf(step.source, step.key));
        }
    }
}
