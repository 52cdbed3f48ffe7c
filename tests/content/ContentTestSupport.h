#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "tests/shell/ScreenTestSupport.h"
#include "tests/support/FileSandbox.h"

namespace tide::test {

// The log lines of a file the engine looked for and did not find or could not read.
inline std::vector<std::string> missingFileLines(const std::string& log)
{
    static const char* const kSigns[] = {
        "cannot read",    "resolves to no path", "missing",        "cannot be loaded", "has no texture",
        "unreadable",     "cannot be opened",    "failed",         "has no frame",     "no sprite frame named",
        "no bitmap font", "no image to cut",     "no animation '", "no layout file",   "is no sprite sheet"};
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < log.size()) {
        const size_t end = std::min(log.find('\n', start), log.size());
        const std::string line = log.substr(start, end - start);
        for (const char* sign : kSigns) {
            if (line.find(sign) != std::string::npos) {
                lines.push_back(line);
                break;
            }
        }
        start = end + 1;
    }
    return lines;
}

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
