/*
 * Turns a guide kind into its name, and uses that name as the key to the guide table's steps and
 * to the progress in the player record. Armed flags live only in guideArmedFlags, while progress
 * is written through progress_record. isGuideUnfinished joins the two: finding a guide's steps
 * done also clears its flag, so a query can change state.
 */
#include "screens/city/NewbieGuide.h"

#include "data/GuideTables.h"
#include "state/player/ProgressRecordEdits.h"

std::array<bool, kGuideKindCount + 1> guideArmedFlags = {};

namespace {

// By kind, from 1.
const char* const kGuideNames[kGuideKindCount] = {
    "guide_01",           "guide_new_main_01",
    "guide_compound",     "guide_equip",
    "guide_pass_mission", "guide_pack_mission",
    "guide_formation3",   "guide_dock",
    "guide_smithy",       "guide_card_evolution",
    "guide_troop_lvup",   "guide_troop_evolution",
    "guide_combination",  "guide_star_power",
    "guide_magic",        "guide_elite_mission",
    "guide_eddy",         "guide_raid",
    "guide_match",        "guide_fightexp",
    "guide_fightcoppers", "guide_lab",
    "guide_raid_event",   "guide_05",
    "guide_tavern_01",    "guide_18",
    "guide_19",           "guide_20",
    "guide_23",           "guide_24",
    "guide_pass_on_exp",  "guide_love",
};

bool isGuideKind(int guideKind)
{
    return guideKind >= 1 && guideKind <= kGuideKindCount;
}

}  // namespace

std::string getGuideName(int guideKind)
{
    // Names are stored from index 0 and flags from index 1: kind 1 reads kGuideNames[0] but
    // guideArmedFlags[1].
    return isGuideKind(guideKind) ? kGuideNames[guideKind - 1] : "";
}

bool isGuideArmed(int guideKind)
{
    return isGuideKind(guideKind) && guideArmedFlags[guideKind];
}

void armGuide(int guideKind)
{
    if (isGuideKind(guideKind)) {
        guideArmedFlags[guideKind] = true;
    }
}

void disarmGuide(int guideKind)
{
    if (isGuideKind(guideKind)) {
        guideArmedFlags[guideKind] = false;
    }
}

void disarmAllGuides()
{
    guideArmedFlags.fill(false);
}

bool isGuideUnfinished(int guideKind)
{
    if (RecordView(GuideTable)["switch"].asInt() == 0 || playerRecord().isGuide == 1) {
        return false;
    }
    const std::string name = getGuideName(guideKind);
    // Progress counts steps done, so a guide of 3 steps is unfinished at progress 2 and finished
    // at 3. A guide missing from the table has 0 steps and counts as finished.
    if (guideStepCount(name) > guideProgressOf(name)) {
        return true;
    }
    disarmGuide(guideKind);
    return false;
}

int guideStepCount(const std::string& guideName)
{
    return static_cast<int>(RecordView(GuideTable)[guideName]["steps"].size());
}

RecordView guideStep(const std::string& guideName, int stepNumber)
{
    // Steps are keyed by their decimal number as text, so step 3 is found under "3".
    return RecordView(GuideTable)[guideName]["steps"][std::to_string(stepNumber)];
}

int guideSkipStep(const std::string& guideName)
{
    return RecordView(GuideTable)[guideName]["max_step"].asInt();
}

int guideProgressOf(const std::string& guideName)
{
    return RecordView(playerRecord().guideProgress)[guideName].asInt();
}

void setGuideProgress(const std::string& guideName, int stepsDone)
{
    progress_record::recordGuideProgress(guideName, stepsDone);
}
