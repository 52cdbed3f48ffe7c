#include "tools/content/PlaceholderArt.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/core/TypeInfo.h"
#include "engine/platform/TDImage.h"
#include "engine/platform/linux/TDAtomicWrite.h"
#include "engine/platform/linux/TDPlatformPaths.h"
#include "engine/platform/linux/TDTextRenderer.h"

namespace art {

namespace {

constexpr char kLabelFace[] = "DejaVu Sans";
constexpr int kDesignWidth = 960;
constexpr int kDesignHeight = 640;
constexpr int kDefaultSide = 96;
constexpr int kSheetPadding = 1;
constexpr int kMaxPageSide = 4096;

std::string lowerCase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string withoutExtension(const std::string& name)
{
    const size_t dot = name.find_last_of('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

bool contains(const std::string& text, const char* word)
{
    return text.find(word) != std::string::npos;
}

// The side N of an "xN" suffix or word ("gold_x30", "iconx50"), or 0.
int squareSide(const std::string& stem)
{
    for (size_t at = stem.find('x'); at != std::string::npos; at = stem.find('x', at + 1)) {
        size_t end = at + 1;
        while (end < stem.size() && std::isdigit(static_cast<unsigned char>(stem[end])) != 0) {
            ++end;
        }
        const bool wordEnds = end == stem.size() || stem[end] == '_' || stem[end] == '-';
        if (end > at + 1 && end - at <= 4 && wordEnds) {
            return std::atoi(stem.substr(at + 1, end - at - 1).c_str());
        }
    }
    return 0;
}

// A parent folder of path, created when missing; false when it cannot be.
bool makeParentFolder(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos || slash == 0 || tide::makeDirectories(path.substr(0, slash));
}

uint8_t scaled(uint8_t value, float factor)
{
    return static_cast<uint8_t>(std::lround(std::min(255.0f, value * factor)));
}

// The base name's text in small type along the box's top left, in black or white: the
// middle stays clear for the titles and labels that screens draw over their pictures.
void writeName(const std::string& name, int width, int height, const Rgb& fill, std::vector<uint8_t>& pixels)
{
    const int margin = std::max(2, std::min(width, height) / 16);
    const int boxWidth = width - 2 * margin;
    const int boxHeight = height - 2 * margin;
    const std::string text = withoutExtension(baseName(name));
    if (boxWidth < 12 || boxHeight < 8 || text.empty()) {
        return;
    }
    const float byWidth = static_cast<float>(boxWidth) / (0.62f * static_cast<float>(text.size()));
    const float byHeight = static_cast<float>(boxHeight) * 0.45f;
    const int fontSize = std::max(7, std::min(13, static_cast<int>(std::min(byWidth, byHeight))));
    tide::TextBitmap bitmap;
    if (!tide::renderText(text.c_str(), boxWidth, boxHeight, tide::kAlignTopLeft, kLabelFace, fontSize, &bitmap)) {
        return;
    }
    const bool dark = 0.299f * fill.r + 0.587f * fill.g + 0.114f * fill.b > 150.0f;
    const float ink = dark ? 0.0f : 255.0f;
    for (int row = 0; row < bitmap.height && row + margin < height; ++row) {
        for (int column = 0; column < bitmap.width && column + margin < width; ++column) {
            const float coverage = bitmap.pixels[(static_cast<size_t>(row) * bitmap.width + column) * 4 + 3] / 255.0f;
            if (coverage <= 0.0f) {
                continue;
            }
            uint8_t* pixel = &pixels[(static_cast<size_t>(row + margin) * width + column + margin) * 4];
            for (int channel = 0; channel < 3; ++channel) {
                pixel[channel] = static_cast<uint8_t>(std::lround(pixel[channel] * (1.0f - coverage) + ink * coverage));
            }
        }
    }
    delete[] bitmap.pixels;
}

std::string xmlEscaped(const std::string& text)
{
    std::string escaped;
    for (char c : text) {
        switch (c) {
            case '&':
                escaped += "&amp;";
                break;
            case '<':
                escaped += "&lt;";
                break;
            case '>':
                escaped += "&gt;";
                break;
            case '"':
                escaped += "&quot;";
                break;
            default:
                escaped += c;
        }
    }
    return escaped;
}

int powerOfTwoAtLeast(int value)
{
    int side = 1;
    while (side < value) {
        side *= 2;
    }
    return side;
}

std::string saveImage(const std::string& path, const std::vector<uint8_t>& pixels, int width, int height)
{
    if (!makeParentFolder(path)) {
        return "cannot make the folder of " + path;
    }
    tide::TDImage* image = new tide::TDImage();
    const bool saved = image->initWithRawData(pixels.data(), static_cast<int>(pixels.size()), width, height, 8) &&
                       image->saveToFile(path.c_str(), false);
    image->release();
    return saved ? "" : "cannot write " + path;
}

}  // namespace

std::string baseName(const std::string& name)
{
    const size_t slash = name.find_last_of('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

Rgb colourForName(const std::string& name)
{
    const unsigned int hash = tide::typeNameHash(baseName(name).c_str());
    // Hue from the hash; saturation and value kept high enough for the name to read on it.
    const float hue = static_cast<float>(hash % 360u);
    const float saturation = 0.45f + static_cast<float>((hash >> 9) % 30u) / 100.0f;
    const float value = 0.7f + static_cast<float>((hash >> 17) % 25u) / 100.0f;
    const float chroma = value * saturation;
    const float x = chroma * (1.0f - std::fabs(std::fmod(hue / 60.0f, 2.0f) - 1.0f));
    const float m = value - chroma;
    float r = 0;
    float g = 0;
    float b = 0;
    switch (static_cast<int>(hue / 60.0f)) {
        case 0:
            r = chroma, g = x;
            break;
        case 1:
            r = x, g = chroma;
            break;
        case 2:
            g = chroma, b = x;
            break;
        case 3:
            g = x, b = chroma;
            break;
        case 4:
            r = x, b = chroma;
            break;
        default:
            r = chroma, b = x;
            break;
    }
    auto channel = [m](float c) { return static_cast<uint8_t>(std::lround((c + m) * 255.0f)); };
    return {channel(r), channel(g), channel(b)};
}

BoxSize plausibleSize(const std::string& name)
{
    const std::string stem = withoutExtension(lowerCase(baseName(name)));
    if (const int side = squareSide(stem); side >= 4) {
        return {side, side};
    }
    if (contains(stem, "bg") || contains(stem, "background") || contains(stem, "map") || contains(stem, "jinjing")) {
        return {kDesignWidth, kDesignHeight};
    }
    if (contains(stem, "btn") || contains(stem, "button")) {
        return {160, 60};
    }
    if (contains(stem, "big")) {
        return {240, 340};
    }
    if (contains(stem, "head") || contains(stem, "small")) {
        return {96, 96};
    }
    if (contains(stem, "icon")) {
        return {64, 64};
    }
    if (contains(stem, "title")) {
        return {240, 48};
    }
    if (contains(stem, "bar")) {
        return {300, 24};
    }
    if (contains(stem, "panel") || contains(stem, "frame") || contains(stem, "board")) {
        return {400, 260};
    }
    return {kDefaultSide, kDefaultSide};
}

std::vector<uint8_t> drawPlaceholder(const std::string& name, int width, int height)
{
    width = std::max(1, width);
    height = std::max(1, height);
    const Rgb fill = colourForName(name);
    const Rgb edge = {scaled(fill.r, 0.55f), scaled(fill.g, 0.55f), scaled(fill.b, 0.55f)};
    const int border = std::min(width, height) >= 24 ? 2 : std::min(width, height) >= 8 ? 1 : 0;
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const bool onEdge = x < border || y < border || x >= width - border || y >= height - border;
            const Rgb& colour = onEdge ? edge : fill;
            uint8_t* pixel = &pixels[(static_cast<size_t>(y) * width + x) * 4];
            pixel[0] = colour.r;
            pixel[1] = colour.g;
            pixel[2] = colour.b;
            pixel[3] = 255;
        }
    }
    writeName(name, width, height, fill, pixels);
    return pixels;
}

std::string writePlaceholder(const std::string& path, const std::string& name, BoxSize size)
{
    if (size.width <= 0 || size.height <= 0 || size.width > kMaxPageSide || size.height > kMaxPageSide) {
        return "a picture of " + std::to_string(size.width) + "x" + std::to_string(size.height) + " is no size";
    }
    return saveImage(path, drawPlaceholder(name, size.width, size.height), size.width, size.height);
}

SheetLayout packSheet(const std::vector<SheetFrame>& frames)
{
    SheetLayout layout;
    int widest = 0;
    long area = 0;
    for (const SheetFrame& frame : frames) {
        widest = std::max(widest, frame.size.width + 2 * kSheetPadding);
        area += static_cast<long>(frame.size.width + kSheetPadding) * (frame.size.height + kSheetPadding);
    }
    // Roughly square: the side of the frames' area, but never narrower than the widest frame.
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(std::max(1L, area)))));
    layout.pageWidth = powerOfTwoAtLeast(std::max(widest, side));
    int x = kSheetPadding;
    int y = kSheetPadding;
    int shelfHeight = 0;
    for (const SheetFrame& frame : frames) {
        if (x + frame.size.width + kSheetPadding > layout.pageWidth) {
            x = kSheetPadding;
            y += shelfHeight + kSheetPadding;
            shelfHeight = 0;
        }
        layout.frames.push_back({frame, x, y});
        x += frame.size.width + kSheetPadding;
        shelfHeight = std::max(shelfHeight, frame.size.height);
    }
    layout.pageHeight = powerOfTwoAtLeast(y + shelfHeight + kSheetPadding);
    return layout;
}

