#pragma once

// What the card tables need of the player record: the player's current level. The player
// state registers itself here once it exists; tests register a stand-in.
class PlayerLevelSource {
public:
    virtual ~PlayerLevelSource() = default;
    // The player's current level.
    virtual int playerLevel() const = 0;
};

// Borrowed, not owned; null unregisters. The source must outlive its registration.
void setPlayerLevelSource(PlayerLevelSource* source);
// The registered source, or null.
PlayerLevelSource* playerLevelSource();
