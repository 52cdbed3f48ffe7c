#pragma once

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "data/TextMap.h"

// The texts the game ships, for a screen's test: read from the content's own text files, each
// over the ones before it as the game loads them, so that a test shows and expects the player's
// texts instead of inventing its own. The text look-up answers from them afterwards; the
// fixture data's per-test reset empties them again. Main thread.

namespace tide::test {

// The content folder of the source tree: beside the fixtures the test run names.
inline std::string contentTextsRoot()
{
    const char* fixtures = std::getenv("HARBOUR_FIXTURES");
    return std::string(fixtures != nullptr ? fixtures : "tests/fixtures") + "/../../content/data/";
}

inline void mergeContentTexts(const std::string& path)
{
    std::ifstream file(contentTextsRoot() + path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    mergeTextMap(text.str(), path);
}

// The start-up file alone: all that the screens before the player load (login, server choice,
// registration, role creation, the loading bar, the request errors) can read.
inline void loadStartupTexts()
{
    textMap.clear();
    mergeContentTexts("game_common/contents_pre_hot_upgrade.xml");
    installTextMapLookup();
}

// The start-up file and the full one over it, as every screen after the player load reads them.
inline void loadShippedTexts()
{
    loadStartupTexts();
    mergeContentTexts("tables/contents.xml");
    installTextMapLookup();
}

// The loaded text of a key, "" when the files lack it; unlike a look-up it leaves the map as it
// is, so a test can expect a screen to show it.
inline std::string shippedText(const std::string& key)
{
    auto found = textMap.find(key);
    return found != textMap.end() ? found->second : std::string();
}

}  // namespace tide::test
