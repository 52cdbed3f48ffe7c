#include "tools/content/PictureUses.h"

#include <algorithm>
#include <cmath>

#include "engine/layouts/TDBFormat.h"

namespace art {

namespace {

using namespace tide::extension;

constexpr float kScreenWidth = 960;
constexpr float kScreenHeight = 640;
// How far apart two points may be and still be the same place, in points.
constexpr float kSamePlace = 2;

// A length in whole points. A layout's numbers, its scales multiplied down a deep tree, can take
// it past the int range, where a cast is undefined: it stops at the range's edge (no number at
// all is 0).
int wholePoints(float length)
{
    if (std::isnan(length)) {
        return 0;
    }
    constexpr float kLargest = 2147483520.0f;  // the largest float below 2^31
    return static_cast<int>(std::lround(std::clamp(length, -kLargest, kLargest)));
}

struct Point {
    float x = 0;
    float y = 0;
};

struct Box {
    float left = 0;
    float bottom = 0;
    float right = 0;
    float top = 0;

    float width() const { return right - left; }
    float height() const { return top - bottom; }
    Point centre() const { return {(left + right) * 0.5f, (bottom + top) * 0.5f}; }
    bool contains(const Point& point) const
    {
        return point.x > left && point.x < right && point.y > bottom && point.y < top;
    }
    bool fillsScreen() const { return width() >= kScreenWidth * 0.95f && height() >= kScreenHeight * 0.95f; }
};

bool samePlace(const Point& a, const Point& b)
{
    return std::fabs(a.x - b.x) <= kSamePlace && std::fabs(a.y - b.y) <= kSamePlace;
}

// A node of the document and where it sits, in the coordinates of the document's root.
struct PlacedNode {
    const tdbi::Node* node = nullptr;
    int parent = -1;
    // The node's position point.
    Point anchor;
    // How much one of its own points measures at the root.
    float scaleX = 1;
    float scaleY = 1;
    // Its own origin.
    Point origin;
    // Its content box, when it has a size.
    bool sized = false;
    Box box;
    Point anchorPoint;
};

const tdbi::Property* findProperty(const tdbi::Node& node, const std::string& name)
{
    for (const tdbi::Property& property : node.properties) {
        if (property.name == name) {
            return &property;
        }
    }
    return nullptr;
}

float numberAt(const tdbi::Value& value, size_t index, float fallback = 0)
{
    return index < value.size() && value[index].kind != tdbi::Field::kString ? static_cast<float>(value[index].number)
                                                                             : fallback;
}

std::string textOf(const tdbi::Property* property)
{
    return property != nullptr && !property->value.empty() && property->value[0].kind == tdbi::Field::kString
               ? property->value[0].text
               : "";
}

bool startsWith(const std::string& text, const char* prefix)
{
    return text.rfind(prefix, 0) == 0;
}

bool isLabel(const std::string& className)
{
    return className == "TDLabelTTF" || className == "TDLabelBMFont";
}

bool isMenuItem(const std::string& className)
{
    return startsWith(className, "TDMenuItem");
}

bool isLayer(const std::string& className)
{
    return className == "TDLayer" || className == "TDLayerColor" || className == "TDLayerGradient";
}

// Pictures, labels, menu items and buttons turn about their middle; nodes, layers and menus
// about their bottom left.
Point defaultAnchor(const std::string& className)
{
    const bool centred = className == "TDSprite" || className == "TDScale9Sprite" || isLabel(className) ||
                         isMenuItem(className) || className == "TDControlButton";
    return centred ? Point{0.5f, 0.5f} : Point{0, 0};
}

Point resolvePosition(const tdbi::Property* property, float parentWidth, float parentHeight)
{
    if (property == nullptr) {
        return {};
    }
    const float x = numberAt(property->value, 0);
    const float y = numberAt(property->value, 1);
    switch (static_cast<int>(numberAt(property->value, 2))) {
        case kPositionTopLeft:
            return {x, parentHeight - y};
        case kPositionTopRight:
            return {parentWidth - x, parentHeight - y};
        case kPositionBottomRight:
            return {parentWidth - x, y};
        case kPositionPercent:
            return {x * parentWidth / 100, y * parentHeight / 100};
        default:
            return {x, y};
    }
}

BoxSize resolveSize(const tdbi::Property* property, float parentWidth, float parentHeight)
{
    if (property == nullptr) {
        return {};
    }
    float width = numberAt(property->value, 0);
    float height = numberAt(property->value, 1);
    switch (static_cast<int>(numberAt(property->value, 2))) {
        case kSizePercent:
            width = width * parentWidth / 100, height = height * parentHeight / 100;
            break;
        case kSizeRelativeContainer:
            width = parentWidth - width, height = parentHeight - height;
            break;
        case kSizeHorizontalPercent:
            width = width * parentWidth / 100;
            break;
        case kSizeVerticalPercent:
            height = height * parentHeight / 100;
            break;
        default:
            break;
    }
    return {wholePoints(std::max(0.0f, width)), wholePoints(std::max(0.0f, height))};
}

// The size a sprite's picture most likely has: what its name says (its node gives none).
BoxSize pictureSizeOf(const tdbi::Node& node)
{
    const tdbi::Property* frame = findProperty(node, isMenuItem(node.className) ? "normalSpriteFrame" : "displayFrame");
    const std::string file =
        frame != nullptr && frame->value.size() > 1 && frame->value[1].kind == tdbi::Field::kString ? frame->value[1].text
                                                                                                   : "";
    return file.empty() ? BoxSize() : plausibleSize(file);
}

// Places the node and its children, parents first, in drawing order.
void place(const tdbi::Node& node, int parent, std::vector<PlacedNode>& placed)
{
    PlacedNode here;
    here.node = &node;
    here.parent = parent;
    const bool root = parent < 0;
    const PlacedNode* above = root ? nullptr : &placed[static_cast<size_t>(parent)];
    const float parentWidth = root ? kScreenWidth : above->box.width();
    const float parentHeight = root ? kScreenHeight : above->box.height();
    // A parent's box is in root points; its children measure in its own points.
    const float ownWidth = root ? parentWidth : parentWidth / above->scaleX;
    const float ownHeight = root ? parentHeight : parentHeight / above->scaleY;

    BoxSize size = resolveSize(findProperty(node, "contentSize"), ownWidth, ownHeight);
    if (size.width == 0 && size.height == 0) {
        size = resolveSize(findProperty(node, "preferedSize"), ownWidth, ownHeight);
    }
    if (root && size.width == 0 && size.height == 0 && isLayer(node.className)) {
        size = {static_cast<int>(kScreenWidth), static_cast<int>(kScreenHeight)};
    }
    Point anchorPoint = defaultAnchor(node.className);
    if (const tdbi::Property* anchor = findProperty(node, "anchorPoint")) {
        anchorPoint = {numberAt(anchor->value, 0), numberAt(anchor->value, 1)};
    }
    if (isLayer(node.className) || node.className == "TDMenu" || root) {
        anchorPoint = {};
    }
    float scaleX = 1;
    float scaleY = 1;
    if (const tdbi::Property* scale = findProperty(node, "scale")) {
        scaleX = numberAt(scale->value, 0, 1);
        scaleY = scale->value.size() > 1 ? numberAt(scale->value, 1, 1) : scaleX;
    }
    // A node that rests unscaled but is scaled away for a moment still shows its picture whole.
    scaleX = std::fabs(scaleX) < 0.01f ? 1 : scaleX;
    scaleY = std::fabs(scaleY) < 0.01f ? 1 : scaleY;
    const Point position = root ? Point{} : resolvePosition(findProperty(node, "position"), ownWidth, ownHeight);
    const Point parentOrigin = root ? Point{} : above->origin;
    const float parentScaleX = root ? 1 : above->scaleX;
    const float parentScaleY = root ? 1 : above->scaleY;
    here.anchor = {parentOrigin.x + parentScaleX * position.x, parentOrigin.y + parentScaleY * position.y};
    here.scaleX = parentScaleX * scaleX;
    here.scaleY = parentScaleY * scaleY;
    here.anchorPoint = anchorPoint;
    // A sprite or a menu item is as large as its picture, so its children measure from the
    // picture's corner.
    const bool pictured = node.className == "TDSprite" || isMenuItem(node.className);
    const BoxSize drawn = size.width == 0 && size.height == 0 && pictured ? pictureSizeOf(node) : size;
    here.origin = {here.anchor.x - here.scaleX * anchorPoint.x * drawn.width,
                   here.anchor.y - here.scaleY * anchorPoint.y * drawn.height};
    here.sized = size.width > 0 && size.height > 0;
    here.box = {here.origin.x, here.origin.y, here.origin.x + here.scaleX * size.width,
                here.origin.y + here.scaleY * size.height};
    placed.push_back(here);
    const int index = static_cast<int>(placed.size()) - 1;
    for (const tdbi::Node& child : node.children) {
        place(child, index, placed);
    }
}

// Something drawn over pictures: a label with its ink, or a widget.
struct Overlay {
    size_t order = 0;
    Point at;
    bool darkInk = false;
};

bool darkColour(const tdbi::Property* colour)
{
    if (colour == nullptr || colour->value.size() < 3) {
        return false;
    }
    const Rgb ink = {static_cast<uint8_t>(numberAt(colour->value, 0)), static_cast<uint8_t>(numberAt(colour->value, 1)),
                     static_cast<uint8_t>(numberAt(colour->value, 2))};
    return brightness(ink) < 128.0f;
}

// A label drawn just before another of the same text a point or two off it is that one's shadow:
// the text's ink is the other's.
bool isShadowOfNext(const std::vector<PlacedNode>& placed, size_t index)
{
    const std::string text = textOf(findProperty(*placed[index].node, "string"));
    for (size_t j = index + 1; j < placed.size(); ++j) {
        if (placed[j].parent == placed[index].parent && isLabel(placed[j].node->className) &&
            textOf(findProperty(*placed[j].node, "string")) == text && samePlace(placed[j].anchor, placed[index].anchor)) {
            return true;
        }
    }
    return false;
}

std::vector<Overlay> overlaysOf(const std::vector<PlacedNode>& placed)
{
    std::vector<Overlay> overlays;
    for (size_t i = 0; i < placed.size(); ++i) {
        const std::string& className = placed[i].node->className;
        if (isLabel(className) && isShadowOfNext(placed, i)) {
            continue;
        }
        if (isLabel(className)) {
            overlays.push_back({i, placed[i].anchor, darkColour(findProperty(*placed[i].node, "color"))});
        } else if (className == "TDControlButton" || isMenuItem(className)) {
            overlays.push_back({i, placed[i].anchor, darkColour(findProperty(*placed[i].node, "titleColor|1"))});
        }
    }
    return overlays;
}

class UseFinder {
public:
    explicit UseFinder(const tdbi::Document& document)
    {
        place(document.root, -1, m_placed);
        m_overlays = overlaysOf(m_placed);
    }

