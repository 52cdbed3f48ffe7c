#pragma once

#include <string>

#include "tests/shell/ScreenTestSupport.h"
#include "tests/support/FileSandbox.h"

namespace tide::test {

// The headless context and director of a screen test, with the resource root in a sandbox
// that the content tools write into.
class ContentSandboxTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        useResourceRoot(sandbox.bundlePath());
    }

    // The full path of a name under the sandbox's resource root.
    std::string inBundle(const std::string& name) const { return sandbox.bundlePath() + name; }

    FileSandbox sandbox;
};

}  // namespace tide::test
