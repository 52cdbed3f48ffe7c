/*
 * Gives tests a screen and a button that record what reaches them from a layout. While a layout is
 * read, the button's loader copies the resolved callbacks onto the button; press() later calls
 * through them into the target, and the screen's handlers append a line to its journal. The
 * journal therefore keeps the calls in the order they came. The screen registers the button's
 * loader itself, so registerLoaders() has to run before a layout naming the "ProbeButton" class is
 * read.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/core/TDLayer.h"
#include "engine/layouts/TDNodeLoader.h"
#include "shell/kit/GameLayer.h"

// A button of the tests' own: it keeps the callback its layout resolved and calls it when
// pressed, as menu items and controls do.
class ProbeButton : public tide::TDNode {
public:
    // The one reference from new goes to the autorelease pool, so a caller that wants to keep the
    // button must retain it or give it a parent.
    static ProbeButton* create()
    {
        auto* button = new ProbeButton();
        button->init();
        button->autorelease();
        return button;
    }
    // False when the layout resolved nothing for it.
    bool press()
    {
        // The menu callback goes first, so a button given both kinds calls just this one. A target
        // without a selector, or the reverse, counts as unresolved.
        if (menu.target != nullptr && menu.selector != nullptr) {
            (menu.target->*menu.selector)(this);
            return true;
        }
        // The handler receives the event value stored with the block by the layout, since no real
        // touch event stands behind a press here.
        if (control.target != nullptr && control.selector != nullptr) {
            (control.target->*control.selector)(this, static_cast<unsigned int>(control.controlEvents));
            return true;
        }
        return false;
    }
    tide::extension::MenuBlockData menu;
    tide::extension::ControlBlockData control;
};

class ProbeButtonLoader : public tide::extension::TDNodeLoader {
public:
    static ProbeButtonLoader* create() { return tide::extension::createLoader<ProbeButtonLoader>(); }

protected:
    tide::TDNode* createNode(tide::TDNode* parent, tide::extension::TDBReader* reader) override
    {
        return ProbeButton::create();
    }
    void applyBlockProperty(tide::TDNode* node, tide::TDNode* parent, const char* name,
                            tide::extension::MenuBlockData* block, tide::extension::TDBReader* reader) override
    {
        // A null block leaves the button's menu data as it was. The cast holds because
        // createNode() above makes nothing but a ProbeButton.
        if (block != nullptr) {
            static_cast<ProbeButton*>(node)->menu = *block;
        }
    }
    void applyControlBlockProperty(tide::TDNode* node, tide::TDNode* parent, const char* name,
                                   tide::extension::ControlBlockData* block,
                                   tide::extension::TDBReader* reader) override
    {
        static_cast<ProbeButton*>(node)->control = *block;
    }
};

// A screen as the game writes them, noting every call it gets in its journal.
class ProbeScreen : public GameLayer<ProbeScreen> {
public:
    static constexpr char kLayout[] = "probe_screen";
    static void bindings(Bindings<ProbeScreen>& b)
    {
        b.touch(TouchPriority::kPopUp);
        b.member("title", &ProbeScreen::title);
        b.member("box", &ProbeScreen::box);
        b.menu("onOk", &ProbeScreen::onOk);
        b.control("onBuy", &ProbeScreen::onBuy);
        b.observe("cards_value_change", &ProbeScreen::onCardsChanged);
    }
    // Its layout holds buttons of a custom class too.
    static void registerLoaders(tide::extension::TDNodeLoaderLibrary* library)
    {
        // The base class's loaders are registered as well; without this call the library would get
        // the button's loader alone.
        GameLayer::registerLoaders(library);
        library->registerTDNodeLoader("ProbeButton", ProbeButtonLoader::create());
    }

    void onNodeLoaded(tide::TDNode* node, tide::extension::TDNodeLoader* loader) override
    {
        // The line tells whether the title member was already set at this moment, which makes the
        // order of member binding and this call visible.
        journal.push_back(std::string("loaded with ") + (title != nullptr ? "title" : "no title"));
    }
    void onOk(tide::TDObject* sender) { journal.push_back("ok"); }
    void onBuy(tide::TDObject* sender, tide::extension::TDControlEvent event)
    {
        journal.push_back("buy " + std::to_string(event));
    }
    void onCardsChanged(tide::TDObject* object) { journal.push_back("cards changed"); }
    // The response must carry its request, because the line is built from the request's name.
    void onReply(GameServiceResponse* response) { journal.push_back("reply " + response->getRequest()->getName()); }
    void onInEnded() { journal.push_back("in ended"); }

    Retained<tide::TDLayerColor> title;
    Retained<tide::TDNode> box;
    std::vector<std::string> journal;
};
DEFINE_LAYER_LOADER(ProbeScreen);
