#include "shell/common/ScreenCatalogue.h"

#include <algorithm>

#include "engine/base/TDLog.h"
#include "engine/core/TDArray.h"
#include "engine/core/TDDirector.h"
#include "engine/core/TDScene.h"
#include "engine/layouts/TDBAnimationManager.h"

namespace {

const ScreenArgs* s_argsInCreation = nullptr;

const ScreenArgs& noArgs()
{
    static const ScreenArgs none{};
    return none;
}

}  // namespace

ScreenCatalogue& ScreenCatalogue::shared()
{
    static ScreenCatalogue catalogue;
    return catalogue;
}

bool ScreenCatalogue::add(ScreenEntry entry)
{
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

std::optional<ScreenEntry> ScreenCatalogue::replace(ScreenEntry entry)
{
    std::optional<ScreenEntry> previous = remove(entry.name);
    m_entries.push_back(std::move(entry));
    return previous;
}

std::optional<ScreenEntry> ScreenCatalogue::remove(const std::string& name)
{
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if (it->name == name) {
            ScreenEntry taken = std::move(*it);
            m_entries.erase(it);
            return taken;
        }
    }
    return std::nullopt;
}

ScreenArgsScope::ScreenArgsScope(const ScreenArgs& args) : m_previous(s_argsInCreation)
{
    s_argsInCreation = &args;
}

ScreenArgsScope::~ScreenArgsScope()
{
    s_argsInCreation = m_previous;
}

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
    tide::TDNode* owner = parent;
    if (owner == nullptr) {
        owner = options.place == ScreenPlace::OnSceneInterface ? sceneInterfaceLayer()
                                                               : screen_detail::runningSceneOrNull();
    }
    if (owner == nullptr) {
        tide::logMessage("ScreenCatalogue: no running scene to open \"%s\" on", name.c_str());
        return nullptr;
    }
    tide::TDNode* screen = loadNamed(name, owner, args);
    if (screen == nullptr || !placeScreen(screen, parent, options)) {
        return nullptr;
    }
    return screen;
}

namespace {

// The nearest frame holding node, node excluded.
ClosableFrame* frameAround(tide::TDNode* node)
{
    for (tide::TDNode* up = node != nullptr ? node->getParent() : nullptr; up != nullptr; up = up->getParent()) {
        if (auto* frame = dynamic_cast<ClosableFrame*>(up)) {
            return frame;
        }
    }
    return nullptr;
}

}  // namespace

bool placeScreen(tide::TDNode* screen, tide::TDNode* parent, const OpenOptions& options)
{
    if (screen == nullptr) {
        return false;
    }
    tide::TDNode* host = parent;
    switch (options.place) {
        case ScreenPlace::OnParent:
            break;
        case ScreenPlace::OnSceneInterface:
            if (host == nullptr) {
                host = sceneInterfaceLayer();
            }
            break;
        case ScreenPlace::ReplacingCaller:
            if (options.caller == nullptr) {
                tide::logMessage("ScreenCatalogue: a screen replacing its caller was opened without one");
                break;
            }
            if (host == nullptr) {
                host = options.caller->getParent();
            }
            // Held until the screen is placed: leaving may be the caller's last reference.
            options.caller->retain();
            options.caller->removeFromParentAndCleanup(true);
            break;
        case ScreenPlace::ClosingCallerFrame:
            if (ClosableFrame* frame = frameAround(options.caller)) {
                frame->closeFrame();
            }
            if (host == nullptr) {
                host = sceneInterfaceLayer();
            }
            break;
    }
    if (host == nullptr) {
        host = screen_detail::runningSceneOrNull();
    }
    const bool placed = host != nullptr;
    if (placed) {
        if (options.tag == tide::kNodeTagInvalid) {
            host->addChild(screen, options.zOrder);  // the layout's own tag stays
        } else {
            host->addChild(screen, options.zOrder, options.tag);
        }
        tide::extension::TDBAnimationManager* timelines = layoutTimelines(screen);
        if (options.timelinesTo != nullptr) {
            options.timelinesTo->setAnimationManager(timelines);
        }
        if (options.timeline != nullptr) {
            if (timelines != nullptr && timelines->getSequenceId(options.timeline) >= 0) {
                timelines->runAnimationsForSequenceNamed(options.timeline);
            } else {
                tide::logMessage("ScreenCatalogue: the opened screen has no timeline \"%s\"", options.timeline);
            }
        }
    } else {
        tide::logMessage("ScreenCatalogue: no running scene to place a screen on");
    }
    if (options.place == ScreenPlace::ReplacingCaller && options.caller != nullptr) {
        options.caller->release();
    }
    return placed;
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
    tide::TDNode* from = root != nullptr ? root : screen_detail::runningSceneOrNull();
    return screen_detail::findNode(from, entry->isInstance);
}

tide::TDNode* sceneInterfaceLayer()
{
    tide::TDNode* scene = screen_detail::runningSceneOrNull();
    if (auto* host = dynamic_cast<SceneInterfaceHost*>(scene)) {
        if (tide::TDNode* layer = host->interfaceLayer()) {
            return layer;
        }
    }
    return scene;
}

tide::extension::TDBAnimationManager* layoutTimelines(tide::TDNode* root)
{
    return root != nullptr ? dynamic_cast<tide::extension::TDBAnimationManager*>(root->getUserObject()) : nullptr;
}

namespace screen_detail {

tide::TDNode* runningSceneOrNull()
{
    tide::TDDirector* director = tide::TDDirector::peekSharedDirector();
    return director != nullptr ? director->getRunningScene() : nullptr;
}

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
