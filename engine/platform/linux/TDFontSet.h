#pragma once

#include <string>
#include <vector>

struct _FcConfig;

namespace tide {

// A font file and the family names it stands for.
struct TDFontFile {
    std::string path;
    std::vector<std::string> families;
};

// One face of a font file (a collection holds several).
struct TDFontFace {
    std::string file;
    int index = 0;
};

// The fonts text is drawn with: a fontconfig configuration of our own that holds just the
// listed files. The machine's configuration, its aliases, its other fonts, the locale and the
// user's font folders play no part, so every machine draws the same glyphs. The first file
// that loads is the set's default.
class TDFontSet {
public:
    // The game's fonts, the files scripts/deps.sh installs: every family name the code and
    // the layouts use has its row.
    static const std::vector<TDFontFile>& gameFonts();

    // Loads the files in order; each one that is missing or unreadable gets one log line and
    // the default stands in for its names.
    explicit TDFontSet(const std::vector<TDFontFile>& files);
    ~TDFontSet();
    TDFontSet(const TDFontSet&) = delete;
    TDFontSet& operator=(const TDFontSet&) = delete;

    // The face a family name stands for, compared as fontconfig compares families (case and
    // blanks aside); a name no row has draws with the default. False when no file loaded.
    bool resolve(const std::string& family, TDFontFace* face) const;

    // The faces of the set, in the order of the files, that have the character.
    std::vector<TDFontFace> facesWith(unsigned int character) const;

private:
    struct Loaded {
        TDFontFace face;
        std::vector<std::string> families;
    };

    _FcConfig* m_config = nullptr;
    std::vector<Loaded> m_loaded;
};

}  // namespace tide
