#pragma once

#include <sys/time.h>

#include "engine/core/TDDirectorHost.h"
#include "engine/core/TDGeometry.h"
#include "engine/core/TDObject.h"
#include "engine/core/TypeInfo.h"

namespace tide {

class TDAccelerometer;
class TDActionManager;
class TDArray;
class TDEGLView;
class TDKeypadDispatcher;
class TDNode;
class TDScene;
class TDScheduler;
class TDTouchDispatcher;

// The one object that drives the engine: it owns the scheduler, the action manager (whose
// update runs at kPrioritySystem, before every other), the touch and keypad dispatchers and
// the accelerometer; holds the GL view; runs the main loop once per frame (time step,
// scheduler, clear, scene switch, visit, present, pool drain), switches scenes, sets up the
// projection and purges the engine at the end. Main thread only.
class TDDirector : public TDObject, public TypeInfo {
public:
    enum Projection { kProjection2D = 0, kProjection3D = 1, kProjectionCustom = 2 };

    // The shared director, made (and initialised) on first use.
    static TDDirector* sharedDirector();
    // The shared director when one exists, without making one.
    static TDDirector* peekSharedDirector();
    // Hooks without a create function restore the host's labels.
    static void setStatsLabelHooks(const TDStatsLabelHooks& hooks);
    // Installs the view, clock and cache side (not owned; it outlives every director). Null
    // removes it.
    static void setHost(TDDirectorHost* host);
    static TDDirectorHost* getHost();

    TDDirector() = default;
    ~TDDirector() override;

    virtual bool init();
    long getClassTypeHash() override;

    virtual void setAnimationInterval(double interval) = 0;
    virtual void stopAnimation() = 0;
    virtual void startAnimation() = 0;
    // One main-loop pass; the frame clock calls it.
    virtual void mainLoop() = 0;

    virtual TDScheduler* getScheduler();
    virtual void setScheduler(TDScheduler* scheduler);
    virtual TDActionManager* getActionManager();
    // Retained; the old one released. Setting it does not reschedule its update.
    virtual void setActionManager(TDActionManager* actionManager);
    virtual TDTouchDispatcher* getTouchDispatcher();
    virtual void setTouchDispatcher(TDTouchDispatcher* touchDispatcher);
    virtual TDKeypadDispatcher* getKeypadDispatcher();
    virtual void setKeypadDispatcher(TDKeypadDispatcher* keypadDispatcher);
    virtual TDAccelerometer* getAccelerometer();
    // The director owns the accelerometer object; a different one replaces (deletes) the old.
    virtual void setAccelerometer(TDAccelerometer* accelerometer);
    virtual float getDeltaTime() const;

    // Takes ownership of the view; a different view replaces (deletes) the old one. The view
    // hands its touches to the touch dispatcher, whose dispatching is switched on.
    void setOpenGLView(TDEGLView* view);
    TDEGLView* getOpenGLView() { return m_pobOpenGLView; }

    // Pushes the first scene and starts the animation.
    void runWithScene(TDScene* scene);
    // Replaces the top of the stack at the next frame; the old scene is cleaned up. With no
    // scene yet it behaves as runWithScene.
    void replaceScene(TDScene* scene);
    TDScene* getRunningScene() { return m_pRunningScene; }
    // The scene replaceScene asked for, switched to at the next drawn frame; null when none.
    TDScene* getNextScene() const { return m_pNextScene; }
    // Requests the purge at the next main-loop pass.
    void end();
    // Stops the game clock: frames are still drawn (four per second) but nothing is scheduled.
    void pause();
    // Restarts the game clock; the next time step is measured from now.
    void resume();
    bool isPaused() const { return m_bPaused; }
    // Frames nobody looks at (a headless run that takes a picture now and then) need not be
    // drawn: time, the scheduler and scene switches go on, nothing is drawn or presented.
    void setDrawingSkipped(bool skipped) { m_bDrawingSkipped = skipped; }
    bool isDrawingSkipped() const { return m_bDrawingSkipped; }
    // Drops caches (a memory warning).
    void purgeCachedData();

