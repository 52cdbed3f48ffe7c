/*
 * Hooks tide::test::resetEngine() into the tests' shared set of reset steps.
 */
#include "tests/support/HeadlessGL.h"
#include "tests/support/SingletonResets.h"

TIDE_TEST_RESET(engine)
{
    tide::test::resetEngine();
}
