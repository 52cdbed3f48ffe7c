#pragma once

#include <string>

#include "json/JsonValue.h"
#include "net/RecordView.h"

class PlayerRecord;

// The screens' reading of the player record, table rows and replies: RecordView
// (net/RecordView.h), and the live record it mostly views.

// The live player record, read-only: what the screens read of the player.
const PlayerRecord& playerRecord();

// A copy of the player's entry (what: "card", "item") of that id in entries, keyed by the
// decimal id; its "key" is written into key. An id the player lacks reads as null, leaves key
// alone and logs one line naming the view.
JsonCore::Value playerEntryOf(const char* view, const JsonCore::Object& entries, const char* what, int id,
                              std::string& key);
