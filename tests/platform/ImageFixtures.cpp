/*
 * Builds pictures in memory for image tests and decodes them again with the format libraries.
 * Specs and sample vectors pass through libpng, libjpeg, libwebp or libtiff to become strings of
 * file bytes, with libtiff going through a temporary file. A second path writes PNG chunks and
 * TIFF directories by hand, or patches the size fields of a finished file, so that header and data
 * disagree. The list builders at the end combine both paths into named pictures with their
 * formats, and the seeded generators give the same samples for the same seed.
 */
#include "tests/platform/ImageFixtures.h"

// clang-format off
#include <cstdio>
#include <jpeglib.h>
// clang-format on
#include <png.h>
#include <tiffio.h>
#include <unistd.h>
#include <webp/decode.h>
#include <webp/encode.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/platform/TDImage.h"
#include "tests/support/Deflated.h"

namespace tide::test {

namespace {

// libpng hands over its output in pieces; the io pointer is the string that makePNG registered, so
// the pieces collect there in order.
void appendToString(png_structp png, png_bytep bytes, size_t count)
{
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(bytes), count);
}

// A palette pixel is a single index, so it counts as one channel like grey; the default covers RGB
// with alpha.
int channelsOf(int colorType)
{
    switch (colorType) {
        case PNG_COLOR_TYPE_GRAY:
        case PNG_COLOR_TYPE_PALETTE:
            return 1;
        case PNG_COLOR_TYPE_GRAY_ALPHA:
            return 2;
        case PNG_COLOR_TYPE_RGB:
            return 3;
        default:
            return 4;
    }
}

}  // namespace

