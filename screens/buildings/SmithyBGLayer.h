#pragma once

#include "engine/render/TDLabelTTF.h"
#include "shell/kit/BaseLayers.h"
#include "shell/kit/GameLayer.h"
#include "shell/kit/Retained.h"

// The smithy's full-window frame: the forge and artifact-combine tabs, the player's copper and
// cash (following the record), and its close button. Each tab's page is loaded the first time it is shown and then
// kept, hidden while the other tab is up. Openers choose the first tab and, for the forge, the
// piece it shows first. Main thread only.
class SmithyBGLayer : public GameLayer<SmithyBGLayer, SecondZOrderBaseLayer> {
public:
    static constexpr char kLayout[] = "07_tiejiangpu_duanzao";
    struct Args {
        // 1: the combine tab first, else the forge.
        int combineTab = 0;
        // The forge page's first piece of equipment; 0 lets the page choose.
        int preselectedItemId = 0;
        static void fields(ArgFields<Args>& f)
        {
            f.field("combineTab", &Args::combineTab);
            f.field("preselectedItemId", &Args::preselectedItemId);
        }
    };
    static void bindings(Bindings<SmithyBGLayer>& b);

    void onNodeLoaded(tide::TDNode* node, tide::extension::TDNodeLoader* loader) override;
    void onEnterTransitionDidFinish() override;

    // The player's copper and cash as the record holds them now: on loading and whenever the
    // record's base values change, so what a page spends shows without the page knowing the
    // frame.
    void updateCurrencyLabels();

    // The tab buttons (also what taps and tests press).
    void onForgeTab(tide::TDObject* sender);
    void onCombineTab(tide::TDObject* sender);

    tide::TDNode* forgePage() const { return m_forge; }
    tide::TDNode* combinePage() const { return m_combine; }

private:
    void onBaseValuesChanged(tide::TDObject* object);
    void onClose(tide::TDObject* sender, tide::extension::TDControlEvent event);
    // The tab's looks: child 0 (selected) or child 1 (normal) of its node in the tab bar.
    void markTab(int tab, bool selected);
    tide::TDNode* combineMarker();
    void loadForge();
    void loadCombine();

    // Pages are children of the frame; the frame only remembers them.
    tide::TDNode* m_forge = nullptr;
    tide::TDNode* m_combine = nullptr;
    Retained<tide::TDLabelTTF> m_copperLabel;
    Retained<tide::TDLabelTTF> m_cashLabel;
};
DEFINE_LAYER_LOADER(SmithyBGLayer);
