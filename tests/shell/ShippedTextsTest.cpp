// The text keys the code makes from a type or a number, against the text map the game ships:
// a key without its text would show the player an empty label or box.
#include <gtest/gtest.h>

#include <fstream>
#include <initializer_list>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "data/TextMap.h"
#include "foundation/GameUtils.h"
#include "shell/kit/CityBuildings.h"
#include "state/scene/TransitionScene.h"
#include "tests/support/SingletonResets.h"

TIDE_TEST_RESET(shippedTexts)
{
    textMap.clear();
}

namespace {

using Names = std::vector<std::string>;

std::string contentFile(const std::string& path)
{
    std::ifstream file(std::string(HARBOUR_CONTENT_DIR) + path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

constexpr const char* kStartupTexts = "data/game_common/contents_pre_hot_upgrade.xml";
constexpr const char* kFullTexts = "data/tables/contents.xml";

// The text map the files give, each over the ones before it, as the game loads them.
std::map<std::string, std::string> shippedTextMap(std::initializer_list<const char*> paths)
{
    textMap.clear();
    for (const char* path : paths) {
        const std::string text = contentFile(path);
        EXPECT_FALSE(text.empty()) << path;
        mergeTextMap(text, path);
    }
    return textMap;
}

Names keysOf(const std::vector<std::string>& names, const std::string& before, const std::string& after)
{
    Names keys;
    for (const std::string& name : names) {
        keys.push_back(before + name + after);
    }
    return keys;
}

Names numberedKeys(const std::string& before, int first, int last, const std::string& after)
{
    Names keys;
    for (int n = first; n <= last; ++n) {
        keys.push_back(before + std::to_string(n) + after);
    }
    return keys;
}

Names buildingNameKeys()
{
    Names keys;
    for (int index = kBuildingCastle; index <= kBuildingMarket; ++index) {
        keys.push_back("@" + buildingKeyOf(index));
    }
    return keys;
}

TEST(ShippedTextsTest, EveryKeyTheCodeComposesFromATypeOrANumberHasAText)
{
    // What the screens shown before the player load read: the start-up file alone.
    const std::map<std::string, std::string> startup = shippedTextMap({kStartupTexts});
    const std::map<std::string, std::string> full = shippedTextMap({kStartupTexts, kFullTexts});
    struct Family {
        const char* what;
        Names keys;
        const std::map<std::string, std::string>& texts;
    };
    const std::vector<std::string>& resources = resourceAwardTypes();
    const Family families[] = {
        {"a resource award's detail box", keysOf(resources, "@", "_desc"), full},
        {"a resource award's name in messages, award tips and training costs", keysOf(resources, "@", "_name"), full},
        {"a currency's name when its table row has none", keysOf(resources, "@res_", ""), full},
        // Shown before the full file is read too: at start and at the first load.
        {"the loading screen's tips", numberedKeys("@tips_1_", 1, kLoadingTipCount, "_desc"), startup},
        {"a building's name on the city and its level-up", buildingNameKeys(), full},
    };
    for (const Family& family : families) {
        SCOPED_TRACE(family.what);
        ASSERT_FALSE(family.keys.empty());
        Names missing;
        for (const std::string& key : family.keys) {
            auto found = family.texts.find(key);
            if (found == family.texts.end() || found->second.empty()) {
                missing.push_back(key);
            }
        }
        EXPECT_EQ(Names{}, missing);
    }
}

}  // namespace
