#pragma once

#include "engine/core/TDLayer.h"
#include "shell/kit/BaseLayers.h"
#include "shell/kit/GameLayer.h"

// Three small screens, one on each base layer, that show the screen pattern working from
// real layouts until the game's own screens stand beside them.

// A pop-up over a dimmed backdrop ("demo_popup"); any tap closes it.
class DemoPopupLayer : public GameLayer<DemoPopupLayer, PopBaseLayer> {
public:
    static constexpr char kLayout[] = "demo_popup";
    static void bindings(Bindings<DemoPopupLayer>& b);

    tide::TDLayerColor* getBackdrop() const { return m_backdrop; }
    tide::TDLayerColor* getPanel() const { return m_panel; }

private:
    Retained<tide::TDLayerColor> m_backdrop;
    Retained<tide::TDLayerColor> m_panel;
};
DEFINE_LAYER_LOADER(DemoPopupLayer);

// A modal full-screen page ("demo_page") that fades out when it leaves.
class DemoPageLayer : public GameLayer<DemoPageLayer, SecondZOrderBaseLayer> {
public:
    static constexpr char kLayout[] = "demo_page";
    static void bindings(Bindings<DemoPageLayer>& b);

    // Plays "out", then the page is gone.
    void leave();
    tide::TDLayerColor* getBackground() const { return m_background; }

private:
    Retained<tide::TDLayerColor> m_background;
    Retained<tide::TDLayerGradient> m_header;
    Retained<tide::TDLayerColor> m_panel;
};
DEFINE_LAYER_LOADER(DemoPageLayer);

// A sea map twice the window in each direction ("demo_map"), dragged with the finger.
class DemoMapLayer : public GameLayer<DemoMapLayer, DragLayer> {
public:
    static constexpr char kLayout[] = "demo_map";
    static void bindings(Bindings<DemoMapLayer>& b);

    tide::TDLayerColor* getHarbour() const { return m_harbour; }

private:
    Retained<tide::TDLayerGradient> m_sea;
    Retained<tide::TDLayerColor> m_harbour;
};
DEFINE_LAYER_LOADER(DemoMapLayer);
