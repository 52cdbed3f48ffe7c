#include "tools/content/PlaceholderArt.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>

#include "engine/core/TypeInfo.h"
#include "engine/core/linux/TDAtomicWrite.h"
#include "engine/core/linux/TDPlatformPaths.h"
#include "engine/platform/TDImage.h"
#include "engine/platform/linux/TDTextRenderer.h"

namespace art {

namespace {

constexpr char kLabelFace[] = "DejaVu Sans";
constexpr int kDesignWidth = 960;
constexpr int kDesignHeight = 640;
constexpr int kDefaultSide = 96;
constexpr int kSheetPadding = 1;
constexpr int kMaxPageSide = 4096;

std::string lowerCaseName(std::string text)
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

// The hash of a base name (letter case ignored), its bits well mixed so that names one digit
// apart differ in all of them.
unsigned int nameHash(const std::string& name)
{
    unsigned int hash = tide::typeNameHash(lowerCaseName(baseName(name)).c_str());
    hash ^= hash >> 16;
    hash *= 0x7feb352dU;
    hash ^= hash >> 15;
    hash *= 0x846ca68bU;
    return hash ^ (hash >> 16);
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

// The harbour palette: sea, slate, kelp, driftwood, rope, sand, brass, brick and sail, all muted.
const Rgb kHarbourPalette[] = {{34, 58, 86},   {48, 88, 120}, {46, 104, 108},  {78, 92, 106},
                               {76, 102, 80},  {112, 90, 70}, {160, 134, 96},  {196, 178, 138},
                               {164, 134, 80}, {128, 84, 70}, {214, 204, 180}, {146, 152, 158}};
// Grounds that light captions read on, and grounds that dark text reads on.
const Rgb kDarkGrounds[] = {{40, 66, 94}, {48, 88, 120}, {46, 100, 104}, {74, 88, 102},
                            {70, 96, 76}, {104, 84, 66}, {116, 76, 64}};
const Rgb kLightGrounds[] = {{222, 208, 176}, {206, 190, 150}, {214, 204, 180}, {200, 196, 184}};

// Colours a mark stands out in, on dark plates and on light ones.
const Rgb kMarksOnDark[] = {{226, 196, 128}, {214, 204, 180}, {150, 196, 186}, {222, 150, 120}, {176, 200, 120}};
const Rgb kMarksOnLight[] = {{44, 62, 84}, {120, 64, 50}, {46, 92, 80}, {88, 70, 110}};

const Rgb kBlack = {20, 24, 28};
const Rgb kWhite = {246, 242, 230};

Rgb inkOn(const Rgb& ground)
{
    return brightness(ground) > 140.0f ? kBlack : kWhite;
}

// The words of a name a player would read on a button: no extension, no "btn" or "button", and
// spaces for the underscores.
std::string captionOf(const std::string& name)
{
    std::string caption;
    std::string word;
    const std::string stem = withoutExtension(baseName(name)) + "_";
    for (char c : stem) {
        if (c != '_' && c != '-') {
            word += c;
            continue;
        }
        const std::string lower = lowerCaseName(word);
        if (!word.empty() && lower != "btn" && lower != "button") {
            caption += (caption.empty() ? "" : " ") + word;
        }
        word.clear();
    }
    return caption.empty() ? withoutExtension(baseName(name)) : caption;
}

// Text in the box at the largest size from maxSize down to 7 pixels that fits; false when none
// does.
bool writeFitting(PictureCanvas& canvas, const std::string& text, int x, int y, int width, int height, int alignment,
                  int maxSize, const Rgb& ink)
{
    for (int size = maxSize; size >= 7; size -= 1) {
        tide::TextBitmap probe;
        if (!tide::renderText(text.c_str(), 0, 0, alignment, kLabelFace, size, &probe)) {
            return false;
        }
        const bool fits = probe.width <= width && probe.height <= height;
        delete[] probe.pixels;
        if (fits) {
            return canvas.writeText(text, x, y, width, height, alignment, size, ink);
        }
    }
    return false;
}

// The base name's text in small type along the box's top left: the middle stays clear.
void writeName(PictureCanvas& canvas, const std::string& name, const Rgb& ground)
{
    const int margin = std::max(2, std::min(canvas.width(), canvas.height()) / 16);
    const int boxWidth = canvas.width() - 2 * margin;
    const int boxHeight = canvas.height() - 2 * margin;
    const std::string text = withoutExtension(baseName(name));
    if (boxWidth < 12 || boxHeight < 8 || text.empty()) {
        return;
    }
    const float byWidth = static_cast<float>(boxWidth) / (0.62f * static_cast<float>(text.size()));
    const float byHeight = static_cast<float>(boxHeight) * 0.45f;
    const int fontSize = std::max(7, std::min(13, static_cast<int>(std::min(byWidth, byHeight))));
    canvas.writeText(text, margin, margin, boxWidth, boxHeight, tide::kAlignTopLeft, fontSize, inkOn(ground));
}

void drawPlain(PictureCanvas& canvas, const std::string& name, const PictureLook& look)
{
    const int width = canvas.width();
    const int height = canvas.height();
    const Rgb fill = colourForName(name);
    const Rgb edge = shade(fill, 0.55f);
    const int border = std::min(width, height) >= 24 ? 2 : std::min(width, height) >= 8 ? 1 : 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const bool onEdge = x < border || y < border || x >= width - border || y >= height - border;
            canvas.blend(x, y, onEdge ? edge : fill, 1.0f);
        }
    }
    if (look.nameShown) {
        writeName(canvas, name, fill);
    }
}

// The whole canvas as a rounded plate of the base colour: a dark rim, and inside it a gradient
// from lighter (top) to darker (bottom) by the two factors.
void fillPlate(PictureCanvas& canvas, const Rgb& base, float radius, float rim, float rimShade, float top, float bottom)
{
    const float width = static_cast<float>(canvas.width());
    const float height = static_cast<float>(canvas.height());
    canvas.fillRoundedRect(0, 0, width, height, radius, shade(base, rimShade), shade(base, rimShade - 0.05f));
    canvas.fillRoundedRect(rim, rim, width - 2 * rim, height - 2 * rim, radius - rim, shade(base, top),
                           shade(base, bottom));
}

// Raised: lighter at the top, a gloss over the upper part, a dark rim; the caption in the
// middle when nothing else is written over it.
void drawButton(PictureCanvas& canvas, const std::string& name, const PictureLook& look)
{
    const float width = static_cast<float>(canvas.width());
    const float height = static_cast<float>(canvas.height());
    const Rgb base = colourForLook(name, look);
    const float radius = std::min(12.0f, std::min(width, height) * 0.25f);
    const float rim = std::min(width, height) >= 16 ? 2.0f : 1.0f;
    fillPlate(canvas, base, radius, rim, 0.5f, 1.3f, 0.82f);
    canvas.fillRoundedRect(rim + 1, rim + 1, width - 2 * rim - 2, (height - 2 * rim) * 0.45f, radius - rim, kWhite,
                           kWhite, 0.12f);
    if (look.nameShown) {
        const int inset = static_cast<int>(radius);
        writeFitting(canvas, captionOf(name), inset, 2, canvas.width() - 2 * inset, canvas.height() - 4,
                     tide::kAlignCenter, std::min(22, canvas.height() / 2), inkOn(base));
    }
}

// A plate with a dark rim and a fine light line inside it; the name small at its top left
// when nothing is drawn over it.
void drawPanel(PictureCanvas& canvas, const std::string& name, const PictureLook& look)
{
    const float width = static_cast<float>(canvas.width());
    const float height = static_cast<float>(canvas.height());
    const Rgb base = colourForLook(name, look);
    const float radius = std::min(14.0f, std::min(width, height) * 0.2f);
    const float rim = std::min(width, height) >= 20 ? 3.0f : 1.0f;
    fillPlate(canvas, base, radius, rim, 0.55f, 1.08f, 0.92f);
    if (std::min(width, height) >= 24) {
        canvas.strokeRoundedRect(rim + 3, rim + 3, width - 2 * rim - 6, height - 2 * rim - 6, radius - rim - 2, 1.0f,
                                 shade(base, 1.35f), 0.5f);
    }
    if (!look.nameShown) {
        return;
    }
    // A low plate (a title, a bar) reads its name as its words; a tall one keeps its middle clear.
    const int margin = static_cast<int>(rim) + (canvas.height() <= 64 ? 2 : 6);
    if (canvas.height() <= 64) {
        writeFitting(canvas, captionOf(name), margin, margin, canvas.width() - 2 * margin, canvas.height() - 2 * margin,
                     tide::kAlignCenter, std::min(20, canvas.height() / 2), inkOn(base));
    } else {
        writeFitting(canvas, withoutExtension(baseName(name)), margin, margin, canvas.width() - 2 * margin,
                     canvas.height() - 2 * margin, tide::kAlignTopLeft, 13, inkOn(base));
    }
}

// A framed mark: a small plate with a shape the name picks, in a colour that stands off it.
void drawMark(PictureCanvas& canvas, const std::string& name, const PictureLook& look)
{
    const float width = static_cast<float>(canvas.width());
    const float height = static_cast<float>(canvas.height());
    const Rgb base = colourForLook(name, look);
    const float side = std::min(width, height);
    const float radius = side * 0.18f;
    const float rim = side >= 24 ? std::max(2.0f, side / 16) : 1.0f;
    fillPlate(canvas, base, radius, rim, 0.5f, 1.15f, 0.85f);
    const unsigned int hash = nameHash(name);
    const Rgb mark = brightness(base) > 140.0f ? kMarksOnLight[(hash >> 8) % std::size(kMarksOnLight)]
                                               : kMarksOnDark[(hash >> 8) % std::size(kMarksOnDark)];
    const float cx = width * 0.5f;
    const float cy = height * 0.5f;
    const float reach = side * 0.28f;
    switch ((hash >> 20) % 4u) {
        case 0:
            canvas.fillEllipse(cx, cy, reach, reach, mark);
            break;
        case 1:
            canvas.fillDiamond(cx, cy, reach * 1.15f, reach * 1.15f, mark);
            break;
        case 2:
            canvas.fillEllipse(cx, cy, reach, reach, mark);
            canvas.fillEllipse(cx, cy, reach * 0.55f, reach * 0.55f, shade(base, 0.9f));
            break;
        default:
            canvas.fillRoundedRect(cx - reach * 0.8f, cy - reach * 0.8f, reach * 1.6f, reach * 1.6f, reach * 0.3f, mark,
                                   mark);
            break;
    }
}

// A framed figure: a brass frame, a sky behind a head and shoulders, and the name on a plate
// along the bottom when nothing is drawn over it and it has room.
void drawPortrait(PictureCanvas& canvas, const std::string& name, const PictureLook& look)
{
    const float width = static_cast<float>(canvas.width());
    const float height = static_cast<float>(canvas.height());
    const Rgb base = colourForLook(name, look);
    const float side = std::min(width, height);
    const float frame = std::max(2.0f, side / 18);
    const Rgb brass = {176, 142, 78};
    canvas.fillRoundedRect(0, 0, width, height, side * 0.06f, shade(brass, 1.1f), shade(brass, 0.7f));
    canvas.fillRoundedRect(frame, frame, width - 2 * frame, height - 2 * frame, side * 0.04f, shade(base, 1.35f),
                           shade(base, 0.8f));
    const Rgb figure = shade(base, 0.5f);
    canvas.fillEllipse(width * 0.5f, height * 0.42f, side * 0.17f, side * 0.19f, figure);
    canvas.fillEllipse(width * 0.5f, height * 0.95f, width * 0.34f, height * 0.3f, figure);
    // The frame again over the shoulders, which would run past it.
    canvas.strokeRoundedRect(0, 0, width, height, side * 0.06f, frame, shade(brass, 0.9f));
    const int plate = std::max(14, canvas.height() / 6);
    if (look.nameShown && canvas.width() >= 72 && canvas.height() >= 72) {
        const int inset = static_cast<int>(frame);
        canvas.fillRoundedRect(frame, height - frame - plate, width - 2 * frame, plate, 0, kBlack, kBlack, 0.45f);
        writeFitting(canvas, withoutExtension(baseName(name)), inset + 2, canvas.height() - inset - plate,
                     canvas.width() - 2 * inset - 4, plate, tide::kAlignCenter, 12, kWhite);
    }
}

// Sky over sea, quiet enough for anything to read over it, tinted by the name.
void drawBackground(PictureCanvas& canvas, const std::string& name)
{
    const Rgb tint = colourForName(name);
    const Rgb skyTop = mix({70, 92, 114}, tint, 0.15f);
    const Rgb skyLow = mix({128, 150, 162}, tint, 0.15f);
    const Rgb seaHigh = mix({46, 84, 102}, tint, 0.15f);
    const Rgb seaLow = mix({22, 42, 58}, tint, 0.15f);
    const int width = canvas.width();
    const int height = canvas.height();
    const int horizon = height * 2 / 5;
    for (int y = 0; y < height; ++y) {
        const bool sky = y < horizon;
        Rgb colour = sky ? mix(skyTop, skyLow, static_cast<float>(y) / std::max(1, horizon))
                         : mix(seaHigh, seaLow, static_cast<float>(y - horizon) / std::max(1, height - horizon));
        // Long, faint swells across the sea, closer together towards the horizon.
        if (!sky) {
            const float depth = static_cast<float>(y - horizon) / std::max(1, height - horizon);
            const float swell = std::sin(std::sqrt(depth) * 60.0f);
            colour = shade(colour, 1.0f + 0.025f * swell);
        }
        for (int x = 0; x < width; ++x) {
            canvas.blend(x, y, colour, 1.0f);
        }
    }
}

// Opaque pixels for a file without alpha: what is not fully covered is laid on the ground.
void flattenOnto(std::vector<uint8_t>& pixels, const Rgb& ground)
{
    const uint8_t channels[3] = {ground.r, ground.g, ground.b};
    for (size_t i = 0; i + 3 < pixels.size(); i += 4) {
        const float alpha = pixels[i + 3] / 255.0f;
        for (int c = 0; c < 3; ++c) {
            pixels[i + c] = static_cast<uint8_t>(std::lround(pixels[i + c] * alpha + channels[c] * (1.0f - alpha)));
        }
        pixels[i + 3] = 255;
    }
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
    const unsigned int hash = nameHash(name);
    const Rgb& base = kHarbourPalette[hash % std::size(kHarbourPalette)];
    return shade(base, 0.86f + static_cast<float>((hash / std::size(kHarbourPalette)) % 29u) / 100.0f);
}

Rgb colourForLook(const std::string& name, const PictureLook& look)
{
    const unsigned int hash = nameHash(name);
    const float lift = 0.92f + static_cast<float>((hash >> 12) % 17u) / 100.0f;
    if (look.tone == PictureTone::kLight) {
        return shade(kLightGrounds[hash % std::size(kLightGrounds)], std::min(1.0f, lift));
    }
    if (look.tone == PictureTone::kDark || look.use == PictureUse::kButton || look.use == PictureUse::kPanel ||
        look.use == PictureUse::kIcon || look.use == PictureUse::kPortrait) {
        // Captions and labels are light unless a layout says otherwise.
        return shade(kDarkGrounds[hash % std::size(kDarkGrounds)], lift);
    }
    return colourForName(name);
}

PictureUse useForName(const std::string& name)
{
    const std::string stem = withoutExtension(lowerCaseName(baseName(name)));
    if (contains(stem, "btn") || contains(stem, "button")) {
        return PictureUse::kButton;
    }
    if (contains(stem, "bg") || contains(stem, "background") || contains(stem, "map") || contains(stem, "jinjing")) {
        return PictureUse::kBackground;
    }
    const int side = squareSide(stem);
    if (contains(stem, "icon") || (side >= 4 && side <= 64)) {
        return PictureUse::kIcon;
    }
    if (contains(stem, "head") || contains(stem, "portrait")) {
        return PictureUse::kPortrait;
    }
    if (contains(stem, "panel") || contains(stem, "board") || contains(stem, "bar") || contains(stem, "title")) {
        return PictureUse::kPanel;
    }
    return PictureUse::kPlain;
}

BoxSize plausibleSize(const std::string& name)
{
    const std::string stem = withoutExtension(lowerCaseName(baseName(name)));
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

std::vector<uint8_t> drawPlaceholder(const std::string& name, int width, int height, const PictureLook& look)
{
    PictureCanvas canvas(width, height);
    switch (look.use) {
        case PictureUse::kButton:
            drawButton(canvas, name, look);
            break;
        case PictureUse::kPanel:
            drawPanel(canvas, name, look);
            break;
        case PictureUse::kIcon:
            drawMark(canvas, name, look);
            break;
        case PictureUse::kPortrait:
            drawPortrait(canvas, name, look);
            break;
        case PictureUse::kBackground:
            drawBackground(canvas, name);
            break;
        case PictureUse::kPlain:
            drawPlain(canvas, name, look);
            break;
    }
    return canvas.pixels();
}

std::string writePlaceholder(const std::string& path, const std::string& name, BoxSize size, const PictureLook& look)
{
    if (size.width <= 0 || size.height <= 0 || size.width > kMaxPageSide || size.height > kMaxPageSide) {
        return "a picture of " + std::to_string(size.width) + "x" + std::to_string(size.height) + " is no size";
    }
    std::vector<uint8_t> pixels = drawPlaceholder(name, size.width, size.height, look);
    if (lowerCaseName(path).find(".png") == std::string::npos) {
        flattenOnto(pixels, shade(colourForLook(name, look), 0.45f));
    }
    return saveImage(path, pixels, size.width, size.height);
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
        const std::vector<uint8_t> box =
            drawPlaceholder(placed.frame.name, width, placed.frame.size.height, placed.frame.look);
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
