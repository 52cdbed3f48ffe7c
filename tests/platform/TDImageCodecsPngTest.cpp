#include "engine/platform/linux/TDImageCodecs.h"

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "tests/platform/ImageFixtures.h"
#include "tests/support/Deflated.h"
#include "tests/support/LogCapture.h"

namespace tide {
namespace {

// ---- PNG files put together chunk by chunk ----

void appendBigEndian(std::string* out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8) {
        out->push_back(static_cast<char>((value >> shift) & 0xFF));
    }
}

std::string chunk(const std::string& name, const std::string& body)
{
    std::string out;
    appendBigEndian(&out, static_cast<uint32_t>(body.size()));
    const std::string named = name + body;
    out += named;
    appendBigEndian(&out, static_cast<uint32_t>(
                              crc32(0, reinterpret_cast<const Bytef*>(named.data()), static_cast<uInt>(named.size()))));
    return out;
}

std::string headerChunk(uint32_t width, uint32_t height, int colorType)
{
    std::string body;
    appendBigEndian(&body, width);
    appendBigEndian(&body, height);
    body += std::string{8, static_cast<char>(colorType), 0, 0, 0};
    return chunk("IHDR", body);
}

std::string zlibOf(const std::string& bytes, int windowBits = 15)
{
    return tide::test::deflated(bytes, 9, windowBits);
}

// The rows of a w x h picture of 3 or 4 bytes a pixel, each filtered by the filter its row
// number gives (None, Sub, Up, Average, Paeth in turn), as a filter byte and the row.
std::string filteredRows(int width, int height, int pixelBytes, uint32_t seed)
{
    const std::vector<uint8_t> rgba = test::patternRGBA(width, height, seed);
    const size_t rowBytes = static_cast<size_t>(width) * pixelBytes;
    std::vector<uint8_t> above(rowBytes, 0);
    std::string out;
    for (int y = 0; y < height; ++y) {
        std::vector<uint8_t> row(rowBytes);
        for (int x = 0; x < width; ++x) {
            for (int c = 0; c < pixelBytes; ++c) {
                row[static_cast<size_t>(x) * pixelBytes + c] = rgba[(static_cast<size_t>(y) * width + x) * 4 + c];
            }
        }
        const int filterType = y % 5;
        out.push_back(static_cast<char>(filterType));
        for (size_t i = 0; i < rowBytes; ++i) {
            const int left = i >= static_cast<size_t>(pixelBytes) ? row[i - pixelBytes] : 0;
            const int up = y > 0 ? above[i] : 0;
            const int upLeft = y > 0 && i >= static_cast<size_t>(pixelBytes) ? above[i - pixelBytes] : 0;
            const int estimate = left + up - upLeft;
            const int paeth = std::abs(estimate - left) <= std::abs(estimate - up) &&
                                      std::abs(estimate - left) <= std::abs(estimate - upLeft)
                                  ? left
                              : std::abs(estimate - up) <= std::abs(estimate - upLeft) ? up
                                                                                       : upLeft;
            const int predictors[] = {0, left, up, (left + up) / 2, paeth};
            out.push_back(static_cast<char>(row[i] - predictors[filterType]));
        }
        above = row;
    }
    return out;
}

// A PNG of the given chunks between the signature and IEND.
std::string pngOf(const std::string& chunks)
{
    return std::string("\x89PNG\r\n\x1a\n", 8) + chunks + chunk("IEND", "");
}

// IDAT chunks of at most chunkBytes each.
std::string dataChunks(const std::string& compressed, size_t chunkBytes)
{
    std::string out;
    for (size_t at = 0; at < compressed.size(); at += chunkBytes) {
        out += chunk("IDAT", compressed.substr(at, chunkBytes));
    }
    return out;
}

// ---- what a sink sees ----

// Notes everything the decoder does to it, with each band's bytes, in bands of `rows` rows
// (into room that stays the same, as the whole picture's does, or fresh room each time).
class NotingSink : public TDImageBandSink {
public:
    NotingSink(int rows, bool freshRoom) : m_rows(rows), m_freshRoom(freshRoom) {}

    bool begin(int width, int height, bool premultiplied) override
    {
        notes += "begin " + std::to_string(width) + "x" + std::to_string(height) + (premultiplied ? " p" : "") + "\n";
        m_width = width;
        m_room.assign(static_cast<size_t>(std::min(height, m_rows)) * width * 4, 0x5A);
        return true;
    }
    int bandRows() const override { return m_rows; }
    unsigned char* band(int firstRow, int count) override
    {
        notes += "band " + std::to_string(firstRow) + "+" + std::to_string(count) + "\n";
        if (m_freshRoom) {
            m_room.assign(m_room.size(), 0x5A);
        }
        return m_room.data();
    }
    void bandWritten(int firstRow, int count) override
    {
        const size_t bytes = static_cast<size_t>(count) * m_width * 4;
        notes += "written " + std::to_string(firstRow) + "+" + std::to_string(count) + " " +
                 std::to_string(crc32(0, m_room.data(), static_cast<uInt>(bytes))) + "\n";
        pixels.insert(pixels.end(), m_room.begin(), m_room.begin() + static_cast<long>(bytes));
    }

