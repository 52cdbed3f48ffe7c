/*
 * Silences stdout for the fuzz targets and puts input bytes on disk, under one folder per process,
 * for readers that take a path.
 */
#include "tests/fuzz/FuzzSupport.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "tests/support/TemporaryFolder.h"

namespace tide::fuzz {

void quietLog()
{
    static bool quiet = false;
    // A failed freopen leaves quiet false, so the next call tries again.
    if (!quiet) {
        quiet = std::freopen("/dev/null", "w", stdout) != nullptr;
    }
}

const std::string& scratchFolder()
{
    static const tide::test::TemporaryFolder folder("harbour-fuzz-");
    static const std::string path = folder.path() + "/";
    return path;
}

std::string writeScratchFile(const std::string& name, const uint8_t* data, size_t size)
{
    const std::string path = scratchFolder() + name;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // Truncating keeps a longer earlier input of the same name from leaving its tail behind.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return path;
}

}  // namespace tide::fuzz
