#include "state/player/ReplyMerge.h"

#include <iterator>
#include <utility>

#include "net/RecordView.h"
#include "state/player/PlayerRecord.h"
#include "state/player/RecordReading.h"

using JsonCore::Value;
using record_reading::memberOf;
using record_reading::sectionOf;

namespace {

// The notice as the merge reads it: one of another shape is logged and read as empty.
const Value& noticeOf(const Value& notice)
{
    static const Value none{};
    if (notice.isNull() || notice.getType() == JsonCore::kObject) {
        return notice;
    }
    RecordView::inReply(notice, "notice").asObject();
    return none;
}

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
    // A section of another shape, or a null, loads as a missing one: the player gets in
    // without it.
    const auto section = [&data](const char* key) -> const Value& {
        return sectionOf(data, key, JsonCore::kObject, "data", true);
    };
    record.loadBase(memberOf(data, "base"));
    record.loadArena(section("arena"));
    record.loadBuildings(section("building"));
    record.loadCards(section("cards"));
    record.loadItems(section("items"));
    record.loadChaptersAndMissions(section("chapters"), section("missions"));
    record.loadLineups(section("lineups"));
    record.loadAwards(section("awards"));
    record.loadAchievements(section("achievement"));
    record.loadTrunkAchievements(section("trunk_achievement"));
    record.loadActivities(section("act"));
    record.loadChapterTasks(section("chapters_task"));
    record.loadModules(section("module"));
    record.applyBaseChanges(sectionOf(noticeOf(notice), "base", JsonCore::kObject, "notice"));
}

void applyReplyChanges(PlayerRecord& record, const Value& replyData, const Value& replyNotice)
{
    // Each applier takes a copy of its section, so an observer that changes what it was
    // handed cannot disturb the steps that follow. Of the data only the lists merged here are
    // copied, each once, before any step runs; its applier then takes that copy over, so a
    // long list is held twice at most (the reply's and the record's). A player load's data is
    // the whole record, several times the size of everything else a reply carries, and the
    // player step reads it from the reply itself. A list or section of another shape is logged
    // and skipped; the rest of the reply merges.
    const Step listSteps[] = {
        {"rmsg_list", &apply<&PlayerRecord::applyMessageList>},
        {"award_list", &apply<&PlayerRecord::applyAwardList>},
        {"broadcast_list", &apply<&PlayerRecord::applyBroadcastList>},
    };
    Value lists[std::size(listSteps)];
    for (std::size_t i = 0; i < std::size(listSteps); ++i) {
        lists[i] = sectionOf(replyData, listSteps[i].key, JsonCore::kArray, "data");
    }
    const Value notice = noticeOf(replyNotice);
    const auto section = [&notice](const char* key) -> const Value& {
        return sectionOf(notice, key, JsonCore::kObject, "notice");
    };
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
