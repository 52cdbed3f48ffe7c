#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/TDNode.h"
#include "json/JsonValue.h"

namespace tide {
class TDObject;
}
namespace tide::extension {
class TDBAnimationManager;
}

// How a library opens a screen of another: every screen of the game is registered here under
// its class name (REGISTER_SCREEN, shell/kit/ScreenRegistration.h), and any library opens any
// screen by that name, so that no library includes the screens of another:
//
//     openNamed("SmithyBGLayer", parent, args, OpenOptions().withTimeline("in"));
//
// (Inside its own library a screen is opened by type, openScreen<Screen>, shell/kit/GameLayer.h.)
// Both place the screen through placeScreen. A name nobody registered logs one line and gives
// null; its caller carries on without the screen. The catalogue is filled before main; use it
// from the main thread only.

// The JSON form of what the opener hands the screen (its Args, shell/common/OpenArgs.h): read
// by the screen from its creation on, so its onNodeLoaded can already use it. Null when
// nothing is handed over.
using ScreenArgs = JsonCore::Value;

// Where an opened screen goes.
enum class ScreenPlace {
    // Added to the parent given (the running scene when null).
    OnParent,
    // Added to the interface layer of the running scene (the city's main interface, the chapter
    // interface ...); the scene itself when it has none.
    OnSceneInterface,
    // The caller is closed and the screen takes its place on the caller's parent (or on the
    // parent given).
    ReplacingCaller,
    // The pop-up frame holding the caller (ClosableFrame) closes first, taking the caller with
    // it; the screen is added to the parent given, else to the running scene's interface layer.
    // A caller in no frame opens nothing (logged).
    ClosingCallerFrame,
    // A page of the parent screen (a tab of its frame): added to the parent, it is part of it,
    // so the frame's own buttons stay live over it. A parent is needed (logged without one).
    PageOfParent,
};

// A screen or frame that takes the timelines of a layout it does not root (a pop-up frame
// running its pop-up's "in" and "out").
class AnimationManagerTaker {
public:
    virtual ~AnimationManagerTaker() = default;
    // Borrowed: the layout's root keeps it alive.
    virtual void setAnimationManager(tide::extension::TDBAnimationManager* manager) = 0;
};

// A screen that hears how it was placed (every screen of the kit): told before it is added that
// its opening timeline will run for so long, it counts as shown only at its end.
class PlacedScreen {
public:
    virtual ~PlacedScreen() = default;
    virtual void showAfterOpening(float seconds) = 0;
    // Told before it is added that it is a page of its parent screen.
    virtual void placeAsPage() = 0;
};

// How an opener places the screen.
struct OpenOptions {
    int zOrder = 0;
    int tag = tide::kNodeTagInvalid;
    // The layout timeline to run once the screen is placed ("in"); none when null.
    const char* timeline = nullptr;
    ScreenPlace place = ScreenPlace::OnParent;
    // The screen that asks, for ReplacingCaller and ClosingCallerFrame.
    tide::TDNode* caller = nullptr;
    // Receives the screen's timelines once it is placed (a frame around a pop-up); a screen that
    // takes timelines itself receives its own layout's, when it has a layout, if none is named.
    AnimationManagerTaker* timelinesTo = nullptr;

    OpenOptions& at(int z, int nodeTag = tide::kNodeTagInvalid)
    {
        zOrder = z;
        tag = nodeTag;
        return *this;
    }
    OpenOptions& withTimeline(const char* name)
    {
        timeline = name;
        return *this;
    }
    OpenOptions& on(ScreenPlace where, tide::TDNode* askingScreen = nullptr)
    {
        place = where;
        caller = askingScreen;
        return *this;
    }
    OpenOptions& handTimelinesTo(AnimationManagerTaker* taker)
    {
        timelinesTo = taker;
        return *this;
    }
};

// A scene whose screens go on an interface layer above its map (the main city, a chapter).
class SceneInterfaceHost {
public:
    virtual ~SceneInterfaceHost() = default;
    // The layer screens are added to; null while the scene has none.
    virtual tide::TDNode* interfaceLayer() = 0;
    // Shows again the scene's own layers (its map, interface and background) that it hid while
    // the screen it reopens after a battle comes in; nothing for a scene that hides none.
    virtual void showSceneLayers() {}
};

// A frame that holds a pop-up and closes when the pop-up opens another screen.
class ClosableFrame {
public:
    virtual ~ClosableFrame() = default;
    virtual void closeFrame() = 0;
};

