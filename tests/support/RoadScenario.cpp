#include "tests/support/RoadScenario.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace tide::test {

JsonCore::Value readSidecar(const std::string& script)
{
    // "a/b.taps" becomes "a/b.json"; a name without ".taps" is kept whole and gets ".json" added.
    const std::string path = script.substr(0, script.rfind(".taps")) + ".json";
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return JsonCore::Value();
    }
    std::ostringstream text;
    text << file.rdbuf();
    JsonCore::Value sidecar;
    sidecar.loadFromString(text.str());
    return sidecar;
}

RoadScenario roadScenario(const JsonCore::Value& sidecar, const std::string& copyFolder)
{
    RoadScenario road;
    road.folder = HARBOUR_DEMO_SCENARIO;
    if (sidecar.getType() != JsonCore::kObject) {
        return road;
    }
    const JsonCore::Object& fields = sidecar.getObject();
    const auto player = fields.find("player");
    if (player != fields.getEnd() && player->second.getType() == JsonCore::kString &&
        player->second.getString() == "returning") {
        // The demo's second player load is the returning player's.
        road.serverOptions = {"--start-at", "rplayer.init=2"};
    }
    const auto replies = fields.find("replies");
    if (replies == fields.getEnd() || replies->second.getType() != JsonCore::kObject) {
        return road;
    }
    // The old copy goes first, so that replies laid down for an earlier road are not served in
    // this one.
    std::error_code failed;
    std::filesystem::remove_all(copyFolder, failed);
    std::filesystem::copy(HARBOUR_DEMO_SCENARIO, copyFolder, std::filesystem::copy_options::recursive, failed);
    if (failed) {
        road.error = "the demo scenario cannot be copied to " + copyFolder + ": " + failed.message();
        return road;
    }
    road.folder = copyFolder;
    for (auto it = replies->second.getObject().getBegin(); it != replies->second.getObject().getEnd(); ++it) {
        const std::string& name = it->first;
        // The name becomes a file name in the copy ("tavern.enlist" gives "tavern.enlist.json"),
        // so it must stay directly inside that folder.
        if (name.empty() || name[0] == '.' || name.find('/') != std::string::npos) {
            road.error = "\"" + name + "\" in the sidecar's replies is not a request name";
            return road;
        }
        std::ofstream reply(copyFolder + "/" + name + ".json", std::ios::binary | std::ios::trunc);
        it->second.writeToStream(reply, false, false);
        // Flushing here brings out a write error while it can still be reported; a file that did
        // not open fails this check too.
        if (!reply.flush()) {
            road.error = "the reply " + name + " cannot be written to " + copyFolder;
            return road;
        }
    }
    return road;
}

bool holdsPattern(const JsonCore::Value& value, const JsonCore::Value& pattern)
{
    if (pattern.getType() == JsonCore::kObject) {
        if (value.getType() != JsonCore::kObject) {
            return false;
        }
        for (auto it = pattern.getObject().getBegin(); it != pattern.getObject().getEnd(); ++it) {
            // Members the pattern does not mention are ignored: {"a":1} is held by {"a":1,"b":2},
            // but not by {"b":2}.
            const auto found = value.getObject().find(it->first);
            if (found == value.getObject().getEnd() || !holdsPattern(found->second, it->second)) {
                return false;
            }
        }
        return true;
    }
    if (pattern.getType() == JsonCore::kArray) {
        const JsonCore::Array& values = value.getArray();
        const JsonCore::Array& patterns = pattern.getArray();
        // Extra elements at the end are allowed: [1] is held by [1,2], while [2] is not, as
        // positions must agree.
        if (value.getType() != JsonCore::kArray || values.getSize() < patterns.getSize()) {
            return false;
        }
        for (unsigned i = 0; i < patterns.getSize(); ++i) {
            if (!holdsPattern(values.getAt(i), patterns.getAt(i))) {
                return false;
            }
        }
        return true;
    }
    return value == pattern;
}

}  // namespace tide::test
