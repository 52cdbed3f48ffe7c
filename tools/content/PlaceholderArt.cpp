#include "tools/content/PlaceholderArt.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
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

// Grounds of faces: middling colours that a dark figure and light initials both read on, far
// enough apart that cards side by side tell apart.
const Rgb kFaceGrounds[] = {{72, 112, 150},  {150, 98, 72},  {86, 132, 98},  {122, 94, 142}, {158, 128, 72},
                            {72, 128, 132},  {142, 82, 92},  {110, 118, 66}, {92, 94, 134}, {148, 112, 100}};

// Colours a mark stands out in, on dark plates and on light ones.
const Rgb kMarksOnDark[] = {{226, 196, 128}, {214, 204, 180}, {150, 196, 186}, {222, 150, 120}, {176, 200, 120}};
const Rgb kMarksOnLight[] = {{44, 62, 84}, {120, 64, 50}, {46, 92, 80}, {88, 70, 110}};

const Rgb kBlack = {20, 24, 28};
const Rgb kWhite = {246, 242, 230};

// Text keeps a contrast of 4.5:1 with what it is drawn on. Light inks (luminance 0.54 and up:
// white, cream, pale gold, pale green) read on any ground no lighter than kDarkGround, dark inks
// (0.06 and down) on any ground no darker than kLightGround; the label colours keep to those.
constexpr float kDarkGround = 0.08f;
constexpr float kLightGround = 0.45f;
// A frame's rim, which a cell's count or level crosses in its corner: a little lighter than a
// plate, so the frame shows on it, and still a ground for white and cream figures.
constexpr float kFrameRim = 0.1f;

// The colour darkened until it is a ground light ink reads on, with a gloss of white of the
// given opacity laid over it.
Rgb darkGround(const Rgb& colour, float gloss = 0)
{
    Rgb darker = colour;
    for (float factor = 0.98f; luminance(mix(darker, kWhite, gloss)) > kDarkGround && factor > 0; factor -= 0.02f) {
        darker = shade(colour, factor);
    }
    return darker;
}

bool isLightGround(const Rgb& colour)
{
    return brightness(colour) > 140.0f;
}

// A plate's colour at a shade of its base, kept readable under the ink its base is chosen for:
// dark ink on a light base, light ink on a dark one.
Rgb groundShade(const Rgb& base, float factor, float gloss = 0)
{
    return isLightGround(base) ? lightenedTo(shade(base, factor), kLightGround) : darkGround(shade(base, factor), gloss);
}

Rgb inkOn(const Rgb& ground)
{
    return isLightGround(ground) ? kBlack : kWhite;
}

// The pieces of a name's stem between "_" and "-", in lower case ("06_XZH_close-btn.png" gives
// "06", "xzh", "close", "btn").
std::vector<std::string> wordsOf(const std::string& name)
{
    std::vector<std::string> words(1);
    for (char c : lowerCaseName(withoutExtension(baseName(name)))) {
        if (c == '_' || c == '-') {
            if (!words.back().empty()) {
                words.emplace_back();
            }
        } else {
            words.back() += c;
        }
    }
    if (words.back().empty()) {
        words.pop_back();
    }
    return words;
}

bool hasWord(const std::vector<std::string>& words, std::initializer_list<const char*> wanted)
{
    for (const std::string& word : words) {
        for (const char* one : wanted) {
            if (word == one) {
                return true;
            }
        }
    }
    return false;
}

bool isLockName(const std::vector<std::string>& words)
{
    return hasWord(words, {"lock", "locked", "suo"});
}

bool isTitleName(const std::vector<std::string>& words)
{
    return hasWord(words, {"title", "biaoti"});
}

bool isBarName(const std::vector<std::string>& words)
{
    return hasWord(words, {"bar", "jindu", "jindutiao", "xuetiao", "tiao", "progress"});
}

// A frame, or a quality's ("pinzhi") coloured frame round a card's picture.
bool isFrameName(const std::vector<std::string>& words)
{
    return hasWord(words, {"kuang", "frame", "pinzhi"});
}

// A groove a bar fills, rather than the filling: its back ("di"), track or frame.
bool isTrackName(const std::vector<std::string>& words)
{
    return hasWord(words, {"di", "track", "back", "bottom"});
}

// The shapes a name's words ask for on a mark, a box or a captionless button.
enum class Symbol { kNone, kLock, kStar, kCross, kTick, kLeft, kRight, kUp, kDown, kBoat, kPlus };

Symbol symbolFor(const std::string& name)
{
    const std::vector<std::string> words = wordsOf(name);
    if (isLockName(words)) {
        return Symbol::kLock;
    }
    if (hasWord(words, {"xing", "star", "stars", "wujiaoxing", "huiwujiaoxing"})) {
        return Symbol::kStar;
    }
    if (hasWord(words, {"close", "guanbi", "cancel", "bad", "wrong", "error"})) {
        return Symbol::kCross;
    }
    if (hasWord(words, {"ok", "tick", "good", "done"})) {
        return Symbol::kTick;
    }
    if (hasWord(words, {"left", "prev"})) {
        return Symbol::kLeft;
    }
    if (hasWord(words, {"up"})) {
        return Symbol::kUp;
    }
    if (hasWord(words, {"down"})) {
        return Symbol::kDown;
    }
    if (hasWord(words, {"right", "next", "xiayibu", "arrow", "jiantou"})) {
        return Symbol::kRight;
    }
    if (hasWord(words, {"boat", "ship", "chuan"})) {
        return Symbol::kBoat;
    }
    // An empty slot ("kong") is where something is added.
    if (hasWord(words, {"add", "plus", "kong"})) {
        return Symbol::kPlus;
    }
    return Symbol::kNone;
}

