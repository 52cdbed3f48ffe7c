/*
 * Runs the engine's main loop around one shared director. Each pass of mainLoop draws a frame
 * through drawScene and then drains the autorelease pool; within the frame the time step feeds the
 * scheduler, a requested scene takes over, and the running scene is visited and presented. Scene
 * changes and shutdown are only recorded when requested, in m_pNextScene and
 * m_bPurgeDirectorInNextLoop, and carried out at fixed points of the loop, so scene code can ask
 * for them from its own callbacks. View, viewport and frame interval work goes through g_host,
 * which may be null and is checked before use.
 */
#include "engine/core/TDDirector.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>

#include "base/TDLog.h"
#include "base/TDTime.h"
#include "engine/core/TDAccelerometer.h"
#include "engine/core/TDActionManager.h"
#include "engine/core/TDArray.h"
#include "engine/core/TDConfiguration.h"
#include "engine/core/TDFileUtils.h"
#include "engine/core/TDGLStateCache.h"
#include "engine/core/TDKeypadDispatcher.h"
#include "engine/core/TDMatrix.h"
#include "engine/core/TDNode.h"
#include "engine/core/TDNotificationCenter.h"
#include "engine/core/TDPoolManager.h"
#include "engine/core/TDScene.h"
#include "engine/core/TDScheduler.h"
#include "engine/core/TDShaderCache.h"
#include "engine/core/TDTexturePurge.h"
#include "engine/core/TDTouchDispatcher.h"
#include "engine/core/TDUserDefault.h"

