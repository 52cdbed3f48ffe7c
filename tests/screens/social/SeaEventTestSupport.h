#pragma once

#include <string>

#include "engine/core/TDLayer.h"
#include "json/JsonValue.h"
#include "shell/common/ScreenFacets.h"
#include "tests/screens/social/SocialTestSupport.h"

// What the sea-event screens' tests share: the chapter interface they are opened on, as a
// layer that notes each call back, and the battle a sea-monster attack answers with.
namespace social_test {

class RecordingChapter : public tide::TDLayer, public ChapterInterface {
public:
    static RecordingChapter* create();
    void showBattleOutcome() override { calls.push_back("outcome"); }
    void requestSeaMonster() override { calls.push_back("sea monster"); }
    void requestHappyEncounterList() override { calls.push_back("encounter list"); }
    void startEncounterTimer() override { calls.push_back("encounter timer"); }
    Names calls;
};

// The sea-monster battle of the battle fixtures, as JSON text.
std::string seaMonsterBattleText();

// The live player's cash.
void setCash(int cash);

}  // namespace social_test
