/*
 * Makes layouts readable whose screen classes are built by other subsystems, by fetching their
 * node loaders from an exchangeable door. loadScreenWithLoaders() first has the shared library
 * completed for the class names it is given and reads the layout only if none is missing. Names
 * the library already knows are skipped, so the door is not asked for them again.
 */
#include "shell/ScreenLoaders.h"

#include "engine/layouts/TDNodeLoader.h"
#include "engine/layouts/TDNodeLoaderLibrary.h"
#include "engine/platform/TDLog.h"
#include "shell/LayoutLoading.h"

namespace {

ScreenLoaderDoor* s_registered = nullptr;

}  // namespace

tide::extension::TDNodeLoader* ScreenLoaderDoor::createLoader(const std::string& className)
{
    tide::logMessage("screens: no loader for %s is installed", className.c_str());
    return nullptr;
}

ScreenLoaderDoor* screenLoaders()
{
    // Never destroyed: screens may ask while the program ends.
    static ScreenLoaderDoor* builtIn = new ScreenLoaderDoor();
    return s_registered != nullptr ? s_registered : builtIn;
}

void setScreenLoaders(ScreenLoaderDoor* door)
{
    s_registered = door;
}

bool registerScreenLoaders(tide::extension::TDNodeLoaderLibrary* library, std::initializer_list<const char*> classNames)
{
    // With a null library the answer is false from the start, and the loop passes over the names
    // without asking the door.
    bool complete = library != nullptr;
    for (const char* name : classNames) {
        if (library == nullptr || library->getTDNodeLoader(name) != nullptr) {
            continue;
        }
        if (tide::extension::TDNodeLoader* loader = screenLoaders()->createLoader(name)) {
            library->registerTDNodeLoader(name, loader);
        } else {
            // The loop goes on after a miss, so the remaining loaders are still registered and the
            // built-in door logs each missing name.
            complete = false;
        }
    }
    return complete;
}

tide::TDNode* loadScreenWithLoaders(const char* layout, std::initializer_list<const char*> classNames,
                                    tide::TDObject* owner, tide::extension::TDBAnimationManager** animationManager)
{
    tide::extension::TDNodeLoaderLibrary* library = tide::extension::TDNodeLoaderLibrary::sharedTDNodeLoaderLibrary();
    if (!registerScreenLoaders(library, classNames)) {
        return nullptr;
    }
    return loadTdbiNode(layout, owner, library, animationManager);
}
