#include "tests/fuzz/FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace tide::fuzz {

void quietLog()
{
    static bool quiet = false;
    if (!quiet) {
        quiet = std::freopen("/dev/null", "w", stdout) != nullptr;
    }
}

const std::string& scratchFolder()
{
    // Never destroyed, so the removal at exit still knows its name.
    static const std::string* folder = [] {
        std::string pattern = std::filesystem::temp_directory_path().string() + "/harbour-fuzz-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) {
            std::perror("mkdtemp");
            std::abort();
        }
        auto* name = new std::string(pattern + "/");
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(scratchFolder(), ignored);
        });
        return name;
    }();
    return *folder;
}

std::string writeScratchFile(const std::string& name, const uint8_t* data, size_t size)
{
    const std::string path = scratchFolder() + name;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return path;
}

}  // namespace tide::fuzz
