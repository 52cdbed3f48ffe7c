#pragma once

#include <any>
#include <cstddef>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/TDArray.h"
#include "engine/core/TDNode.h"
#include "engine/core/TDNotificationCenter.h"
#include "engine/layouts/TDBAnimationManager.h"
#include "engine/layouts/TDBMemberVariableAssigner.h"
#include "engine/layouts/TDBSelectorResolver.h"
#include "engine/layouts/TDControl.h"
#include "engine/layouts/TDLayerLoader.h"
#include "engine/layouts/TDNodeLoaderLibrary.h"
#include "engine/layouts/TDNodeLoaderListener.h"
#include "engine/render/TDMenu.h"
#include "engine/render/TDMenuItem.h"
#include "net/GameService.h"
#include "shell/common/OpenArgs.h"
#include "shell/common/ScreenCatalogue.h"
#include "shell/kit/LayoutLoading.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/Retained.h"
#include "shell/kit/ScreenLayer.h"
#include "shell/kit/ScreenReplies.h"
#include "shell/kit/TouchPriority.h"

// The shape of every screen. A screen is a layer built from its layout; it derives from
// GameLayer<Screen> (on ScreenLayer) or GameLayer<Screen, Base> for another base
// (shell/kit/BaseLayers.h), declares what its opener hands it as a typed Args when it takes
// anything (openScreen, below), and in one table what its layout binds and what it listens to.
// TavernEnlistLayer (screens/buildings), shortened:
//
//     class TavernEnlistLayer : public GameLayer<TavernEnlistLayer, ScreenLayer> {
//     public:
//         static constexpr char kLayout[] = "04_zhengzhaoshuishou";
//         static void bindings(Bindings<TavernEnlistLayer>& b)
//         {
//             b.member("EnlistSoldiersCountLabel", &TavernEnlistLayer::m_countLabel);
//             b.control("EnsureBtn", &TavernEnlistLayer::onEnlist);
//         }
//         ...
//     private:
//         Retained<tide::TDLabelTTF> m_countLabel;
//     };
//     DEFINE_LAYER_LOADER(TavernEnlistLayer);
//
// The kit gives the screen its touch row from the stack of open screens and calls onShown and
// onUncovered; the rest is the screen's own logic. shell/README.md is the manual.

namespace screen_detail {

// The readable name of a type ("tide::TDLayerColor").
std::string typeName(const std::type_info& type);
void logWrongMemberClass(const std::type_info& screen, const char* member, const std::type_info& wanted,
                         tide::TDNode* node);
void logSelfBinding(const std::type_info& screen, const char* member);
void logMissingTimeline(const std::type_info& screen, const char* timeline);
void logWrongScreenClass(const std::type_info& screen, const char* layout, tide::TDNode* root);
void logUnknownPath(const std::type_info& screen, const char* name);
// The screen's class name, kept for the whole run (a view's name in log lines).
const char* viewNameOf(const std::type_info& screen);
// The director's running scene, or null after a log line.
tide::TDNode* runningScene();

// Adds to found, in tree order, the menu items under root calling (target->*menu) and the
// controls calling (target->*control).
inline void collectCallers(tide::TDNode* root, tide::TDObject* target, tide::extension::SEL_MenuHandler menu,
                           tide::extension::SEL_TDControlHandler control, std::vector<tide::TDNode*>& found)
{
    if (auto* item = dynamic_cast<tide::TDMenuItem*>(root)) {
        if (menu != nullptr && item->getTarget() == target && item->getSelector() == menu) {
            found.push_back(root);
        }
    } else if (auto* typed = dynamic_cast<tide::extension::TDControl*>(root)) {
        if (control != nullptr && typed->hasTargetWithAction(target, control)) {
            found.push_back(root);
        }
    }
    if (tide::TDArray* children = root->getChildren()) {
        for (tide::TDObject* child : *children) {
            collectCallers(static_cast<tide::TDNode*>(child), target, menu, control, found);
        }
    }
}

// Whether a screen declares the arguments its opener hands it.
template <typename T, typename = void>
struct HasArgs : std::false_type {
};
template <typename T>
struct HasArgs<T, std::void_t<typename T::Args>> : std::true_type {
};

}  // namespace screen_detail

