#pragma once

#include "shell/kit/BaseLayers.h"
#include "shell/kit/GameLayer.h"

// The island offers ("26_gudaozhengduo_jiemian"), the entrance of the island contest, opened
// from the warship in its place and by the task links: an offer paying experience and one
// paying copper, each open on some days of the week. An offer the island module lists as open
// today loses its closed cover (and starts its guide while that is unfinished); choosing it
// keeps its kind for the contest's load and switches to the island contest, after the guide's
// step when the guide is on. A closed offer tells the days it opens. Main thread.
class GetExpCopperLayer : public GameLayer<GetExpCopperLayer, SecondZOrderBaseLayer> {
public:
    static constexpr char kLayout[] = "26_gudaozhengduo_jiemian";
    static void bindings(Bindings<GetExpCopperLayer>& b);

    // The offers' items, by tag.
    enum Item { kEnterExp = 0, kExpClosed = 1, kEnterCopper = 2, kCopperClosed = 3 };

    void onNodeLoaded(tide::TDNode* node, tide::extension::TDNodeLoader* loader) override;

private:
    void onOfferItem(tide::TDObject* sender);
    void onClose(tide::TDObject* sender, tide::extension::TDControlEvent event);

    void enterOffer(const char* kind, int guideKind);
};
DEFINE_LAYER_LOADER(GetExpCopperLayer);
