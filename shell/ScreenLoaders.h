#pragma once

#include <initializer_list>
#include <string>

namespace tide {
class TDNode;
class TDObject;
}  // namespace tide

namespace tide::extension {
class TDBAnimationManager;
class TDNodeLoader;
class TDNodeLoaderLibrary;
}  // namespace tide::extension

// The loaders of screens that other subsystems build and that screens here open by their
// registered names ("ConjureCardsGroupLayer", "CardsDevelopBGLayer", "SmithyBGLayer",
// "HeroLayer", "LabLayer", "BuildingPromotionLayer", "ShareLayer"). The subsystem that builds
// them installs its factory; the built-in one has none, so their layouts do not load.
// Registered doors are borrowed and must outlive their registration; null brings the built-in
// one back. Main thread only.
class ScreenLoaderDoor {
public:
    virtual ~ScreenLoaderDoor() = default;
    // A new autoreleased loader for layouts naming the class, or null. The built-in one logs
    // and answers null.
    virtual tide::extension::TDNodeLoader* createLoader(const std::string& className);
};
ScreenLoaderDoor* screenLoaders();
void setScreenLoaders(ScreenLoaderDoor* door);

// Makes sure the library has a loader for each class name, asking the door for those it lacks.
// False when one is still missing: the layout naming it cannot be read.
bool registerScreenLoaders(tide::extension::TDNodeLoaderLibrary* library,
                           std::initializer_list<const char*> classNames);

// Reads the layout of such a screen with owner, once the library has the loaders of the class
// names: the root (autoreleased), or null when a loader is missing (the layout is then not read)
// or the layout cannot be read. animationManager, when given, receives the layout's timelines.
tide::TDNode* loadScreenWithLoaders(const char* layout, std::initializer_list<const char*> classNames,
                                    tide::TDObject* owner, tide::extension::TDBAnimationManager** animationManager);

// A screen that its opener hands the timeline player of its layout (the hero frame, the
// building promotion pop-up).
class AnimationManagerTaker {
public:
    virtual ~AnimationManagerTaker() = default;
    virtual void setAnimationManager(tide::extension::TDBAnimationManager* manager) = 0;
};
