/*
 * Keeps a process-wide list of named reset functions and runs it from the last registered to the
 * first.
 */
#include "tests/support/SingletonResets.h"

#include <string>
#include <utility>
#include <vector>

namespace tide::test {

namespace {
std::vector<std::pair<std::string, std::function<void()>>>& registry()
{
    // Built on first use, so registrations from other files' static initialisers find it ready.
    static std::vector<std::pair<std::string, std::function<void()>>> resets;
    return resets;
}
}  // namespace

void addSingletonReset(const char* name, std::function<void()> reset)
{
    registry().emplace_back(name, std::move(reset));
}

void resetSingletons()
{
    auto& resets = registry();
    for (auto it = resets.rbegin(); it != resets.rend(); ++it) {
        it->second();
    }
}

}  // namespace tide::test
