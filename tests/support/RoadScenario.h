#pragma once

#include <string>
#include <vector>

#include "json/JsonValue.h"

namespace tide::test {

// What the stand-in server plays a road against, made from the road's sidecar (<road>.json
// beside <road>.taps): the demo's scenario, or a copy of it with the sidecar's "replies" in
// place of the demo's, and the options that start it at the road's player ("player":
// "returning" is the demo's level-12 player from the first Start). The road test and the game
// benchmark both start their servers from it. Link road_scenario.
struct RoadScenario {
    // The scenario folder to serve.
    std::string folder;
    // The stand-in's options for the road's player.
    std::vector<std::string> serverOptions;
    // Why the scenario could not be made ("" when it was).
    std::string error;

    bool ok() const { return error.empty(); }
};

// The sidecar beside the script (FILE.json for FILE.taps); null when there is none.
JsonCore::Value readSidecar(const std::string& script);

// The road's scenario from its sidecar (an object, or null for the demo's new player). A copy is
// made, in copyFolder (made anew), only when the sidecar brings replies; a reply whose name
// is not a request name (empty, a path, a hidden file) is an error, as is a copy that fails.
RoadScenario roadScenario(const JsonCore::Value& sidecar, const std::string& copyFolder);

// Whether a call's value holds the sidecar's pattern: objects member by member, arrays element
// by element from the first, anything else equal.
bool holdsPattern(const JsonCore::Value& value, const JsonCore::Value& pattern);

}  // namespace tide::test
