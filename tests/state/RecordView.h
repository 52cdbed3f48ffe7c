#pragma once

#include <string>

#include "json/JsonValue.h"

class PlayerRecord;

namespace tide::test {

// The record as one JSON value, its members under their own names ("copper", "items",
// "chapters"), so that a test can say what it holds as data.
JsonCore::Value recordView(const PlayerRecord& record);

// Where view differs from what holds says, "" where it does not. holds maps dotted paths
// ("items.21.num", "messages.0.id") to values; null stands for a member that is not there, and
// holds only where the member's parent is an object or a list of the view.
std::string viewMismatch(const JsonCore::Value& view, const JsonCore::Value& holds);

}  // namespace tide::test
