/*
 * Registers screens by name and takes one from its name to its place in the node tree. openNamed
 * settles an owner, loads the screen through its entry's loader, and passes the node to
 * placeScreen, which chooses the host, adds the screen, hands its timelines over and starts the
 * opening one. During a load the arguments are reached through one shared pointer that
 * ScreenArgsScope sets and restores. The search functions walk the live tree and recognise a
 * screen by its entry's own test.
 */
#include "shell/common/ScreenCatalogue.h"

#include <algorithm>

#include "base/TDLog.h"
#include "engine/core/TDArray.h"
#include "engine/core/TDDirector.h"
#include "engine/core/TDScene.h"
#include "engine/layouts/TDBAnimationManager.h"
#include "engine/layouts/TDBSequence.h"

namespace {

// Borrowed from the innermost ScreenArgsScope; null while no load is running.
const ScreenArgs* s_argsInCreation = nullptr;

const ScreenArgs& noArgs()
{
    static const ScreenArgs none{};
    return none;
}

}  // namespace

ScreenCatalogue& ScreenCatalogue::shared()
{
    // Built on first use, so registrations made during static initialisation find it ready
    // whatever order they run in.
    static ScreenCatalogue catalogue;
    return catalogue;
}

bool ScreenCatalogue::add(ScreenEntry entry)
{
    // A loader may be absent only when there is no layout; loadNamed then refuses to open that
    // entry by name.
    const bool loadable = entry.layout.empty() || entry.load;
    if (entry.name.empty() || !loadable || !entry.openFixture || !entry.isInstance) {
        tide::logMessage("ScreenCatalogue: a screen needs a name, a fixture and, with a layout, a loader (name \"%s\")",
                         entry.name.c_str());
        return false;
    }
    if (find(entry.name) != nullptr) {
        tide::logMessage("ScreenCatalogue: screen \"%s\" is registered twice; the first stays", entry.name.c_str());
        return false;
    }
    m_entries.push_back(std::move(entry));
    return true;
}

// The pointer leads into the vector, so it must not be kept across an add, replace or remove,
// which can move or destroy the entry.
const ScreenEntry* ScreenCatalogue::find(const std::string& name) const
{
    for (const ScreenEntry& entry : m_entries) {
        if (entry.name == name) {
            return &entry;
        }
    }
    return nullptr;
}

