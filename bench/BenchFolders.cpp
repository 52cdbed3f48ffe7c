/*
 * Replaces one folder with a recursive copy of another.
 */
#include "bench/BenchFolders.h"

#include <filesystem>
#include <system_error>

namespace harbour::bench {

bool copyFolder(const std::string& from, const std::string& to)
{
    // Files left in `to` would make the copy fail, since no overwrite option is given.
    std::error_code error;
    std::filesystem::remove_all(to, error);
    std::filesystem::copy(from, to, std::filesystem::copy_options::recursive, error);
    return !error;
}

}  // namespace harbour::bench