namespace tide {

namespace {

// Stands for the creating reference, which purgeDirector gives up; the destructor resets it to
// null.
TDDirector* g_sharedDirector = nullptr;
TDDirectorHost* g_host = nullptr;

// Empty: the host's labels are used.
TDStatsLabelHooks g_statsLabelHooks;

// Installed hooks win over the host's. With neither hooks nor host the result is empty, so callers
// must test create and setString before calling them.
TDStatsLabelHooks statsLabels()
{
    if (g_statsLabelHooks.create != nullptr || g_host == nullptr) {
        return g_statsLabelHooks;
    }
    return g_host->defaultStatsLabels();
}

constexpr float kStatsInterval = 0.5f;
constexpr double kPausedAnimationInterval = 1.0 / 4;

// Formats into the statistics buffer, cutting what does not fit.
void formatStat(char* buffer, const char* format, ...)
{
    // The buffer must hold kStatsBufferSize bytes. With 10 bytes, 9 characters and the terminator
    // fit: "123456.789" is stored as "123456.78".
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(buffer, kStatsBufferSize, format, arguments);
    va_end(arguments);
}

}  // namespace

// Case-insensitive hash: each character is upper-cased, then the running value is multiplied and
// XORed with it, wrapping at 32 bits. "ab" and "AB" both give 65 after the first step and
// 1090545169 after the second. An empty name gives 0; a null name is not allowed.
unsigned int typeNameHash(const char* name)
{
    unsigned int hash = 0;
    for (const char* c = name; *c != '\0'; ++c) {
        // The inner cast matters: toupper is undefined for negative values, which a plain char can
        // hold for bytes above 127.
        hash = (hash * 16777619u) ^ static_cast<unsigned char>(std::toupper(static_cast<unsigned char>(*c)));
    }
    return hash;
}

TDDirector* TDDirector::sharedDirector()
{
    if (g_sharedDirector == nullptr) {
        TDDisplayLinkDirector* director = new TDDisplayLinkDirector();
        director->m_bInvalid = false;
        // Published before init runs, so a sharedDirector call made during initialisation gets
        // this object instead of creating a second one.
        g_sharedDirector = director;
        g_sharedDirector->init();
    }
    return g_sharedDirector;
}

TDDirector* TDDirector::peekSharedDirector()
{
    return g_sharedDirector;
}

void TDDirector::setStatsLabelHooks(const TDStatsLabelHooks& hooks)
{
    // Hooks without a create function are dropped as a whole, so a lone setString is never paired
    // with the host's labels.
    g_statsLabelHooks = hooks.create != nullptr ? hooks : TDStatsLabelHooks{};
}

void TDDirector::setHost(TDDirectorHost* host)
{
    g_host = host;
}

TDDirectorHost* TDDirector::getHost()
{
    return g_host;
}

bool TDDirector::init()
{
    m_pRunningScene = nullptr;
    m_pNextScene = nullptr;
    m_dAnimationInterval = m_dOldAnimationInterval = 1.0 / 60;
    m_pobScenesStack = TDArray::createWithCapacity(1);
    // This reference is the one the destructor releases; the scenes in the stack depend on it, and
    // so does the borrowed m_pNextScene.
    m_pobScenesStack->retain();
    m_eProjection = kProjection3D;
    m_bDisplayStats = false;
    m_uTotalFrames = m_uFrames = 0;
    m_fAccumDt = 0.0f;
    m_fFrameRate = 0.0f;
    m_pFPSLabel = m_pSPFLabel = m_pDrawsLabel = nullptr;
    m_pszFPS = new char[kStatsBufferSize]();
    // Zeroed, so it is not a usable start time yet; startAnimation sets it before the first frame
    // is measured.
    m_pLastUpdate = new struct timeval();
    m_bPaused = false;
    m_bPurgeDirectorInNextLoop = false;
    m_obWinSizeInPoints = kSizeZero;
    m_pobOpenGLView = nullptr;
    m_fContentScaleFactor = 1.0f;

    m_pScheduler = new TDScheduler();
    m_pActionManager = new TDActionManager();
    // The lowest priority there is: every action steps before any other update.
    m_pScheduler->scheduleUpdateForTarget(m_pActionManager, kPrioritySystem, false);

    m_pTouchDispatcher = new TDTouchDispatcher();
    m_pTouchDispatcher->init();
    m_pKeypadDispatcher = new TDKeypadDispatcher();
    m_pAccelerometer = new TDAccelerometer();

    // Matched by the pop in the destructor.
    TDPoolManager::sharedPoolManager()->push();
    return true;
}

TDDirector::~TDDirector()
{
    safeRelease(m_pFPSLabel);
    safeRelease(m_pSPFLabel);
    safeRelease(m_pDrawsLabel);
    safeRelease(m_pRunningScene);
    safeRelease(m_pobScenesStack);
    safeRelease(m_pScheduler);
    safeRelease(m_pActionManager);
    safeRelease(m_pTouchDispatcher);
    safeRelease(m_pKeypadDispatcher);
    delete m_pAccelerometer;
    m_pAccelerometer = nullptr;
    // Popped after the releases above, so objects they autorelease are drained too, and before the
    // pool manager itself is purged.
    TDPoolManager::sharedPoolManager()->pop();
    TDPoolManager::purgePoolManager();
    delete m_pLastUpdate;
    m_pLastUpdate = nullptr;
    delete[] m_pszFPS;
    m_pszFPS = nullptr;
    // Only the shared instance clears the global; destroying some other director leaves the shared
    // one reachable.
    if (g_sharedDirector == this) {
        g_sharedDirector = nullptr;
    }
}

long TDDirector::getClassTypeHash()
{
    // Zero means "not computed yet", so the name is hashed on the first call only.
    // TDDisplayLinkDirector does not override this and therefore reports the same hash.
    if (m_uClassTypeHash == 0) {
        m_uClassTypeHash = typeNameHash("N4tide10TDDirectorE");
    }
    return static_cast<long>(m_uClassTypeHash);
}

TDScheduler* TDDirector::getScheduler()
{
    return m_pScheduler;
}

// Swaps the retained scheduler. The action manager's update was registered with the scheduler made
// in init and is not moved here, so a caller replacing the scheduler must schedule it again.
// drawScene and purgeDirector use the scheduler without a null check, so it must not be null while
// the director is in use.
void TDDirector::setScheduler(TDScheduler* scheduler)
{
    if (scheduler == m_pScheduler) {
        return;
    }
    if (scheduler != nullptr) {
        scheduler->retain();
    }
    safeRelease(m_pScheduler);
    m_pScheduler = scheduler;
}

TDActionManager* TDDirector::getActionManager()
{
    return m_pActionManager;
}

void TDDirector::setActionManager(TDActionManager* actionManager)
{
    if (actionManager == m_pActionManager) {
        return;
    }
    if (actionManager != nullptr) {
        actionManager->retain();
    }
    safeRelease(m_pActionManager);
    m_pActionManager = actionManager;
}

TDTouchDispatcher* TDDirector::getTouchDispatcher()
{
    return m_pTouchDispatcher;
}

void TDDirector::setTouchDispatcher(TDTouchDispatcher* touchDispatcher)
{
    if (touchDispatcher == m_pTouchDispatcher) {
        return;
    }
    if (touchDispatcher != nullptr) {
        touchDispatcher->retain();
    }
    safeRelease(m_pTouchDispatcher);
    m_pTouchDispatcher = touchDispatcher;
}

TDKeypadDispatcher* TDDirector::getKeypadDispatcher()
{
    return m_pKeypadDispatcher;
}

void TDDirector::setKeypadDispatcher(TDKeypadDispatcher* keypadDispatcher)
{
    // Retain first, so setting the held one again keeps it alive.
    if (keypadDispatcher != nullptr) {
        keypadDispatcher->retain();
    }
    safeRelease(m_pKeypadDispatcher);
    m_pKeypadDispatcher = keypadDispatcher;
}

TDAccelerometer* TDDirector::getAccelerometer()
{
    return m_pAccelerometer;
}

void TDDirector::setAccelerometer(TDAccelerometer* accelerometer)
{
    // The accelerometer is deleted rather than released, so the identity test is what keeps
    // setting the current object again from destroying it.
    if (accelerometer != m_pAccelerometer) {
        delete m_pAccelerometer;
        m_pAccelerometer = accelerometer;
    }
}

float TDDirector::getDeltaTime() const
{
    return m_fDeltaTime;
}

void TDDirector::setOpenGLView(TDEGLView* view)
{
    if (view == m_pobOpenGLView) {
        return;
    }
    if (g_host == nullptr) {
        // Nothing here can show or free a view; keeping it would only leak it later.
        logMessage("TDDirector::setOpenGLView: no director host is installed; the view is not used");
        return;
    }
    if (m_pobOpenGLView != nullptr) {
        g_host->closeView(m_pobOpenGLView, false);
    }
    // The order from here on matters: the label origin and the viewport read the view, while the
    // label font size and the projection read the window size, so both are stored before the
    // labels and GL state are built.
    m_pobOpenGLView = view;
    if (view == nullptr) {
        return;
    }
    m_obWinSizeInPoints = g_host->viewDesignSize(view);
    createStatsLabel();
    setGLDefaultValues();
    if (m_pTouchDispatcher != nullptr) {
        g_host->attachTouches(view, m_pTouchDispatcher);
        m_pTouchDispatcher->setDispatchEvents(true);
    }
}

TDSize TDDirector::getWinSizeInPixels() const
{
    return TDSize(m_obWinSizeInPoints.width * m_fContentScaleFactor,
                  m_obWinSizeInPoints.height * m_fContentScaleFactor);
}

void TDDirector::setViewport()
{
    if (m_pobOpenGLView != nullptr && g_host != nullptr) {
        g_host->setViewport(m_pobOpenGLView, m_obWinSizeInPoints);
    }
}

void TDDirector::setGLDefaultValues()
{
    // Blending for premultiplied alpha: source colours are added as they are. With the depth test
    // off, what is drawn later covers what was drawn earlier.
    setGLBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_DEPTH_TEST);
    // Applies the current mode again, which rebuilds its matrices for the present window size.
    setProjection(m_eProjection);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
}

