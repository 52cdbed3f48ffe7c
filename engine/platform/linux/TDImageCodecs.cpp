#include "engine/platform/linux/TDImageCodecs.h"

// clang-format off
#include <cstdio>  // jpeglib.h needs FILE first
#include <jpeglib.h>
// clang-format on
#include <png.h>
#include <tiffio.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <csetjmp>
#include <cstdarg>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "engine/base/TDLog.h"

namespace tide {

namespace {

constexpr int kMaxSide = 65535;
// A real progressive JPEG has about ten scans; a crafted one could have thousands of
// empty ones, each costing a pass over the whole coefficient buffer.
constexpr int kMaxJpegScans = 256;

// c x a / 255 rounded to nearest, as a premultiplying bitmap context draws it. For bytes,
// ((c x a + 128) x 257) >> 16 is exactly that, without a division.
inline unsigned char premultipliedChannel(unsigned colour, unsigned alpha)
{
    return static_cast<unsigned char>(((colour * alpha + 128) * 257) >> 16);
}

// Multiplies the colours of count RGBA pixels by their alpha. Alpha itself is multiplied by
// 255, which leaves it as it is, so that four pixels go through the same operations at once.
void premultiply(unsigned char* pixels, size_t count)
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
        unsigned char* at = pixels + i * 4;
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        // Four opaque pixels stay as they are; painted art has whole areas of them.
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_or_si128(bytes, colourBytes), opaque)) == 0xFFFF) {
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
        _mm_storeu_si128(reinterpret_cast<__m128i*>(at), _mm_packus_epi16(low, high));
    }
#endif
    for (; i < count; ++i) {
        unsigned char* pixel = pixels + i * 4;
        const unsigned alpha = pixel[3];
        pixel[0] = premultipliedChannel(pixel[0], alpha);
        pixel[1] = premultipliedChannel(pixel[1], alpha);
        pixel[2] = premultipliedChannel(pixel[2], alpha);
    }
}

// The rows of the next band from firstRow on: as many as the sink takes, at least one.
int bandFrom(const TDImageBandSink& sink, int firstRow, int height)
{
    const int most = sink.bandRows();
    return std::max(1, std::min(most, height - firstRow));
}

// ---- PNG ----

// Everything the error path reads after a longjmp lives here, in memory.
struct PngState {
    const unsigned char* data;
    size_t length;
    size_t offset;
    unsigned char* pixels;
    char message[128];
};

void pngRead(png_structp png, png_bytep out, size_t count)
{
    PngState* state = static_cast<PngState*>(png_get_io_ptr(png));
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

bool decodePNG(const unsigned char* data, size_t length, const ImageSideLimit& limit, TDImageBandSink& sink)
{
    PngState state{data, length, 0, nullptr, ""};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &state, pngError, pngWarning);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (info == nullptr) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        logMessage("PNG image: cannot start the decoder");
        return false;
    }
    std::vector<png_bytep> rows;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        delete[] state.pixels;
        if (state.message[0] != '\0') {
            logMessage("PNG image cannot be decoded: %s", state.message);
        }
        return false;
    }
    png_set_read_fn(png, &state, pngRead);
    png_set_user_limits(png, kMaxSide, kMaxSide);
    png_read_info(png, info);

    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    if (!acceptImageSize(width, height, limit, "PNG image")) {
        state.message[0] = '\0';  // logged already
        png_longjmp(png, 1);
    }
    const int bitDepth = png_get_bit_depth(png, info);
    const int colorType = png_get_color_type(png, info);
    const bool hasTransparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    const bool alpha = (colorType & PNG_COLOR_MASK_ALPHA) != 0 || hasTransparency;
    const bool interlaced = png_get_interlace_type(png, info) != PNG_INTERLACE_NONE;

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
    if (interlaced) {
        // Each pass writes rows all over the picture: it is read whole, into the sink's own
        // rows when it takes the whole picture as one band.
        const bool whole = sink.bandRows() >= rowCount;
        unsigned char* pixels = whole ? sink.band(0, rowCount) : allocateImagePixels(width, height, "PNG image");
        if (pixels == nullptr) {
            state.message[0] = '\0';  // the allocation has logged already
            png_longjmp(png, 1);
        }
        if (!whole) {
            state.pixels = pixels;
        }
        rows.resize(height);
        for (png_uint_32 y = 0; y < height; ++y) {
            rows[y] = pixels + y * stride;
        }
        png_read_image(png, rows.data());
        if (alpha) {
            premultiply(pixels, static_cast<size_t>(width) * height);
        }
        if (whole) {
            sink.bandWritten(0, rowCount);
        } else {
            handOverInBands(pixels, static_cast<int>(width), rowCount, sink);
        }
    } else {
        for (int y = 0; y < rowCount;) {
            const int count = bandFrom(sink, y, rowCount);
            unsigned char* band = sink.band(y, count);
            for (int row = 0; row < count; ++row) {
                // Each row is premultiplied while the decoder's writes are still in the cache.
                png_read_row(png, band + row * stride, nullptr);
                if (alpha) {
                    premultiply(band + row * stride, width);
                }
            }
            sink.bandWritten(y, count);
            y += count;
        }
    }
    // Reading to the end checks the trailing chunks' checksums and that the file is whole.
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    delete[] state.pixels;
    return true;
}