// Reads spec.samples row by row with the channels interleaved, so it must hold width * height *
// channels values, one uint16_t each whatever the bit depth.
std::string makePNG(const PngSpec& spec)
{
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, appendToString, nullptr);
    if (spec.smallest) {
        png_set_filter(png, 0, PNG_FILTER_NONE);
        png_set_compression_level(png, Z_BEST_COMPRESSION);
        png_set_compression_strategy(png, Z_DEFAULT_STRATEGY);
    }
    png_set_IHDR(png, info, static_cast<png_uint_32>(spec.width), static_cast<png_uint_32>(spec.height), spec.bitDepth,
                 spec.colorType, spec.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!spec.paletteRGB.empty()) {
        std::vector<png_color> palette;
        // Takes the bytes in threes; one or two left over at the end make no colour.
        for (size_t i = 0; i + 2 < spec.paletteRGB.size(); i += 3) {
            palette.push_back(png_color{spec.paletteRGB[i], spec.paletteRGB[i + 1], spec.paletteRGB[i + 2]});
        }
        png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    }
    if (!spec.transparency.empty()) {
        png_set_tRNS(png, info, spec.transparency.data(), static_cast<int>(spec.transparency.size()), nullptr);
    }
    png_write_info(png, info);
    // Rows packed as PNG stores them: big-endian 16-bit samples, sub-byte samples high bits first.
    const int channels = channelsOf(spec.colorType);
    const size_t perRow = static_cast<size_t>(spec.width) * channels;
    std::vector<std::vector<png_byte>> rows(static_cast<size_t>(spec.height));
    for (int y = 0; y < spec.height; ++y) {
        std::vector<png_byte>& row = rows[static_cast<size_t>(y)];
        // Rounds the row's bits up to whole bytes: 5 samples of 2 bits are 10 bits, and (10 + 7) /
        // 8 gives 2 bytes. The zero fill matters because samples under 8 bits are ORed in.
        row.assign((perRow * spec.bitDepth + 7) / 8, 0);
        for (size_t i = 0; i < perRow; ++i) {
            const uint16_t value = spec.samples[static_cast<size_t>(y) * perRow + i];
            if (spec.bitDepth == 16) {
                row[i * 2] = static_cast<png_byte>(value >> 8);
                row[i * 2 + 1] = static_cast<png_byte>(value & 0xFF);
            } else if (spec.bitDepth == 8) {
                row[i] = static_cast<png_byte>(value);
            } else {
                const size_t bit = i * spec.bitDepth;
                // With 2-bit samples, sample 1 starts at bit 2 and shifts by 8 - 2 - 2 = 4, so a
                // value of 3 lands as 0x30. A value wider than the bit depth would spill into its
                // neighbour's bits.
                row[bit / 8] |= static_cast<png_byte>(value << (8 - spec.bitDepth - bit % 8));
            }
        }
    }
    std::vector<png_bytep> pointers;
    for (auto& row : rows) {
        pointers.push_back(row.data());
    }
    // Takes all the rows at once because an interlaced picture goes over them once for each Adam7
    // pass.
    png_write_image(png, pointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

namespace {

// Encodes rgb at the quality through the scans given, the library's simple progression, or one
// baseline scan (no script, not progressive).
std::string encodeJPEG(int width, int height, const std::vector<uint8_t>& rgb, int quality, bool progressive,
                       const std::vector<jpeg_scan_info>& script)
{
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // Picks its defaults from in_color_space, so that must be set first, and the quality and scan
    // settings must follow or they would be overwritten.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    // A script wins over the progressive flag. The library keeps only the pointer, so the script
    // has to outlive the compression, which the caller's vector does.
    if (!script.empty()) {
        info.scan_info = script.data();
        info.num_scans = static_cast<int>(script.size());
    } else if (progressive) {
        jpeg_simple_progression(&info);
    }
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        // The const_cast is there for the library's signature; compression only reads the row.
        JSAMPROW row = const_cast<uint8_t*>(rgb.data()) + static_cast<size_t>(info.next_scanline) * width * 3;
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::string out(reinterpret_cast<const char*>(buffer), size);
    // jpeg_mem_dest allocated this buffer with malloc and jpeg_destroy_compress leaves it to the
    // caller, so it is freed here, after the copy.
    free(buffer);
    return out;
}

}  // namespace

std::string makeJPEG(int width, int height, const std::vector<uint8_t>& rgb, bool progressive, int quality)
{
    return encodeJPEG(width, height, rgb, quality, progressive, {});
}

// Spreads the picture over the number of scans asked for. The first scan carries the DC values of
// all three components; each later one carries a single AC coefficient of the first component at
// one bit position. For 65 scans, coefficients 1 to 63 at bit 10 bring the total to 64, and
// coefficient 1 at bit 9 is the last. The script tops out at 1 + 11 * 63 = 694 scans, and a
// request below 2 still gives one.
std::string makeJPEGInScans(int width, int height, const std::vector<uint8_t>& rgb, int scans)
{
    constexpr int kTopBit = 10;  // the most low bits a first scan may leave out
    std::vector<jpeg_scan_info> script(1);
    script[0].comps_in_scan = 3;
    for (int c = 0; c < 3; ++c) {
        script[0].component_index[c] = c;
    }
    for (int bit = kTopBit; bit >= 0; --bit) {
        for (int k = 1; k <= 63 && static_cast<int>(script.size()) < scans; ++k) {
            jpeg_scan_info scan{};
            scan.comps_in_scan = 1;
            scan.Ss = k;
            scan.Se = k;
            // Ah names the bit position the coefficient's previous scan stopped at, with 0 for its
            // first scan. Refinement may only go down one bit at a time, which is why the outer
            // loop runs over the bits and not the coefficients.
            scan.Ah = bit == kTopBit ? 0 : bit + 1;
            scan.Al = bit;
            script.push_back(scan);
        }
    }
    // The progressive flag has no effect here, since the script holds at least the DC scan.
    return encodeJPEG(width, height, rgb, 95, true, script);
}

// Rows are taken as tightly packed, width * 4 bytes apart. The library allocates the output, so it
// is copied and then released with WebPFree.
std::string makeWebP(int width, int height, const std::vector<uint8_t>& rgba, bool lossless)
{
    uint8_t* output = nullptr;
    const size_t size = lossless ? WebPEncodeLosslessRGBA(rgba.data(), width, height, width * 4, &output)
                                 : WebPEncodeRGBA(rgba.data(), width, height, width * 4, 80.0f, &output);
    std::string out(reinterpret_cast<const char*>(output), size);
    WebPFree(output);
    return out;
}

namespace {

// A file of libtiff's in the temporary folder, gone with the object.
struct TemporaryTiffFile {
    char path[32] = "/tmp/harbour-tiff-XXXXXX";
    // mkstemp fills in the X's of path and creates the file, which gives each object a name of its
    // own. The descriptor is closed at once because the file is reopened by name.
    TemporaryTiffFile() { close(mkstemp(path)); }
    ~TemporaryTiffFile() { unlink(path); }
    // Reads the whole file back. Call it after TIFFClose, since libtiff writes the directory and
    // its buffered data on closing.
    std::string bytes() const
    {
        std::ifstream file(path, std::ios::binary);
        std::ostringstream out;
        out << file.rdbuf();
        return out.str();
    }
};

}  // namespace

// Writes 8-bit interleaved samples, 3 or 4 channels, uncompressed and in strips of two rows. An
// odd height leaves a last strip of one row.
std::string makeTIFF(int width, int height, const std::vector<uint8_t>& samples, int channels)
{
    TemporaryTiffFile file;
    TIFF* tiff = TIFFOpen(file.path, "w");
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, height);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, channels);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 2);
    // Photometric RGB accounts for three samples, so the fourth has to be declared, here as alpha
    // that is not multiplied into the colours.
    if (channels == 4) {
        const uint16_t extra[] = {EXTRASAMPLE_UNASSALPHA};
        TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, extra);
    }
    for (int y = 0; y < height; ++y) {
        TIFFWriteScanline(tiff, const_cast<uint8_t*>(samples.data()) + static_cast<size_t>(y) * width * channels,
                          static_cast<uint32_t>(y), 0);
    }
    TIFFClose(tiff);
    return file.bytes();
}