using Corner = PictureCanvas::Corner;

// A padlock about the point, reach its half height: a shackle over a body with a keyhole.
void drawPadlock(PictureCanvas& canvas, float cx, float cy, float reach, const Rgb& colour, const Rgb& ground)
{
    const float shackleY = cy - reach * 0.3f;
    canvas.fillEllipse(cx, shackleY, reach * 0.5f, reach * 0.55f, colour);
    canvas.fillEllipse(cx, shackleY, reach * 0.3f, reach * 0.35f, ground);
    canvas.fillRoundedRect(cx - reach * 0.72f, cy - reach * 0.15f, reach * 1.44f, reach * 1.1f, reach * 0.18f,
                           colour, shade(colour, 0.85f));
    canvas.fillEllipse(cx, cy + reach * 0.3f, reach * 0.15f, reach * 0.15f, ground);
    canvas.fillRoundedRect(cx - reach * 0.06f, cy + reach * 0.3f, reach * 0.12f, reach * 0.35f, 0, ground, ground);
}

void drawSymbol(PictureCanvas& canvas, Symbol symbol, float cx, float cy, float reach, const Rgb& colour,
                const Rgb& ground)
{
    const float r = reach;
    switch (symbol) {
        case Symbol::kNone:
            break;
        case Symbol::kLock:
            drawPadlock(canvas, cx, cy, r, colour, ground);
            break;
        case Symbol::kStar: {
            std::vector<Corner> star;
            const float halfTurn = std::acos(-1.0f);
            for (int i = 0; i < 10; ++i) {
                const float angle = halfTurn * (i / 5.0f - 0.5f);
                const float radius = i % 2 == 0 ? r * 1.1f : r * 0.45f;
                star.push_back({cx + radius * std::cos(angle), cy + radius * std::sin(angle)});
            }
            canvas.fillPolygon(star, colour);
            break;
        }
        case Symbol::kCross: {
            const float arm = r * 0.8f;
            const float width = r * 0.17f;
            canvas.fillPolygon({{cx - arm, cy - arm + width}, {cx - arm + width, cy - arm}, {cx + arm, cy + arm - width},
                                {cx + arm - width, cy + arm}},
                               colour);
            canvas.fillPolygon({{cx + arm, cy - arm + width}, {cx + arm - width, cy - arm}, {cx - arm, cy + arm - width},
                                {cx - arm + width, cy + arm}},
                               colour);
            break;
        }
        case Symbol::kTick:
            canvas.fillPolygon({{cx - r * 0.85f, cy + r * 0.05f}, {cx - r * 0.6f, cy - r * 0.2f}, {cx - r * 0.25f, cy + r * 0.2f},
                                {cx + r * 0.6f, cy - r * 0.7f}, {cx + r * 0.85f, cy - r * 0.45f}, {cx - r * 0.25f, cy + r * 0.7f}},
                               colour);
            break;
        case Symbol::kLeft:
        case Symbol::kRight:
        case Symbol::kUp:
        case Symbol::kDown: {
            // An arrow pointing right, turned to its direction.
            const std::vector<Corner> right = {{0.9f, 0}, {0.05f, -0.75f}, {0.05f, -0.3f}, {-0.85f, -0.3f},
                                               {-0.85f, 0.3f}, {0.05f, 0.3f}, {0.05f, 0.75f}};
            std::vector<Corner> arrow;
            for (const Corner& c : right) {
                const Corner turned = symbol == Symbol::kRight  ? c
                                      : symbol == Symbol::kLeft ? Corner{-c.x, c.y}
                                      : symbol == Symbol::kUp   ? Corner{c.y, -c.x}
                                                                : Corner{c.y, c.x};
                arrow.push_back({cx + turned.x * r, cy + turned.y * r});
            }
            canvas.fillPolygon(arrow, colour);
            break;
        }
        case Symbol::kBoat:
            canvas.fillPolygon({{cx - r, cy + r * 0.3f}, {cx + r, cy + r * 0.3f}, {cx + r * 0.7f, cy + r * 0.8f},
                                {cx - r * 0.7f, cy + r * 0.8f}},
                               colour);
            canvas.fillRoundedRect(cx - r * 0.05f, cy - r, r * 0.1f, r * 1.3f, 0, colour, colour);
            canvas.fillPolygon({{cx + r * 0.1f, cy - r * 0.9f}, {cx + r * 0.8f, cy + r * 0.15f},
                                {cx + r * 0.1f, cy + r * 0.15f}},
                               colour);
            canvas.fillPolygon({{cx - r * 0.12f, cy - r * 0.6f}, {cx - r * 0.12f, cy + r * 0.15f},
                                {cx - r * 0.65f, cy + r * 0.15f}},
                               colour, 0.8f);
            break;
        case Symbol::kPlus: {
            const float width = r * 0.18f;
            canvas.fillRoundedRect(cx - r * 0.8f, cy - width, r * 1.6f, width * 2, width * 0.5f, colour, colour);
            canvas.fillRoundedRect(cx - width, cy - r * 0.8f, width * 2, r * 1.6f, width * 0.5f, colour, colour);
            break;
        }
    }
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

// The picture's own words across its middle, inside the margin, as large as fit up to maxSize.
void writeAcross(PictureCanvas& canvas, const std::string& text, int margin, int maxSize, const Rgb& ground)
{
    if (!text.empty()) {
        writeFitting(canvas, text, margin, margin, canvas.width() - 2 * margin, canvas.height() - 2 * margin,
                     tide::kAlignCenter, maxSize, inkOn(ground));
    }
}

void drawPlain(PictureCanvas& canvas, const std::string& name, const PictureLook& look)
{
    const int width = canvas.width();
    const int height = canvas.height();
    // A picture whose name says what it shows (a boat, a star) is that shape alone.
    if (const Symbol symbol = symbolFor(name); symbol != Symbol::kNone && look.uncovered && look.text.empty()) {
        const float side = static_cast<float>(std::min(width, height));
        drawSymbol(canvas, symbol, width * 0.5f, height * 0.5f, side * 0.45f, {214, 204, 180}, {0, 0, 0});
        return;
    }
    const Rgb named = colourForName(name);
    // Light captions unless a layout says the text over it is dark.
    const Rgb fill = look.tone == PictureTone::kLight ? lightenedTo(named, kLightGround) : darkGround(named);
    const Rgb edge = shade(fill, 0.55f);
    const int border = std::min(width, height) >= 24 ? 2 : std::min(width, height) >= 8 ? 1 : 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const bool onEdge = x < border || y < border || x >= width - border || y >= height - border;
            canvas.blend(x, y, onEdge ? edge : fill, 1.0f);
        }
    }
    if (!look.uncovered) {
        return;
    }
    if (!look.text.empty()) {
        writeAcross(canvas, look.text, border + 2, std::min(22, height / 2), fill);
        return;
    }
}

