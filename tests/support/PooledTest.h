#pragma once

#include <gtest/gtest.h>

#include "engine/core/TDPoolManager.h"

namespace tide::test {

// A test with an autorelease pool, drained when the test body ends (before the
// fixture's own members go), as the main loop drains it after a frame.
class PooledTest : public ::testing::Test {
protected:
    void SetUp() override { TDPoolManager::sharedPoolManager()->push(); }
    void TearDown() override { TDPoolManager::sharedPoolManager()->pop(); }
};

}  // namespace tide::test
