#pragma once

#include "data/TableStore.h"
#include "state/player/PlayerRecord.h"
#include "state/scene/SceneLoadDataBase.h"

// The load step between a successful login and the first game scene, and the owner of the
// live player record through which every screen reads the player's state. At the first login
// of a process it loads the static tables in stages first; then it asks for the player's
// whole state ("rplayer.init"), initialises the guide progress ("rguide.init", only for a
// player still in the guide) and fetches the notice board ("operator.board"). Steps: the 23
// table stages when they load, then request, reply, guide and board.
class PlayerLoadData : public SceneLoadDataBase, public TableLoadListener {
public:
    // Created on first use, lives until the process ends; never null. Creating it
    // registers the live record's level with the card tables (data/PlayerLevelSource.h)
    // and the live record as the merge target of game replies.
    static PlayerLoadData* sharedPlayerLoadData();
    // The live record, or null before the step's first use: for what must not create it (the
    // reply check's look-ups of what the player holds).
    static const PlayerRecord* liveRecord();

    // The table stages first when the login state still asks for them, else the player.
    void startLoading() override;
    // The staged table load: one stage done / all done.
    void addLoadStep() override;
    void onTablesLoaded() override;
    void requestPlayerInit();
    void onPlayerInit(GameServiceResponse* response);
    void onGuideInit(GameServiceResponse* response);
    void onBoardInfo(GameServiceResponse* response);
    // The request road dropped the board request: the load finishes without a board.
    void onBoardDropped(GameServiceResponse* response);
    // An empty record and the full count again (the reload step calls it).
    void reset();
    // Keeps the "board_info" of an "operator.board" reply's data, as its declaration passed it,
    // as the record's board (the load step and the background poll alike).
    void keepBoard(const JsonCore::Value& replyData);

    PlayerRecord record;  // the player's state, changed by every reply

private:
    PlayerLoadData();
    void requestBoard();
};

// Makes the request road merge every successful reply into the live record (created on
// first use). Start-up calls it once; creating the record calls it too.
void connectRepliesToPlayerRecord();