// The whole canvas as a rounded plate of the base colour: a dark rim, and inside it a gradient
// from lighter (top) to darker (bottom) by the two factors, each kept a ground its ink reads on
// (under a gloss of white of the given opacity).
void fillPlate(PictureCanvas& canvas, const Rgb& base, float radius, float rim, float rimShade, float top, float bottom,
               float gloss = 0)
{
    const float width = static_cast<float>(canvas.width());
    const float height = static_cast<float>(canvas.height());
    canvas.fillRoundedRect(0, 0, width, height, radius, shade(base, rimShade), shade(base, rimShade - 0.05f));
    canvas.fillRoundedRect(rim, rim, width - 2 * rim, height - 2 * rim, radius - rim, groundShade(base, top, gloss),
                           groundShade(base, bottom, gloss));
}

// Raised: lighter at the top, a gloss over the upper part, a dark rim; with nothing written over
// it, its own words or the shape its name asks for (a cross to close, an arrow), else nothing.
void drawButton(PictureCanvas& canvas, const std::string& name, const PictureLook& look)
{
    const float width = static_cast<float>(canvas.width());
    const float height = static_cast<float>(canvas.height());
    // A button that does not answer: its colour gone to grey, and no gloss.
    const Rgb named = colourForLook(name, look);
    const auto level = static_cast<uint8_t>(brightness(named));
    const Rgb base = look.disabled ? shade(mix(named, Rgb{level, level, level}, 0.85f), 0.8f) : named;
    const float radius = std::min(12.0f, std::min(width, height) * 0.25f);
    const float rim = std::min(width, height) >= 16 ? 2.0f : 1.0f;
    const float gloss = look.disabled ? 0.0f : 0.12f;
    fillPlate(canvas, base, radius, rim, 0.5f, 1.3f, 0.82f, isLightGround(base) ? 0 : gloss);
    if (gloss > 0) {
        canvas.fillRoundedRect(rim + 1, rim + 1, width - 2 * rim - 2, (height - 2 * rim) * 0.45f, radius - rim,
                               kWhite, kWhite, gloss);
    }
    if (!look.uncovered) {
        return;
    }
    if (!look.text.empty()) {
        const int inset = static_cast<int>(radius);
        writeFitting(canvas, look.text, inset, 2, canvas.width() - 2 * inset, canvas.height() - 4, tide::kAlignCenter,
                     std::min(22, canvas.height() / 2), inkOn(base));
        return;
    }
    drawSymbol(canvas, symbolFor(name), width * 0.5f, height * 0.5f, std::min(width, height) * 0.28f, inkOn(base),
               base);
}

// A plate with a dark rim and a fine light line inside it; its own words across it when nothing
// is drawn over it.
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
    if (look.uncovered) {
        writeAcross(canvas, look.text, static_cast<int>(rim) + 6, std::min(22, canvas.height() / 2), base);
    }
}

