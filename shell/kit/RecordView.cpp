#include "shell/kit/RecordView.h"

#include "data/CardTables.h"
#include "engine/platform/TDLog.h"
#include "state/player/RecordReading.h"

const CardRow& cardRowOrEmpty(const char* view, const std::string& key)
{
    static const CardRow kEmptyRow{};
    if (const CardRow* row = CardTable.find(key)) {
        return *row;
    }
    tide::logMessage("%s: no card row for key '%s'", view, key.c_str());
    return kEmptyRow;
}

JsonCore::Value playerEntryOf(const char* view, const JsonCore::Object& entries, const char* what, int id,
                              std::string& key)
{
    auto found = entries.find(std::to_string(id));
    if (found == entries.getEnd()) {
        tide::logMessage("%s: the player has no %s %d", view, what, id);
        return JsonCore::Value();
    }
    key = record_reading::stringOf(found->second, "key");
    return found->second;
}
