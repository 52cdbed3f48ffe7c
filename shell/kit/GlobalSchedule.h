#pragma once

#include "engine/core/TDNode.h"

class GameServiceResponse;

// The heartbeat of the game proper: every interval (300 s) it sends "game.hello"; each
// answer fetches the message list, and every fourth message-list answer of the process the
// announcement board. Nothing is sent in the login, player-load and reload scene kinds,
// during a scene switch or while the newbie guide is up. Started once the player's state
// is loaded, it runs for the rest of the process; the scheduler holds it.
class GlobalSchedule : public tide::TDNode {
public:
    // Starts the heartbeat on first call (a later call keeps the first interval), asks for
    // the message list and beats once at once.
    static void start(float interval, float delay);
    // The running heartbeat, or null before the first start.
    static GlobalSchedule* sharedGlobalSchedule();
    // Stops and forgets the heartbeat and its count of message lists. The game never calls
    // it; tests do, to start afresh.
    static void purge();

    // "rmsg.get_list" [0], without a callback.
    static void requestMessageList();
    // False during a scene switch or while the newbie guide is up.
    static bool isPollingAllowed();

    ~GlobalSchedule() override;

    // One beat: "game.hello" unless the scene kind or the moment forbids it.
    void tick(float dt);
    void onHelloResponse(GameServiceResponse* response);
    void onMessageListResponse(GameServiceResponse* response);
    void onBoardResponse(GameServiceResponse* response);

private:
    GlobalSchedule(float interval, float delay);
};