// One registered screen.
struct ScreenEntry {
    // The screen's class name: the name it is opened by.
    std::string name;
    // Its layout under "res/tdb/"; empty for a screen drawn by code.
    std::string layout;
    // Registers the loaders its layout needs and loads it with owner (autoreleased), or null;
    // empty for a screen drawn by code, which its own call opens.
    std::function<tide::TDNode*(tide::TDObject* owner)> load;
    // Whether a node is one of these screens.
    std::function<bool(tide::TDNode* node)> isInstance;
    // Opens the screen on the parent with demo data for the smoke test and the tools; the
    // screen, or null.
    std::function<tide::TDNode*(tide::TDNode* parent)> openFixture;
    // The member and selector names its layout did not bind (empty for a screen by code).
    std::function<std::vector<std::string>(tide::TDNode* screen)> unboundNames;
};

class ScreenCatalogue {
public:
    static ScreenCatalogue& shared();

    // False, after a log line, for an entry without a name or fixture, with a layout but no
    // loader, or a name already
    // registered (the first registration stays).
    bool add(ScreenEntry entry);
    // The entry of that name, or null.
    const ScreenEntry* find(const std::string& name) const;
    // Every registered name, sorted.
    std::vector<std::string> names() const;

    // Puts the entry in place of the one of its name (or adds it) and gives back what stood
    // there: how the tests and tools stand a screen in for a while.
    std::optional<ScreenEntry> replace(ScreenEntry entry);
    // Takes the entry of that name out and gives it back.
    std::optional<ScreenEntry> remove(const std::string& name);

private:
    std::vector<ScreenEntry> m_entries;
};

// Loads the screen of that name and places it as options say (the layout's owner is the
// parent, else the place's host: the running scene, or its interface layer for the
// interface's places). The screen, or null when it did not open (logged).
tide::TDNode* openNamed(const std::string& name, tide::TDNode* parent, const ScreenArgs& args = ScreenArgs(),
                        const OpenOptions& options = OpenOptions());

// Places a loaded screen as options say, then runs its timeline and hands its timelines over.
// False, logged, when there is nowhere to put it. What openNamed and openScreen place through;
// with loadNamed, for the openers that must speak to a screen between its load and its place.
bool placeScreen(tide::TDNode* screen, tide::TDNode* parent, const OpenOptions& options);

// Loads the screen of that name with owner, handing it args, without adding it anywhere: the
// screen (autoreleased), or null after a log line when the name is not registered or the
// layout did not load. The old road when the caller then adds it itself: place it with
// placeScreen, or open it with openNamed.
tide::TDNode* loadNamed(const std::string& name, tide::TDObject* owner, const ScreenArgs& args = ScreenArgs());

// Whether the node is a screen of that registered name (false for an unregistered name).
bool isScreenNamed(tide::TDNode* node, const std::string& name);

// The first open screen of that registered name under root (the running scene when null), or
// null.
tide::TDNode* findOpenScreen(const std::string& name, tide::TDNode* root = nullptr);

// The first node under root (the running scene when null), root included, that is a Facet: how
// one area calls into a live screen of another (the chapter interface's outcome after a sweep).
template <typename Facet>
Facet* findScreenFacet(tide::TDNode* root = nullptr);

// The interface layer of the running scene (SceneInterfaceHost), or the running scene itself
// when it has none; null without a running scene.
tide::TDNode* sceneInterfaceLayer();

// What a screen the city reopens after a battle (the raid targets, the friends) calls once it
// is in: the running scene shows its map, interface and background again. Nothing on a scene
// that hid none.
void showRunningSceneLayers();

// The timeline player of a loaded layout's root, or null.
tide::extension::TDBAnimationManager* layoutTimelines(tide::TDNode* root);

// The arguments of the screen being created now (null outside a load): the skeleton copies them
// into each screen it creates.
const ScreenArgs& screenArgsInCreation();

// Sets the arguments screens created inside its lifetime receive; loads nest.
class ScreenArgsScope {
public:
    explicit ScreenArgsScope(const ScreenArgs& args);
    ~ScreenArgsScope();
    ScreenArgsScope(const ScreenArgsScope&) = delete;
    ScreenArgsScope& operator=(const ScreenArgsScope&) = delete;

private:
    const ScreenArgs* m_previous;
};

namespace screen_detail {
tide::TDNode* runningSceneOrNull();
// The layout's owner for a screen opened with these options on parent: the parent, else the
// host the place gives; null (logged) without a running scene.
tide::TDNode* openerOf(tide::TDNode* parent, const OpenOptions& options);
// Calls visit on root and every node below it until it answers true; the node it stopped at.
tide::TDNode* findNode(tide::TDNode* root, const std::function<bool(tide::TDNode*)>& visit);
}  // namespace screen_detail

template <typename Facet>
Facet* findScreenFacet(tide::TDNode* root)
{
    tide::TDNode* from = root != nullptr ? root : screen_detail::runningSceneOrNull();
    tide::TDNode* found =
        screen_detail::findNode(from, [](tide::TDNode* node) { return dynamic_cast<Facet*>(node) != nullptr; });
    return dynamic_cast<Facet*>(found);
}
