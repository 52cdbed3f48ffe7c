/*
 * Reads a rig's text, one statement a line, into a Rig that refers to pictures and parts by index.
 * parseRig cuts each line into words for a RigReader, whose line method picks the handler by the
 * first word. Picture and anim lines open a block, and the shape or key lines after them go to the
 * newest picture or animation. Names are looked up as their line is read, so what they name must
 * stand above; only parents wait for finish, which has to run after the last line. A mistake is
 * thrown as a RigMistake and becomes parseRig's error text.
 */
#include "tools/content/RigSource.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace art {

namespace {

// A mistake stops the reading at its line; the message says what is expected there.
struct RigMistake {
    std::string message;
};

// The words of a line up to a comment, which starts at a lone "#" (colours start with one too).
std::vector<std::string> lineWords(const std::string& line)
{
    // Splitting at white space also drops a trailing carriage return. A blank line, or one that
    // starts with a lone "#", gives no words.
    std::istringstream stream(line);
    std::vector<std::string> words;
    for (std::string word; stream >> word && word != "#";) {
        words.push_back(word);
    }
    return words;
}

bool isName(const std::string& word)
{
    if (word.empty() || word.size() > 64) {
        return false;
    }
    for (char c : word) {
        if (std::isalnum(static_cast<unsigned char>(c)) == 0 && c != '_' && c != '-') {
            return false;
        }
    }
    return std::isdigit(static_cast<unsigned char>(word[0])) == 0 && word[0] != '-';
}

// A number of plain decimal notation within the rig's bounds.
float numberOf(const std::string& word, const char* what)
{
    const char* start = word.c_str();
    char* end = nullptr;
    const float value = std::strtof(start, &end);
    // strtof alone would also take "1e3", "0x10", "inf" and "nan", which the character list
    // refuses. "1.2.3" passes that list but leaves end short of the word's end. The empty word
    // needs its own test, since end then equals start.
    const bool plain =
        !word.empty() && end == start + word.size() && word.find_first_not_of("0123456789.+-") == std::string::npos;
    if (!plain || !std::isfinite(value) || std::fabs(value) > RigLimits::kMagnitude) {
        throw RigMistake{std::string(what) + " must be a number within " +
                         std::to_string(static_cast<int>(RigLimits::kMagnitude)) + ", not \"" + word + "\""};
    }
    return value;
}

int wholeNumberOf(const std::string& word, const char* what, int low, int high)
{
    // Read as a float first, so "12.0" is accepted as 12, while "12.5" differs from its floor and
    // is refused. The bound in numberOf applies before low and high.
    const float value = numberOf(word, what);
    if (value != std::floor(value) || value < static_cast<float>(low) || value > static_cast<float>(high)) {
        throw RigMistake{std::string(what) + " must be a whole number from " + std::to_string(low) + " to " +
                         std::to_string(high) + ", not \"" + word + "\""};
    }
    return static_cast<int>(value);
}

// "A<separator>B" as two numbers.
std::pair<float, float> pairOf(const std::string& word, char separator, const char* what)
{
    // Searching from the second character means the first number cannot be missing. For "3,4,5"
    // the cut is at the first comma, and numberOf then refuses "4,5".
    const size_t at = word.find(separator, 1);
    if (at == std::string::npos) {
        throw RigMistake{std::string(what) + " is written A" + separator + "B, not \"" + word + "\""};
    }
    return {numberOf(word.substr(0, at), what), numberOf(word.substr(at + 1), what)};
}

RigPoint pointOf(const std::string& word)
{
    const auto [x, y] = pairOf(word, ',', "a point");
    return {x, y};
}

// "WxH", each side at least a pixel.
std::pair<float, float> sizeOf(const std::string& word)
{
    const auto size = pairOf(word, 'x', "a size");
    // Fractions pass, so "0.5x3" is a size. A side of 0 must not, since the painter divides by
    // half of each side for ellipses and glows.
    if (size.first <= 0 || size.second <= 0) {
        throw RigMistake{"a size has both sides above 0, not \"" + word + "\""};
    }
    return size;
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower >= 'a' && lower <= 'f' ? lower - 'a' + 10 : -1;
}

// "#rrggbb" or "#rrggbbaa".
RigColour colourOf(const std::string& word)
{
    const bool shaped = (word.size() == 7 || word.size() == 9) && word[0] == '#';
    // Alpha starts opaque and is overwritten only by a fourth pair. In "#ff8000" i takes 1, 3 and
    // 5, which fills channels 0 to 2 with 255, 128 and 0. A word of the wrong shape skips the loop
    // and reaches the throw after it.
    uint8_t channels[4] = {0, 0, 0, 255};
    for (size_t i = 1; shaped && i < word.size(); i += 2) {
        const int high = hexDigit(word[i]);
        const int low = hexDigit(word[i + 1]);
        if (high < 0 || low < 0) {
            throw RigMistake{"a colour is #rrggbb or #rrggbbaa in hexadecimal, not \"" + word + "\""};
        }
        channels[(i - 1) / 2] = static_cast<uint8_t>(high * 16 + low);
    }
    if (!shaped) {
        throw RigMistake{"a colour is #rrggbb or #rrggbbaa in hexadecimal, not \"" + word + "\""};
    }
    return {channels[0], channels[1], channels[2], channels[3]};
}

// The index of the item named so, or -1.
template <typename Item>
int indexNamed(const std::vector<Item>& items, const std::string& name)
{
    const auto found =
        std::find_if(items.begin(), items.end(), [&name](const Item& item) { return item.name == name; });
    return found == items.end() ? -1 : static_cast<int>(found - items.begin());
}

void expectWords(const std::vector<std::string>& words, size_t least, size_t most, const char* form)
{
    if (words.size() < least || words.size() > most) {
        throw RigMistake{std::string("expected \"") + form + "\""};
    }
}

// Builds the rig in place through a reference, so the rig must outlive the reader. Call line for
// the lines in file order, then finish once; after a thrown mistake the rig is left half built and
// parseRig discards it.
class RigReader {
    // What the last line that opened a block opened: shapes and keys belong to it.
    enum class Block { kNone, kPicture, kPart, kAnimation };

public:
    RigReader(Rig& rig) : m_rig(rig) {}