// Makes up the sample data from the seed instead of taking a picture, so that many layouts can
// share one writer. What the picture should look like has to come from a decoder, such as
// decodeTIFFRGBA.
std::string makeTIFF(const TiffSpec& spec)
{
    TemporaryTiffFile file;
    TIFF* tiff = TIFFOpen(file.path, "w");
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, spec.width);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, spec.height);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, spec.samples);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, spec.bits);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, spec.photometric);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, spec.separate ? PLANARCONFIG_SEPARATE : PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_ORIENTATION, spec.orientation);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, spec.compression);
    // The predictor tag belongs to certain codecs, so it can only be set after the compression and
    // is left alone at 1, which means no prediction.
    if (spec.predictor != 1) {
        TIFFSetField(tiff, TIFFTAG_PREDICTOR, spec.predictor);
    }
    if (spec.extra != 0) {
        const uint16_t extra[] = {spec.extra};
        TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, extra);
    }
    // The three channels share one table, each starting an entry later, hence the 2 spare entries:
    // with 8 bits there are 258, and blue reads entries 2 to 257. The multiplication scatters the
    // values and wraps at 16 bits, so entry 2 is 81006 - 65536 = 15470.
    std::vector<uint16_t> map((size_t{1} << spec.bits) + 2);  // red, green and blue a step apart
    if (spec.photometric == PHOTOMETRIC_PALETTE) {
        for (size_t i = 0; i < map.size(); ++i) {
            map[i] = static_cast<uint16_t>(i * 40503u);
        }
        TIFFSetField(tiff, TIFFTAG_COLORMAP, map.data(), map.data() + 1, map.data() + 2);
    }
    if (spec.photometric == PHOTOMETRIC_YCBCR) {
        TIFFSetField(tiff, TIFFTAG_YCBCRSUBSAMPLING, spec.subsampling, spec.subsampling);
    }
    // The JPEG codec brings this setting with it, so the compression must already be set. It makes
    // libtiff accept RGB samples and do the YCbCr conversion and subsampling itself, which also
    // changes the strip and tile sizes asked for below.
    if (spec.compression == COMPRESSION_JPEG) {
        TIFFSetField(tiff, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
    }
    if (spec.tileSide != 0) {
        TIFFSetField(tiff, TIFFTAG_TILEWIDTH, spec.tileSide);
        TIFFSetField(tiff, TIFFTAG_TILELENGTH, spec.tileSide);
    } else {
        TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, spec.rowsPerStrip);
    }
    uint32_t state = spec.seed * 2654435761u + 7;
    std::vector<uint8_t> unit;
    // Fills the shared buffer and returns a pointer into it that holds until the next call. The
    // random state carries on between calls, so strips and tiles differ from each other while one
    // seed still gives the same data.
    auto fill = [&](tmsize_t bytes) {
        unit.resize(static_cast<size_t>(bytes));
        for (size_t i = 0; i < unit.size(); ++i) {
            // Smooth runs with some noise, so that compression has something to do.
            state = state * 1664525u + 1013904223u;
            // The base goes up by one every 5 bytes and the top three bits of the state add 0 to
            // 7: byte 12 is 2 plus noise. The sum wraps at 256.
            unit[i] = static_cast<uint8_t>(i / 5 + (state >> 29));
        }
        return unit.data();
    };
    if (spec.tileSide != 0) {
        for (uint32_t tile = 0; tile < TIFFNumberOfTiles(tiff); ++tile) {
            TIFFWriteEncodedTile(tiff, tile, fill(TIFFTileSize(tiff)), TIFFTileSize(tiff));
        }
    } else {
        // With separate planes the strips are numbered plane after plane, so the row is found from
        // the strip's place within its plane. For 20 rows, 8 to a strip and 3 planes, there are 9
        // strips, 3 a plane; strip 5 is the third of its plane, starts at row 16 and has only 4
        // rows.
        const uint32_t perPlane = TIFFNumberOfStrips(tiff) / (spec.separate ? spec.samples : 1);
        for (uint32_t strip = 0; strip < TIFFNumberOfStrips(tiff); ++strip) {
            const uint32_t first = strip % perPlane * spec.rowsPerStrip;
            const uint32_t rows = std::min<uint32_t>(spec.rowsPerStrip, static_cast<uint32_t>(spec.height) - first);
            TIFFWriteEncodedStrip(tiff, strip, fill(TIFFVStripSize(tiff, rows)), TIFFVStripSize(tiff, rows));
        }
    }
    TIFFClose(tiff);
    return file.bytes();
}

