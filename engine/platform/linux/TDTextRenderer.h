#pragma once

#include <string>

namespace tide {

// System-font text for TDImage on Linux: FreeType draws, the game's own font set (TDFontSet)
// resolves font names, whatever fonts the machine has. Main thread only; the set is built at
// the first text and faces stay open for the life of the process.

// The font file (and face index) a name resolves to: the name's last path component
// without its extension is looked up as a family of the set, and a family it has no row for
// stands for the set's default. False when the set holds no font at all.
bool resolveFontFile(const char* fontName, std::string* file, int* faceIndex);

// Text drawn white on transparent black into width x height premultiplied RGBA pixels.
struct TextBitmap {
    unsigned char* pixels = nullptr;  // array new, owned by whoever takes it
    int width = 0;
    int height = 0;
};

// Renders text in a box (0 means as large as the text) with the one-byte alignment code.
// Lines break at "\n" and wrap at spaces (inside a word when it alone is too wide). A
// character the named font lacks is drawn from another font of the set that has it. False
// after a log line when there is no text, no font or nothing to draw into.
bool renderText(const char* text, int width, int height, int alignment, const char* fontName, int fontSize,
                TextBitmap* out);

}  // namespace tide
