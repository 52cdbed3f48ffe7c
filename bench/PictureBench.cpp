// Loading a picture file into a texture through the texture cache, on a headless GL view with
// the game's cap on picture sides: a PNG at the cap, one a pixel over it, and a decompression
// bomb (an 8 KiB 1-bit PNG of 8192 x 8192). For each, the time of one load and the memory it
// takes at its peak (the process's resident high-water mark over what it held before), also
// as a multiple of the texture's own size: a load holds the texture and as little beside it
// as it can, and a refused picture costs neither time nor memory. The bomb is also loaded
// once under the GL view's own limit alone, to show what the cap saves. And a JPEG at the cap
// whose 256 scans change nothing (a few kilobytes that would cost a pass over the picture per
// scan), refused part of the way through its scans, against a baseline JPEG of the same size.
// Last, pictures decoded by the image class alone with no cap set, each against a plain
// picture of its kind and about its file's size: 1 x 1 PNGs of 100 KiB (on the decoder's own
// path and through libpng) whose image data goes on for 100 MiB of zeros past the row, which is
// not inflated, and TIFFs of a few hundred bytes claiming 8192 x 8192 over one strip or tile
// holding 64 pixels or the first row, refused once the first part of the strip or tile read
// falls short, or in rows of 27977 samples a pixel (224 MiB a row), refused before any room is
// made for a row: their time against a plain 16 x 16 TIFF of the kind, and the memory one
// decode takes at its peak.
#include <benchmark/benchmark.h>
#include <png.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "bench/BenchRatios.h"
#include "bench/QuietLog.h"
#include "engine/core/TDDirector.h"
#include "engine/core/TDScene.h"
#include "engine/platform/TDEGLView.h"
#include "engine/platform/TDImage.h"
#include "engine/platform/linux/TDImageCodecs.h"
#include "engine/render/TDGLDirectorHost.h"
#include "engine/render/TDTexture2D.h"
#include "engine/render/TDTextureCache.h"
#include "shell/startup/AppDelegate.h"
#include "tests/platform/ImageFixtures.h"
#include "tests/support/TemporaryFolder.h"