    std::vector<PictureInLayout> find() const
    {
        std::vector<PictureInLayout> found;
        for (size_t i = 0; i < m_placed.size(); ++i) {
            const tdbi::Node& node = *m_placed[i].node;
            for (const tdbi::Property& property : node.properties) {
                if (property.type == kPropertySpriteFrame) {
                    add(i, property.name, property.value, found);
                }
            }
            for (const tdbi::NodeTimeline& timeline : node.timelines) {
                for (const tdbi::AnimatedProperty& animated : timeline.properties) {
                    for (const tdbi::Keyframe& keyframe : animated.keyframes) {
                        if (animated.type == kPropertySpriteFrame) {
                            add(i, animated.name, keyframe.value, found);
                        }
                    }
                }
            }
        }
        return found;
    }

private:
    void add(size_t index, const std::string& propertyName, const tdbi::Value& value,
             std::vector<PictureInLayout>& found) const
    {
        PictureInLayout picture;
        picture.sheet = value.size() > 0 && value[0].kind == tdbi::Field::kString ? value[0].text : "";
        picture.file = value.size() > 1 && value[1].kind == tdbi::Field::kString ? value[1].text : "";
        if (picture.file.empty()) {
            return;
        }
        picture.seen = useOf(index, propertyName, picture.file);
        found.push_back(picture);
    }