// What tools and tests may ask any screen about its bindings table without knowing its class
// (tap scripts press names, the screen tests read them).
class BoundNames {
public:
    virtual ~BoundNames() = default;
    // The table's member, path and callback names, members first, then paths, in table order.
    virtual std::vector<std::string> boundNames() const = 0;
    // The nodes behind a name: the member's node, the node at the named path, or else every
    // menu item and control on the screen whose callback is the handler of that name, in tree
    // order. Empty for a name the table lacks or a member left unbound. Borrowed.
    virtual std::vector<tide::TDNode*> boundNodes(const std::string& name) = 0;
    // The callback names alone (what a screen's buttons call).
    virtual std::vector<std::string> callbackNames() const = 0;
    // Whether the node is one the table names: a member or named path (or the menu holding
    // one), or a control or menu item calling a callback of the table (or the menu holding one).
    virtual bool isBound(tide::TDNode* node) = 0;
};

// What a screen's layout binds into it and what it listens to, filled once per screen class
// by its static bindings function.
template <typename Screen>
class Bindings {
public:
    // The layout node named so is held in the field (one reference), when it is a Node or of
    // a class derived from it; a node of another class leaves the field empty.
    template <typename Node>
    Bindings& member(const char* name, Retained<Node> Screen::*field)
    {
        m_members.push_back(memberOf(name, field, false));
        return *this;
    }
    // A node named so in the layouts the screen reads later with itself as owner (a pop-up
    // shown after a reply), held in the field like a member: the screen's own layout need not
    // bind it.
    template <typename Node>
    Bindings& cellMember(const char* name, Retained<Node> Screen::*field)
    {
        m_members.push_back(memberOf(name, field, true));
        return *this;
    }
    // A menu item's callback named so in the layout.
    Bindings& menu(const char* selectorName, void (Screen::*handler)(tide::TDObject* sender))
    {
        m_selectors.push_back(
            Selector{selectorName, static_cast<tide::extension::SEL_MenuHandler>(handler), nullptr, false});
        return *this;
    }
    // A menu item's callback named so in the layouts the screen reads later with itself as
    // owner (cells built a page a frame, a pop-up shown after a reply): the screen's own layout
    // need not ask for it.
    Bindings& cellMenu(const char* selectorName, void (Screen::*handler)(tide::TDObject* sender))
    {
        m_selectors.push_back(
            Selector{selectorName, static_cast<tide::extension::SEL_MenuHandler>(handler), nullptr, true});
        return *this;
    }
    // A control's callback named so in the layouts the screen reads later with itself as
    // owner (pages built one a frame, a pop-up's button that acts on the screen): as cellMenu,
    // the screen's own layout need not ask for it.
    Bindings& cellControl(const char* selectorName,
                          void (Screen::*handler)(tide::TDObject* sender, tide::extension::TDControlEvent event))
    {
        m_selectors.push_back(
            Selector{selectorName, nullptr, static_cast<tide::extension::SEL_TDControlHandler>(handler), true});
        return *this;
    }
    // A control's callback named so in the layout (the layout says for which events).
    Bindings& control(const char* selectorName,
                      void (Screen::*handler)(tide::TDObject* sender, tide::extension::TDControlEvent event))
    {
        m_selectors.push_back(
            Selector{selectorName, nullptr, static_cast<tide::extension::SEL_TDControlHandler>(handler), false});
        return *this;
    }
    // A node the layout's contract places at a chain of child tags under the screen (its
    // member names are the layout's to give; this is for the tag paths the layout fixes), named so
    // that code (pathNode) and tests and tap scripts (press, expect-text) reach it by name.
    Bindings& path(const char* name, std::initializer_list<int> tags)
    {
        m_paths.push_back(Path{name, std::vector<int>(tags), nullptr});
        return *this;
    }
    // The same for a path only one of the screen's layouts holds (a screen read from more than
    // one layout): the screen read from another layout does not miss it, and reaches nothing
    // by its name.
    Bindings& layoutPath(const char* layout, const char* name, std::initializer_list<int> tags)
    {
        m_paths.push_back(Path{name, std::vector<int>(tags), layout});
        return *this;
    }
    // A notification heard from the screen's creation until it goes.
    Bindings& observe(const char* notificationName, void (Screen::*handler)(tide::TDObject* object))
    {
        m_observers.push_back(Observer{notificationName, static_cast<tide::SEL_CallFuncO>(handler)});
        return *this;
    }
    // How the screen takes touches, in place of its base's: one of TouchPriority's overlay rows
    // (the screen is then an overlay, off the stack of screens), or kTakesTouches /
    // kLooksAtTouches for a screen on the stack, whose row comes from its place. (The old
    // rows of TouchPriority still compile: the stack keeps only whether they swallow.)
    Bindings& touch(TouchRegistration registration)
    {
        m_touch = registration;
        return *this;
    }

private:
    template <typename, typename>
    friend class GameLayer;

