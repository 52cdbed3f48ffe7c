// content-maker CONTENT_DIR BUNDLE_DIR [STAMP]: reads the layout sources, the design tables and
// the lists of content/ and writes under the resource root every placeholder picture, sprite
// sheet, bitmap font and tone they name. Stops with a message on the first kind of mistake; the
// stamp (when given) is written only after everything was made.
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/linux/TDAtomicWrite.h"
#include "tools/content/ContentMaker.h"
#include "tools/content/ContentScan.h"

int main(int argc, char** argv)
{
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: content-maker CONTENT_DIR BUNDLE_DIR [STAMP]\n");
        return 2;
    }
    std::string bundle = argv[2];
    if (bundle.back() != '/') {
        bundle += '/';
    }
    const art::ContentWishes wishes = art::scanContent(argv[1]);
    for (const std::string& note : wishes.notes) {
        std::fprintf(stderr, "content-maker: note: %s\n", note.c_str());
    }
    std::vector<std::string> problems = wishes.problems;
    if (problems.empty()) {
        problems = art::makeContent(wishes, bundle);
    }
    for (const std::string& problem : problems) {
        std::fprintf(stderr, "content-maker: %s\n", problem.c_str());
    }
    if (!problems.empty()) {
        return 1;
    }
    std::printf("content-maker: %zu pictures, %zu sheets, %zu fonts, %zu sounds, %zu rigs\n", wishes.pictures.size(),
                wishes.sheets.size(), wishes.fonts.size(), wishes.sounds.size(), wishes.rigs.size());
    if (argc == 4 && !tide::writeFileAtomically(argv[3], "made\n")) {
        return 1;
    }
    return 0;
}
