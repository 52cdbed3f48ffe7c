#pragma once

// The game's lists hold still while the newbie guide's overlay is up. The guide belongs to
// the city's screens, above the engine, so it installs the question here; with none
// installed the guide is never shown. Main thread only.
using NewbieGuideShownQuery = bool (*)();

// Null restores the default (never shown).
void setNewbieGuideShownQuery(NewbieGuideShownQuery query);
bool isNewbieGuideShown();
