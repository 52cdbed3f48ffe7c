#pragma once

#include <string>

#include "tests/support/TemporaryFolder.h"

namespace tide::test {

// A temporary folder per test standing in for the resource root ("bundle/") and the
// per-user data root ("data/"), so no test reads or writes a real home. Creating it
// drops the file utilities and user defaults so they see the new folders; destroying
// it drops them again, restores the default paths and removes the folder.
class FileSandbox {
public:
    FileSandbox();
    ~FileSandbox();
    FileSandbox(const FileSandbox&) = delete;
    FileSandbox& operator=(const FileSandbox&) = delete;

    // Each ends in "/".
    const std::string& root() const { return m_root; }
    std::string bundlePath() const { return m_root + "bundle/"; }
    std::string dataPath() const { return m_root + "data/"; }

    // Writes bytes to path (relative to the sandbox root, or absolute), creating its
    // folders; a link standing at the path is replaced. Returns the full path.
    std::string write(const std::string& path, const std::string& bytes) const;
    // The bytes of a file, or "" when it cannot be read.
    static std::string read(const std::string& fullPath);
    // The sandbox's bundle becomes a copy of the built bundle: everything in it linked, down to
    // the layouts of res/tdb/, which are linked one by one so that a test can write layouts of
    // its own beside them.
    void linkBuiltBundle(const std::string& builtBundle) const;
    static bool exists(const std::string& fullPath);

private:
    std::string m_root;
};

}  // namespace tide::test