    PictureUseSeen useOf(size_t index, const std::string& propertyName, const std::string& file) const
    {
        const PlacedNode& here = m_placed[index];
        const std::string& className = here.node->className;
        PictureUseSeen seen;
        if (className == "TDControlButton" && startsWith(propertyName, "backgroundSpriteFrame")) {
            seen.use = PictureUse::kButton;
            seen.useKnown = true;
            seen.disabled = propertyName == "backgroundSpriteFrame|3";
            seen.size = resolveSize(findProperty(*here.node, "preferedSize"), 0, 0);
            for (const tdbi::Property& property : here.node->properties) {
                if (startsWith(property.name, "title|") && !textOf(&property).empty()) {
                    seen.covered = true;
                }
            }
            seen.tone = darkColour(findProperty(*here.node, "titleColor|1")) ? PictureTone::kLight : PictureTone::kDark;
            return seen;
        }
        if (className == "TDScale9Sprite") {
            seen.use = PictureUse::kPanel;
            seen.useKnown = true;
            seen.size = {wholePoints(here.box.width() / here.scaleX), wholePoints(here.box.height() / here.scaleY)};
        } else if (isMenuItem(className)) {
            seen.use = PictureUse::kButton;
            seen.useKnown = true;
            seen.disabled = propertyName == "disabledSpriteFrame";
            const bool slot = fillCell(index, file, seen);
            coverFrom(index, file, seen);
            // An item's slot in its cell without a caption is the frame of what the cell shows.
            if (slot && !seen.covered) {
                seen.use = PictureUse::kIcon;
            }
            return seen;
        } else if (!onGround(index, seen)) {
            fillCell(index, file, seen);
        }
        coverFrom(index, file, seen);
        return seen;
    }

