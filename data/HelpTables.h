#pragma once

#include "json/JsonValue.h"

// The in-game help topics and pages (stage 13).

// Topics ("index", "help", "title") by "index".
extern JsonCore::Object HelplistTable;
// Pages ("key", "image" when it has one, "desc") by "key".
extern JsonCore::Object HelpTable;

// Stage 13: reads helplist.xml and help.xml. Main thread, once per run.
void loadHelpTables();
// Empties both tables (the purge).
void clearHelpTables();