// A title's band: a plate with a bright line along its top and its bottom and a small diamond
// at each end, its text between them when the text map gives one and nothing covers it.
void drawBanner(PictureCanvas& canvas, const std::string& name, const PictureLook& look)
{
    const float width = static_cast<float>(canvas.width());
    const float height = static_cast<float>(canvas.height());
    const Rgb base = colourForLook(name, look);
    const float radius = std::min(10.0f, height * 0.25f);
    const float rim = height >= 20 ? 2.0f : 1.0f;
    fillPlate(canvas, base, radius, rim, 0.5f, 1.15f, 0.9f);
    const Rgb line = mix(shade(base, 1.6f), {226, 196, 128}, 0.5f);
    const float inset = rim + std::max(2.0f, height * 0.12f);
    canvas.fillRoundedRect(radius, inset, width - 2 * radius, 1.5f, 0, line, line, 0.8f);
    canvas.fillRoundedRect(radius, height - inset - 1.5f, width - 2 * radius, 1.5f, 0, line, line, 0.8f);
    const float end = std::min(height * 0.22f, width * 0.05f);
    canvas.fillDiamond(rim + end * 1.6f, height * 0.5f, end, end, line);
    canvas.fillDiamond(width - rim - end * 1.6f, height * 0.5f, end, end, line);
    if (look.uncovered && !look.text.empty()) {
        const int margin = static_cast<int>(rim + end * 3.2f + 2);
        const int band = static_cast<int>(inset + 2);
        writeFitting(canvas, look.text, margin, band, canvas.width() - 2 * margin, canvas.height() - 2 * band,
                     tide::kAlignCenter, std::min(24, canvas.height() * 2 / 3), inkOn(shade(base, 1.05f)));
    }
}

// A bar along the picture: a dark groove for its back, a bright rounded filling otherwise.
void drawBar(PictureCanvas& canvas, const std::string& name, const PictureLook& look)
{
    const float width = static_cast<float>(canvas.width());
    const float height = static_cast<float>(canvas.height());
    const Rgb base = colourForLook(name, look);
    const float radius = std::min(width, height) * 0.5f;
    if (isTrackName(wordsOf(name))) {
        // Darker than any filling that runs along it.
        const Rgb dark = darkGround(base);
        canvas.fillRoundedRect(0, 0, width, height, radius, shade(dark, 0.35f), shade(dark, 0.5f));
        const float rim = std::max(1.0f, height / 8);
        canvas.fillRoundedRect(rim, rim, width - 2 * rim, height - 2 * rim, radius - rim, shade(dark, 0.22f),
                               shade(dark, 0.4f));
    } else {
        // Its figures (hit points, experience) are written over it in light ink.
        constexpr float kGloss = 0.1f;
        const Rgb fill = mix(base, {150, 196, 186}, 0.35f);
        canvas.fillRoundedRect(0, 0, width, height, radius, darkGround(shade(fill, 1.25f), kGloss),
                               darkGround(shade(fill, 0.75f), kGloss));
        canvas.fillRoundedRect(radius * 0.5f, height * 0.12f, width - radius, height * 0.3f, radius * 0.3f, kWhite,
                               kWhite, kGloss);
    }
    if (look.uncovered) {
        writeAcross(canvas, look.text, 2, std::min(18, canvas.height() - 2), shade(base, 0.4f));
    }
}

// A slot not open yet: a plate with a padlock, high in it when something is written over the
// middle (the level that opens it).
void drawLock(PictureCanvas& canvas, const std::string& name, const PictureLook& look)
{
    const float width = static_cast<float>(canvas.width());
    const float height = static_cast<float>(canvas.height());
    const Rgb base = shade(colourForLook(name, look), 0.8f);
    const float side = std::min(width, height);
    fillPlate(canvas, base, side * 0.12f, side >= 24 ? std::max(2.0f, side / 20) : 1.0f, 0.5f, 1.05f, 0.85f);
    // Brass on a dark plate, dark iron on a light one.
    const Rgb metal = brightness(base) > 130.0f ? Rgb{70, 62, 54} : Rgb{190, 172, 130};
    if (look.uncovered) {
        drawPadlock(canvas, width * 0.5f, height * 0.5f, side * 0.3f, metal, shade(base, 0.95f));
    } else {
        drawPadlock(canvas, width * 0.5f, height * 0.27f, side * 0.16f, metal, shade(base, 1.0f));
    }
}

// A rim in a brass or quality colour round a clear middle, where the framed picture shows.
void drawFrame(PictureCanvas& canvas, const std::string& name, const PictureLook& look)
{
    const float width = static_cast<float>(canvas.width());
    const float height = static_cast<float>(canvas.height());
    const Rgb colour = mix(colourForLook(name, look), {176, 142, 78}, 0.4f);
    const float side = std::min(width, height);
    const float rim = std::max(2.0f, side / 16);
    canvas.strokeRoundedRect(0, 0, width, height, side * 0.08f, rim, darkenedTo(shade(colour, 1.2f), kFrameRim));
    canvas.strokeRoundedRect(rim, rim, width - 2 * rim, height - 2 * rim, side * 0.06f, 1.0f, shade(colour, 0.6f), 0.8f);
}

// A count's badge ("06_xzh_badge"): the screen writes a number of one to three figures over it.
bool isBadgeName(const std::vector<std::string>& words)
{
    return hasWord(words, {"badge"});
}

