/*
 * Gives the sea-event tests an autoreleased chapter layer, the battle fixture read from the source
 * tree (empty text if the file cannot be opened) and a direct write to the shared player record's
 * cash.
 */
#include "tests/screens/social/SeaEventTestSupport.h"

#include <fstream>
#include <sstream>

#include "state/scene/PlayerLoadData.h"

namespace social_test {

RecordingChapter* RecordingChapter::create()
{
    auto* chapter = new RecordingChapter();
    chapter->init();
    chapter->autorelease();
    return chapter;
}

std::string seaMonsterBattleText()
{
    std::ifstream file(std::string(HARBOUR_SOURCE_DIR) + "/tests/fixtures/battles/sea_monster.json");
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

void setCash(int cash)
{
    PlayerLoadData::sharedPlayerLoadData()->record.cash = cash;
}

}  // namespace social_test
