/*
 * Holds the function menu and gives the city's screens a common parent. init opens the menu first
 * and then follows a pending jump link, so that a screen brought back by the link is added after
 * the menu. Features the menu loads come back as results to placeFeature, which puts them on this
 * layer. The link manager is shared, and its value decides whether a kept node is moved here, the
 * task frame is reopened or nothing happens.
 */
#include "screens/city/MainInterfaceLayer.h"

#include "base/TDLog.h"
#include "engine/layouts/HGDroppableMenuItemImageLoader.h"
#include "engine/layouts/HGMenuLoader.h"
#include "engine/layouts/TDNodeLoaderLibrary.h"
#include "screens/city/FunctionMenuLayer.h"
#include "shell/common/ScreenCatalogue.h"
#include "shell/kit/LinkDataManager.h"
#include "shell/kit/ScreenLayer.h"
#include "shell/kit/ScreenRegistration.h"
#include "state/scene/SceneKind.h"

namespace {

// What a jump link asks of the city when it is built again.
constexpr int kLinkBackToTasks = 1;
constexpr int kLinkRestoreSource = 2;

tide::TDNode* openMainInterfaceFixture(tide::TDNode* parent)
{
    MainInterfaceLayer* layer = MainInterfaceLayer::create();
    return placeScreen(layer, parent, OpenOptions()) ? layer : nullptr;
}

}  // namespace

MainInterfaceLayer* MainInterfaceLayer::create()
{
    auto* layer = new MainInterfaceLayer();
    if (!layer->init()) {
        // The new object holds a single reference, so this release frees the layer that failed to
        // start.
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool MainInterfaceLayer::init()
{
    if (!TDLayer::init()) {
        return false;
    }
    m_functionMenu = openForResult<FunctionMenuLayer>(this, resultTo(this, &MainInterfaceLayer::placeFeature));
    if (m_functionMenu == nullptr) {
        tide::logMessage("main interface: the function menu did not load; the city has none");
    }
    restoreLinkSource();
    return true;
}

void MainInterfaceLayer::onEnter()
{
    TDLayer::onEnter();
    // onEnter can run again if the layer leaves and re-enters the scene; the flag keeps the log to
    // one entry for each layer object.
    if (!m_shown) {
        m_shown = true;
        logScreenShown(typeid(*this));
    }
}

void MainInterfaceLayer::placeFeature(const FeatureLoaded& loaded)
{
    placeScreen(loaded.screen, this, FunctionMenuLayer::featureOptions(loaded.timeline));
}

FunctionMenuLayer* MainInterfaceLayer::getFunctionMenu() const
{
    return m_functionMenu != nullptr && m_functionMenu->getParent() == this ? m_functionMenu : nullptr;
}

void MainInterfaceLayer::restoreLinkSource()
{
    LinkDataManager* link = LinkDataManager::sharedLinkDataManager();
    if (link->isEmpty()) {
        return;
    }
    switch (link->getValue()) {
        case kLinkRestoreSource: {
            // A link begun in another scene is not for the city: its source is neither shown nor
            // moved, and the manager is only asked to clear itself.
            if (link->getOriginSceneKind() != kSceneKindMainCity) {
                link->clearIfBackAtOrigin();
                return;
            }
            tide::TDNode* source = link->getSourceNode();
            source->setVisible(true);
            if (isScreenNamed(source, "HeroBGLayer")) {
                // The hero frame's drag-and-drop pages load later with the library emptied by the
                // scene switch.
                tide::extension::TDNodeLoaderLibrary* library =
                    tide::extension::TDNodeLoaderLibrary::sharedTDNodeLoaderLibrary();
                library->registerTDNodeLoader("HGMenu", HGMenuLoader::create());
                library->registerTDNodeLoader("HGDroppableMenuItemImage", HGDroppableMenuItemImageLoader::create());
            }
            if (source->getParent() != nullptr) {
                // Still on the scene that is going: it moves over, its timers kept.
                source->retain();
                source->removeFromParentAndCleanup(false);
                addChild(source);
                source->release();
            } else {
                // With no parent there is nothing to detach from, and addChild can take the node
                // directly.
                addChild(source);
            }
            return;
        }
        case kLinkBackToTasks:
            link->clearIfBackAtOrigin();
            openNamed("TaskAchievementBGLayer", this);
            return;
        default:
            return;
    }
}

REGISTER_SCREEN(MainInterfaceLayer, openMainInterfaceFixture);
