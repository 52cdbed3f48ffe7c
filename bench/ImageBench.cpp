// Decoding a 1024 x 1024 RGBA PNG and a 1024 x 1024 JPEG through the engine's image class,
// beside libpng and libjpeg called directly and stb_image, all in the same run. The engine
// adds premultiplication of PNG alpha to the bare decode; with it, it should stay within 1.05x
// of libpng. The game's own PNGs, the built bundle's small pictures, are timed against libpng
// too: a large synthetic picture alone does not show what the game's loads cost.
#include <benchmark/benchmark.h>

// clang-format off
#include <cstdio>
#include <jpeglib.h>
// clang-format on
#include <png.h>
#include <stb_image.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "bench/BenchRatios.h"
#include "bench/FixedAllocator.h"
#include "engine/platform/TDImage.h"
#include "engine/platform/linux/TDImageCodecs.h"

namespace {

// Each decode allocates and frees a 4 MiB picture (and the libraries their own rows).
HARBOUR_BENCH_FIXED_ALLOCATOR();

constexpr int kSide = 1024;

// Gradients, soft noise and varying alpha: a picture that compresses like painted art.
const std::vector<uint8_t>& picture()
{
    static const std::vector<uint8_t> pixels = [] {
        std::vector<uint8_t> out(static_cast<size_t>(kSide) * kSide * 4);
        uint32_t state = 7;
        for (int y = 0; y < kSide; ++y) {
            for (int x = 0; x < kSide; ++x) {
                state = state * 1664525u + 1013904223u;
                uint8_t* p = out.data() + (static_cast<size_t>(y) * kSide + x) * 4;
                p[0] = static_cast<uint8_t>(x / 4 + (state >> 29));
                p[1] = static_cast<uint8_t>(y / 4 + ((state >> 26) & 3));
                p[2] = static_cast<uint8_t>((x + y) / 8);
                p[3] = static_cast<uint8_t>(x < 512 ? 255 : (x * 3 + y) % 256);
            }
        }
        return out;
    }();
    return pixels;
}

const std::string& pngFile()
{
    static const std::string bytes = [] {
        std::string out;
        tide::encodePNG(picture().data(), kSide, kSide, false, false, &out);
        return out;
    }();
    return bytes;
}

const std::string& jpegFile()
{
    static const std::string bytes = [] {
        std::string out;
        tide::encodeJPEG(picture().data(), kSide, kSide, &out);
        return out;
    }();
    return bytes;
}

void measuredSteadily(benchmark::internal::Benchmark* benchmark)
{
    benchmark->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(5);
}

// The engine's decode of one file; false when it fails.
bool decodeWithEngine(const std::string& bytes)
{
    tide::TDImage* image = new tide::TDImage();
    const bool decoded =
        image->initWithImageData(bytes.data(), static_cast<int>(bytes.size()), tide::ImageFormatUnknown);
    benchmark::DoNotOptimize(image->getData());
    image->release();
    return decoded;
}

void decodeThroughEngine(benchmark::State& state, const std::string& bytes)
{
    for (auto _ : state) {
        if (!decodeWithEngine(bytes)) {
            state.SkipWithError("decode failed");
        }
    }
}

void decodeThroughStb(benchmark::State& state, const std::string& bytes)
{
    for (auto _ : state) {
        int width = 0;
        int height = 0;
        int channels = 0;
        stbi_uc* pixels = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                                                static_cast<int>(bytes.size()), &width, &height, &channels, 4);
        benchmark::DoNotOptimize(pixels);
        stbi_image_free(pixels);
    }
}

struct PngSource {
    const std::string* bytes;
    size_t offset;
};

void readPngBytes(png_structp png, png_bytep out, size_t count)
{
    PngSource* source = static_cast<PngSource*>(png_get_io_ptr(png));
    memcpy(out, source->bytes->data() + source->offset, count);
    source->offset += count;
}

void BM_ImageEnginePNG(benchmark::State& state)
{
    decodeThroughEngine(state, pngFile());
}
BENCHMARK(BM_ImageEnginePNG)->Apply(measuredSteadily);

// libpng's own read of a PNG of any kind into 8-bit RGBA rows, without premultiplication.
void decodeWithLibpng(const std::string& bytes)
{
    PngSource source{&bytes, 0};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_read_fn(png, &source, readPngBytes);
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    png_set_expand(png);
    png_set_scale_16(png);
    png_set_gray_to_rgb(png);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    unsigned char* pixels = new unsigned char[static_cast<size_t>(width) * height * 4];
    std::vector<png_bytep> rows(height);
    for (png_uint_32 y = 0; y < height; ++y) {
        rows[y] = pixels + static_cast<size_t>(y) * width * 4;
    }
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    benchmark::DoNotOptimize(pixels);
    delete[] pixels;
}

