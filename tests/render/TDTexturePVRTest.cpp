/*
 * Feeds PVR files of the legacy and version-3 layouts to the parser and to the texture loader.
 * Well-formed ones must be cut into the right mipmap levels and uploaded; broken ones must fail
 * with a single log line and no GL texture. The first test parses bytes directly to see the level
 * table, while the others go through a file and initWithPVRFile, which also unwraps compressed
 * files. Textures are made with new here, so each test releases its own, after a failed load too.
 */
#include "engine/render/TDTexturePVR.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/TDConfiguration.h"
#include "engine/render/TDTexture2D.h"
#include "tests/render/TextureTestSupport.h"
#include "tests/support/FileSandbox.h"
#include "tests/support/HeadlessGL.h"
#include "tests/support/LogCapture.h"

namespace tide {
namespace {

class TDTexturePVRTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(test::HeadlessGL::surface(), nullptr); }

    // Parses bytes without a file: the level table of the legacy or version-3 reader.
    std::vector<unsigned int> levels(const std::string& bytes, bool* ok)
    {
        // The version-3 reader runs only when the legacy one refuses the bytes, so a test need not
        // say which layout it built. The lengths are copied out before release(), because the
        // level table belongs to the parser.
        TDTexturePVR* pvr = new TDTexturePVR();
        const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
        const auto length = static_cast<unsigned int>(bytes.size());
        *ok = pvr->parseV2(data, length) || pvr->parseV3(data, length);
        std::vector<unsigned int> lengths;
        for (unsigned int i = 0; i < pvr->getNumberOfMipmaps(); ++i) {
            lengths.push_back(pvr->getMipmap(i).len);
        }
        pvr->release();
        return lengths;
    }

    test::FileSandbox m_sandbox;
};

TEST_F(TDTexturePVRTest, LevelsAreCutFromTheDataByTheirBlockRoundedSize)
{
    // A legacy file's levels are cut until the data runs out: 64 * 32 * 4 = 8192 and 32 * 16 * 4 =
    // 2048 use up all 10240 bytes, which gives two levels.
    bool ok = false;
    EXPECT_EQ(levels(test::makePVRv2(64, 32, 0x12, test::countingBytes(10240), 10240), &ok),
              (std::vector<unsigned int>{8192, 2048}));
    EXPECT_TRUE(ok);
    // One pixel counts as 2 x 2 blocks (16 bytes), capped by the 4 bytes there are.
    EXPECT_EQ(levels(test::makePVRv2(1, 1, 0x12, test::countingBytes(4), 4), &ok), (std::vector<unsigned int>{4}));
    EXPECT_TRUE(ok);
    // Version 3: three levels of a 4 x 4 RGBA 4444 picture after 8 bytes of metadata.
    const std::string v3 =
        test::makePVRv3(4, 4, test::pvr3Code("rgba", 4, 4, 4, 4), 3, "metadata", test::countingBytes(32 + 8 + 8), 8);
    // At two bytes per pixel the levels need 4 * 4 * 2 = 32 and 2 * 2 * 2 = 8 bytes. The last one,
    // a single pixel, still takes 8 because it is rounded up to 2 x 2. The metadata has to be
    // skipped by its declared length of 8 first.
    EXPECT_EQ(levels(v3, &ok), (std::vector<unsigned int>{32, 8, 8}));
    EXPECT_TRUE(ok);
}