    struct Member {
        const char* name;
        const std::type_info* type;
        std::function<bool(Screen&, tide::TDNode*)> bind;
        // The bound node, or null.
        std::function<tide::TDNode*(const Screen&)> node;
        // Bound by layouts read after the screen's own (cellMember).
        bool askedLater;
    };
    template <typename Node>
    static Member memberOf(const char* name, Retained<Node> Screen::*field, bool askedLater)
    {
        return Member{name, &typeid(Node),
                      [field](Screen& screen, tide::TDNode* node) {
                          Node* typed = dynamic_cast<Node*>(node);
                          (screen.*field).set(typed);
                          return typed != nullptr;
                      },
                      [field](const Screen& screen) -> tide::TDNode* { return (screen.*field).get(); }, askedLater};
    }
    struct Selector {
        const char* name;
        tide::extension::SEL_MenuHandler menu;
        tide::extension::SEL_TDControlHandler control;
        // Asked by layouts read after the screen's own (cellMenu).
        bool askedLater;
    };
    struct Observer {
        const char* name;
        tide::SEL_CallFuncO handler;
    };
    struct Path {
        const char* name;
        std::vector<int> tags;
        // The one layout holding it; null for every layout of the screen.
        const char* layout;
    };

    std::vector<Member> m_members;
    std::vector<Path> m_paths;
    std::vector<Selector> m_selectors;
    std::vector<Observer> m_observers;
    std::optional<TouchRegistration> m_touch;
};

// Set by DEFINE_LAYER_LOADER: the screen's loader class and the custom class name its
// layouts use.
template <typename Screen>
struct LayerLoaderOf;

