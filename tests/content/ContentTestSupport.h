#pragma once

#include <png.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/TableStages.h"
#include "engine/core/TDFileUtils.h"
#include "engine/core/linux/TDPlatformPaths.h"
#include "tests/shell/ScreenTestSupport.h"
#include "tests/support/FileSandbox.h"
#include "tests/support/LogCapture.h"
#include "tests/support/PooledTest.h"
#include "tools/content/PictureCanvas.h"

namespace tide::test {

// A PNG read by libpng itself: RGBA rows (straight alpha), first row first; empty when it
// does not read.
struct PngPicture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
    art::Rgb at(int x, int y) const
    {
        const uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
        return {p[0], p[1], p[2]};
    }
};

inline PngPicture readPng(const std::string& path)
{
    PngPicture picture;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
        return picture;
    }
    image.format = PNG_FORMAT_RGBA;
    picture.pixels.resize(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, picture.pixels.data(), 0, nullptr) == 0) {
        picture.pixels.clear();
        return picture;
    }
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    return picture;
}

// The design tables as the game loads them, every stage from the built bundle, for a test that
// reads them through the game's own tables; a stage that logs anything fails the set-up. Emptied
// again afterwards.
class BundleTablesTest : public PooledTest {
protected:
    void SetUp() override
    {
        PooledTest::SetUp();
        tide::setPlatformBundlePath(HARBOUR_BUNDLE_DIR);
        tide::TDFileUtils::purgeFileUtils();
        LogCapture log;
        for (GameTableStageLoader load : kGameTableStageLoaders) {
            if (load != nullptr) {
                load();
            }
        }
        ASSERT_EQ("", log.text());
    }
    void TearDown() override
    {
        for (int i = 0; i < kGameTableClearCount; ++i) {
            kGameTableClears[i]();
        }
        tide::setPlatformBundlePath("");
        tide::TDFileUtils::purgeFileUtils();
        PooledTest::TearDown();
    }
};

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
        // A screen that asks the server on opening finds none here: its request failing is
        // no file missing.
        const bool request = line.find("GameService:") != std::string::npos;
        for (const char* sign : kSigns) {
            if (!request && line.find(sign) != std::string::npos) {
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