TEST_F(TDTexturePVRTest, PlainAndWrappedFilesLoadEveryLevelIntoOneTexture)
{
    // Level 0 of 2 x 2 is red, green, blue, white; level 1 is one grey pixel.
    const std::string pixels = std::string("\xFF\x00\x00\xFF\x00\xFF\x00\xFF\x00\x00\xFF\xFF\xFF\xFF\xFF\xFF", 16) +
                               std::string("\x80\x80\x80\xFF", 4);
    // The declared length of 20 is 16 bytes for level 0 and 4 for the single pixel of level 1,
    // less than its rounded size of 16. Such a level is accepted with the bytes that are there.
    const std::string legacy = test::makePVRv2(2, 2, 0x12, pixels, 20);
    const std::string v3 = test::makePVRv3(2, 2, test::pvr3Code("rgba", 8, 8, 8, 8), 2, "", pixels, 0);
    struct Case {
        const char* name;
        std::string bytes;
    };
    // The same pixels arrive plain, wrapped in two ways and in both layouts, and one name is in
    // upper case, so each case must end in the same texture.
    const Case cases[] = {
        {"plain.pvr", legacy},
        {"wrapped.pvr.tdz", test::wrapTDZ(legacy)},
        {"WRAPPED.PVR.GZ", test::wrapGZip(v3)},
        {"three.pvr", v3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = m_sandbox.write(c.name, c.bytes);
        TDTexture2D* texture = new TDTexture2D();
        test::LogCapture log;
        ASSERT_TRUE(texture->initWithPVRFile(path.c_str()));
        // A successful load says nothing.
        EXPECT_EQ(log.text(), "");
        EXPECT_NE(texture->getName(), 0u);
        EXPECT_EQ(texture->getPixelsWide(), 2u);
        EXPECT_EQ(texture->getPixelFormat(), TexturePixelFormat::RGBA8888);
        EXPECT_TRUE(texture->hasMipmaps());
        EXPECT_FALSE(texture->hasPremultipliedAlpha());
        EXPECT_EQ(texture->getShaderProgram(), nullptr);
        EXPECT_FLOAT_EQ(texture->getMaxS(), 1.0f);
        texture->setAliasTexParameters();
        GLint minFilter = 0;
        // GL answers for the texture bound at this moment, so the check relies on
        // setAliasTexParameters() leaving this one bound. As the texture has mipmaps, the filter
        // must be a mipmap one and not plain GL_NEAREST.
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
        EXPECT_EQ(minFilter, GL_NEAREST_MIPMAP_NEAREST);
        // Only level 0 is read back, hence the first 16 of the 20 bytes.
        EXPECT_EQ(test::readTexture(texture), std::vector<uint8_t>(pixels.begin(), pixels.begin() + 16));
        texture->release();
    }
}

// Each channel layout must map to its own pixel format and be accepted with exactly 9 pixels of
// data, for example 27 bytes for RGB888.
TEST_F(TDTexturePVRTest, EveryUncompressedVersion3FormatUploads)
{
    struct Case {
        const char* channels;
        uint8_t bits[4];
        TexturePixelFormat format;
        unsigned int bytesPerPixel;
    };
    const Case cases[] = {
        {"rgba", {8, 8, 8, 8}, TexturePixelFormat::RGBA8888, 4},
        {"rgba", {4, 4, 4, 4}, TexturePixelFormat::RGBA4444, 2},
        {"rgba", {5, 5, 5, 1}, TexturePixelFormat::RGB5A1, 2},
        {"rgb", {5, 6, 5, 0}, TexturePixelFormat::RGB565, 2},
        {"rgb", {8, 8, 8, 0}, TexturePixelFormat::RGB888, 3},
        {"a", {8, 0, 0, 0}, TexturePixelFormat::A8, 1},
        {"l", {8, 0, 0, 0}, TexturePixelFormat::I8, 1},
        {"la", {8, 8, 0, 0}, TexturePixelFormat::AI88, 2},
    };
    // Three pixels make rows of 3, 6, 9 or 12 bytes, and all but the RGBA8888 ones miss GL's
    // default row alignment of four, so the upload has to allow for tightly packed rows.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.channels);
        const uint64_t code = test::pvr3Code(c.channels, c.bits[0], c.bits[1], c.bits[2], c.bits[3]);
        const std::string path =
            m_sandbox.write("f.pvr", test::makePVRv3(3, 3, code, 1, "", test::countingBytes(9 * c.bytesPerPixel), 0));
        TDTexture2D* texture = new TDTexture2D();
        ASSERT_TRUE(texture->initWithPVRFile(path.c_str()));
        EXPECT_EQ(texture->getPixelFormat(), c.format);
        EXPECT_FALSE(texture->hasMipmaps());
        texture->release();
    }
}

