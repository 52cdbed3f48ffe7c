#include "tests/screens/ScreenGeometry.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <map>
#include <typeinfo>

#include "app/ScreenProbe.h"
#include "engine/core/TDAffineTransform.h"
#include "engine/core/TDArray.h"
#include "engine/core/TDDirector.h"
#include "engine/core/TDLayer.h"
#include "engine/core/TDNode.h"
#include "engine/core/TDNodeRGBA.h"
#include "engine/layouts/HGUILayer.h"
#include "engine/layouts/TDControl.h"
#include "engine/layouts/TDScale9Sprite.h"
#include "engine/layouts/TDScrollView.h"
#include "engine/platform/TDEGLView.h"
#include "engine/render/TDLabelProtocol.h"
#include "engine/render/TDMenuItem.h"
#include "engine/render/TDSprite.h"
#include "shell/kit/GameLayer.h"

namespace screen_geometry {

namespace {

using tide::TDNode;
using tide::TDPoint;
using tide::TDRect;

// Boxes closer than this (design points) to touching are taken as touching: edges that meet
// are drawn on whole pixels.
constexpr float kSlack = 1.0f;
// A nine-slice smaller than its two corners draws the second over the first; past two
// third of a corner, the first corner's rounded edge is covered and the picture shows cut.
constexpr float kCornerShare = 2.0f / 3;
// A pixel shows the backdrop when a channel differs by more than this between the two frames.
constexpr int kPixelDifference = 2;
// A text stands on see-through ground when more than this share of its box shows the backdrop;
// below it, only the rounding at a ground's edge does.
constexpr float kSeeThroughShare = 0.05f;
// A panel shows the backdrop where a channel differs at all: an opaque picture is drawn alike
// over both, while a pop-up's dimming leaves a see-through panel a level or two.
constexpr int kPanelDifference = 0;
// The pixels of a panel's edge, drawn smoothed over what lies under it, are not read.
constexpr int kPanelEdge = 1;
// From this opacity on, a picture hides what it is drawn over rather than tinting it.
constexpr GLubyte kHidingOpacity = 128;

bool isControl(TDNode* node)
{
    return dynamic_cast<tide::extension::TDControl*>(node) != nullptr ||
           dynamic_cast<tide::TDMenuItem*>(node) != nullptr;
}

bool isLabel(TDNode* node)
{
    return dynamic_cast<tide::TDLabelProtocol*>(node) != nullptr;
}

GLubyte displayedOpacity(TDNode* node)
{
    auto* rgba = dynamic_cast<tide::TDRGBAProtocol*>(node);
    return rgba != nullptr ? rgba->getDisplayedOpacity() : 255;
}

bool hasArea(const TDRect& rect)
{
    return rect.size.width > kSlack && rect.size.height > kSlack;
}

// What a node draws itself (not its children): a sprite with a picture (a text is one too), a
// colour layer.
bool drawsItself(TDNode* node)
{
    const tide::TDSize size = node->getContentSize();
    if (size.width <= 0 || size.height <= 0 || displayedOpacity(node) == 0) {
        return false;
    }
    if (auto* sprite = dynamic_cast<tide::TDSprite*>(node)) {
        return sprite->getTexture() != nullptr;
    }
    return dynamic_cast<tide::TDLayerColor*>(node) != nullptr;
}

// A picture something can stand on: a sprite (not a text), a nine-slice (as a whole), a colour
// layer.
bool isPicture(TDNode* node)
{
    if (dynamic_cast<tide::extension::TDScale9Sprite*>(node) != nullptr) {
        return node->getContentSize().width > 0 && node->getContentSize().height > 0 && displayedOpacity(node) > 0;
    }
    return drawsItself(node) && !isLabel(node);
}

TDRect worldBox(TDNode* node)
{
    const tide::TDSize size = node->getContentSize();
    return tide::rectApplyAffineTransform(TDRect(0, 0, size.width, size.height), node->nodeToWorldTransform());
}

TDRect intersection(const TDRect& a, const TDRect& b)
{
    const float x0 = std::max(a.getMinX(), b.getMinX());
    const float y0 = std::max(a.getMinY(), b.getMinY());
    const float x1 = std::min(a.getMaxX(), b.getMaxX());
    const float y1 = std::min(a.getMaxY(), b.getMaxY());
    return x1 > x0 && y1 > y0 ? TDRect(x0, y0, x1 - x0, y1 - y0) : TDRect(x0, y0, 0, 0);
}

bool holds(const TDRect& outer, const TDRect& inner)
{
    return inner.getMinX() >= outer.getMinX() - kSlack && inner.getMinY() >= outer.getMinY() - kSlack &&
           inner.getMaxX() <= outer.getMaxX() + kSlack && inner.getMaxY() <= outer.getMaxY() + kSlack;
}

bool holdsPoint(const TDRect& rect, const TDPoint& point)
{
    return point.x >= rect.getMinX() && point.x <= rect.getMaxX() && point.y >= rect.getMinY() &&
           point.y <= rect.getMaxY();
}

std::string boxText(const TDRect& rect)
{
    char text[96];
    std::snprintf(text, sizeof(text), "(%.0f,%.0f %.0fx%.0f)", rect.origin.x, rect.origin.y, rect.size.width,
                  rect.size.height);
    return text;
}

// The design rectangle the window shows.
TDRect windowRect()
{
    if (tide::TDEGLView* view = tide::TDEGLView::sharedOpenGLView()) {
        const TDPoint origin = view->getVisibleOrigin();
        const tide::TDSize size = view->getVisibleSize();
        return TDRect(origin.x, origin.y, size.width, size.height);
    }
    const tide::TDSize size = tide::TDDirector::sharedDirector()->getWinSize();
    return TDRect(0, 0, size.width, size.height);
}

// The lists and scroll views that clip what the node draws; false when none does.
bool clipOf(TDNode* node, TDRect& clip)
{
    bool clipped = false;
    for (TDNode* at = node->getParent(); at != nullptr; at = at->getParent()) {
        TDRect rect;
        if (auto* list = dynamic_cast<HGUILayer*>(at); list != nullptr && list->isClipEnabled()) {
            rect = list->getViewRect();
        } else if (auto* view = dynamic_cast<tide::extension::TDScrollView*>(at);
                   view != nullptr && view->isClippingToBounds()) {
            rect = view->getViewRect();
        } else {
            continue;
        }
        clip = clipped ? intersection(clip, rect) : rect;
        clipped = true;
    }
    return clipped;
}

// The part of the node's box the player can see: its world box cut by the lists that clip it.
TDRect seenBox(TDNode* node)
{
    TDRect box = worldBox(node);
    TDRect clip;
    if (clipOf(node, clip)) {
        box = intersection(box, clip);
    }
    return box;
}

// The shown nodes under root in the order they are drawn, each with its place in that order.
void drawOrder(TDNode* node, std::vector<TDNode*>& order)
{
    if (node == nullptr || !node->isVisible()) {
        return;
    }
    std::vector<TDNode*> children;
    if (tide::TDArray* list = node->getChildren()) {
        for (tide::TDObject* child : *list) {
            children.push_back(static_cast<TDNode*>(child));
        }
    }
    std::stable_sort(children.begin(), children.end(), [](TDNode* a, TDNode* b) {
        return a->getZOrder() != b->getZOrder() ? a->getZOrder() < b->getZOrder()
                                                : a->getOrderOfArrival() < b->getOrderOfArrival();
    });
    std::size_t i = 0;
    for (; i < children.size() && children[i]->getZOrder() < 0; ++i) {
        drawOrder(children[i], order);
    }
    order.push_back(node);
    for (; i < children.size(); ++i) {
        drawOrder(children[i], order);
    }
}

bool isAncestor(TDNode* ancestor, TDNode* node)
{
    for (TDNode* at = node->getParent(); at != nullptr; at = at->getParent()) {
        if (at == ancestor) {
            return true;
        }
    }
    return false;
}

// Drawn at least half opaque: what lies under it is hidden rather than tinted (a highlight or a
// selection tint is not; a count's dark backing and a veil are).
bool hides(TDNode* node)
{
    return displayedOpacity(node) >= kHidingOpacity;
}

// Whether a box is narrower and lower than another: a badge or an icon on it, not a panel.
bool smallerBothWays(const TDRect& box, const TDRect& than)
{
    return box.size.width < than.size.width - kSlack && box.size.height < than.size.height - kSlack;
}

// Whether a box is narrower or lower than another: it cannot hold it.
bool smallerEitherWay(const TDRect& box, const TDRect& than)
{
    return box.size.width < than.size.width - kSlack || box.size.height < than.size.height - kSlack;
}

// Inside a control, or a slice of a nine-slice: part of something else, never a panel itself.
bool isPartOfAnother(TDNode* node, TDNode* root)
{
    for (TDNode* at = node->getParent(); at != nullptr && at != root->getParent(); at = at->getParent()) {
        if (isControl(at) || dynamic_cast<tide::extension::TDScale9Sprite*>(at) != nullptr) {
            return true;
        }
    }
    return false;
}

// A panel and what it holds: a text or a control of a screen.
struct HeldPanel {
    TDNode* screen = nullptr;
    TDNode* panel = nullptr;
    std::string held;
};

// A control of a screen's table as the checks see it.
struct Control {
    std::string name;
    TDNode* node = nullptr;
    TDRect box;
    bool draws = false;
    std::size_t drawn = 0;
};

// Every screen with a bindings table at or under root, outermost first.
void screensUnder(TDNode* node, std::vector<TDNode*>& screens)
{
    if (node == nullptr || !node->isVisible()) {
        return;
    }
    if (dynamic_cast<BoundNames*>(node) != nullptr) {
        screens.push_back(node);
    }
    if (tide::TDArray* list = node->getChildren()) {
        for (tide::TDObject* child : *list) {
            screensUnder(static_cast<TDNode*>(child), screens);
        }
    }
}

std::string screenName(TDNode* screen)
{
    return screen_detail::typeName(typeid(*screen));
}

// Names of the screen's nodes by its table: members, paths and callbacks ("NAME#TAG" where
// several nodes share the name).
std::map<TDNode*, std::string> tableNames(TDNode* screen)
{
    std::map<TDNode*, std::string> names;
    auto* table = dynamic_cast<BoundNames*>(screen);
    if (table == nullptr) {
        return names;
    }
    std::vector<std::string> all = table->callbackNames();
    for (const std::string& name : table->boundNames()) {
        if (std::find(all.begin(), all.end(), name) == all.end()) {
            all.push_back(name);
        }
    }
    for (const std::string& name : all) {
        const std::vector<TDNode*> nodes = table->boundNodes(name);
        for (TDNode* node : nodes) {
            if (names.count(node) == 0) {
                names[node] = nodes.size() > 1 ? name + "#" + std::to_string(node->getTag()) : name;
            }
        }
    }
    return names;
}

// The first name of the node or of the nearest named node above it, with the classes between.
std::string describe(TDNode* node, const std::map<TDNode*, std::string>& names)
{
    std::string path;
    for (TDNode* at = node; at != nullptr; at = at->getParent()) {
        const auto found = names.find(at);
        if (found != names.end()) {
            return found->second + path;
        }
        if (dynamic_cast<BoundNames*>(at) != nullptr) {
            break;
        }
        if (at == node) {
            std::string type = screen_detail::typeName(typeid(*at));
            const std::size_t colons = type.rfind("::");
            path = "/" + (colons == std::string::npos ? type : type.substr(colons + 2));
        }
    }
    return path.empty() ? std::string("?") : path.substr(1);
}

// The innermost of the screens that holds the node.
TDNode* owningScreen(TDNode* node, const std::vector<TDNode*>& screens)
{
    for (TDNode* at = node; at != nullptr; at = at->getParent()) {
        if (std::find(screens.begin(), screens.end(), at) != screens.end()) {
            return at;
        }
    }
    return nullptr;
}

// The node as the lines name it: its screen's class and its name there.
std::string describeAnywhere(TDNode* node, TDNode* root)
{
    for (TDNode* at = node; at != nullptr && at != root->getParent(); at = at->getParent()) {
        if (dynamic_cast<BoundNames*>(at) != nullptr) {
            return screenName(at) + " " + describe(node, tableNames(at));
        }
    }
    return describe(node, {});
}

// The shown nodes under a root in the order they are drawn, and each one's place in it.
struct DrawnOrder {
    explicit DrawnOrder(TDNode* root)
    {
        drawOrder(root, nodes);
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            place[nodes[i]] = i;
        }
    }
    std::vector<TDNode*> nodes;
    std::map<TDNode*, std::size_t> place;
};

// A text of a screen as the checks read it: the screen it belongs to (not a screen inside that
// one), its label, how the lines name it and the part of its box the window shows.
struct ShownText {
    TDNode* owner = nullptr;
    TDNode* label = nullptr;
    std::string subject;
    TDRect box;
};

// The shown, non-blank texts of every screen at or under root, screen by screen, each in the
// order its screen draws them.
std::vector<ShownText> shownTexts(TDNode* root)
{
    std::vector<ShownText> texts;
    const TDRect window = windowRect();
    std::vector<TDNode*> screens;
    screensUnder(root, screens);
    for (TDNode* owner : screens) {
        const std::map<TDNode*, std::string> names = tableNames(owner);
        std::vector<TDNode*> nodes;
        drawOrder(owner, nodes);
        for (TDNode* node : nodes) {
            std::string text;
            if (!labelText(node, text) || text.find_first_not_of(" \n") == std::string::npos || !isShown(node) ||
                displayedOpacity(node) == 0 || owningScreen(node, screens) != owner) {
                continue;
            }
            const TDRect box = intersection(seenBox(node), window);
            if (!hasArea(box)) {
                continue;
            }
            const auto named = names.find(node);
            texts.push_back({owner, node, named != names.end() ? named->second : "\"" + text + "\"", box});
        }
    }
    return texts;
}

class ControlChecks {
public:
    explicit ControlChecks(TDNode* root)
        : m_root(root), m_window(windowRect()), m_drawn(root), m_order(m_drawn.nodes), m_place(m_drawn.place)
    {
    }

