#pragma once

#include <string>

#include "json/JsonValue.h"

struct CardRow;

// What the shared views read of the tables and the player record, with the fallbacks they
// share: a missing row or entry is logged once, naming the view, and reads empty. Main thread.

// The card row of the key, or an empty row (no pictures, no name, zero values).
const CardRow& cardRowOrEmpty(const char* view, const std::string& key);

// A copy of the player's entry (what: "card", "item") of that id in entries, keyed by the
// decimal id; its "key" is written into key. An id the player lacks reads as null and leaves
// key alone.
JsonCore::Value playerEntryOf(const char* view, const JsonCore::Object& entries, const char* what, int id,
                              std::string& key);