namespace {

constexpr int kBombSide = 8192;
// The samples a pixel of a fuzz input whose every row claimed 224 MiB.
constexpr uint16_t kManySamples = 27977;
constexpr int kCap = AppDelegate::kMaxPictureSide;

// ---- memory ----

long statusKiB(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const size_t length = std::strlen(field);
    while (std::getline(status, line)) {
        if (line.compare(0, length, field) == 0) {
            return std::atol(line.c_str() + length);
        }
    }
    return -1;
}

// Starts the resident high-water mark again from what the process holds now.
bool resetPeak()
{
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return static_cast<bool>(clear);
}

// ---- pictures ----

void writePngRows(const std::string& path, int width, int height, int bitDepth, int colorType,
                  const std::vector<uint8_t>& row, bool varyRows)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), bitDepth, colorType,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<uint8_t> varied = row;
    for (int y = 0; y < height; ++y) {
        if (varyRows) {
            for (size_t i = 0; i < varied.size(); ++i) {
                varied[i] = static_cast<uint8_t>(row[i] + y / 4);
            }
        }
        png_write_row(png, varied.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
}

// Painted-looking RGBA art with soft alpha, side x side.
void writeArt(const std::string& path, int side)
{
    std::vector<uint8_t> row(static_cast<size_t>(side) * 4);
    for (int x = 0; x < side; ++x) {
        row[x * 4] = static_cast<uint8_t>(x / 3);
        row[x * 4 + 1] = static_cast<uint8_t>(x * 7);
        row[x * 4 + 2] = static_cast<uint8_t>(200 - x / 5);
        row[x * 4 + 3] = static_cast<uint8_t>(x < side / 2 ? 255 : x % 256);
    }
    writePngRows(path, side, side, 8, PNG_COLOR_TYPE_RGB_ALPHA, row, true);
}

// One bit a pixel, all zero: a few kilobytes that claim a 256 MiB picture.
void writeBomb(const std::string& path)
{
    writePngRows(path, kBombSide, kBombSide, 1, PNG_COLOR_TYPE_GRAY, std::vector<uint8_t>(kBombSide / 8, 0), false);
}

// A flat picture at the cap as a JPEG in one scan or in 256.
void writeFlatJPEG(const std::string& path, int scans)
{
    const std::vector<uint8_t> flat(static_cast<size_t>(kCap) * kCap * 3, 128);
    std::ofstream file(path, std::ios::binary);
    file << (scans == 1 ? tide::test::makeJPEG(kCap, kCap, flat, false)
                        : tide::test::makeJPEGInScans(kCap, kCap, flat, scans));
}

struct Pictures {
    std::string folder;
    std::string atCap;
    std::string oneOver;
    std::string bomb;
    std::string jpegAtCap;
    std::string jpegInEmptyScans;
};

const Pictures& pictures()
{
    static const Pictures made = [] {
        // Removed as the run ends.
        static const tide::test::TemporaryFolder folder("harbour-picture-bench-");
        Pictures p;
        p.folder = folder.path();
        p.atCap = p.folder + "/at_cap.png";
        p.oneOver = p.folder + "/one_over.png";
        p.bomb = p.folder + "/bomb.png";
        p.jpegAtCap = p.folder + "/at_cap.jpg";
        p.jpegInEmptyScans = p.folder + "/empty_scans.jpg";
        writeArt(p.atCap, kCap);
        writeArt(p.oneOver, kCap + 1);
        writeBomb(p.bomb);
        writeFlatJPEG(p.jpegAtCap, 1);
        writeFlatJPEG(p.jpegInEmptyScans, 256);
        return p;
    }();
    return made;
}

// ---- the engine on a headless view, kept for the whole run ----

void ensureView()
{
    static const bool ready = [] {
        tide::TDGLDirectorHost::install();
        tide::TDDirector* director = tide::TDDirector::sharedDirector();
        tide::TDEGLView* view = tide::TDEGLView::createHeadless(64, 64);
        if (view == nullptr) {
            std::abort();
        }
        director->setOpenGLView(view);
        director->runWithScene(tide::TDScene::create());
        director->mainLoop();
        tide::TDImage::setMaxPictureSide(kCap);
        return true;
    }();
    static_cast<void>(ready);
}

long fileBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    return static_cast<long>(file.tellg());
}

// Loads the file into a texture and drops it again, each iteration; counts the peak of one load.
void loadPicture(benchmark::State& state, const std::string& path, bool expectTexture)
{
    ensureView();
    QuietLog quiet;
    tide::TDTextureCache* cache = tide::TDTextureCache::sharedTextureCache();
    long peakKiB = 0;
    long textureKiB = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const long before = statusKiB("VmRSS:");
        const bool peakReset = resetPeak();
        state.ResumeTiming();
        tide::TDTexture2D* texture = cache->addImage(path.c_str());
        state.PauseTiming();
        if (!peakReset || before < 0) {
            state.SkipWithError("the resident high-water mark cannot be read here");
            break;
        }
        peakKiB = std::max(peakKiB, statusKiB("VmHWM:") - before);
        const bool loaded = texture != nullptr && texture->getName() != 0;
        if (loaded != expectTexture) {
            state.SkipWithError(expectTexture ? "the picture did not load" : "the picture was not refused");
            break;
        }
        if (loaded) {
            textureKiB = static_cast<long>(texture->getPixelsWide()) * texture->getPixelsHigh() * 4 / 1024;
        }
        cache->removeUnusedTextures();
        state.ResumeTiming();
    }
    state.counters["file_KiB"] = static_cast<double>(fileBytes(path)) / 1024;
    state.counters["peak_MiB"] = static_cast<double>(peakKiB) / 1024;
    if (textureKiB > 0) {
        state.counters["peak_per_texture"] = static_cast<double>(peakKiB) / static_cast<double>(textureKiB);
    }
}

