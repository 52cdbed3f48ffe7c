#include "state/scene/PlayerLoadData.h"

#include "data/PlayerLevelSource.h"
#include "net/GameServiceHooks.h"
#include "state/player/ReplyMerge.h"

namespace {

// The card tables read the player's level through this; it follows the live record.
class LiveRecordLevel : public PlayerLevelSource {
public:
    int playerLevel() const override { return PlayerLoadData::sharedPlayerLoadData()->record.level; }
};

LiveRecordLevel g_liveRecordLevel;

// Every successful game reply is merged into the live record before its callback runs.
class LiveRecordMerge : public ReplyMergeTarget {
public:
    void mergeReply(const JsonCore::Value& data, const JsonCore::Value& notice) override
    {
        applyReplyChanges(PlayerLoadData::sharedPlayerLoadData()->record, data, notice);
    }
};

LiveRecordMerge g_liveRecordMerge;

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
    connectRepliesToPlayerRecord();
}

void connectRepliesToPlayerRecord()
{
    setReplyMergeTarget(&g_liveRecordMerge);
}