std::string sheetPropertyList(const SheetLayout& layout, const std::string& pageFileName)
{
    std::string text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n    <key>frames</key>\n"
        "    <dict>\n";
    char line[256];
    for (const PlacedFrame& placed : layout.frames) {
        const BoxSize& size = placed.frame.size;
        text += "        <key>" + xmlEscaped(placed.frame.name) + "</key>\n        <dict>\n";
        std::snprintf(line, sizeof line, "            <key>frame</key><string>{{%d,%d},{%d,%d}}</string>\n", placed.x,
                      placed.y, size.width, size.height);
        text += line;
        text += "            <key>offset</key><string>{0,0}</string>\n";
        text += "            <key>rotated</key><false/>\n";
        std::snprintf(line, sizeof line, "            <key>sourceSize</key><string>{%d,%d}</string>\n", size.width,
                      size.height);
        text += line;
        text += "        </dict>\n";
    }
    text += "    </dict>\n    <key>metadata</key>\n    <dict>\n        <key>format</key><integer>2</integer>\n";
    std::snprintf(line, sizeof line, "        <key>size</key><string>{%d,%d}</string>\n", layout.pageWidth,
                  layout.pageHeight);
    text += line;
    text += "        <key>textureFileName</key><string>" + xmlEscaped(pageFileName) + "</string>\n";
    text += "    </dict>\n</dict>\n</plist>\n";
    return text;
}

