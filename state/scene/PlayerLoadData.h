#pragma once

#include "state/player/PlayerRecord.h"

// The owner of the live player record and the door through which every screen reaches
// it. Only the holding of the record lives here so far: the load step itself (its base,
// counters, "rplayer.init", guide and board requests, reset) is still to be added.
class PlayerLoadData {
public:
    // Created on first use, lives until the process ends; never null. Creating it
    // registers the live record's level with the card tables (data/PlayerLevelSource.h)
    // and the live record as the merge target of game replies.
    static PlayerLoadData* sharedPlayerLoadData();

    PlayerRecord record;  // the player's state, changed by every reply

private:
    PlayerLoadData();
};

// Makes the request road merge every successful reply into the live record (created on
// first use). Start-up calls it once; creating the record calls it too.
void connectRepliesToPlayerRecord();