void TDDirector::setProjection(Projection projection)
{
    const TDSize size = m_obWinSizeInPoints;
    setViewport();
    switch (projection) {
        case kProjection2D: {
            matrixStackSetMode(kMatrixModeProjection);
            matrixStackLoadIdentity();
            Matrix4 orthographic;
            // One unit equals one point, with the origin at the bottom left; z from -1024 to 1024
            // stays visible.
            mat4OrthographicProjection(&orthographic, 0, size.width, 0, size.height, -1024, 1024);
            matrixStackMultiply(&orthographic);
            matrixStackSetMode(kMatrixModeModelView);
            matrixStackLoadIdentity();
            break;
        }
        case kProjection3D: {
            // At this distance a 60 degree field of view spans about the window height on the
            // plane z = 0, so units there match points as in 2D. For a height of 640 the eye is at
            // about 553.3, and 2 * 553.3 * tan(30°) is about 639. The far plane lies at twice the
            // distance.
            const float zEye = size.height / 1.1566f;
            matrixStackSetMode(kMatrixModeProjection);
            matrixStackLoadIdentity();
            Matrix4 perspective;
            // A zero-sized window has no perspective; the stack keeps the identity then.
            if (mat4PerspectiveProjection(&perspective, 60, size.width / size.height, 0.1f, zEye * 2) != nullptr) {
                matrixStackMultiply(&perspective);
            }
            matrixStackSetMode(kMatrixModeModelView);
            matrixStackLoadIdentity();
            Vector3 eye{size.width / 2, size.height / 2, zEye};
            Vector3 centre{size.width / 2, size.height / 2, 0.0f};
            Vector3 up{0.0f, 1.0f, 0.0f};
            // With zero height the eye and the centre coincide, which gives no viewing direction.
            if (size.height != 0.0f) {
                Matrix4 lookAt;
                mat4LookAt(&lookAt, &eye, &centre, &up);
                matrixStackMultiply(&lookAt);
            }
            break;
        }
        case kProjectionCustom:
            // No projection delegate is ever installed.
            break;
        default:
            logMessage("TDDirector::setProjection: unknown projection %d", static_cast<int>(projection));
            break;
    }
    m_eProjection = projection;
    setProjectionMatrixDirty();
}

