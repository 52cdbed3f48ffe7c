#pragma once

#include <string>

namespace tide::plugin {

// What the channel login asks of the game above the platform layer: the login screen and
// the way back to login. The game installs its implementation at start-up; until then the
// built-in one logs what it was asked and does nothing. Main thread only.
class ChannelLoginGame {
public:
    virtual ~ChannelLoginGame() = default;

    // Hands the channel login token to the login screen, made when there is none.
    virtual void setPlatformToken(const std::string& token) = 0;
    // Leaves whatever runs for the login scene.
    virtual void returnToLogin() = 0;
};

// Never null: the installed implementation or the built-in one.
ChannelLoginGame* channelLoginGame();
// Borrowed; null restores the built-in one.
void setChannelLoginGame(ChannelLoginGame* game);

}  // namespace tide::plugin
