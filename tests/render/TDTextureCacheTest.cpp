/*
 * Writes pictures into a sandboxed bundle, loads them through the shared texture cache, and checks
 * which are kept, under which key and for how long. A texture that loads is stored under its full
 * path with a reference held by the cache; a purge drops those nobody else holds. Refused or
 * damaged files give null, one log line and no entry. The cache, the cap on picture sides and the
 * director are shared by the whole process, so they have to be put back between tests.
 */
#include "engine/render/TDTextureCache.h"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/TDConfiguration.h"
#include "engine/core/TDDirector.h"
#include "engine/core/TDPoolManager.h"
#include "engine/core/TDScene.h"
#include "engine/platform/TDEGLView.h"
#include "engine/platform/TDImage.h"
#include "engine/render/TDTexture2D.h"
#include "tests/platform/ImageFixtures.h"
#include "tests/render/TextureTestSupport.h"
#include "tests/support/FileSandbox.h"
#include "tests/support/HeadlessGL.h"
#include "tests/support/LogCapture.h"
#include "tests/support/PooledTest.h"
#include "tests/support/SingletonResets.h"

// Resets both pieces of shared state these tests touch. Textures left behind would upset the
// counts, and a cap left at 512 would refuse pictures that another test expects to load.
TIDE_TEST_RESET(textureCache)
{
    tide::TDTextureCache::purgeSharedTextureCache();
    tide::TDImage::setMaxPictureSide(0);
}

namespace tide {
namespace {

// Makes an RGBA picture with four samples per pixel, 48 for the default 4 x 3. Stepping by 7
// modulo 256 visits all 256 values before repeating, so neighbouring pixels differ.
std::string smallPNG(int width = 4, int height = 3)
{
    test::PngSpec spec;
    spec.width = width;
    spec.height = height;
    spec.colorType = PNG_COLOR_TYPE_RGB_ALPHA;
    for (int i = 0; i < width * height * 4; ++i) {
        spec.samples.push_back(static_cast<uint16_t>(i * 7 % 256));
    }
    return test::makePNG(spec);
}

// One level of 2 x 2 pixels at four bytes each, which is where both the 16 bytes of data and the
// declared length of 16 come from.
std::string smallPVR()
{
    return test::makePVRv2(2, 2, 0x12, test::countingBytes(16), 16);
}

// Gives each test an empty sandbox and a GL surface, since loading a picture ends in a texture
// upload. The base fixture is set up first and the surface is checked before any test body runs.
class TDTextureCacheTest : public test::PooledTest {
protected:
    void SetUp() override
    {
        test::PooledTest::SetUp();
        ASSERT_NE(test::HeadlessGL::surface(), nullptr);
    }
    TDTextureCache* cache() { return TDTextureCache::sharedTextureCache(); }

    test::FileSandbox m_sandbox;
};

// The key is the resolved full path with its case kept, so a relative name and the full path reach
// the same entry while a lower-case spelling finds nothing.
TEST_F(TDTextureCacheTest, AFileLoadsOnceUnderItsFullPathInItsOwnCase)
{
    const std::string full = m_sandbox.write("bundle/ui/Button.PNG", smallPNG());
    TDTexture2D* first = cache()->addImage("ui/Button.PNG");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getPixelsWide(), 4u);
    EXPECT_TRUE(first->hasPremultipliedAlpha());
    // The one reference is the cache's own; the caller gets a borrowed pointer and must retain it
    // to keep the texture through a purge.
    EXPECT_EQ(first->retainCount(), 1u);
    EXPECT_EQ(cache()->textureForKey(full.c_str()), first);
    EXPECT_EQ(cache()->textureForKey((m_sandbox.bundlePath() + "ui/button.png").c_str()), nullptr);

