#include "state/scene/PlayerLoadData.h"

#include "data/PlayerLevelSource.h"

namespace {

// The card tables read the player's level through this; it follows the live record.
class LiveRecordLevel : public PlayerLevelSource {
public:
    int playerLevel() const override { return PlayerLoadData::sharedPlayerLoadData()->record.level; }
};

LiveRecordLevel g_liveRecordLevel;

}  // namespace

PlayerLoadData* PlayerLoadData::sharedPlayerLoadData()
{
    // Never deleted: screens may read the record until the process ends.
    static PlayerLoadData* shared = new PlayerLoadData();
    return shared;
}

PlayerLoadData::PlayerLoadData()
{
    setPlayerLevelSource(&g_liveRecordLevel);
}
