#pragma once

#include "json/JsonValue.h"

// Message templates by message type id: the key is the id written in decimal ("7" for an
// id text of "007"); each value holds "id" (integer) and "data" (the template text).
extern JsonCore::Object MessageTable;

// Stage 17: reads "message.xml".
void loadMessageTable();
// Empties the table.
void clearMessageTable();