    // The file changing under it does not matter: the texture is decoded once.
    m_sandbox.write("bundle/ui/Button.PNG", "no longer a picture");
    EXPECT_EQ(cache()->addImage("ui/Button.PNG"), first);
    EXPECT_EQ(cache()->addImage(full.c_str()), first);
    EXPECT_EQ(cache()->count(), 1u);
}

TEST_F(TDTextureCacheTest, TheNameChoosesThePVRBranchFirstThenWebPElseTheContentDecides)
{
    // ".png" stands earlier in the name, but ".pvr" is looked for first.
    m_sandbox.write("bundle/atlas.png.pvr.tdz", test::wrapTDZ(smallPVR()));
    TDTexture2D* pvr = cache()->addImage("atlas.png.pvr.tdz");
    ASSERT_NE(pvr, nullptr);
    EXPECT_EQ(pvr->getShaderProgram(), nullptr);

    // Content decides for every other name, except that ".webp" goes to the WebP decoder.
    m_sandbox.write("bundle/photo.dat", smallPNG());
    EXPECT_NE(cache()->addImage("photo.dat"), nullptr);
    m_sandbox.write("bundle/fake.webp", smallPNG());
    // Started only after the earlier loads, so the text can come from the fake WebP file alone.
    // Its bytes are a valid PNG, which shows that a failing WebP decoder does not fall back to
    // looking at the content.
    test::LogCapture log;
    EXPECT_EQ(cache()->addImage("fake.webp"), nullptr);
    EXPECT_TRUE(log.contains("WebP image")) << log.text();
    // The PVR atlas and photo.dat; the refused file leaves no entry.
    EXPECT_EQ(cache()->count(), 2u);
}

// A purge goes by the reference count: the retained texture stands at 2 and stays, the loose one
// at 1 goes.
TEST_F(TDTextureCacheTest, RemovingUnusedTexturesKeepsWhatIsHeld)
{
    const std::string heldPath = m_sandbox.write("bundle/held.png", smallPNG());
    m_sandbox.write("bundle/loose.png", smallPNG(2, 2));
    TDTexture2D* held = cache()->addImage("held.png");
    ASSERT_NE(held, nullptr);
    held->retain();  // as a sprite would
    ASSERT_NE(cache()->addImage("loose.png"), nullptr);
    cache()->removeUnusedTextures();
    EXPECT_EQ(cache()->count(), 1u);
    // The same pointer comes back, so the entry survived instead of being loaded again.
    EXPECT_EQ(cache()->addImage("held.png"), held);
    std::vector<std::pair<std::string, const TDTexture2D*>> visited;
    cache()->forEachTexture(
        [&visited](const char* fullPath, const TDTexture2D& texture) { visited.emplace_back(fullPath, &texture); });
    ASSERT_EQ(visited.size(), 1u);
    EXPECT_EQ(visited[0].first, heldPath);
    EXPECT_EQ(visited[0].second, held);

    // Leaves the cache as the only holder, so the next purge frees the texture. The pointer must
    // not be used after that.
    held->release();
    cache()->removeUnusedTextures();
    EXPECT_EQ(cache()->count(), 0u);
    ASSERT_NE(cache()->addImage("held.png"), nullptr);  // decoded anew
    EXPECT_EQ(cache()->count(), 1u);
}

TEST_F(TDTextureCacheTest, APVRTextureSurvivesAPurgeInTheFrameItWasMade)
{
    m_sandbox.write("bundle/fresh.pvr", smallPVR());
    // A pool of its own lets the test choose when the frame ends. It has to be pushed before the
    // load, so that the pending release of the new texture lands in it.
    TDPoolManager::sharedPoolManager()->push();
    TDTexture2D* texture = cache()->addImage("fresh.pvr");
    ASSERT_NE(texture, nullptr);
    // One reference belongs to the cache and one waits in the pool, so the purge below sees a
    // texture still held. Popping the pool brings the count to 1 and the next purge drops it.
    EXPECT_EQ(texture->retainCount(), 2u);
    cache()->removeUnusedTextures();
    EXPECT_EQ(cache()->count(), 1u);
    TDPoolManager::sharedPoolManager()->pop();
    cache()->removeUnusedTextures();
    EXPECT_EQ(cache()->count(), 0u);
}

// With no GL view made here, the picture gets as far as the texture, which is where its size is
// refused. The caller then receives an object without a GL name or size instead of null, and the
// cache does not store it. One pixel of height keeps the oversized file small.
TEST_F(TDTextureCacheTest, AnImageLargerThanATextureGivesAnEmptyTextureThatIsNotKept)
{
    const int maxSize = TDConfiguration::sharedConfiguration()->getMaxTextureSize();
    m_sandbox.write("bundle/wide.png", smallPNG(maxSize + 1, 1));
    test::LogCapture log;
    TDTexture2D* texture = cache()->addImage("wide.png");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getName(), 0u);
    EXPECT_EQ(texture->getPixelsWide(), 0u);
    EXPECT_EQ(cache()->count(), 0u);
    EXPECT_TRUE(log.contains("larger than the maximum texture size"));
}

