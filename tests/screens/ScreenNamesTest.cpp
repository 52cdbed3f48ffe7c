// The table of registered screen names the build generates from the sources' REGISTER_SCREEN
// lines (scripts/check_screen_names.py) is the catalogue the linked screens fill: the name check
// that reads the same lines sees every registration there is.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "shell/common/ScreenCatalogue.h"

namespace {

const char* const kGeneratedNames[] = {
#include "RegisteredScreenNames.inc"
};

std::vector<std::string> missingFrom(const std::vector<std::string>& names, const std::vector<std::string>& from)
{
    std::vector<std::string> missing;
    std::set_difference(names.begin(), names.end(), from.begin(), from.end(), std::back_inserter(missing));
    return missing;
}

TEST(ScreenNamesTest, TheGeneratedTableHoldsEveryRegisteredScreenAndNoOther)
{
    std::vector<std::string> generated(std::begin(kGeneratedNames), std::end(kGeneratedNames));
    std::vector<std::string> registered = ScreenCatalogue::shared().names();
    std::sort(generated.begin(), generated.end());
    std::sort(registered.begin(), registered.end());
    EXPECT_EQ(std::vector<std::string>{}, missingFrom(registered, generated)) << "registered, not in the table";
    EXPECT_EQ(std::vector<std::string>{}, missingFrom(generated, registered)) << "in the table, not registered";
}

}  // namespace
