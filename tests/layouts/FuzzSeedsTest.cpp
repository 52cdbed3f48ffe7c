// The layout reader's fuzz seeds are the writer's output for their documents.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "tests/fuzz/TdbiSeeds.h"
#include "tests/support/FileSandbox.h"

namespace tide::test {
namespace {

TEST(FuzzSeedsTest, TheStoredSeedsAreWhatTheirDocumentsCompileTo)
{
    const std::string folder = std::string(HARBOUR_FUZZ_CORPUS) + "/tdbi_reader/";
    const bool update = std::getenv("HARBOUR_UPDATE_FUZZ_SEEDS") != nullptr;
    for (const auto& [name, bytes] : fuzz::tdbiSeeds()) {
        SCOPED_TRACE(name);
        if (update) {
            std::ofstream(folder + name, std::ios::binary | std::ios::trunc) << bytes;
        }
        EXPECT_EQ(FileSandbox::read(folder + name), bytes) << "run with HARBOUR_UPDATE_FUZZ_SEEDS=1 to rewrite";
    }
}

}  // namespace
}  // namespace tide::test