// Gives libtiff's own reading of a file, top row first, for comparison. A picture that cannot be
// read to the end gives an empty vector, because the last argument makes libtiff stop at the first
// error.
std::vector<uint8_t> decodeTIFFRGBA(const std::string& bytes)
{
    TemporaryTiffFile file;
    // The stream is a temporary that closes at the end of this statement, so the bytes are on file
    // before TIFFOpen reads them.
    std::ofstream(file.path, std::ios::binary) << bytes;
    TIFF* tiff = TIFFOpen(file.path, "r");
    uint32_t width = 0;
    uint32_t height = 0;
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
    const bool read = TIFFReadRGBAImageOriented(tiff, width, height, reinterpret_cast<uint32_t*>(rgba.data()),
                                                ORIENTATION_TOPLEFT, 1) != 0;
    TIFFClose(tiff);
    return read ? rgba : std::vector<uint8_t>();
}

namespace {

// Overwrites count bytes in place without growing the string, so they must already exist. Higher
// bytes of the value are dropped: 0x11234 in 2 bytes is stored as 12 34.
void putBigEndian(std::string& bytes, size_t at, uint32_t value, int count)
{
    for (int i = 0; i < count; ++i) {
        bytes[at + i] = static_cast<char>(value >> (8 * (count - 1 - i)));
    }
}

void putLittleEndian(std::string& bytes, size_t at, uint32_t value, int count)
{
    for (int i = 0; i < count; ++i) {
        bytes[at + i] = static_cast<char>(value >> (8 * i));
    }
}

// Starts at the last byte, the most significant one. The cast to uint8_t keeps a byte of 0x80 or
// more from being sign-extended over the rest of the value.
uint32_t littleEndian(const std::string& bytes, size_t at, int count)
{
    uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i) {
        value = (value << 8) | static_cast<uint8_t>(bytes[at + i]);
    }
    return value;
}

}  // namespace

namespace {

// Lays out length, name, body and checksum. The length counts the body alone while the checksum
// covers name and body: an 8192-byte body gives a length of 8192 and a CRC over 8196 bytes.
std::string pngChunk(const std::string& name, const std::string& body)
{
    std::string chunk(4, '\0');
    putBigEndian(chunk, 0, static_cast<uint32_t>(body.size()), 4);
    chunk += name + body + std::string(4, '\0');
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(chunk.data() + 4), static_cast<uInt>(4 + body.size()));
    putBigEndian(chunk, chunk.size() - 4, static_cast<uint32_t>(crc), 4);
    return chunk;
}

}  // namespace

