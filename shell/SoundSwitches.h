#pragma once

// The player's sound switches: 1 plays, 0 keeps silent. Both start on; the first scene
// loads them from the settings and the settings screen changes them.
extern unsigned char musicSwitch;
extern unsigned char soundEffectSwitch;
