/*
 * Loads layout files into node trees and places them on the screen, with one design frame behind
 * both steps. loadTdbiNode hands the frame from layoutDesignFrame to the reader, and
 * centerNodeOnScreen centres that same frame in the window, so a change to the frame rule moves
 * both together. Loading does not position the root; the caller centres it afterwards if it wants
 * that.
 */
#include "shell/kit/LayoutLoading.h"

#include <string>

#include "base/TDLog.h"
#include "engine/core/TDDirector.h"
#include "engine/core/TDNode.h"
#include "engine/layouts/TDBReader.h"
#include "engine/platform/TDApplication.h"
#include "engine/platform/device/DeviceModule.h"
#include "engine/render/TDTextureCache.h"
#include "shell/kit/DisabledLook.h"

namespace {

// The one machine so short of memory that every layout starts from an empty texture cache.
constexpr char kPurgingMachine[] = "iPod3,1";

}  // namespace

tide::TDSize layoutDesignFrame(int targetPlatform, float contentScaleFactor)
{
    // The scale must be above 1: an iPhone at 2.0 gets 480 x 320, while one at exactly 1.0 gets
    // 960 x 640 like the other platforms.
    if (targetPlatform == tide::TargetPlatformIPhone && contentScaleFactor > 1.0f) {
        return tide::TDSize(480, 320);
    }
    return tide::TDSize(960, 640);
}

tide::TDSize layoutDesignFrame()
{
    tide::TDApplication* application = tide::TDApplication::sharedApplication();
    tide::TDDirector* director = tide::TDDirector::peekSharedDirector();
    return layoutDesignFrame(application != nullptr ? application->getTargetPlatform() : tide::TargetPlatformIPhone,
                             director != nullptr ? director->getContentScaleFactor() : 1.0f);
}

tide::TDNode* loadTdbiNode(const char* name, tide::TDObject* owner, tide::extension::TDNodeLoaderLibrary* library,
                           tide::extension::TDBAnimationManager** animationManager)
{
    // Cleared before the first return, so a caller never reads an old pointer after a refused name
    // or library.
    if (animationManager != nullptr) {
        *animationManager = nullptr;
    }
    if (name == nullptr || name[0] == '\0' || library == nullptr) {
        tide::logMessage("loadTdbiNode: needs a layout name and a loader library (name \"%s\", library %p)",
                         name != nullptr ? name : "", static_cast<void*>(library));
        return nullptr;
    }
    const std::string path = std::string(kLayoutFolder) + name;
    // The purge has to come before the read; after it, the textures this layout had just loaded
    // would be dropped from the cache.
    if (DeviceModule::sharedDeviceModule()->getMachineName() == kPurgingMachine) {
        tide::TDTextureCache::sharedTextureCache();
        tide::TDTextureCache::purgeSharedTextureCache();
    }

    auto* reader = new tide::extension::TDBReader(library);
    reader->setTDBRootPath(kLayoutFolder);
    reader->autorelease();
    tide::TDNode* root = reader->readNodeGraphFromFile(path.c_str(), owner, layoutDesignFrame());
    if (animationManager != nullptr) {
        *animationManager = reader->getAnimationManager();
    }
    giveDisabledLooks(root);
    return root;
}

void centerNodeOnScreen(tide::TDNode* node)
{
    if (node == nullptr) {
        tide::logMessage("centerNodeOnScreen: no node");
        return;
    }
    const tide::TDSize frame = layoutDesignFrame();
    const tide::TDSize window = tide::TDDirector::sharedDirector()->getWinSize();
    const tide::TDSize content = node->getContentSize();
    // A node that ignores its anchor is positioned by its lower left corner, which an anchor of
    // (0, 0) expresses. Example: window 1136 x 640 and frame 960 x 640 leave a margin of 88 and 0;
    // a 960 x 640 node anchored at (0.5, 0.5) goes to (88 + 480, 0 + 320) = (568, 320), the
    // window's centre. A window smaller than the frame gives a negative margin, cutting both sides
    // alike.
    const tide::TDPoint anchor = node->isIgnoreAnchorPointForPosition() ? tide::TDPoint(0, 0) : node->getAnchorPoint();
    node->setPosition(tide::TDPoint((window.width - frame.width) / 2 + anchor.x * content.width,
                                    (window.height - frame.height) / 2 + anchor.y * content.height));
}
