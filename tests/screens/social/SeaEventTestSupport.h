#pragma once

#include <string>

#include "engine/core/TDLayer.h"
#include "json/JsonValue.h"
#include "shell/common/ScreenFacets.h"
#include "shell/common/ScreenResults.h"
#include "shell/kit/ScreenResult.h"
#include "tests/screens/social/SocialTestSupport.h"

// What the sea-event screens' tests share: the chapter interface that opens them, as a layer
// that notes each call and each outcome handed back, and the battle a sea-monster attack
// answers with.
namespace social_test {

class RecordingChapter : public tide::TDLayer, public ChapterInterface {
public:
    static RecordingChapter* create();
    void showBattleOutcome() override { calls.push_back("outcome"); }
    void requestSeaMonster() override { calls.push_back("sea monster"); }
    void requestHappyEncounterList() override { calls.push_back("encounter list"); }
    void startEncounterTimer() override { calls.push_back("encounter timer"); }
    // What the chapter interface does with an outcome handed back: the same calls, in its order.
    void onOutcome(const EncounterOutcome& outcome)
    {
        if (outcome.askForEncounters) {
            requestHappyEncounterList();
        }
        if (outcome.restartTimer) {
            startEncounterTimer();
        }
        if (outcome.askForSeaMonster) {
            requestSeaMonster();
        }
    }
    ResultRoad<EncounterOutcome> road() { return resultTo(this, &RecordingChapter::onOutcome); }
    Names calls;
};

// The sea-monster battle of the battle fixtures, as JSON text.
std::string seaMonsterBattleText();

// The live player's cash.
void setCash(int cash);

}  // namespace social_test