    std::vector<Fault> run()
    {
        std::vector<TDNode*> screens;
        screensUnder(m_root, screens);
        for (TDNode* screen : screens) {
            m_names = tableNames(screen);
            m_screen = screenName(screen);
            const std::vector<Control> controls = controlsOf();
            for (const Control& control : controls) {
                checkPlace(control);
                checkCovered(control);
            }
            checkOverlaps(controls);
            checkNineSlices(screen, screens);
        }
        return m_faults;
    }

    // Each shown control of the screen and of the screens inside it that stands on a panel,
    // with that panel.
    std::vector<HeldPanel> panels()
    {
        std::vector<HeldPanel> held;
        std::vector<TDNode*> screens;
        screensUnder(m_root, screens);
        for (TDNode* screen : screens) {
            m_names = tableNames(screen);
            for (const Control& control : controlsOf()) {
                if (TDNode* panel = panelOf(control)) {
                    held.push_back({screen, panel, control.name});
                }
            }
        }
        return held;
    }

private:
    // The shown controls of the current screen's table that draw something.
    std::vector<Control> controlsOf()
    {
        std::vector<Control> controls;
        for (const auto& [node, name] : m_names) {
            if (!isControl(node) || !isShown(node) || m_place.count(node) == 0) {
                continue;
            }
            Control control;
            control.name = name;
            control.node = node;
            control.drawn = m_place[node];
            control.box = seenBox(node);
            bool any = false;
            TDRect drawn;
            std::vector<TDNode*> under;
            drawOrder(node, under);
            for (TDNode* part : under) {
                if (!drawsItself(part)) {
                    continue;
                }
                const TDRect box = seenBox(part);
                if (!hasArea(box)) {
                    continue;
                }
                drawn = any ? tide::extension::rectUnion(drawn, box) : box;
                any = true;
            }
            control.draws = any;
            if (any) {
                control.box = drawn;
            }
            if (hasArea(control.box)) {
                controls.push_back(control);
            }
        }
        // The table's order is a map's: sort by place so the lines read the same every run.
        std::sort(controls.begin(), controls.end(), [](const Control& a, const Control& b) { return a.drawn < b.drawn; });
        return controls;
    }