void BM_PictureAtTheCap(benchmark::State& state)
{
    loadPicture(state, pictures().atCap, true);
}
BENCHMARK(BM_PictureAtTheCap)->Unit(benchmark::kMillisecond)->MinTime(0.5);

void BM_PictureOnePixelOverTheCap(benchmark::State& state)
{
    loadPicture(state, pictures().oneOver, false);
}
BENCHMARK(BM_PictureOnePixelOverTheCap)->Unit(benchmark::kMicrosecond)->MinTime(0.5);

void BM_PictureDecompressionBomb(benchmark::State& state)
{
    loadPicture(state, pictures().bomb, false);
}
BENCHMARK(BM_PictureDecompressionBomb)->Unit(benchmark::kMicrosecond)->MinTime(0.5);

// The same bomb under the GL view's own limit alone, as any picture was before the game set its
// cap: what the cap saves.
void BM_PictureDecompressionBombWithoutTheGamesCap(benchmark::State& state)
{
    ensureView();
    tide::TDImage::setMaxPictureSide(0);
    loadPicture(state, pictures().bomb, true);
    tide::TDImage::setMaxPictureSide(kCap);
}
BENCHMARK(BM_PictureDecompressionBombWithoutTheGamesCap)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_PictureJPEGAtTheCap(benchmark::State& state)
{
    loadPicture(state, pictures().jpegAtCap, true);
}
BENCHMARK(BM_PictureJPEGAtTheCap)->Unit(benchmark::kMillisecond)->MinTime(0.5);

void BM_PictureJPEGInEmptyScans(benchmark::State& state)
{
    loadPicture(state, pictures().jpegInEmptyScans, false);
}
BENCHMARK(BM_PictureJPEGInEmptyScans)->Unit(benchmark::kMillisecond)->MinTime(0.5);

// ---- pictures that cost more than they hold, decoded by the image class alone ----

struct SmallPictures {
    std::string rgbaPNG;
    std::string rgbaPNGGoingOn;
    std::string greyPNG;
    std::string greyPNGGoingOn;
    std::string tiff;
    std::string tiffClaiming;
    std::string rgbaTIFF;
    std::string greyTIFFFirstRow;
    std::string rgbaTIFFFirstRow;
    std::string tiledTIFFFirstRow;
    std::string tiffOfManySamples;
};

// Noise, which deflate cannot shrink: a file of about width x height x channels bytes.
std::string noisePNG(int width, int height, int colorType)
{
    tide::test::PngSpec spec;
    spec.width = width;
    spec.height = height;
    spec.colorType = colorType;
    uint32_t state = 11;
    const int channels = colorType == PNG_COLOR_TYPE_GRAY ? 1 : 4;
    for (int i = 0; i < width * height * channels; ++i) {
        state = state * 1664525u + 1013904223u;
        spec.samples.push_back(static_cast<uint16_t>(state >> 24));
    }
    return tide::test::makePNG(spec);
}

const SmallPictures& smallPictures()
{
    static const SmallPictures made = [] {
        SmallPictures p;
        constexpr size_t kGoingOn = size_t{100} << 20;
        p.rgbaPNG = noisePNG(160, 160, PNG_COLOR_TYPE_RGB_ALPHA);
        p.rgbaPNGGoingOn = tide::test::overflowingPNG(PNG_COLOR_TYPE_RGB_ALPHA, false, kGoingOn, true);
        p.greyPNG = noisePNG(320, 320, PNG_COLOR_TYPE_GRAY);
        p.greyPNGGoingOn = tide::test::overflowingPNG(PNG_COLOR_TYPE_GRAY, false, kGoingOn, true);
        p.tiff = tide::test::claimingDeflateTIFF(16, 16 * 16);
        p.tiffClaiming = tide::test::claimingDeflateTIFF(kBombSide, 64);
        p.rgbaTIFF = tide::test::claimingDeflateTIFF(16, 16 * 16, 4);
        p.greyTIFFFirstRow = tide::test::claimingDeflateTIFF(kBombSide, kBombSide);
        p.rgbaTIFFFirstRow = tide::test::claimingDeflateTIFF(kBombSide, kBombSide, 4);
        p.tiledTIFFFirstRow = tide::test::claimingDeflateTIFF(kBombSide, kBombSide, 1, true);
        p.tiffOfManySamples = tide::test::claimingSamplesTIFF(kBombSide, kManySamples);
        return p;
    }();
    return made;
}

