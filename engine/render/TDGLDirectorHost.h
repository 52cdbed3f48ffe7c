#pragma once

#include "engine/core/TDDirectorHost.h"

namespace tide {

// The director's host over the platform's GL view and frame clock: system-font statistics
// labels, and the renderer's caches and the game's tables purged when the engine ends.
class TDGLDirectorHost : public TDDirectorHost {
public:
    // The one host, installed in the director; call it before the first view is set.
    static void install();

    TDSize viewDesignSize(TDEGLView* view) override;
    TDPoint viewVisibleOrigin(TDEGLView* view) override;
    void attachTouches(TDEGLView* view, TDTouchDispatcher* dispatcher) override;
    void setViewport(TDEGLView* view, const TDSize& sizeInPoints) override;
    void present(TDEGLView* view) override;
    void closeView(TDEGLView* view, bool endSurface) override;
    void setFrameInterval(double seconds) override;
    TDStatsLabelHooks defaultStatsLabels() override;
    void purgeCachedData() override;
    void purgeEngine() override;
};

}  // namespace tide
