#pragma once

#include "json/JsonValue.h"

// The friend, sea-monster and ally rules (stage 10).

// "friend": the friend list's limits and the match and help rules of friend.xml.
extern JsonCore::Object FriendTable;
// "config" (four integers) and "boss_list" (monster rows by key) of friend_boss.xml.
extern JsonCore::Object FriendBossTable;
// "num_config", "lv_awards" and "vip_awards" of ally.xml, each an array in file order.
extern JsonCore::Object AllyTable;

// Stage 10: reads friend.xml, friend_boss.xml and ally.xml. Main thread, once per run.
void loadFriendTables();
// Empties the three tables (the purge).
void clearFriendTables();
