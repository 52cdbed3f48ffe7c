// A player's message as the server may send it, formatted with a template that may be as odd:
// {"template": text, "type_id": any, "data": any}. Members of any type, placeholders that
// repeat, nest or hold their own keys, award lists of unknown kinds and rows the tables lack.
#include <cstdint>
#include <memory>
#include <string>

#include "data/CardTables.h"
#include "data/ItemTables.h"
#include "json/JsonValue.h"
#include "screens/city/MessageText.h"
#include "foundation/TextLookup.h"
#include "shell/kit/RecordView.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

void fillTables()
{
    auto card = std::make_unique<CardRow>();
    card->key = "vey";
    card->name = "@vey";
    CardTable.insert("vey", std::move(card));
    ItemTable["pearl"]["name"] = "@pearl";
    // Texts that hold placeholders of their own must not be filled again.
    setTextLookup([](const std::string& key) { return key == "minute" ? "%time%" : key; });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tide::fuzz::quietLog();
    static const bool filled = (fillTables(), true);
    (void)filled;
    JsonCore::Value message;
    message.loadFromString(std::string(reinterpret_cast<const char*>(data), size));
    const RecordView view(message);
    formatMessageText(view["template"].asText(), view["data"], view["type_id"].asInt(), 1700000000);
    return 0;
}