    void add(const std::string& subject, Rule rule, const std::string& text)
    {
        const std::size_t space = subject.find(' ');
        m_faults.push_back({m_screen, subject, rule, m_screen + ": " + subject.substr(0, space) + " " + text});
    }

    void checkPlace(const Control& control)
    {
        if (!holds(m_window, control.box)) {
            add(control.name, Rule::kInsideWindow,
                boxText(control.box) + " is not inside the window " + boxText(m_window));
        }
        TDNode* panel = panelOf(control);
        if (panel != nullptr) {
            const TDRect panelBox = seenBox(panel);
            if (!holds(panelBox, control.box)) {
                add(control.name, Rule::kInsidePanel,
                    boxText(control.box) + " is not inside its panel " + describe(panel, m_names) + " " +
                        boxText(panelBox));
            }
        }
    }

    // A picture drawn after the control across its edge hides part of it (a page's panel over the
    // lower edge of its frame's tabs). One on the control, or smaller than it both ways across its
    // corner, is its badge or icon; one mostly see-through only tints it. One that holds it wholly puts
    // it behind on purpose (a pop-up's veil, a lock over a cell): what is drawn later lies over that.
    void checkCovered(const Control& control)
    {
        if (!control.draws) {
            return;
        }
        for (std::size_t i = control.drawn + 1; i < m_order.size(); ++i) {
            TDNode* node = m_order[i];
            if (!isPicture(node) || isPartOfAnother(node, m_root) || isAncestor(control.node, node)) {
                continue;
            }
            const TDRect box = seenBox(node);
            if (!hasArea(intersection(box, control.box)) || holds(control.box, box)) {
                continue;
            }
            if (holds(box, control.box)) {
                return;
            }
            if (hides(node) && !smallerBothWays(box, control.box)) {
                add(control.name, Rule::kNotCovered,
                    boxText(control.box) + " is covered at its edge by " + describeAnywhere(node, m_root) + " " +
                        boxText(box) + ", drawn after it");
                return;
            }
        }
    }