// Makes a PNG of one pixel whose compressed data goes on for extraBytes zeros after that pixel, so
// it inflates to far more than the header calls for. With ends false the compressed stream is also
// left without its end.
std::string overflowingPNG(int colorType, bool interlaced, size_t extraBytes, bool ends)
{
    std::string header(13, '\0');
    putBigEndian(header, 0, 1, 4);
    putBigEndian(header, 4, 1, 4);
    header[8] = 8;
    header[9] = static_cast<char>(colorType);
    header[12] = interlaced ? 1 : 0;
    // The one row (of the first pass, when interlaced; the others are empty): no filter, the pixel.
    std::string row(1, '\0');
    // The pixel is 200, 100, 50 with alpha 128 for RGBA, 77 for grey, and index 0 for a palette,
    // which points at the single colour written below.
    row += colorType == PNG_COLOR_TYPE_RGB_ALPHA ? std::string{'\xC8', '\x64', '\x32', '\x80'}
                                                 : std::string(1, colorType == PNG_COLOR_TYPE_GRAY ? '\x4D' : '\0');
    z_stream stream{};
    deflateInit(&stream, 9);
    std::string data;
    const std::string zeros(1 << 20, '\0');
    // Compresses one piece and collects the output. A full output buffer means deflate may have
    // more to give, so it is called again until room is left over; only then has it taken all the
    // input.
    auto feed = [&](const std::string& bytes, int flush) {
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
        stream.avail_in = static_cast<uInt>(bytes.size());
        do {
            char out[16384];
            stream.next_out = reinterpret_cast<Bytef*>(out);
            stream.avail_out = sizeof(out);
            deflate(&stream, flush);
            data.append(out, sizeof(out) - stream.avail_out);
        } while (stream.avail_out == 0);
    };
    feed(row, Z_NO_FLUSH);
    // Feeds the zeros in blocks of at most 1 MiB, so a large extraBytes never needs a buffer of
    // its size: 2.5 MiB goes in as two full blocks and a half.
    for (size_t left = extraBytes; left > 0;) {
        const size_t count = std::min(left, zeros.size());
        feed(zeros.substr(0, count), Z_NO_FLUSH);
        left -= count;
    }
    // Z_FINISH writes the last block and the checksum. Z_SYNC_FLUSH only pushes out what is
    // pending, so a decoder gets all the bytes but no end of stream.
    feed(std::string(), ends ? Z_FINISH : Z_SYNC_FLUSH);
    deflateEnd(&stream);
    std::string png("\x89PNG\r\n\x1a\n", 8);
    png += pngChunk("IHDR", header);
    if (colorType == PNG_COLOR_TYPE_PALETTE) {
        png += pngChunk("PLTE", std::string{'\x0C', '\x22', '\x38'});
    }
    // One zlib stream runs through all the IDAT chunks; cutting it at 8192 bytes has nothing to do
    // with rows.
    for (size_t at = 0; at < data.size(); at += 8192) {
        png += pngChunk("IDAT", data.substr(at, 8192));
    }
    return png + pngChunk("IEND", "");
}

namespace {

// One directory entry, 12 bytes in the file. The value field holds the data itself when it fits in
// 4 bytes, and otherwise the file offset where the data lies.
struct TiffEntry {
    uint16_t tag;
    uint16_t type;
    uint32_t count;
    uint32_t value;  // a short in the entry's first two bytes
};
constexpr uint16_t kTiffShort = 3;
constexpr uint16_t kTiffLong = 4;

// Where what follows a directory of that many entries starts, past the header and the directory.
uint32_t tiffDirectoryEnd(size_t entries)
{
    // Adds the 8-byte header, the 2-byte entry count, 12 bytes an entry and the 4-byte offset of a
    // next directory: 7 entries end at 98.
    return static_cast<uint32_t>(8 + 2 + entries * 12 + 4);
}

// A little-endian TIFF: the header, one directory of the entries (sorted by tag), then `after`,
// at tiffDirectoryEnd.
std::string littleEndianTIFF(std::vector<TiffEntry> entries, const std::string& after)
{
    // TIFF wants ascending tags, and callers append some of theirs out of order.
    std::sort(entries.begin(), entries.end(), [](const TiffEntry& a, const TiffEntry& b) { return a.tag < b.tag; });
    std::string tiff("II*\0\x08\0\0\0", 8);
    // The zero fill also supplies the last 4 bytes of the directory, where a zero offset says that
    // no other directory follows.
    tiff.resize(tiffDirectoryEnd(entries.size()), '\0');
    putLittleEndian(tiff, 8, static_cast<uint32_t>(entries.size()), 2);
    size_t at = 10;
    for (const TiffEntry& entry : entries) {
        putLittleEndian(tiff, at, entry.tag, 2);
        putLittleEndian(tiff, at + 2, entry.type, 2);
        putLittleEndian(tiff, at + 4, entry.count, 4);
        putLittleEndian(tiff, at + 8, entry.value, 4);
        at += 12;
    }
    return tiff + after;
}

}  // namespace

