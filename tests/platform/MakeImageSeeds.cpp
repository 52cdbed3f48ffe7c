// Writes the image decoder's generated fuzz seeds:
//   make_image_seeds tests/fuzz/corpus
// fills corpus/image_decode/ with the regression inputs of pictures that cost far more than
// their bytes hold: a progressive JPEG whose many scans change nothing, WebP headers claiming a
// picture their data cannot hold, and small files claiming 8192 x 8192.
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "tests/platform/ImageFixtures.h"

using namespace tide::test;

namespace {

bool g_failed = false;

void write(const std::string& folder, const std::string& name, const std::string& bytes)
{
    mkdir(folder.c_str(), 0755);
    std::ofstream out(folder + "/" + name, std::ios::binary);
    out << bytes;
    if (bytes.empty() || !out) {
        fprintf(stderr, "cannot write %s/%s\n", folder.c_str(), name.c_str());
        g_failed = true;
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    const std::string folder = std::string(argv[1]) + "/image_decode";
    // A flat 2048 x 2048 picture, the game's cap, in 256 scans of which all but the first
    // change nothing.
    write(folder, "empty-scans-2048.jpg", makeJPEGInScans(2048, 2048, std::vector<uint8_t>(2048 * 2048 * 3, 128), 256));
    // A lossless WebP's header claiming 8012 x 8201, with and without the file's own header.
    const std::string claimed = withClaimedSize(makeWebP(16, 8, patternRGBA(16, 8, 4), true), 8012, 8201);
    write(folder, "header-claims-8012x8201.webp", claimed.substr(0, 31));
    write(folder, "stream-claims-8012x8201.webp", claimed.substr(20, 16));
    // Small files claiming 8192 x 8192 over a few pixels.
    write(folder, "claims-8192x8192.png", withClaimedSize(greyPNG(1, 1, 90), 8192, 8192));
    write(folder, "claims-8192x8192.jpg",
          withClaimedSize(makeJPEG(16, 8, std::vector<uint8_t>(16 * 8 * 3, 90), false, 10), 8192, 8192));
    return g_failed ? 1 : 0;
}