bool decodeOnce(const std::string& bytes)
{
    tide::TDImage* image = new tide::TDImage();
    const bool decoded =
        image->initWithImageData(bytes.data(), static_cast<int>(bytes.size()), tide::ImageFormatUnknown);
    image->release();
    return decoded;
}

// Decodes the bytes each iteration with no cap on picture sides; counts the peak of one decode,
// made before the timed ones, where the resident high-water mark can be read.
void decodePicture(benchmark::State& state, const std::string& bytes, bool expectPixels)
{
    QuietLog quiet;
    const int cap = tide::TDImage::getMaxPictureSide();
    tide::TDImage::setMaxPictureSide(0);
    const long before = statusKiB("VmRSS:");
    if (before >= 0 && resetPeak()) {
        decodeOnce(bytes);
        state.counters["peak_MiB"] = static_cast<double>(statusKiB("VmHWM:") - before) / 1024;
    }
    for (auto _ : state) {
        if (decodeOnce(bytes) != expectPixels) {
            state.SkipWithError(expectPixels ? "the picture did not decode" : "the picture was not refused");
            break;
        }
    }
    tide::TDImage::setMaxPictureSide(cap);
    state.counters["file_KiB"] = static_cast<double>(bytes.size()) / 1024;
}

void BM_PicturePlainRGBAPNGOf100KiB(benchmark::State& state)
{
    decodePicture(state, smallPictures().rgbaPNG, true);
}
BENCHMARK(BM_PicturePlainRGBAPNGOf100KiB)->Unit(benchmark::kMicrosecond)->MinTime(0.5);

void BM_Picture1x1RGBAPNGGoingOn100MiB(benchmark::State& state)
{
    decodePicture(state, smallPictures().rgbaPNGGoingOn, true);
}
BENCHMARK(BM_Picture1x1RGBAPNGGoingOn100MiB)->Unit(benchmark::kMicrosecond)->MinTime(0.5);

void BM_PicturePlainGreyPNGOf100KiB(benchmark::State& state)
{
    decodePicture(state, smallPictures().greyPNG, true);
}
BENCHMARK(BM_PicturePlainGreyPNGOf100KiB)->Unit(benchmark::kMicrosecond)->MinTime(0.5);

void BM_Picture1x1GreyPNGGoingOn100MiB(benchmark::State& state)
{
    decodePicture(state, smallPictures().greyPNGGoingOn, true);
}
BENCHMARK(BM_Picture1x1GreyPNGGoingOn100MiB)->Unit(benchmark::kMicrosecond)->MinTime(0.5);

void BM_PicturePlain16x16TIFF(benchmark::State& state)
{
    decodePicture(state, smallPictures().tiff, true);
}
BENCHMARK(BM_PicturePlain16x16TIFF)->Unit(benchmark::kMicrosecond)->MinTime(0.5);

void BM_PictureTIFFClaiming8192Over64Pixels(benchmark::State& state)
{
    decodePicture(state, smallPictures().tiffClaiming, false);
}
BENCHMARK(BM_PictureTIFFClaiming8192Over64Pixels)->Unit(benchmark::kMicrosecond)->MinTime(0.5);

void BM_PictureGreyTIFFClaiming8192OverItsFirstRow(benchmark::State& state)
{
    decodePicture(state, smallPictures().greyTIFFFirstRow, false);
}
BENCHMARK(BM_PictureGreyTIFFClaiming8192OverItsFirstRow)->Unit(benchmark::kMicrosecond)->MinTime(0.5);

void BM_PictureTiledTIFFClaiming8192OverItsFirstRow(benchmark::State& state)
{
    decodePicture(state, smallPictures().tiledTIFFFirstRow, false);
}
BENCHMARK(BM_PictureTiledTIFFClaiming8192OverItsFirstRow)->Unit(benchmark::kMicrosecond)->MinTime(0.5);

