// text_probe OUT: draws a fixed set of texts, in every font name the game uses and one it does
// not, through the engine's text renderer and writes each bitmap's size and pixels to OUT. It
// prints the file the machine's own fontconfig configuration gives "Helvetica", so the test that
// runs it can tell which configuration was in force.
#include <fontconfig/fontconfig.h>

#include <cstdio>
#include <string>

#include "engine/platform/TDImage.h"
#include "engine/platform/linux/TDTextRenderer.h"

namespace {

std::string machineFileFor(const char* family)
{
    std::string file = "none";
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family));
    if (pattern == nullptr) {
        return file;
    }
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcChar8* path = nullptr;
    if (match != nullptr && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path != nullptr) {
        file = reinterpret_cast<const char*>(path);
    }
    if (match != nullptr) {
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return file;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: text_probe OUT\n");
        return 2;
    }
    std::FILE* out = std::fopen(argv[1], "wb");
    if (out == nullptr) {
        std::fprintf(stderr, "text_probe: cannot write %s\n", argv[1]);
        return 1;
    }
    const char* names[] = {
        "Helvetica",
        "Arial",
        "fonts/Arial.ttf",
        "DejaVu Sans",
        "tdbResources/font/DFFangYuanGB-W7.ttf",
        "Some Face Nobody Has",
    };
    // Digits and Latin as the badges and titles show them; a name in other scripts as a player
    // types it, which the fallback draws.
    const char* texts[] = {"1", "23", "456", "Isle 2", "Harbour Quay", "Sea Море 海港 みなと 항구"};
    int failures = 0;
    for (const char* name : names) {
        for (const char* text : texts) {
            for (int size : {20, 24}) {
                tide::TextBitmap bitmap;
                if (!tide::renderText(text, 0, 0, tide::kAlignCenter, name, size, &bitmap)) {
                    ++failures;
                    continue;
                }
                std::fprintf(out, "%s|%s|%d|%dx%d\n", name, text, size, bitmap.width, bitmap.height);
                std::fwrite(bitmap.pixels, 4, static_cast<size_t>(bitmap.width) * bitmap.height, out);
                delete[] bitmap.pixels;
            }
        }
    }
    std::fclose(out);
    std::printf("machine: %s\n", machineFileFor("Helvetica").c_str());
    return failures == 0 ? 0 : 1;
}
