#include "engine/platform/linux/TDImageCodecs.h"

// clang-format off
#include <cstdio>  // jpeglib.h needs FILE first
#include <jpeglib.h>
#include <jerror.h>
// clang-format on
#include <png.h>
#include <tiffio.h>
#include <zlib.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <csetjmp>
#include <cstdarg>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <new>
#include <vector>

#include "base/TDLog.h"
#include "engine/platform/linux/TDPngUnfilter.h"

namespace tide {

namespace {

constexpr int kMaxSide = 65535;
// Each scan of a JPEG costs a pass over the coefficient blocks of the components it holds,
// whether it changes them or not, and a scan that changes nothing takes a few bytes: a file of
// a few kilobytes could keep the decoder busy for seconds. The usual progressions go over the
// picture's blocks 5 or 6 times in all; more than kMaxJpegPasses times is refused, as are more
// than kMaxJpegScans scans.
constexpr int kMaxJpegScans = 256;
constexpr long kMaxJpegPasses = 16;

// c x a / 255 rounded to nearest, as a premultiplying bitmap context draws it. For bytes,
// ((c x a + 128) x 257) >> 16 is exactly that, without a division.
inline unsigned char premultipliedChannel(unsigned colour, unsigned alpha)
{
    return static_cast<unsigned char>(((colour * alpha + 128) * 257) >> 16);
}

// Multiplies the colours of count RGBA pixels by their alpha, from `from` into `to` (the same
// buffer or apart). Alpha itself is multiplied by 255, which leaves it as it is, so that four
// pixels go through the same operations at once.
void premultiply(const unsigned char* from, unsigned char* to, size_t count)
{
    size_t i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i colourLanes = _mm_set_epi16(0, -1, -1, -1, 0, -1, -1, -1);
    const __m128i alphaLanes = _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0);
    const __m128i half = _mm_set1_epi16(128);
    const __m128i factor = _mm_set1_epi16(257);
    const __m128i colourBytes = _mm_set1_epi32(0x00FFFFFF);
    const __m128i opaque = _mm_set1_epi32(-1);
    for (; i + 4 <= count; i += 4) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i * 4));
        __m128i* at = reinterpret_cast<__m128i*>(to + i * 4);
        // Four opaque pixels stay as they are; painted art has whole areas of them.
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_or_si128(bytes, colourBytes), opaque)) == 0xFFFF) {
            if (from != to) {
                _mm_storeu_si128(at, bytes);
            }
            continue;
        }
        __m128i low = _mm_unpacklo_epi8(bytes, zero);
        __m128i high = _mm_unpackhi_epi8(bytes, zero);
        const __m128i lowAlpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(low, 0xFF), 0xFF);
        const __m128i highAlpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(high, 0xFF), 0xFF);
        low = _mm_mullo_epi16(low, _mm_or_si128(_mm_and_si128(lowAlpha, colourLanes), alphaLanes));
        high = _mm_mullo_epi16(high, _mm_or_si128(_mm_and_si128(highAlpha, colourLanes), alphaLanes));
        low = _mm_mulhi_epu16(_mm_add_epi16(low, half), factor);
        high = _mm_mulhi_epu16(_mm_add_epi16(high, half), factor);
        _mm_storeu_si128(at, _mm_packus_epi16(low, high));
    }
#endif
    for (; i < count; ++i) {
        const unsigned char* pixel = from + i * 4;
        unsigned char* out = to + i * 4;
        const unsigned alpha = pixel[3];
        out[0] = premultipliedChannel(pixel[0], alpha);
        out[1] = premultipliedChannel(pixel[1], alpha);
        out[2] = premultipliedChannel(pixel[2], alpha);
        out[3] = static_cast<unsigned char>(alpha);
    }
}

// The rows of the next band from firstRow on: as many as the sink takes, at least one.
int bandFrom(const TDImageBandSink& sink, int firstRow, int height)
{
    const int most = sink.bandRows();
    return std::max(1, std::min(most, height - firstRow));
}

// ---- PNG the common way ----

// Chunks longer than this leave the file to libpng, whose own limits then apply.
constexpr uint32_t kPlainChunkMost = 1u << 22;
// libpng's own limits: the most it allocates for one chunk (a text inflated included; longer
// chunks are refused), and how many text, palette and unknown chunks it keeps (later ones are
// skipped). A game picture has none of them, or a few short ones.
constexpr png_alloc_size_t kMostChunkAllocation = 1u << 22;
constexpr png_uint_32 kMostAncillaryChunks = 32;
// Compressed data goes to zlib through a buffer of this size: few calls, each of which copies
// at most the 32K window of its output, and a buffer the allocator keeps at hand.
constexpr size_t kInflateInput = 64 * 1024;
// Deflate makes at most this many bytes of each byte it reads (a match of 258 bytes coded in two
// bits), so a header may claim rows that its compressed data cannot fill.
constexpr uint64_t kMostInflation = 1032;