    void line(const std::vector<std::string>& words, int number)
    {
        m_line = number;
        // words must not be empty; parseRig skips lines that have none.
        const std::string& first = words[0];
        if (first == "rate") {
            expectWords(words, 2, 2, "rate FRAMES_PER_SECOND");
            // This line and premultiplied leave m_block alone, so they may stand between a picture
            // and its shapes.
            m_rig.frameRate = wholeNumberOf(words[1], "the frame rate", 1, RigLimits::kFrameRate);
        } else if (first == "premultiplied") {
            expectWords(words, 1, 1, "premultiplied");
            m_rig.premultiplied = true;
        } else if (first == "picture") {
            picture(words);
        } else if (first == "rect" || first == "ellipse" || first == "glow" || first == "poly" || first == "line") {
            shape(words);
        } else if (first == "part") {
            part(words);
        } else if (first == "anim") {
            animation(words);
        } else if (std::isdigit(static_cast<unsigned char>(first[0])) != 0) {
            // Only an unsigned frame gets here: a line starting with "-1" or "+3" falls through to
            // the message below.
            key(words);
        } else {
            throw RigMistake{"\"" + first + "\" starts no line of a rig (rate, premultiplied, picture, a shape, " +
                             "part, anim or a key's frame)"};
        }
    }

    void finish()
    {
        resolveParents();
        // A rig of pictures alone gives pictures drawn by themselves (the soldiers' shadow).
        if (m_rig.pictures.empty()) {
            throw RigMistake{"the rig has no pictures"};
        }
        if (!m_rig.animations.empty() && m_rig.frameRate == 0) {
            throw RigMistake{"the rig animates but has no \"rate\" line"};
        }
        if (!m_rig.animations.empty() && m_rig.parts.empty()) {
            throw RigMistake{"the rig animates but has no parts"};
        }
        for (const RigPicture& picture : m_rig.pictures) {
            if (picture.shapes.empty()) {
                throw RigMistake{"the picture \"" + picture.name + "\" has no shapes"};
            }
        }
    }

private:
    template <typename Item>
    static void checkNew(const std::vector<Item>& items, const std::string& name, const char* kind, int limit)
    {
        if (!isName(name)) {
            throw RigMistake{std::string("a ") + kind + " name is letters, digits, \"_\" and \"-\", not \"" + name +
                             "\""};
        }
        if (indexNamed(items, name) >= 0) {
            throw RigMistake{std::string("a second ") + kind + " named \"" + name + "\""};
        }
        // Tested before the new item is added, so the list can reach limit but not pass it.
        if (static_cast<int>(items.size()) >= limit) {
            throw RigMistake{std::string("more than ") + std::to_string(limit) + " " + kind + "s"};
        }
    }

