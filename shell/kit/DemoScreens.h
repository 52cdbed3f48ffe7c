#pragma once

#include "engine/core/TDLayer.h"
#include "shell/kit/BaseLayers.h"
#include "shell/kit/GameLayer.h"

// Three small screens, one on each base layer, written the one way the manual
// (shell/README.md) gives: a layout, Args when the opener hands something, one bindings table
// with names for every node the code or a test touches, the kit's hooks, and no touch number.

// A pop-up over a backdrop ("demo_popup"); any tap closes it. The opener says whether the
// backdrop dims what lies under it.
class DemoPopupLayer : public GameLayer<DemoPopupLayer, PopBaseLayer> {
public:
    static constexpr char kLayout[] = "demo_popup";
    struct Args {
        bool dimmed = true;
        static void fields(ArgFields<Args>& f);
    };
    static void bindings(Bindings<DemoPopupLayer>& b);

    void onNodeLoaded(tide::TDNode* node, tide::extension::TDNodeLoader* loader) override;

    tide::TDLayerColor* getBackdrop() const { return m_backdrop; }
    tide::TDLayerColor* getPanel() const { return m_panel; }

private:
    Retained<tide::TDLayerColor> m_backdrop;
    Retained<tide::TDLayerColor> m_panel;
};
DEFINE_LAYER_LOADER(DemoPopupLayer);

// A modal full-screen page ("demo_page") that fades out when it leaves. Its header comes once
// the page has come in, and its panel pulses again when a screen opened over it closes.
class DemoPageLayer : public GameLayer<DemoPageLayer, SecondZOrderBaseLayer> {
public:
    static constexpr char kLayout[] = "demo_page";
    static void bindings(Bindings<DemoPageLayer>& b);

    void onNodeLoaded(tide::TDNode* node, tide::extension::TDNodeLoader* loader) override;
    // Plays "out", then the page is gone.
    void leave();
    tide::TDLayerColor* getBackground() const { return m_background; }

protected:
    void onShown() override;
    void onUncovered() override;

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