// The bytes of the rows of one of an interlaced PNG's seven passes as inflated, before their
// filters are undone: each row a filter-type byte and its packed pixels.
uint64_t filteredPassBytes(uint32_t width, uint32_t height, int bitsPerPixel, int pass)
{
    // Each pass's first column and row, and its steps across and down.
    static const uint32_t kPasses[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                           {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    const uint32_t* at = kPasses[pass];
    const uint64_t columns = width > at[0] ? (width - at[0] + at[2] - 1) / at[2] : 0;
    const uint64_t rows = height > at[1] ? (height - at[1] + at[3] - 1) / at[3] : 0;
    return columns == 0 ? 0 : rows * (1 + (columns * bitsPerPixel + 7) / 8);
}

// The bytes of a PNG's rows as inflated, before their filters are undone: each row a filter-type
// byte and its packed pixels, row after row of each of the seven passes when interlaced.
uint64_t filteredRowBytes(uint32_t width, uint32_t height, int bitsPerPixel, bool interlaced)
{
    if (!interlaced) {
        return height * (1 + (uint64_t{width} * bitsPerPixel + 7) / 8);
    }
    uint64_t total = 0;
    for (int pass = 0; pass < 7; ++pass) {
        total += filteredPassBytes(width, height, bitsPerPixel, pass);
    }
    return total;
}

// Whether compressed bytes of image data can inflate to the rows of a picture of that size, as
// filteredRowBytes gives them; logs why not. Data that cannot fails at the rows anyway, and the
// room made for them first, as large as the picture, would be wasted.
bool compressedRowsCanFill(uint64_t compressed, uint64_t rowBytes, uint32_t width, uint32_t height)
{
    if (rowBytes <= compressed * kMostInflation) {
        return true;
    }
    logMessage(
        "PNG image cannot be decoded: its %llu bytes of image data cannot inflate to the %llu bytes of the "
        "rows of %u x %u pixels",
        static_cast<unsigned long long>(compressed), static_cast<unsigned long long>(rowBytes), width, height);
    return false;
}

uint32_t bigEndian32(const unsigned char* at)
{
    return (uint32_t{at[0]} << 24) | (uint32_t{at[1]} << 16) | (uint32_t{at[2]} << 8) | uint32_t{at[3]};
}

bool isChunkName(const unsigned char* name)
{
    for (int i = 0; i < 4; ++i) {
        const unsigned char letter = name[i] | 0x20;
        if (letter < 'a' || letter > 'z') {
            return false;
        }
    }
    return true;
}

// Where the picture's data lies in a PNG that decodePlainPNG takes.
struct PlainPngLayout {
    uint32_t width = 0;
    uint32_t height = 0;
    bool alpha = false;
    size_t firstData = 0;  // the offset of the first IDAT chunk
    size_t dataChunks = 0;
    uint64_t dataBytes = 0;  // the IDAT chunks' bodies in all
};

// Walks the chunks of an 8-bit RGB or RGBA picture that is not interlaced: IHDR first, one
// run of IDAT chunks, IEND, every critical chunk's checksum right. Ancillary chunks are
// skipped, as libpng skips them (it only warns about their checksums); PLTE, tRNS, any other
// critical chunk, and anything amiss leave the file to libpng.
bool plainPngLayout(const unsigned char* data, size_t length, PlainPngLayout* layout)
{
    const uLong noBytes = crc32(0, nullptr, 0);
    bool dataEnded = false;
    for (size_t at = 8;;) {
        if (length < at || length - at < 12) {
            return false;
        }
        const uint32_t size = bigEndian32(data + at);
        const unsigned char* name = data + at + 4;
        const unsigned char* body = name + 4;
        if (size > kPlainChunkMost || length - at - 12 < size || !isChunkName(name)) {
            return false;
        }
        const bool critical = (name[0] & 0x20) == 0;
        if (critical && bigEndian32(body + size) != crc32(noBytes, name, size + 4)) {
            return false;
        }
        if (at == 8) {
            if (memcmp(name, "IHDR", 4) != 0 || size != 13) {
                return false;
            }
            layout->width = bigEndian32(body);
            layout->height = bigEndian32(body + 4);
            // Depth 8, RGB or RGBA, deflate, adaptive filters, not interlaced.
            if (layout->width < 1 || layout->width > kMaxSide || layout->height < 1 || layout->height > kMaxSide ||
                body[8] != 8 || (body[9] != PNG_COLOR_TYPE_RGB && body[9] != PNG_COLOR_TYPE_RGB_ALPHA) ||
                body[10] != 0 || body[11] != 0 || body[12] != 0) {
                return false;
            }
            layout->alpha = body[9] == PNG_COLOR_TYPE_RGB_ALPHA;
        } else if (memcmp(name, "IDAT", 4) == 0) {
            if (dataEnded) {
                return false;
            }
            if (layout->dataChunks == 0) {
                layout->firstData = at;
            }
            ++layout->dataChunks;
            layout->dataBytes += size;
        } else if (memcmp(name, "IEND", 4) == 0) {
            return size == 0 && layout->dataChunks > 0;
        } else if (critical || memcmp(name, "tRNS", 4) == 0) {
            return false;
        } else if (layout->dataChunks > 0) {
            dataEnded = true;
        }
        at += 12 + static_cast<size_t>(size);
    }
}

// The data of a run of IDAT chunks, handed to zlib a buffer at a time.
class IdatStream {
public:
    IdatStream(const unsigned char* data, const PlainPngLayout& layout)
        : m_data(data),
          m_at(layout.firstData),
          m_chunksLeft(layout.dataChunks),
          m_buffer(new unsigned char[kInflateInput])
    {
    }

    // Fills the buffer with the next data and points the stream at it; false when all of it
    // has gone to zlib.
    bool refill(z_stream& stream)
    {
        size_t filled = 0;
        while (filled < kInflateInput && (m_leftInChunk > 0 || m_chunksLeft > 0)) {
            if (m_leftInChunk == 0) {
                m_leftInChunk = bigEndian32(m_data + m_at);
                m_next = m_data + m_at + 8;
                m_at += 12 + m_leftInChunk;
                --m_chunksLeft;
                continue;
            }
            const size_t count = std::min(kInflateInput - filled, m_leftInChunk);
            memcpy(m_buffer.get() + filled, m_next, count);
            filled += count;
            m_next += count;
            m_leftInChunk -= count;
        }
        stream.next_in = m_buffer.get();
        stream.avail_in = static_cast<uInt>(filled);
        return filled > 0;
    }
    bool exhausted() const { return m_leftInChunk == 0 && m_chunksLeft == 0; }

private:
    const unsigned char* m_data;
    size_t m_at;          // the next chunk
    size_t m_chunksLeft;  // IDAT chunks not yet begun
    const unsigned char* m_next = nullptr;
    size_t m_leftInChunk = 0;
    std::unique_ptr<unsigned char[]> m_buffer;
};

// The filtered rows (a filter-type byte, then the row) as inflated: the first bytes in one
// buffer, the rest, if any, in another.
struct FilteredRows {
    unsigned char* first = nullptr;
    size_t firstBytes = 0;
    unsigned char* rest = nullptr;
    size_t restBytes = 0;

    // Copies count bytes from offset on.
    void copy(size_t offset, size_t count, unsigned char* out) const
    {
        if (offset < firstBytes) {
            const size_t inFirst = std::min(count, firstBytes - offset);
            memcpy(out, first + offset, inFirst);
            out += inFirst;
            count -= inFirst;
            offset = firstBytes;
        }
        if (count > 0) {
            memcpy(out, rest + (offset - firstBytes), count);
        }
    }
};

// Inflates the zlib stream of the IDAT chunks into the rows' two buffers, in as few calls as
// the input buffer allows. False unless the stream is one libpng reads alike: a 32K window, no
// preset dictionary, its checksum right, exactly filling the rows and ending with the data; or
// filling the rows with more still to come, which is not inflated: nothing after the rows
// changes a pixel, and a few kilobytes of it may inflate to a hundred megabytes.
bool inflateRows(const unsigned char* data, const PlainPngLayout& layout, const FilteredRows& rows)
{
    IdatStream input(data, layout);
    z_stream stream{};
    if (!input.refill(stream) || stream.avail_in < 2 || stream.next_in[0] != 0x78 || (stream.next_in[1] & 0x20) != 0 ||
        (stream.next_in[0] * 256 + stream.next_in[1]) % 31 != 0) {
        return false;
    }
    const Bytef* nextIn = stream.next_in;
    const uInt availIn = stream.avail_in;
    if (inflateInit(&stream) != Z_OK) {
        return false;
    }
    stream.next_in = const_cast<Bytef*>(nextIn);
    stream.avail_in = availIn;
    stream.next_out = rows.first;
    stream.avail_out = static_cast<uInt>(rows.firstBytes);
    bool inRest = false;
    int status = Z_OK;
    for (;;) {
        if (stream.avail_in == 0 && !input.refill(stream)) {
            break;
        }
        if (stream.avail_out == 0 && !inRest && rows.restBytes > 0) {
            stream.next_out = rows.rest;
            stream.avail_out = static_cast<uInt>(rows.restBytes);
            inRest = true;
        }
        status = inflate(&stream, Z_NO_FLUSH);
        if (status != Z_OK) {
            break;
        }
    }
    const bool rowsFull = stream.avail_out == 0 && (inRest || rows.restBytes == 0);
    // With the rows full, zlib asks for room only for output past them.
    const bool whole =
        rowsFull && (status == Z_BUF_ERROR || (status == Z_STREAM_END && stream.avail_in == 0 && input.exhausted()));
    inflateEnd(&stream);
    return whole;
}

enum class PlainPng { Decoded, Failed, NotPlain, BegunNotPlain };

// Decodes the most common kind of PNG, 8-bit RGB or RGBA that is not interlaced, without
// libpng: its data inflated in a few calls straight into the sink's buffer when the sink takes
// the whole picture, the row filters undone with SSE2, each row premultiplied as it goes out.
// Anything amiss found before the sink hears of the picture leaves the file to libpng
// (NotPlain); anything found after, before any row is handed over, leaves it to libpng with
// the sink begun and its whole band, if it was asked for, in wholeBand (BegunNotPlain).
// libpng then refuses or accepts it as ever.
PlainPng decodePlainPNG(const unsigned char* data, size_t length, const ImageSideLimit& limit, TDImageBandSink& sink,
                        unsigned char** wholeBand)
{
    PlainPngLayout layout;
    if (!plainPngLayout(data, length, &layout)) {
        return PlainPng::NotPlain;
    }
    if (!acceptImageSize(layout.width, layout.height, limit, "PNG image") ||
        !compressedRowsCanFill(layout.dataBytes,
                               filteredRowBytes(layout.width, layout.height, layout.alpha ? 32 : 24, false),
                               layout.width, layout.height)) {
        return PlainPng::Failed;
    }
    const int width = static_cast<int>(layout.width);
    const int height = static_cast<int>(layout.height);
    const int pixelBytes = layout.alpha ? 4 : 3;
    const size_t rowBytes = static_cast<size_t>(width) * pixelBytes;
    const size_t filteredRow = rowBytes + 1;  // a filter-type byte, then the row
    const size_t filteredBytes = filteredRow * height;
    const size_t stride = static_cast<size_t>(width) * 4;
    if (!sink.begin(width, height, layout.alpha)) {
        return PlainPng::Failed;  // the sink has logged already
    }
    // A sink taking the whole picture lends its buffer for the filtered rows, which are larger
    // only by a byte a row: those go to a second buffer. Each row is read before anything is
    // written over it, as a row's pixels end before the next one's filtered bytes begin (RGBA
    // only: RGB rows spread out as they become RGBA).
    FilteredRows rows;
    std::unique_ptr<unsigned char[]> apart;
    const bool whole = layout.alpha && sink.bandRows() >= height;
    *wholeBand = whole ? sink.band(0, height) : nullptr;
    if (whole && *wholeBand == nullptr) {
        return PlainPng::Failed;  // the sink has logged already
    }
    if (whole) {
        rows.first = *wholeBand;
        rows.firstBytes = stride * height;
        rows.restBytes = filteredBytes - rows.firstBytes;
    } else {
        rows.firstBytes = filteredBytes;
    }
    apart.reset(new (std::nothrow) unsigned char[rows.first != nullptr ? rows.restBytes : rows.firstBytes]);
    if (apart == nullptr) {
        return PlainPng::BegunNotPlain;
    }
    (rows.first != nullptr ? rows.rest : rows.first) = apart.get();
    if (!inflateRows(data, layout, rows)) {
        return PlainPng::BegunNotPlain;
    }
    for (int y = 0; y < height; ++y) {
        unsigned char filterType = 0;
        rows.copy(y * filteredRow, 1, &filterType);
        if (filterType >= kPngFilterTypes) {
            return PlainPng::BegunNotPlain;
        }
    }

    // Two rows' room: the row being unfiltered and the one above, unfiltered already.
    std::unique_ptr<unsigned char[]> rowPair(new unsigned char[2 * filteredRow]);
    const unsigned char* previous = nullptr;
    for (int y = 0; y < height;) {
        const int count = bandFrom(sink, y, height);
        // The whole band is asked for once: a sink may hand out fresh room each time.
        unsigned char* band = whole ? *wholeBand : sink.band(y, count);
        if (band == nullptr) {
            return PlainPng::Failed;  // the sink has logged already
        }
        for (int row = 0; row < count; ++row) {
            unsigned char* filtered = rowPair.get() + ((y + row) % 2) * filteredRow;
            rows.copy((y + row) * filteredRow, filteredRow, filtered);
            unsigned char* pixels = filtered + 1;
            unfilterPngRow(filtered[0], pixels, previous, rowBytes, pixelBytes);
            previous = pixels;
            unsigned char* out = band + row * stride;
            if (layout.alpha) {
                premultiply(pixels, out, layout.width);
            } else {
                for (int x = 0; x < width; ++x) {
                    out[x * 4] = pixels[x * 3];
                    out[x * 4 + 1] = pixels[x * 3 + 1];
                    out[x * 4 + 2] = pixels[x * 3 + 2];
                    out[x * 4 + 3] = 0xFF;
                }
            }
        }
        sink.bandWritten(y, count);
        y += count;
    }
    return PlainPng::Decoded;
}

// Passes everything on to a sink that has heard of the picture already and may have handed
// out its whole band, so that the sink sees what it would have seen from libpng alone.
class BegunSink : public TDImageBandSink {
public:
    BegunSink(TDImageBandSink& sink, unsigned char* wholeBand) : m_sink(sink), m_wholeBand(wholeBand) {}
    bool begin(int /*width*/, int /*height*/, bool /*premultiplied*/) override { return true; }
    int bandRows() const override { return m_sink.bandRows(); }
    unsigned char* band(int firstRow, int count) override
    {
        unsigned char* band = m_wholeBand != nullptr ? m_wholeBand : m_sink.band(firstRow, count);
        m_wholeBand = nullptr;
        return band;
    }
    void bandWritten(int firstRow, int count) override { m_sink.bandWritten(firstRow, count); }

private:
    TDImageBandSink& m_sink;
    unsigned char* m_wholeBand;  // the sink's, handed out already; null once asked for again
};

// ---- PNG through libpng ----

// libpng reads the image data in pieces, and, once the last row is in place, inflates what it
// holds of them and then all the data after them, to the stream's end. Nothing after the rows
// changes a pixel, and each byte of it may inflate to a kilobyte: what libpng may read after
// the rows is kept to the stream's end and checksum and the chunk boundaries around them, and
// each piece to about twice what the rows still to come take, at the rate the rows so far took
// (16 bytes at least, libpng's own 8K at most), so that little is held when the rows end.
constexpr size_t kMostImageDataPiece = 8192;
constexpr size_t kLeastImageDataPiece = 16;
constexpr size_t kMostReadAfterRows = 32;

// Everything the error path reads after a longjmp lives here, in memory.
struct PngState {
    const unsigned char* data;
    size_t length;
    size_t offset;
    unsigned char* pixels;  // the picture, when it is read whole apart from the sink (array new)
    char message[128];
    // Known once the header is read: the picture, its rows as inflated, and where they go.
    bool rowsKnown = false;
    uint32_t width = 0;
    uint32_t height = 0;
    bool interlaced = false;
    uint64_t rowBytes = 0;
    uint64_t passBytes[7] = {};  // interlaced
    uint64_t readForRows = 0;    // since the header, while the rows are read
    bool alpha = false;
    unsigned char* picture = nullptr;  // read whole (interlaced): the sink's whole band or pixels
    bool pictureIsBand = false;
    unsigned char* band = nullptr;  // in bands: the band being read, from bandFirst on
    int bandFirst = 0;
    int bandCount = 0;
    // While libpng finishes the image data after the last row.
    size_t readAfterRows = 0;
    bool stoppedAfterRows = false;
    bool trailing = false;  // the chunks after the image data are being read
};

// Whether libpng has put every row in place: it counts the rows, or the passes when
// interlaced, on past the last before it finishes the image data.
bool allRowsRead(png_structp png, const PngState& state)
{
    return state.interlaced ? png_get_current_pass_number(png) > 6 : png_get_current_row_number(png) >= state.height;
}

// The bytes of the rows libpng has read so far, as inflated (those of the passes before, and a
// share of the pass being read, when interlaced).
uint64_t rowBytesRead(png_structp png, const PngState& state)
{
    const uint64_t row = png_get_current_row_number(png);
    if (!state.interlaced) {
        return row * (state.rowBytes / state.height);
    }
    const int pass = std::min(6, static_cast<int>(png_get_current_pass_number(png)));
    uint64_t read = 0;
    for (int before = 0; before < pass; ++before) {
        read += state.passBytes[before];
    }
    return read + state.passBytes[pass] * row / state.height;
}

// Sets the size of the pieces libpng reads the image data in from here on (see above).
void chooseImageDataPiece(png_structp png, const PngState& state)
{
    const uint64_t read = std::min(state.rowBytes, rowBytesRead(png, state));
    const uint64_t toCome = state.rowBytes - read;
    const double piece = read == 0 ? static_cast<double>(toCome)
                                   : 2.0 * static_cast<double>(toCome) * static_cast<double>(state.readForRows) /
                                         static_cast<double>(read);
    png_set_compression_buffer_size(
        png, static_cast<size_t>(std::clamp(piece, double{kLeastImageDataPiece}, double{kMostImageDataPiece})));
}

void pngRead(png_structp png, png_bytep out, size_t count)
{
    PngState* state = static_cast<PngState*>(png_get_io_ptr(png));
    if (state->rowsKnown && !state->trailing) {
        if (allRowsRead(png, *state)) {
            state->readAfterRows += count;
            if (state->readAfterRows > kMostReadAfterRows) {
                state->stoppedAfterRows = true;
                png_error(png, "the image data goes on past the rows");
            }
        } else {
            state->readForRows += count;
            chooseImageDataPiece(png, *state);
        }
    }
    if (count > state->length - state->offset) {
        png_error(png, "the data ends early");
    }
    memcpy(out, state->data + state->offset, count);
    state->offset += count;
}

void pngError(png_structp png, png_const_charp message)
{
    PngState* state = static_cast<PngState*>(png_get_error_ptr(png));
    snprintf(state->message, sizeof(state->message), "%s", message);
    png_longjmp(png, 1);
}

void pngWarning(png_structp /*png*/, png_const_charp /*message*/) {}

// libpng allocates and clears the length a text, palette or calibration chunk claims before it
// reads a byte of it: a file of a few bytes claiming 2 GiB cost seconds and gigabytes before the
// data ran out. Such a file is refused while the chunks are walked here, up to IEND, so that no
// chunk libpng sees is longer than what follows it. Writes the reason and returns false then;
// else adds up the IDAT chunks' bodies in imageData.
bool chunksFitTheData(const unsigned char* data, size_t length, char* reason, size_t reasonSize, uint64_t* imageData)
{
    *imageData = 0;
    for (size_t at = 8; length >= at && length - at >= 8;) {
        const uint32_t size = bigEndian32(data + at);
        const unsigned char* name = data + at + 4;
        if (length - at - 8 < size || length - at - 8 - size < 4) {
            char shown[5] = "????";
            if (isChunkName(name)) {
                memcpy(shown, name, 4);
            }
            snprintf(reason, reasonSize, "the %s chunk at byte %zu claims %u bytes, past the end of the data", shown,
                     at, size);
            return false;
        }
        if (memcmp(name, "IEND", 4) == 0) {
            break;
        }
        if (memcmp(name, "IDAT", 4) == 0) {
            *imageData += size;
        }
        at += 12 + static_cast<size_t>(size);
    }
    return true;
}

// Premultiplies a picture libpng has read whole and hands it to the sink; false when the
// sink makes no room (it has logged why).
bool handOverPicture(const PngState& state, TDImageBandSink& sink)
{
    const int width = static_cast<int>(state.width);
    const int height = static_cast<int>(state.height);
    if (state.alpha) {
        premultiply(state.picture, state.picture, static_cast<size_t>(width) * height);
    }
    if (state.pictureIsBand) {
        sink.bandWritten(0, height);
        return true;
    }
    return handOverInBands(state.picture, width, height, sink);
}

// Hands over what was left when the image data was stopped after the last row: the last band,
// its last row not yet premultiplied, or the picture read whole.
bool handOverLastRows(const PngState& state, TDImageBandSink& sink)
{
    if (state.interlaced) {
        return handOverPicture(state, sink);
    }
    unsigned char* last = state.band + static_cast<size_t>(state.height - 1 - state.bandFirst) * state.width * 4;
    if (state.alpha) {
        premultiply(last, last, state.width);
    }
    sink.bandWritten(state.bandFirst, state.bandCount);
    return true;
}

}  // namespace

bool decodePNGWithLibpng(const unsigned char* data, size_t length, const ImageSideLimit& limit, TDImageBandSink& sink)
{
    PngState state{data, length, 0, nullptr, ""};
    uint64_t imageData = 0;
    if (!chunksFitTheData(data, length, state.message, sizeof(state.message), &imageData)) {
        logMessage("PNG image cannot be decoded: %s", state.message);
        return false;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &state, pngError, pngWarning);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (info == nullptr) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        logMessage("PNG image: cannot start the decoder");
        return false;
    }
    std::vector<png_bytep> rows;
    if (setjmp(png_jmpbuf(png))) {
        // Stopped after the last row, the picture is whole.
        const bool decoded = state.stoppedAfterRows && handOverLastRows(state, sink);
        png_destroy_read_struct(&png, &info, nullptr);
        delete[] state.pixels;
        if (!state.stoppedAfterRows && state.message[0] != '\0') {
            logMessage("PNG image cannot be decoded: %s", state.message);
        }
        return decoded;
    }
    png_set_read_fn(png, &state, pngRead);
    png_set_user_limits(png, kMaxSide, kMaxSide);
    png_set_chunk_malloc_max(png, kMostChunkAllocation);
    png_set_chunk_cache_max(png, kMostAncillaryChunks);
    // Texts, profiles and palettes suggested for other screens change no pixel of ours; read,
    // each could cost an allocation of its length and an inflate, so they are only stepped over.
    static const png_byte kUnread[] = "tEXt\0zTXt\0iTXt\0iCCP\0sPLT\0pCAL\0sCAL\0eXIf";
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kUnread, 8);
    png_read_info(png, info);

    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    const int bitDepth = png_get_bit_depth(png, info);
    const int colorType = png_get_color_type(png, info);
    const bool hasTransparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    const bool alpha = (colorType & PNG_COLOR_MASK_ALPHA) != 0 || hasTransparency;
    const bool interlaced = png_get_interlace_type(png, info) != PNG_INTERLACE_NONE;
    const int bitsPerPixel = bitDepth * png_get_channels(png, info);
    const uint64_t rowBytes = filteredRowBytes(width, height, bitsPerPixel, interlaced);
    if (!acceptImageSize(width, height, limit, "PNG image") ||
        !compressedRowsCanFill(imageData, rowBytes, width, height)) {
        state.message[0] = '\0';  // logged already
        png_longjmp(png, 1);
    }

    // Every kind becomes 8-bit R, G, B, A, written straight into the sink's rows.
    if (colorType == PNG_COLOR_TYPE_PALETTE) {
        png_set_palette_to_rgb(png);
    }
    if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) {
        png_set_expand_gray_1_2_4_to_8(png);
    }
    if (hasTransparency) {
        png_set_tRNS_to_alpha(png);
    }
    if (bitDepth == 16) {
        png_set_scale_16(png);
    }
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) {
        png_set_gray_to_rgb(png);
    }
    if (!alpha) {
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    }
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const size_t stride = static_cast<size_t>(width) * 4;
    if (png_get_rowbytes(png, info) != stride) {
        png_error(png, "unexpected row layout");
    }
    if (!sink.begin(static_cast<int>(width), static_cast<int>(height), alpha)) {
        state.message[0] = '\0';  // the sink has logged already
        png_longjmp(png, 1);
    }
    const int rowCount = static_cast<int>(height);
    state.width = width;
    state.height = height;
    state.interlaced = interlaced;
    state.alpha = alpha;
    state.rowBytes = rowBytes;
    for (int pass = 0; interlaced && pass < 7; ++pass) {
        state.passBytes[pass] = filteredPassBytes(width, height, bitsPerPixel, pass);
    }
    state.rowsKnown = true;
    chooseImageDataPiece(png, state);
    if (interlaced) {
        // Each pass writes rows all over the picture: it is read whole, into the sink's own
        // rows when it takes the whole picture as one band.
        state.pictureIsBand = sink.bandRows() >= rowCount;
        state.picture = state.pictureIsBand ? sink.band(0, rowCount) : allocateImagePixels(width, height, "PNG image");
        if (state.picture == nullptr) {
            state.message[0] = '\0';  // the sink or the allocation has logged already
            png_longjmp(png, 1);
        }
        if (!state.pictureIsBand) {
            state.pixels = state.picture;
        }
        rows.resize(height);
        for (png_uint_32 y = 0; y < height; ++y) {
            rows[y] = state.picture + y * stride;
        }
        png_read_image(png, rows.data());
        if (!handOverPicture(state, sink)) {
            state.message[0] = '\0';  // the sink has logged already
            png_longjmp(png, 1);
        }
    } else {
        for (int y = 0; y < rowCount;) {
            const int count = bandFrom(sink, y, rowCount);
            unsigned char* band = sink.band(y, count);
            if (band == nullptr) {
                state.message[0] = '\0';  // the sink has logged already
                png_longjmp(png, 1);
            }
            state.band = band;
            state.bandFirst = y;
            state.bandCount = count;
            for (int row = 0; row < count; ++row) {
                // Each row is premultiplied while the decoder's writes are still in the cache.
                png_read_row(png, band + row * stride, nullptr);
                if (alpha) {
                    premultiply(band + row * stride, band + row * stride, width);
                }
            }
            sink.bandWritten(y, count);
            y += count;
        }
    }
    // Reading to the end checks the trailing chunks' checksums and that the file is whole.
    state.trailing = true;
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    delete[] state.pixels;
    return true;
}

