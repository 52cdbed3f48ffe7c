// Folders of a run of its own in the temporary folder, for the tests, the fuzz targets and the
// benchmarks alike; header-only, so that any program uses them without linking.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace tide::test {

// The temporary folders' place: $TMPDIR when it is an absolute path, else "/tmp".
inline std::string temporaryRoot()
{
    const char* tmp = getenv("TMPDIR");
    return tmp != nullptr && tmp[0] == '/' ? tmp : "/tmp";
}

// A new empty folder "<temporaryRoot()>/<prefix>XXXXXX" (without a final "/"); "" when it
// cannot be made.
inline std::string makeTemporaryFolder(const std::string& prefix)
{
    std::string pattern = temporaryRoot() + "/" + prefix + "XXXXXX";
    return mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
}

// A new temporary folder (named "<prefix>XXXXXX"), removed with everything in it when the object
// goes: one that a whole run uses is a static, so that the run leaves nothing behind when it
// ends. The program stops when none can be made.
class TemporaryFolder {
public:
    explicit TemporaryFolder(const std::string& prefix) : m_path(makeTemporaryFolder(prefix))
    {
        if (m_path.empty()) {
            std::perror(("cannot make a temporary folder in " + temporaryRoot()).c_str());
            std::abort();
        }
    }
    ~TemporaryFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    // Without a final "/".
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

}  // namespace tide::test
