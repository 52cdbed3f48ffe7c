// Folders of the benchmarks: each run's own, under /tmp, and copies of the ones they play in.
// All but copyFolder are inline, so that a benchmark uses them without linking BenchFolders.cpp.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace harbour::bench {

// A copy of the folder `from` at `to` (made anew).
bool copyFolder(const std::string& from, const std::string& to);

// Removes the folder and everything in it.
inline void removeFolder(const std::string& folder)
{
    std::error_code error;
    std::filesystem::remove_all(folder, error);
}

// A new empty folder under /tmp named after `stem`; the program stops when none can be made.
inline std::string temporaryFolder(const std::string& stem)
{
    std::string pattern = "/tmp/" + stem + "-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
        std::perror("mkdtemp");
        std::abort();
    }
    return pattern;
}

// A temporary folder removed with the object: one the whole run uses is a static, so that
// the run leaves nothing behind when it ends.
class TemporaryFolder {
public:
    explicit TemporaryFolder(const std::string& stem) : m_path(temporaryFolder(stem)) {}
    ~TemporaryFolder() { removeFolder(m_path); }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

}  // namespace harbour::bench