    // The smallest picture drawn before the control that holds its centre and is larger.
    TDNode* panelOf(const Control& control)
    {
        const TDPoint centre(control.box.getMidX(), control.box.getMidY());
        const float area = control.box.size.width * control.box.size.height;
        TDNode* best = nullptr;
        float bestArea = 0;
        for (std::size_t i = 0; i < control.drawn; ++i) {
            TDNode* node = m_order[i];
            if (!isPicture(node) || isPartOfAnother(node, m_root) || isAncestor(control.node, node)) {
                continue;
            }
            const TDRect box = seenBox(node);
            const float boxArea = box.size.width * box.size.height;
            if (!holdsPoint(box, centre) || box.size.width < control.box.size.width - kSlack ||
                box.size.height < control.box.size.height - kSlack || boxArea <= area) {
                continue;
            }
            if (best == nullptr || boxArea <= bestArea) {
                best = node;
                bestArea = boxArea;
            }
        }
        return best;
    }

    void checkOverlaps(const std::vector<Control>& controls)
    {
        for (std::size_t a = 0; a < controls.size(); ++a) {
            for (std::size_t b = a + 1; b < controls.size(); ++b) {
                const Control& below = controls[a];
                const Control& above = controls[b];
                if (!below.draws || !above.draws || isAncestor(below.node, above.node) ||
                    isAncestor(above.node, below.node)) {
                    continue;
                }
                // A control wholly on another stands on it (a row's buttons on the row).
                if (!hasArea(intersection(below.box, above.box)) || holds(below.box, above.box)) {
                    continue;
                }
                add(below.name + " under " + above.name, Rule::kNotUnderControl,
                    boxText(below.box) + " lies under " + above.name + " " + boxText(above.box));
            }
        }
    }