// Undoes the combined projection and model-view transform as it currently stands on the matrix
// stacks. When the matrix cannot be inverted or the size is zero, the point comes back unchanged.
TDPoint TDDirector::convertToGL(const TDPoint& point)
{
    Matrix4 projection;
    Matrix4 modelView;
    Matrix4 transform;
    Matrix4 inverse;
    matrixStackGet(kMatrixModeProjection, &projection);
    matrixStackGet(kMatrixModeModelView, &modelView);
    mat4Multiply(&transform, &projection, &modelView);
    if (mat4Inverse(&inverse, &transform) == nullptr) {
        logMessage("TDDirector::convertToGL: the projection cannot be inverted");
        return point;
    }
    // Elements 14 and 15 are the transformed origin's z and w in GL's column-major layout, so this
    // is the clip depth of the origin; using it puts the result on the plane z = 0.
    const float zClip = transform.mat[14] / transform.mat[15];
    const TDSize size = m_pobOpenGLView != nullptr && g_host != nullptr ? g_host->viewDesignSize(m_pobOpenGLView)
                                                                        : m_obWinSizeInPoints;
    if (size.width == 0.0f || size.height == 0.0f) {
        return point;
    }
    // Maps the view to -1..1 on both axes and flips y, as view coordinates grow downwards. In a
    // 480 by 320 view, (120, 80) becomes (-0.5, 0.5), which the 2D projection turns back into
    // (120, 240).
    const Vector3 clip{2.0f * point.x / size.width - 1.0f, 1.0f - 2.0f * point.y / size.height, zClip};
    Vector3 glPoint;
    vec3TransformCoord(&glPoint, &clip, &inverse);
    return TDPoint(glPoint.x, glPoint.y);
}

// ---- scenes ----

void TDDirector::runWithScene(TDScene* scene)
{
    if (scene == nullptr) {
        logMessage("TDDirector::runWithScene: the scene must not be null");
        return;
    }
    m_bSendCleanupToScene = false;
    // The stack takes the scene first because m_pNextScene is only borrowed. The scene is entered
    // later, when drawScene calls setNextScene.
    m_pobScenesStack->addObject(scene);
    m_pNextScene = scene;
    startAnimation();
}

