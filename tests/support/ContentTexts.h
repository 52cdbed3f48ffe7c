#pragma once

#include <string>

#include "data/TextMap.h"

// The texts the game ships, for a screen's test: read by the game's own loaders from the
// resource root the test has set (the built bundle), so that a test shows and expects the
// player's texts instead of inventing its own. The text look-up answers from them afterwards;
// the fixture data's per-test reset empties them again. Main thread.

namespace tide::test {

// The start-up file alone: all that the screens before the player load (login, server choice,
// registration, role creation, the loading bar, the request errors) can read.
inline void loadStartupTexts()
{
    textMap.clear();
    loadStartupTextMap();
}

// The start-up file and the full one over it, as every screen after the player load reads them.
inline void loadShippedTexts()
{
    loadStartupTexts();
    loadContentsTextMap();
}

// The loaded text of a key, "" when the files lack it; unlike a look-up it leaves the map as it
// is, so a test can expect a screen to show it.
inline std::string shippedText(const std::string& key)
{
    auto found = textMap.find(key);
    return found != textMap.end() ? found->second : std::string();
}

}  // namespace tide::test