namespace {

bool decodePNG(const unsigned char* data, size_t length, const ImageSideLimit& limit, TDImageBandSink& sink)
{
    unsigned char* wholeBand = nullptr;
    switch (decodePlainPNG(data, length, limit, sink, &wholeBand)) {
        case PlainPng::Decoded:
            return true;
        case PlainPng::Failed:
            return false;
        case PlainPng::BegunNotPlain: {
            BegunSink begun(sink, wholeBand);
            return decodePNGWithLibpng(data, length, limit, begun);
        }
        case PlainPng::NotPlain:
            break;
    }
    return decodePNGWithLibpng(data, length, limit, sink);
}

// ---- JPEG ----

struct JpegState {
    jpeg_error_mgr manager;
    jpeg_progress_mgr progress;
    jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    int scansCounted;
    long scanBlocks;     // the blocks of the scans so far
    long pictureBlocks;  // the blocks of all components
};

void jpegErrorExit(j_common_ptr info)
{
    JpegState* state = reinterpret_cast<JpegState*>(info->err);
    (*info->err->format_message)(info, state->message);
    longjmp(state->jump, 1);
}

// Warnings are libjpeg's reports of corrupt data (a truncated stream is one): the picture
// they leave is partly made up, so the first one ends the decode.
void jpegEmitMessage(j_common_ptr info, int level)
{
    if (level < 0) {
        jpegErrorExit(info);
    }
}

// Called before each piece of input is read: a scan that would take the work past its limits is
// refused before its data is decoded.
void jpegProgress(j_common_ptr info)
{
    j_decompress_ptr decompress = reinterpret_cast<j_decompress_ptr>(info);
    JpegState* state = reinterpret_cast<JpegState*>(info->err);
    if (decompress->input_scan_number == state->scansCounted) {
        return;
    }
    state->scansCounted = decompress->input_scan_number;
    if (state->scansCounted > kMaxJpegScans) {
        snprintf(state->message, sizeof(state->message), "more than %d scans", kMaxJpegScans);
        longjmp(state->jump, 1);
    }
    state->scanBlocks +=
        static_cast<long>(decompress->MCUs_per_row) * decompress->MCU_rows_in_scan * decompress->blocks_in_MCU;
    if (state->scanBlocks > kMaxJpegPasses * state->pictureBlocks) {
        snprintf(state->message, sizeof(state->message),
                 "scan %d would take its scans over the picture's %ld blocks more than %ld times", state->scansCounted,
                 state->pictureBlocks, kMaxJpegPasses);
        longjmp(state->jump, 1);
    }
}

// A picture of several scans keeps every block's coefficients until its last scan is read, in
// arrays libjpeg asks its memory manager for. libjpeg's own manager makes all of their room before
// the first scan is read, which a header of a few bytes may claim at hundreds of megabytes; these
// make a group of rows only when a scan, or the output, first reaches it.
struct LazyBlockRows {
    JBLOCKROW* rows;  // one a row, null until its group is made
    JDIMENSION blocksPerRow;
    JDIMENSION rowCount;
    JDIMENSION mostRowsAtOnce;
    JDIMENSION groupRows;  // rows made at once
    int pool;
};

// About this many bytes of rows are made at once (at least one row).
constexpr size_t kBlockGroupBytes = 256 * 1024;

jvirt_barray_ptr requestLazyBlockRows(j_common_ptr info, int pool, boolean /*preZero*/, JDIMENSION blocksPerRow,
                                      JDIMENSION rowCount, JDIMENSION mostRowsAtOnce)
{
    LazyBlockRows* array = static_cast<LazyBlockRows*>((*info->mem->alloc_small)(info, pool, sizeof(LazyBlockRows)));
    const size_t pointers = std::max<size_t>(1, rowCount);
    array->rows = static_cast<JBLOCKROW*>((*info->mem->alloc_large)(info, pool, pointers * sizeof(JBLOCKROW)));
    std::fill(array->rows, array->rows + pointers, nullptr);
    array->blocksPerRow = blocksPerRow;
    array->rowCount = rowCount;
    array->mostRowsAtOnce = mostRowsAtOnce;
    const size_t rowBytes = std::max<size_t>(1, blocksPerRow) * sizeof(JBLOCK);
    array->groupRows = static_cast<JDIMENSION>(std::max<size_t>(1, kBlockGroupBytes / rowBytes));
    array->pool = pool;
    return reinterpret_cast<jvirt_barray_ptr>(array);
}

// Rows of blocks, all zero as libjpeg's own arrays start, from firstRow on, their group made
// first where a row is not yet.
JBLOCKARRAY accessLazyBlockRows(j_common_ptr info, jvirt_barray_ptr handle, JDIMENSION firstRow, JDIMENSION count,
                                boolean /*writable*/)
{
    LazyBlockRows* array = reinterpret_cast<LazyBlockRows*>(handle);
    if (count > array->mostRowsAtOnce || firstRow > array->rowCount || count > array->rowCount - firstRow) {
        ERREXIT(info, JERR_BAD_VIRTUAL_ACCESS);
    }
    for (JDIMENSION row = firstRow; row < firstRow + count; ++row) {
        if (array->rows[row] != nullptr) {
            continue;
        }
        const JDIMENSION first = row - row % array->groupRows;
        const JDIMENSION rows = std::min(array->groupRows, array->rowCount - first);
        const size_t bytes = static_cast<size_t>(rows) * array->blocksPerRow * sizeof(JBLOCK);
        JBLOCKROW blocks = static_cast<JBLOCKROW>((*info->mem->alloc_large)(info, array->pool, bytes));
        memset(blocks, 0, bytes);
        for (JDIMENSION r = 0; r < rows; ++r) {
            array->rows[first + r] = blocks + static_cast<size_t>(r) * array->blocksPerRow;
        }
    }
    return array->rows + firstRow;
}

bool decodeJPEG(const unsigned char* data, size_t length, const ImageSideLimit& limit, TDImageBandSink& sink)
{
    JpegState state;
    state.message[0] = '\0';
    state.scansCounted = 0;
    state.scanBlocks = 0;
    state.pictureBlocks = 0;
    jpeg_decompress_struct info;
    info.err = jpeg_std_error(&state.manager);
    state.manager.error_exit = jpegErrorExit;
    state.manager.emit_message = jpegEmitMessage;
    state.progress.progress_monitor = jpegProgress;
    jpeg_create_decompress(&info);
    info.mem->request_virt_barray = requestLazyBlockRows;
    info.mem->access_virt_barray = accessLazyBlockRows;
    if (setjmp(state.jump)) {
        jpeg_destroy_decompress(&info);
        if (state.message[0] != '\0') {
            logMessage("JPEG image cannot be decoded: %s", state.message);
        }
        return false;
    }
    info.progress = &state.progress;
    jpeg_mem_src(&info, data, static_cast<unsigned long>(length));
    jpeg_read_header(&info, TRUE);
    if (!acceptImageSize(info.image_width, info.image_height, limit, "JPEG image")) {
        longjmp(state.jump, 1);
    }
    for (int c = 0; c < info.num_components; ++c) {
        state.pictureBlocks +=
            static_cast<long>(info.comp_info[c].width_in_blocks) * info.comp_info[c].height_in_blocks;
    }
    info.out_color_space = JCS_EXT_RGBA;  // alpha filled with 255 by the decoder
    // A picture of several scans is read whole here, each scan checked before it is decoded,
    // before the sink hears of the picture.
    jpeg_start_decompress(&info);
    if (info.output_components != 4) {
        snprintf(state.message, sizeof(state.message), "unexpected %d components", info.output_components);
        longjmp(state.jump, 1);
    }
    const int width = static_cast<int>(info.output_width);
    const int height = static_cast<int>(info.output_height);
    if (!sink.begin(width, height, false)) {
        longjmp(state.jump, 1);  // the sink has logged already
    }
    // The first row is decoded into room of our own before the sink is asked for any: a sink
    // taking the picture whole makes room for all of it then, and a header may claim a picture
    // its data does not hold. The row goes with the decoder's other room for the picture.
    const size_t stride = static_cast<size_t>(width) * 4;
    JSAMPROW firstRow =
        static_cast<JSAMPROW>((*info.mem->alloc_large)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE, stride));
    jpeg_read_scanlines(&info, &firstRow, 1);
    for (int y = 0; y < height;) {
        const int count = bandFrom(sink, y, height);
        unsigned char* band = sink.band(y, count);
        if (band == nullptr) {
            longjmp(state.jump, 1);  // the sink has logged already
        }
        int row = 0;
        if (y == 0) {
            memcpy(band, firstRow, stride);
            row = 1;
        }
        for (; row < count; ++row) {
            JSAMPROW target = band + row * stride;
            jpeg_read_scanlines(&info, &target, 1);
        }
        sink.bandWritten(y, count);
        y += count;
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

// ---- TIFF ----

struct TiffSource {
    const unsigned char* data;
    toff_t length;
    toff_t offset;
    char message[160];
};

tmsize_t tiffRead(thandle_t handle, void* buffer, tmsize_t size)
{
    TiffSource* source = static_cast<TiffSource*>(handle);
    if (size <= 0 || source->offset >= source->length) {
        return 0;
    }
    const toff_t count = std::min<toff_t>(static_cast<toff_t>(size), source->length - source->offset);
    memcpy(buffer, source->data + source->offset, count);
    source->offset += count;
    return static_cast<tmsize_t>(count);
}

tmsize_t tiffWrite(thandle_t /*handle*/, void* /*buffer*/, tmsize_t /*size*/)
{
    return 0;
}

toff_t tiffSeek(thandle_t handle, toff_t offset, int whence)
{
    TiffSource* source = static_cast<TiffSource*>(handle);
    toff_t base = whence == SEEK_CUR ? source->offset : whence == SEEK_END ? source->length : 0;
    // Seeking past the end is allowed; reads there give nothing.
    source->offset = base + offset;
    return source->offset;
}

int tiffClose(thandle_t /*handle*/)
{
    return 0;
}

toff_t tiffSize(thandle_t handle)
{
    return static_cast<TiffSource*>(handle)->length;
}

int tiffMap(thandle_t /*handle*/, void** /*base*/, toff_t* /*size*/)
{
    return 0;
}

void tiffUnmap(thandle_t /*handle*/, void* /*base*/, toff_t /*size*/) {}

int tiffError(TIFF* /*tiff*/, void* user, const char* module, const char* format, va_list arguments)
{
    TiffSource* source = static_cast<TiffSource*>(user);
    if (source->message[0] == '\0') {
        vsnprintf(source->message, sizeof(source->message), format, arguments);
    }
    return 1;
}

// The fax, JPEG and JBIG codecs only warn when a strip's or tile's data ends before its rows (a
// row cut short, a JPEG or JBIG image smaller than the unit), and hand back success with the
// rows they could not decode left as they were. Such a picture is refused as the other codecs'
// are, at the unit that falls short: taken, a few hundred bytes claiming 8192 x 8192 cost the
// whole picture's room and conversion.
bool endsBeforeItsRows(const char* warning)
{
    static const char* const kShortData[] = {"Premature EOF",
                                             "Premature EOL",
                                             "Improper JPEG strip/tile size",
                                             "Premature end of JPEG file",
                                             "premature end of data segment",
                                             "Only decoded"};
    return std::any_of(std::begin(kShortData), std::end(kShortData),
                       [&](const char* text) { return strstr(warning, text) != nullptr; });
}

int tiffWarning(TIFF* /*tiff*/, void* user, const char* /*module*/, const char* format, va_list arguments)
{
    TiffSource* source = static_cast<TiffSource*>(user);
    char warning[sizeof(source->message)];
    vsnprintf(warning, sizeof(warning), format, arguments);
    if (source->message[0] == '\0' && endsBeforeItsRows(warning)) {
        memcpy(source->message, warning, sizeof(warning));
    }
    return 1;
}

// A first read of a strip or tile decodes about this many bytes of it; a unit no larger is read
// whole, as libtiff reads it. A larger one is read again in prefixes four times as long, each
// from its start, until the whole unit is read: a header may claim a strip of 256 MiB over a few
// bytes that hold one row, and the room is then made only as the rows decode, at most four
// times what they hold, and the unit's rows are decoded about 1.33 times.
constexpr tmsize_t kFirstTiffRead = 256 * 1024;

// The most four rows of a strip or tile may take, the least a first read decodes: four rows of the
// widest picture at eight 16-bit samples a pixel take half of it. A header claiming rows longer
// (thousands of samples a pixel, a tile far wider than any picture) would have a few bytes of file
// make room for hundreds of megabytes before a row of it decodes.
constexpr tmsize_t kMostFourTiffRows = 8 * 1024 * 1024;

// Codecs that decode a whole strip or tile whatever part of it is asked for (one refuses a part
// outright): they read whole units.
bool decodesWholeUnits(TIFF* tiff)
{
    uint16_t compression = COMPRESSION_NONE;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_COMPRESSION, &compression);
    return compression == COMPRESSION_JBIG || compression == COMPRESSION_LERC;
}

// Room for a strip or tile as it decodes, zeroed when made as libtiff zeroes its own: a codec
// may write fewer bytes than it was asked for and still succeed. It comes from calloc, whose
// large blocks are fresh pages that cost nothing until written: a header may claim rows of
// thousands of samples a pixel, of which the data holds a few bytes.
class TiffUnit {
public:
    unsigned char* data() const { return m_bytes.get(); }