// A pill, its ends round, as wide as the layout asks for the longest count it shows: a deep red
// that the light count reads on, inside a light rim that shows the badge on any panel. Nothing
// is drawn inside the rim, so a count of any width crosses no shape of the picture's own.
void drawBadge(PictureCanvas& canvas)
{
    const float width = static_cast<float>(canvas.width());
    const float height = static_cast<float>(canvas.height());
    const float radius = std::min(width, height) * 0.5f;
    const float rim = std::min(width, height) >= 16 ? 2.0f : 1.0f;
    const Rgb red = darkGround({168, 56, 48});
    canvas.fillRoundedRect(0, 0, width, height, radius, kWhite, shade(kWhite, 0.85f));
    canvas.fillRoundedRect(rim, rim, width - 2 * rim, height - 2 * rim, radius - rim, red, shade(red, 0.8f));
}

// A framed mark: a small plate with a shape its name asks for (a star, a lock, an arrow) or
// else one its name picks, in a colour that stands off it; or its own words when it stands for
// a word.
void drawMark(PictureCanvas& canvas, const std::string& name, const PictureLook& look)
{
    if (isBadgeName(wordsOf(name))) {
        drawBadge(canvas);
        return;
    }
    const float width = static_cast<float>(canvas.width());
    const float height = static_cast<float>(canvas.height());
    const Rgb base = colourForLook(name, look);
    const float side = std::min(width, height);
    const float radius = side * 0.18f;
    const float rim = side >= 24 ? std::max(2.0f, side / 16) : 1.0f;
    fillPlate(canvas, base, radius, rim, 0.5f, 1.15f, 0.85f);
    if (look.uncovered && !look.text.empty()) {
        writeAcross(canvas, look.text, static_cast<int>(rim) + 1, static_cast<int>(height * 0.7f), base);
        return;
    }
    const unsigned int hash = nameHash(name);
    const Rgb mark = brightness(base) > 140.0f ? kMarksOnLight[(hash >> 8) % std::size(kMarksOnLight)]
                                               : kMarksOnDark[(hash >> 8) % std::size(kMarksOnDark)];
    const float cx = width * 0.5f;
    const float cy = height * 0.5f;
    const float reach = side * 0.28f;
    if (const Symbol symbol = symbolFor(name); symbol != Symbol::kNone) {
        drawSymbol(canvas, symbol, cx, cy, reach * 1.1f, mark, shade(base, 1.0f));
        return;
    }
    // The shape is outlined in the mark's colour and filled with a deeper shade of it, darker
    // than the plate (lighter on a light one), that the plate's ink still reads on: the figures
    // a screen writes over an icon (a count, a level, a mission's number) sit on its middle.
    const Rgb inside = isLightGround(base) ? lightenedTo(mark, kLightGround + 0.25f) : shade(darkGround(mark), 0.55f);
    const float outline = std::max(1.0f, side / 32);
    const auto drawShape = [&](float r, const Rgb& colour) {
        switch ((hash >> 20) % 4u) {
            case 0:
                canvas.fillEllipse(cx, cy, r, r, colour);
                break;
            case 1:
                canvas.fillDiamond(cx, cy, r * 1.15f, r * 1.15f, colour);
                break;
            case 2:
                canvas.fillEllipse(cx, cy, r, r, colour);
                canvas.fillEllipse(cx, cy, r * 0.55f, r * 0.55f, shade(base, 0.9f));
                break;
            default:
                canvas.fillRoundedRect(cx - r * 0.8f, cy - r * 0.8f, r * 1.6f, r * 1.6f, r * 0.3f, colour, colour);
                break;
        }
    };
    drawShape(reach, mark);
    drawShape(reach - outline, inside);
}

// The currencies' emblems: each its own shape in its own clear colour, far apart in hue from
// the others, with a dark outline that keeps it readable on a light bar and a dark plate alike.
enum class Emblem { kCoin, kIngot, kGem, kBottle, kShield, kCompassRose, kDrop, kBolt, kMedal, kRisingStar };

struct CurrencyEmblem {
    const char* currency;
    Emblem shape;
    Rgb colour;
};

const CurrencyEmblem kCurrencyEmblems[] = {
    {"copper", Emblem::kCoin, {204, 112, 52}},    {"gold", Emblem::kIngot, {240, 200, 56}},
    {"cash", Emblem::kGem, {84, 200, 240}},       {"rum", Emblem::kBottle, {192, 52, 72}},
    {"honor", Emblem::kShield, {164, 92, 224}},   {"compass", Emblem::kCompassRose, {64, 188, 150}},
    {"mana", Emblem::kDrop, {84, 104, 240}},      {"energy", Emblem::kBolt, {168, 226, 64}},
    {"medal_1", Emblem::kMedal, {196, 200, 210}}, {"exp", Emblem::kRisingStar, {250, 176, 60}},
};

const CurrencyEmblem* emblemOf(const std::string& currency)
{
    for (const CurrencyEmblem& emblem : kCurrencyEmblems) {
        if (currency == emblem.currency) {
            return &emblem;
        }
    }
    return nullptr;
}

// The corners about the centre, r times the unit shape's (x right, y down).
std::vector<Corner> shapeAt(std::initializer_list<Corner> unit, float cx, float cy, float r)
{
    std::vector<Corner> corners;
    for (const Corner& c : unit) {
        corners.push_back({cx + c.x * r, cy + c.y * r});
    }
    return corners;
}