    // A colour layer drawn just before the picture and centred on it is the ground the picture
    // dresses: a dialog's or a panel's body.
    bool onGround(size_t index, PictureUseSeen& seen) const
    {
        const PlacedNode& here = m_placed[index];
        for (size_t j = index; j-- > 0;) {
            const PlacedNode& sibling = m_placed[j];
            if (sibling.parent != here.parent) {
                continue;
            }
            if ((sibling.node->className == "TDLayerColor" || sibling.node->className == "TDLayerGradient") &&
                sibling.sized && samePlace(sibling.box.centre(), here.anchor) && !sibling.box.fillsScreen()) {
                seen.use = PictureUse::kPanel;
                seen.useKnown = true;
                seen.size = sizeIn(sibling.box, here);
                return true;
            }
        }
        return false;
    }

    // The nearest sized node around the picture: centred in it, the picture fills it (the whole
    // screen only for a background); inside a smaller one, it stays inside. True in that last
    // case: the picture is a slot of its cell.
    bool fillCell(size_t index, const std::string& file, PictureUseSeen& seen) const
    {
        const PlacedNode& here = m_placed[index];
        int cell = here.parent;
        while (cell >= 0 && !m_placed[static_cast<size_t>(cell)].sized) {
            cell = m_placed[static_cast<size_t>(cell)].parent;
        }
        if (cell < 0) {
            return false;
        }
        const Box& box = m_placed[static_cast<size_t>(cell)].box;
        const bool centred =
            samePlace(here.anchor, box.centre()) && here.anchorPoint.x == 0.5f && here.anchorPoint.y == 0.5f;
        if (box.fillsScreen()) {
            if (centred && useForName(file) == PictureUse::kBackground) {
                seen.use = PictureUse::kBackground;
                seen.useKnown = true;
                seen.size = sizeIn(box, here);
            }
            return false;
        }
        if (centred) {
            seen.size = sizeIn(box, here);
            return false;
        }
        // Room around the picture's middle before the cell's edges.
        const float roomX = 2 * std::min(here.anchor.x - box.left, box.right - here.anchor.x) / here.scaleX;
        const float roomY = 2 * std::min(here.anchor.y - box.bottom, box.top - here.anchor.y) / here.scaleY;
        if (roomX < 8 || roomY < 8) {
            return false;
        }
        BoxSize size = seen.size.width > 0 ? seen.size : plausibleSize(file);
        const bool square = size.width == size.height;
        size.width = std::min(size.width, wholePoints(std::floor(roomX)));
        size.height = std::min(size.height, wholePoints(std::floor(roomY)));
        if (square) {
            size.width = size.height = std::min(size.width, size.height);
        }
        seen.size = size;
        if (!seen.useKnown && useForName(file) == PictureUse::kPlain && std::max(size.width, size.height) <= 64) {
            seen.use = PictureUse::kIcon;
            seen.useKnown = true;
        }
        return true;
    }

    // A label or a widget drawn later over the picture's middle hides the picture's name; its
    // ink decides whether the picture should be light or dark, and a plain picture under text
    // is a plate.
    void coverFrom(size_t index, const std::string& file, PictureUseSeen& seen) const
    {
        const PlacedNode& here = m_placed[index];
        const BoxSize size = seen.size.width > 0 ? seen.size : plausibleSize(file);
        const float halfWidth = size.width * std::fabs(here.scaleX) * 0.5f;
        const float halfHeight = size.height * std::fabs(here.scaleY) * 0.5f;
        const Point middle = {here.anchor.x + (0.5f - here.anchorPoint.x) * 2 * halfWidth,
                              here.anchor.y + (0.5f - here.anchorPoint.y) * 2 * halfHeight};
        const Box box = {middle.x - halfWidth, middle.y - halfHeight, middle.x + halfWidth, middle.y + halfHeight};
        for (const Overlay& overlay : m_overlays) {
            if (overlay.order <= index || !box.contains(overlay.at)) {
                continue;
            }
            if (!seen.covered) {
                seen.tone = overlay.darkInk ? PictureTone::kLight : PictureTone::kDark;
            }
            seen.covered = true;
        }
        if (seen.covered && !seen.useKnown && useForName(file) == PictureUse::kPlain) {
            seen.use = PictureUse::kPanel;
            seen.useKnown = true;
        }
    }

    // A root box's size in the picture's own points.
    static BoxSize sizeIn(const Box& box, const PlacedNode& picture)
    {
        return {wholePoints(box.width() / std::fabs(picture.scaleX)),
                wholePoints(box.height() / std::fabs(picture.scaleY))};
    }

    std::vector<PlacedNode> m_placed;
    std::vector<Overlay> m_overlays;
};

}  // namespace

std::vector<PictureInLayout> findPictureUses(const tdbi::Document& document)
{
    return UseFinder(document).find();
}

}  // namespace art
