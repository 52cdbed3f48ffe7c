/*
 * Keeps a map from class names to retained loaders, plus one shared instance that is built on
 * demand with the engine's loaders already in it. Registration and lookup both go by the exact
 * class name, and a name keeps the loader it got first, so in the shared library the defaults win
 * over a later loader of the same name. A library from create starts empty until its user
 * registers something.
 */
#include "engine/layouts/TDNodeLoaderLibrary.h"

#include "base/TDLog.h"
#include "engine/layouts/TDBFile.h"
#include "engine/layouts/TDControlButtonLoader.h"
#include "engine/layouts/TDLabelBMFontLoader.h"
#include "engine/layouts/TDLabelTTFLoader.h"
#include "engine/layouts/TDLayerLoader.h"
#include "engine/layouts/TDMenuItemImageLoader.h"
#include "engine/layouts/TDMenuLoader.h"
#include "engine/layouts/TDNodeLoader.h"
#include "engine/layouts/TDParticleSystemQuadLoader.h"
#include "engine/layouts/TDScale9SpriteLoader.h"
#include "engine/layouts/TDScrollViewLoader.h"
#include "engine/layouts/TDSpriteLoader.h"

namespace tide::extension {

namespace {

TDNodeLoaderLibrary* g_sharedLibrary = nullptr;

}  // namespace

TDNodeLoaderLibrary* TDNodeLoaderLibrary::sharedTDNodeLoaderLibrary()
{
    if (g_sharedLibrary == nullptr) {
        g_sharedLibrary = new TDNodeLoaderLibrary();
        g_sharedLibrary->registerDefaultTDNodeLoaders();
    }
    return g_sharedLibrary;
}

void TDNodeLoaderLibrary::purgeSharedTDNodeLoaderLibrary()
{
    // Loaders that were added to the shared library go with it: the next one starts from the
    // defaults, so they must be registered again.
    safeRelease(g_sharedLibrary);
}

TDNodeLoaderLibrary* TDNodeLoaderLibrary::create()
{
    TDNodeLoaderLibrary* library = new TDNodeLoaderLibrary();
    library->autorelease();
    return library;
}

TDNodeLoaderLibrary::~TDNodeLoaderLibrary()
{
    // The map holds plain pointers, so clearing it would not give back the reference taken at
    // registration.
    for (auto& entry : m_loaders) {
        entry.second->release();
    }
    m_loaders.clear();
}

void TDNodeLoaderLibrary::registerDefaultTDNodeLoaders()
{
    // In the order of the engine's classes; a loader for a node class joins at its place.
    registerTDNodeLoader("TDNode", TDNodeLoader::create());
    registerTDNodeLoader("TDLayer", TDLayerLoader::create());
    registerTDNodeLoader("TDLayerColor", TDLayerColorLoader::create());
    registerTDNodeLoader("TDLayerGradient", TDLayerGradientLoader::create());
    registerTDNodeLoader("TDSprite", TDSpriteLoader::create());
    registerTDNodeLoader("TDLabelBMFont", TDLabelBMFontLoader::create());
    registerTDNodeLoader("TDLabelTTF", TDLabelTTFLoader::create());
    registerTDNodeLoader("TDScale9Sprite", TDScale9SpriteLoader::create());
    registerTDNodeLoader("TDScrollView", TDScrollViewLoader::create());
    registerTDNodeLoader("TDBFile", TDBFileLoader::create());
    registerTDNodeLoader("TDMenu", TDMenuLoader::create());
    registerTDNodeLoader("TDMenuItemImage", TDMenuItemImageLoader::create());
    registerTDNodeLoader("TDControlButton", TDControlButtonLoader::create());
    registerTDNodeLoader("TDParticleSystemQuad", TDParticleSystemQuadLoader::create());
}

void TDNodeLoaderLibrary::registerTDNodeLoader(const char* className, TDNodeLoader* loader)
{
    if (className == nullptr || loader == nullptr) {
        logMessage("TDNodeLoaderLibrary: a loader needs a class name and a loader; '%s' not registered",
                   className != nullptr ? className : "(null)");
        return;
    }
    // The reference is taken first and given back when emplace finds the name in use. A second
    // loader for "TDSprite" thus ends with the count it came with, and the map still points to the
    // first.
    loader->retain();
    if (!m_loaders.emplace(className, loader).second) {
        loader->release();
    }
}

TDNodeLoader* TDNodeLoaderLibrary::getTDNodeLoader(const char* className) const
{
    if (className == nullptr) {
        return nullptr;
    }
    // The loader is lent, not retained for the caller.
    auto found = m_loaders.find(className);
    return found != m_loaders.end() ? found->second : nullptr;
}

}  // namespace tide::extension
