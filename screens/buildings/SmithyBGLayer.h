#pragma once

#include "engine/render/TDLabelTTF.h"
#include "shell/kit/BaseLayers.h"
#include "shell/kit/GameLayer.h"
#include "shell/kit/Retained.h"
#include "shell/kit/TabFrame.h"

// The smithy's full-window frame: the forge and artifact-combine tabs, the player's copper and
// cash (following the record), and its close button. The tabs are a TabFrame: each page is
// loaded the first time its tab is chosen and then kept, hidden while the other tab is up.
// Openers choose the first tab and, for the forge, the piece it shows first. Main thread only.
struct SmithyCurrencySpent;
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

    tide::TDNode* forgePage() const;
    tide::TDNode* combinePage() const;

private:
    // The artifact page's merge spent currencies.
    void onCurrencySpent(const SmithyCurrencySpent& spent);
    void onBaseValuesChanged(tide::TDObject* object);
    void onClose(tide::TDObject* sender, tide::extension::TDControlEvent event);
    void addTabs();
    tide::TDNode* combineMarker();

    // A child of the frame; it owns the pages.
    TabFrame* m_tabs = nullptr;
    Retained<tide::TDLabelTTF> m_copperLabel;
    Retained<tide::TDLabelTTF> m_cashLabel;
};
DEFINE_LAYER_LOADER(SmithyBGLayer);