void TDDirector::replaceScene(TDScene* scene)
{
    if (scene == nullptr) {
        logMessage("TDDirector::replaceScene: the scene must not be null");
        return;
    }
    const unsigned int count = m_pobScenesStack->count();
    if (count == 0) {
        // Nothing runs yet: start with this scene instead of replacing nothing.
        runWithScene(scene);
        return;
    }
    m_bSendCleanupToScene = true;
    // Inserting below the old top and then removing it swaps the top: with [A, B] and C, count is
    // 2, the stack becomes [A, C, B], then [A, C]. The outgoing scene survives until the switch
    // through the reference in m_pRunningScene. A second call before the switch replaces the
    // pending scene, which is then never entered.
    m_pobScenesStack->insertObject(scene, count - 1);
    m_pobScenesStack->removeObjectAtIndex(count, true);
    m_pNextScene = scene;
}

void TDDirector::setNextScene()
{
    // Transition scenes change which callbacks are sent. Going from A to transition T, A gets no
    // exit or cleanup here but T is entered; going from T to B, T is exited but B gets no enter
    // calls here.
    const bool runningIsTransition = m_pRunningScene != nullptr && m_pRunningScene->isTransitionScene();
    const bool nextIsTransition = m_pNextScene != nullptr && m_pNextScene->isTransitionScene();
    if (!nextIsTransition && m_pRunningScene != nullptr) {
        m_pRunningScene->onExitTransitionDidStart();
        m_pRunningScene->onExit();
        if (m_bSendCleanupToScene) {
            m_pRunningScene->cleanup();
        }
    }
    safeRelease(m_pRunningScene);
    m_pRunningScene = m_pNextScene;
    if (m_pRunningScene != nullptr) {
        m_pRunningScene->retain();
    }
    // Cleared before the enter callbacks, so a replaceScene made inside onEnter stays pending for
    // the next frame instead of being wiped.
    m_pNextScene = nullptr;
    if (!runningIsTransition && m_pRunningScene != nullptr) {
        m_pRunningScene->onEnter();
        m_pRunningScene->onEnterTransitionDidFinish();
    }
}

void TDDirector::end()
{
    m_bPurgeDirectorInNextLoop = true;
}

void TDDirector::pause()
{
    // A second pause must not get past this point: it would save the slow paused interval as the
    // one to restore.
    if (m_bPaused) {
        return;
    }
    m_dOldAnimationInterval = m_dAnimationInterval;
    setAnimationInterval(kPausedAnimationInterval);
    m_bPaused = true;
}

void TDDirector::resume()
{
    if (!m_bPaused) {
        return;
    }
    // Overwrites any interval set during the pause.
    setAnimationInterval(m_dOldAnimationInterval);
    // setAnimationInterval resets the time only when the animation is running, so it is also done
    // here; otherwise the first step after resuming would include paused time.
    getTimeOfDay(m_pLastUpdate, nullptr);
    m_bPaused = false;
    m_fDeltaTime = 0.0f;
}

// ---- frames ----

void TDDirector::calculateDeltaTime()
{
    struct timeval now;
    getTimeOfDay(&now, nullptr);
    // Seconds and microseconds are subtracted as integers before conversion, since a float cannot
    // hold a full epoch time precisely. From 10.9 s to 11.1 s this gives 1 + (-0.8) = 0.2.
    m_fDeltaTime = static_cast<float>(now.tv_sec - m_pLastUpdate->tv_sec) +
                   static_cast<float>(now.tv_usec - m_pLastUpdate->tv_usec) / 1000000.0f;
    // A clock set backwards yields a zero step, never a negative one. Long stalls are not capped
    // and reach the scheduler in full.
    m_fDeltaTime = std::max(0.0f, m_fDeltaTime);
    *m_pLastUpdate = now;
}

void TDDirector::drawScene()
{
    // Measured even while paused, which keeps m_pLastUpdate moving along with the frames.
    calculateDeltaTime();
    if (!m_bPaused) {
        m_pScheduler->update(m_fDeltaTime);
    }
    if (m_bDrawingSkipped) {
        if (m_pNextScene != nullptr) {
            setNextScene();
        }
        ++m_uTotalFrames;
        return;
    }
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Comes after the scheduler, so a scene requested by an update is entered and drawn in this
    // same frame.
    if (m_pNextScene != nullptr) {
        setNextScene();
    }
    matrixStackPush();
    if (m_pRunningScene != nullptr) {
        m_pRunningScene->visit();
    }
    if (m_bDisplayStats) {
        showStats();
    }
    matrixStackPop();
    ++m_uTotalFrames;
    if (m_pobOpenGLView != nullptr && g_host != nullptr) {
        g_host->present(m_pobOpenGLView);
    }
    // m_pLastUpdate still holds this frame's start, so the result is the time spent working on the
    // frame, presenting included, not the gap between frames.
    if (m_bDisplayStats) {
        struct timeval now;
        getTimeOfDay(&now, nullptr);
        m_fSecondsPerFrame = static_cast<float>(now.tv_sec - m_pLastUpdate->tv_sec) +
                             static_cast<float>(now.tv_usec - m_pLastUpdate->tv_usec) / 1000000.0f;
    }
}

