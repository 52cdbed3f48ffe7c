/*
 * Writes a small resource root that a battle can be played from without the finished art. Layouts
 * and tables are linked in, while figures, shadow and backgrounds are generated: battleFigure
 * describes an animation, writeFigure stores it beside a sheet and a picture, and solidPng makes
 * the picture. useBuiltFigures runs after writeBattleResources and swaps the generated figures and
 * shadow for links to the built ones.
 */
#include "tests/battle/BattleFigures.h"

#include <png.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <utility>

#include "tests/platform/ImageFixtures.h"
#include "tests/render/HierarchiesTestSupport.h"

namespace tide::test {

namespace {

const char* const kTroops[] = {"troop_sword", "troop_spear", "troop_bow", "troop_cannon", "troop_kraken"};
const char* const kEffects[] = {"fx_none",     "fx_slash", "fx_thrust", "fx_arrow", "fx_shell",
                                "fx_tentacle", "fx_blast", "fx_screen", "fx_bolt",  "fx_spark"};
// The HUD reads its own effects from the bundle's animation folder.
const char* const kHudEffects[] = {"fx_transition", "fx_transition_2", "fx_start"};
const char* const kBackgrounds[] = {"fgb_001.jpg", "fgb_008.jpg", "fgb_012.jpg", "fgb_012_top.png"};

// Missing parent folders are made first, and an existing file is replaced.
void writeFile(const std::string& path, const std::string& bytes)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string solidPng(int width, int height, uint8_t red, uint8_t green, uint8_t blue)
{
    PngSpec picture;
    picture.width = width;
    picture.height = height;
    picture.colorType = PNG_COLOR_TYPE_RGBA;
    // Filled by doubling block copies: a sample at a time costs a battle test process a
    // noticeable share of its run under the sanitizers (the background is 960 x 640).
    const size_t total = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    picture.samples.resize(total);
    const uint16_t pixel[] = {red, green, blue, 255};
    size_t filled = std::min<size_t>(4, total);
    std::copy_n(pixel, filled, picture.samples.begin());
    while (filled < total) {
        // The last copy is cut to what is left. A 960 x 640 picture has 2457600 samples; 19
        // doublings fill 2097152, so the twentieth copy takes the remaining 360448. Source and
        // destination never overlap, because no copy is longer than the filled part.
        const size_t copied = std::min(filled, total - filled);
        std::copy_n(picture.samples.begin(), copied, picture.samples.begin() + static_cast<std::ptrdiff_t>(filled));
        filled += copied;
    }
    return makePNG(picture);
}

// runFrames: the length of "run", which an effect plays before it flies.
HierarchiesDescription battleFigure(unsigned runFrames)
{
    HierarchiesDescription figure;
    figure.frameRate = 10;
    figure.items = {{"body", 0, 0, -1}};
    figure.symbols = {{"part", 0}};
    const std::pair<const char*, unsigned> animations[] = {{"idle", 10},       {"atk", 8},  {"hit", 4}, {"die", 5},
                                                           {"run", runFrames}, {"run2", 5}, {"run3", 5}};
    unsigned first = 0;
    for (const auto& [name, frames] : animations) {
        figure.animations.push_back({name, first, first + frames - 1, std::string(name) == "idle"});
        first += frames;
    }
    // After the loop first holds the length of the whole timeline, 42 frames for a runFrames of 5,
    // so one key shows the body throughout.
    figure.layers = {{"body", {{0, static_cast<int>(first), false, {hierarchiesElement(0, -8, 0)}}}}};
    return figure;
}

// The sheet's one region carries the name of battleFigure's item, body, and covers the full 16 x
// 16 picture; the three have to change together.
void writeFigure(const std::string& folder, const std::string& name, const std::string& animation)
{
    writeFile(folder + name + ".sprites", hierarchiesSheetXml(name + ".png", 16, 16, {{"body", 0, 0, 16, 16}}));
    writeFile(folder + name + ".hanims", animation);
    writeFile(folder + name + ".png", solidPng(16, 16, 230, 200, 90));
}

}  // namespace

// builtBundle has to be absolute, because a relative link target is read from the link's own
// folder; storedTables is made absolute here for that reason. The two links must not exist yet, as
// making a link over an existing path throws.
void writeBattleResources(const std::string& bundle, const std::string& builtBundle, const std::string& storedTables)
{
    std::filesystem::create_directories(bundle + "res");
    std::filesystem::create_directories(bundle + "download");
    std::filesystem::create_directory_symlink(builtBundle + "res/tdb", bundle + "res/tdb");
    std::filesystem::create_directory_symlink(std::filesystem::absolute(storedTables), bundle + "download/data");

    const std::string animation = hierarchiesAnimationXml(battleFigure(5));
    for (const char* name : kTroops) {
        writeFigure(bundle + "download/troop_anim/", name, animation);
    }
    // An arrow's run and its 0.5 s flight (0.7 s) end before the archer's attack and well
    // within the second a phase may wait for its reports.
    const std::string effectAnimation = hierarchiesAnimationXml(battleFigure(2));
    for (const char* name : kEffects) {
        writeFigure(bundle + "download/troop_anim/", name, effectAnimation);
    }
    for (const char* name : kHudEffects) {
        writeFigure(bundle + "res/anim/", name, animation);
    }
    // The space before the extension is part of the file name, and useBuiltFigures spells it the
    // same way.
    writeFile(bundle + "game_common/touying .png", solidPng(8, 4, 40, 40, 40));
    // Made once: every battle test writes the same backgrounds.
    static const std::string field = solidPng(960, 640, 40, 120, 60);
    for (const char* background : kBackgrounds) {
        // The .jpg names receive PNG bytes as well, so they need a reader that goes by content and
        // not by extension.
        writeFile(bundle + "game_common/" + background, field);
    }
}

void useBuiltFigures(const std::string& bundle, const std::string& builtBundle)
{
    namespace fs = std::filesystem;
    // A link can only be made on a free path, so the written folder goes first. remove_all does
    // not follow links, so a repeated call deletes the link and not the built figures.
    for (const char* folder : {"download/troop_anim", "res/anim"}) {
        fs::remove_all(bundle + folder);
        fs::create_directory_symlink(builtBundle + folder, bundle + folder);
    }
    const std::string shadow = "game_common/touying .png";
    fs::remove(bundle + shadow);
    fs::create_symlink(builtBundle + shadow, bundle + shadow);
}

}  // namespace tide::test