// A polygon of the unit shape with an outline of the given width round it.
void fillOutlined(PictureCanvas& canvas, std::initializer_list<Corner> unit, float cx, float cy, float r, float outline,
                  const Rgb& colour, const Rgb& edge)
{
    canvas.fillPolygon(shapeAt(unit, cx, cy, r + outline), edge);
    canvas.fillPolygon(shapeAt(unit, cx, cy, r), colour);
}

void drawEmblem(PictureCanvas& canvas, const CurrencyEmblem& emblem, float cx, float cy, float r)
{
    const Rgb colour = emblem.colour;
    const Rgb edge = shade(colour, 0.4f);
    const Rgb light = mix(colour, kWhite, 0.45f);
    const Rgb dark = shade(colour, 0.7f);
    const float outline = std::max(1.0f, r / 10);
    switch (emblem.shape) {
        case Emblem::kCoin:
            // A round coin with a square hole.
            canvas.fillEllipse(cx, cy, r, r, edge);
            canvas.fillEllipse(cx, cy, r - outline, r - outline, colour);
            canvas.fillEllipse(cx, cy, r * 0.7f, r * 0.7f, dark);
            canvas.fillEllipse(cx, cy, r * 0.7f - outline, r * 0.7f - outline, colour);
            canvas.fillRoundedRect(cx - r * 0.24f, cy - r * 0.24f, r * 0.48f, r * 0.48f, r * 0.05f, edge, edge);
            break;
        case Emblem::kIngot:
            // A bar of gold seen from the front, its top face lighter.
            fillOutlined(canvas, {{-1.0f, 0.6f}, {-0.6f, -0.5f}, {0.6f, -0.5f}, {1.0f, 0.6f}}, cx, cy, r, outline,
                         colour, edge);
            canvas.fillPolygon(shapeAt({{-0.52f, -0.38f}, {0.52f, -0.38f}, {0.4f, -0.12f}, {-0.4f, -0.12f}}, cx, cy, r),
                               light);
            break;
        case Emblem::kGem:
            // A cut gem: a flat crown over a point.
            fillOutlined(canvas, {{-1.0f, -0.3f}, {-0.55f, -0.8f}, {0.55f, -0.8f}, {1.0f, -0.3f}, {0, 0.95f}}, cx, cy,
                         r, outline, colour, edge);
            canvas.fillPolygon(shapeAt({{-0.5f, -0.7f}, {0.5f, -0.7f}, {0.3f, -0.3f}, {-0.3f, -0.3f}}, cx, cy, r),
                               light);
            canvas.fillPolygon(shapeAt({{-0.3f, -0.3f}, {0.3f, -0.3f}, {0, 0.8f}}, cx, cy, r), dark);
            break;
        case Emblem::kBottle:
            // A bottle: a round-shouldered body, a neck and a cork.
            canvas.fillRoundedRect(cx - r * 0.62f - outline, cy - r * 0.3f - outline, r * 1.24f + 2 * outline,
                                   r * 1.28f + 2 * outline, r * 0.4f, edge, edge);
            canvas.fillRoundedRect(cx - r * 0.22f - outline, cy - r - outline, r * 0.44f + 2 * outline, r + outline,
                                   r * 0.1f, edge, edge);
            canvas.fillRoundedRect(cx - r * 0.62f, cy - r * 0.3f, r * 1.24f, r * 1.28f, r * 0.38f, colour, dark);
            canvas.fillRoundedRect(cx - r * 0.22f, cy - r * 0.78f, r * 0.44f, r * 0.6f, 0, colour, colour);
            canvas.fillRoundedRect(cx - r * 0.22f, cy - r, r * 0.44f, r * 0.24f, r * 0.06f, kWhite, light);
            canvas.fillRoundedRect(cx - r * 0.4f, cy - r * 0.05f, r * 0.16f, r * 0.7f, r * 0.08f, light, light);
            break;
        case Emblem::kShield:
            // A shield with a lighter band down its middle.
            fillOutlined(canvas,
                         {{-0.85f, -0.9f},
                          {0.85f, -0.9f},
                          {0.85f, 0.05f},
                          {0.6f, 0.55f},
                          {0, 0.95f},
                          {-0.6f, 0.55f},
                          {-0.85f, 0.05f}},
                         cx, cy, r, outline, colour, edge);
            canvas.fillPolygon(
                shapeAt({{-0.18f, -0.78f}, {0.18f, -0.78f}, {0.18f, 0.7f}, {0, 0.8f}, {-0.18f, 0.7f}}, cx, cy, r),
                light);
            break;
        case Emblem::kCompassRose:
            // A four-pointed star reaching out of a ring.
            fillOutlined(canvas,
                         {{0, -1.0f},
                          {0.22f, -0.22f},
                          {1.0f, 0},
                          {0.22f, 0.22f},
                          {0, 1.0f},
                          {-0.22f, 0.22f},
                          {-1.0f, 0},
                          {-0.22f, -0.22f}},
                         cx, cy, r - outline, outline, colour, edge);
            canvas.fillEllipse(cx, cy, r * 0.55f, r * 0.55f, edge);
            canvas.fillEllipse(cx, cy, r * 0.55f - outline, r * 0.55f - outline, colour);
            canvas.fillEllipse(cx, cy, r * 0.38f, r * 0.38f, edge);
            canvas.fillPolygon(shapeAt({{0, -0.85f},
                                        {0.16f, -0.16f},
                                        {0.85f, 0},
                                        {0.16f, 0.16f},
                                        {0, 0.85f},
                                        {-0.16f, 0.16f},
                                        {-0.85f, 0},
                                        {-0.16f, -0.16f}},
                                       cx, cy, r),
                               light);
            break;
        case Emblem::kDrop:
            // A drop: a round foot under a point.
            canvas.fillPolygon(shapeAt({{0, -1.0f}, {0.62f, 0.1f}, {-0.62f, 0.1f}}, cx, cy, r + outline), edge);
            canvas.fillEllipse(cx, cy + r * 0.3f, r * 0.66f + outline, r * 0.66f + outline, edge);
            canvas.fillPolygon(shapeAt({{0, -0.95f}, {0.6f, 0.1f}, {-0.6f, 0.1f}}, cx, cy, r), colour);
            canvas.fillEllipse(cx, cy + r * 0.3f, r * 0.66f, r * 0.66f, colour);
            canvas.fillEllipse(cx - r * 0.25f, cy + r * 0.25f, r * 0.14f, r * 0.24f, light);
            break;
        case Emblem::kBolt:
            // A bolt of lightning.
            fillOutlined(canvas,
                         {{0.15f, -1.0f},
                          {-0.7f, 0.2f},
                          {-0.1f, 0.2f},
                          {-0.35f, 1.0f},
                          {0.75f, -0.25f},
                          {0.15f, -0.25f},
                          {0.6f, -1.0f}},
                         cx, cy, r, outline, colour, edge);
            break;
        case Emblem::kMedal:
            // A medal on a ribbon, a star on its face.
            fillOutlined(canvas, {{-0.6f, -1.0f}, {-0.15f, -1.0f}, {0.15f, -0.2f}, {-0.25f, -0.2f}}, cx, cy, r, outline,
                         dark, edge);
            fillOutlined(canvas, {{0.6f, -1.0f}, {0.15f, -1.0f}, {-0.15f, -0.2f}, {0.25f, -0.2f}}, cx, cy, r, outline,
                         dark, edge);
            canvas.fillEllipse(cx, cy + r * 0.35f, r * 0.62f + outline, r * 0.62f + outline, edge);
            canvas.fillEllipse(cx, cy + r * 0.35f, r * 0.62f, r * 0.62f, colour);
            drawSymbol(canvas, Symbol::kStar, cx, cy + r * 0.38f, r * 0.38f, edge, colour);
            break;
        case Emblem::kRisingStar:
            // A star over an arrow pointing up: experience, which raises the level.
            canvas.fillPolygon(shapeAt({{0, -0.25f}, {0.55f, 0.3f}, {0.22f, 0.3f}, {0.22f, 1.0f}, {-0.22f, 1.0f},
                                        {-0.22f, 0.3f}, {-0.55f, 0.3f}},
                                       cx, cy, r),
                               dark);
            drawSymbol(canvas, Symbol::kStar, cx, cy - r * 0.35f, r * 0.58f + outline, edge, edge);
            drawSymbol(canvas, Symbol::kStar, cx, cy - r * 0.35f, r * 0.58f, colour, edge);
            break;
    }
}

