/*
 * Sets up the data folders that table tests read from: the sandbox's bundle path holds shipped
 * files and its data path downloaded ones. A test either links the stored fixtures into the bundle
 * path or writes files of its own there. A downloaded file has to be both written and listed in
 * downloadedFiles, the shared list that the reset here empties.
 */
#include "tests/data/TableTestSupport.h"

#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "foundation/DownloadedFiles.h"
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
    // Creates the parent only. The link itself must not exist yet, so a second call, or one after
    // download/data has become a real folder, throws.
    std::filesystem::create_directories(sandbox.bundlePath() + "download");
    // The target is made absolute because a relative one would be resolved from the link's own
    // folder, not from the working directory.
    std::filesystem::create_directory_symlink(std::filesystem::absolute(fixturesPath() + "/data"),
                                              sandbox.bundlePath() + "download/data");
}

void TableTest::useFixtureGameCommon()
{
    std::filesystem::create_directories(sandbox.bundlePath());
    std::filesystem::create_directory_symlink(std::filesystem::absolute(fixturesPath() + "/game_common"),
                                              sandbox.bundlePath() + "game_common");
}

void TableTest::writeShipped(const std::string& relativePath, const std::string& xml)
{
    // Through the fixture link this would overwrite the stored data set.
    if (std::filesystem::is_symlink(sandbox.bundlePath() + "download/data")) {
        ADD_FAILURE() << "writeShipped(\"" << relativePath
                      << "\") after useFixtureData(): write a sandbox file instead";
        return;
    }
    sandbox.write(sandbox.bundlePath() + "download/data/" + relativePath, xml);
}

void TableTest::writeDownloaded(const std::string& relativePath, const std::string& xml)
{
    sandbox.write(sandbox.dataPath() + "download/data/" + relativePath, xml);
    downloadedFiles.push_back("data/" + relativePath);
}

std::vector<std::string> texts(const JsonCore::Array& array)
{
    std::vector<std::string> result;
    for (auto it = array.getBegin(); it != array.getEnd(); ++it) {
        result.push_back(it->getString());
    }
    return result;
}

}  // namespace tide::test
