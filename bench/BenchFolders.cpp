#include "bench/BenchFolders.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace harbour::bench {

bool copyFolder(const std::string& from, const std::string& to)
{
    std::error_code error;
    std::filesystem::remove_all(to, error);
    std::filesystem::copy(from, to, std::filesystem::copy_options::recursive, error);
    return !error;
}

void removeFolder(const std::string& folder)
{
    std::error_code error;
    std::filesystem::remove_all(folder, error);
}

std::string temporaryFolder(const std::string& stem)
{
    std::string pattern = "/tmp/" + stem + "-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
        std::perror("mkdtemp");
        std::abort();
    }
    return pattern;
}

}  // namespace harbour::bench
