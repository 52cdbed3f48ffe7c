// Writes the image decoder's generated fuzz seeds:
//   make_image_seeds tests/fuzz/corpus
// fills corpus/image_decode/ with the regression inputs of pictures that cost far more than
// their bytes hold: a progressive JPEG whose many scans change nothing, WebP headers claiming a
// picture their data cannot hold, small PNGs, JPEGs and TIFFs claiming 8192 x 8192 (the TIFFs'
// strips or tiles holding a few pixels or rows), and 1 x 1 PNGs whose image data goes on for
// 10 MB past the row.
#include <png.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/platform/ImageFixtures.h"

using namespace tide::test;

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    // A lossless WebP's header claiming 8012 x 8201, kept with and without the file's own header.
    const std::string claimed = withClaimedSize(makeWebP(16, 8, patternRGBA(16, 8, 4), true), 8012, 8201);
    // Small files claiming 8192 x 8192 over a few pixels, through each decoder's path.
    const std::vector<EncodedPicture> claiming = claimingPictures(8192);
    const std::vector<EncodedPicture> tiffs = claimingTIFFs(8192);
    const std::pair<const char*, std::string> seeds[] = {
        // A flat picture at the game's cap in 256 scans, all but the first changing nothing.
        {"empty-scans-2048.jpg", makeJPEGInScans(2048, 2048, std::vector<uint8_t>(2048 * 2048 * 3, 128), 256)},
        {"header-claims-8012x8201.webp", claimed.substr(0, 31)},
        {"stream-claims-8012x8201.webp", claimed.substr(20, 16)},
        {"claims-8192x8192.png", claiming[0].bytes},
        {"claims-8192x8192-rgba.png", claiming[1].bytes},
        {"claims-8192x8192.jpg", claiming[2].bytes},
        {"claims-8192x8192-progressive.jpg", claiming[3].bytes},
        {"claims-8192x8192-deflate.tif", tiffs[0].bytes},
        // One strip, or one tile, of 8192 x 8192 whose data holds the first row alone, or 16 rows.
        {"first-row-of-8192x8192-grey.tif", tiffs[1].bytes},
        {"first-row-of-8192x8192-rgba.tif", tiffs[2].bytes},
        {"first-row-of-8192x8192-tile.tif", tiffs[3].bytes},
        {"16-rows-of-8192x8192-fax.tif", tiffs[4].bytes},
        {"16-rows-of-8192x8192-jpeg.tif", tiffs[5].bytes},
        {"16-rows-of-8192x8192-jbig.tif", tiffs[6].bytes},
        {"overflowing-1x1-rgba.png", overflowingPNG(PNG_COLOR_TYPE_RGB_ALPHA, false, 10 << 20, true)},
        {"overflowing-1x1-grey-endless.png", overflowingPNG(PNG_COLOR_TYPE_GRAY, false, 10 << 20, false)},
    };
    const std::filesystem::path folder = std::filesystem::path(argv[1]) / "image_decode";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    for (const auto& [name, bytes] : seeds) {
        std::ofstream out(folder / name, std::ios::binary);
        if (!(out << bytes)) {
            fprintf(stderr, "cannot write %s\n", (folder / name).c_str());
            return 1;
        }
    }
    return 0;
}
