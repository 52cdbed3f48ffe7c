#include <gtest/gtest.h>

#include "engine/core/TDPoolManager.h"
#include "engine/platform/TDTime.h"
#include "tests/support/HeadlessGL.h"
#include "tests/support/SingletonResets.h"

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
    ::testing::UnitTest::GetInstance()->listeners().Append(new SingletonResetListener());
    return RUN_ALL_TESTS();
}