    // Decodes the first `rows` rows of strip or tile `unit` into the room (rows a multiple of 4,
    // or all the unit's). False when libtiff fails or has said why the data falls short (in the
    // source's message), or no room is left.
    bool read(TIFF* tiff, const TiffSource& source, bool tiled, uint32_t unit, uint32_t rows, bool whole)
    {
        const auto bytesOf = [&](uint32_t count) {
            return tiled ? TIFFVTileSize(tiff, count) : TIFFVStripSize(tiff, count);
        };
        // Rows in fours: a vertically subsampled picture's rows decode in twos or fours.
        const tmsize_t fourRows = whole ? 0 : bytesOf(4);
        uint32_t count = rows;
        if (fourRows > 0) {
            const tmsize_t fours = std::max<tmsize_t>(1, kFirstTiffRead / fourRows);
            count = std::min<uint32_t>(rows, 4 * static_cast<uint32_t>(fours));
        }
        for (;;) {
            const tmsize_t bytes = bytesOf(count);
            if (bytes <= 0 || !reserve(bytes)) {
                return false;
            }
            const tmsize_t read = tiled ? TIFFReadEncodedTile(tiff, unit, m_bytes.get(), bytes)
                                        : TIFFReadEncodedStrip(tiff, unit, m_bytes.get(), bytes);
            if (read != bytes || source.message[0] != '\0') {
                return false;
            }
            if (count == rows) {
                return true;
            }
            count = rows / 4 > count ? count * 4 : rows;
        }
    }

private:
    bool reserve(tmsize_t bytes)
    {
        if (bytes > m_capacity) {
            m_bytes.reset();
            m_bytes.reset(static_cast<unsigned char*>(calloc(static_cast<size_t>(bytes), 1)));
            m_capacity = m_bytes != nullptr ? bytes : 0;
        }
        return m_bytes != nullptr;
    }

