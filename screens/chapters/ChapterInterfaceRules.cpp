/*
 * Turns the player's record, the chapter tables and server replies into plain answers about what
 * the chapter interface should show or do. The functions keep no state and do not depend on an
 * order of calls; each takes its input by reference or value and returns a fresh result. Most
 * choices are made by early returns, so the order of the tests decides which rule wins when
 * several fit. Results with empty optionals or a default step mean that the caller leaves things
 * as they are.
 */
#include "screens/chapters/ChapterInterfaceRules.h"

#include <utility>

#include "data/ChapterTables.h"
#include "state/player/RecordReading.h"

namespace chapter_interface {

namespace {

// A neighbour column ends the chain of chapters either by being empty or by holding "0"; both
// arrow functions rely on this before they look the key up.
bool namesNoChapter(const std::string& key)
{
    return key.empty() || key == "0";
}

// A key stored with a null value counts as not held, just like a missing one.
bool holds(const JsonCore::Object& heldChapters, const std::string& key)
{
    return !RecordView(heldChapters)[key].isNull();
}

}  // namespace

int starsWon(const RecordView& missionRows, const JsonCore::Object& heldMissions)
{
    int stars = 0;
    for (auto it = heldMissions.getBegin(); it != heldMissions.getEnd(); ++it) {
        if (missionRows[it->first]["icon_type"].asInt() <= kLastRegularIconType) {
            stars += RecordView(it->second)["star"].asInt();
        }
    }
    return stars;
}

TaskBoxes taskBoxesOf(const RecordView& taskRows, const RecordView& entry)
{
    TaskBoxes boxes;
    if (!taskRows.isNull()) {
        boxes.boxesShown = true;
        boxes.buttonShown = true;
        const JsonCore::Object& rows = taskRows.asObject();
        for (auto it = rows.getBegin(); it != rows.getEnd() && boxes.labels.size() < kTaskLabelCount; ++it) {
            boxes.labels.push_back(RecordView(it->second)["var3"].asText());
        }
    }
    // Without an entry only the button goes; the boxes and labels set above stay as the task rows
    // made them.
    if (entry.isNull()) {
        boxes.buttonShown = false;
        return boxes;
    }
    const JsonCore::Object& members = entry.asObject();
    if (members.getSize() == 0) {
        // Only the shown list gets the three zeros. The list the award button reads stays empty,
        // and boxStatusAt answers 0 for it anyway.
        boxes.shownStatuses = {0, 0, 0};
        return boxes;
    }
    // Only the entry's first member is read, as the list of records; further members are ignored.
    const RecordView records(members.getBegin()->second);
    for (unsigned i = 0; i < records.size() && i < static_cast<unsigned>(kTaskBoxCount); ++i) {
        const int status = records.at(i)["status"].asInt();
        boxes.statuses.push_back(status);
        boxes.shownStatuses.push_back(status);
    }
    return boxes;
}

// The pop-up knows three boxes although four statuses may be kept: with {2, 1, 0, 1}, box 1 gives
// 1 and box 3 gives 0.
int boxStatusAt(const std::vector<int>& statuses, int box)
{
    if (box < 0 || box > 2 || static_cast<std::size_t>(box) >= statuses.size()) {
        return 0;
    }
    return statuses[static_cast<std::size_t>(box)];
}

ChapterStep previousChapterStep(const ChapterRow* row, const JsonCore::Object& heldChapters)
{
    const std::string previous = row != nullptr ? row->require_chapter : std::string();
    if (namesNoChapter(previous)) {
        return {ChapterStep::Kind::Tip, "@chapter_1p"};
    }
    if (holds(heldChapters, previous)) {
        return {ChapterStep::Kind::Switch, previous};
    }
    // A previous chapter that is named but not held gives the default step, Nothing, whereas
    // nextChapterStep answers the same case with a tip.
    return {};
}

ChapterStep nextChapterStep(const ChapterRow* row, const JsonCore::Object& heldChapters)
{
    const std::string next = row != nullptr ? row->next_chapter : std::string();
    if (namesNoChapter(next)) {
        return {ChapterStep::Kind::Tip, "@chapter_end"};
    }
    if (!holds(heldChapters, next)) {
        return {ChapterStep::Kind::Tip, "@linkinfo_2"};
    }
    return {ChapterStep::Kind::Switch, next};
}

std::optional<TaskBoxLook> taskBoxLookOf(int status)
{
    if (status < 0 || status > 2) {
        return std::nullopt;
    }
    return TaskBoxLook{status != 2, status == 2, status == 1};
}

int chapterAwardStatusOf(const RecordView& heldChapter, bool perfect)
{
    // The taken flag is tested first, because the earned flag may still be 1 after the award was
    // collected and would otherwise show the box as ready.
    if (heldChapter[perfect ? "perfect_is_award" : "pass_is_award"].asInt() > 0) {
        return 2;
    }
    return heldChapter[perfect ? "perfect" : "status"].asInt() == 1 ? 1 : 0;
}

std::vector<EncounterIcon> encounterIconsOf(const JsonCore::Object& kept, int now)
{
    std::vector<EncounterIcon> icons;
    for (auto it = kept.getBegin(); it != kept.getEnd(); ++it) {
        const RecordView encounter(it->second);
        const int type = encounter["type"].asInt();
        // Only the kinds an icon opens: a tap sends the event id for a screen to show.
        if (encounterScreenOf(type) != nullptr && !it->first.empty()) {
            // The seconds left become an end time on the caller's clock: with now 1000 and "cd" 30
            // the icon ends at 1030.
            icons.push_back({it->first, type, now + encounter["cd"].asInt()});
        }
    }
    return icons;
}

JsonCore::Value encounterScreenArgs(int type, const RecordView& detail, int now, const std::string& eventId,
                                    bool justFound)
{
    JsonCore::Value args;
    JsonCore::Value& encounter = args["encounter"];
    encounter["cd_end"] = JsonCore::Value(now + detail["cd"].asInt());
    encounter["list"] = JsonCore::Value(detail["list"].asArray());
    encounter["event_id"] = JsonCore::Value(eventId);
    args["just_found"] = JsonCore::Value(justFound);
    return args;
}

// The two limits differ: a type 3 is marked at 0 seconds, while types 1 and 2 do nothing at 0 or
// -1 and ask again from -2 on.
EncounterTick encounterTickOf(int type, int secondsLeft)
{
    if (type == 3 && secondsLeft < 1) {
        return EncounterTick::MarkEnded;
    }
    if ((type == 1 || type == 2) && secondsLeft < -1) {
        return EncounterTick::AskAgain;
    }
    return EncounterTick::Nothing;
}

const char* encounterOverTextKey(int type)
{
    switch (type) {
        case 1:
            return "@encounter_shop_pop_3";
        case 2:
            return "@encounter_box_pop_2";
        case 3:
            return "@encounter_superior_2";
        default:
            return nullptr;
    }
}

const char* encounterScreenOf(int type)
{
    switch (type) {
        case kShopEncounterType:
            return "EncounterShopLayer";
        case 2:
            return "EncounterBoxLayer";
        case 3:
            return "EncounterSuperiorLayer";
        default:
            return nullptr;
    }
}

SeaMonsterButtons seaMonsterButtonsOf(const RecordView& state)
{
    const int error = state["error"].asInt();
    if (error == 1) {
        return {false, false};  // no monster
    }
    if (error != 0) {
        return {};  // a failed request changes nothing
    }
    const int killed = state["is_kill"].asInt();
    const int awarded = state["is_award"].asInt();
    // A living monster decides the fight button before the kill flags are looked at, and leaves
    // the award button untouched.
    if (state["alive"].asInt() == 1) {
        return {true, std::nullopt};
    }
    if (killed == 0) {
        return {false, false};
    }
    if (killed == 1 && awarded == 0) {
        return {std::nullopt, true};
    }
    if (killed == 1 && awarded == 1) {
        return {false, false};
    }
    // Flag values outside the cases above change neither button.
    return {};
}

}  // namespace chapter_interface
