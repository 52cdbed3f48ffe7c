#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace bmfont {

// What to make: a face (a family name of the game's font set, or a font file), a size in pixels
// and the characters, as UTF-8 text (each character once, in any order).
struct FontSpec {
    std::string face = "DejaVu Sans";
    int pixelSize = 32;
    std::string characters;
    // Width of the page image in pixels; its height is the smallest power of two that holds
    // every glyph.
    int pageWidth = 256;
    // Empty pixels around every glyph in the page.
    int padding = 1;
};

// Printable ASCII, space to tilde.
std::string asciiCharacters();

struct BitmapFont {
    // The text description: info, common, page, chars, one char line per character,
    // kernings and one kerning line per pair the face kerns.
    std::string fnt;
    int pageWidth = 0;
    int pageHeight = 0;
    // pageWidth x pageHeight pixels, first row first: white, the glyphs' coverage in alpha.
    std::vector<uint8_t> pagePixels;
    // Empty on success.
    std::string error;
    bool ok() const { return error.empty(); }
};

// Renders the glyphs with FreeType and lays them out in one page named pageFileName (the
// name the page line gives). Fails for a face that cannot be opened, a character the face
// lacks or a glyph wider than the page.
BitmapFont makeBitmapFont(const FontSpec& spec, const std::string& pageFileName);

// Writes fntPath and its page beside it (the same name ending in ".png"); empty on success,
// else what went wrong.
std::string writeBitmapFont(const FontSpec& spec, const std::string& fntPath);

}  // namespace bmfont