TEST_F(TDTextureCacheTest, APictureTheGLViewOrTheClientsCapRefusesIsNeverDecodedNorKept)
{
    // With a view in place its texture limit applies to the picture itself, so the same wide file
    // now gives null instead of an empty texture.
    std::unique_ptr<TDEGLView> view(test::HeadlessGL::makeView());
    ASSERT_NE(view, nullptr);
    const int maxSize = TDConfiguration::sharedConfiguration()->getMaxTextureSize();
    m_sandbox.write("bundle/wide.png", smallPNG(maxSize + 1, 1));
    // Only the size in the header is raised; the pixel data is still that of a 4 x 3 picture. The
    // refusal must therefore come from the header, before decoding could fail on missing rows.
    m_sandbox.write("bundle/poster.png", test::withClaimedSize(smallPNG(), 8192, 8192));
    m_sandbox.write("bundle/small.png", smallPNG());
    {
        test::LogCapture log;
        EXPECT_EQ(cache()->addImage("wide.png"), nullptr);
        EXPECT_TRUE(log.contains("the largest texture of the GL view")) << log.text();
    }
    TDImage::setMaxPictureSide(2048);
    {
        test::LogCapture log;
        EXPECT_EQ(cache()->addImage("poster.png"), nullptr);
        // A single newline means a single message: the refusal is not followed by a second
        // complaint from the decoder.
        EXPECT_EQ(std::count(log.text().begin(), log.text().end(), '\n'), 1) << log.text();
        EXPECT_TRUE(log.contains("8192 x 8192 pixels is refused: a side is past 2048, the cap the client sets"));
    }
    EXPECT_NE(cache()->addImage("small.png"), nullptr);
    EXPECT_EQ(cache()->count(), 1u);
}

