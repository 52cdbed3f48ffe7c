/*
 * Moves the engine's resource and data roots into a temporary folder and back out again. The
 * singletons that hold file state are purged before each change of the paths, so those made
 * afterwards start from the new ones. Tests fill the folder through write() and linkBuiltBundle(),
 * while read() and exists() take full paths and need no sandbox.
 */
#include "tests/support/FileSandbox.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/TDFileUtils.h"
#include "engine/core/TDUserDefault.h"
#include "engine/core/linux/TDPlatformPaths.h"
#include "tests/support/SingletonResets.h"

namespace tide::test {

namespace {

void dropFileSingletons()
{
    TDUserDefault::purgeSharedUserDefault();
    TDFileUtils::purgeFileUtils();
}

}  // namespace

TIDE_TEST_RESET(fileSingletons)
{
    dropFileSingletons();
    setPlatformBundlePath("");
    setPlatformDataPath("");
}

FileSandbox::FileSandbox()
{
    const std::string made = makeTemporaryFolder("harbour-test-");
    if (made.empty()) {
        ADD_FAILURE() << "cannot create a temporary folder in " << temporaryRoot();
    }
    m_root = made + "/";
    std::filesystem::create_directories(bundlePath());
    std::filesystem::create_directories(dataPath());
    dropFileSingletons();
    setPlatformBundlePath(bundlePath());
    setPlatformDataPath(dataPath());
}

FileSandbox::~FileSandbox()
{
    dropFileSingletons();
    setPlatformBundlePath("");
    setPlatformDataPath("");
    // With an error code passed, a failed removal is ignored; a throw from the destructor would
    // end the test process.
    std::error_code ignored;
    std::filesystem::remove_all(m_root, ignored);
}

void FileSandbox::linkBuiltBundle(const std::string& builtBundle) const
{
    namespace fs = std::filesystem;
    const fs::path built = builtBundle;
    const fs::path copy = bundlePath();
    // These three become real folders, parents first, and what they hold is linked entry by entry.
    // In the first turn "res" is passed over, because a link there would send a test's own layouts
    // into the built bundle; the second turn makes it a folder.
    for (const fs::path& folder : {fs::path(), fs::path("res"), fs::path("res/tdb")}) {
        fs::create_directories(copy / folder);
        for (const fs::directory_entry& entry : fs::directory_iterator(built / folder)) {
            const fs::path relative = folder / entry.path().filename();
            const bool descended = relative == "res" || relative == "res/tdb";
            // A file the test wrote before this call keeps its place over the built one.
            if (!descended && !fs::exists(copy / relative)) {
                fs::create_symlink(entry.path(), copy / relative);
            }
        }
    }
}

std::string FileSandbox::write(const std::string& path, const std::string& bytes) const
{
    std::string fullPath = !path.empty() && path[0] == '/' ? path : m_root + path;
    std::filesystem::create_directories(std::filesystem::path(fullPath).parent_path());
    // A file linked from the built bundle is replaced, never written through.
    if (std::filesystem::is_symlink(fullPath)) {
        std::filesystem::remove(fullPath);
    }
    std::ofstream out(fullPath, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        ADD_FAILURE() << "cannot write " << fullPath;
    }
    return fullPath;
}

std::string FileSandbox::read(const std::string& fullPath)
{
    std::ifstream in(fullPath, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// stat follows links, so a link whose target is gone counts as absent; a folder counts as present.
bool FileSandbox::exists(const std::string& fullPath)
{
    struct stat info;
    return stat(fullPath.c_str(), &info) == 0;
}

}  // namespace tide::test
