/*
 * Finds nodes on the running screen by the names scripts use, reads their text and sends touches
 * through the GL view. A name is parsed into screen, name and tag; topmostScreen walks the scene
 * in drawing order to pick the screen, and findNamedNode asks that screen's BoundNames for the
 * node, which can then go to isShown, viewCentreOf and tapView. unansweredControls takes the list
 * from shownButtons, touches each one down, reads who claimed the touch and cancels it. Nothing is
 * kept between calls, and failures come back as text, false, null or an empty list.
 */
#include "app/ScreenProbe.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <typeinfo>

#include "engine/core/TDArray.h"
#include "engine/core/TDDirector.h"
#include "engine/core/TDNode.h"
#include "engine/core/TDScene.h"
#include "engine/core/TDSet.h"
#include "engine/core/TDTouchDispatcher.h"
#include "engine/core/TDTouchHandler.h"
#include "engine/layouts/TDControl.h"
#include "engine/platform/TDEGLView.h"
#include "engine/render/TDHierarchiesSprite.h"
#include "engine/render/TDLabelProtocol.h"
#include "engine/render/TDMenuItem.h"
#include "engine/render/TDTransitionScene.h"
#include "shell/kit/GameLayer.h"
#include "shell/kit/RisingTextLayer.h"

namespace {

constexpr char kTipName[] = "tip";
constexpr char kDialogClass[] = "AlertDialog";
// The finger the probes use; the player's own (SDL) fingers are numbered from 0.
constexpr int kProbeFinger = 1;

bool isWordChar(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

bool isWord(const std::string& text, bool colons)
{
    // An empty word fails, which is how parseNodeName refuses both "Shop." and ".buy".
    if (text.empty()) {
        return false;
    }
    for (char c : text) {
        // parseNodeName lets colons through for the screen, whose class may carry a namespace, and
        // not for the name.
        if (!isWordChar(c) && !(colons && c == ':')) {
            return false;
        }
    }
    return true;
}

std::string className(tide::TDNode* node)
{
    // Dereferencing the pointer makes typeid give the object's own class instead of TDNode; the
    // node must not be null.
    return screen_detail::typeName(typeid(*node));
}

// The children of a node in the order they are drawn, those below it first.
void visitDrawn(tide::TDNode* node, const std::function<void(tide::TDNode*)>& visit)
{
    // A hidden node ends the walk for its whole branch: nothing under it is visited, whatever its
    // own flag says.
    if (node == nullptr || !node->isVisible()) {
        return;
    }
    // Sorted in a copy, so the node's own array keeps its order.
    std::vector<tide::TDNode*> children;
    if (tide::TDArray* list = node->getChildren()) {
        for (tide::TDObject* child : *list) {
            children.push_back(static_cast<tide::TDNode*>(child));
        }
    }
    std::stable_sort(children.begin(), children.end(), [](tide::TDNode* a, tide::TDNode* b) {
        // Equal z orders fall back on the order of arrival, so of two such children the later one
        // is visited later, as the one on top.
        return a->getZOrder() != b->getZOrder() ? a->getZOrder() < b->getZOrder()
                                                : a->getOrderOfArrival() < b->getOrderOfArrival();
    });
    std::size_t i = 0;
    // Children with a negative z order lie behind their parent. With z orders 2, -1 and 0 the
    // visits run -1, the node itself, 0, 2.
    for (; i < children.size() && children[i]->getZOrder() < 0; ++i) {
        visitDrawn(children[i], visit);
    }
    visit(node);
    for (; i < children.size(); ++i) {
        visitDrawn(children[i], visit);
    }
}

tide::TDNode* runningScene()
{
    tide::TDDirector* director = tide::TDDirector::peekSharedDirector();
    return director != nullptr ? director->getRunningScene() : nullptr;
}

std::string joined(const std::vector<std::string>& names)
{
    std::string text;
    for (const std::string& name : names) {
        text += (text.empty() ? "" : ", ") + name;
    }
    return text;
}

std::string pointText(const tide::TDPoint& point)
{
    char text[64];
    // Rounded to whole units: 12.6 and 40.2 read as "13,40".
    std::snprintf(text, sizeof(text), "%.0f,%.0f", point.x, point.y);
    return text;
}

// Sends one touch through the view method that phase points to. The finger's number is set here,
// so that a begin and the end or cancel after it belong to the same finger. Without a view nothing
// is sent.
void touchView(void (tide::TDEGLViewProtocol::*phase)(int, int[], float[], float[]), const tide::TDPoint& point)
{
    tide::TDEGLView* view = tide::TDEGLView::sharedOpenGLView();
    if (view == nullptr) {
        return;
    }
    int id = kProbeFinger;
    float xs[] = {point.x};
    float ys[] = {point.y};
    (view->*phase)(1, &id, xs, ys);
}

bool holdsTouch(tide::TDTargetedTouchHandler* handler)
{
    return handler->getClaimedTouches() != nullptr && handler->getClaimedTouches()->count() > 0;
}

// The targeted handler that took a touch from those after it: the first holding it that
// swallows (one that only looks, and lets it go on, takes nothing), else the first holding it;
// null when none holds it.
tide::TDTargetedTouchHandler* claimingHandler()
{
    tide::TDDirector* director = tide::TDDirector::peekSharedDirector();
    tide::TDTouchDispatcher* dispatcher = director != nullptr ? director->getTouchDispatcher() : nullptr;
    if (dispatcher == nullptr) {
        return nullptr;
    }
    tide::TDTargetedTouchHandler* first = nullptr;
    for (tide::TDObject* object : *dispatcher->getTargetedHandlers()) {
        auto* handler = static_cast<tide::TDTargetedTouchHandler*>(object);
        if (!holdsTouch(handler)) {
            continue;
        }
        if (handler->isSwallowsTouches()) {
            return handler;
        }
        if (first == nullptr) {
            first = handler;
        }
    }
    return first;
}

// Whether the control holds a touch now: a list above it that looks at touches without
// swallowing them claims the touch too.
bool controlClaims(tide::extension::TDControl* control)
{
    tide::TDDirector* director = tide::TDDirector::peekSharedDirector();
    tide::TDTouchDispatcher* dispatcher = director != nullptr ? director->getTouchDispatcher() : nullptr;
    // probeControl passes null for a menu item, which then counts as no claim.
    if (dispatcher == nullptr || control == nullptr) {
        return false;
    }
    for (tide::TDObject* object : *dispatcher->getTargetedHandlers()) {
        auto* handler = static_cast<tide::TDTargetedTouchHandler*>(object);
        if (handler->getDelegate() == control && handler->getClaimedTouches() != nullptr &&
            handler->getClaimedTouches()->count() > 0) {
            return true;
        }
    }
    return false;
}

// Touches the control or item down and checks it took the touch; "" when it did, else why not.
std::string probeControl(tide::TDNode* node, const tide::TDPoint& at)
{
    auto* control = dynamic_cast<tide::extension::TDControl*>(node);
    auto* item = dynamic_cast<tide::TDMenuItem*>(node);
    // Everything up to the cancel has to be read while the finger is down, since the claim and the
    // item's selection belong to the touch in progress.
    touchView(&tide::TDEGLViewProtocol::handleTouchesBegin, at);
    tide::TDTargetedTouchHandler* taker = claimingHandler();
    // A menu item is judged by its selected state, because the touch handler belongs to its menu
    // and not to the item; a control is judged by the claim of its own handler.
    const bool answered = (item != nullptr && item->isSelected()) || controlClaims(control);
    std::string why;
    if (!answered) {
        tide::TDTouchDelegate* takerDelegate = taker != nullptr ? taker->getDelegate() : nullptr;
        why = takerDelegate == nullptr ? "taken by nothing"
                                       : "taken by " + screen_detail::typeName(typeid(*takerDelegate)) +
                                             " at priority " + std::to_string(taker->getPriority());
        // Used below without a test for null: unansweredControls has already returned when there
        // is no director.
        tide::TDDirector* director = tide::TDDirector::peekSharedDirector();
        // The item's menu is its parent, so that is where the priority is looked up. The reason
        // then sets the two side by side, for example "taken by GameLayer at priority -200, the
        // menu is at -128".
        tide::TDNode* owner = item != nullptr ? item->getParent() : node;
        auto* delegate = dynamic_cast<tide::TDTouchDelegate*>(owner);
        tide::TDTouchHandler* own =
            delegate != nullptr ? director->getTouchDispatcher()->findHandler(delegate) : nullptr;
        why += own != nullptr ? ", the " + std::string(item != nullptr ? "menu" : "control") + " is at " +
                                    std::to_string(own->getPriority())
                              : ", the " + std::string(item != nullptr ? "menu" : "control") + " takes no touches";
    }
    // A cancel, where tapView sends an end: the press is called off and not completed. It goes out
    // whether or not the node answered, so no probe leaves its finger down for the next one.
    touchView(&tide::TDEGLViewProtocol::handleTouchesCancel, at);
    return why;
}

// A node that is neither a control nor a menu item counts as disabled.
bool isEnabled(tide::TDNode* node)
{
    if (auto* control = dynamic_cast<tide::extension::TDControl*>(node)) {
        return control->isEnabled();
    }
    if (auto* item = dynamic_cast<tide::TDMenuItem*>(node)) {
        return item->isEnabled();
    }
    return false;
}

// The first label at or below node, in tree order.
tide::TDNode* firstLabel(tide::TDNode* node)
{
    if (node == nullptr) {
        return nullptr;
    }
    if (dynamic_cast<tide::TDLabelProtocol*>(node) != nullptr) {
        return node;
    }
    // Follows the stored order of the children, not the drawing order, and does not look at
    // visibility; shownText tests the label it gets with isShown.
    if (tide::TDArray* children = node->getChildren()) {
        for (tide::TDObject* child : *children) {
            if (tide::TDNode* label = firstLabel(static_cast<tide::TDNode*>(child))) {
                return label;
            }
        }
    }
    return nullptr;
}

}  // namespace

bool parseNodeName(const std::string& text, NodeName& name)
{
    // Cleared first, so that nothing from an earlier parse survives. After a failure the fields
    // may hold part of this text and should not be used.
    name = NodeName();
    std::string rest = text;
    // The tag comes off before the dot is looked for: "Shop.buy#3" gives the tag 3, and what
    // remains splits into the screen "Shop" and the name "buy".
    const std::string::size_type hash = rest.find('#');
    if (hash != std::string::npos) {
        const std::string tag = rest.substr(hash + 1);
        char* end = nullptr;
        // strtol reports an overflow through errno but does not clear it on success, so an old
        // error would otherwise refuse a good tag.
        errno = 0;
        const long value = std::strtol(tag.c_str(), &end, 10);
        // strtol itself would skip spaces and take a plus sign; testing the first character
        // refuses "# 3" and "#+3". A lone "-" passes here, but then nothing is converted and the
        // test of *end refuses it.
        const bool digits = !tag.empty() && ((tag[0] >= '0' && tag[0] <= '9') || tag[0] == '-');
        if (!digits || errno != 0 || *end != '\0' || value < INT_MIN || value > INT_MAX) {
            return false;
        }
        name.hasTag = true;
        name.tag = static_cast<int>(value);
        rest.erase(hash);
    }
    // Split at the last dot. A screen may hold no dot itself, so "A.b.c" leaves "A.b" as the
    // screen and is refused.
    const std::string::size_type dot = rest.rfind('.');
    if (dot != std::string::npos) {
        name.screen = rest.substr(0, dot);
        rest.erase(0, dot + 1);
        if (!isWord(name.screen, true)) {
            return false;
        }
    }
    name.name = rest;
    return isWord(name.name, false);
}

// Turns the parts back into the form parseNodeName reads. The tag is written as a plain number, so
// "buy#007" comes back as "buy#7".
std::string nodeNameText(const NodeName& name)
{
    return (name.screen.empty() ? "" : name.screen + ".") + name.name +
           (name.hasTag ? "#" + std::to_string(name.tag) : "");
}

tide::TDNode* topmostScreen(const std::string& wanted, tide::TDNode* root)
{
    tide::TDNode* top = nullptr;
    // Each match replaces the one before, so the screen drawn last, the one on top, is left. An
    // empty wanted accepts any node with BoundNames. With neither a root nor a running scene the
    // walk visits nothing and the result is null.
    visitDrawn(root != nullptr ? root : runningScene(), [&top, &wanted](tide::TDNode* node) {
        if (dynamic_cast<BoundNames*>(node) != nullptr && (wanted.empty() || className(node) == wanted)) {
            top = node;
        }
    });
    return top;
}

tide::TDNode* findNamedNode(const NodeName& name, std::string& error, tide::TDNode* root)
{
    tide::TDNode* screen = topmostScreen(name.screen, root);
    // Casting null gives null, so the one test below also covers the case where no screen was
    // found.
    auto* names = dynamic_cast<BoundNames*>(screen);
    if (names == nullptr) {
        error = name.screen.empty() ? "no screen shows" : "no " + name.screen + " shows";
        return nullptr;
    }
    const std::string where = className(screen);
    const std::vector<tide::TDNode*> nodes = names->boundNodes(name.name);
    if (nodes.empty()) {
        const std::vector<std::string> known = names->boundNames();
        // Tells two failures apart: a name the screen knows but has no node for, and a name it
        // does not know, for which the known ones are listed.
        error = std::find(known.begin(), known.end(), name.name) != known.end()
                    ? where + "'s " + name.name + " is bound to nothing"
                    : where + " has no " + name.name + " (its names: " + joined(known) + ")";
        return nullptr;
    }
    // Without a tag the name must belong to one node. With several, none is picked; their tags go
    // into the error so that the caller can choose.
    if (!name.hasTag) {
        if (nodes.size() == 1) {
            return nodes.front();
        }
        std::vector<std::string> tags;
        for (tide::TDNode* node : nodes) {
            tags.push_back(std::to_string(node->getTag()));
        }
        error = std::to_string(nodes.size()) + " nodes of " + where + " are " + name.name + " (tags " + joined(tags) +
                "): add #TAG";
        return nullptr;
    }
    // Should two nodes share the tag, the first in the order of boundNodes is taken.
    for (tide::TDNode* node : nodes) {
        if (node->getTag() == name.tag) {
            return node;
        }
    }
    error = "no " + name.name + " of " + where + " has the tag " + std::to_string(name.tag);
    return nullptr;
}

std::string sceneChangeUnderWay()
{
    tide::TDDirector* director = tide::TDDirector::peekSharedDirector();
    tide::TDScene* scene = director != nullptr ? director->getRunningScene() : nullptr;
    // Tested before the running scene, so a pending change is reported even when no scene runs
    // yet.
    if (director != nullptr && director->getNextScene() != nullptr) {
        return "the change to " + className(director->getNextScene());
    }
    if (scene == nullptr) {
        return std::string();
    }
    // While a fade plays, the running scene is the transition itself, and the screen to come is
    // its in-scene.
    if (auto* fade = dynamic_cast<tide::TDTransitionScene*>(scene)) {
        return "the fade into " + (fade->getInScene() != nullptr ? className(fade->getInScene()) : "nothing");
    }
    // Only direct children of the scene are looked at: a visible TDHierarchiesSprite with an
    // action still running means the entrance is not over.
    if (tide::TDArray* children = scene->getChildren()) {
        for (tide::TDObject* child : *children) {
            auto* figure = dynamic_cast<tide::extension::TDHierarchiesSprite*>(child);
            if (figure != nullptr && figure->isVisible() && figure->numberOfRunningActions() > 0) {
                return "the entrance of " + className(scene);
            }
        }
    }
    return std::string();
}

bool isShown(tide::TDNode* node)
{
    if (node == nullptr || !node->isRunning()) {
        return false;
    }
    // A hidden parent hides the node while the node's own flag stays set, so every ancestor up to
    // the root has to be visible.
    for (tide::TDNode* at = node; at != nullptr; at = at->getParent()) {
        if (!at->isVisible()) {
            return false;
        }
    }
    return true;
}

tide::TDPoint viewCentreOf(tide::TDNode* node)
{
    const tide::TDSize size = node->getContentSize();
    const tide::TDPoint world = node->convertToWorldSpace(tide::TDPoint(size.width / 2, size.height / 2));
    tide::TDDirector* director = tide::TDDirector::peekSharedDirector();
    tide::TDEGLView* view = tide::TDEGLView::sharedOpenGLView();
    // Without a director or a view the world point is returned as it is, neither flipped nor
    // scaled.
    if (director == nullptr || view == nullptr) {
        return world;
    }
    // The view's touch placement run backwards: design points, flipped, scaled onto the view.
    const float top = director->getWinSize().height - world.y;
    // With a design height of 640, a world y of 160 gives a top of 480; at a scale of 0.5 and a
    // viewport origin of 20 the touch lands at 260.
    return tide::TDPoint(world.x * view->getScaleX() + view->getViewPortRect().origin.x,
                         top * view->getScaleY() + view->getViewPortRect().origin.y);
}

void tapView(const tide::TDPoint& point)
{
    // Both phases go out at the same point within one call, with no frame drawn between them.
    touchView(&tide::TDEGLViewProtocol::handleTouchesBegin, point);
    touchView(&tide::TDEGLViewProtocol::handleTouchesEnd, point);
}

bool labelText(tide::TDNode* node, std::string& text)
{
    auto* label = dynamic_cast<tide::TDLabelProtocol*>(node);
    if (label == nullptr) {
        return false;
    }
    const char* shown = label->getString();
    // A label whose string is null still counts as a label, with empty text.
    text = shown != nullptr ? shown : "";
    return true;
}

bool shownText(const NodeName& name, std::string& text, std::string& error)
{
    std::string firstError;
    // A name with a screen is tried on that screen alone. One without is tried on the topmost
    // screen and then on the dialog class, so a dialog's text is found even when another screen
    // lies above it.
    std::vector<std::string> screens = {name.screen};
    if (name.screen.empty()) {
        screens.push_back(kDialogClass);
    }
    for (const std::string& screen : screens) {
        NodeName where = name;
        where.screen = screen;
        std::string why;
        tide::TDNode* node = findNamedNode(where, why);
        if (node == nullptr) {
            // The first failure is the one reported, since the dialog is only a second try.
            if (firstError.empty()) {
                firstError = why;
            }
            continue;
        }
        // Once a node is found the search ends with it: hidden, or not a label, it is an error and
        // the next screen is not tried.
        if (!isShown(node)) {
            error = nodeNameText(where) + " is hidden";
            return false;
        }
        if (!labelText(node, text)) {
            error = nodeNameText(where) + " is a " + className(node) + ", not a label";
            return false;
        }
        return true;
    }
    // Reached only when the screens had no such node, so a screen's own "tip" comes before the
    // rising text.
    if (name.screen.empty() && name.name == kTipName) {
        RisingTextLayer* tips = RisingTextLayer::existingLayer();
        tide::TDNode* label = tips != nullptr ? firstLabel(tips->getTipContainer()) : nullptr;
        if (label != nullptr && isShown(label) && labelText(label, text)) {
            return true;
        }
        error = "no tip shows";
        return false;
    }
    error = firstError;
    return false;
}

std::vector<ShownButton> shownButtons(tide::TDNode* screen)
{
    std::vector<ShownButton> buttons;
    auto* names = dynamic_cast<BoundNames*>(screen);
    // A null screen, or one without bound names, gives an empty list and no error.
    if (names == nullptr || tide::TDDirector::peekSharedDirector() == nullptr) {
        return buttons;
    }
    // Every button the table names: by its callback first (the names scripts press), then as a
    // member or path it holds.
    std::vector<std::string> buttonNames = names->callbackNames();
    for (const std::string& name : names->boundNames()) {
        if (std::find(buttonNames.begin(), buttonNames.end(), name) == buttonNames.end()) {
            buttonNames.push_back(name);
        }
    }
    for (const std::string& name : buttonNames) {
        for (tide::TDNode* node : names->boundNodes(name)) {
            const bool button =
                dynamic_cast<tide::extension::TDControl*>(node) != nullptr || dynamic_cast<tide::TDMenuItem*>(node) != nullptr;
            // A node reached through several names is listed once, under the first; with the
            // callback names in front, that is the callback's name where there is one.
            const auto seen = [node](const ShownButton& b) { return b.node == node; };
            if (!button || !isShown(node) || !isEnabled(node) ||
                std::find_if(buttons.begin(), buttons.end(), seen) != buttons.end()) {
                continue;
            }
            buttons.push_back({name, node, viewCentreOf(node)});
        }
    }
    return buttons;
}

std::vector<std::string> unansweredControls(tide::TDNode* screen)
{
    std::vector<std::string> dead;
    tide::TDDirector* director = tide::TDDirector::peekSharedDirector();
    if (director == nullptr) {
        return dead;
    }
    // The limits must be in the same units as the points: the window's size when there is a view,
    // and the design size when there is none, as viewCentreOf then returns unscaled points.
    const tide::TDSize window = tide::TDEGLView::sharedOpenGLView() != nullptr
                                    ? tide::TDEGLView::sharedOpenGLView()->getFrameSize()
                                    : director->getWinSize();
    for (const ShownButton& button : shownButtons(screen)) {
        const tide::TDPoint& at = button.at;
        const std::string label =
            button.name + (button.node->getTag() != tide::kNodeTagInvalid ? "#" + std::to_string(button.node->getTag()) : "") +
            " at " + pointText(at);
        // The right and bottom edges are already outside: in a window 960 wide, x = 959 is probed
        // and x = 960 is not. These buttons are reported without a touch being sent.
        if (at.x < 0 || at.y < 0 || at.x >= window.width || at.y >= window.height) {
            dead.push_back(label + ": outside the window");
            continue;
        }
        const std::string why = probeControl(button.node, at);
        if (!why.empty()) {
            dead.push_back(label + ": " + why);
        }
    }
    return dead;
}