    // A nine-slice smaller than its corners draws them over each other: its picture shows cut.
    void checkNineSlices(TDNode* screen, const std::vector<TDNode*>& screens)
    {
        std::vector<TDNode*> nodes;
        drawOrder(screen, nodes);
        for (TDNode* node : nodes) {
            auto* slices = dynamic_cast<tide::extension::TDScale9Sprite*>(node);
            if (slices == nullptr || !isShown(node) || owningScreen(node, screens) != screen) {
                continue;
            }
            const tide::TDSize region = slices->getRegionSize();
            const TDRect insets = slices->getCapInsets();
            const bool thirds = insets.size.width == 0 && insets.size.height == 0 && insets.origin.x == 0 &&
                                insets.origin.y == 0;
            const float corners = thirds ? region.width * 2 / 3 : region.width - insets.size.width;
            const float ends = thirds ? region.height * 2 / 3 : region.height - insets.size.height;
            const tide::TDSize size = node->getContentSize();
            if (size.width < corners * kCornerShare - kSlack || size.height < ends * kCornerShare - kSlack) {
                char text[160];
                std::snprintf(text, sizeof(text), "is a nine-slice of %.0fx%.0f, too small for its corners (%.0fx%.0f)",
                              size.width, size.height, corners, ends);
                add(describe(node, m_names), Rule::kWholePicture, text);
            }
        }
    }

