/*
 * Checks the platform image decoder on TIFF files built in memory, by comparing its pixels with a
 * reference decoding of the same bytes. Each table entry describes a file; the file is built once,
 * decoded once for the reference and then twice through a sink, first with the picture's height as
 * the band size and then with three rows a band. The sink joins the bands into one buffer and
 * checks their order on the way, so a decoding passes only if its bands follow on from each other,
 * reach the last row and match the reference byte for byte.
 */
#include "engine/platform/linux/TDImageCodecs.h"

#include <gtest/gtest.h>
#include <tiffio.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/platform/ImageFixtures.h"
#include "tests/support/LogCapture.h"

namespace tide {
namespace {

// Gathers the picture from bands of at most `rows` rows, each into room of its own.
class GatheringSink : public TDImageBandSink {
public:
    explicit GatheringSink(int rows) : m_rows(rows) {}

    // Neither the row counter nor the gathered pixels are cleared here, so a sink serves one
    // decoding. A second call would show in the count of begins.
    bool begin(int width, int height, bool /*premultiplied*/) override
    {
        ++begins;
        m_width = width;
        m_height = height;
        return true;
    }
    int bandRows() const override { return m_rows; }
    // Hands out room for exactly the rows asked for: 3 rows of a picture 13 wide are 3 * 13 * 4 =
    // 156 bytes. The pointer holds until the next call, which may move the buffer. The row counter
    // stays put here and advances only once the band is reported written.
    unsigned char* band(int firstRow, int count) override
    {
        EXPECT_EQ(firstRow, m_nextRow);
        // The filler replaces what the last band left, so a byte the decoder skips shows up as
        // 0xCD in the comparison and not as a stale pixel.
        m_band.assign(static_cast<size_t>(count) * m_width * 4, 0xCD);
        return m_band.data();
    }
    void bandWritten(int firstRow, int count) override
    {
        EXPECT_EQ(firstRow, m_nextRow);
        // The whole buffer is appended below, so the rows reported must be as many as were asked
        // for; a shorter report would otherwise add filler to the picture.
        EXPECT_EQ(m_band.size(), static_cast<size_t>(count) * m_width * 4);
        pixels.insert(pixels.end(), m_band.begin(), m_band.end());
        m_nextRow += count;
    }
    // Also true of a sink that was never begun, as both numbers are then 0, so it proves something
    // only beside the check on begins.
    bool whole() const { return m_nextRow == m_height; }