// Claims side by side pixels in a single strip or tile, but compresses only the given number of
// pixels, so the data runs out early when pixels is below side * side.
std::string claimingDeflateTIFF(uint32_t side, size_t pixels, int channels, bool tiled)
{
    // The directory, the bits of each sample (when there are several), then the strip.
    const std::string strip = deflated(std::string(pixels * channels, '\x40'), 9, 15);
    std::vector<TiffEntry> entries = {
        {256, kTiffLong, 1, side},                              // width
        {257, kTiffLong, 1, side},                              // height
        {258, kTiffShort, static_cast<uint32_t>(channels), 8},  // bits a sample
        {259, kTiffShort, 1, COMPRESSION_ADOBE_DEFLATE},
        {262, kTiffShort, 1, static_cast<uint32_t>(channels == 1 ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB)},
        {tiled ? uint16_t{324} : uint16_t{273}, kTiffLong, 1, 0},  // where the data is, below
        {277, kTiffShort, 1, static_cast<uint32_t>(channels)},     // samples a pixel
    };
    if (tiled) {
        entries.push_back({322, kTiffLong, 1, side});  // tile width
        entries.push_back({323, kTiffLong, 1, side});  // tile length
        entries.push_back({325, kTiffLong, 1, static_cast<uint32_t>(strip.size())});
    } else {
        entries.push_back({278, kTiffLong, 1, side});  // rows a strip
        entries.push_back({279, kTiffLong, 1, static_cast<uint32_t>(strip.size())});
    }
    if (channels == 4) {
        entries.push_back({338, kTiffShort, 1, EXTRASAMPLE_UNASSALPHA});
    }
    // Taken only after the last entry is added, because each one moves the end by 12 bytes. An
    // RGBA strip has 10 entries, so the bit depths start at 134 and the strip, 8 bytes on, at 142.
    const uint32_t bitsAt = tiffDirectoryEnd(entries.size());
    // More shorts than an entry holds: they follow the directory.
    std::string bits(channels > 2 ? 2 * channels : 0, '\0');
    for (size_t i = 0; i < bits.size(); i += 2) {
        putLittleEndian(bits, i, 8, 2);
    }
    // Fills in the offsets that were unknown when the list was made. For one channel the bit depth
    // stays in its entry, since a single short fits there.
    for (TiffEntry& entry : entries) {
        if (entry.tag == 273 || entry.tag == 324) {
            entry.value = bitsAt + static_cast<uint32_t>(bits.size());
        } else if (entry.tag == 258 && !bits.empty()) {
            entry.value = bitsAt;
        }
    }
    return littleEndianTIFF(entries, bits + strip);
}

std::string claimingSamplesTIFF(uint32_t side, uint16_t samples)
{
    // One 8-bit value for every sample, and no colour model: libtiff takes the picture as grey
    // and the other samples as extra.
    const std::string strip(64, '\x40');
    // The data offset is worked out for 7 entries, so an entry added or removed here must change
    // that number too. Only one strip of 64 bytes is listed, though the height claimed at one row
    // a strip calls for side of them.
    const std::vector<TiffEntry> entries = {
        {256, kTiffLong, 1, side},  // width
        {257, kTiffLong, 1, side},  // height
        {258, kTiffShort, 1, 8},    // bits a sample
        {273, kTiffLong, 1, tiffDirectoryEnd(7)},
        {277, kTiffShort, 1, samples},
        {278, kTiffLong, 1, 1},  // rows a strip
        {279, kTiffLong, 1, static_cast<uint32_t>(strip.size())},
    };
    return littleEndianTIFF(entries, strip);
}

// Changes only the size a finished file states and leaves its pixel data alone. The format is told
// from the leading bytes, and an image matching none of the branches comes back unchanged.
std::string withClaimedSize(std::string image, uint32_t width, uint32_t height)
{
    if (image.compare(1, 3, "PNG") == 0) {
        putBigEndian(image, 16, width, 4);
        putBigEndian(image, 20, height, 4);
        // The checksum covers the chunk name at 12 and the 13 header bytes, 17 in all, and sits
        // right behind them at 29. Left stale, it would make a decoder refuse the header before
        // looking at the size.
        const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(image.data() + 12), 17);
        putBigEndian(image, 29, static_cast<uint32_t>(crc), 4);
    } else if (static_cast<uint8_t>(image[0]) == 0xFF && static_cast<uint8_t>(image[1]) == 0xD8) {
        // The frame header (any start-of-frame marker) holds height, then width.
        for (size_t at = 2; at + 9 < image.size();) {
            const uint8_t marker = static_cast<uint8_t>(image[at + 1]);
            // C4, C8 and CC lie in the same range but do not start a frame. In a frame header the
            // marker, the segment length and the precision byte come first, which puts the height
            // at 5 and the width at 7. Both are 16 bits, so larger sizes lose their high bits.
            if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
                putBigEndian(image, at + 5, height, 2);
                putBigEndian(image, at + 7, width, 2);
                break;
            }
            // A segment's length counts its own two bytes but not the marker's two, hence the
            // extra 2: a segment at 2 with length 16 leads to the next at 20.
            at += 2 + (static_cast<uint8_t>(image[at + 2]) << 8 | static_cast<uint8_t>(image[at + 3]));
        }
    } else if (image.compare(12, 4, "VP8L") == 0) {
        // After the signature byte: 14 bits of width - 1, 14 of height - 1, then 4 more.
        const uint32_t rest = littleEndian(image, 21, 4) & 0xF0000000u;
        // Both sizes are stored less one, so 1000 by 600 goes in as 999 | 599 << 14. They must lie
        // between 1 and 16384, or they would run into the neighbouring bits.
        putLittleEndian(image, 21, rest | (width - 1) | (height - 1) << 14, 4);
    } else if (image.compare(12, 4, "VP8 ") == 0) {
        // After the frame tag and start code: 14-bit width and height, scale bits kept.
        putLittleEndian(image, 26, (littleEndian(image, 26, 2) & 0xC000u) | width, 2);
        putLittleEndian(image, 28, (littleEndian(image, 28, 2) & 0xC000u) | height, 2);
    } else if (image.compare(0, 4, std::string("II*\0", 4)) == 0) {
        // Image width (256), length (257) and rows per strip (278), so the strips still add up.
        const uint32_t directory = littleEndian(image, 4, 4);
        const uint32_t entries = littleEndian(image, directory, 2);
        for (uint32_t i = 0; i < entries; ++i) {
            const size_t entry = directory + 2 + i * 12;
            const uint32_t tag = littleEndian(image, entry, 2);
            // Type 3 is a 16-bit short, and anything else is written as 4 bytes. The width matters
            // because the entry keeps its type, and a short can claim no more than 65535.
            const int size = littleEndian(image, entry + 2, 2) == 3 ? 2 : 4;
            if (tag == 256) {
                putLittleEndian(image, entry + 8, width, size);
            } else if (tag == 257 || tag == 278) {
                putLittleEndian(image, entry + 8, height, size);
            }
        }
    }
    return image;
}

