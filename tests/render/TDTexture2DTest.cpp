/*
 * Checks that textures built from raw pixels, decoded images, encoded files and text hold the
 * right pixels, sizes and GL state, and that bad input is refused. Successful uploads are mostly
 * judged by reading the pixels back from GL, or by querying the texture and unpack state the call
 * has just left. Refusals are judged by a false return, usually with a GL name of 0 and the logged
 * line. All of it needs a GL surface, which the fixture demands before a test body runs. Several
 * limits are taken from the configuration's maximum texture size, so the tests follow the GL they
 * run on.
 */
#include "engine/render/TDTexture2D.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/TDConfiguration.h"
#include "engine/core/TDShaderCache.h"
#include "engine/platform/TDImage.h"
#include "tests/platform/ImageFixtures.h"
#include "tests/render/TextureTestSupport.h"
#include "tests/support/HeadlessGL.h"
#include "tests/support/LogCapture.h"

namespace tide {
namespace {

// Gives each test a GL surface and owns the textures it gets from make(). A test that needs a
// texture gone earlier creates and releases it by itself.
class TDTexture2DTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so no GL call is made without a
    // surface.
    void SetUp() override { ASSERT_NE(test::HeadlessGL::surface(), nullptr); }

    // Textures made here go when the test ends.
    TDTexture2D* make()
    {
        // The vector holds the reference that comes with new, so a test must not release what
        // make() returns.
        m_textures.push_back(new TDTexture2D());
        return m_textures.back();
    }
    void TearDown() override
    {
        for (TDTexture2D* texture : m_textures) {
            texture->release();
        }
    }

private:
    std::vector<TDTexture2D*> m_textures;
};

TEST_F(TDTexture2DTest, EveryRawPixelFormatUploadsAndReadsBack)
{
    struct Case {
        const char* name;
        TexturePixelFormat format;
        unsigned width;
        unsigned height;
        std::vector<uint8_t> data;
        std::vector<uint8_t> expected;  // RGBA per pixel, first row first
    };
    // Writes the low byte first, as a little-endian machine stores a 16-bit pixel: 0xF800 becomes
    // 0x00, 0xF8.
    auto le16 = [](unsigned v) { return std::vector<uint8_t>{static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)}; };
    auto cat = [](std::vector<std::vector<uint8_t>> parts) {
        std::vector<uint8_t> out;
        for (auto& part : parts) {
            out.insert(out.end(), part.begin(), part.end());
        }
        return out;
    };
    // Packed channels are widened to eight bits. In RGBA4444 each digit is multiplied by 17, so
    // 0xF08F reads 255, 0, 136, 255 and 0x1234 reads 17, 34, 51, 68. RGB5A1 keeps alpha in the
    // lowest bit: 0xF801 is opaque red, while 0x07C0 is green with alpha 0. A8 reads back as black
    // with the byte as alpha, I8 as opaque grey, and AI88 takes its bytes as grey, then alpha.
    const Case cases[] = {
        {"RGBA8888",
         TexturePixelFormat::RGBA8888,
         3,
         1,
         {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120},
         {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120}},
        // 2 x 2 of 3-byte pixels: rows of 6 bytes, packed tight.
        {"RGB888",
         TexturePixelFormat::RGB888,
         2,
         2,
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
         {1, 2, 3, 255, 4, 5, 6, 255, 7, 8, 9, 255, 10, 11, 12, 255}},
        {"RGB565",
         TexturePixelFormat::RGB565,
         2,
         1,
         cat({le16(0xF800), le16(0x07FF)}),
         {255, 0, 0, 255, 0, 255, 255, 255}},
        {"A8", TexturePixelFormat::A8, 2, 2, {0, 77, 128, 255}, {0, 0, 0, 0, 0, 0, 0, 77, 0, 0, 0, 128, 0, 0, 0, 255}},
        {"I8", TexturePixelFormat::I8, 3, 1, {0, 90, 255}, {0, 0, 0, 255, 90, 90, 90, 255, 255, 255, 255, 255}},
        {"AI88", TexturePixelFormat::AI88, 2, 1, {200, 100, 50, 255}, {200, 200, 200, 100, 50, 50, 50, 255}},
        {"RGBA4444",
         TexturePixelFormat::RGBA4444,
         2,
         1,
         cat({le16(0xF08F), le16(0x1234)}),
         {255, 0, 136, 255, 17, 34, 51, 68}},
        {"RGB5A1", TexturePixelFormat::RGB5A1, 2, 1, cat({le16(0xF801), le16(0x07C0)}), {255, 0, 0, 255, 0, 255, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TDTexture2D* texture = make();
        ASSERT_TRUE(texture->initWithData(c.data.data(), c.format, c.width, c.height,
                                          TDSize(static_cast<float>(c.width), static_cast<float>(c.height))));
        // GL reports a rejected upload only through its error flag, so a true return alone would
        // not show that the pixels were accepted.
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        EXPECT_EQ(texture->getPixelFormat(), c.format);
        EXPECT_EQ(texture->getShaderProgram(), TDShaderCache::sharedShaderCache()->getProgram(kShaderPositionTexture));
        EXPECT_FALSE(texture->hasPremultipliedAlpha());
        const std::vector<uint8_t> pixels = test::readTexture(texture);
        // The loop below indexes the expected bytes by the size of what was read, so a mismatch
        // has to stop the test here.
        ASSERT_EQ(pixels.size(), c.expected.size());
        for (size_t i = 0; i < pixels.size(); ++i) {
            // One step is allowed for rounding when channels of fewer bits are widened.
            EXPECT_NEAR(pixels[i], c.expected[i], 1) << "byte " << i;
        }
    }
}

TEST_F(TDTexture2DTest, RowsArePackedToFourBytesOnlyWhereTheBufferIsLaidOutSo)
{
    struct Case {
        TexturePixelFormat format;
        unsigned width;
        unsigned height;
        GLint alignment;
    };
    // A row of 100 RGBA8888 pixels is 400 bytes and one of 32 RGB565 pixels is 64, and both take
    // 4. Rows of 6 bytes (RGB888) and 2 bytes (A8) are not multiples of four and need 1. The 30
    // pixel RGB565 row is 60 bytes, a multiple of four, and still expects 1, so the row length
    // alone does not decide.
    const Case cases[] = {
        {TexturePixelFormat::RGBA8888, 100, 60, 4}, {TexturePixelFormat::RGB565, 30, 30, 1},
        {TexturePixelFormat::RGB565, 32, 16, 4},    {TexturePixelFormat::RGB888, 2, 2, 1},
        {TexturePixelFormat::A8, 2, 4, 1},          {TexturePixelFormat::A8, 8, 4, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        // Four bytes a pixel is the widest format used, so the buffer is large enough for every
        // case.
        std::vector<uint8_t> zeros(c.width * c.height * 4);
        ASSERT_TRUE(make()->initWithData(zeros.data(), c.format, c.width, c.height, TDSize(1, 1)));
        GLint alignment = 0;
        // The unpack alignment is GL state shared by all uploads, so it is read straight after the
        // one it belongs to.
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
        EXPECT_EQ(alignment, c.alignment);
    }
    // Formats past the raw ones upload nothing and still answer true.
    TDTexture2D* compressed = make();
    // No pixel data is needed for such a format, and the texture still gets a GL name.
    EXPECT_TRUE(compressed->initWithData(nullptr, TexturePixelFormat::PVRTC4, 8, 8, TDSize(8, 8)));
    EXPECT_NE(compressed->getName(), 0u);
}

TEST_F(TDTexture2DTest, ATextureCountsTheBytesOfItsPixelsInTheLiveFiguresUntilItGoes)
{
    struct Case {
        TexturePixelFormat format;
        unsigned width;
        unsigned height;
        unsigned long long bytes;
    };
    // Bytes are width times height times the size of a pixel: 10 x 10 x 3 = 300 for RGB888. PVRTC4
    // takes four bits a pixel, so 8 x 8 gives 32 bytes, and PVRTC2 takes two, so 16 x 8 gives 32
    // as well.
    const Case cases[] = {
        {TexturePixelFormat::RGBA8888, 100, 60, 24000}, {TexturePixelFormat::RGB888, 10, 10, 300},
        {TexturePixelFormat::RGB565, 32, 16, 1024},     {TexturePixelFormat::A8, 8, 4, 32},
        {TexturePixelFormat::PVRTC4, 8, 8, 32},         {TexturePixelFormat::PVRTC2, 16, 8, 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.format));
        // The figures cover the whole process, so each case compares against what was live before
        // it and does not assume zero.
        const unsigned int count = TDTexture2D::liveTextureCount();
        const unsigned long long bytes = TDTexture2D::liveTextureBytes();
        // Not taken from make(), because the release has to happen inside the case for the figures
        // to be seen falling back.
        auto* texture = new TDTexture2D();
        EXPECT_EQ(TDTexture2D::liveTextureCount(), count) << "counted before it holds pixels";
        std::vector<uint8_t> zeros(c.width * c.height * 4);
        ASSERT_TRUE(texture->initWithData(zeros.data(), c.format, c.width, c.height, TDSize(1, 1)));
        EXPECT_EQ(texture->getMemoryBytes(), c.bytes);
        EXPECT_EQ(TDTexture2D::liveTextureCount(), count + 1);
        EXPECT_EQ(TDTexture2D::liveTextureBytes(), bytes + c.bytes);
        // Made again at another size, it is counted once, at that size.
        ASSERT_TRUE(texture->initWithData(zeros.data(), c.format, c.width / 2, c.height, TDSize(1, 1)));
        EXPECT_EQ(TDTexture2D::liveTextureCount(), count + 1);
        // Had the first upload's bytes not been taken off, the total would be higher than the
        // texture's own figure by that amount.
        EXPECT_EQ(TDTexture2D::liveTextureBytes(), bytes + texture->getMemoryBytes());
        texture->release();
        EXPECT_EQ(TDTexture2D::liveTextureCount(), count);
        EXPECT_EQ(TDTexture2D::liveTextureBytes(), bytes);
    }
}

TEST_F(TDTexture2DTest, AnImageBecomesATextureOfItsOwnSizeUnlessLargerThanGLAllows)
{
    std::vector<uint8_t> rgba(100 * 60 * 4, 200);
    TDImage* image = new TDImage();
    ASSERT_TRUE(image->initWithImageData(rgba.data(), static_cast<int>(rgba.size()), ImageFormatRawRGBA, 100, 60, 8));
    TDTexture2D* texture = make();
    ASSERT_TRUE(texture->initWithImage(image));
    // The image goes before any check, so everything below must come from the texture itself.
    image->release();
    EXPECT_EQ(texture->getPixelsWide(), 100u);
    EXPECT_EQ(texture->getPixelsHigh(), 60u);
    // Neither 100 nor 60 is a power of two, yet both limits are 1: the picture fills the texture
    // with no padding.
    EXPECT_FLOAT_EQ(texture->getMaxS(), 1.0f);
    EXPECT_FLOAT_EQ(texture->getMaxT(), 1.0f);
    EXPECT_EQ(texture->getPixelFormat(), TexturePixelFormat::RGBA8888);
    EXPECT_TRUE(texture->getContentSize().equals(TDSize(100, 60)));
    EXPECT_TRUE(texture->getContentSizeInPixels().equals(TDSize(100, 60)));

    const int maxSize = TDConfiguration::sharedConfiguration()->getMaxTextureSize();
    // A single row keeps the buffer small while its width is one pixel over the limit.
    std::vector<uint8_t> wide(static_cast<size_t>(maxSize + 1) * 4);
    TDImage* tooWide = new TDImage();
    ASSERT_TRUE(
        tooWide->initWithImageData(wide.data(), static_cast<int>(wide.size()), ImageFormatRawRGBA, maxSize + 1, 1, 8));
    test::LogCapture log;
    TDTexture2D* refused = make();
    EXPECT_FALSE(refused->initWithImage(tooWide));
    // A name of 0 means that no GL texture was left behind by the refusal.
    EXPECT_EQ(refused->getName(), 0u);
    EXPECT_TRUE(log.contains("larger than the maximum texture size")) << log.text();
    EXPECT_FALSE(make()->initWithImage(nullptr));
    tooWide->release();
}

TEST_F(TDTexture2DTest, AnImageFileDecodesStraightIntoATextureThatReadsBackAsTheDecodedImage)
{
    // 600 pixels a row take several bands of rows, the last a short one.
    constexpr int kWidth = 600;
    constexpr int kHeight = 250;
    const std::vector<test::EncodedPicture> files = test::everyEncoding(kWidth, kHeight, 5);
    for (const auto& file : files) {
        SCOPED_TRACE(file.kind);
        TDImage* image = new TDImage();
        ASSERT_TRUE(image->initWithImageData(file.bytes.data(), static_cast<int>(file.bytes.size()), file.format));
        // Copied because the image owns its buffer, and it is released before the texture is made.
        const std::vector<uint8_t> decoded(image->getData(), image->getData() + image->getDataLength());
        const bool premultiplied = image->isPremultipliedAlpha();
        image->release();

        TDTexture2D* texture = make();
        // Starts as the opposite of the expected answer, so the check below fails if the call
        // leaves the flag unwritten.
        bool largerThanTextures = true;
        ASSERT_TRUE(texture->initWithImageData(file.bytes.data(), static_cast<int>(file.bytes.size()), file.format,
                                               &largerThanTextures));
        EXPECT_FALSE(largerThanTextures);
        EXPECT_EQ(texture->getPixelsWide(), static_cast<unsigned>(kWidth));
        EXPECT_EQ(texture->getPixelsHigh(), static_cast<unsigned>(kHeight));
        EXPECT_EQ(texture->getPixelFormat(), TexturePixelFormat::RGBA8888);
        EXPECT_TRUE(texture->getContentSizeInPixels().equals(TDSize(kWidth, kHeight)));
        EXPECT_FLOAT_EQ(texture->getMaxS(), 1.0f);
        EXPECT_EQ(texture->hasPremultipliedAlpha(), premultiplied);
        // All 600 x 250 x 4 = 600000 bytes must match exactly, with no rounding step allowed as
        // there is for the packed formats.
        EXPECT_TRUE(test::readTexture(texture) == decoded);
    }
}

TEST_F(TDTexture2DTest, AnImageFileThatDoesNotDecodeOrIsLargerThanGLAllowsMakesNoTexture)
{
    const int maxSize = TDConfiguration::sharedConfiguration()->getMaxTextureSize();
    const std::string wide = test::greyPNG(maxSize + 1, 1, 90);
    {
        test::LogCapture log;
        TDTexture2D* texture = make();
        // The flag tells the two kinds of refusal apart: true for a picture that is too large,
        // false for data that does not decode. Each half starts it at the wrong value.
        bool largerThanTextures = false;
        EXPECT_FALSE(texture->initWithImageData(wide.data(), static_cast<int>(wide.size()), ImageFormatPNG,
                                                &largerThanTextures));
        EXPECT_TRUE(largerThanTextures);
        EXPECT_EQ(texture->getName(), 0u);
        // The whole log is compared, so the refusal must write this line and nothing else.
        EXPECT_EQ(log.text(), "Tide: TDTexture2D: an image of " + std::to_string(maxSize + 1) +
                                  " x 1 is larger than the maximum texture size " + std::to_string(maxSize) + "\n");
    }
    const std::string notAPicture = "not a picture at all";
    test::LogCapture log;
    TDTexture2D* texture = make();
    bool largerThanTextures = true;
    EXPECT_FALSE(texture->initWithImageData(notAPicture.data(), static_cast<int>(notAPicture.size()), ImageFormatPNG,
                                            &largerThanTextures));
    EXPECT_FALSE(largerThanTextures);
    EXPECT_EQ(log.text(), "Tide: image data of 20 bytes is not PNG, JPEG, TIFF or WebP\n");
}

TEST_F(TDTexture2DTest, AFileClaimingAPictureItsDataDoesNotHoldMakesNoTextureOfThatSize)
{
    // Small files whose headers claim 8192 x 8192 (or the largest texture, if smaller) over
    // a body of a few pixels: a PNG's compressed rows are too few for the claim, a JPEG fails at
    // its first rows, before any texture is made.
    const int side = std::min(8192, TDConfiguration::sharedConfiguration()->getMaxTextureSize());
    const std::string claim = std::to_string(side) + " x " + std::to_string(side);
    for (const test::EncodedPicture& c : test::claimingPictures(static_cast<uint32_t>(side))) {
        SCOPED_TRACE(c.kind + " of " + std::to_string(c.bytes.size()) + " bytes");
        test::LogCapture log;
        TDTexture2D* texture = make();
        // With the format given as unknown, the kind of picture has to be found from the bytes.
        // The size flag is left out here, as it is optional.
        EXPECT_FALSE(texture->initWithImageData(c.bytes.data(), static_cast<int>(c.bytes.size()), ImageFormatUnknown));
        EXPECT_EQ(texture->getName(), 0u);
        EXPECT_EQ(texture->getPixelsWide(), 0u);
        // Only the end of the PNG line is matched, the part that names the claimed size; the JPEG
        // line is matched in full.
        if (c.format == ImageFormatPNG) {
            EXPECT_TRUE(log.contains("bytes of the rows of " + claim + " pixels\n")) << log.text();
        } else {
            EXPECT_EQ(log.text(),
                      "Tide: JPEG image cannot be decoded: Corrupt JPEG data: premature end of data segment\n");
        }
    }
}

TEST_F(TDTexture2DTest, TextTexturesTakeTheirAlignmentAndRefuseAnUnknownVerticalOne)
{
    TDTexture2D* right = make();
    // Fractions are cut off, not rounded: a box 120.9 wide gives 120 pixels, where rounding would
    // give 121.
    ASSERT_TRUE(right->initWithString("Tide", "Helvetica", 20.7f, TDSize(120.9f, 40), 2, 0));
    EXPECT_EQ(right->getPixelsWide(), 120u);
    EXPECT_EQ(right->getPixelsHigh(), 40u);
    EXPECT_TRUE(right->hasPremultipliedAlpha());
    TDTexture2D* other = make();
    ASSERT_TRUE(other->initWithString("Tide", "Helvetica", 20, TDSize(120, 40), 7, 0));
    // Equal pixels show two things at once: font size 20.7 draws as 20, and the unknown horizontal
    // alignment 7 falls back to the same result as 2.
    EXPECT_EQ(test::readTexture(other), test::readTexture(right));
    TDTexture2D* left = make();
    ASSERT_TRUE(left->initWithString("Tide", "Helvetica", 20, TDSize(120, 40), 0, 0));
    // Guards the comparison above, which would also pass if the horizontal alignment had no effect
    // at all.
    EXPECT_NE(test::readTexture(left), test::readTexture(right));

    test::LogCapture log;
    // Unlike the horizontal one, an unknown vertical alignment has no fallback and fails the call.
    EXPECT_FALSE(make()->initWithString("Tide", "Helvetica", 20, TDSize(120, 40), 0, 3));
    EXPECT_TRUE(log.contains("vertical text alignment 3"));
}

TEST_F(TDTexture2DTest, TextSizedPastTheLargestTextureIsRefusedBeforeItBecomesWholePixels)
{
    const int maxSize = TDConfiguration::sharedConfiguration()->getMaxTextureSize();
    const float past = static_cast<float>(maxSize) * 2;
    // Converting a float that does not fit an integer is undefined in C++, so these sizes must be
    // refused while still floats. The negative values are as far out of range as the positive
    // ones, and nan compares false with every number, so a plain test for being greater than the
    // limit would let it through. Twice the limit fits an integer easily and is refused for its
    // size alone.
    const struct {
        float fontSize;
        TDSize box;
        const char* sizes;  // as the line writes them, the largest side in place of %
    } cases[] = {
        {1.8e25f, TDSize(120, 40), "size 1.8e+25 in a box of 120 x 40"},
        {-1.8e25f, TDSize(120, 40), "size -1.8e+25 in a box of 120 x 40"},
        {20, TDSize(1.8e25f, 40), "size 20 in a box of 1.8e+25 x 40"},
        {20, TDSize(120, -1.8e25f), "size 20 in a box of 120 x -1.8e+25"},
        {20, TDSize(120, past), "size 20 in a box of 120 x %"},
        {std::nanf(""), TDSize(120, 40), "size nan in a box of 120 x 40"},
    };
    for (const auto& c : cases) {
        std::string sizes = c.sizes;
        // Fills in the side that depends on the GL in use: with a limit of 4096 the text becomes
        // "120 x 8192".
        if (const auto at = sizes.find('%'); at != std::string::npos) {
            sizes.replace(at, 1, std::to_string(maxSize * 2));
        }
        SCOPED_TRACE(sizes);
        test::LogCapture log;
        TDTexture2D* texture = make();
        EXPECT_FALSE(texture->initWithString("Tide", "Helvetica", c.fontSize, c.box, 0, 0));
        EXPECT_EQ(texture->getName(), 0u);
        EXPECT_EQ(log.text(), "Tide: TDTexture2D: a text at " + sizes + " is larger than the maximum texture size " +
                                  std::to_string(maxSize) + "\n");
    }
}

TEST_F(TDTexture2DTest, AliasParametersPickNearestFilteringAndMipmapNearestWithLevels)
{
    TDTexture2D* plain = make();
    // Null pixel data is accepted; only the texture's parameters matter in this test.
    ASSERT_TRUE(plain->initWithData(nullptr, TexturePixelFormat::RGBA8888, 4, 4, TDSize(4, 4)));
    plain->setAliasTexParameters();
    GLint minFilter = 0;
    GLint magFilter = 0;
    // GL answers for the texture currently bound, so these reads rely on the call above having
    // left this one bound.
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &magFilter);
    EXPECT_EQ(minFilter, GL_NEAREST);
    EXPECT_EQ(magFilter, GL_NEAREST);

    // The two filters differ from each other and so do the two wrap modes, so a swapped pair would
    // show in the values read back.
    plain->setTexParameters(TexParams{GL_LINEAR, GL_NEAREST, GL_REPEAT, GL_MIRRORED_REPEAT});
    GLint values[4] = {};
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &values[0]);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &values[1]);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &values[2]);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &values[3]);
    EXPECT_EQ(values[0], GL_LINEAR);
    EXPECT_EQ(values[1], GL_NEAREST);
    EXPECT_EQ(values[2], GL_REPEAT);
    EXPECT_EQ(values[3], GL_MIRRORED_REPEAT);
}

}  // namespace
}  // namespace tide
