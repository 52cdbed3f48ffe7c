// Every scene kind a switch may target has its scene registered by the linked areas, so no
// switch ends in "no scene" and a trip back to the login. The kinds are read from their header,
// so a kind added there is walked too.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "state/scene/SceneKind.h"
#include "state/scene/SceneRegistry.h"
#include "tests/support/FileSandbox.h"

namespace {

// Each enumerator of the header: its name and its value.
std::vector<std::pair<std::string, int>> declaredKinds()
{
    const std::string header = tide::test::FileSandbox::read(HARBOUR_SCENE_KINDS);
    const std::regex enumerator(R"((kSceneKind\w+)\s*=\s*(\d+))");
    std::vector<std::pair<std::string, int>> kinds;
    for (auto it = std::sregex_iterator(header.begin(), header.end(), enumerator); it != std::sregex_iterator(); ++it) {
        kinds.emplace_back((*it)[1].str(), std::stoi((*it)[2].str()));
    }
    return kinds;
}

TEST(SceneKindsTest, EveryKindASwitchTargetsHasItsScene)
{
    const std::vector<std::pair<std::string, int>> kinds = declaredKinds();
    ASSERT_GE(kinds.size(), 11u) << "the kinds are no longer read from " << HARBOUR_SCENE_KINDS;
    for (const auto& [name, kind] : kinds) {
        if (kind == kSceneKindEndlessSea) {
            // Only ever the origin of a switch, never its target.
            continue;
        }
        const SceneEntry* entry = SceneRegistry::shared().find(sceneKindEntered(kind));
        EXPECT_NE(entry, nullptr) << name << " (" << kind << ") enters the scene of kind " << sceneKindEntered(kind)
                                  << ", which nothing registers";
    }
}

}  // namespace
