#include "engine/platform/linux/TDFontSet.h"

#include <fontconfig/fontconfig.h>

#include "base/TDLog.h"

namespace tide {

namespace {

// Family names compare as fontconfig compares them: blanks and ASCII case aside.
std::string familyKey(const std::string& family)
{
    std::string key;
    for (const char c : family) {
        if (c != ' ') {
            key += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        }
    }
    return key;
}

std::string joined(const std::vector<std::string>& names)
{
    std::string text;
    for (const std::string& name : names) {
        text += (text.empty() ? "\"" : ", \"") + name + "\"";
    }
    return text;
}

}  // namespace

const std::vector<TDFontFile>& TDFontSet::gameFonts()
{
    // Every name drew DejaVu Sans on the machines the game's pictures were made on, so every
    // name still does; the layouts name the round face by its file.
    static const std::vector<TDFontFile> files = {
        {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", {"DejaVu Sans", "Helvetica", "Arial", "DFFangYuanGB-W7"}},
        // Only for the Chinese, Japanese and Korean characters DejaVu lacks.
        {"/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", {}},
    };
    return files;
}

TDFontSet::TDFontSet(const std::vector<TDFontFile>& files)
{
    // A configuration of our own, never the machine's: nothing is read from its files or its
    // environment, and a root folder it might name does not move our paths.
    m_config = FcConfigCreate();
    if (m_config == nullptr) {
        logMessage("fonts: no fontconfig configuration can be made; text cannot be drawn");
        return;
    }
    FcConfigSetSysRoot(m_config, nullptr);
    std::vector<const TDFontFile*> missing;
    for (const TDFontFile& file : files) {
        FcFontSet* fonts = FcConfigGetFonts(m_config, FcSetApplication);
        const int before = fonts != nullptr ? fonts->nfont : 0;
        const bool added = FcConfigAppFontAddFile(m_config, reinterpret_cast<const FcChar8*>(file.path.c_str()));
        fonts = FcConfigGetFonts(m_config, FcSetApplication);
        FcChar8* path = nullptr;
        if (!added || fonts == nullptr || fonts->nfont <= before ||
            FcPatternGetString(fonts->fonts[before], FC_FILE, 0, &path) != FcResultMatch || path == nullptr) {
            missing.push_back(&file);
            continue;
        }
        // The file's first face, which is what a family name of it stands for.
        Loaded loaded;
        loaded.face.file = reinterpret_cast<const char*>(path);
        FcPatternGetInteger(fonts->fonts[before], FC_INDEX, 0, &loaded.face.index);
        loaded.families = file.families;
        m_loaded.push_back(loaded);
    }
    for (const TDFontFile* file : missing) {
        if (m_loaded.empty()) {
            logMessage("fonts: cannot load \"%s\"; no font is left to draw text with", file->path.c_str());
        } else if (file->families.empty()) {
            logMessage("fonts: cannot load \"%s\"", file->path.c_str());
        } else {
            logMessage("fonts: cannot load \"%s\"; its names (%s) draw with \"%s\"", file->path.c_str(),
                       joined(file->families).c_str(), m_loaded.front().face.file.c_str());
        }
    }
}

TDFontSet::~TDFontSet()
{
    if (m_config != nullptr) {
        FcConfigDestroy(m_config);
    }
}

bool TDFontSet::resolve(const std::string& family, TDFontFace* face) const
{
    if (m_loaded.empty()) {
        return false;
    }
    const std::string key = familyKey(family);
    for (const Loaded& loaded : m_loaded) {
        for (const std::string& name : loaded.families) {
            if (familyKey(name) == key) {
                *face = loaded.face;
                return true;
            }
        }
    }
    *face = m_loaded.front().face;
    return true;
}

std::vector<TDFontFace> TDFontSet::facesWith(unsigned int character) const
{
    std::vector<TDFontFace> faces;
    FcFontSet* fonts = m_config != nullptr ? FcConfigGetFonts(m_config, FcSetApplication) : nullptr;
    for (int i = 0; fonts != nullptr && i < fonts->nfont; ++i) {
        FcCharSet* has = nullptr;
        FcChar8* path = nullptr;
        TDFontFace face;
        if (FcPatternGetCharSet(fonts->fonts[i], FC_CHARSET, 0, &has) != FcResultMatch ||
            !FcCharSetHasChar(has, character) ||
            FcPatternGetString(fonts->fonts[i], FC_FILE, 0, &path) != FcResultMatch || path == nullptr) {
            continue;
        }
        FcPatternGetInteger(fonts->fonts[i], FC_INDEX, 0, &face.index);
        face.file = reinterpret_cast<const char*>(path);
        faces.push_back(face);
    }
    return faces;
}

}  // namespace tide
