/*
 * These tests hand TDImage encoded bytes, raw pixels, text and output paths, and compare the
 * resulting pixels, flags and log text with values worked out independently. Decoding is exercised
 * two ways, as a whole picture and in bands through a recording sink, and the two results must
 * agree. A run of refusal tests pins down when a picture is turned away, with a watch on
 * allocations showing that no large buffer was made first. The text tests measure where glyph ink
 * lands, and the saving tests read the written files back. Log capture and the allocation watch
 * cover a scope, so each is set up just before the call it observes.
 */
#include "engine/platform/TDImage.h"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <atomic>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/TDConfiguration.h"
#include "engine/platform/TDEGLView.h"
#include "engine/platform/linux/TDTextRenderer.h"
#include "tests/platform/ImageFixtures.h"
#include "tests/support/FileSandbox.h"
#include "tests/support/HeadlessGL.h"
#include "tests/support/LogCapture.h"

namespace tide {
namespace {

// An image that is released when the test ends.
struct ImageHolder {
    // The holder owns the one reference it makes and gives it up in its destructor. It must not be
    // copied, since a copy would release the same image a second time.
    TDImage* image = new TDImage();
    ~ImageHolder() { image->release(); }
    TDImage* operator->() const { return image; }
    // An image without data gives an empty vector, so a failed decode shows up as a plain mismatch
    // and not as a read through null.
    std::vector<uint8_t> pixels() const
    {
        return image->getData() != nullptr
                   ? std::vector<uint8_t>(image->getData(), image->getData() + image->getDataLength())
                   : std::vector<uint8_t>();
    }
};

// Passes no width, height or depth, so whatever size the image ends up with was read from the
// encoded bytes.
bool decode(ImageHolder& holder, const std::string& bytes, int format)
{
    return holder->initWithImageData(bytes.data(), static_cast<int>(bytes.size()), format);
}

// Expected RGBA of a PNG spec, worked out from its samples without libpng's transforms.
std::vector<uint8_t> expectedPNG(const test::PngSpec& spec, bool* hasAlpha)
{
    // The largest sample of the depth: 1 for 1 bit, 15 for 4 bits, 255 for 8 bits and 65535 for 16
    // bits.
    const int maxValue = (1 << spec.bitDepth) - 1;
    auto to8 = [&](uint16_t v) {
        // Sixteen-bit samples are rounded to nearest: 128 gives 65407 / 65535 = 0, while 129 gives
        // 65662 / 65535 = 1. The lower depths divide evenly, so nothing needs rounding: a 4-bit
        // sample of 7 becomes 7 x 255 / 15 = 119.
        return static_cast<uint8_t>(spec.bitDepth == 16 ? (v * 255u + 32767u) / 65535u : v * 255u / maxValue);
    };
    // A transparency table counts as alpha even though the palette colour type has no alpha bit.
    // The test compares this result with the image's premultiplied flag.
    const bool alpha = (spec.colorType & PNG_COLOR_MASK_ALPHA) != 0 || !spec.transparency.empty();
    *hasAlpha = alpha;
    std::vector<uint8_t> out;
    // One index runs through the samples of all the pixels, so each case below must consume
    // exactly its own number of channels, in stored order, or every later pixel shifts.
    size_t i = 0;
    for (int p = 0; p < spec.width * spec.height; ++p) {
        uint8_t r = 0;
        uint8_t g = 0;
        uint8_t b = 0;
        uint8_t a = 255;
        switch (spec.colorType) {
            case PNG_COLOR_TYPE_GRAY:
                r = g = b = to8(spec.samples[i++]);
                break;
            case PNG_COLOR_TYPE_GRAY_ALPHA:
                r = g = b = to8(spec.samples[i++]);
                a = to8(spec.samples[i++]);
                break;
            case PNG_COLOR_TYPE_PALETTE: {
                const uint16_t index = spec.samples[i++];
                r = spec.paletteRGB[index * 3];
                g = spec.paletteRGB[index * 3 + 1];
                b = spec.paletteRGB[index * 3 + 2];
                // The table may be shorter than the palette. With the four entries that pngSpec
                // sets, indices 4 and 5 fall past its end and are opaque.
                a = index < spec.transparency.size() ? spec.transparency[index] : 255;
                break;
            }
            default:
                r = to8(spec.samples[i++]);
                g = to8(spec.samples[i++]);
                b = to8(spec.samples[i++]);
                if (spec.colorType == PNG_COLOR_TYPE_RGB_ALPHA) {
                    a = to8(spec.samples[i++]);
                }
        }
        // Colour is multiplied only where the source carries alpha, in step with the flag handed
        // back to the caller. This comes after the switch because the alpha sample is read last.
        if (alpha) {
            r = test::premultiplied(r, a);
            g = test::premultiplied(g, a);
            b = test::premultiplied(b, a);
        }
        out.insert(out.end(), {r, g, b, a});
    }
    return out;
}

// Builds a repeatable picture of pseudo-random samples. The name is ignored and serves only to
// label the call.
test::PngSpec pngSpec(const char* /*name*/, int width, int height, int colorType, int bitDepth, bool interlaced)
{
    test::PngSpec spec;
    spec.width = width;
    spec.height = height;
    spec.colorType = colorType;
    spec.bitDepth = bitDepth;
    spec.interlaced = interlaced;
    const int channels = colorType == PNG_COLOR_TYPE_RGB_ALPHA    ? 4
                         : colorType == PNG_COLOR_TYPE_RGB        ? 3
                         : colorType == PNG_COLOR_TYPE_GRAY_ALPHA ? 2
                                                                  : 1;
    // Palette samples are indices and must stay within the six colours set below, so they run from
    // 0 to 5 whatever the bit depth allows.
    const uint32_t maxValue = colorType == PNG_COLOR_TYPE_PALETTE ? 5u : (1u << bitDepth) - 1u;
    uint32_t state = 12345;
    for (int i = 0; i < width * height * channels; ++i) {
        // A linear congruential step that wraps modulo 2^32. The low bits of such a generator
        // repeat after short periods, so the sample is taken from bit 8 upwards. The first step
        // gives 3554416254, which shifted down is 13884438, and so 22 for an 8-bit sample.
        state = state * 1103515245u + 12345u;
        spec.samples.push_back(static_cast<uint16_t>((state >> 8) % (maxValue + 1)));
    }
    if (colorType == PNG_COLOR_TYPE_PALETTE) {
        spec.paletteRGB = {255, 0, 0, 0, 255, 0, 0, 0, 255, 200, 100, 50, 10, 20, 30, 255, 255, 255};
        spec.transparency = {0, 128, 255, 77};
    }
    return spec;
}

TEST(TDImageTest, EveryKindOfPNGDecodesToExactPremultipliedPixels)
{
    struct Case {
        const char* name;
        test::PngSpec spec;
    };
    // The small odd widths matter: 11 pixels at 1 bit or 4 bits, and 13 at 4 bits, end their rows
    // in the middle of a byte, so a decoder that ignores row padding goes wrong from the second
    // row on.
    const Case cases[] = {
        {"rgba 8", pngSpec("rgba8", 100, 50, PNG_COLOR_TYPE_RGB_ALPHA, 8, false)},
        {"rgb 8", pngSpec("rgb8", 9, 7, PNG_COLOR_TYPE_RGB, 8, false)},
        {"rgba 16", pngSpec("rgba16", 9, 7, PNG_COLOR_TYPE_RGB_ALPHA, 16, false)},
        {"rgb 16", pngSpec("rgb16", 5, 3, PNG_COLOR_TYPE_RGB, 16, false)},
        {"grey 8", pngSpec("grey8", 9, 7, PNG_COLOR_TYPE_GRAY, 8, false)},
        {"grey 1", pngSpec("grey1", 11, 3, PNG_COLOR_TYPE_GRAY, 1, false)},
        {"grey 4", pngSpec("grey4", 11, 3, PNG_COLOR_TYPE_GRAY, 4, false)},
        {"grey+alpha 8", pngSpec("ga8", 9, 7, PNG_COLOR_TYPE_GRAY_ALPHA, 8, false)},
        {"palette 4 with transparency", pngSpec("pal4", 13, 5, PNG_COLOR_TYPE_PALETTE, 4, false)},
        {"palette 8 with transparency", pngSpec("pal8", 13, 5, PNG_COLOR_TYPE_PALETTE, 8, false)},
        {"interlaced rgba 8", pngSpec("adam7", 17, 13, PNG_COLOR_TYPE_RGB_ALPHA, 8, true)},
        {"interlaced grey 16", pngSpec("adam7g", 17, 13, PNG_COLOR_TYPE_GRAY, 16, true)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImageHolder image;
        ASSERT_TRUE(decode(image, test::makePNG(c.spec), ImageFormatPNG));
        bool alpha = false;
        const std::vector<uint8_t> expected = expectedPNG(c.spec, &alpha);
        EXPECT_EQ(image->getWidth(), c.spec.width);
        EXPECT_EQ(image->getHeight(), c.spec.height);
        EXPECT_EQ(image->getBitsPerComponent(), 8);
        // The decoded pixels are RGBA whatever the source, so this holds even for grey and RGB
        // files. Whether the source itself had alpha shows in the premultiplied flag instead.
        EXPECT_TRUE(image->hasAlpha());
        EXPECT_EQ(image->isPremultipliedAlpha(), alpha);
        EXPECT_EQ(image.pixels(), expected);
    }
}

// Every colour under every alpha, row by row and through the interlaced path that takes the
// picture whole; the width leaves a few pixels past a multiple of four.
TEST(TDImageTest, PremultiplicationRoundsEveryColourUnderEveryAlphaToNearest)
{
    for (const bool interlaced : {false, true}) {
        SCOPED_TRACE(interlaced ? "interlaced" : "row by row");
        test::PngSpec spec;
        // The first 256 columns run through every byte value, and the remaining 3 are the pixels
        // left over after 64 groups of four.
        spec.width = 259;
        spec.height = 256;
        spec.colorType = PNG_COLOR_TYPE_RGB_ALPHA;
        spec.interlaced = interlaced;
        std::vector<uint8_t> expected;
        // The row number is the alpha, so 256 rows cover each value from 0 to 255 once.
        for (int alpha = 0; alpha < spec.height; ++alpha) {
            for (int x = 0; x < spec.width; ++x) {
                // The casts wrap on purpose: at x = 256 the three values are 0, 255 and 0.
                // Multiplying by 7, an odd number, still reaches every byte value over 256
                // columns, but in another order, so the channels differ and a swap would be
                // noticed.
                const uint8_t colour[3] = {static_cast<uint8_t>(x), static_cast<uint8_t>(255 - x),
                                           static_cast<uint8_t>(x * 7)};
                for (const uint8_t c : colour) {
                    spec.samples.push_back(c);
                    expected.push_back(test::premultiplied(c, static_cast<unsigned>(alpha)));
                }
                spec.samples.push_back(static_cast<uint16_t>(alpha));
                expected.push_back(static_cast<uint8_t>(alpha));
            }
        }
        ImageHolder image;
        ASSERT_TRUE(decode(image, test::makePNG(spec), ImageFormatPNG));
        const std::vector<uint8_t> pixels = image.pixels();
        // Must stop the test on a difference, because the mismatch search below walks the expected
        // bytes for as long as the decoded ones last.
        ASSERT_EQ(pixels.size(), expected.size());
        const auto differ = std::mismatch(pixels.begin(), pixels.end(), expected.begin());
        // The message is evaluated only on failure, so the iterators are not dereferenced when the
        // search ran to the end.
        EXPECT_TRUE(differ.first == pixels.end())
            << "byte " << (differ.first - pixels.begin()) << " (pixel " << (differ.first - pixels.begin()) / 4
            << ") is " << int(*differ.first) << ", not " << int(*differ.second);
    }
}

TEST(TDImageTest, JPEGsDecodeAsTheLibraryDecodesThemWithOpaqueAlpha)
{
    // 600 x 300 pixels: a progressive picture's coefficients are kept in several groups of rows.
    const struct {
        int w;
        int h;
        bool progressive;
    } pictures[] = {{100, 50, false}, {100, 50, true}, {600, 300, true}};
    for (const auto& [w, h, progressive] : pictures) {
        SCOPED_TRACE(std::to_string(w) + (progressive ? " progressive" : " baseline"));
        // The pattern's alpha is dropped before encoding, since JPEG stores none.
        const std::vector<uint8_t> rgba = test::patternRGBA(w, h, 3);
        std::vector<uint8_t> rgb;
        for (size_t i = 0; i < rgba.size(); i += 4) {
            rgb.insert(rgb.end(), {rgba[i], rgba[i + 1], rgba[i + 2]});
        }
        const std::string jpeg = test::makeJPEG(w, h, rgb, progressive);
        int width = 0;
        int height = 0;
        // JPEG loses detail, so the decoded pixels are held against the library's own decode of
        // the same bytes and not against the pattern that was encoded.
        const std::vector<uint8_t> reference = test::decodeJPEGRGB(jpeg, &width, &height);
        ImageHolder image;
        // The name's format code does not matter: content decides.
        ASSERT_TRUE(decode(image, jpeg, ImageFormatPNG));
        EXPECT_EQ(image->getWidth(), w);
        EXPECT_EQ(image->getHeight(), h);
        EXPECT_EQ(image->getDataLength(), static_cast<unsigned>(w * h * 4));
        EXPECT_TRUE(image->hasAlpha());
        // A picture without alpha is reported as not premultiplied, though its alpha bytes are all
        // 255 and multiplying would change nothing.
        EXPECT_FALSE(image->isPremultipliedAlpha());
        std::vector<uint8_t> expected;
        for (size_t i = 0; i < reference.size(); i += 3) {
            expected.insert(expected.end(), {reference[i], reference[i + 1], reference[i + 2], 255});
        }
        EXPECT_EQ(image.pixels(), expected);
    }
}

TEST(TDImageTest, WebPKeepsStraightAlphaLosslessExactlyAndLossyAsTheLibraryDecodesIt)
{
    std::vector<uint8_t> rgba = test::patternRGBA(21, 11, 8);
    // The encoder may change the colour of wholly transparent pixels.
    for (size_t i = 3; i < rgba.size(); i += 4) {
        // Raises alpha 0 to 1 and leaves the rest alone, so that the lossless comparison below can
        // demand every byte.
        rgba[i] = std::max<uint8_t>(rgba[i], 1);
    }
    const std::string lossless = test::makeWebP(21, 11, rgba, true);
    const std::string lossy = test::makeWebP(21, 11, rgba, false);
    ImageHolder first;
    ASSERT_TRUE(decode(first, lossless, ImageFormatWebP));
    EXPECT_FALSE(first->isPremultipliedAlpha());
    // Equality with the straight pattern also proves that the colours were not multiplied by
    // alpha, unlike those of a PNG with alpha.
    EXPECT_EQ(first.pixels(), rgba);

    // WebP content under another format code is still recognised.
    ImageHolder second;
    ASSERT_TRUE(decode(second, lossy, ImageFormatUnknown));
    EXPECT_FALSE(second->isPremultipliedAlpha());
    // Lossy data cannot match the pattern, so the library's decode is the reference here.
    EXPECT_EQ(second.pixels(), test::decodeWebPRGBA(lossy));
}

TEST(TDImageTest, TIFFsDecodeWithAlphaPremultipliedAndWithoutOpaque)
{
    const std::vector<uint8_t> rgba = test::patternRGBA(7, 5, 2);
    std::vector<uint8_t> rgb;
    std::vector<uint8_t> expectedRGB;
    std::vector<uint8_t> expectedRGBA;
    // One pass prepares both sources' expectations: the three-channel picture gains alpha 255 with
    // its colours untouched, and the four-channel one has its colours multiplied by its own alpha.
    for (size_t i = 0; i < rgba.size(); i += 4) {
        rgb.insert(rgb.end(), {rgba[i], rgba[i + 1], rgba[i + 2]});
        expectedRGB.insert(expectedRGB.end(), {rgba[i], rgba[i + 1], rgba[i + 2], 255});
        expectedRGBA.insert(expectedRGBA.end(),
                            {test::premultiplied(rgba[i], rgba[i + 3]), test::premultiplied(rgba[i + 1], rgba[i + 3]),
                             test::premultiplied(rgba[i + 2], rgba[i + 3]), rgba[i + 3]});
    }
    ImageHolder opaque;
    ASSERT_TRUE(decode(opaque, test::makeTIFF(7, 5, rgb, 3), ImageFormatTIFF));
    EXPECT_FALSE(opaque->isPremultipliedAlpha());
    EXPECT_EQ(opaque.pixels(), expectedRGB);

    ImageHolder translucent;
    // Passing the unknown format code makes this case also check that TIFF content is recognised
    // by itself.
    ASSERT_TRUE(decode(translucent, test::makeTIFF(7, 5, rgba, 4), ImageFormatUnknown));
    EXPECT_TRUE(translucent->isPremultipliedAlpha());
    EXPECT_EQ(translucent.pixels(), expectedRGBA);
}

TEST(TDImageTest, RawPixelsAreCopiedOnlyWhenTheyAreAllThere)
{
    const std::vector<uint8_t> rgba = test::patternRGBA(3, 2, 1);
    ImageHolder image;
    // Raw data has no header, so the caller supplies the size: 3 x 2 pixels of 4 bytes are exactly
    // the 24 bytes handed over.
    ASSERT_TRUE(image->initWithImageData(rgba.data(), static_cast<int>(rgba.size()), ImageFormatRawRGBA, 3, 2, 8));
    EXPECT_EQ(image.pixels(), rgba);
    EXPECT_TRUE(image->hasAlpha());
    EXPECT_FALSE(image->isPremultipliedAlpha());

    struct Case {
        const char* name;
        int length;
        int width;
        int height;
        const char* log;
    };
    // Large enough to back every length claimed below. The 65536 x 1 case needs 262144 bytes and
    // is given 280000, so the side alone can be the reason for its refusal.
    const std::vector<uint8_t> big(70000 * 4);
    const Case cases[] = {
        {"one byte short", 23, 3, 2, "need 24 bytes, got 23"},
        {"zero width", 24, 0, 2, "sides must be 1 to 65535"},
        {"a side above 65535", 70000 * 4, 65536, 1, "sides must be 1 to 65535"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImageHolder refused;
        test::LogCapture log;
        EXPECT_FALSE(refused->initWithImageData(big.data(), c.length, ImageFormatRawRGBA, c.width, c.height, 8));
        EXPECT_TRUE(log.contains(c.log)) << log.text();
        // A refused picture leaves the object as empty as a new one, with no buffer and no size.
        EXPECT_EQ(refused->getData(), nullptr);
        EXPECT_EQ(refused->getWidth(), 0);
    }
    ImageHolder empty;
    test::LogCapture log;
    // A null pointer with a length and a good pointer with length 0 are both refused, and neither
    // gets as far as looking at the format.
    EXPECT_FALSE(empty->initWithImageData(nullptr, 10, ImageFormatPNG));
    EXPECT_FALSE(empty->initWithImageData(rgba.data(), 0, ImageFormatPNG));
    EXPECT_TRUE(log.contains("no image data"));
}

// ---- how large a picture may be ----

#if defined(__SANITIZE_ADDRESS__)
#define HARBOUR_SEES_ALLOCATIONS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// The feature test sits on a line of its own because a preprocessor without __has_feature could
// not parse it in the same condition as the check that it is defined.
#define HARBOUR_SEES_ALLOCATIONS 1
#endif
#endif

#ifdef HARBOUR_SEES_ALLOCATIONS
// Declared by hand, so the signature and the C linkage must agree with the sanitizer runtime that
// the program is linked with.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onMalloc)(const volatile void*, size_t),
                                                         void (*onFree)(const volatile void*));
#endif

// The largest single allocation made while one is alive. The address sanitizer reports
// every allocation; without it none is seen and the largest is 0.
class AllocationWatch {
public:
    // The static installs the hooks once, however many watches are made. They stay in place
    // afterwards, and s_watching decides whether they note anything.
    AllocationWatch()
    {
#ifdef HARBOUR_SEES_ALLOCATIONS
        static const bool installed = __sanitizer_install_malloc_and_free_hooks(onAllocation, onFree) != 0;
        EXPECT_TRUE(installed);
#endif
        // The maximum is cleared before watching begins, so a figure from an earlier watch cannot
        // leak in. Both values are shared by all watches, so two must not be alive at once: the
        // end of one would stop the other.
        s_largest = 0;
        s_watching = true;
    }
    ~AllocationWatch()
    {
        s_watching = false;
    }
    size_t largest() const
    {
        return s_largest;
    }

private:
    // Runs inside the allocator, on whichever thread allocates, which is why it touches only
    // atomics. It must not allocate anything itself, or it would call itself again.
    static void onAllocation(const volatile void* /*pointer*/, size_t size)
    {
        if (s_watching && size > s_largest) {
            s_largest = size;
        }
    }
    // The installer takes a pair of hooks. Frees have no bearing on the largest single allocation,
    // so this one does nothing.
    static void onFree(const volatile void* /*pointer*/) {}

    static inline std::atomic<bool> s_watching{false};
    static inline std::atomic<size_t> s_largest{0};
};

// Sets the client's cap for the scope.
struct PictureSideCap {
    // The destructor puts back 0, meaning no cap, and not the value that was set before, so these
    // must not be nested.
    explicit PictureSideCap(int side) { TDImage::setMaxPictureSide(side); }
    ~PictureSideCap() { TDImage::setMaxPictureSide(0); }
};

TEST(TDImageTest, APicturePastTheClientsCapIsRefusedFromItsHeaderBeforeAnyPixelBuffer)
{
    const std::vector<uint8_t> rgba = test::patternRGBA(16, 8, 3);
    std::vector<uint8_t> rgb;
    std::vector<uint8_t> opaque;  // a lossy WebP without alpha has the simple layout
    for (size_t i = 0; i < rgba.size(); i += 4) {
        rgb.insert(rgb.end(), {rgba[i], rgba[i + 1], rgba[i + 2]});
        opaque.insert(opaque.end(), {rgba[i], rgba[i + 1], rgba[i + 2], 255});
    }
    test::PngSpec spec;
    spec.width = 16;
    spec.height = 8;
    spec.colorType = PNG_COLOR_TYPE_RGB_ALPHA;
    spec.samples.assign(rgba.begin(), rgba.end());
    // The kind is also the name the log must use, because the expected messages are built from it.
    const struct {
        const char* kind;
        std::string bytes;
        int format;
    } sources[] = {
        {"PNG", test::makePNG(spec), ImageFormatPNG},
        {"JPEG", test::makeJPEG(16, 8, rgb, false), ImageFormatJPEG},
        {"JPEG", test::makeJPEG(16, 8, rgb, true), ImageFormatJPEG},
        {"WebP", test::makeWebP(16, 8, rgba, true), ImageFormatWebP},
        {"WebP", test::makeWebP(16, 8, opaque, false), ImageFormatWebP},
        {"TIFF", test::makeTIFF(16, 8, rgba, 4), ImageFormatTIFF},
    };
    for (const auto& source : sources) {
        // Two kinds appear twice, so the byte count tells the baseline JPEG from the progressive
        // one and the lossless WebP from the lossy one.
        SCOPED_TRACE(std::string(source.kind) + " of " + std::to_string(source.bytes.size()) + " bytes");
        const std::string refused = "Tide: " + std::string(source.kind) + " image of ";
        {
            // The cap is inclusive: a side of exactly 16 passes under a cap of 16, and the same
            // bytes are refused under 15 below.
            PictureSideCap cap(16);
            ImageHolder fits;
            EXPECT_TRUE(decode(fits, source.bytes, source.format));
            EXPECT_EQ(fits->getWidth(), 16);
        }
        {
            PictureSideCap cap(15);
            ImageHolder wide;
            test::LogCapture log;
            EXPECT_FALSE(decode(wide, source.bytes, source.format));
            EXPECT_EQ(wide->getData(), nullptr);
            // The whole log is compared, so a second message from the decoder after the refusal
            // would fail the test too.
            EXPECT_EQ(log.text(), refused + "16 x 8 pixels is refused: a side is past 15, the cap the client sets\n");
        }
        {
            // An 8,192 x 8,192 header over the small body: refused from the header, before
            // the decoder reads the body or makes a buffer of 256 MiB.
            PictureSideCap cap(4096);
            // The claimed file is built before the watch starts, which keeps its own allocations
            // out of the figure.
            const std::string claimed = test::withClaimedSize(source.bytes, 8192, 8192);
            ImageHolder huge;
            test::LogCapture log;
            AllocationWatch watch;
            EXPECT_FALSE(decode(huge, claimed, source.format));
            // A limit of 1 MiB leaves room for the decoders' working memory but not for pixels.
            // Without the address sanitizer it holds of itself, and then only the log shows the
            // early refusal.
            EXPECT_LT(watch.largest(), size_t{1} << 20);
            EXPECT_EQ(log.text(),
                      refused + "8192 x 8192 pixels is refused: a side is past 4096, the cap the client sets\n");
        }
    }
}

TEST(TDImageTest, APictureLargerThanTheGLViewsLargestTextureIsRefusedWhileTheViewIsUp)
{
    TDEGLView* view = test::HeadlessGL::makeView();
    ASSERT_NE(view, nullptr);
    // Read after the view is made, because the limit depends on the GL context that runs the test.
    const int largest = TDConfiguration::sharedConfiguration()->getMaxTextureSize();
    // A limit of 0 would make the picture below one pixel wide, and the refusal would no longer
    // mean anything.
    ASSERT_GT(largest, 0);
    // Only the width goes past the limit. A height of 1 keeps the file and its pixels small even
    // where textures may be many thousands of pixels wide.
    const std::string tooWide = test::greyPNG(largest + 1, 1, 200);
    {
        ImageHolder image;
        test::LogCapture log;
        EXPECT_FALSE(decode(image, tooWide, ImageFormatPNG));
        EXPECT_EQ(log.text(), "Tide: PNG image of " + std::to_string(largest + 1) +
                                  " x 1 pixels is refused: a side is past " + std::to_string(largest) +
                                  ", the largest texture of the GL view\n");
        ImageHolder fits;
        EXPECT_TRUE(decode(fits, test::greyPNG(largest, 1, 200), ImageFormatPNG));
    }
    // Deleting the view ends its limit, and the very bytes refused above then decode.
    delete view;
    // Without a view (a tool, say) only the image's own bounds hold.
    ImageHolder image;
    EXPECT_TRUE(decode(image, tooWide, ImageFormatPNG));
    EXPECT_EQ(image->getWidth(), largest + 1);
}

// ---- decoding in bands ----

// Takes a picture in bands of at most `rows` rows, each written into fresh scratch memory and
// then gathered into one buffer, noting each band.
class BandRecorder : public TDImageBandSink {
public:
    // With refuse set, begin still counts the call and notes the size but answers false, which
    // lets a test see that the decoder asked and then stopped.
    explicit BandRecorder(int rows, bool refuse = false) : m_rows(rows), m_refuse(refuse) {}

    bool begin(int width, int height, bool premultiplied) override
    {
        ++begins;
        m_width = width;
        m_height = height;
        this->premultiplied = premultiplied;
        return !m_refuse;
    }
    int bandRows() const override { return m_rows; }
    unsigned char* band(int firstRow, int count) override
    {
        EXPECT_LE(count, m_rows);
        handedOut.emplace_back(firstRow, count);
        // Filling the scratch afresh with 0xCD makes any byte the decoder leaves unwritten differ
        // from the whole decode. The pointer handed out holds only until the next band, as the
        // vector may move.
        m_scratch.assign(static_cast<size_t>(count) * m_width * 4, 0xCD);
        return m_scratch.data();
    }
    void bandWritten(int firstRow, int count) override
    {
        written.emplace_back(firstRow, count);
        // Made only now, so that a decode failing before its first rows makes nothing of its size.
        pixels.resize(static_cast<size_t>(m_width) * m_height * 4);
        // Copies everything in the scratch, so the band reported here must be the one handed out
        // last. In a picture 16 wide, a band starting at row 3 lands at byte 3 x 16 x 4 = 192.
        std::copy(m_scratch.begin(), m_scratch.end(), pixels.begin() + static_cast<long>(firstRow) * m_width * 4);
    }

    int begins = 0;
    bool premultiplied = false;
    std::vector<uint8_t> pixels;
    // Kept apart from the written list so that a band handed out but never reported, or reported
    // in another order, shows as a difference.
    std::vector<std::pair<int, int>> handedOut;  // first row, count
    std::vector<std::pair<int, int>> written;

private:
    int m_rows;
    bool m_refuse;
    int m_width = 0;
    int m_height = 0;
    std::vector<uint8_t> m_scratch;
};

TEST(TDImageTest, DecodingInBandsHandsOverEveryRowOnceInOrderAsTheWholeDecodeHasThem)
{
    constexpr int kWidth = 16;
    constexpr int kHeight = 11;  // bands of 3 leave a short last one
    const std::vector<test::EncodedPicture> sources = test::everyEncoding(kWidth, kHeight, 9);
    for (const auto& source : sources) {
        ImageHolder whole;
        ASSERT_TRUE(decode(whole, source.bytes, source.format)) << source.kind;
        // Bands of 3 split the 11 rows into 3, 3, 3 and 2. One row is the smallest band, 11 fits
        // the picture exactly, and 64 is more than there is, so one band of 11 is expected.
        for (int rows : {3, 1, kHeight, 64}) {
            SCOPED_TRACE(std::string(source.kind) + " in bands of " + std::to_string(rows));
            BandRecorder bands(rows);
            test::LogCapture log;
            ASSERT_TRUE(TDImage::decodeInBands(source.bytes.data(), static_cast<int>(source.bytes.size()),
                                               source.format, bands));
            EXPECT_EQ(log.text(), "");
            EXPECT_EQ(bands.begins, 1);
            EXPECT_EQ(bands.handedOut, bands.written);
            // Follows the row the next band must start at, which rules out gaps, overlaps and
            // bands out of order. With bands of 3 the last one starts at row 9 and holds min(3, 11
            // - 9) = 2 rows.
            int next = 0;
            for (const auto& [first, count] : bands.written) {
                EXPECT_EQ(first, next);
                EXPECT_EQ(count, std::min(rows, kHeight - first));
                next = first + count;
            }
            EXPECT_EQ(next, kHeight);
            EXPECT_EQ(bands.pixels, whole.pixels());
            EXPECT_EQ(bands.premultiplied, whole->isPremultipliedAlpha());
        }
        // A sink that turns the picture down stops the decoder before any row.
        BandRecorder refusing(3, true);
        test::LogCapture log;
        EXPECT_FALSE(
            TDImage::decodeInBands(source.bytes.data(), static_cast<int>(source.bytes.size()), source.format, refusing))
            << source.kind;
        EXPECT_EQ(refusing.begins, 1);
        EXPECT_TRUE(refusing.handedOut.empty());
        // A refusal by the sink is the caller's own choice and not an error in the data, so the
        // decode returns false without logging.
        EXPECT_EQ(log.text(), "") << source.kind;
    }
    // Raw pixels are whole already.
    const std::vector<uint8_t> rgba = test::patternRGBA(kWidth, kHeight, 9);
    BandRecorder bands(3);
    test::LogCapture log;
    // Fails before the sink is asked anything, even though the bytes themselves are complete.
    EXPECT_FALSE(TDImage::decodeInBands(rgba.data(), static_cast<int>(rgba.size()), ImageFormatRawRGBA, bands));
    EXPECT_EQ(bands.begins, 0);
    EXPECT_EQ(log.text(), "Tide: TDImage: raw pixels are whole already; they are not decoded in bands\n");
}

// ---- data that costs more than it holds ----

TEST(TDImageTest, AJPEGWhoseScansGoOverItsBlocksMoreThanSixteenTimesIsRefusedBeforeTheSinkHearsOfIt)
{
    // 64 x 48 pixels: 48 luma blocks and 12 of each chroma, all of them in the first scan and
    // the luma ones in each later one.
    constexpr int kWidth = 64;
    constexpr int kHeight = 48;
    const std::vector<uint8_t> rgba = test::patternRGBA(kWidth, kHeight, 6);
    std::vector<uint8_t> rgb;
    for (size_t i = 0; i < rgba.size(); i += 4) {
        rgb.insert(rgb.end(), {rgba[i], rgba[i + 1], rgba[i + 2]});
    }
    // 72 + 22 x 48 blocks: still within 16 times 72, and decoded as libjpeg decodes it.
    const std::string most = test::makeJPEGInScans(kWidth, kHeight, rgb, 23);
    int width = 0;
    int height = 0;
    const std::vector<uint8_t> reference = test::decodeJPEGRGB(most, &width, &height);
    std::vector<uint8_t> expected;
    for (size_t i = 0; i < reference.size(); i += 3) {
        expected.insert(expected.end(), {reference[i], reference[i + 1], reference[i + 2], 255});
    }
    ImageHolder image;
    ASSERT_TRUE(decode(image, most, ImageFormatJPEG));
    EXPECT_EQ(image.pixels(), expected);

    // A flat picture in 256 scans, of which every one after the first changes nothing.
    const std::string flat = test::makeJPEGInScans(kWidth, kHeight, std::vector<uint8_t>(rgb.size(), 128), 256);
    BandRecorder bands(3);
    test::LogCapture log;
    EXPECT_FALSE(TDImage::decodeInBands(flat.data(), static_cast<int>(flat.size()), ImageFormatJPEG, bands));
    EXPECT_EQ(bands.begins, 0);
    // After 23 scans the count is 1128 blocks. The next one brings it to 1176, past 16 x 72 =
    // 1152, so the message names scan 24 although the file goes on to 256.
    EXPECT_EQ(log.text(),
              "Tide: JPEG image cannot be decoded: scan 24 would take its scans over the picture's 72 blocks more "
              "than 16 times\n");
}

TEST(TDImageTest, AWebPHeaderClaimingAPictureItsDataCannotHoldIsRefusedBeforeTheSinkHearsOfIt)
{
    const std::vector<uint8_t> rgba = test::patternRGBA(16, 8, 4);
    // Only the size in the header is changed. The data behind it still describes 16 x 8 pixels.
    const std::string claimed = test::withClaimedSize(test::makeWebP(16, 8, rgba, true), 8012, 8201);
    // A WebP file opens with a 12-byte RIFF header and an 8-byte chunk header, so the first case
    // keeps 11 bytes of the stream itself, and the second starts at byte 20 to drop both headers.
    // Lacking the RIFF signature, the bare stream is passed with the WebP code.
    const struct {
        const char* name;
        std::string bytes;
        int format;
        const char* log;
    } cases[] = {
        {"the file's first 31 bytes", claimed.substr(0, 31), ImageFormatUnknown,
         "Tide: WebP image cannot be decoded: the data ends early\n"},
        // Without the file's header, as libwebp also takes a stream: its code tables run out.
        {"the bare stream's first 16 bytes", claimed.substr(20, 16), ImageFormatWebP,
         "Tide: WebP image cannot be decoded: the data is corrupt\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BandRecorder bands(3);
        test::LogCapture log;
        EXPECT_FALSE(TDImage::decodeInBands(c.bytes.data(), static_cast<int>(c.bytes.size()), c.format, bands));
        EXPECT_EQ(bands.begins, 0);
        EXPECT_EQ(log.text(), c.log);
        ImageHolder image;
        AllocationWatch watch;
        EXPECT_FALSE(decode(image, c.bytes, c.format));
        // The claimed picture would take 8012 x 8201 x 4 = 262825648 bytes, so a buffer made on
        // the header's word would go far past this limit.
        EXPECT_LT(watch.largest(), size_t{1} << 20);
    }
}

// The length of a PNG's first chunk after its header: the IDAT chunk, in the files made here.
uint32_t firstDataChunkBytes(const std::string& png)
{
    // The 8-byte signature and the 25-byte IHDR chunk put the next chunk's length at bytes 33 to
    // 36 and its type at 37. The result stands for all the image data only while the file has a
    // single IDAT chunk.
    EXPECT_EQ(png.substr(37, 4), "IDAT");
    uint32_t bytes = 0;
    for (size_t i = 33; i < 37; ++i) {
        // The length is big-endian, so bytes 0, 0, 1, 2 give 258. The cast keeps a char above 127
        // from being sign-extended, which would set all the higher bits.
        bytes = bytes << 8 | static_cast<uint8_t>(png[i]);
    }
    return bytes;
}

TEST(TDImageTest, AFileClaimingAPictureItsDataCannotFillIsRefusedBeforeAnyRoomOfItsSize)
{
    // Small files claiming 8192 x 8192 with no cap set. A PNG's compressed rows are held against
    // what the claimed rows take (deflate makes at most 1032 bytes of one), before the sink hears
    // of it. A JPEG fails at its first rows, before any room is made for the picture; one in
    // several scans fails in its first scan, before the sink hears of it, having made room only
    // for the coefficients that scan reached.
    for (const test::EncodedPicture& c : test::claimingPictures(8192)) {
        SCOPED_TRACE(c.kind + " of " + std::to_string(c.bytes.size()) + " bytes");
        // Each PNG row starts with a filter byte, hence the + 1: the RGBA rows take (32768 + 1) x
        // 8192 = 268443648 bytes and the grey ones 8193 x 8192 = 67117056. The JPEG cases do not
        // use the figure.
        const uint64_t rowBytes = (8192ull * (c.kind == "RGBA PNG" ? 4 : 1) + 1) * 8192;
        const std::string expected =
            c.format == ImageFormatPNG
                ? "Tide: PNG image cannot be decoded: its " + std::to_string(firstDataChunkBytes(c.bytes)) +
                      " bytes of image data cannot inflate to the " + std::to_string(rowBytes) +
                      " bytes of the rows of 8192 x 8192 pixels\n"
                : "Tide: JPEG image cannot be decoded: Corrupt JPEG data: premature end of data segment\n";
        {
            // This block ends the first watch and log capture before the second pair starts, since
            // watches share their state.
            ImageHolder image;
            test::LogCapture log;
            AllocationWatch watch;
            EXPECT_FALSE(decode(image, c.bytes, c.format));
            EXPECT_LT(watch.largest(), size_t{1} << 20);
            EXPECT_EQ(log.text(), expected);
        }
        BandRecorder bands(3);
        test::LogCapture log;
        AllocationWatch watch;
        EXPECT_FALSE(TDImage::decodeInBands(c.bytes.data(), static_cast<int>(c.bytes.size()), c.format, bands));
        EXPECT_LT(watch.largest(), size_t{1} << 20);
        EXPECT_EQ(log.text(), expected);
        // Only the single-scan JPEG gets as far as the sink, because its data runs out while rows
        // are being decoded. Even then no band is reported as written.
        EXPECT_EQ(bands.begins, c.kind == "JPEG" ? 1 : 0);
        EXPECT_TRUE(bands.written.empty());
    }

    // Black pictures compressed about as far as deflate goes, one on each PNG path, still decode:
    // clear black in RGBA, opaque black in grey.
    for (const int channels : {4, 1}) {
        test::PngSpec black;
        black.width = 1024;
        black.height = 1024;
        black.colorType = channels == 4 ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_GRAY;
        // The strongest compression brings the file close to deflate's own limit, where a check
        // that is too strict would refuse a good picture.
        black.smallest = true;
        black.samples.assign(static_cast<size_t>(1024 * 1024 * channels), 0);
        const std::string png = test::makePNG(black);
        SCOPED_TRACE("black, " + std::to_string(channels) + " channels in " + std::to_string(png.size()) + " bytes");
        // Makes sure the picture really tests that limit. The RGBA rows take 4097 x 1024 = 4195328
        // bytes, so the data chunk may be at most 4191 bytes for the quotient to pass 1000.
        EXPECT_GT((1024 * channels + 1) * 1024 / firstDataChunkBytes(png), 1000u);
        std::vector<uint8_t> expected(1024 * 1024 * 4, 0);
        // The channel test is part of the loop condition, so the RGBA picture skips the loop and
        // keeps alpha 0, while grey gets its alpha bytes set to 255.
        for (size_t i = 3; channels == 1 && i < expected.size(); i += 4) {
            expected[i] = 255;
        }
        ImageHolder image;
        ASSERT_TRUE(decode(image, png, ImageFormatPNG));
        EXPECT_EQ(image.pixels(), expected);
    }
}

TEST(TDImageTest, ATIFFClaimingAPictureItsStripOrTileDoesNotHoldIsRefusedBeforeAnyRoomOfItsSize)
{
    // 8192 x 8192 in one strip, or one tile, whose data holds a few pixels or rows: the unit's
    // first 256 KiB are decoded into room of the decoder's own, and fall short, before the sink
    // hears of the picture. The deflate codec fails; the fax, JPEG and JBIG codecs only warn.
    // JBIG decodes a strip whole, into room of the strip's 8 MiB. Rows of thousands of samples a
    // pixel, 224 MiB each, are refused before any room is made for them.
    const std::vector<test::EncodedPicture> tiffs = test::claimingTIFFs(8192);
    // Matched to the pictures by index, so the order here must follow that of claimingTIFFs. The
    // shortfalls are counted from 256 KiB: 262144 - 262080 means that the first picture yielded
    // only 64 bytes.
    const struct {
        const char* log;
        // An exclusive bound on the largest allocation. The JBIG case adds 1 because its strip of
        // 8192 x 8192 / 8 = 8388608 bytes is itself allowed.
        size_t room;
    } outcomes[] = {
        {"Not enough data at scanline 0 (short 262080 bytes)", size_t{1} << 20},
        {"Not enough data at scanline 0 (short 253952 bytes)", size_t{1} << 20},
        {"Not enough data at scanline 0 (short 229376 bytes)", size_t{1} << 20},
        {"Not enough data at scanline 0 (short 253952 bytes)", size_t{1} << 20},
        {"Premature EOL at line 16 of strip 0 (got 0, expected 8192)", size_t{1} << 20},
        {"Improper JPEG strip/tile size, expected 8192x8192, got 64x16", size_t{1} << 20},
        {"Only decoded 128 bytes, whereas 8388608 requested", (size_t{8} << 20) + 1},
        {"four rows of a strip or tile would take 916750336 bytes, past 8388608", size_t{1} << 20},
    };
    // Stops the test if a picture is added without its outcome, because the loop indexes both
    // lists.
    ASSERT_EQ(tiffs.size(), std::size(outcomes));
    for (size_t i = 0; i < tiffs.size(); ++i) {
        const test::EncodedPicture& c = tiffs[i];
        SCOPED_TRACE(c.kind + " in " + std::to_string(c.bytes.size()) + " bytes");
        const std::string expected = "Tide: TIFF image cannot be decoded: " + std::string(outcomes[i].log) + "\n";
        {
            ImageHolder image;
            test::LogCapture log;
            AllocationWatch watch;
            EXPECT_FALSE(decode(image, c.bytes, c.format));
            EXPECT_LT(watch.largest(), outcomes[i].room);
            EXPECT_EQ(log.text(), expected);
        }
        BandRecorder bands(3);
        test::LogCapture log;
        AllocationWatch watch;
        EXPECT_FALSE(TDImage::decodeInBands(c.bytes.data(), static_cast<int>(c.bytes.size()), c.format, bands));
        EXPECT_LT(watch.largest(), outcomes[i].room);
        EXPECT_EQ(log.text(), expected);
        // In each of these cases the shortfall is found before the sink is asked, so a caller
        // never prepares storage for a picture that cannot come.
        EXPECT_EQ(bands.begins, 0);
    }

    // A strip or a tile holding its picture whole decodes as ever.
    std::vector<uint8_t> grey(16 * 16 * 4, 0x40);
    for (size_t i = 3; i < grey.size(); i += 4) {
        grey[i] = 255;
    }
    for (const bool tiled : {false, true}) {
        ImageHolder whole;
        test::LogCapture log;
        ASSERT_TRUE(decode(whole, test::claimingDeflateTIFF(16, 16 * 16, 1, tiled), ImageFormatTIFF)) << log.text();
        EXPECT_EQ(whole.pixels(), grey) << (tiled ? "tiled" : "in a strip");
    }
}

// ---- text ----

struct Ink {
    // The edges are inclusive pixel positions, and -1 means that no ink has been found.
    int left = -1;
    int right = -1;
    int top = -1;
    int bottom = -1;
};

// Finds the box around all pixels whose alpha is not 0, however faint. The image must hold data,
// because the pointer is read without a check.
Ink inkOf(const TDImage& image)
{
    Ink ink;
    const unsigned char* data = image.getData();
    for (int y = 0; y < image.getHeight(); ++y) {
        for (int x = 0; x < image.getWidth(); ++x) {
            if (data[(static_cast<size_t>(y) * image.getWidth() + x) * 4 + 3] == 0) {
                continue;
            }
            // The -1 has to be tested for here, since a plain minimum would keep it for good. The
            // right edge needs no such test, as any column is greater than -1.
            ink.left = ink.left < 0 ? x : std::min(ink.left, x);
            ink.right = std::max(ink.right, x);
            // Rows are visited from the top down, so the first row with ink stays the top and the
            // latest one becomes the bottom.
            ink.top = ink.top < 0 ? y : ink.top;
            ink.bottom = y;
        }
    }
    return ink;
}

constexpr const char* kFont = "Helvetica";
constexpr int kFontSize = 24;

TEST(TDImageTest, TextIsWhitePremultipliedAndSizedByItsLinesWhenTheBoxIsEmpty)
{
    ImageHolder one;
    ASSERT_TRUE(one->initWithString("Harbour", 0, 0, kAlignCenter, kFont, kFontSize));
    EXPECT_TRUE(one->isPremultipliedAlpha());
    EXPECT_TRUE(one->hasAlpha());
    const int lineHeight = one->getHeight();
    EXPECT_GT(lineHeight, kFontSize);
    EXPECT_LT(lineHeight, kFontSize * 2);
    const Ink ink = inkOf(*one.image);
    // The right edge is inclusive, so ink that reaches the last column gives a difference of 1.
    // The allowance leaves room for the empty space after the last glyph.
    EXPECT_LE(one->getWidth() - ink.right, 4);  // the bitmap is the text's own width
    const unsigned char* data = one->getData();
    // White multiplied by its coverage has all four bytes equal, so comparing each colour byte
    // with alpha checks the colour and the premultiplication together.
    for (unsigned i = 0; i < one->getDataLength(); i += 4) {
        ASSERT_TRUE(data[i] == data[i + 3] && data[i + 1] == data[i + 3] && data[i + 2] == data[i + 3]) << i;
    }

    ImageHolder two;
    ASSERT_TRUE(two->initWithString("Harbour\nHarbour", 0, 0, kAlignCenter, kFont, kFontSize));
    // Exactly twice the height of one line, so no extra spacing is added between lines or around
    // the block.
    EXPECT_EQ(two->getHeight(), 2 * lineHeight);
    EXPECT_EQ(two->getWidth(), one->getWidth());

    // A box narrower than a single letter: the text's width wins.
    ImageHolder narrow;
    ASSERT_TRUE(narrow->initWithString("W", 3, 0, kAlignCenter, kFont, kFontSize));
    EXPECT_GT(narrow->getWidth(), 3);
    EXPECT_EQ(narrow->getHeight(), lineHeight);
}

TEST(TDImageTest, TextWrapsAtSpacesWithinTheBoxWidth)
{
    ImageHolder word;
    ASSERT_TRUE(word->initWithString("anchor", 0, 0, kAlignTopLeft, kFont, kFontSize));
    ImageHolder line;
    ASSERT_TRUE(line->initWithString("anchor anchor anchor", 0, 0, kAlignTopLeft, kFont, kFontSize));
    const int lineHeight = word->getHeight();
    EXPECT_EQ(line->getHeight(), lineHeight);

    // Room for two words a row: three words take two rows; the box width is kept.
    const int box = word->getWidth() * 2 + word->getWidth() / 2;
    ImageHolder wrapped;
    ASSERT_TRUE(wrapped->initWithString("anchor anchor anchor", box, 0, kAlignTopLeft, kFont, kFontSize));
    EXPECT_EQ(wrapped->getHeight(), 2 * lineHeight);
    EXPECT_EQ(wrapped->getWidth(), box);
    // A word wider than the box breaks inside itself, never running past the box.
    ImageHolder broken;
    // Without spaces the text is still about three words wide, so it too needs two rows in a box
    // of two and a half.
    ASSERT_TRUE(broken->initWithString("anchoranchoranchor", box, 0, kAlignTopLeft, kFont, kFontSize));
    EXPECT_EQ(broken->getHeight(), 2 * lineHeight);
    EXPECT_LT(inkOf(*broken.image).right, box);
}

TEST(TDImageTest, EachAlignmentCodePlacesTheTextInTheBox)
{
    ImageHolder bare;
    ASSERT_TRUE(bare->initWithString("Tide", 0, 0, kAlignTopLeft, kFont, kFontSize));
    const int textWidth = bare->getWidth();
    const int textHeight = bare->getHeight();
    // The unboxed text is the yardstick: comparing ink with ink cancels the blank margin that the
    // glyphs have inside their own line.
    const Ink bareInk = inkOf(*bare.image);
    const int boxWidth = 200;
    const int boxHeight = 100;
    struct Case {
        int code;
        int startX;
        int startY;
    };
    const int centreX = (boxWidth - textWidth) / 2;
    // Truncates to a whole row, so an odd remainder leans towards the top: a text 29 high in the
    // box of 100 would start at row 35.
    const int centreY = static_cast<int>((boxHeight - textHeight) * 0.5);
    const Case cases[] = {
        {kAlignTopLeft, 0, 0},
        {kAlignTopRight, boxWidth - textWidth, 0},
        {kAlignTop, centreX, 0},
        {kAlignLeft, 0, centreY},
        {kAlignRight, boxWidth - textWidth, centreY},
        {kAlignCenter, centreX, centreY},
        {kAlignBottomLeft, 0, boxHeight - textHeight},
        {kAlignBottomRight, boxWidth - textWidth, boxHeight - textHeight},
        {kAlignBottom, centreX, boxHeight - textHeight},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        ImageHolder boxed;
        ASSERT_TRUE(boxed->initWithString("Tide", boxWidth, boxHeight, c.code, kFont, kFontSize));
        EXPECT_EQ(boxed->getWidth(), boxWidth);
        EXPECT_EQ(boxed->getHeight(), boxHeight);
        const Ink ink = inkOf(*boxed.image);
        EXPECT_EQ(ink.top - bareInk.top, c.startY);
        // Top and bottom must move by the same amount, which shows that the text was shifted whole
        // and not cut off at an edge of the box.
        EXPECT_EQ(ink.bottom - bareInk.bottom, c.startY);
        // Horizontal placement is in 1/64 pixels, so a centred row may sit half a pixel off.
        EXPECT_NEAR(ink.left - bareInk.left, c.startX, 1);
    }
}

// Every name resolves through the game's font set, never the machine's fonts: the names the
// code and the layouts use and any other all draw DejaVu Sans.
TEST(TDImageTest, FontNamesResolveByTheirBareNameThroughTheGameFontSet)
{
    std::string bare;
    int index = 0;
    // The file found for the plain name is the reference that each of the other names is compared
    // with.
    ASSERT_TRUE(resolveFontFile("DejaVu Sans", &bare, &index));
    EXPECT_EQ("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", bare);
    for (const char* name : {"Helvetica", "Arial", "fonts/Arial.ttf", "fonts/DejaVu Sans.ttf",
                             "tdbResources/font/DFFangYuanGB-W7.ttf", "A Face Nobody Has"}) {
        SCOPED_TRACE(name);
        std::string file;
        // Reset to -1 before each call, so an index left over from the last name cannot pass for
        // an answer.
        index = -1;
        ASSERT_TRUE(resolveFontFile(name, &file, &index));
        EXPECT_EQ(bare, file);
        EXPECT_EQ(0, index);
    }

    ImageHolder plain;
    ImageHolder withPath;
    ASSERT_TRUE(plain->initWithString("Sea", 0, 0, kAlignCenter, "DejaVu Sans", 20));
    // The folder and the extension are both dropped before the lookup. The pixels must match
    // exactly, which would not hold if another face were drawn.
    ASSERT_TRUE(withPath->initWithString("Sea", 0, 0, kAlignCenter, "/x/y/DejaVu Sans.otf", 20));
    EXPECT_EQ(plain.pixels(), withPath.pixels());

    test::LogCapture log;
    ImageHolder none;
    // Null and empty text are turned away for having no text, while good text at size 0 fails at
    // the font, with the requested name and size in the log.
    EXPECT_FALSE(none->initWithString(nullptr, 0, 0, kAlignCenter, kFont, 20));
    EXPECT_FALSE(none->initWithString("", 0, 0, kAlignCenter, kFont, 20));
    EXPECT_FALSE(none->initWithString("Sea", 0, 0, kAlignCenter, kFont, 0));
    EXPECT_TRUE(log.contains("text rendering: no text"));
    EXPECT_TRUE(log.contains("no font for \"Helvetica\" at size 0"));
    EXPECT_EQ(none->getData(), nullptr);
}

// ---- saving ----

struct PngFacts {
    // Stays -1 when the file cannot be read, which equals no PNG colour type and so fails the
    // comparisons.
    int colorType = -1;
    std::vector<uint8_t> pixels;
};

PngFacts readPNGFile(const std::string& path)
{
    PngFacts facts;
    png_image image{};
    // The simplified libpng interface checks the version field before anything else and expects
    // the rest of the structure to be zero.
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
        return facts;
    }
    // Must be read before the next line overwrites the format that was found in the file with the
    // one wanted for output. It tells only whether there is alpha, so a grey file would be
    // reported as RGB.
    facts.colorType = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0 ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB;
    image.format = PNG_FORMAT_RGBA;
    // The size macro works from the format field, so it comes after the switch to RGBA and counts
    // 4 bytes a pixel.
    facts.pixels.resize(PNG_IMAGE_SIZE(image));
    // A row stride of 0 asks for rows packed without gaps, which lets the result be compared with
    // a plain pixel vector. This call also frees what the begin call set up.
    png_image_finish_read(&image, nullptr, facts.pixels.data(), 0, nullptr);
    return facts;
}

TEST(TDImageTest, SavingWritesPNGWhereverThePathSaysPngAndJPEGOtherwise)
{
    test::FileSandbox sandbox;
    std::vector<uint8_t> rgba = test::patternRGBA(6, 4, 5);
    // The picture is made opaque because the first save drops alpha. Reading that file back as
    // RGBA fills in 255, and the pixels can then match exactly.
    for (size_t i = 3; i < rgba.size(); i += 4) {
        rgba[i] = 255;
    }
    ImageHolder image;
    ASSERT_TRUE(image->initWithImageData(rgba.data(), static_cast<int>(rgba.size()), ImageFormatRawRGBA, 6, 4, 8));

    const std::string shot = sandbox.root() + "shot.png";
    // The second argument selects RGB without alpha when true, and keeps the alpha channel when
    // false, as the next save shows.
    ASSERT_TRUE(image->saveToFile(shot.c_str(), true));
    PngFacts facts = readPNGFile(shot);
    EXPECT_EQ(facts.colorType, PNG_COLOR_TYPE_RGB);
    EXPECT_EQ(facts.pixels, rgba);

    // The path does not end in .png, yet a PNG is expected, so the format cannot hang on the last
    // extension.
    const std::string backup = sandbox.root() + "shot.png.bak";
    ASSERT_TRUE(image->saveToFile(backup.c_str(), false));
    EXPECT_EQ(readPNGFile(backup).colorType, PNG_COLOR_TYPE_RGB_ALPHA);

    const std::string jpeg = sandbox.root() + "shot.jpg";
    ASSERT_TRUE(image->saveToFile(jpeg.c_str(), true));
    const std::string written = test::FileSandbox::read(jpeg);
    ASSERT_GT(written.size(), 3u);
    ImageHolder reread;
    ASSERT_TRUE(decode(reread, written, ImageFormatUnknown));
    EXPECT_EQ(reread->getWidth(), 6);
    EXPECT_FALSE(reread->isPremultipliedAlpha());

    test::LogCapture log;
    // The parent folders do not exist, so the file cannot be opened, and that failure has to leave
    // something in the log.
    const std::string nowhere = sandbox.root() + "missing/folder/shot.png";
    EXPECT_FALSE(image->saveToFile(nowhere.c_str(), true));
    EXPECT_FALSE(log.text().empty());
    ImageHolder empty;
    // An image that was never filled has nothing to write, so saving fails even though the path
    // was writable a moment ago.
    EXPECT_FALSE(empty->saveToFile(shot.c_str(), true));
}

TEST(TDImageTest, APremultipliedPictureSavedWithAlphaDecodesBackToTheSamePixels)
{
    test::FileSandbox sandbox;
    test::PngSpec spec = pngSpec("rgba", 16, 8, PNG_COLOR_TYPE_RGB_ALPHA, 8, false);
    ImageHolder image;
    ASSERT_TRUE(decode(image, test::makePNG(spec), ImageFormatPNG));
    ASSERT_TRUE(image->isPremultipliedAlpha());
    const std::string path = sandbox.root() + "round.png";
    ASSERT_TRUE(image->saveToFile(path.c_str(), false));
    ImageHolder reread;
    ASSERT_TRUE(decode(reread, test::FileSandbox::read(path), ImageFormatPNG));
    // The premultiplied pixels are compared, not the original samples, because low alpha loses
    // colour for good. A colour of 200 under alpha 1 is stored as 1, divides back to 255 on saving
    // and becomes 1 again on decoding, so the image survives though the 200 does not.
    EXPECT_EQ(reread.pixels(), image.pixels());
}

}  // namespace
}  // namespace tide