    // The picture or animation a shape or key line belongs to: the last one above it.
    template <typename Item>
    Item& lastOf(std::vector<Item>& items, Block block, const char* line, const char* owner) const
    {
        // m_block is set only right after an item is pushed to the matching list, so when it
        // matches, back() has an item to return. A part line also closes the block: shapes after
        // it need a new picture line.
        if (m_block != block) {
            throw RigMistake{std::string("a ") + line + " belongs to the " + owner + " above it; there is none"};
        }
        return items.back();
    }

    void picture(const std::vector<std::string>& words)
    {
        static const char kForm[] = "picture NAME WxH pivot X,Y [outline #rrggbb]";
        expectWords(words, 5, 7, kForm);
        // Six words are within expectWords' range but fit neither form, so they are refused here.
        if (words[3] != "pivot" || (words.size() != 5 && (words.size() != 7 || words[5] != "outline"))) {
            throw RigMistake{std::string("expected \"") + kForm + "\""};
        }
        checkNew(m_rig.pictures, words[1], "picture", RigLimits::kPictures);
        // part and channelValues read "none" as index -1 without using a lookup's result, so a
        // picture called that could not be reached.
        if (words[1] == "none") {
            throw RigMistake{"\"none\" names no picture: it is the part that shows none"};
        }
        RigPicture picture;
        picture.name = words[1];
        const size_t by = words[2].find('x');
        if (by == std::string::npos) {
            throw RigMistake{"a picture's size is WxH in whole pixels, not \"" + words[2] + "\""};
        }
        // Each half goes through wholeNumberOf, which bounds it by kPictureSide: "64x32" gives 64
        // and 32, and "x32" fails on its empty width. The sides fix how large a pixel buffer the
        // painter allocates.
        picture.width = wholeNumberOf(words[2].substr(0, by), "a picture's width", 1, RigLimits::kPictureSide);
        picture.height = wholeNumberOf(words[2].substr(by + 1), "a picture's height", 1, RigLimits::kPictureSide);
        picture.pivot = pointOf(words[4]);
        if (words.size() == 7) {
            picture.outlined = true;
            picture.outline = colourOf(words[6]);
        }
        m_rig.pictures.push_back(picture);
        m_block = Block::kPicture;
    }

    void shape(const std::vector<std::string>& words)
    {
        RigPicture& picture = lastOf(m_rig.pictures, Block::kPicture, "shape", "picture");
        if (static_cast<int>(picture.shapes.size()) >= RigLimits::kShapes) {
            throw RigMistake{"more than " + std::to_string(RigLimits::kShapes) + " shapes in one picture"};
        }
        RigShape shape;
        const std::string& kind = words[0];
        if (kind == "rect") {
            // shape.kind is not set for a rect, so this relies on RigShape starting out as kRect.
            expectWords(words, 4, 6, "rect X,Y WxH #colour [round R]");
            if (words.size() == 5 || (words.size() == 6 && words[4] != "round")) {
                throw RigMistake{"expected \"rect X,Y WxH #colour [round R]\""};
            }
            shape.radius = words.size() == 6 ? numberOf(words[5], "a corner's radius") : 0.0f;
        } else if (kind == "ellipse" || kind == "glow") {
            expectWords(words, 4, 4, "ellipse|glow X,Y WxH #colour");
            shape.kind = kind == "glow" ? RigShapeKind::kGlow : RigShapeKind::kEllipse;
        } else if (kind == "poly") {
            expectWords(words, 5, 2 + RigLimits::kPolygonPoints, "poly #colour X,Y X,Y X,Y ...");
            shape.kind = RigShapeKind::kPolygon;
            shape.colour = colourOf(words[1]);
            for (size_t i = 2; i < words.size(); ++i) {
                shape.points.push_back(pointOf(words[i]));
            }
        } else {
            expectWords(words, 5, 5, "line X,Y X,Y WIDTH #colour");
            shape.kind = RigShapeKind::kLine;
            shape.points = {pointOf(words[1]), pointOf(words[2])};
            // The painter tests the distance from the middle of the line, so the width is halved:
            // 3 becomes 1.5.
            shape.radius = numberOf(words[3], "a line's width") / 2;
            shape.colour = colourOf(words[4]);
            if (shape.radius <= 0) {
                throw RigMistake{"a line's width is above 0"};
            }
        }
        if (kind == "rect" || kind == "ellipse" || kind == "glow") {
            const RigPoint at = pointOf(words[1]);
            const auto [width, height] = sizeOf(words[2]);
            shape.x = at.x;
            shape.y = at.y;
            shape.width = width;
            shape.height = height;
            shape.colour = colourOf(words[3]);
        }
        picture.shapes.push_back(shape);
    }

