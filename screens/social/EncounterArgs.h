#pragma once

#include "json/JsonValue.h"
#include "shell/common/OpenArgs.h"

// What the chapter interface hands an encounter's screen (the secret shop, the superior): the
// encounter ({"cd_end", "list", "event_id"}) and whether a battle has just met it ("just_found";
// false when the player picked it from the encounter list).
struct EncounterArgs {
    JsonCore::Object encounter;
    bool justFound = true;
    static void fields(ArgFields<EncounterArgs>& f)
    {
        f.field("encounter", &EncounterArgs::encounter);
        f.field("just_found", &EncounterArgs::justFound);
    }
};