    TDNode* m_root;
    TDRect m_window;
    DrawnOrder m_drawn;
    const std::vector<TDNode*>& m_order;
    std::map<TDNode*, std::size_t>& m_place;
    std::map<TDNode*, std::string> m_names;
    std::string m_screen;
    std::vector<Fault> m_faults;
};

// What a text stands on: the last picture drawn before it under its centre; null when none is.
TDNode* groundOf(TDNode* text, const std::vector<TDNode*>& order, const std::map<TDNode*, std::size_t>& place)
{
    const TDRect box = seenBox(text);
    const TDPoint centre(box.getMidX(), box.getMidY());
    const auto at = place.find(text);
    for (std::size_t i = at != place.end() ? at->second : 0; i-- > 0;) {
        TDNode* node = order[i];
        if (isPicture(node) && holdsPoint(seenBox(node), centre)) {
            return node;
        }
    }
    return nullptr;
}

// Whether the node is a slice of a nine-slice: the nine-slice is the picture, as a whole.
bool isSlice(TDNode* node)
{
    for (TDNode* at = node->getParent(); at != nullptr; at = at->getParent()) {
        if (dynamic_cast<tide::extension::TDScale9Sprite*>(at) != nullptr) {
            return true;
        }
    }
    return false;
}

// Whether a box crosses the edge of another: part of it inside, part outside.
bool crosses(const TDRect& edged, const TDRect& box)
{
    return hasArea(intersection(edged, box)) && !holds(edged, box);
}

// The ground with the opacity it is drawn at (a picture drawn whole yet see-through is
// translucent itself).
std::string groundText(TDNode* ground, const std::map<TDNode*, std::string>& names)
{
    if (ground == nullptr) {
        return "on nothing of the screen";
    }
    return "on " + describe(ground, names) + " " + boxText(seenBox(ground)) + " at opacity " +
           std::to_string(displayedOpacity(ground));
}

std::vector<uint8_t> viewPixels(int width, int height)
{
    std::vector<uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

// The subject with the tags of its names left out ("BuyBtn#2" is "BuyBtn"): an allowance names
// every cell alike.
std::string withoutTags(const std::string& subject)
{
    std::string text;
    for (std::size_t i = 0; i < subject.size(); ++i) {
        if (subject[i] == '#' && i + 1 < subject.size() && std::isdigit(static_cast<unsigned char>(subject[i + 1]))) {
            while (i + 1 < subject.size() && std::isdigit(static_cast<unsigned char>(subject[i + 1]))) {
                ++i;
            }
            continue;
        }
        text += subject[i];
    }
    return text;
}

// The running scene drawn twice, game time standing still, with a black then a white backdrop
// right under the screen: over whatever the screen was opened on, as over nothing.
class Backdrops {
public:
    Backdrops(TDNode* screen, tide::TDEGLView* view)
        : m_width(static_cast<int>(view->getFrameSize().width)),
          m_height(static_cast<int>(view->getFrameSize().height)),
          m_scale(view->getScaleX(), view->getScaleY()),
          m_viewPort(view->getViewPortRect())
    {
        tide::TDDirector* director = tide::TDDirector::sharedDirector();
        const bool paused = director->isPaused();
        director->pause();
        // The backdrop covers the window, placed in the screen's own space.
        const TDRect window = windowRect();
        const TDPoint from = screen->convertToNodeSpace(window.origin);
        const TDPoint to = screen->convertToNodeSpace(TDPoint(window.getMaxX(), window.getMaxY()));
        tide::TDLayerColor* backdrop = tide::TDLayerColor::create(tide::tdColor4B{0, 0, 0, 255});
        backdrop->setIgnoreAnchorPointForPosition(true);
        backdrop->setPosition(TDPoint(std::min(from.x, to.x), std::min(from.y, to.y)));
        backdrop->setContentSize(tide::TDSize(std::abs(to.x - from.x), std::abs(to.y - from.y)));
        screen->addChild(backdrop, std::numeric_limits<int>::min());
        director->drawScene();
        m_dark = viewPixels(m_width, m_height);
        backdrop->setColor(tide::tdColor3B{255, 255, 255});
        director->drawScene();
        m_light = viewPixels(m_width, m_height);
        backdrop->removeFromParentAndCleanup(true);
        if (!paused) {
            director->resume();
        }
    }

    // The share of the pixels of a design box (less `edge` pixels at each side) whose channels
    // differ by more than `difference` between the two pictures; 0 for a box of no pixels.
    float share(const TDRect& box, int difference, int edge) const
    {
        const int x0 = std::max(0, static_cast<int>(std::ceil(box.getMinX() * m_scale.x + m_viewPort.origin.x)) + edge);
        const int x1 = std::min(m_width, static_cast<int>(box.getMaxX() * m_scale.x + m_viewPort.origin.x) - edge);
        const int y0 = std::max(0, static_cast<int>(std::ceil(box.getMinY() * m_scale.y + m_viewPort.origin.y)) + edge);
        const int y1 = std::min(m_height, static_cast<int>(box.getMaxY() * m_scale.y + m_viewPort.origin.y) - edge);
        int shown = 0;
        int total = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                const std::size_t at = (static_cast<std::size_t>(y) * m_width + x) * 4;
                int most = 0;
                for (int c = 0; c < 3; ++c) {
                    most = std::max(most, std::abs(m_dark[at + c] - m_light[at + c]));
                }
                shown += most > difference ? 1 : 0;
                ++total;
            }
        }
        return total == 0 ? 0.0f : static_cast<float>(shown) / total;
    }

private:
    int m_width;
    int m_height;
    TDPoint m_scale;  // view pixels a design point
    TDRect m_viewPort;
    std::vector<uint8_t> m_dark;
    std::vector<uint8_t> m_light;
};

}  // namespace

