/*
 * Holds the game object that receives the channel login's requests, with a logging fallback
 * whenever none is installed. Callers should fetch it for each request, since a kept pointer would
 * miss a later installation.
 */
#include "engine/platform/plugin/ChannelLoginGame.h"

#include "base/TDLog.h"

namespace tide::plugin {

namespace {

class BuiltInGame : public ChannelLoginGame {
public:
    void setPlatformToken(const std::string& /*token*/) override
    {
        logMessage("DynamicPP: no login screen is installed to take the channel token");
    }
    void returnToLogin() override { logMessage("DynamicPP: no game is installed to return to login"); }
};

ChannelLoginGame* g_game = nullptr;

}  // namespace

ChannelLoginGame* channelLoginGame()
{
    static BuiltInGame builtIn;
    return g_game != nullptr ? g_game : &builtIn;
}

void setChannelLoginGame(ChannelLoginGame* game)
{
    g_game = game;
}

}  // namespace tide::plugin
