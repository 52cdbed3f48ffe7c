#include "tests/data/TableTestSupport.h"

#include <cstdlib>
#include <filesystem>

#include "shell/DownloadedFiles.h"
#include "tests/support/SingletonResets.h"

namespace tide::test {

TIDE_TEST_RESET(downloadedFiles)
{
    downloadedFiles.clear();
}

std::string fixturesPath()
{
    const char* path = getenv("HARBOUR_FIXTURES");
    return path != nullptr ? path : "tests/fixtures";
}

void TableTest::TearDown()
{
    PooledTest::TearDown();
}

void TableTest::useFixtureData()
{
    std::filesystem::create_directories(sandbox.bundlePath() + "download");
    std::filesystem::create_directory_symlink(std::filesystem::absolute(fixturesPath() + "/data"),
                                              sandbox.bundlePath() + "download/data");
}

void TableTest::writeShipped(const std::string& relativePath, const std::string& xml)
{
    sandbox.write(sandbox.bundlePath() + "download/data/" + relativePath, xml);
}

void TableTest::writeDownloaded(const std::string& relativePath, const std::string& xml)
{
    sandbox.write(sandbox.dataPath() + "download/data/" + relativePath, xml);
    downloadedFiles.push_back("data/" + relativePath);
}

}  // namespace tide::test