std::string writeSpriteSheet(const std::string& plistPath, const std::vector<SheetFrame>& frames)
{
    if (frames.empty()) {
        return "a sheet without frames";
    }
    const SheetLayout layout = packSheet(frames);
    if (layout.pageWidth > kMaxPageSide || layout.pageHeight > kMaxPageSide) {
        return "its frames do not fit one page";
    }
    std::vector<uint8_t> page(static_cast<size_t>(layout.pageWidth) * static_cast<size_t>(layout.pageHeight) * 4, 0);
    for (const PlacedFrame& placed : layout.frames) {
        const int width = placed.frame.size.width;
        const std::vector<uint8_t> box = drawPlaceholder(placed.frame.name, width, placed.frame.size.height);
        for (int row = 0; row < placed.frame.size.height; ++row) {
            std::copy_n(box.begin() + static_cast<long>(row) * width * 4, width * 4,
                        page.begin() + (static_cast<long>(placed.y + row) * layout.pageWidth + placed.x) * 4);
        }
    }
    const std::string pageName = withoutExtension(baseName(plistPath)) + ".png";
    const std::string pagePath = plistPath.substr(0, plistPath.size() - baseName(plistPath).size()) + pageName;
    if (std::string error = saveImage(pagePath, page, layout.pageWidth, layout.pageHeight); !error.empty()) {
        return error;
    }
    return tide::writeFileAtomically(plistPath, sheetPropertyList(layout, pageName)) ? "" : "cannot write " + plistPath;
}

}  // namespace art
