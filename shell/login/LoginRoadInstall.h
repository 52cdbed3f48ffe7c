#pragma once

// Plugs the login road into the layers below it: the login scene into the scene flow's
// factory (login and reload kinds), role creation into the opening-cartoon kind (on a plain
// scene until the opening cartoon is built), and the channel platform's token into the login
// screen. Start-up calls it once; calling it again changes nothing.
void installLoginRoad();
