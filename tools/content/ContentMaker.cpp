/*
 * Carries out a finished scan: the sheets, pictures, fonts, sounds and rigs wished for are handed
 * to their writers with their paths under the bundle root. One failure does not stop the rest;
 * each is gathered with its path and whoever named it, so one run reports them together. Rigs
 * without a source are passed over here, because the scan has to report them first.
 */
#include "tools/content/ContentMaker.h"

#include "engine/core/linux/TDPlatformPaths.h"
#include "tools/content/BitmapFontMaker.h"
#include "tools/content/RigWriter.h"
#include "tools/content/ToneMaker.h"

namespace art {

namespace {

// The page a sheet's frames are drawn into: the sheet's name with ".png" for its extension.
std::string pageOfSheet(const std::string& sheetPath)
{
    // Only the last part of the path is searched for a dot, so "ui.v2/coins" becomes
    // "ui.v2/coins.png".
    const std::string base = baseName(sheetPath);
    const size_t dot = base.find_last_of('.');
    return sheetPath.substr(0, sheetPath.size() - base.size()) +
           (dot == std::string::npos ? base : base.substr(0, dot)) + ".png";
}

void note(std::vector<std::string>& problems, const std::string& path, const std::string& namedBy,
          const std::string& error)
{
    // An empty error means success and adds nothing, so a writer's result can be passed straight
    // in.
    if (!error.empty()) {
        problems.push_back(path + " (named by " + namedBy + "): " + error);
    }
}

}  // namespace

std::vector<std::string> makeContent(const ContentWishes& wishes, const std::string& bundleRoot)
{
    std::vector<std::string> problems;
    for (const auto& [path, sheet] : wishes.sheets) {
        const std::string page = pageOfSheet(path);
        // Both would write the same file. The sheet is given up, and the picture is still written
        // by the next loop.
        if (wishes.pictures.count(page) != 0) {
            problems.push_back(page + " is named as a picture (by " + wishes.pictures.at(page).namedBy +
                               ") and is the page of the sheet " + path + " (named by " + sheet.namedBy + ")");
            continue;
        }
        std::vector<SheetFrame> frames;
        for (const auto& [name, frame] : sheet.frames) {
            frames.push_back({name, frame.size, frame.look});
        }
        note(problems, path, sheet.namedBy, writeSpriteSheet(bundleRoot + path, frames));
    }
    for (const auto& [path, picture] : wishes.pictures) {
        note(problems, path, picture.namedBy, writePlaceholder(bundleRoot + path, path, picture.size, picture.look));
    }
    for (const auto& [path, font] : wishes.fonts) {
        bmfont::FontSpec spec;
        spec.face = font.face;
        spec.pixelSize = font.pixelSize;
        spec.characters = bmfont::asciiCharacters();
        // Large glyphs get a wider page: a size of 32 still uses 256, and 33 uses 512.
        spec.pageWidth = font.pixelSize > 32 ? 512 : 256;
        const std::string full = bundleRoot + path;
        const size_t slash = full.find_last_of('/');
        // A path without a slash, or with only a leading one, has no folder to make.
        if (slash != std::string::npos && slash > 0 && !tide::makeDirectories(full.substr(0, slash))) {
            note(problems, path, font.namedBy, "cannot make its folder");
            continue;
        }
        note(problems, path, font.namedBy, bmfont::writeBitmapFont(spec, full));
    }
    for (const auto& [path, sound] : wishes.sounds) {
        note(problems, path, sound.namedBy, writeTone(bundleRoot + path, path));
    }
    for (const auto& [path, rig] : wishes.rigs) {
        const auto source = wishes.rigSources.find(rig.name);
        if (source == wishes.rigSources.end()) {
            continue;  // the scan has reported it
        }
        note(problems, path, rig.namedBy, writeRig(source->second, bundleRoot + rig.folder));
    }
    for (const auto& [path, picture] : wishes.rigPictures) {
        const auto source = wishes.rigSources.find(picture.rig);
        // Passed over quietly for the same reason as a rig without a source.
        if (source != wishes.rigSources.end()) {
            note(problems, path, picture.namedBy, writeRigPicture(source->second, picture.picture, bundleRoot + path));
        }
    }
    return problems;
}

}  // namespace art
