#pragma once

#include <string>

#include "json/JsonValue.h"
#include "net/RecordView.h"
#include "net/ReplyFaults.h"

class PlayerRecord;

// The screens' reading of the player record, table rows and replies: RecordView
// (net/RecordView.h), and the live record it mostly views. A fault a screen finds in what it
// kept of a reply, read after the handler in its own way (a box list's shape, an id left
// empty), is one line through reportReplyFault (net/ReplyFaults.h), naming the request and
// the field as a view does.

// The live player record, read-only: what the screens read of the player.
const PlayerRecord& playerRecord();

// A copy of the player's entry (what: "card", "item") of that id in entries, keyed by the
// decimal id; its "key" is written into key. An id the player lacks reads as null, leaves key
// alone and logs one line naming the view.
JsonCore::Value playerEntryOf(const char* view, const JsonCore::Object& entries, const char* what, int id,
                              std::string& key);
