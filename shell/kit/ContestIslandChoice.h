#pragma once

#include <string>

// The island kind ("exp" or "copper") the player chose on the activity page for the island
// contest. It outlives the page and the contest's battles: the contest's load step asks for the
// rooms of that kind at every entry. Forgotten with the main city's state. The one place either
// side reaches it. Main thread only.
namespace contest_island_choice {

void choose(const std::string& kind);
// "" before any choice.
const std::string& chosen();

}  // namespace contest_island_choice
