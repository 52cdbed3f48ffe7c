#include "state/player/ReplyMerge.h"

#include <iterator>
#include <utility>

#include "state/player/PlayerRecord.h"
#include "state/player/RecordReading.h"

using JsonCore::Value;
using record_reading::memberOf;

namespace {

// A merge step: the section's key and the applier it goes to. The applier is a plain function
// fixed at compile time: g++'s bounds sanitizer misreads a call through an array element that
// holds a pointer to a member function.
struct Step {
    const char* key;
    void (*apply)(PlayerRecord&, Value);
};

template <void (PlayerRecord::*applier)(Value)>
void apply(PlayerRecord& record, Value section)
{
    (record.*applier)(std::move(section));
}

}  // namespace

void loadPlayerInitReply(PlayerRecord& record, const Value& data, const Value& notice)
{
    // What the check passed: each section an object of its shape, or missing, which loads as
    // empty.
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
    // copied, each once, before any step runs; its applier then takes that copy over, so a
    // long list is held twice at most (the reply's and the record's). A player load's data is
    // the whole record, several times the size of everything else a reply carries, and the
    // player step reads it from the reply itself.
    const Step listSteps[] = {
        {"rmsg_list", &apply<&PlayerRecord::applyMessageList>},
        {"award_list", &apply<&PlayerRecord::applyAwardList>},
        {"broadcast_list", &apply<&PlayerRecord::applyBroadcastList>},
    };
    Value lists[std::size(listSteps)];
    for (std::size_t i = 0; i < std::size(listSteps); ++i) {
        lists[i] = memberOf(replyData, listSteps[i].key);
    }
    const auto section = [&replyNotice](const char* key) -> const Value& { return memberOf(replyNotice, key); };
    for (std::size_t i = 0; i < std::size(listSteps); ++i) {
        if (!lists[i].isNull()) {
            listSteps[i].apply(record, std::move(lists[i]));
        }
    }
    const Step firstSteps[] = {
        {"base", &apply<&PlayerRecord::applyBaseChanges>},         {"cards", &apply<&PlayerRecord::applyCardChanges>},
        {"building", &apply<&PlayerRecord::applyBuildingChanges>}, {"arena", &apply<&PlayerRecord::applyArenaChanges>},
        {"items", &apply<&PlayerRecord::applyItemChanges>},
    };
    for (const Step& step : firstSteps) {
        const Value& member = section(step.key);
        if (!member.isNull()) {
            step.apply(record, member);
        }
    }
    const Value& chapters = section("chapters");
    const Value& missions = section("missions");
    if (!chapters.isNull() || !missions.isNull()) {
        record.applyChapterMissionChanges(chapters, missions);
    }
    const Step laterSteps[] = {
        {"lineups", &apply<&PlayerRecord::applyLineupChanges>},
        {"awards", &apply<&PlayerRecord::applyAwardChanges>},
        {"achievement", &apply<&PlayerRecord::applyAchievementChanges>},
        {"trunk_achievement", &apply<&PlayerRecord::applyTrunkAchievementChanges>},
        {"daily_task", &apply<&PlayerRecord::applyDailyTaskChanges>},
        {"act", &apply<&PlayerRecord::applyActivityChanges>},
        {"chapters_task", &apply<&PlayerRecord::applyChapterTaskChanges>},
        {"module", &apply<&PlayerRecord::applyModuleChanges>},
        {"rmodule", &apply<&PlayerRecord::applyDynamicCounts>},
    };
    for (const Step& step : laterSteps) {
        const Value& member = section(step.key);
        if (!member.isNull()) {
            step.apply(record, member);
        }
    }
}