    // part NAME PICTURE [on PARENT] at X,Y [CHANNEL VALUE ...]: the values are the part's rest.
    void part(const std::vector<std::string>& words)
    {
        static const char kForm[] = "part NAME PICTURE [on PARENT] at X,Y [CHANNEL VALUE ...]";
        const bool parented = words.size() > 3 && words[3] == "on";
        // The index where the word "at" must stand. "part arm hand on body at 3,4 turn 10" has 9
        // words and at is 5: the 4 words from there on are "at", the point and one pair, so their
        // count must be even. The size test below comes first so that words[at] exists.
        const size_t at = parented ? 5 : 3;
        if (words.size() < at + 2 || words[at] != "at" || (words.size() - at) % 2 != 0) {
            throw RigMistake{std::string("expected \"") + kForm + "\""};
        }
        checkNew(m_rig.parts, words[1], "part", RigLimits::kParts);
        RigPart part;
        part.name = words[1];
        // A part of no picture is a pivot the others hang on.
        part.picture = words[2] == "none" ? -1 : m_rig.pictureNamed(words[2]);
        if (part.picture < 0 && words[2] != "none") {
            throw RigMistake{"no picture \"" + words[2] + "\" above this line"};
        }
        // The picture's index doubles as the show channel's resting value, -1 for none. It is set
        // before the pairs are read, so a "show" pair on the same line replaces it.
        part.rest[static_cast<int>(RigChannel::kShow)] = static_cast<float>(part.picture);
        part.place = pointOf(words[at + 1]);
        for (size_t i = at + 2; i < words.size(); i += 2) {
            for (const auto& [channel, value] : channelValues(words[i], words[i + 1])) {
                part.rest[static_cast<int>(channel)] = value;
            }
        }
        // These two lists grow together with m_rig.parts, after everything on this line that can
        // throw a RigMistake, so one index means the same part in all three.
        m_parentNames.push_back(parented ? words[4] : "");
        m_partLines.push_back(m_line);
        m_rig.parts.push_back(part);
        m_block = Block::kPart;
    }

    // Parents may be listed after the parts hanging on them (the list is the drawing order).
    void resolveParents()
    {
        for (size_t i = 0; i < m_rig.parts.size(); ++i) {
            if (m_parentNames[i].empty()) {
                continue;
            }
            // All parts are known by now, so the parent may stand before or after its child. A
            // part that names itself is refused here; longer rings are found below.
            m_rig.parts[i].parent = m_rig.partNamed(m_parentNames[i]);
            if (m_rig.parts[i].parent < 0 || m_rig.parts[i].parent == static_cast<int>(i)) {
                throw RigMistake{"the part \"" + m_rig.parts[i].name + "\" (line " + std::to_string(m_partLines[i]) +
                                 ") hangs on no other part named \"" + m_parentNames[i] + "\""};
            }
        }
        // partsParentsFirst leaves out the parts of a ring, so a shorter list shows that there is
        // one.
        if (m_rig.partsParentsFirst().size() != m_rig.parts.size()) {
            throw RigMistake{"parts hang on each other in a ring"};
        }
    }

