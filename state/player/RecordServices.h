#pragma once

#include <string>

// The screens and services outside the record that its reply merge reaches. Each is a
// narrow interface with one registered, borrowed implementation (null unregisters; an
// implementation must outlive its registration). With none registered the merge still
// updates the record and simply skips the call.

// The floating tip of a newly finished achievement ("19_chengjiu_tishi" on the running scene).
class AchievementTipPresenter {
public:
    virtual ~AchievementTipPresenter() = default;
    // name: the display text of the achievement grade ("" when the tables lack it);
    // grade: 1 to 5, one mark per grade.
    virtual void showAchievementTip(const std::string& name, int grade) = 0;
};

// The news ticker that scrolls the record's broadcast queue.
class NewsTicker {
public:
    virtual ~NewsTicker() = default;
    // Whether the main city is the current scene kind; elsewhere broadcasts only queue.
    virtual bool isMainCityCurrent() const = 0;
    // Creates the ticker on the running scene when needed and scrolls the queue's front entry.
    virtual void showNextMessage() = 0;
};

// The analytics report of a chapter the player has just opened.
class MissionAnalytics {
public:
    virtual ~MissionAnalytics() = default;
    // levelNumber: 1 for a chapter start; name: the chapter's display name ("" when unknown).
    virtual void trackMissionBegin(int levelNumber, const std::string& name) = 0;
};

void setAchievementTipPresenter(AchievementTipPresenter* presenter);
AchievementTipPresenter* achievementTipPresenter();
void setNewsTicker(NewsTicker* ticker);
NewsTicker* newsTicker();
void setMissionAnalytics(MissionAnalytics* analytics);
MissionAnalytics* missionAnalytics();
