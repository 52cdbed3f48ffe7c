// The news ticker's texts on arbitrary broadcast entries, as a reply's "broadcast_list" may
// carry them: every member missing, of another type or naming rows the tables lack.
#include <cstdint>
#include <memory>
#include <string>

#include "data/ArenaTables.h"
#include "data/CardTables.h"
#include "data/ItemTables.h"
#include "json/JsonValue.h"
#include "foundation/TextLookup.h"
#include "shell/views/GlobalMessageLayer.h"
#include "state/player/RecordReading.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

void fillTables()
{
    auto card = std::make_unique<CardRow>();
    card->key = "vey";
    card->name = "@vey";
    card->quality = 9;  // bad table data: out of the colour table's range
    CardTable.insert("vey", std::move(card));
    ItemTable["pearl"]["name"] = "@pearl";
    ItemResourcesTable["gold"]["name"] = "@gold";
    ArenaConfigTable["arenas"]["north"]["name"] = "@north";
    setTextLookup([](const std::string& key) { return key == "@arena_news" ? "{0} {1} {2} {3} {4}" : key; });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tide::fuzz::quietLog();
    static const bool filled = (fillTables(), true);
    (void)filled;
    JsonCore::Value entry;
    entry.loadFromString(std::string(reinterpret_cast<const char*>(data), size));
    const JsonCore::Value& news = record_reading::memberOf(entry, "data");
    GlobalMessageLayer::arenaNewsText(news);
    GlobalMessageLayer::summonNewsText(news);
    GlobalMessageLayer::awardsText(record_reading::arrayOf(news, "award_list"));
    return 0;
}