    struct Free {
        void operator()(unsigned char* bytes) const { free(bytes); }
    };
    std::unique_ptr<unsigned char, Free> m_bytes;
    tmsize_t m_capacity = 0;
};

// Reads a picture libtiff's RGBA reader has begun on, a strip or a row of tiles at a time, and
// converts each with the reader's own routines into the picture, top row first, turned as
// libtiff turns it for a top-left raster. Each unit is read, and its room made, as its rows
// decode, and reading stops at the first that fails; the picture's room (the sink's, or one of
// its own when the sink takes bands) is made once the first unit has decoded.
class TiffRows {
public:
    TiffRows(TIFF* tiff, TIFFRGBAImage& image, TiffSource& source)
        : m_tiff(tiff), m_image(image), m_source(source), m_tiled(TIFFIsTiled(tiff) != 0)
    {
    }

    bool decode(TDImageBandSink& sink)
    {
        const uint32_t width = m_image.width;
        const uint32_t height = m_image.height;
        uint32_t unitWidth = width;
        uint32_t unitRows = height;
        if (m_tiled) {
            TIFFGetField(m_tiff, TIFFTAG_TILEWIDTH, &unitWidth);
            TIFFGetField(m_tiff, TIFFTAG_TILELENGTH, &unitRows);
        } else {
            TIFFGetFieldDefaulted(m_tiff, TIFFTAG_ROWSPERSTRIP, &unitRows);
            unitRows = std::min(unitRows, height);
        }
        // Separate planes: the colour channels' and then alpha's, grey and palette in one.
        const uint16_t photometric = m_image.photometric;
        const int colours = photometric == PHOTOMETRIC_MINISWHITE || photometric == PHOTOMETRIC_MINISBLACK ||
                                    photometric == PHOTOMETRIC_PALETTE
                                ? 1
                                : 3;
        const int planes = m_image.isContig ? 1 : colours + (m_image.alpha != 0 ? 1 : 0);
        const tmsize_t unitBytes = m_tiled ? TIFFTileSize(m_tiff) : TIFFStripSize(m_tiff);
        if (unitWidth == 0 || unitRows == 0 || unitBytes <= 0) {
            return fail("no strip or tile size");
        }
        if (static_cast<uint64_t>(unitBytes) * planes > static_cast<uint64_t>(kMaxImagePixels) * 4) {
            return fail("its strips or tiles are larger than a picture may be");
        }
        const bool whole = decodesWholeUnits(m_tiff);
        const tmsize_t fourRows = m_tiled ? TIFFVTileSize(m_tiff, 4) : TIFFVStripSize(m_tiff, 4);
        if (!whole && (fourRows <= 0 || fourRows > kMostFourTiffRows)) {
            char why[128];
            snprintf(why, sizeof(why), "four rows of a strip or tile would take %lld bytes, past %lld",
                     static_cast<long long>(fourRows), static_cast<long long>(kMostFourTiffRows));
            return fail(why);
        }
        const uint16_t orientation = m_image.orientation;
        const bool upward = orientation == ORIENTATION_BOTLEFT || orientation == ORIENTATION_LEFTBOT ||
                            orientation == ORIENTATION_BOTRIGHT || orientation == ORIENTATION_RIGHTBOT;
        const bool mirrored = orientation == ORIENTATION_TOPRIGHT || orientation == ORIENTATION_RIGHTTOP ||
                              orientation == ORIENTATION_BOTRIGHT || orientation == ORIENTATION_RIGHTBOT;
        // From the end of one row of a unit the routines write to the start of the next.
        const int32_t toSkew = upward ? -static_cast<int32_t>(unitWidth + width)
                                      : static_cast<int32_t>(width) - static_cast<int32_t>(unitWidth);
        for (uint32_t row = 0; row < height; row += unitRows) {
            const uint32_t rows = std::min(unitRows, height - row);
            const uint32_t y = upward ? height - 1 - row : row;  // where the unit's first row goes
            for (uint32_t column = 0; column < width; column += unitWidth) {
                for (int plane = 0; plane < planes; ++plane) {
                    const uint16_t sample = static_cast<uint16_t>(plane);
                    const uint32_t unit = m_tiled ? TIFFComputeTile(m_tiff, column, row, 0, sample)
                                                  : TIFFComputeStrip(m_tiff, row, sample);
                    TiffUnit& room = m_units[plane];
                    if (!room.read(m_tiff, m_source, m_tiled, unit, m_tiled ? unitRows : rows, whole)) {
                        return fail(room.data() == nullptr ? "out of memory" : "unreadable");
                    }
                }
                if (m_pixels == nullptr && !makeRoom(sink)) {
                    return false;
                }
                const uint32_t count = std::min(unitWidth, width - column);
                const int32_t fromSkew = static_cast<int32_t>(unitWidth - count);
                uint32_t* to = m_pixels + static_cast<size_t>(y) * width + column;
                if (m_image.isContig) {
                    m_image.put.contig(&m_image, to, column, y, count, rows, fromSkew, toSkew + fromSkew,
                                       m_units[0].data());
                } else {
                    unsigned char* colour = m_units[0].data();
                    m_image.put.separate(&m_image, to, column, y, count, rows, fromSkew, toSkew + fromSkew, colour,
                                         colours == 1 ? colour : m_units[1].data(),
                                         colours == 1 ? colour : m_units[2].data(),
                                         m_image.alpha != 0 ? m_units[colours].data() : nullptr);
                }
            }
        }
        if (mirrored) {
            for (uint32_t row = 0; row < height; ++row) {
                std::reverse(m_pixels + static_cast<size_t>(row) * width,
                             m_pixels + static_cast<size_t>(row + 1) * width);
            }
        }
        if (m_apart != nullptr) {
            return handOverInBands(m_apart.get(), static_cast<int>(width), static_cast<int>(height), sink);
        }
        sink.bandWritten(0, static_cast<int>(height));
        return true;
    }

private:
    bool makeRoom(TDImageBandSink& sink)
    {
        const int width = static_cast<int>(m_image.width);
        const int height = static_cast<int>(m_image.height);
        if (!sink.begin(width, height, m_image.alpha != 0)) {
            return false;  // the sink has logged already
        }
        unsigned char* pixels = nullptr;
        if (sink.bandRows() >= height) {
            pixels = sink.band(0, height);
        } else {
            m_apart.reset(allocateImagePixels(width, height, "TIFF image"));
            pixels = m_apart.get();
        }
        // The raster is one 32-bit word per pixel with R in the low byte: on this
        // little-endian machine that is R, G, B, A in memory. Alpha comes back associated.
        static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "TIFF rasters are read as little-endian words");
        m_pixels = reinterpret_cast<uint32_t*>(pixels);
        return m_pixels != nullptr;
    }