std::vector<Fault> controlFaults(tide::TDNode* screen)
{
    if (screen == nullptr) {
        return {};
    }
    return ControlChecks(screen).run();
}

std::vector<Fault> seeThroughFaults(tide::TDNode* screen)
{
    std::vector<Fault> faults;
    tide::TDEGLView* view = tide::TDEGLView::sharedOpenGLView();
    if (screen == nullptr || view == nullptr || tide::TDDirector::sharedDirector()->getRunningScene() == nullptr) {
        return faults;
    }
    const Backdrops backdrops(screen, view);

    DrawnOrder drawn(screen);
    const TDRect window = windowRect();
    std::vector<HeldPanel> panels;
    // Grounds whose texts already stand on see-through ground: their lines say it.
    std::vector<TDNode*> told;
    for (const ShownText& text : shownTexts(screen)) {
        TDNode* ground = groundOf(text.label, drawn.nodes, drawn.place);
        if (ground != nullptr) {
            panels.push_back({text.owner, ground, text.subject});
        }
        const float share = backdrops.share(text.box, kPixelDifference, 0);
        if (share > kSeeThroughShare) {
            told.push_back(ground);
            const std::string line = screenName(text.owner) + ": " + text.subject + " stands on see-through ground (" +
                                     std::to_string(static_cast<int>(share * 100 + 0.5f)) + "% of its box " +
                                     boxText(text.box) + ", " + groundText(ground, tableNames(text.owner)) + ")";
            faults.push_back({screenName(text.owner), text.subject,
                              ground != nullptr ? Rule::kOpaqueGround : Rule::kGroundOfItsOwn, line});
        }
    }

    const std::vector<HeldPanel> controlPanels = ControlChecks(screen).panels();
    panels.insert(panels.end(), controlPanels.begin(), controlPanels.end());
    // Each panel once, in the order the screen draws them, named by the screen of what it holds first.
    std::map<TDNode*, std::size_t>& place = drawn.place;
    std::stable_sort(panels.begin(), panels.end(),
                     [&place](const HeldPanel& a, const HeldPanel& b) { return place[a.panel] < place[b.panel]; });
    for (std::size_t i = 0; i < panels.size(); ++i) {
        const HeldPanel& held = panels[i];
        if ((i > 0 && panels[i - 1].panel == held.panel) ||
            std::find(told.begin(), told.end(), held.panel) != told.end()) {
            continue;
        }
        const TDRect box = intersection(seenBox(held.panel), window);
        // A picture over the whole window is the veil that dims what the screen opens on, not a
        // panel: the texts on it are held to their own ground above.
        if (!hasArea(box) || holds(box, window)) {
            continue;
        }
        const float share = backdrops.share(box, kPanelDifference, kPanelEdge);
        if (share > kSeeThroughShare) {
            const std::map<TDNode*, std::string> names = tableNames(held.screen);
            const std::string subject = describe(held.panel, names);
            const std::string line = screenName(held.screen) + ": " + subject + " " + boxText(box) +
                                     " lets what lies under the screen show through across " +
                                     std::to_string(static_cast<int>(share * 100 + 0.5f)) + "% of it, at opacity " +
                                     std::to_string(displayedOpacity(held.panel)) + " (it holds " + held.held + ")";
            faults.push_back({screenName(held.screen), subject, Rule::kOpaquePanel, line});
        }
    }
    return faults;
}