// ---- JPEG ----

struct JpegState {
    jpeg_error_mgr manager;
    jpeg_progress_mgr progress;
    jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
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

void jpegProgress(j_common_ptr info)
{
    j_decompress_ptr decompress = reinterpret_cast<j_decompress_ptr>(info);
    if (decompress->input_scan_number > kMaxJpegScans) {
        JpegState* state = reinterpret_cast<JpegState*>(info->err);
        snprintf(state->message, sizeof(state->message), "more than %d scans", kMaxJpegScans);
        longjmp(state->jump, 1);
    }
}

bool decodeJPEG(const unsigned char* data, size_t length, const ImageSideLimit& limit, TDImageBandSink& sink)
{
    JpegState state;
    state.message[0] = '\0';
    jpeg_decompress_struct info;
    info.err = jpeg_std_error(&state.manager);
    state.manager.error_exit = jpegErrorExit;
    state.manager.emit_message = jpegEmitMessage;
    state.progress.progress_monitor = jpegProgress;
    jpeg_create_decompress(&info);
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
    info.out_color_space = JCS_EXT_RGBA;  // alpha filled with 255 by the decoder
    jpeg_calc_output_dimensions(&info);
    const int width = static_cast<int>(info.output_width);
    const int height = static_cast<int>(info.output_height);
    if (!sink.begin(width, height, false)) {
        longjmp(state.jump, 1);  // the sink has logged already
    }
    jpeg_start_decompress(&info);
    if (info.output_components != 4) {
        snprintf(state.message, sizeof(state.message), "unexpected %d components", info.output_components);
        longjmp(state.jump, 1);
    }
    const size_t stride = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height;) {
        const int count = bandFrom(sink, y, height);
        unsigned char* band = sink.band(y, count);
        for (int row = 0; row < count; ++row) {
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

int tiffWarning(TIFF* /*tiff*/, void* /*user*/, const char* /*module*/, const char* /*format*/, va_list /*arguments*/)
{
    return 1;
}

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
    bool begun = false;
    std::unique_ptr<unsigned char[]> apart;  // the picture, when the sink takes it in bands
    bool ok = tiff != nullptr && TIFFRGBAImageOK(tiff.get(), reason) != 0 &&
              (begun = TIFFRGBAImageBegin(&image, tiff.get(), 0, reason) != 0);
    if (ok) {
        const int rows = static_cast<int>(image.height);
        if (!sink.begin(static_cast<int>(image.width), rows, image.alpha != 0)) {
            TIFFRGBAImageEnd(&image);
            return false;  // the sink has logged already
        }
        unsigned char* pixels = nullptr;
        if (sink.bandRows() >= rows) {
            pixels = sink.band(0, rows);
        } else {
            apart.reset(allocateImagePixels(image.width, image.height, "TIFF image"));
            pixels = apart.get();
        }
        if (pixels == nullptr) {
            TIFFRGBAImageEnd(&image);
            return false;
        }
        image.req_orientation = ORIENTATION_TOPLEFT;
        // The raster is one 32-bit word per pixel with R in the low byte: on this
        // little-endian machine that is R, G, B, A in memory. Alpha comes back associated.
        static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "TIFF rasters are read as little-endian words");
        ok = TIFFRGBAImageGet(&image, reinterpret_cast<uint32_t*>(pixels), image.width, image.height) != 0 &&
             source.message[0] == '\0';
    }
    if (begun) {
        TIFFRGBAImageEnd(&image);
    }
    if (!ok) {
        logMessage("TIFF image cannot be decoded: %s",
                   source.message[0] != '\0' ? source.message : (reason[0] != '\0' ? reason : "unreadable"));
        return false;
    }
    if (apart != nullptr) {
        handOverInBands(apart.get(), static_cast<int>(image.width), static_cast<int>(image.height), sink);
    } else {
        sink.bandWritten(0, static_cast<int>(image.height));
    }
    return true;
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

void handOverInBands(const unsigned char* pixels, int width, int height, TDImageBandSink& sink)
{
    const size_t stride = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height;) {
        const int count = bandFrom(sink, y, height);
        memcpy(sink.band(y, count), pixels + y * stride, count * stride);
        sink.bandWritten(y, count);
        y += count;
    }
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
