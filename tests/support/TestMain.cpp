#include <gtest/gtest.h>

#include "engine/base/TDTime.h"
#include "engine/core/TDPoolManager.h"
#include "engine/render/TDGLDirectorHost.h"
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

}  // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    tide::TDGLDirectorHost::install();
    ::testing::UnitTest::GetInstance()->listeners().Append(new SingletonResetListener());
    return RUN_ALL_TESTS();
}