std::vector<Fault> textFaults(tide::TDNode* root)
{
    std::vector<Fault> faults;
    if (root == nullptr) {
        return faults;
    }
    const DrawnOrder drawn(root);
    const std::vector<TDNode*>& order = drawn.nodes;
    for (const ShownText& text : shownTexts(root)) {
        const TDRect& box = text.box;
        const std::string line = screenName(text.owner) + ": " + text.subject + " " + boxText(box);
        const std::size_t at = drawn.place.at(text.label);
        // What it stands on: the last hiding picture drawn before it under its centre that could
        // hold it (a text laid over a line or a smaller mark does not stand on it; a see-through
        // highlight is not ground).
        const TDPoint centre(box.getMidX(), box.getMidY());
        TDNode* ground = nullptr;
        for (std::size_t i = at; i-- > 0 && ground == nullptr;) {
            TDNode* under = order[i];
            const TDRect underBox = seenBox(under);
            if (isPicture(under) && !isSlice(under) && hides(under) && holdsPoint(underBox, centre) &&
                !smallerEitherWay(underBox, box)) {
                ground = under;
            }
        }
        if (ground != nullptr && crosses(seenBox(ground), box)) {
            faults.push_back({screenName(text.owner), text.subject, Rule::kTextWithinEdges,
                              line + " crosses the edge of " + describeAnywhere(ground, root) + " " +
                                  boxText(seenBox(ground)) + ", which it stands on"});
        }
        // What is drawn over it: the first hiding picture across its edge cuts it, unless one that
        // holds it wholly (a pop-up's veil) put it behind first.
        for (std::size_t i = at + 1; i < order.size(); ++i) {
            TDNode* over = order[i];
            if (!isPicture(over) || isSlice(over) || isAncestor(text.label, over)) {
                continue;
            }
            const TDRect overBox = seenBox(over);
            if (!hasArea(intersection(overBox, box)) || holds(box, overBox)) {
                continue;
            }
            if (holds(overBox, box)) {
                break;
            }
            if (hides(over)) {
                faults.push_back({screenName(text.owner), text.subject, Rule::kTextWithinEdges,
                                  line + " is cut by " + describeAnywhere(over, root) + " " + boxText(overBox) +
                                      ", drawn over it"});
                break;
            }
        }
    }
    return faults;
}

std::vector<std::string> unallowed(const std::vector<Fault>& faults, const std::vector<Allowance>& allowances)
{
    std::vector<std::string> lines;
    for (const Fault& fault : faults) {
        const std::string subject = withoutTags(fault.subject);
        const bool allowed = std::any_of(allowances.begin(), allowances.end(), [&](const Allowance& a) {
            return a.rule == fault.rule && fault.screen == a.screen &&
                   (subject == a.subject || fault.subject == a.subject || std::string("*") == a.subject);
        });
        if (!allowed) {
            lines.push_back(fault.line);
        }
    }
    return lines;
}

const std::vector<Allowance>& screenAllowances()
{
    // A page of a screen with tabs, or a layer over a scene, is opened alone here: its texts
    // stand on the ground of the screen or scene that holds it in the game.
    static const std::vector<Allowance> allowances = {
        {"AchievementLayer", "*", Rule::kGroundOfItsOwn, "a page of TaskAchievementBGLayer, on its ground"},
        {"DailyTaskLayer", "*", Rule::kGroundOfItsOwn, "a page of TaskAchievementBGLayer, on its ground"},
        {"BackpackLayer", "*", Rule::kGroundOfItsOwn, "a page of PlayerGoodsBGLayer, on its ground"},
        {"EquipmentGoodsLayer", "*", Rule::kGroundOfItsOwn, "a page of ShoppeBGLayer, on its ground"},
        {"PropertyGoodsLayer", "*", Rule::kGroundOfItsOwn, "a page of ShoppeBGLayer, on its ground"},
        {"SmithyCombineLayer", "*", Rule::kGroundOfItsOwn, "a page of SmithyBGLayer, on its ground"},
        {"BMMain", "*", Rule::kGroundOfItsOwn, "the battle's HUD, on the battle's background"},
        // The side panels are dimmed bands: the fight goes on under them.
        {"BMMain", "*", Rule::kOpaqueGround, "the HUD's side panels, translucent over the battle"},
        {"ChapterInterfaceLayer", "*", Rule::kGroundOfItsOwn, "the chapter's frame, on the chapter's map"},
        // The guide's hand points through its highlight at the control the player must tap.
        {"NewbieGuideLayer", "\"\u261d\"", Rule::kOpaqueGround, "the guide's hand on its see-through highlight"},
        // The upgrade mark is a badge drawn on its building's corner.
        {"CityBGLayer", "GoUpBuildingsMenu", Rule::kInsidePanel, "a badge on its building's corner"},
        {"CityBGLayer", "BuildingsMenu under GoUpBuildingsMenu", Rule::kNotUnderControl,
         "a badge on its building's corner"},
    };
    return allowances;
}

}  // namespace screen_geometry