    TDSize getWinSize() const { return m_obWinSizeInPoints; }
    TDSize getWinSizeInPixels() const;
    float getContentScaleFactor() const { return m_fContentScaleFactor; }
    // A point of the view (origin top left) in GL coordinates.
    TDPoint convertToGL(const TDPoint& point);
    Projection getProjection() const { return m_eProjection; }
    void setProjection(Projection projection);
    // Blending, depth test, projection and clear colour; the view calls it when its design
    // resolution changes.
    void setGLDefaultValues();
    void setViewport();
    // Called by the GL view when its design resolution changes.
    void setWinSize(const TDSize& size) { m_obWinSizeInPoints = size; }

    double getAnimationInterval() const { return m_dAnimationInterval; }
    bool isDisplayStats() const { return m_bDisplayStats; }
    void setDisplayStats(bool displayStats) { m_bDisplayStats = displayStats; }
    unsigned int getTotalFrames() const { return m_uTotalFrames; }
    float getSecondsPerFrame() const { return m_fSecondsPerFrame; }
    float getFrameRate() const { return m_fFrameRate; }
    bool isSendCleanupToScene() const { return m_bSendCleanupToScene; }
    TDArray* getSceneStack() { return m_pobScenesStack; }
    TDNode* getFPSLabel() { return m_pFPSLabel; }
    TDNode* getSPFLabel() { return m_pSPFLabel; }
    TDNode* getDrawsLabel() { return m_pDrawsLabel; }

    // One frame: time step, scheduler, clear, scene switch, visit, statistics, present.
    void drawScene();
    void createStatsLabel();
    // Releases the director and every engine cache; the next sharedDirector makes a new one.
    void purgeDirector();

protected:
    void calculateDeltaTime();
    void setNextScene();
    void showStats();

    TDScheduler* m_pScheduler = nullptr;                // retained
    TDActionManager* m_pActionManager = nullptr;        // retained
    TDTouchDispatcher* m_pTouchDispatcher = nullptr;    // retained
    TDKeypadDispatcher* m_pKeypadDispatcher = nullptr;  // retained
    TDAccelerometer* m_pAccelerometer = nullptr;        // owned
    float m_fDeltaTime = 0.0f;
    bool m_bPurgeDirectorInNextLoop = false;
    TDEGLView* m_pobOpenGLView = nullptr;  // owned
    double m_dAnimationInterval = 1.0 / 60;
    double m_dOldAnimationInterval = 1.0 / 60;
    bool m_bDisplayStats = false;
    float m_fAccumDt = 0.0f;
    float m_fFrameRate = 0.0f;
    TDNode* m_pFPSLabel = nullptr;    // retained
    TDNode* m_pSPFLabel = nullptr;    // retained
    TDNode* m_pDrawsLabel = nullptr;  // retained
    bool m_bPaused = false;
    bool m_bDrawingSkipped = false;
    unsigned int m_uTotalFrames = 0;
    unsigned int m_uFrames = 0;
    float m_fSecondsPerFrame = 0.0f;
    TDScene* m_pRunningScene = nullptr;  // retained
    TDScene* m_pNextScene = nullptr;     // borrowed: the scene stack holds it
    bool m_bSendCleanupToScene = false;
    TDArray* m_pobScenesStack = nullptr;      // retained
    struct timeval* m_pLastUpdate = nullptr;  // owned
    Projection m_eProjection = kProjection3D;
    TDSize m_obWinSizeInPoints;
    float m_fContentScaleFactor = 1.0f;
    char* m_pszFPS = nullptr;  // owned, kStatsBufferSize bytes
    unsigned int m_uClassTypeHash = 0;
};

// Size of the statistics text buffer; formatting never writes past it.
constexpr int kStatsBufferSize = 10;

// The director made by sharedDirector: its frames are driven by the frame clock.
class TDDisplayLinkDirector : public TDDirector {
public:
    TDDisplayLinkDirector() = default;

    // Stores the interval; a running animation restarts so the frame clock takes it.
    void setAnimationInterval(double interval) override;
    void stopAnimation() override;
    void startAnimation() override;
    void mainLoop() override;
    bool isAnimating() const { return !m_bInvalid; }

private:
    friend class TDDirector;
    bool m_bInvalid = false;
};

}  // namespace tide