std::vector<uint8_t> decodeJPEGRGB(const std::string& jpeg, int* width, int* height)
{
    jpeg_decompress_struct info;
    jpeg_error_mgr error;
    info.err = jpeg_std_error(&error);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(jpeg.data()), jpeg.size());
    jpeg_read_header(&info, TRUE);
    // Has to come after jpeg_read_header, which resets the output settings to defaults, and before
    // jpeg_start_decompress, which acts on them and sets the output size read below.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    *width = static_cast<int>(info.output_width);
    *height = static_cast<int>(info.output_height);
    std::vector<uint8_t> rgb(static_cast<size_t>(*width) * *height * 3);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = rgb.data() + static_cast<size_t>(info.output_scanline) * *width * 3;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return rgb;
}

std::vector<uint8_t> decodeWebPRGBA(const std::string& webp)
{
    int width = 0;
    int height = 0;
    uint8_t* pixels = WebPDecodeRGBA(reinterpret_cast<const uint8_t*>(webp.data()), webp.size(), &width, &height);
    // The pixels belong to the library, so they are copied out before WebPFree releases them.
    std::vector<uint8_t> out(pixels, pixels + static_cast<size_t>(width) * height * 4);
    WebPFree(pixels);
    return out;
}

std::vector<uint8_t> patternRGBA(int width, int height, uint32_t seed)
{
    std::vector<uint8_t> out(static_cast<size_t>(width) * height * 4);
    uint32_t state = seed * 2654435761u + 1;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Steps once a pixel in row order, so the noise depends on the seed and on the pixel's
            // place in that order.
            state = state * 1664525u + 1013904223u;
            uint8_t* p = out.data() + (static_cast<size_t>(y) * width + x) * 4;
            // Smooth gradients with a little noise, like a painted picture.
            p[0] = static_cast<uint8_t>(x * 255 / std::max(1, width - 1));
            // Runs from 0 in the first row to 255 in the last: with 5 rows, row 1 gives 255 / 4 =
            // 63. The maximum of 1 avoids dividing by zero when there is a single row.
            p[1] = static_cast<uint8_t>(y * 255 / std::max(1, height - 1));
            p[2] = static_cast<uint8_t>((x + y) * 4 + (state >> 28));
            // Alpha is spread over the range and includes 0, as at the top left pixel; the pixel
            // at 1, 1 gets 20.
            p[3] = static_cast<uint8_t>((x * 7 + y * 13) % 256);
        }
    }
    return out;
}

std::string greyPNG(int width, int height, uint16_t value)
{
    PngSpec spec;
    spec.width = width;
    spec.height = height;
    spec.colorType = PNG_COLOR_TYPE_GRAY;
    spec.samples.assign(static_cast<size_t>(width) * height, value);
    return makePNG(spec);
}