    bool fail(const char* why)
    {
        logMessage("TIFF image cannot be decoded: %s", m_source.message[0] != '\0' ? m_source.message : why);
        return false;
    }

    TIFF* m_tiff;
    TIFFRGBAImage& m_image;
    TiffSource& m_source;
    const bool m_tiled;
    TiffUnit m_units[4];
    std::unique_ptr<unsigned char[]> m_apart;  // the picture, when the sink takes it in bands
    uint32_t* m_pixels = nullptr;
};

bool decodeTIFF(const unsigned char* data, size_t length, const ImageSideLimit& limit, TDImageBandSink& sink)
{
    TiffSource source{data, static_cast<toff_t>(length), 0, ""};
    std::unique_ptr<TIFFOpenOptions, void (*)(TIFFOpenOptions*)> options(TIFFOpenOptionsAlloc(), TIFFOpenOptionsFree);
    if (!options) {
        logMessage("TIFF image: cannot start the decoder");
        return false;
    }
    TIFFOpenOptionsSetErrorHandlerExtR(options.get(), tiffError, &source);
    TIFFOpenOptionsSetWarningHandlerExtR(options.get(), tiffWarning, &source);
    TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(), kMaxImagePixels * 4);
    std::unique_ptr<TIFF, void (*)(TIFF*)> tiff(
        TIFFClientOpenExt("memory", "rm", &source, tiffRead, tiffWrite, tiffSeek, tiffClose, tiffSize, tiffMap,
                          tiffUnmap, options.get()),
        TIFFClose);
    uint32_t width = 0;
    uint32_t height = 0;
    if (tiff != nullptr && TIFFGetField(tiff.get(), TIFFTAG_IMAGEWIDTH, &width) != 0 &&
        TIFFGetField(tiff.get(), TIFFTAG_IMAGELENGTH, &height) != 0 &&
        !acceptImageSize(width, height, limit, "TIFF image")) {
        return false;
    }
    char reason[1024] = "";
    TIFFRGBAImage image;
    if (tiff == nullptr || TIFFRGBAImageOK(tiff.get(), reason) == 0 ||
        TIFFRGBAImageBegin(&image, tiff.get(), 1, reason) == 0) {
        logMessage("TIFF image cannot be decoded: %s",
                   source.message[0] != '\0' ? source.message : (reason[0] != '\0' ? reason : "unreadable"));
        return false;
    }
    image.req_orientation = ORIENTATION_TOPLEFT;
    const bool decoded = TiffRows(tiff.get(), image, source).decode(sink);
    TIFFRGBAImageEnd(&image);
    return decoded;
}