void BM_PeerLibpngPNG(benchmark::State& state)
{
    // Made before the timing starts, as the engine's side has it.
    const std::string& bytes = pngFile();
    for (auto _ : state) {
        decodeWithLibpng(bytes);
    }
}
BENCHMARK(BM_PeerLibpngPNG)->Apply(measuredSteadily);

void BM_PeerStbPNG(benchmark::State& state)
{
    decodeThroughStb(state, pngFile());
}
BENCHMARK(BM_PeerStbPNG)->Apply(measuredSteadily);

void BM_ImageEngineJPEG(benchmark::State& state)
{
    decodeThroughEngine(state, jpegFile());
}
BENCHMARK(BM_ImageEngineJPEG)->Apply(measuredSteadily);

// libjpeg's own decode of the same file straight into RGBA rows.
void BM_PeerLibjpegJPEG(benchmark::State& state)
{
    const std::string& bytes = jpegFile();
    for (auto _ : state) {
        jpeg_decompress_struct info;
        jpeg_error_mgr error;
        info.err = jpeg_std_error(&error);
        jpeg_create_decompress(&info);
        jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
        jpeg_read_header(&info, TRUE);
        info.out_color_space = JCS_EXT_RGBA;
        jpeg_start_decompress(&info);
        unsigned char* pixels = new unsigned char[static_cast<size_t>(info.output_width) * info.output_height * 4];
        while (info.output_scanline < info.output_height) {
            JSAMPROW row = pixels + static_cast<size_t>(info.output_scanline) * info.output_width * 4;
            jpeg_read_scanlines(&info, &row, 1);
        }
        jpeg_finish_decompress(&info);
        jpeg_destroy_decompress(&info);
        benchmark::DoNotOptimize(pixels);
        delete[] pixels;
    }
}
BENCHMARK(BM_PeerLibjpegJPEG)->Apply(measuredSteadily);

void BM_PeerStbJPEG(benchmark::State& state)
{
    decodeThroughStb(state, jpegFile());
}
BENCHMARK(BM_PeerStbJPEG)->Apply(measuredSteadily);

// ---- the game's own PNGs ----

// Every PNG of the built bundle (its resources, the shipped downloads, the common files), read once.
const std::vector<std::string>& bundlePNGs()
{
    static const std::vector<std::string> files = [] {
        std::vector<std::string> paths;
        std::error_code error;
        for (std::filesystem::recursive_directory_iterator it(HARBOUR_BUNDLE_DIR, error), end; !error && it != end;
             it.increment(error)) {
            if (it->is_regular_file() && it->path().extension() == ".png") {
                paths.push_back(it->path().string());
            }
        }
        std::sort(paths.begin(), paths.end());
        std::vector<std::string> out;
        for (const std::string& path : paths) {
            std::ifstream file(path, std::ios::binary);
            std::ostringstream bytes;
            bytes << file.rdbuf();
            out.push_back(bytes.str());
        }
        return out;
    }();
    return files;
}

// Decodes every PNG of the bundle each iteration; decode says whether one failed.
template <typename Decode>
void decodeBundlePNGs(benchmark::State& state, Decode decode)
{
    const std::vector<std::string>& files = bundlePNGs();
    if (files.empty()) {
        state.SkipWithError("no PNG under " HARBOUR_BUNDLE_DIR ": build the bundle first");
        return;
    }
    for (auto _ : state) {
        for (const std::string& bytes : files) {
            if (!decode(bytes)) {
                state.SkipWithError("decode failed");
            }
        }
    }
    state.counters["pictures"] = static_cast<double>(files.size());
}

void BM_ImageEngineBundlePNGs(benchmark::State& state)
{
    decodeBundlePNGs(state, decodeWithEngine);
}
BENCHMARK(BM_ImageEngineBundlePNGs)->Apply(measuredSteadily);

void BM_PeerLibpngBundlePNGs(benchmark::State& state)
{
    decodeBundlePNGs(state, [](const std::string& bytes) {
        decodeWithLibpng(bytes);
        return true;
    });
}
BENCHMARK(BM_PeerLibpngBundlePNGs)->Apply(measuredSteadily);

}  // namespace

HARBOUR_BENCH_RATIO("PNG 1024x1024 RGBA decode vs libpng", "BM_ImageEnginePNG", "BM_PeerLibpngPNG");
HARBOUR_BENCH_RATIO("PNG 1024x1024 RGBA decode vs stb_image", "BM_ImageEnginePNG", "BM_PeerStbPNG");
HARBOUR_BENCH_RATIO("JPEG 1024x1024 decode vs libjpeg", "BM_ImageEngineJPEG", "BM_PeerLibjpegJPEG");
HARBOUR_BENCH_RATIO("JPEG 1024x1024 decode vs stb_image", "BM_ImageEngineJPEG", "BM_PeerStbJPEG");
HARBOUR_BENCH_RATIO("PNG the bundle's own small pictures vs libpng", "BM_ImageEngineBundlePNGs",
                    "BM_PeerLibpngBundlePNGs");
