#pragma once

#include "engine/core/TDLayer.h"

class FunctionMenuLayer;
struct FeatureLoaded;

// The heads-up layer of the city: it lies over the city map, holds the function menu, and is
// where every screen the city opens goes, above the menu. Built once per visit of the city; on
// building it puts back the screen a pending jump link keeps (the link's value 2, begun in
// the city) or reopens the task frame (value 1). Drawn by code: only its menu has a layout.
// Main thread only.
class MainInterfaceLayer : public tide::TDLayer {
public:
    // Autoreleased; null when the layer cannot be made. A menu that does not load leaves the
    // layer without one.
    static MainInterfaceLayer* create();

    // The menu ("02_mainCityInterface"), then the jump link's screen.
    bool init() override;
    // Logs that it shows, the first time it enters the running scene.
    void onEnter() override;

    // The function menu while it is this layer's child, else null.
    FunctionMenuLayer* getFunctionMenu() const;

    // Puts back what a pending jump link asks for when the city is built again.
    void restoreLinkSource();

private:
    // What the menu opens goes here, above the menu.
    void placeFeature(const FeatureLoaded& loaded);

    FunctionMenuLayer* m_functionMenu = nullptr;  // a child; borrowed
    bool m_shown = false;
};