// ---- encoders ----

void pngWriteToString(png_structp png, png_bytep bytes, size_t count)
{
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(bytes), count);
}

void pngFlush(png_structp /*png*/) {}

}  // namespace

bool acceptImageSize(long width, long height, const ImageSideLimit& limit, const char* what)
{
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide || width * height > kMaxImagePixels) {
        logMessage("%s of %ld x %ld pixels is refused: sides must be 1 to %d and at most %ld pixels in all", what,
                   width, height, kMaxSide, kMaxImagePixels);
        return false;
    }
    if (width > limit.side || height > limit.side) {
        logMessage("%s of %ld x %ld pixels is refused: a side is past %ld, %s", what, width, height, limit.side,
                   limit.reason);
        return false;
    }
    return true;
}

unsigned char* allocateImagePixels(long width, long height, const char* what)
{
    if (!acceptImageSize(width, height, ImageSideLimit{}, what)) {
        return nullptr;
    }
    unsigned char* pixels = new (std::nothrow) unsigned char[static_cast<size_t>(width) * height * 4];
    if (pixels == nullptr) {
        logMessage("%s of %ld x %ld pixels: out of memory", what, width, height);
    }
    return pixels;
}

ImageKind sniffImageKind(const unsigned char* data, size_t length)
{
    static const unsigned char kPNG[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (data == nullptr) {
        return ImageKind::Unknown;
    }
    if (length >= sizeof(kPNG) && memcmp(data, kPNG, sizeof(kPNG)) == 0) {
        return ImageKind::PNG;
    }
    if (length >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) {
        return ImageKind::JPEG;
    }
    if (length >= 4 && (memcmp(data, "II*\0", 4) == 0 || memcmp(data, "MM\0*", 4) == 0)) {
        return ImageKind::TIFF;
    }
    if (length >= 12 && memcmp(data, "RIFF", 4) == 0 && memcmp(data + 8, "WEBP", 4) == 0) {
        return ImageKind::WebP;
    }
    return ImageKind::Unknown;
}

bool decodePlatformImage(const unsigned char* data, size_t length, const ImageSideLimit& limit, TDImageBandSink& sink)
{
    switch (sniffImageKind(data, length)) {
        case ImageKind::PNG:
            return decodePNG(data, length, limit, sink);
        case ImageKind::JPEG:
            return decodeJPEG(data, length, limit, sink);
        case ImageKind::TIFF:
            return decodeTIFF(data, length, limit, sink);
        default:
            logMessage("image data of %zu bytes is not PNG, JPEG, TIFF or WebP", length);
            return false;
    }
}

bool handOverInBands(const unsigned char* pixels, int width, int height, TDImageBandSink& sink)
{
    const size_t stride = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height;) {
        const int count = bandFrom(sink, y, height);
        unsigned char* band = sink.band(y, count);
        if (band == nullptr) {
            return false;
        }
        memcpy(band, pixels + y * stride, count * stride);
        sink.bandWritten(y, count);
        y += count;
    }
    return true;
}