namespace {

// Widens each byte to the uint16_t that makePNG reads its samples as, and leaves the other
// settings at PngSpec's defaults.
PngSpec rgbaSpec(int width, int height, const std::vector<uint8_t>& rgba)
{
    PngSpec spec;
    spec.width = width;
    spec.height = height;
    spec.colorType = PNG_COLOR_TYPE_RGB_ALPHA;
    spec.samples.assign(rgba.begin(), rgba.end());
    return spec;
}

}  // namespace

// Encodes one pattern in each format for side-by-side tests. PNG, TIFF and lossless WebP get the
// full RGBA, while the JPEGs get a copy without alpha and are lossy, so their pixels only come
// close.
std::vector<EncodedPicture> everyEncoding(int width, int height, uint32_t seed)
{
    const std::vector<uint8_t> rgba = patternRGBA(width, height, seed);
    std::vector<uint8_t> rgb;
    for (size_t i = 0; i < rgba.size(); i += 4) {
        rgb.insert(rgb.end(), {rgba[i], rgba[i + 1], rgba[i + 2]});
    }
    const PngSpec spec = rgbaSpec(width, height, rgba);
    PngSpec interlaced = spec;
    interlaced.interlaced = true;
    return {
        {"PNG", makePNG(spec), ImageFormatPNG},
        {"interlaced PNG", makePNG(interlaced), ImageFormatPNG},
        {"JPEG", makeJPEG(width, height, rgb, false), ImageFormatJPEG},
        {"progressive JPEG", makeJPEG(width, height, rgb, true), ImageFormatJPEG},
        {"TIFF", makeTIFF(width, height, rgba, 4), ImageFormatTIFF},
        {"WebP", makeWebP(width, height, rgba, true), ImageFormatWebP},
    };
}

// Small valid pictures whose headers are then rewritten to claim side by side pixels. The JPEG
// fields are 16 bits, so side should stay below 65536 for the claims to agree.
std::vector<EncodedPicture> claimingPictures(uint32_t side)
{
    const std::vector<uint8_t> grey(16 * 8 * 3, 90);
    return {
        {"grey PNG", withClaimedSize(greyPNG(1, 1, 90), side, side), ImageFormatPNG},
        {"RGBA PNG", withClaimedSize(makePNG(rgbaSpec(16, 8, patternRGBA(16, 8, 5))), side, side), ImageFormatPNG},
        {"JPEG", withClaimedSize(makeJPEG(16, 8, grey, false, 10), side, side), ImageFormatJPEG},
        {"progressive JPEG", withClaimedSize(makeJPEG(16, 8, grey, true, 10), side, side), ImageFormatJPEG},
    };
}

std::vector<EncodedPicture> claimingTIFFs(uint32_t side)
{
    // Encodes a real 64 by 16 picture as a single strip and then claims side for its width, height
    // and rows a strip, so that one strip is said to cover the whole picture.
    auto sixteenRows = [&](uint16_t compression) {
        TiffSpec spec;
        spec.width = 64;
        spec.height = 16;
        spec.rowsPerStrip = 16;
        spec.compression = compression;
        // Fax and JBIG code black and white only, so they need one sample of one bit; the other
        // compression takes subsampled YCbCr.
        if (compression == COMPRESSION_CCITTFAX4 || compression == COMPRESSION_JBIG) {
            spec.photometric = PHOTOMETRIC_MINISWHITE;
            spec.samples = 1;
            spec.bits = 1;
        } else {
            spec.photometric = PHOTOMETRIC_YCBCR;
            spec.subsampling = 2;
        }
        return withClaimedSize(makeTIFF(spec), side, side);
    };
    // Passing side as the pixel count gives data for exactly one claimed row; the first picture
    // has 64 pixels however large the claim.
    return {
        {"grey strip of 64 pixels", claimingDeflateTIFF(side, 64), ImageFormatTIFF},
        {"grey strip of its first row", claimingDeflateTIFF(side, side), ImageFormatTIFF},
        {"RGBA strip of its first row", claimingDeflateTIFF(side, side, 4), ImageFormatTIFF},
        {"grey tile of its first row", claimingDeflateTIFF(side, side, 1, true), ImageFormatTIFF},
        {"fax strip of 16 rows", sixteenRows(COMPRESSION_CCITTFAX4), ImageFormatTIFF},
        {"JPEG strip of 16 rows", sixteenRows(COMPRESSION_JPEG), ImageFormatTIFF},
        {"JBIG strip of 16 rows", sixteenRows(COMPRESSION_JBIG), ImageFormatTIFF},
        {"strips of a row of 27977 samples a pixel", claimingSamplesTIFF(side, 27977), ImageFormatTIFF},
    };
}

}  // namespace tide::test