void TDDirector::createStatsLabel()
{
    if (m_pFPSLabel != nullptr && m_pSPFLabel != nullptr) {
        safeRelease(m_pFPSLabel);
        safeRelease(m_pSPFLabel);
        safeRelease(m_pDrawsLabel);
        TDFileUtils::sharedFileUtils()->purgeCachedEntries();
    }
    const TDStatsLabelHooks hooks = statsLabels();
    // The label pointers are then left unset and showStats draws nothing.
    if (hooks.create == nullptr) {
        return;
    }
    // Scales with the shorter side and drops the fraction: 480 by 320 gives 24, 1334 by 750 gives
    // 56 (from 56.25).
    const float fontSize = static_cast<float>(
        static_cast<int>(std::min(m_obWinSizeInPoints.width, m_obWinSizeInPoints.height) / 320.0f * 24));
    m_pFPSLabel = hooks.create("00.0", "Arial", fontSize);
    m_pSPFLabel = hooks.create("0.000", "Arial", fontSize);
    m_pDrawsLabel = hooks.create("000", "Arial", fontSize);
    const TDPoint origin =
        m_pobOpenGLView != nullptr && g_host != nullptr ? g_host->viewVisibleOrigin(m_pobOpenGLView) : kPointZero;
    struct Placement {
        TDNode* label;
        float k;
    };
    // Stacks the labels in rows one label height apart: for 60 by 20 labels and a zero origin the
    // positions are (30, 10), (30, 30) and (30, 50). Sizes come from the placeholder texts, and
    // later text changes do not move the labels.
    for (const Placement& placement :
         {Placement{m_pFPSLabel, 0.5f}, Placement{m_pSPFLabel, 1.5f}, Placement{m_pDrawsLabel, 2.5f}}) {
        if (placement.label == nullptr) {
            continue;
        }
        // Backs the safeRelease calls made when the labels are rebuilt or the director is purged.
        placement.label->retain();
        const TDSize size = placement.label->getContentSize();
        placement.label->setPosition(TDPoint(size.width * 0.5f, size.height * placement.k) + origin);
    }
}

void TDDirector::showStats()
{
    ++m_uFrames;
    m_fAccumDt += m_fDeltaTime;
    if (m_pFPSLabel != nullptr && m_pSPFLabel != nullptr && m_pDrawsLabel != nullptr) {
        const TDStatsLabelHooks hooks = statsLabels();
        // Texts change only after more than half a second has built up, which also keeps the
        // division below away from zero. At 0.04 s per frame that happens on the 13th frame: 13 /
        // 0.52 = 25.0.
        if (m_fAccumDt > kStatsInterval) {
            // The buffer is small: a long stall or a huge draw count is cut, never overrun.
            formatStat(m_pszFPS, "%.3f", static_cast<double>(m_fSecondsPerFrame));
            if (hooks.setString != nullptr) {
                hooks.setString(m_pSPFLabel, m_pszFPS);
            }
            m_fFrameRate = static_cast<float>(m_uFrames) / m_fAccumDt;
            m_uFrames = 0;
            m_fAccumDt = 0.0f;
            formatStat(m_pszFPS, "%.1f", static_cast<double>(m_fFrameRate));
            if (hooks.setString != nullptr) {
                hooks.setString(m_pFPSLabel, m_pszFPS);
            }
            formatStat(m_pszFPS, "%4lu", static_cast<unsigned long>(g_uNumberOfDraws));
            if (hooks.setString != nullptr) {
                hooks.setString(m_pDrawsLabel, m_pszFPS);
            }
        }
        // The labels are visited directly because they are not attached to the running scene here.
        m_pDrawsLabel->visit();
        m_pFPSLabel->visit();
        m_pSPFLabel->visit();
    }
    // Reset after the labels are visited, so draws they add do not carry into the next frame's
    // count.
    g_uNumberOfDraws = 0;
}

