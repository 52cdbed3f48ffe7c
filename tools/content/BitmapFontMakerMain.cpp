// bitmap-font-maker [--face NAME|FILE] [--size PIXELS] [--chars TEXT] [--page-width PIXELS]
// OUTPUT.fnt: renders a bitmap font (the .fnt description and its page OUTPUT.png beside
// it) from an installed face. The characters default to printable ASCII.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tools/content/BitmapFontMaker.h"

namespace {

int failWith(const std::string& message)
{
    std::fprintf(stderr, "bitmap-font-maker: %s\n", message.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    bmfont::FontSpec spec;
    spec.characters = bmfont::asciiCharacters();
    std::string output;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        const bool hasValue = i + 1 < argc;
        if (option == "--face" && hasValue) {
            spec.face = argv[++i];
        } else if (option == "--size" && hasValue) {
            spec.pixelSize = std::atoi(argv[++i]);
        } else if (option == "--chars" && hasValue) {
            spec.characters = argv[++i];
        } else if (option == "--page-width" && hasValue) {
            spec.pageWidth = std::atoi(argv[++i]);
        } else if (option.rfind("--", 0) != 0 && output.empty()) {
            output = option;
        } else {
            output.clear();
            break;
        }
    }
    if (output.empty() || spec.pixelSize <= 0 || spec.pageWidth <= 0) {
        return failWith(
            "usage: bitmap-font-maker [--face NAME|FILE] [--size PIXELS] [--chars TEXT] [--page-width PIXELS] "
            "OUTPUT.fnt");
    }
    const std::string error = bmfont::writeBitmapFont(spec, output);
    if (!error.empty()) {
        return failWith(output + ": " + error);
    }
    return 0;
}