// A currency's picture: its emblem alone, filling the picture; a currency the maker has no
// emblem for is a framed mark as any icon.
void drawCurrency(PictureCanvas& canvas, const std::string& name, const PictureLook& look)
{
    const CurrencyEmblem* emblem = emblemOf(look.owner);
    if (emblem == nullptr) {
        drawMark(canvas, name, look);
        return;
    }
    const float width = static_cast<float>(canvas.width());
    const float height = static_cast<float>(canvas.height());
    drawEmblem(canvas, *emblem, width * 0.5f, height * 0.5f, std::min(width, height) * 0.46f);
}

// A framed face: a brass frame, a sky behind a head and shoulders in the colour of whom it
// shows, and that one's initials across the shoulders, so that faces of different cards tell
// apart at a glance.
void drawPortrait(PictureCanvas& canvas, const std::string& name, const PictureLook& look)
{
    const float width = static_cast<float>(canvas.width());
    const float height = static_cast<float>(canvas.height());
    const unsigned int ownerHash = nameHash(look.owner.empty() ? name : look.owner);
    const Rgb base = shade(kFaceGrounds[ownerHash % std::size(kFaceGrounds)],
                           0.9f + static_cast<float>((ownerHash >> 12) % 21u) / 100.0f);
    const float side = std::min(width, height);
    const float frame = std::max(2.0f, side / 18);
    // Bronze rather than bright brass: a card's level and count run over its corner.
    const Rgb brass = darkenedTo({176, 142, 78}, kFrameRim);
    canvas.fillRoundedRect(0, 0, width, height, side * 0.06f, darkenedTo(shade(brass, 1.1f), kFrameRim),
                           shade(brass, 0.7f));
    // Dark enough for the light labels a card lays over its picture; the figure darker still.
    const Rgb sky = darkGround(shade(base, 1.35f));
    canvas.fillRoundedRect(frame, frame, width - 2 * frame, height - 2 * frame, side * 0.04f, sky,
                           darkGround(shade(base, 0.8f)));
    const Rgb figure = shade(sky, 0.45f);
    const float headX = width * 0.5f;
    const float headY = height * 0.4f;
    const float headWidth = side * 0.21f;
    const float headHeight = side * 0.23f;
    canvas.fillEllipse(headX, headY, headWidth, headHeight, figure);
    canvas.fillEllipse(width * 0.5f, height * 0.97f, width * 0.36f, height * 0.3f, figure);
    // The frame again over the shoulders, which would run past it.
    canvas.strokeRoundedRect(0, 0, width, height, side * 0.06f, frame, shade(brass, 0.9f));
    // The initials on the face, where the labels a card lays over its picture (its level, name
    // and values along its edges) leave it clear.
    const std::string initials = writtenText(look);
    if (!initials.empty()) {
        writeFitting(canvas, initials, static_cast<int>(headX - headWidth * 0.85f),
                     static_cast<int>(headY - headHeight * 0.7f), static_cast<int>(headWidth * 1.7f),
                     static_cast<int>(headHeight * 1.4f), tide::kAlignCenter, std::max(7, static_cast<int>(side * 0.2f)),
                     mix(kWhite, base, 0.15f));
    }
}