template <typename Screen, typename Base = ScreenLayer>
class GameLayer : public Base,
                  public tide::extension::TDBSelectorResolver,
                  public tide::extension::TDBMemberVariableAssigner,
                  public tide::extension::TDNodeLoaderListener,
                  public BoundNames {
    static_assert(std::is_base_of_v<ScreenLayer, Base>,
                  "a screen's base is ScreenLayer, PopBaseLayer, SecondZOrderBaseLayer or DragLayer");

public:
    // A new screen (its members empty, its notifications heard), autoreleased; null when
    // its init fails.
    static Screen* create()
    {
        Screen* screen = new Screen();
        // A screen with Args keeps them alone: the JSON it was read from (a long list, say)
        // would only be held twice.
        if constexpr (screen_detail::HasArgs<Screen>::value) {
            screen->m_args = argsFromJson<typename Screen::Args>(screenArgsInCreation(), kView);
        } else {
            screen->m_openArgs = screenArgsInCreation();
        }
        if (!screen->init()) {
            screen->release();
            return nullptr;
        }
        screen->startObserving();
        screen->autorelease();
        return screen;
    }

    ~GameLayer() override
    {
        if (!table().m_observers.empty()) {
            tide::TDNotificationCenter* center = tide::TDNotificationCenter::sharedNotificationCenter();
            for (const auto& observer : table().m_observers) {
                center->removeObserver(this, observer.name);
            }
        }
    }

    // The screen's name in log lines and node-path messages: its class name, as the catalogue
    // knows it.
    static inline const char* const kView = screen_detail::viewNameOf(typeid(Screen));

    // No bindings unless the screen declares its own.
    static void bindings(Bindings<Screen>& b) {}

    // Registers the loader of the screen in the library; a screen whose layout holds other
    // custom classes declares its own registerLoaders that adds theirs too.
    static void registerLoaders(tide::extension::TDNodeLoaderLibrary* library)
    {
        library->registerTDNodeLoader(LayerLoaderOf<Screen>::kClassName, LayerLoaderOf<Screen>::Loader::create());
    }

    // ---- the layout's binding calls: answered only when this screen is the target ----

    bool assignMemberVariable(tide::TDObject* target, const char* name, tide::TDNode* node) override
    {
        if (target != static_cast<tide::TDObject*>(this)) {
            return false;
        }
        for (const auto& member : table().m_members) {
            if (std::strcmp(member.name, name) != 0) {
                continue;
            }
            if (node == this) {
                // A screen holding itself would never go.
                screen_detail::logSelfBinding(typeid(Screen), name);
                return false;
            }
            if (!member.bind(self(), node)) {
                screen_detail::logWrongMemberClass(typeid(Screen), name, *member.type, node);
                return false;
            }
            return true;
        }
        return false;
    }
    tide::extension::SEL_MenuHandler resolveMenuItemSelector(tide::TDObject* target, const char* name) override
    {
        const auto* selector = findSelector(target, name, true);
        return selector != nullptr ? selector->menu : nullptr;
    }
    tide::extension::SEL_TDControlHandler resolveControlSelector(tide::TDObject* target, const char* name) override
    {
        const auto* selector = findSelector(target, name, false);
        return selector != nullptr ? selector->control : nullptr;
    }
    // The screen completes itself here: its members are bound and its children in place.
    void onNodeLoaded(tide::TDNode* node, tide::extension::TDNodeLoader* loader) override {}

    // What the opener handed this screen (its Args), readable from init on, so onNodeLoaded can
    // use it; the defaults when the opener handed nothing.
    template <typename S = Screen>
    const typename S::Args& args() const
    {
        static const typename S::Args defaults{};
        const auto* typed = std::any_cast<typename S::Args>(&m_args);
        return typed != nullptr ? *typed : defaults;
    }
    // The old road: the JSON the opener handed a screen without Args (null when nothing).
    const ScreenArgs& openArgs() const { return m_openArgs; }
    // The layout the screen was read from, noted by loadScreen: the screen of several layouts
    // misses only its own layout's paths.
    void noteLayout(const char* layout) { m_layout = layout != nullptr ? layout : ""; }

    // The node at the path the table names so (b.path), when it is a Node; null (logged once
    // per call for a name the table lacks) otherwise, and for another layout's path.
    template <typename Node = tide::TDNode>
    Node* pathNode(const char* name)
    {
        for (const auto& path : table().m_paths) {
            if (std::strcmp(path.name, name) == 0) {
                return dynamic_cast<Node*>(nodeOfPath(path));
            }
        }
        screen_detail::logUnknownPath(typeid(Screen), name);
        return nullptr;
    }

    // ---- timelines ----

    // The timeline player of the screen's layout (null for a screen that is not the root of
    // a layout).
    tide::extension::TDBAnimationManager* getAnimationManager()
    {
        return dynamic_cast<tide::extension::TDBAnimationManager*>(this->getUserObject());
    }
    // Runs the layout's timeline of that name; onCompleted (when given) is called at the end
    // of this and every later timeline until replaced. False, logged, when there is none.
    bool runTimeline(const char* name, void (Screen::*onCompleted)() = nullptr)
    {
        tide::extension::TDBAnimationManager* manager = getAnimationManager();
        if (manager == nullptr || name == nullptr || manager->getSequenceId(name) < 0) {
            screen_detail::logMissingTimeline(typeid(Screen), name != nullptr ? name : "");
            return false;
        }
        if (onCompleted != nullptr) {
            manager->setAnimationCompletedCallback(this, static_cast<tide::SEL_CallFunc>(onCompleted));
        }
        manager->runAnimationsForSequenceNamed(name);
        return true;
    }
    // Plays the hide timeline and then closes the screen (removed with clean-up); without
    // such a timeline it closes at once.
    void leaveWithTimeline(const char* name)
    {
        if (!runTimeline(name, &GameLayer::closeNow)) {
            closeNow();
        }
    }
    // Removes the screen from its parent, with clean-up.
    void closeNow() { this->removeFromParentAndCleanup(true); }

    // ---- requests ----

    // Sends a game request whose reply is handed to handler while the screen is open; the
    // reply of a screen that has closed calls nothing.
    void sendRequest(const std::string& name, const JsonCore::Array& params,
                     void (Screen::*handler)(GameServiceResponse* response), bool showLoading = true)
    {
        GameServiceRequest* request =
            m_replies.newRequest(this, static_cast<GameServiceResponseHandler>(handler), name, showLoading);
        request->getParams() = params;
        GameService::sharedGameService()->sendRequest(request);
    }
    std::size_t pendingReplyCount() const { return m_replies.pendingCount(); }

    // Closing: actions and timers stop, and pending replies are cancelled.
    void cleanup() override
    {
        m_replies.cancelAll();
        Base::cleanup();
    }

    // The member and path names of the table its layout did not bind (cellMember ones and
    // another layout's paths aside) and the selector names the layout never asked for (cellMenu
    // ones aside): the layout breaks its contract with the screen.
    std::vector<std::string> unboundNames() const
    {
        std::vector<std::string> names;
        for (const auto& member : table().m_members) {
            if (!member.askedLater && member.node(self()) == nullptr) {
                names.push_back(member.name);
            }
        }
        for (const auto& path : table().m_paths) {
            if (isOfLayoutReadFrom(path) && nodeOfPath(path) == nullptr) {
                names.push_back(path.name);
            }
        }
        for (std::size_t i = 0; i < table().m_selectors.size(); ++i) {
            if (table().m_selectors[i].askedLater) {
                continue;
            }
            if (i >= m_askedSelectors.size() || !m_askedSelectors[i]) {
                names.push_back(table().m_selectors[i].name);
            }
        }
        return names;
    }

    // ---- what tools and tests ask (BoundNames) ----

    std::vector<std::string> boundNames() const override
    {
        std::vector<std::string> names;
        for (const auto& member : table().m_members) {
            names.push_back(member.name);
        }
        for (const auto& path : table().m_paths) {
            names.push_back(path.name);
        }
        const std::vector<std::string> callbacks = callbackNames();
        names.insert(names.end(), callbacks.begin(), callbacks.end());
        return names;
    }
    std::vector<std::string> callbackNames() const override
    {
        std::vector<std::string> names;
        for (const auto& selector : table().m_selectors) {
            names.push_back(selector.name);
        }
        return names;
    }
    bool isBound(tide::TDNode* node) override
    {
        if (node == nullptr) {
            return false;
        }
        const auto holds = [node](tide::TDNode* bound) {
            return bound != nullptr &&
                   (bound == node || (bound->getParent() == node && dynamic_cast<tide::TDMenu*>(node) != nullptr));
        };
        for (const auto& member : table().m_members) {
            if (holds(member.node(self()))) {
                return true;
            }
        }
        for (const auto& path : table().m_paths) {
            if (holds(nodeOfPath(path))) {
                return true;
            }
        }
        if (auto* control = dynamic_cast<tide::extension::TDControl*>(node)) {
            for (const auto& selector : table().m_selectors) {
                if (selector.control != nullptr && control->hasTargetWithAction(this, selector.control)) {
                    return true;
                }
            }
            return false;
        }
        std::vector<tide::TDNode*> items;
        if (dynamic_cast<tide::TDMenuItem*>(node) != nullptr) {
            items.push_back(node);
        } else if (dynamic_cast<tide::TDMenu*>(node) != nullptr && node->getChildren() != nullptr) {
            for (tide::TDObject* child : *node->getChildren()) {
                items.push_back(static_cast<tide::TDNode*>(child));
            }
        }
        for (tide::TDNode* candidate : items) {
            auto* item = dynamic_cast<tide::TDMenuItem*>(candidate);
            if (item == nullptr || item->getTarget() != static_cast<tide::TDObject*>(this)) {
                continue;
            }
            for (const auto& selector : table().m_selectors) {
                if (selector.menu != nullptr && item->getSelector() == selector.menu) {
                    return true;
                }
            }
        }
        return false;
    }
    std::vector<tide::TDNode*> boundNodes(const std::string& name) override
    {
        std::vector<tide::TDNode*> found;
        for (const auto& member : table().m_members) {
            if (name == member.name) {
                if (tide::TDNode* node = member.node(self())) {
                    found.push_back(node);
                }
                return found;
            }
        }
        for (const auto& path : table().m_paths) {
            if (name == path.name) {
                if (tide::TDNode* node = nodeOfPath(path)) {
                    found.push_back(node);
                }
                return found;
            }
        }
        for (const auto& selector : table().m_selectors) {
            if (name == selector.name) {
                screen_detail::collectCallers(this, this, selector.menu, selector.control, found);
            }
        }
        return found;
    }

protected:
    std::optional<TouchRegistration> touchRegistration() const override
    {
        return table().m_touch.has_value() ? table().m_touch : Base::touchRegistration();
    }

private:
    static const Bindings<Screen>& table()
    {
        static const Bindings<Screen> built = [] {
            Bindings<Screen> b;
            Screen::bindings(b);
            return b;
        }();
        return built;
    }

    Screen& self() { return static_cast<Screen&>(*this); }

    bool isOfLayoutReadFrom(const typename Bindings<Screen>::Path& path) const
    {
        return path.layout == nullptr || m_layout == path.layout;
    }
    // The node at the path, or null (also for a path of another layout than the one read).
    tide::TDNode* nodeOfPath(const typename Bindings<Screen>::Path& path) const
    {
        return isOfLayoutReadFrom(path) ? node_paths_detail::walk(const_cast<GameLayer*>(this), path.tags) : nullptr;
    }
    const Screen& self() const { return static_cast<const Screen&>(*this); }

    void startObserving()
    {
        if (table().m_observers.empty()) {
            return;
        }
        tide::TDNotificationCenter* center = tide::TDNotificationCenter::sharedNotificationCenter();
        for (const auto& observer : table().m_observers) {
            center->addObserver(this, observer.handler, observer.name, nullptr);
        }
    }

    // The table's menu (or control) callback of that name, noted as asked for; null for
    // another target or a name the table does not have of that kind.
    const typename Bindings<Screen>::Selector* findSelector(tide::TDObject* target, const char* name, bool menu)
    {
        const auto& selectors = table().m_selectors;
        if (target != static_cast<tide::TDObject*>(this)) {
            return nullptr;
        }
        for (std::size_t i = 0; i < selectors.size(); ++i) {
            const bool ofKind = menu ? selectors[i].menu != nullptr : selectors[i].control != nullptr;
            if (ofKind && std::strcmp(selectors[i].name, name) == 0) {
                m_askedSelectors.resize(selectors.size(), false);
                m_askedSelectors[i] = true;
                return &selectors[i];
            }
        }
        return nullptr;
    }

    ScreenReplies m_replies;
    std::vector<bool> m_askedSelectors;
    std::string m_layout;
    ScreenArgs m_openArgs;
    // The screen's Args, when it declares them.
    std::any m_args;
};