void TDDirector::purgeCachedData()
{
    if (g_host != nullptr) {
        g_host->purgeCachedData();
    }
    if (m_pobOpenGLView != nullptr) {
        removeUnusedTextures();
    }
    TDFileUtils::sharedFileUtils()->purgeCachedEntries();
}

void TDDirector::purgeDirector()
{
    // Stops updates first, so none can run on scenes that are being torn down.
    m_pScheduler->unscheduleAll();
    if (m_pTouchDispatcher != nullptr) {
        m_pTouchDispatcher->removeAllDelegates();
    }
    if (m_pRunningScene != nullptr) {
        m_pRunningScene->onExitTransitionDidStart();
        m_pRunningScene->onExit();
        m_pRunningScene->cleanup();
        safeRelease(m_pRunningScene);
    }
    // Cleared before the stack is emptied: the pointer is borrowed and would dangle once the stack
    // lets go of the scene.
    m_pNextScene = nullptr;
    m_pobScenesStack->removeAllObjects();
    // A transition that ends here hands over to its incoming scene, which may schedule its
    // first steps: nothing may stay scheduled, or its targets would never be freed.
    m_pScheduler->unscheduleAll();
    // Nodes off the tree may still run actions; the manager and its targets hold each other,
    // so without this they would never be freed.
    if (m_pActionManager != nullptr) {
        m_pActionManager->removeAllActions();
    }
    stopAnimation();
    safeRelease(m_pFPSLabel);
    safeRelease(m_pSPFLabel);
    safeRelease(m_pDrawsLabel);
    if (g_host != nullptr) {
        g_host->purgeEngine();
    }
    TDShaderCache::purgeSharedShaderCache();
    TDFileUtils::purgeFileUtils();
    TDConfiguration::purgeConfiguration();
    TDUserDefault::purgeSharedUserDefault();
    TDNotificationCenter::purgeNotificationCenter();
    invalidateGLStateCache();
    if (m_pobOpenGLView != nullptr) {
        // The director owns its view, so it goes with it rather than leaking.
        if (g_host != nullptr) {
            g_host->closeView(m_pobOpenGLView, true);
        }
        m_pobOpenGLView = nullptr;
    }
    // Gives up the creating reference, which normally destroys the director, so no member may be
    // touched after this.
    release();
}

// ---- display link ----

void TDDisplayLinkDirector::setAnimationInterval(double interval)
{
    m_dAnimationInterval = interval;
    // A stopped animation only stores the value and stays stopped. A running one restarts, which
    // passes the interval to the host and also resets the start time of the next step.
    if (!m_bInvalid) {
        stopAnimation();
        startAnimation();
    }
}

void TDDisplayLinkDirector::stopAnimation()
{
    // The host is not told: its clock may keep calling mainLoop, which returns early while this
    // flag is set.
    m_bInvalid = true;
}

void TDDisplayLinkDirector::startAnimation()
{
    // Keeps the time spent stopped out of the first step.
    getTimeOfDay(m_pLastUpdate, nullptr);
    m_bInvalid = false;
    if (g_host != nullptr) {
        g_host->setFrameInterval(m_dAnimationInterval);
    }
}

void TDDisplayLinkDirector::mainLoop()
{
    // Tested before m_bInvalid, so a requested shutdown goes through even when the animation is
    // stopped. The flag is cleared before the purge, and the return follows at once, because
    // purgeDirector may delete this object.
    if (m_bPurgeDirectorInNextLoop) {
        m_bPurgeDirectorInNextLoop = false;
        purgeDirector();
        return;
    }
    if (m_bInvalid) {
        return;
    }
    drawScene();
    // Drains what the frame autoreleased; an object needed in later frames must be retained by
    // then.
    TDPoolManager::sharedPoolManager()->pop();
}

}  // namespace tide