// An 8 KB PNG of 8192 x 8192 pixels at one bit each, all zero: 256 MiB once decoded.
std::string decompressionBomb()
{
    constexpr png_uint_32 kSide = 8192;
    std::string bytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // The string is passed as libpng's io pointer, and the callback appends each written piece to
    // it, so the file is built in memory.
    png_set_write_fn(
        png, &bytes,
        [](png_structp writer, png_bytep data, size_t length) {
            static_cast<std::string*>(png_get_io_ptr(writer))->append(reinterpret_cast<const char*>(data), length);
        },
        nullptr);
    png_set_IHDR(png, info, kSide, kSide, 1, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // At one bit per pixel a row takes 8192 / 8 = 1024 bytes. The same zeroed row is written 8192
    // times, 8 MiB before compression, which deflate shrinks to a few kilobytes.
    std::vector<png_byte> row(kSide / 8, 0);
    for (png_uint_32 y = 0; y < kSide; ++y) {
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return bytes;
}

// A side equal to the cap is accepted and 513 is refused, tried once on the width and once on the
// height, and across PNG and JPEG.
TEST_F(TDTextureCacheTest, TheClientsCapTakesAPictureAtItAndRefusesOnePixelOverAndABombWithOneLine)
{
    constexpr int kCap = 512;
    TDImage::setMaxPictureSide(kCap);
    m_sandbox.write("bundle/at_cap.png", smallPNG(kCap, kCap));
    m_sandbox.write("bundle/wider.png", smallPNG(kCap + 1, kCap));
    m_sandbox.write("bundle/taller.jpg",
                    test::makeJPEG(kCap, kCap + 1, std::vector<uint8_t>(kCap * (kCap + 1) * 3, 80), false));
    const std::string bomb = decompressionBomb();
    // Makes sure the file really is small, so its length gives no hint of the decoded size and
    // only the header can.
    ASSERT_LT(bomb.size(), 10u * 1024);
    m_sandbox.write("bundle/bomb.png", bomb);

    TDTexture2D* atCap = cache()->addImage("at_cap.png");
    ASSERT_NE(atCap, nullptr);
    EXPECT_EQ(atCap->getPixelsWide(), static_cast<unsigned>(kCap));
    EXPECT_EQ(atCap->getPixelsHigh(), static_cast<unsigned>(kCap));
    const struct {
        const char* file;
        const char* line;
    } refused[] = {
        {"wider.png", "Tide: PNG image of 513 x 512 pixels is refused: a side is past 512, the cap the client sets\n"},
        {"taller.jpg",
         "Tide: JPEG image of 512 x 513 pixels is refused: a side is past 512, the cap the client sets\n"},
        {"bomb.png", "Tide: PNG image of 8192 x 8192 pixels is refused: a side is past 512, the cap the client sets\n"},
    };
    // The whole log is compared, prefix and newline included, so any extra line fails the case as
    // well.
    for (const auto& picture : refused) {
        SCOPED_TRACE(picture.file);
        test::LogCapture log;
        EXPECT_EQ(cache()->addImage(picture.file), nullptr);
        EXPECT_EQ(log.text(), picture.line);
    }
    EXPECT_EQ(cache()->count(), 1u);
}

// Every damaged file must end the same way whichever decoder meets it: null, exactly one log line
// and nothing added to the cache.
TEST_F(TDTextureCacheTest, CorruptFilesGiveALogLineAndNoTexture)
{
    const std::vector<uint8_t> rgba = test::patternRGBA(24, 16, 4);
    std::vector<uint8_t> rgb;
    // Drops every fourth byte, because JPEG carries no alpha.
    for (size_t i = 0; i < rgba.size(); i += 4) {
        rgb.insert(rgb.end(), {rgba[i], rgba[i + 1], rgba[i + 2]});
    }
    test::PngSpec spec;
    spec.width = 24;
    spec.height = 16;
    spec.colorType = PNG_COLOR_TYPE_RGB_ALPHA;
    spec.samples.assign(rgba.begin(), rgba.end());
    const std::string png = test::makePNG(spec);
    const std::string jpeg = test::makeJPEG(24, 16, rgb, false);
    const std::string progressive = test::makeJPEG(24, 16, rgb, true);
    const std::string tiff = test::makeTIFF(24, 16, rgba, 4);
    const std::string webp = test::makeWebP(24, 16, rgba, true);
    std::string badCRC = png;
    const size_t idat = badCRC.find("IDAT");
    // The find gives the position of the chunk's four-letter type, so +4 is its first data byte
    // and +6 the first one after the two-byte zlib header. Changing it without updating the
    // checksum makes the chunk's CRC wrong.
    badCRC[idat + 6] = static_cast<char>(badCRC[idat + 6] ^ 0x55);
    std::string wrongMagic = png;
    // Byte 1 of the PNG signature is the letter P; with Q there the content no longer counts as a
    // PNG.
    wrongMagic[1] = 'Q';

    struct Case {
        std::string name;
        std::string bytes;
    };
    // Both lying headers claim far more pixels than the 24 x 16 in the data, one with an enormous
    // size and one with a plausible one, so a size limit alone would not be enough to catch them.
    std::vector<Case> cases = {
        {"bad-crc.png", badCRC},
        {"wrong-magic.png", wrongMagic},
        {"lying-header.png", test::withClaimedSize(png, 60000, 60000)},
        {"lying-small-header.png", test::withClaimedSize(png, 2000, 2000)},
        {"riff.webp", "RIFX" + webp.substr(4)},
    };
    const struct {
        const char* kind;
        const std::string& bytes;
    } whole[] = {{"png", png}, {"jpg", jpeg}, {"progressive.jpg", progressive}, {"tif", tiff}, {"webp", webp}};
    for (const auto& source : whole) {
        // Cuts inside the signature, right after PNG's 8 signature bytes, after its header chunk
        // (8 + 25 = 33), halfway, and 2 bytes before the end. Five formats with five cuts add 25
        // cases to the five above.
        for (size_t cut : {size_t{1}, size_t{8}, size_t{33}, source.bytes.size() / 2, source.bytes.size() - 2}) {
            cases.push_back({"cut" + std::to_string(cut) + "." + source.kind, source.bytes.substr(0, cut)});
        }
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_sandbox.write("bundle/" + c.name, c.bytes);
        test::LogCapture log;
        EXPECT_EQ(cache()->addImage(c.name.c_str()), nullptr);
        EXPECT_EQ(std::count(log.text().begin(), log.text().end(), '\n'), 1) << log.text();
    }
    EXPECT_EQ(cache()->count(), 0u);

    test::LogCapture log;
    EXPECT_EQ(cache()->addImage("never-written.png"), nullptr);
    EXPECT_TRUE(log.contains("cannot read"));
}

TEST_F(TDTextureCacheTest, LeavingTheStageAMemoryWarningAndTheDirectorsPurgeDropTextures)
{
    TDDirector* director = TDDirector::sharedDirector();
    TDEGLView* view = test::HeadlessGL::makeView();
    ASSERT_NE(view, nullptr);
    director->setOpenGLView(view);
    m_sandbox.write("bundle/a.png", smallPNG());
    m_sandbox.write("bundle/b.png", smallPNG(2, 2));

    ASSERT_NE(cache()->addImage("a.png"), nullptr);
    TDScene* scene = TDScene::create();
    // Entering and leaving is enough to drop the texture, as nothing but the cache holds it.
    scene->onEnter();
    scene->onExit();
    EXPECT_EQ(cache()->count(), 0u);

    ASSERT_NE(cache()->addImage("a.png"), nullptr);
    director->purgeCachedData();
    EXPECT_EQ(cache()->count(), 0u);

    TDTexture2D* held = cache()->addImage("b.png");
    // This reference outlives the director and the cache, so the test itself has to release it at
    // the end.
    held->retain();
    director->end();
    // The director is gone only after this pass of the main loop, which carries out the end()
    // requested before it.
    director->mainLoop();
    EXPECT_EQ(TDDirector::peekSharedDirector(), nullptr);
    EXPECT_EQ(cache()->count(), 0u);  // a new, empty cache
    held->release();
}

}  // namespace
}  // namespace tide
