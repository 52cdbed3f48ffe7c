/*
 * Gives the screens the live player record and looks up single entries of its id-keyed objects.
 */
#include "shell/kit/RecordView.h"

#include "base/TDLog.h"
#include "state/player/PlayerRecord.h"
#include "state/scene/PlayerLoadData.h"

const PlayerRecord& playerRecord()
{
    return PlayerLoadData::sharedPlayerLoadData()->record;
}

JsonCore::Value playerEntryOf(const char* view, const JsonCore::Object& entries, const char* what, int id,
                              std::string& key)
{
    // The object is keyed by text, so id 42 is looked up as "42".
    auto found = entries.find(std::to_string(id));
    if (found == entries.getEnd()) {
        tide::logMessage("%s: the player has no %s %d", view, what, id);
        return JsonCore::Value();
    }
    key = RecordView(found->second)["key"].asText();
    return found->second;
}
