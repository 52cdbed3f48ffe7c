#pragma once

#include <string>
#include <vector>

#include "engine/core/TDGeometry.h"

namespace tide {
class TDNode;
}

// The open screens as a player (or a tap script, or a screen test) meets them: found by the
// names of their bindings tables (shell/kit/GameLayer.h), touched at the centre of a named
// node, read from their labels. Main thread, with a running director.

// A node as scripts and tests name it: "NAME", "Screen.NAME", "NAME#TAG" or "Screen.NAME#TAG".
// NAME is a member, named path or callback name of the screen's bindings table; Screen the class
// of the screen (else the topmost one); TAG picks one of several nodes that share the name.
struct NodeName {
    std::string screen;
    std::string name;
    bool hasTag = false;
    int tag = 0;
};

// False when text is not of that form (names of letters, digits and underscores, a class
// name that may hold "::", a decimal tag).
bool parseNodeName(const std::string& text, NodeName& name);
// The name as it is written.
std::string nodeNameText(const NodeName& name);

// The last drawn of the shown screens with a bindings table under root (the running scene
// when null), of the class className when it is not empty; null when none shows.
tide::TDNode* topmostScreen(const std::string& className = std::string(), tide::TDNode* root = nullptr);

// The node the name stands for on its screen, or null with the reason in error: no such
// screen shows, the screen lacks the name (its names are listed), several nodes share it and
// no tag picks one, or none has the tag.
tide::TDNode* findNamedNode(const NodeName& name, std::string& error, tide::TDNode* root = nullptr);

// What still covers the screen as a scene comes in, or "" when nothing does: the fade from
// one scene to the next, a scene set to come in at the next frame, or an entrance the running
// scene plays over itself (an animated figure straight on the scene still playing, such as the
// city's opening doors). The loading screen every scene switch shows is a screen of its own.
std::string sceneChangeUnderWay();

// Whether the node is on the running scene with itself and every ancestor visible.
bool isShown(tide::TDNode* node);

// The centre of the node's box in view points (origin top left), where a finger would touch it.
tide::TDPoint viewCentreOf(tide::TDNode* node);

// One finger down and up at a view point (origin top left), through the view as a player's.
void tapView(const tide::TDPoint& point);

// The text the node shows when it is a label ("\n" between lines); false when it is not one.
bool labelText(tide::TDNode* node, std::string& text);

// The text a name shows for a check: the named label of the screen (the topmost one unless
// the name gives a class), else of the open alert dialog, else, for the name "tip", the tip
// on the screen. False with the reason in error when no such label shows.
bool shownText(const NodeName& name, std::string& text, std::string& error);

// A button of a screen as a player finds it: its name in the screen's bindings table, the node,
// and the view point (origin top left) a finger touches.
struct ShownButton {
    std::string name;
    tide::TDNode* node = nullptr;
    tide::TDPoint at;
};

// The shown, enabled controls and menu items the screen's table names (those a callback binds,
// and those it holds as a member or a named path), each once, by callback name first.
std::vector<ShownButton> shownButtons(tide::TDNode* screen);

// Touches down at the centre of every shown, enabled control and menu item the screen's table
// names (those a callback binds, and those it holds as a member or a named path), checks that
// it takes the touch, and lifts the finger as cancelled so nothing is called. One line per one
// that does not answer, naming what took the touch ("StartGameBtn at 480,470: taken by
// ChooseServerLayer at priority -4, the control is at -1"); empty when every one answers.
std::vector<std::string> unansweredControls(tide::TDNode* screen);