// The old road for openers that place a screen by hand: loads a screen's layout
// (Screen::kLayout unless named) with the shared loader library, after registering its loaders
// (the library is emptied at every scene switch, so each load registers again); owner receives
// what the layout aims at its owner, and the screen receives args. The screen, autoreleased,
// or null when the layout cannot be read or is not of that screen. Open with openScreen.
template <typename Screen>
Screen* loadScreen(tide::TDObject* owner, const ScreenArgs& args = ScreenArgs(), const char* layout = Screen::kLayout)
{
    tide::extension::TDNodeLoaderLibrary* library = tide::extension::TDNodeLoaderLibrary::sharedTDNodeLoaderLibrary();
    Screen::registerLoaders(library);
    ScreenArgsScope scope(args);
    tide::TDNode* root = loadTdbiNode(layout, owner, library, nullptr);
    if (root == nullptr) {
        return nullptr;
    }
    Screen* screen = dynamic_cast<Screen*>(root);
    if (screen == nullptr) {
        screen_detail::logWrongScreenClass(typeid(Screen), layout, root);
    } else {
        screen->noteLayout(layout);
    }
    return screen;
}

namespace screen_detail {

template <typename Screen>
Screen* openWithJson(tide::TDNode* parent, const ScreenArgs& args, const OpenOptions& options)
{
    tide::TDNode* owner = openerOf(parent, options);
    if (owner == nullptr) {
        return nullptr;
    }
    Screen* screen = loadScreen<Screen>(owner, args);
    if (screen == nullptr || !placeScreen(screen, parent, options)) {
        return nullptr;
    }
    return screen;
}

}  // namespace screen_detail