    // anim NAME FRAMES [loop], or anim NAME like OTHER: a copy of an animation above.
    void animation(const std::vector<std::string>& words)
    {
        static const char kForm[] = "anim NAME FRAMES [loop]\" or \"anim NAME like OTHER";
        expectWords(words, 3, 4, kForm);
        // With four words the third is looked at first: "anim run like loop" copies the animation
        // named "loop" rather than reading "like" as a length.
        const bool copy = words.size() == 4 && words[2] == "like";
        if (words.size() == 4 && words[3] != "loop" && !copy) {
            throw RigMistake{std::string("expected \"") + kForm + "\""};
        }
        checkNew(m_rig.animations, words[1], "animation", RigLimits::kAnimations);
        RigAnimation animation;
        if (copy) {
            const RigAnimation* other = m_rig.animationNamed(words[3]);
            if (other == nullptr) {
                throw RigMistake{"no animation \"" + words[3] + "\" above this line to copy"};
            }
            // Copied keys count toward the limit for the whole rig, just as if they had been
            // written out.
            m_keyCount += static_cast<int>(other->keys.size());
            if (m_keyCount > RigLimits::kKeys) {
                throw RigMistake{"more than " + std::to_string(RigLimits::kKeys) + " keyed values"};
            }
            // Copied before push_back, which may move the animations and leave other dangling.
            // Length, loop and keys come along; the name is set below, and key lines that follow
            // add to the copied keys.
            animation = *other;
        } else {
            animation.frames =
                wholeNumberOf(words[2], "an animation's length in frames", 1, RigLimits::kAnimationFrames);
            animation.loop = words.size() == 4;
        }
        animation.name = words[1];
        m_rig.animations.push_back(animation);
        m_block = Block::kAnimation;
    }

    // FRAME PART CHANNEL VALUE [CHANNEL VALUE ...] [ease]
    void key(const std::vector<std::string>& words)
    {
        RigAnimation& animation = lastOf(m_rig.animations, Block::kAnimation, "key", "animation");
        // The word "ease" is taken off the end first, and what is left after frame and part must
        // be pairs. "10 arm x 3 y 4 ease" has 7 words, so end is 6 and two pairs remain.
        const bool ease = words.back() == "ease";
        const size_t end = ease ? words.size() - 1 : words.size();
        if (end < 4 || (end - 2) % 2 != 0) {
            throw RigMistake{"expected \"FRAME PART CHANNEL VALUE [CHANNEL VALUE ...] [ease]\""};
        }
        RigKey key;
        // Frames count from 0, so an animation of 12 frames takes keys at 0 to 11.
        key.frame = wholeNumberOf(words[0], "a key's frame", 0, animation.frames - 1);
        key.part = m_rig.partNamed(words[1]);
        key.ease = ease;
        if (key.part < 0) {
            throw RigMistake{"no part \"" + words[1] + "\" to key"};
        }
        for (size_t i = 2; i < end; i += 2) {
            // One RigKey is reused, since frame, part and ease hold for the whole line; each
            // channel pushes its own copy. "scale 2" thus adds two keys and a tint three, each
            // counted. They are kept in line order, without sorting.
            for (const auto& [channel, value] : channelValues(words[i], words[i + 1])) {
                if (m_keyCount >= RigLimits::kKeys) {
                    throw RigMistake{"more than " + std::to_string(RigLimits::kKeys) + " keyed values"};
                }
                ++m_keyCount;
                key.channel = channel;
                key.value = value;
                animation.keys.push_back(key);
            }
        }
    }

    // The channels a word sets ("scale" and "tint" set several) with their values.
    std::vector<std::pair<RigChannel, float>> channelValues(const std::string& name, const std::string& value)
    {
        std::vector<std::pair<RigChannel, float>> values;
        auto add = [&values](RigChannel channel, float keyed) { values.emplace_back(channel, keyed); };
        if (name == "x" || name == "y" || name == "turn") {
            add(name == "x"   ? RigChannel::kX
                : name == "y" ? RigChannel::kY
                              : RigChannel::kTurn,
                numberOf(value, "a place or a turn"));
        } else if (name == "scale") {
            const bool both = value.find(',') != std::string::npos;
            // Only the chosen branch is evaluated, so numberOf is not given "2,3" and pairOf is
            // not given "2". A single number is used for both axes.
            const auto [scaleX, scaleY] = both ? pairOf(value, ',', "a scale") : std::make_pair(0.0f, 0.0f);
            const float uniform = both ? 0.0f : numberOf(value, "a scale");
            if ((both ? std::min(scaleX, scaleY) : uniform) < 0) {
                throw RigMistake{"a scale is 0 or more (a part is not mirrored), not \"" + value + "\""};
            }
            add(RigChannel::kScaleX, both ? scaleX : uniform);
            add(RigChannel::kScaleY, both ? scaleY : uniform);
        } else if (name == "alpha") {
            const float alpha = numberOf(value, "an opacity");
            if (alpha < 0 || alpha > 1) {
                throw RigMistake{"an opacity lies from 0 to 1, not \"" + value + "\""};
            }
            add(RigChannel::kAlpha, alpha);
        } else if (name == "tint") {
            std::istringstream parts(value);
            const RigChannel channels[] = {RigChannel::kTintRed, RigChannel::kTintGreen, RigChannel::kTintBlue};
            std::string part;
            for (RigChannel tint : channels) {
                // Running out of parts gives -1, which the range test below refuses: "1,0.5" fails
                // at blue.
                const float factor = std::getline(parts, part, ',') ? numberOf(part, "a tint") : -1.0f;
                if (factor < 0 || factor > 1) {
                    throw RigMistake{"a tint is R,G,B, each from 0 to 1, not \"" + value + "\""};
                }
                add(tint, factor);
            }
            // A fourth part is refused, as in "1,1,1,1".
            if (std::getline(parts, part)) {
                throw RigMistake{"a tint is R,G,B, each from 0 to 1, not \"" + value + "\""};
            }
        } else if (name == "show") {
            const int picture = value == "none" ? -1 : m_rig.pictureNamed(value);
            if (value != "none" && picture < 0) {
                throw RigMistake{"no picture \"" + value + "\" to show"};
            }
            add(RigChannel::kShow, static_cast<float>(picture));
        } else {
            throw RigMistake{"\"" + name + "\" is no channel (x, y, turn, scale, alpha, tint, show)"};
        }
        return values;
    }