void BM_PicturePlain16x16RGBATIFF(benchmark::State& state)
{
    decodePicture(state, smallPictures().rgbaTIFF, true);
}
BENCHMARK(BM_PicturePlain16x16RGBATIFF)->Unit(benchmark::kMicrosecond)->MinTime(0.5);

void BM_PictureRGBATIFFClaiming8192OverItsFirstRow(benchmark::State& state)
{
    decodePicture(state, smallPictures().rgbaTIFFFirstRow, false);
}
BENCHMARK(BM_PictureRGBATIFFClaiming8192OverItsFirstRow)->Unit(benchmark::kMicrosecond)->MinTime(0.5);

void BM_PictureTIFFClaiming8192InRowsOf27977Samples(benchmark::State& state)
{
    decodePicture(state, smallPictures().tiffOfManySamples, false);
}
BENCHMARK(BM_PictureTIFFClaiming8192InRowsOf27977Samples)->Unit(benchmark::kMicrosecond)->MinTime(0.5);

}  // namespace

HARBOUR_BENCH_RATIO("1x1 RGBA PNG of 100 KiB going on for 100 MiB vs a plain RGBA PNG of 100 KiB",
                    "BM_Picture1x1RGBAPNGGoingOn100MiB", "BM_PicturePlainRGBAPNGOf100KiB");
HARBOUR_BENCH_RATIO("1x1 grey PNG (libpng) of 100 KiB going on for 100 MiB vs a plain grey one of 100 KiB",
                    "BM_Picture1x1GreyPNGGoingOn100MiB", "BM_PicturePlainGreyPNGOf100KiB");
HARBOUR_BENCH_RATIO("TIFF of 134 bytes claiming 8192x8192, refused, vs a plain 16x16 one",
                    "BM_PictureTIFFClaiming8192Over64Pixels", "BM_PicturePlain16x16TIFF");
HARBOUR_BENCH_RATIO("grey TIFF of 154 bytes claiming 8192x8192, its strip holding row 0, refused, vs a plain 16x16 one",
                    "BM_PictureGreyTIFFClaiming8192OverItsFirstRow", "BM_PicturePlain16x16TIFF");
HARBOUR_BENCH_RATIO("grey TIFF of 166 bytes claiming 8192x8192, its tile holding row 0, refused, vs a plain 16x16 one",
                    "BM_PictureTiledTIFFClaiming8192OverItsFirstRow", "BM_PicturePlain16x16TIFF");
HARBOUR_BENCH_RATIO("RGBA TIFF of 195 bytes claiming 8192x8192, its strip holding row 0, refused, vs a plain 16x16 one",
                    "BM_PictureRGBATIFFClaiming8192OverItsFirstRow", "BM_PicturePlain16x16RGBATIFF");
HARBOUR_BENCH_RATIO("TIFF of 162 bytes claiming 8192x8192 of 27977 samples a pixel, refused, vs a plain 16x16 one",
                    "BM_PictureTIFFClaiming8192InRowsOf27977Samples", "BM_PicturePlain16x16TIFF");
HARBOUR_BENCH_COUNTER_BUDGET("peak memory of the grey TIFF claiming 8192x8192 over row 0, against 4 MiB",
                             "BM_PictureGreyTIFFClaiming8192OverItsFirstRow", "peak_MiB", 4, "MiB");
HARBOUR_BENCH_COUNTER_BUDGET("peak memory of the RGBA TIFF claiming 8192x8192 over row 0, against 4 MiB",
                             "BM_PictureRGBATIFFClaiming8192OverItsFirstRow", "peak_MiB", 4, "MiB");
HARBOUR_BENCH_RATIO("JPEG at the cap in 256 empty scans, refused, vs a baseline one", "BM_PictureJPEGInEmptyScans",
                    "BM_PictureJPEGAtTheCap");
HARBOUR_BENCH_BUDGET("JPEG of a few KiB at the cap in 256 empty scans", "BM_PictureJPEGInEmptyScans", 0.1);
