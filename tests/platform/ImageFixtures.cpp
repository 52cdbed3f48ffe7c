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

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace tide::test {

namespace {

void appendToString(png_structp png, png_bytep bytes, size_t count)
{
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(bytes), count);
}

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

std::string makePNG(const PngSpec& spec)
{
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, appendToString, nullptr);
    png_set_IHDR(png, info, static_cast<png_uint_32>(spec.width), static_cast<png_uint_32>(spec.height), spec.bitDepth,
                 spec.colorType, spec.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!spec.paletteRGB.empty()) {
        std::vector<png_color> palette;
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
                row[bit / 8] |= static_cast<png_byte>(value << (8 - spec.bitDepth - bit % 8));
            }
        }
    }
    std::vector<png_bytep> pointers;
    for (auto& row : rows) {
        pointers.push_back(row.data());
    }
    png_write_image(png, pointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

std::string makeJPEG(int width, int height, const std::vector<uint8_t>& rgb, bool progressive, int quality)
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
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    if (progressive) {
        jpeg_simple_progression(&info);
    }
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<uint8_t*>(rgb.data()) + static_cast<size_t>(info.next_scanline) * width * 3;
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::string out(reinterpret_cast<const char*>(buffer), size);
    free(buffer);
    return out;
}

std::string makeWebP(int width, int height, const std::vector<uint8_t>& rgba, bool lossless)
{
    uint8_t* output = nullptr;
    const size_t size = lossless ? WebPEncodeLosslessRGBA(rgba.data(), width, height, width * 4, &output)
                                 : WebPEncodeRGBA(rgba.data(), width, height, width * 4, 80.0f, &output);
    std::string out(reinterpret_cast<const char*>(output), size);
    WebPFree(output);
    return out;
}

std::string makeTIFF(int width, int height, const std::vector<uint8_t>& samples, int channels)
{
    char path[] = "/tmp/harbour-tiff-XXXXXX";
    const int fd = mkstemp(path);
    close(fd);
    TIFF* tiff = TIFFOpen(path, "w");
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, height);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, channels);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 2);
    if (channels == 4) {
        const uint16_t extra[] = {EXTRASAMPLE_UNASSALPHA};
        TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, extra);
    }
    for (int y = 0; y < height; ++y) {
        TIFFWriteScanline(tiff, const_cast<uint8_t*>(samples.data()) + static_cast<size_t>(y) * width * channels,
                          static_cast<uint32_t>(y), 0);
    }
    TIFFClose(tiff);
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    unlink(path);
    return bytes.str();
}

std::vector<uint8_t> decodeJPEGRGB(const std::string& jpeg, int* width, int* height)
{
    jpeg_decompress_struct info;
    jpeg_error_mgr error;
    info.err = jpeg_std_error(&error);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(jpeg.data()), jpeg.size());
    jpeg_read_header(&info, TRUE);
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
            state = state * 1664525u + 1013904223u;
            uint8_t* p = out.data() + (static_cast<size_t>(y) * width + x) * 4;
            // Smooth gradients with a little noise, like a painted picture.
            p[0] = static_cast<uint8_t>(x * 255 / std::max(1, width - 1));
            p[1] = static_cast<uint8_t>(y * 255 / std::max(1, height - 1));
            p[2] = static_cast<uint8_t>((x + y) * 4 + (state >> 28));
            p[3] = static_cast<uint8_t>((x * 7 + y * 13) % 256);
        }
    }
    return out;
}

}  // namespace tide::test

// Fontconfig leaks a little while it parses its own configuration, once per process. The
// shared suppression file does not reach tests run under ctest (the folder tests' ENVIRONMENT
// property loses its second variable), so the binaries that render text carry this one.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}
