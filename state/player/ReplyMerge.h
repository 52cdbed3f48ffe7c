#pragma once

#include "json/JsonValue.h"

class PlayerRecord;

// Fills record from the "data" and "notice" of an "rplayer.init" reply: every section
// loader in its order (a missing section loads as null), then the notice's "base".
void loadPlayerInitReply(PlayerRecord& record, const JsonCore::Value& data, const JsonCore::Value& notice);

// Merges one successful reply into record, in the fixed order: data "rmsg_list",
// "award_list", "broadcast_list", then notice "base", "cards", "building", "arena",
// "items", "chapters"/"missions", "lineups", "awards", "achievement", "trunk_achievement",
// "daily_task", "act", "chapters_task", "module", "rmodule". A step runs only when its
// section is present (not null) and gets a copy of it. The server link's dispatcher calls
// this with the live record before it calls the requesting screen back.
void applyReplyChanges(PlayerRecord& record, const JsonCore::Value& data, const JsonCore::Value& notice);