    int begins = 0;
    std::vector<uint8_t> pixels;

private:
    int m_rows;
    int m_width = 0;
    int m_height = 0;
    int m_nextRow = 0;
    std::vector<uint8_t> m_band;
};

TEST(TDImageCodecsTiffTest, EveryLayoutDecodesToThePixelsLibtiffsOwnReaderGives)
{
    // Each colour model libtiff converts, in strips and tiles, in pixels and planes, turned every
    // way, and strips and tiles longer than a first read (which are read again, longer, as their
    // rows decode), by codecs that decode in rows and by ones that decode a unit whole.
    struct Case {
        const char* name;
        test::TiffSpec spec;
    };
    // Each case gives either rows a strip or a tile side and leaves the other 0. Whatever is not a
    // parameter, such as compression or orientation, keeps the default of TiffSpec until a case
    // changes it.
    auto spec = [](int width, int height, uint16_t photometric, uint16_t samples, uint16_t bits, uint32_t rowsPerStrip,
                   uint32_t tileSide) {
        test::TiffSpec made;
        made.width = width;
        made.height = height;
        made.photometric = photometric;
        made.samples = samples;
        made.bits = bits;
        made.rowsPerStrip = rowsPerStrip;
        made.tileSide = tileSide;
        return made;
    };
    // Takes the description by value and returns the changed copy, so one base can serve several
    // cases without one case's change reaching the next.
    auto with = [](test::TiffSpec made, auto change) {
        change(made);
        return made;
    };
    const test::TiffSpec greyAlpha = with(spec(13, 9, PHOTOMETRIC_MINISBLACK, 2, 8, 4, 0), [](test::TiffSpec& s) {
        s.extra = EXTRASAMPLE_UNASSALPHA;
        s.separate = true;
    });
    // 11 rows in strips of 3 leave a last strip of 2. The mirrored, upside down, transposed and
    // planar cases below start from this one.
    const test::TiffSpec rgba =
        with(spec(21, 11, PHOTOMETRIC_RGB, 4, 8, 3, 0), [](test::TiffSpec& s) { s.extra = EXTRASAMPLE_UNASSALPHA; });
    const Case cases[] = {
        {"grey, LZW", with(spec(13, 9, PHOTOMETRIC_MINISBLACK, 1, 8, 3, 0),
                           [](test::TiffSpec& s) { s.compression = COMPRESSION_LZW; })},
        {"1-bit white is zero, PackBits", with(spec(29, 7, PHOTOMETRIC_MINISWHITE, 1, 1, 2, 0),
                                               [](test::TiffSpec& s) { s.compression = COMPRESSION_PACKBITS; })},
        {"1-bit, fax group 3", with(spec(29, 7, PHOTOMETRIC_MINISWHITE, 1, 1, 7, 0),
                                    [](test::TiffSpec& s) { s.compression = COMPRESSION_CCITTFAX3; })},
        {"1-bit, fax group 4", with(spec(29, 7, PHOTOMETRIC_MINISBLACK, 1, 1, 4, 0),
                                    [](test::TiffSpec& s) { s.compression = COMPRESSION_CCITTFAX4; })},
        {"16-bit grey, deflate with a predictor", with(spec(13, 9, PHOTOMETRIC_MINISBLACK, 1, 16, 4, 0),
                                                       [](test::TiffSpec& s) {
                                                           s.compression = COMPRESSION_ADOBE_DEFLATE;
                                                           s.predictor = PREDICTOR_HORIZONTAL;
                                                       })},
        {"4-bit palette", spec(15, 6, PHOTOMETRIC_PALETTE, 1, 4, 4, 0)},
        {"8-bit palette, bottom up", with(spec(15, 6, PHOTOMETRIC_PALETTE, 1, 8, 4, 0),
                                          [](test::TiffSpec& s) { s.orientation = ORIENTATION_BOTLEFT; })},
        {"grey and alpha in planes", greyAlpha},
        {"RGB", spec(21, 11, PHOTOMETRIC_RGB, 3, 8, 5, 0)},
        {"RGBA", rgba},
        {"RGBA, mirrored", with(rgba, [](test::TiffSpec& s) { s.orientation = ORIENTATION_TOPRIGHT; })},
        {"RGBA, upside down", with(rgba, [](test::TiffSpec& s) { s.orientation = ORIENTATION_BOTRIGHT; })},
        {"RGBA, transposed", with(rgba, [](test::TiffSpec& s) { s.orientation = ORIENTATION_LEFTBOT; })},
        {"RGBA in planes, bottom up", with(rgba,
                                           [](test::TiffSpec& s) {
                                               s.separate = true;
                                               s.orientation = ORIENTATION_BOTLEFT;
                                           })},
        {"16-bit RGBA, associated alpha",
         with(spec(9, 7, PHOTOMETRIC_RGB, 4, 16, 2, 0), [](test::TiffSpec& s) { s.extra = EXTRASAMPLE_ASSOCALPHA; })},
        {"CMYK", spec(11, 5, PHOTOMETRIC_SEPARATED, 4, 8, 2, 0)},
        {"CMYK in planes",
         with(spec(11, 5, PHOTOMETRIC_SEPARATED, 4, 8, 2, 0), [](test::TiffSpec& s) { s.separate = true; })},
        {"CIE L*a*b*", spec(11, 5, PHOTOMETRIC_CIELAB, 3, 8, 2, 0)},
        {"YCbCr subsampled 2 x 2, odd sides",
         with(spec(17, 13, PHOTOMETRIC_YCBCR, 3, 8, 4, 0), [](test::TiffSpec& s) { s.subsampling = 2; })},
        {"YCbCr subsampled 4 x 4, bottom up", with(spec(23, 15, PHOTOMETRIC_YCBCR, 3, 8, 8, 0),
                                                   [](test::TiffSpec& s) {
                                                       // 15 rows in strips of 8 leave a last strip of 7,
                                                       // and neither 7 nor the width of 23 divides by 4, so
                                                       // the blocks at the edges are only partly filled.
                                                       s.subsampling = 4;
                                                       s.orientation = ORIENTATION_BOTLEFT;
                                                   })},
        {"JPEG", with(spec(40, 35, PHOTOMETRIC_YCBCR, 3, 8, 16, 0),
                      [](test::TiffSpec& s) {
                          // JPEG with chroma halved both ways codes blocks of 16 x 16 pixels, so
                          // strips that others follow need a multiple of 16 rows. The 35 rows here
                          // make strips of 16, 16 and 3.
                          s.compression = COMPRESSION_JPEG;
                          s.subsampling = 2;
                      })},
        {"tiles cut at the right and the bottom, RGBA, turned", with(spec(40, 35, PHOTOMETRIC_RGB, 4, 8, 0, 16),
                                                                     [](test::TiffSpec& s) {
                                                                         // 40 x 35 in tiles of 16 takes three across and
                                                                         // three down: the last column has 8 pixels of
                                                                         // picture and the bottom row of tiles 3 rows.
                                                                         s.extra = EXTRASAMPLE_UNASSALPHA;
                                                                         s.orientation = ORIENTATION_BOTRIGHT;
                                                                     })},
        {"tiles of planes, deflate", with(spec(37, 33, PHOTOMETRIC_RGB, 3, 8, 0, 16),
                                          [](test::TiffSpec& s) {
                                              s.separate = true;
                                              s.compression = COMPRESSION_ADOBE_DEFLATE;
                                          })},
        {"tiles of YCbCr subsampled 2 x 2",
         with(spec(37, 33, PHOTOMETRIC_YCBCR, 3, 8, 0, 16), [](test::TiffSpec& s) { s.subsampling = 2; })},
        {"a strip longer than a first read, deflate with a predictor",
         with(spec(300, 300, PHOTOMETRIC_RGB, 4, 8, 300, 0),
              [](test::TiffSpec& s) {
                  // One strip holds the whole picture: 300 * 300 * 4 = 360000 bytes once inflated.
                  s.extra = EXTRASAMPLE_UNASSALPHA;
                  s.compression = COMPRESSION_ADOBE_DEFLATE;
                  s.predictor = PREDICTOR_HORIZONTAL;
              })},
        {"a tile longer than a first read, LZW, cut", with(spec(300, 520, PHOTOMETRIC_RGB, 3, 8, 0, 512),
                                                           [](test::TiffSpec& s) { s.compression = COMPRESSION_LZW; })},
        {"a JPEG strip longer than a first read", with(spec(512, 272, PHOTOMETRIC_YCBCR, 3, 8, 272, 0),
                                                       [](test::TiffSpec& s) {
                                                           s.compression = COMPRESSION_JPEG;
                                                           s.subsampling = 2;
                                                       })},
        {"a JBIG strip longer than a first read", with(spec(2304, 1024, PHOTOMETRIC_MINISWHITE, 1, 1, 1024, 0),
                                                       [](test::TiffSpec& s) { s.compression = COMPRESSION_JBIG; })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string tiff = test::makeTIFF(c.spec);
        // The reference comes from the same file, not from the samples it was made of, so lossy
        // JPEG and the colour conversions can be compared exactly.
        const std::vector<uint8_t> expected = test::decodeTIFFRGBA(tiff);
        // Stops the test if the reference is empty or short, before a wrong reference can be held
        // against the decoder.
        ASSERT_EQ(expected.size(), static_cast<size_t>(c.spec.width) * c.spec.height * 4);
        // A height of 11 at three rows a band does not divide evenly, so band edges also fall
        // inside strips and tiles.
        for (const int rows : {c.spec.height, 3}) {
            GatheringSink sink(rows);
            test::LogCapture log;
            ASSERT_TRUE(decodePlatformImage(reinterpret_cast<const unsigned char*>(tiff.data()), tiff.size(),
                                            ImageSideLimit{}, sink))
                << log.text();
            // A decoding that succeeds but logs a warning fails too.
            EXPECT_EQ(log.text(), "");
            EXPECT_EQ(sink.begins, 1);
            EXPECT_TRUE(sink.whole());
            // Compared as a bool, so a mismatch reports the case and the band size without
            // printing the pixels.
            EXPECT_TRUE(sink.pixels == expected) << rows << " rows a band";
        }
    }
}

}  // namespace
}  // namespace tide