// Sky over sea, quiet enough for anything to read over it, tinted by the name.
void drawBackground(PictureCanvas& canvas, const std::string& name, const PictureLook& /*look*/)
{
    const Rgb tint = colourForName(name);
    const Rgb skyTop = darkGround(mix({70, 92, 114}, tint, 0.15f));
    const Rgb skyLow = darkGround(mix({128, 150, 162}, tint, 0.15f));
    const Rgb seaHigh = darkGround(mix({46, 84, 102}, tint, 0.15f));
    const Rgb seaLow = darkGround(mix({22, 42, 58}, tint, 0.15f));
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
        look.use == PictureUse::kIcon || look.use == PictureUse::kPortrait || look.use == PictureUse::kBanner ||
        look.use == PictureUse::kLock) {
        // Captions and labels are light unless a layout says otherwise.
        return shade(kDarkGrounds[hash % std::size(kDarkGrounds)], lift);
    }
    return colourForName(name);
}

PictureUse useForName(const std::string& name)
{
    const std::string stem = withoutExtension(lowerCaseName(baseName(name)));
    const std::vector<std::string> words = wordsOf(name);
    if (contains(stem, "btn") || contains(stem, "button")) {
        return PictureUse::kButton;
    }
    if (contains(stem, "bg") || contains(stem, "background") || contains(stem, "map") || contains(stem, "jinjing")) {
        return PictureUse::kBackground;
    }
    if (isLockName(words)) {
        return PictureUse::kLock;
    }
    if (isTitleName(words)) {
        return PictureUse::kBanner;
    }
    if (isFrameName(words)) {
        return PictureUse::kFrame;
    }
    const int side = squareSide(stem);
    if (contains(stem, "icon") || (side >= 4 && side <= 64) || isBadgeName(words)) {
        return PictureUse::kIcon;
    }
    if (contains(stem, "head") || contains(stem, "portrait")) {
        return PictureUse::kPortrait;
    }
    if (isBarName(words)) {
        return PictureUse::kBar;
    }
    if (contains(stem, "panel") || contains(stem, "board")) {
        return PictureUse::kPanel;
    }
    return PictureUse::kPlain;
}

std::string initialsOf(const std::string& owner)
{
    // Whole UTF-8 characters, so that a name in any script gives its own first letters.
    auto firstLetter = [](const std::string& word, size_t count) {
        size_t end = 0;
        for (size_t taken = 0; end < word.size() && taken < count; ++taken) {
            end += 1;
            while (end < word.size() && (static_cast<unsigned char>(word[end]) & 0xC0) == 0x80) {
                ++end;
            }
        }
        return word.substr(0, end);
    };
    std::vector<std::string> words;
    std::string word;
    for (char c : owner + " ") {
        if (c == ' ' || c == '\t' || c == '-') {
            if (!word.empty()) {
                words.push_back(word);
            }
            word.clear();
        } else {
            word += c;
        }
    }
    if (words.empty()) {
        return "";
    }
    if (words.size() == 1) {
        return firstLetter(words[0], 2);
    }
    return firstLetter(words.front(), 1) + firstLetter(words.back(), 1);
}

std::string writtenText(const PictureLook& look)
{
    if (look.use == PictureUse::kPortrait) {
        return initialsOf(look.owner);
    }
    if (look.use == PictureUse::kCurrency) {
        return "";
    }
    return look.uncovered ? look.text : "";
}

bool hasCurrencyEmblem(const std::string& currency)
{
    return emblemOf(currency) != nullptr;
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
    using Drawer = void (*)(PictureCanvas&, const std::string&, const PictureLook&);
    // By use, in the order PictureUse lists them.
    static constexpr Drawer kDrawers[] = {drawPlain,  drawButton, drawPanel, drawMark,  drawPortrait, drawBackground,
                                          drawBanner, drawBar,    drawLock,  drawFrame, drawCurrency};
    static_assert(std::size(kDrawers) == static_cast<size_t>(PictureUse::kCurrency) + 1, "a drawer for every use");
    PictureCanvas canvas(width, height);
    kDrawers[static_cast<size_t>(look.use)](canvas, name, look);
    if (look.mirrored) {
        canvas.mirror();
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