TEST_F(TDTexturePVRTest, FilesThatBreakTheirOwnBoundsOrNeedMissingExtensionsFailWithALogLine)
{
    const uint64_t rgba8 = test::pvr3Code("rgba", 8, 8, 8, 8);
    struct Case {
        const char* name;
        std::string bytes;
        const char* log;
    };
    // Each case breaks one rule. A 4 x 4 legacy picture uses 64 bytes for level 0, so 72 leave 8
    // where level 1 needs 16. One-pixel levels take 16 bytes each, so 17 * 16 bytes run past 16
    // levels. The metadata length 0xFFFFFFF0 is close to the 32-bit maximum: added to an offset it
    // would wrap to a small number, so it must be checked against the bytes that remain.
    std::vector<Case> cases = {
        {"empty", "", "is empty"},
        {"twenty bytes", test::countingBytes(20), "has no PVR header"},
        {"legacy data past the end", test::makePVRv2(4, 4, 0x12, test::countingBytes(64), 65),
         "65 bytes of pixels declared, 64 present"},
        {"legacy last level short", test::makePVRv2(4, 4, 0x12, test::countingBytes(72), 72),
         "level 1 (2 x 2) needs 16 bytes, the file has 8"},
        {"legacy seventeen levels", test::makePVRv2(1, 1, 0x12, test::countingBytes(17 * 16), 17 * 16),
         "more than 16 mipmap levels"},
        {"legacy unknown format", test::makePVRv2(4, 4, 0x55, test::countingBytes(64), 64),
         "unsupported legacy pixel format 0x55"},
        {"v3 seventeen levels", test::makePVRv3(1, 1, rgba8, 17, "", test::countingBytes(17 * 4), 0),
         "17 mipmap levels declared"},
        {"v3 metadata past the end", test::makePVRv3(1, 1, rgba8, 1, "", test::countingBytes(4), 5),
         "5 bytes of metadata declared, 4 present"},
        {"v3 metadata length underflow", test::makePVRv3(1, 1, rgba8, 1, "", test::countingBytes(4), 0xFFFFFFF0u),
         "bytes of metadata declared"},
        {"v3 level past the end", test::makePVRv3(4, 4, rgba8, 1, "", test::countingBytes(10), 0),
         "level 0 (4 x 4) needs 64 bytes, the file has 10"},
        {"v3 unknown format", test::makePVRv3(4, 4, test::pvr3Code("rgba", 9, 9, 9, 9), 1, "", "", 0),
         "unsupported version-3 pixel format"},
        {"legacy BGRA", test::makePVRv2(1, 1, 0x1A, test::countingBytes(4), 4), "GL_IMG_texture_format_BGRA888"},
        {"legacy PVRTC 4", test::makePVRv2(8, 8, 0x19, test::countingBytes(32), 32),
         "GL_IMG_texture_compression_pvrtc"},
        {"v3 PVRTC 4", test::makePVRv3(8, 8, 3, 3, "", test::countingBytes(96), 0), "GL_IMG_texture_compression_pvrtc"},
        {"v3 PVRTC 2", test::makePVRv3(8, 8, 0, 1, "", test::countingBytes(32), 0), "GL_IMG_texture_compression_pvrtc"},
    };
    // Mesa offers neither vendor extension; were one there, its refusal could not be tested.
    TDConfiguration* configuration = TDConfiguration::sharedConfiguration();
    ASSERT_FALSE(configuration->supportsPVRTC());
    ASSERT_FALSE(configuration->supportsBGRA8888());
    // The right wrapper mark is followed by bytes that are no valid wrapped content, so unpacking
    // fails before there is a PVR header to look at.
    cases.push_back({"broken TDZ.pvr.tdz", "TDZ!" + test::countingBytes(40), "cannot be read"});
    cases.push_back({"missing", "", "cannot be read"});
    // The case named "missing" is never written and points at a path that does not exist; the
    // others are stored under their case name.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path =
            std::string(c.name) == "missing" ? m_sandbox.root() + "nowhere.pvr" : m_sandbox.write(c.name, c.bytes);
        TDTexture2D* texture = new TDTexture2D();
        test::LogCapture log;
        EXPECT_FALSE(texture->initWithPVRFile(path.c_str()));
        EXPECT_TRUE(log.contains(c.log)) << log.text();
        // The layouts are told apart without noise: the reader that does not apply must not add a
        // line of its own.
        EXPECT_EQ(std::count(log.text().begin(), log.text().end(), '\n'), 1) << log.text();
        EXPECT_EQ(texture->getName(), 0u);
        texture->release();
    }
}

// Zero levels is a valid version-3 file, not an error. The load returns true and the size comes
// from the header, but there is nothing to upload, so success alone does not promise a GL name.
TEST_F(TDTexturePVRTest, AFileWithoutLevelsLoadsWithoutAGLTexture)
{
    const std::string path =
        m_sandbox.write("none.pvr", test::makePVRv3(4, 4, test::pvr3Code("rgba", 8, 8, 8, 8), 0, "", "", 0));
    TDTexture2D* texture = new TDTexture2D();
    ASSERT_TRUE(texture->initWithPVRFile(path.c_str()));
    EXPECT_EQ(texture->getName(), 0u);
    EXPECT_EQ(texture->getPixelsWide(), 4u);
    EXPECT_FALSE(texture->hasMipmaps());
    texture->release();
}

}  // namespace
}  // namespace tide
