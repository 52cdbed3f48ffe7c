/*
 * Holds one borrowed pointer for each of three services; a setter replaces the earlier pointer
 * without deleting it, and a getter returns null until one is set, so callers must test the
 * result.
 */
#include "state/player/RecordServices.h"

namespace {
AchievementTipPresenter* g_tipPresenter = nullptr;
NewsTicker* g_newsTicker = nullptr;
MissionAnalytics* g_missionAnalytics = nullptr;
}  // namespace

void setAchievementTipPresenter(AchievementTipPresenter* presenter)
{
    g_tipPresenter = presenter;
}

AchievementTipPresenter* achievementTipPresenter()
{
    return g_tipPresenter;
}

void setNewsTicker(NewsTicker* ticker)
{
    g_newsTicker = ticker;
}

NewsTicker* newsTicker()
{
    return g_newsTicker;
}

void setMissionAnalytics(MissionAnalytics* analytics)
{
    g_missionAnalytics = analytics;
}

MissionAnalytics* missionAnalytics()
{
    return g_missionAnalytics;
}
