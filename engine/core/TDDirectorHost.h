#pragma once

#include "engine/core/TDGeometry.h"

namespace tide {

class TDEGLView;
class TDNode;
class TDTouchDispatcher;

// How the statistics labels are made and updated.
struct TDStatsLabelHooks {
    // An autoreleased label node showing the text, or null.
    TDNode* (*create)(const char* text, const char* fontName, float fontSize) = nullptr;
    void (*setString)(TDNode* label, const char* text) = nullptr;
};

// What the director needs from the libraries above it: the view it draws into (held only
// by pointer here), the frame clock, the default statistics labels and the caches the
// renderer and the game keep. The renderer implements it and the program installs it at
// start-up (TDDirector::setHost); without one the director still runs its scenes, but
// nothing is shown and nothing above the core is purged.
class TDDirectorHost {
public:
    virtual ~TDDirectorHost() = default;

    virtual TDSize viewDesignSize(TDEGLView* view) = 0;
    virtual TDPoint viewVisibleOrigin(TDEGLView* view) = 0;
    // The view hands its touches to the dispatcher from here on.
    virtual void attachTouches(TDEGLView* view, TDTouchDispatcher* dispatcher) = 0;
    virtual void setViewport(TDEGLView* view, const TDSize& sizeInPoints) = 0;
    virtual void present(TDEGLView* view) = 0;
    // Ends the view's surface (when asked) and frees the view.
    virtual void closeView(TDEGLView* view, bool endSurface) = 0;

    // The frame clock that calls the director's main loop.
    virtual void setFrameInterval(double seconds) = 0;
    // The statistics labels used while no others are set.
    virtual TDStatsLabelHooks defaultStatsLabels() = 0;

    // A memory warning: drops what can be loaded again.
    virtual void purgeCachedData() = 0;
    // The engine ends: the game's tables, then the renderer's caches, go.
    virtual void purgeEngine() = 0;
};

}  // namespace tide