// Opens a screen of this library: loads it (the layout's owner is the parent, else the caller
// of the options, else where it goes), hands it its Args and places it as options say (by
// default on the parent, the running scene when null), then runs the options' timeline. The
// screen, or null when it did not load or had nowhere to go. Another library opens it by name
// with openNamed and the same fields as JSON.
template <typename Screen>
Screen* openScreen(tide::TDNode* parent, const typename Screen::Args& args, const OpenOptions& options = OpenOptions())
{
    return screen_detail::openWithJson<Screen>(parent, argsToJson(args), options);
}

// The same for a screen without Args.
template <typename Screen>
Screen* openScreen(tide::TDNode* parent, const OpenOptions& options = OpenOptions())
{
    return screen_detail::openWithJson<Screen>(parent, ScreenArgs(), options);
}

// The old road for a screen without Args that reads its opener's JSON (openArgs): declare Args.
template <typename Screen>
Screen* openScreen(tide::TDNode* parent, const OpenOptions& options, const ScreenArgs& args)
{
    return screen_detail::openWithJson<Screen>(parent, args, options);
}

// Defines ScreenLoader, the loader that builds Screen for layouts naming the custom class
// className: DEFINE_NAMED_LAYER_LOADER(HeroFrameLayer, "HeroLayer").
#define DEFINE_NAMED_LAYER_LOADER(Screen, className)                                                \
    class Screen##Loader : public tide::extension::TDLayerLoader {                                  \
    public:                                                                                         \
        static Screen##Loader* create() { return tide::extension::createLoader<Screen##Loader>(); } \
                                                                                                    \
    protected:                                                                                      \
        tide::TDNode* createNode(tide::TDNode* parent, tide::extension::TDBReader* reader) override \
        {                                                                                           \
            return Screen::create();                                                                \
        }                                                                                           \
    };                                                                                              \
    template <>                                                                                     \
    struct LayerLoaderOf<Screen> {                                                                  \
        using Loader = Screen##Loader;                                                              \
        static constexpr const char* kClassName = className;                                        \
    };                                                                                              \
    static_assert(true, "")

// Defines ScreenLoader for layouts naming the custom class after the screen:
// DEFINE_LAYER_LOADER(AlertDialog) defines AlertDialogLoader for "AlertDialog".
#define DEFINE_LAYER_LOADER(Screen) DEFINE_NAMED_LAYER_LOADER(Screen, #Screen)