    std::string notes;
    std::vector<uint8_t> pixels;

private:
    int m_rows;
    bool m_freshRoom;
    int m_width = 0;
    std::vector<uint8_t> m_room;
};

struct Outcome {
    bool decoded = false;
    std::string notes;
    std::string log;
    std::vector<uint8_t> pixels;
};

using Decoder = std::function<bool(const unsigned char*, size_t, const ImageSideLimit&, TDImageBandSink&)>;

Outcome decodeWith(const Decoder& decoder, const std::string& png, int rows, bool freshRoom)
{
    Outcome outcome;
    NotingSink sink(rows, freshRoom);
    test::LogCapture log;
    outcome.decoded = decoder(reinterpret_cast<const unsigned char*>(png.data()), png.size(), ImageSideLimit{}, sink);
    outcome.log = log.text();
    outcome.notes = sink.notes;
    outcome.pixels = sink.pixels;
    return outcome;
}

// Decodes the file through the decoder and through libpng alone, whole and in bands of two
// rows, and expects the sink to see the same from both, and the same log.
void expectAsLibpngDecodes(const std::string& png, bool decodes)
{
    for (int rows : {2, 1000}) {
        for (bool freshRoom : {false, true}) {
            SCOPED_TRACE(std::to_string(rows) + " rows a band" + (freshRoom ? ", fresh room each band" : ""));
            const Outcome ours = decodeWith(decodePlatformImage, png, rows, freshRoom);
            const Outcome libpng = decodeWith(decodePNGWithLibpng, png, rows, freshRoom);
            EXPECT_EQ(ours.decoded, decodes);
            EXPECT_EQ(libpng.decoded, decodes);
            EXPECT_EQ(ours.notes, libpng.notes);
            EXPECT_EQ(ours.log, libpng.log);
            EXPECT_EQ(ours.pixels, libpng.pixels);
        }
    }
}

TEST(TDImageCodecsPngTest, RGBAndRGBAOfEveryWidthAroundTheBlockEdgesDecodeAsLibpngDecodesThem)
{
    for (int colorType : {PNG_COLOR_TYPE_RGB, PNG_COLOR_TYPE_RGB_ALPHA}) {
        const int pixelBytes = colorType == PNG_COLOR_TYPE_RGB ? 3 : 4;
        for (int width : {1, 2, 3, 4, 5, 7, 15, 16, 17, 33}) {
            SCOPED_TRACE(std::to_string(pixelBytes) + " bytes a pixel, " + std::to_string(width) + " wide");
            // Ten rows: each filter twice, and the first row's filters with nothing above.
            const std::string rows = filteredRows(width, 10, pixelBytes, static_cast<uint32_t>(width));
            expectAsLibpngDecodes(pngOf(headerChunk(width, 10, colorType) + dataChunks(zlibOf(rows), 64)), true);
        }
    }
    // As libpng writes them, with its own choice of filters (large enough for a 32K window).
    test::PngSpec spec;
    spec.width = 100;
    spec.height = 50;
    spec.colorType = PNG_COLOR_TYPE_RGB_ALPHA;
    for (uint8_t byte : test::patternRGBA(spec.width, spec.height, 3)) {
        spec.samples.push_back(byte);
    }
    expectAsLibpngDecodes(test::makePNG(spec), true);
}

TEST(TDImageCodecsPngTest, FilesWithAnythingAmissAreRefusedOrTakenAsLibpngAloneDoes)
{
    const int width = 9;
    const int height = 6;
    const std::string header = headerChunk(width, height, PNG_COLOR_TYPE_RGB_ALPHA);
    const std::string rows = filteredRows(width, height, 4, 5);
    const std::string compressed = zlibOf(rows);
    auto withByte = [](std::string bytes, size_t at, char value) {
        bytes[at] = value;
        return bytes;
    };
    std::string badChecksum = dataChunks(compressed, 4096);
    badChecksum[badChecksum.size() - 1] ^= 0x01;
    std::string badAncillaryChecksum = chunk("tEXt", std::string("Title\0x", 7));
    badAncillaryChecksum[badAncillaryChecksum.size() - 1] ^= 0x01;
    const std::string whole = pngOf(header + dataChunks(compressed, 16));
    struct Case {
        const char* what;
        std::string png;
        bool decodes;
    };
    const Case cases[] = {
        {"a filter type past Paeth", pngOf(header + dataChunks(zlibOf(withByte(rows, 3 * (width * 4 + 1), 5)), 16)),
         false},
        {"the stream's checksum wrong",
         pngOf(header + dataChunks(withByte(compressed, compressed.size() - 1, compressed.back() ^ 0x10), 16)), false},
        {"the stream cut short", pngOf(header + dataChunks(compressed.substr(0, compressed.size() - 9), 16)), false},
        {"bytes after the stream", pngOf(header + dataChunks(compressed + "zzzz", 16)), true},
        {"a row more than the picture", pngOf(header + dataChunks(zlibOf(rows + rows.substr(0, width * 4 + 1)), 16)),
         true},
        {"a row less than the picture", pngOf(header + dataChunks(zlibOf(rows.substr(width * 4 + 1)), 16)), false},
        {"the deflate data damaged", pngOf(header + dataChunks(withByte(compressed, 12, compressed[12] ^ 0x5A), 16)),
         false},
        {"an IDAT checksum wrong", pngOf(header + badChecksum), false},
        {"an ancillary checksum wrong", pngOf(header + badAncillaryChecksum + dataChunks(compressed, 16)), true},
        {"a chunk between the IDATs",
         pngOf(header + dataChunks(compressed.substr(0, 20), 16) + chunk("tEXt", std::string("Note\0x", 6)) +
               dataChunks(compressed.substr(20), 16)),
         false},
        {"IDATs of one byte", pngOf(header + dataChunks(compressed, 1)), true},
        {"a small window", pngOf(header + dataChunks(zlibOf(rows, 9), 16)), true},
        {"a palette beside the colours",
         pngOf(header + chunk("PLTE", std::string(6, '\x40')) + dataChunks(compressed, 16)), true},
        {"an unknown critical chunk", pngOf(header + chunk("ZZZZ", "x") + dataChunks(compressed, 16)), false},
        {"no IEND", whole.substr(0, whole.size() - 12), false},
        {"cut inside an IDAT", whole.substr(0, whole.size() - 40), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        expectAsLibpngDecodes(c.png, c.decodes);
    }
    // RGB with a colour made transparent becomes RGBA, premultiplied.
    const std::string rgbRows = filteredRows(width, height, 3, 5);
    std::string key;
    for (int c = 0; c < 3; ++c) {
        key += std::string{0, static_cast<char>(rgbRows[1 + c])};
    }
    expectAsLibpngDecodes(
        pngOf(headerChunk(width, height, PNG_COLOR_TYPE_RGB) + chunk("tRNS", key) + dataChunks(zlibOf(rgbRows), 16)),
        true);
}

TEST(TDImageCodecsPngTest, AChunkClaimingMoreThanTheDataHoldsIsRefusedBeforeTheSinkHearsOfThePicture)
{
    // A 1 x 1 header, then a chunk header claiming 2 GiB and nothing after it: libpng would
    // allocate and clear the claimed length of each of these kinds before reading a byte.
    const std::string signature("\x89PNG\r\n\x1a\n", 8);
    const std::string start = signature + headerChunk(1, 1, PNG_COLOR_TYPE_RGB_ALPHA);
    const std::string kinds[] = {"tEXt", "zTXt", "iTXt", "sPLT", "pCAL", "sCAL", "IDAT"};
    for (const std::string& kind : kinds) {
        SCOPED_TRACE(kind);
        std::string png = start;
        appendBigEndian(&png, 0x7FFFFFFF);
        png += kind;
        ASSERT_EQ(41u, png.size());
        for (const Decoder& decoder : {Decoder(decodePlatformImage), Decoder(decodePNGWithLibpng)}) {
            const Outcome outcome = decodeWith(decoder, png, 1000, false);
            EXPECT_FALSE(outcome.decoded);
            EXPECT_EQ("", outcome.notes) << "the sink never heard of the picture";
            EXPECT_EQ("Tide: PNG image cannot be decoded: the " + kind +
                          " chunk at byte 33 claims 2147483647 bytes, past the end of the data\n",
                      outcome.log);
        }
    }

    // The claim is held against what follows it up to IEND, the chunk's checksum included.
    const std::string grey = test::greyPNG(3, 2, 200);
    const std::string afterHeader = grey.substr(33);
    std::string checksumCut = start;
    appendBigEndian(&checksumCut, 2);
    checksumCut += "tEXtk";
    std::string pastTheEnd = grey;
    appendBigEndian(&pastTheEnd, 0x7FFFFFFF);
    pastTheEnd += "tEXt";
    {
        const Outcome outcome = decodeWith(decodePlatformImage, checksumCut + std::string(1, '\0'), 1000, false);
        EXPECT_FALSE(outcome.decoded);
        EXPECT_NE(std::string::npos, outcome.log.find("the tEXt chunk at byte 33 claims 2 bytes")) << outcome.log;
    }
    const Outcome plain = decodeWith(decodePlatformImage, grey, 1000, false);
    ASSERT_TRUE(plain.decoded) << plain.log;
    const Outcome trailing = decodeWith(decodePlatformImage, pastTheEnd, 1000, false);
    EXPECT_TRUE(trailing.decoded) << "nothing after IEND is read: " << trailing.log;

    // Texts, a colour profile and a suggested palette that fit are stepped over: the pixels are
    // those of the picture without them.
    const std::string texts = chunk("tEXt", std::string("Title\0harbour", 13)) +
                              chunk("zTXt", std::string("Note\0\0", 6) + zlibOf(std::string(5000, 'x'))) +
                              chunk("iTXt", std::string("Note\0\0\0\0\0words", 14)) +
                              chunk("iCCP", std::string("p\0\0", 3) + zlibOf(std::string(3000, '\x01'))) +
                              chunk("sPLT", std::string("s\0\x08\x01\x02\x03\x04\0\x01", 9));
    const Outcome withTexts = decodeWith(decodePlatformImage, grey.substr(0, 33) + texts + afterHeader, 1000, false);
    EXPECT_TRUE(withTexts.decoded) << withTexts.log;
    EXPECT_EQ(plain.pixels, withTexts.pixels);
    EXPECT_EQ("", withTexts.log);
}

TEST(TDImageCodecsPngTest, ImageDataGoingOnPastTheRowsIsNotInflatedAndThePictureDecodes)
{
    // 1 x 1 pictures whose data goes on past the row with 1 MB of zeros, on each path. Once the
    // rows are in place libpng would inflate the rest to the stream's end, and refuse the
    // picture if the data stopped first: data stopping in the middle of the stream shows that
    // nothing past the rows was inflated.
    struct Kind {
        const char* what;
        int colorType;
        bool interlaced;
        std::vector<uint8_t> pixel;
    };
    const Kind kinds[] = {
        {"RGBA",
         PNG_COLOR_TYPE_RGB_ALPHA,
         false,
         {test::premultiplied(200, 128), test::premultiplied(100, 128), test::premultiplied(50, 128), 128}},
        {"grey", PNG_COLOR_TYPE_GRAY, false, {77, 77, 77, 255}},
        {"palette", PNG_COLOR_TYPE_PALETTE, false, {12, 34, 56, 255}},
        {"interlaced grey", PNG_COLOR_TYPE_GRAY, true, {77, 77, 77, 255}},
    };
    for (const Kind& kind : kinds) {
        for (bool ends : {true, false}) {
            const std::string png = test::overflowingPNG(kind.colorType, kind.interlaced, 1 << 20, ends);
            SCOPED_TRACE(std::string(kind.what) + (ends ? ", the stream ending" : ", the data stopping mid-stream") +
                         ", " + std::to_string(png.size()) + " bytes");
            for (const Decoder& decoder : {Decoder(decodePlatformImage), Decoder(decodePNGWithLibpng)}) {
                for (int rows : {1, 1000}) {
                    const Outcome outcome = decodeWith(decoder, png, rows, false);
                    EXPECT_TRUE(outcome.decoded) << outcome.log;
                    EXPECT_EQ(outcome.pixels, kind.pixel);
                    EXPECT_EQ(outcome.log, "");
                }
            }
        }
    }

    // A picture of many rows through libpng, its data going on as far: the last band is handed
    // over whole when the data is stopped.
    test::PngSpec spec;
    spec.width = 5;
    spec.height = 7;
    spec.colorType = PNG_COLOR_TYPE_GRAY;
    for (int i = 0; i < 35; ++i) {
        spec.samples.push_back(static_cast<uint16_t>(i * 7));
    }
    const std::string plain = test::makePNG(spec);
    std::string rows;
    for (int y = 0; y < 7; ++y) {
        rows += '\0';
        for (int x = 0; x < 5; ++x) {
            rows += static_cast<char>((y * 5 + x) * 7);
        }
    }
    const std::string stopping = pngOf(headerChunk(5, 7, PNG_COLOR_TYPE_GRAY) +
                                       dataChunks(zlibOf(rows + std::string(1 << 20, '\0')).substr(0, 600), 64));
    for (int bandRows : {3, 1000}) {
        SCOPED_TRACE(std::to_string(bandRows) + " rows a band");
        const Outcome expected = decodeWith(decodePNGWithLibpng, plain, bandRows, false);
        const Outcome outcome = decodeWith(decodePNGWithLibpng, stopping, bandRows, false);
        ASSERT_TRUE(expected.decoded);
        EXPECT_TRUE(outcome.decoded) << outcome.log;
        EXPECT_EQ(outcome.notes, expected.notes);
        EXPECT_EQ(outcome.pixels, expected.pixels);
    }
}

}  // namespace
}  // namespace tide
