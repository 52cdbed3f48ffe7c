#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "base/TDTime.h"
#include "engine/core/TDPoolManager.h"
#include "engine/render/TDGLDirectorHost.h"
#include "tests/support/FileSandbox.h"
#include "tests/support/HeadlessGL.h"
#include "tests/support/SingletonResets.h"

// The leak checker's known leaks of outside libraries (never ours), for every test binary:
// the sanitizer runtime asks for its default options before main runs.
extern "C" const char* __lsan_default_options()
{
    return "suppressions=" HARBOUR_LSAN_SUPPRESSIONS;
}

namespace {

// Tears the engine's singletons down after each test, so tests cannot leak state into
// each other even when a binary runs them all in one process.
class SingletonResetListener : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo& /*info*/) override
    {
        tide::test::resetSingletons();
        tide::test::resetEngine();
        tide::TDPoolManager::purgePoolManager();
        tide::setClockSource(nullptr);
    }
};

// The writable folder of this test process: a fresh temporary folder as XDG_DATA_HOME, so that
// no test reads or leaves what a player (or another test process running beside it) keeps in
// ~/.local/share/harbour/ (defaults, the keychain, a shared picture), and processes the tests
// start inherit it. Removed when the tests end.
class OwnDataHome {
public:
    OwnDataHome()
    {
        const char* const prefix = "harbour-home-";
        // A test binary started by a test (a death test's child) keeps its parent's folder,
        // which the parent removes.
        const char* inherited = getenv("XDG_DATA_HOME");
        if (inherited != nullptr && std::string(inherited).rfind(tide::test::temporaryRoot() + "/" + prefix, 0) == 0) {
            return;
        }
        m_folder = tide::test::makeTemporaryFolder(prefix);
        // Never the real folder: a path that cannot be written shows up as failing tests.
        setenv("XDG_DATA_HOME", m_folder.empty() ? "/nonexistent/harbour-home" : m_folder.c_str(), 1);
    }
    ~OwnDataHome()
    {
        if (!m_folder.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(m_folder, ignored);
        }
    }
    OwnDataHome(const OwnDataHome&) = delete;
    OwnDataHome& operator=(const OwnDataHome&) = delete;

private:
    std::string m_folder;
};

}  // namespace

int main(int argc, char** argv)
{
    const OwnDataHome dataHome;
    ::testing::InitGoogleTest(&argc, argv);
    tide::TDGLDirectorHost::install();
    ::testing::UnitTest::GetInstance()->listeners().Append(new SingletonResetListener());
    return RUN_ALL_TESTS();
}