    Rig& m_rig;
    Block m_block = Block::kNone;
    int m_keyCount = 0;
    // Kept for part, so that finish can name the line of a wrong parent after reading has ended.
    int m_line = 0;
    std::vector<std::string> m_parentNames;  // by part
    std::vector<int> m_partLines;            // by part
};

}  // namespace

int Rig::pictureNamed(const std::string& name) const
{
    return indexNamed(pictures, name);
}

int Rig::partNamed(const std::string& name) const
{
    return indexNamed(parts, name);
}

std::vector<int> Rig::partsParentsFirst() const
{
    std::vector<int> order;
    std::vector<int> state(parts.size(), 0);  // 0 not placed, 1 being placed, 2 placed
    // Walks up each part's parents; a ring leaves its parts out.
    for (size_t start = 0; start < parts.size(); ++start) {
        std::vector<int> chain;
        int at = static_cast<int>(start);
        // Stops at a part without a parent, at one placed by an earlier walk, or at one already in
        // this chain. With 0 on 1 and 1 on 2, the walk from 0 gives the chain 0, 1, 2, and reading
        // it backwards puts 2 first.
        while (at >= 0 && at < static_cast<int>(parts.size()) && state[static_cast<size_t>(at)] == 0) {
            state[static_cast<size_t>(at)] = 1;
            chain.push_back(at);
            at = parts[static_cast<size_t>(at)].parent;
        }
        // State 1 lasts only for the walk that set it, so meeting it means the chain has come back
        // on itself. With 0 on 1 and 1 on 0, the chain 0, 1 ends at 0 and neither is added to
        // order.
        const bool ring = at >= 0 && at < static_cast<int>(parts.size()) && state[static_cast<size_t>(at)] == 1;
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            // Ring parts are marked too, so that later walks do not enter them again.
            state[static_cast<size_t>(*it)] = 2;
            if (!ring) {
                order.push_back(*it);
            }
        }
    }
    return order;
}

const RigAnimation* Rig::animationNamed(const std::string& name) const
{
    const int index = indexNamed(animations, name);
    // Points into animations, so it holds only until that list grows or is replaced.
    return index < 0 ? nullptr : &animations[static_cast<size_t>(index)];
}

RigResult parseRig(const std::string& text, const std::string& label, const std::string& name)
{
    RigResult result;
    if (!isName(name)) {
        result.error = label + ": a rig's name (its file's) is letters, digits, \"_\" and \"-\", not \"" + name + "\"";
        return result;
    }
    result.rig.name = name;
    RigReader reader(result.rig);
    std::istringstream lines(text);
    int number = 0;
    try {
        for (std::string line; std::getline(lines, line);) {
            ++number;
            const std::vector<std::string> words = lineWords(line);
            if (!words.empty()) {
                reader.line(words, number);
            }
        }
        // Mistakes found by finish are not tied to the line read last, so 0 keeps its number out
        // of the message.
        number = 0;
        reader.finish();
    } catch (const RigMistake& mistake) {
        result.error = label + (number > 0 ? " line " + std::to_string(number) : "") + ": " + mistake.message;
        // The half-built rig is dropped, its name included, so a mistake does not come with
        // partial contents.
        result.rig = Rig();
    }
    return result;
}

}  // namespace art