std::vector<std::string> ScreenCatalogue::names() const
{
    std::vector<std::string> names;
    names.reserve(m_entries.size());
    for (const ScreenEntry& entry : m_entries) {
        names.push_back(entry.name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Unlike add, this checks nothing about the entry. To undo it, pass the returned entry to replace
// again, or call remove when nothing came back.
std::optional<ScreenEntry> ScreenCatalogue::replace(ScreenEntry entry)
{
    // The old entry goes first, while entry.name is still intact; the next line moves the name
    // away.
    std::optional<ScreenEntry> previous = remove(entry.name);
    m_entries.push_back(std::move(entry));
    return previous;
}

std::optional<ScreenEntry> ScreenCatalogue::remove(const std::string& name)
{
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if (it->name == name) {
            // The entry is moved out before the erase destroys its slot; returning at once also
            // avoids using the iterator the erase made invalid.
            ScreenEntry taken = std::move(*it);
            m_entries.erase(it);
            return taken;
        }
    }
    return std::nullopt;
}

// Only the address is kept, so args must outlive the scope. Remembering the previous pointer lets
// loads nest: if a load with arguments A starts one with B, the inner screen sees B and the rest
// of the outer load sees A again.
ScreenArgsScope::ScreenArgsScope(const ScreenArgs& args) : m_previous(s_argsInCreation)
{
    s_argsInCreation = &args;
}

ScreenArgsScope::~ScreenArgsScope()
{
    s_argsInCreation = m_previous;
}

// Gives a shared empty value outside a load, so callers need no null test. Copy the result to keep
// it, since the reference may lead to the opener's own arguments.
const ScreenArgs& screenArgsInCreation()
{
    return s_argsInCreation != nullptr ? *s_argsInCreation : noArgs();
}

tide::TDNode* loadNamed(const std::string& name, tide::TDObject* owner, const ScreenArgs& args)
{
    const ScreenEntry* entry = ScreenCatalogue::shared().find(name);
    if (entry == nullptr) {
        tide::logMessage("ScreenCatalogue: no screen \"%s\" is registered; nothing opens", name.c_str());
        return nullptr;
    }
    if (!entry->load) {
        tide::logMessage("ScreenCatalogue: screen \"%s\" is drawn by code and opened by its own call", name.c_str());
        return nullptr;
    }
    // Covers the loader call and ends when this function returns, so the screen must pick up its
    // arguments while it is being created.
    ScreenArgsScope scope(args);
    tide::TDNode* screen = entry->load(owner);
    if (screen == nullptr) {
        tide::logMessage("ScreenCatalogue: screen \"%s\" did not load (layout \"%s\")", name.c_str(),
                         entry->layout.c_str());
    }
    return screen;
}

tide::TDNode* openNamed(const std::string& name, tide::TDNode* parent, const ScreenArgs& args,
                        const OpenOptions& options)
{
    // Checked before the load, so nothing is loaded when there is neither a parent nor a running
    // scene.
    tide::TDNode* owner = screen_detail::openerOf(parent, options);
    if (owner == nullptr) {
        return nullptr;
    }
    tide::TDNode* screen = loadNamed(name, owner, args);
    // A screen that loaded but found no host is not returned, so the caller sees the same null as
    // for a failed load.
    if (screen == nullptr || !placeScreen(screen, parent, options)) {
        return nullptr;
    }
    return screen;
}

namespace {

// The nearest frame holding node, node excluded.
ClosableFrame* frameAround(tide::TDNode* node)
{
    // The search starts at the parent, so a node that is itself a frame does not match; a null or
    // detached node gives null.
    for (tide::TDNode* up = node != nullptr ? node->getParent() : nullptr; up != nullptr; up = up->getParent()) {
        if (auto* frame = dynamic_cast<ClosableFrame*>(up)) {
            return frame;
        }
    }
    return nullptr;
}

}  // namespace

namespace {

// Where the options put a screen: the parent given, else the place's host. Null when nothing
// can take it (logged); a frame the place closes is closed.
tide::TDNode* hostFor(tide::TDNode* parent, const OpenOptions& options)
{
    switch (options.place) {
        case ScreenPlace::OnParent:
            return parent != nullptr ? parent : screen_detail::runningSceneOrNull();
        case ScreenPlace::OnSceneInterface:
            return parent != nullptr ? parent : sceneInterfaceLayer();
        case ScreenPlace::ReplacingCaller:
            // Without a caller nothing is removed and the screen opens as it would with OnParent.
            if (options.caller == nullptr) {
                tide::logMessage("ScreenCatalogue: a screen replacing its caller was opened without one");
                return parent != nullptr ? parent : screen_detail::runningSceneOrNull();
            }
            // Must be read while the caller still stands in the tree; placeScreen removes it only
            // afterwards. A detached caller with no parent given leaves no host.
            return parent != nullptr ? parent : options.caller->getParent();
        case ScreenPlace::PageOfParent:
            if (parent == nullptr) {
                tide::logMessage("ScreenCatalogue: a page was placed without its frame; not shown");
            }
            return parent;
        case ScreenPlace::ClosingCallerFrame: {
            ClosableFrame* frame = frameAround(options.caller);
            if (frame == nullptr) {
                tide::logMessage("ScreenCatalogue: the screen's caller stands in no pop-up frame; not shown");
                return nullptr;
            }
            // The frame closes before the host is looked up. The parent is not retained here, so
            // one passed in must not go away with the frame.
            frame->closeFrame();
            return parent != nullptr ? parent : sceneInterfaceLayer();
        }
    }
    return nullptr;
}

// Runs the opening timeline and tells the screen how long it lasts.
void runOpeningTimeline(tide::TDNode* screen, const char* timeline)
{
    tide::extension::TDBAnimationManager* timelines = layoutTimelines(screen);
    // -1 stands for both a screen without a timeline player and a name the player does not know.
    const int id = timelines != nullptr ? timelines->getSequenceId(timeline) : -1;
    if (id < 0) {
        tide::logMessage("ScreenCatalogue: the opened screen has no timeline \"%s\"", timeline);
        return;
    }
    timelines->runAnimationsForSequenceNamed(timeline);
}

// Gives 0 when the player, the timeline or its sequence is missing, without logging:
// runOpeningTimeline reports the missing timeline when it tries to run it.
float openingDuration(tide::TDNode* screen, const char* timeline)
{
    tide::extension::TDBAnimationManager* timelines = layoutTimelines(screen);
    const int id = timelines != nullptr && timeline != nullptr ? timelines->getSequenceId(timeline) : -1;
    tide::extension::TDBSequence* sequence = id >= 0 ? timelines->getSequence(id) : nullptr;
    return sequence != nullptr ? sequence->getDuration() : 0.0f;
}

}  // namespace

// The order matters throughout: hold the nodes, choose the host, remove a replaced caller, tell
// the screen how it is placed, add it, hand over its timelines, then run the opening one. With no
// host, the later steps are skipped and the answer is false.
bool placeScreen(tide::TDNode* screen, tide::TDNode* parent, const OpenOptions& options)
{
    if (screen == nullptr) {
        return false;
    }
    // Held until it is placed: a caller or a frame leaving first may drop what held it.
    screen->retain();
    tide::TDNode* caller = options.caller;
    if (caller != nullptr) {
        caller->retain();
    }
    tide::TDNode* host = hostFor(parent, options);
    if (host != nullptr && options.place == ScreenPlace::ReplacingCaller && caller != nullptr) {
        // Comes after hostFor, which may need the caller's parent, and only when a host was found,
        // so a failed placement leaves the caller where it stands.
        caller->removeFromParentAndCleanup(true);
    }
    if (host != nullptr) {
        // Told before addChild, because adding to a running host lets the screen enter at once,
        // and by then it must know whether it is a page and how long it will be opening.
        if (auto* placed = dynamic_cast<PlacedScreen*>(screen)) {
            if (options.place == ScreenPlace::PageOfParent) {
                placed->placeAsPage();
            }
            if (options.timeline != nullptr) {
                placed->showAfterOpening(openingDuration(screen, options.timeline));
            }
        }
        if (options.tag == tide::kNodeTagInvalid) {
            host->addChild(screen, options.zOrder);  // the layout's own tag stays
        } else {
            host->addChild(screen, options.zOrder, options.tag);
        }
        // A screen that takes timelines gets its own layout's when no frame is named (a frame
        // made by code keeps those it was handed).
        tide::extension::TDBAnimationManager* own = layoutTimelines(screen);
        // A named receiver gets the player even when it is null, and then the screen itself is not
        // handed one. Without a named receiver, the screen is called only with a real player, so
        // it does not lose one it already has.
        if (options.timelinesTo != nullptr) {
            options.timelinesTo->setAnimationManager(own);
        } else if (auto* taker = dynamic_cast<AnimationManagerTaker*>(screen); taker != nullptr && own != nullptr) {
            taker->setAnimationManager(own);
        }
        // Runs last, so whoever receives the player has it before the opening timeline starts.
        if (options.timeline != nullptr) {
            runOpeningTimeline(screen, options.timeline);
        }
    } else if (options.place != ScreenPlace::ClosingCallerFrame && options.place != ScreenPlace::PageOfParent) {
        tide::logMessage("ScreenCatalogue: no running scene to place a screen on");
    }
    // Balances the retains above. A placed screen is now held by its host; a removed caller may be
    // destroyed here, so it must not be touched afterwards.
    if (caller != nullptr) {
        caller->release();
    }
    screen->release();
    return host != nullptr;
}

bool isScreenNamed(tide::TDNode* node, const std::string& name)
{
    const ScreenEntry* entry = ScreenCatalogue::shared().find(name);
    return node != nullptr && entry != nullptr && entry->isInstance(node);
}

tide::TDNode* findOpenScreen(const std::string& name, tide::TDNode* root)
{
    const ScreenEntry* entry = ScreenCatalogue::shared().find(name);
    if (entry == nullptr) {
        return nullptr;
    }
    // Without a root or a running scene this stays null, which findNode answers with null.
    tide::TDNode* from = root != nullptr ? root : screen_detail::runningSceneOrNull();
    return screen_detail::findNode(from, entry->isInstance);
}

tide::TDNode* sceneInterfaceLayer()
{
    tide::TDNode* scene = screen_detail::runningSceneOrNull();
    if (auto* host = dynamic_cast<SceneInterfaceHost*>(scene)) {
        // A scene that can have an interface layer but has none yet falls through to the scene
        // itself.
        if (tide::TDNode* layer = host->interfaceLayer()) {
            return layer;
        }
    }
    return scene;
}

void showRunningSceneLayers()
{
    if (auto* host = dynamic_cast<SceneInterfaceHost*>(screen_detail::runningSceneOrNull())) {
        host->showSceneLayers();
    }
}

tide::extension::TDBAnimationManager* layoutTimelines(tide::TDNode* root)
{
    // The player is looked for in the root's user object; the cast gives null when that slot is
    // empty or holds something else.
    return root != nullptr ? dynamic_cast<tide::extension::TDBAnimationManager*>(root->getUserObject()) : nullptr;
}

namespace screen_detail {

tide::TDNode* openerOf(tide::TDNode* parent, const OpenOptions& options)
{
    tide::TDNode* owner = parent;
    if (owner == nullptr) {
        // Only these two places start from the interface layer. For ReplacingCaller without a
        // parent, the owner is the running scene even though the screen will go on the caller's
        // parent. PageOfParent without a parent also gets an owner here and is refused later, in
        // hostFor.
        const bool onInterface =
            options.place == ScreenPlace::OnSceneInterface || options.place == ScreenPlace::ClosingCallerFrame;
        owner = onInterface ? sceneInterfaceLayer() : runningSceneOrNull();
    }
    if (owner == nullptr) {
        tide::logMessage("ScreenCatalogue: no running scene to open a screen on");
    }
    return owner;
}

tide::TDNode* runningSceneOrNull()
{
    tide::TDDirector* director = tide::TDDirector::peekSharedDirector();
    return director != nullptr ? director->getRunningScene() : nullptr;
}

// Depth first, each node before its children: a root holding A (with child A1) and B is visited as
// root, A, A1, B. So an outer match wins over one nested inside it. The visit should leave the
// tree unchanged, since the loop walks the live child list.
tide::TDNode* findNode(tide::TDNode* root, const std::function<bool(tide::TDNode*)>& visit)
{
    if (root == nullptr) {
        return nullptr;
    }
    if (visit(root)) {
        return root;
    }
    tide::TDArray* children = root->getChildren();
    if (children == nullptr) {
        return nullptr;
    }
    for (unsigned int i = 0; i < children->count(); ++i) {
        if (tide::TDNode* found = findNode(static_cast<tide::TDNode*>(children->objectAtIndex(i)), visit)) {
            return found;
        }
    }
    return nullptr;
}

}  // namespace screen_detail
