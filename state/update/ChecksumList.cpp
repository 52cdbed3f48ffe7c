/*
 * Reads a checksum list's JSON text into an object from name to checksum, and judges whether such
 * a name may become a path; parsing keeps every name, so callers must run the check themselves.
 */
#include "state/update/ChecksumList.h"

#include "base/TDLog.h"
#include "foundation/GameUtils.h"

JsonCore::Object parseChecksumList(const std::string& text, const std::string& label)
{
    JsonCore::Value parsed;
    parsed.loadFromString(text);
    JsonCore::Object list;
    if (parsed.getType() != JsonCore::kObject) {
        tide::logMessage("hot update: %s is not a checksum list", label.c_str());
        return list;
    }
    const JsonCore::Object& members = parsed.getObject();
    for (auto it = members.getBegin(); it != members.getEnd(); ++it) {
        list[it->first] = JsonCore::Value(it->second.getString());
    }
    return list;
}

bool isSafeRelativeName(const std::string& name)
{
    if (name.empty() || name[0] == '/' || name.find('\\') != std::string::npos ||
        name.find('\0') != std::string::npos) {
        return false;
    }
    // Whole parts are compared, so "a/../b" is refused while "a..b/c" passes.
    for (const std::string& part : splitString(name, '/')) {
        if (part == "..") {
            return false;
        }
    }
    return true;
}
