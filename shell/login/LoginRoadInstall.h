#pragma once

// Plugs the channel platform's token into the login screen. Start-up calls it once; calling it
// again changes nothing. (The login scene is registered for the login kind, which the reload
// kind enters too.)
void installLoginRoad();
