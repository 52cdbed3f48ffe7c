#pragma once

#include <functional>

namespace tide::test {

// Registers a reset that runs after every test, so that one test's singletons never
// leak into the next. Resets run in the reverse order of registration.
void addSingletonReset(const char* name, std::function<void()> reset);

// Runs every registered reset (called by the test main after each test).
void resetSingletons();

// TIDE_TEST_RESET(name) { body } registers body as a reset at start-up.
#define TIDE_TEST_RESET(name)                                                                    \
    static void tideTestReset_##name();                                                          \
    static const bool tideTestResetRegistered_##name =                                           \
        (::tide::test::addSingletonReset(#name, tideTestReset_##name), true);                   \
    static void tideTestReset_##name()

}  // namespace tide::test
