// The ladder hall's bubble over a player's messages as the server may send them, with templates
// that may be as odd: {"templates": {id: {"data": text}}, "messages": [{"type_id", "status",
// "data"}]}. Members of any type, placeholders that repeat or hold their own names, times of any
// kind, lists that are no lists.
#include <cstdint>
#include <string>

#include "json/JsonValue.h"
#include "screens/pvp/LadderRules.h"
#include "foundation/TextLookup.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tide::fuzz::quietLog();
    // Texts that hold placeholders of their own must not be filled again.
    static const bool texts =
        (setTextLookup([](const std::string& key) { return key == "hour" ? "%time%" : key; }), true);
    (void)texts;
    JsonCore::Value input;
    input.loadFromString(std::string(reinterpret_cast<const char*>(data), size));
    const RecordView view(input);
    ladder_rules::ladderBubble(view["messages"].asArray(), view["templates"].asObject(), 1700000000);
    return 0;
}