bool encodePNG(const unsigned char* rgba, int width, int height, bool premultiplied, bool toRGB, std::string* out)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        logMessage("PNG encoding: cannot start the encoder");
        return false;
    }
    const int channels = toRGB ? 3 : 4;
    std::vector<unsigned char> row(static_cast<size_t>(width) * channels);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        logMessage("PNG encoding of %d x %d pixels failed", width, height);
        return false;
    }
    png_set_write_fn(png, out, pngWriteToString, pngFlush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 toRGB ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        const unsigned char* source = rgba + static_cast<size_t>(y) * width * 4;
        for (int x = 0; x < width; ++x, source += 4) {
            unsigned char* target = row.data() + static_cast<size_t>(x) * channels;
            const unsigned alpha = source[3];
            for (int c = 0; c < 3; ++c) {
                // A PNG stores straight colours; premultiplied ones are divided back out.
                target[c] = !toRGB && premultiplied && alpha != 0 && alpha != 255
                                ? static_cast<unsigned char>(std::min(255u, (source[c] * 255u + alpha / 2) / alpha))
                                : source[c];
            }
            if (!toRGB) {
                target[3] = source[3];
            }
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

bool encodeJPEG(const unsigned char* rgba, int width, int height, std::string* out)
{
    struct ErrorState {
        jpeg_error_mgr manager;
        jmp_buf jump;
    } state;
    jpeg_compress_struct info;
    info.err = jpeg_std_error(&state.manager);
    state.manager.error_exit = [](j_common_ptr common) {
        longjmp(reinterpret_cast<ErrorState*>(common->err)->jump, 1);
    };
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_create_compress(&info);
    if (setjmp(state.jump)) {
        jpeg_destroy_compress(&info);
        free(buffer);
        logMessage("JPEG encoding of %d x %d pixels failed", width, height);
        return false;
    }
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 4;
    info.in_color_space = JCS_EXT_RGBX;  // alpha is dropped
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 100, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<unsigned char*>(rgba) + static_cast<size_t>(info.next_scanline) * width * 4;
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    out->assign(reinterpret_cast<const char*>(buffer), size);
    free(buffer);
    return true;
}

}  // namespace tide
