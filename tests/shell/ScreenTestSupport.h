#pragma once

#include <gtest/gtest.h>

#include <sys/time.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "app/ScreenProbe.h"
#include "base/TDTime.h"
#include "engine/core/TDArray.h"
#include "engine/core/TDDirector.h"
#include "engine/core/TDFileUtils.h"
#include "engine/core/TDNode.h"
#include "engine/core/TDPoolManager.h"
#include "engine/core/TDScene.h"
#include "engine/core/TDScheduler.h"
#include "engine/core/TDWeakRef.h"
#include "engine/core/linux/TDPlatformPaths.h"
#include "engine/layouts/TDBDoors.h"
#include "engine/layouts/TDScale9Sprite.h"
#include "engine/platform/TDEGLView.h"
#include "engine/platform/audio/PlatformAudioEngine.h"
#include "engine/render/TDLabelProtocol.h"
#include "engine/render/TDSprite.h"
#include "foundation/GameUtils.h"
#include "shell/kit/NodePaths.h"
#include "tests/support/HeadlessGL.h"
#include "tests/support/PooledTest.h"

namespace tide::test {

// Notes the sound effects timelines play instead of opening an audio device.
class QuietAudioDoor : public extension::TDBAudioDoor {
public:
    void playEffect(const std::string& file) override { played.push_back(file); }
    std::vector<std::string> played;
};

// Screens on the headless context: the director draws a running scene into the shared
// surface (960 x 640 points, one point a pixel), the resource root is the built bundle (the
// layouts compiled from content/layouts) unless a test says otherwise, game time moves only
// when a test steps a frame, and timeline sounds are noted, not played.
//
// A screen is driven as a player would, by the names of its bindings table: press("StartGameBtn")
// taps the centre of that control of the topmost screen ("Screen.NAME" for another screen,
// "NAME#TAG" for one of several nodes sharing a name), shownText("CoolDownLabel") reads a label,
// seconds(2.5f) lets game time pass. These need the test binary to link harbour_app.
class ScreenTest : public PooledTest {
protected:
    static constexpr float kFrame = 1.0f / 30;

    void SetUp() override
    {
        PooledTest::SetUp();
        ASSERT_NE(HeadlessGL::surface(), nullptr);
        setClockSource([this] { return m_now; });
        extension::setAudioDoor(&audio);
        useResourceRoot(HARBOUR_BUNDLE_DIR);
        director = TDDirector::sharedDirector();
        TDEGLView* view = makeView();
        ASSERT_NE(view, nullptr);
        director->setOpenGLView(view);
        director->setProjection(TDDirector::kProjection2D);
        scene = TDScene::create();
        director->runWithScene(scene);
        frame();
    }
    void TearDown() override
    {
        PooledTest::TearDown();
        useResourceRoot("");
        extension::setAudioDoor(nullptr);
    }

    // The view the director draws into; a test of other sizes makes its own (SizedViews).
    virtual TDEGLView* makeView() { return HeadlessGL::makeView(); }

    // The folder holding res/ ("" for the default); the file utilities start afresh.
    static void useResourceRoot(const std::string& root)
    {
        setPlatformBundlePath(root);
        TDFileUtils::purgeFileUtils();
    }

    // One frame after dt seconds of game time: the scheduler runs, the scene is drawn.
    void frame(float dt = kFrame)
    {
        advanceClock(dt);
        director->drawScene();
    }
    void advanceClock(float dt)
    {
        const long micros = m_now.tv_usec + static_cast<long>(dt * 1000000.0f + 0.5f);
        m_now.tv_sec += micros / 1000000;
        m_now.tv_usec = micros % 1000000;
    }
    // Each frame runs the scheduler; only the last is drawn, as in seconds() below.
    void frames(int count, float dt = kFrame)
    {
        for (int i = 0; i < count; ++i) {
            director->setDrawingSkipped(i + 1 < count);
            frame(dt);
        }
        director->setDrawingSkipped(false);
    }
    // Game time passes in frames of kFrame (the last one shorter). Only the last is drawn (and
    // any that has a scene switch to make): drawing is most of a screen test's time, and what
    // shows between the steps is not what these tests look at.
    void seconds(float duration)
    {
        float left = duration;
        bool undrawn = false;
        for (; left > kFrame; left -= kFrame) {
            if (director->isPaused() || director->getNextScene() != nullptr) {
                frame();
                continue;
            }
            advanceClock(kFrame);
            director->getScheduler()->update(kFrame);
            undrawn = true;
        }
        if (undrawn && !director->isPaused()) {
            // The director measures its next step from now, not from the last drawn frame.
            director->pause();
            director->resume();
        }
        if (left > 0.0f) {
            frame(left);
        }
    }
    // What the main loop does after each frame: the autorelease pool is emptied.
    static void drainPool()
    {
        TDPoolManager::sharedPoolManager()->pop();
        TDPoolManager::sharedPoolManager()->push();
    }

    // One finger through the view, in view points (origin top left).
    void touchBegin(float x, float y) { touchPhase(&TDEGLViewProtocol::handleTouchesBegin, x, y); }
    void touchMove(float x, float y) { touchPhase(&TDEGLViewProtocol::handleTouchesMove, x, y); }
    void touchEnd(float x, float y) { touchPhase(&TDEGLViewProtocol::handleTouchesEnd, x, y); }
    void tap(float x, float y)
    {
        touchBegin(x, y);
        touchEnd(x, y);
    }

    // ---- by name ----

    // The node a name stands for on the topmost screen (see above); null, failing the test
    // with the reason (the screen's names among it), when none does.
    static TDNode* named(const std::string& name)
    {
        NodeName parsed;
        if (!parseNodeName(name, parsed)) {
            ADD_FAILURE() << "\"" << name << "\" is not NAME, Screen.NAME, NAME#TAG or Screen.NAME#TAG";
            return nullptr;
        }
        std::string error;
        TDNode* node = findNamedNode(parsed, error);
        if (node == nullptr) {
            ADD_FAILURE() << error;
        }
        return node;
    }
    // Taps the centre of the named node as a finger would (so what lies above it takes the
    // touch); false, failing the test, when it is missing or hidden.
    static bool press(const std::string& name) { return press(named(name)); }
    // ... of a node the test holds.
    static bool press(TDNode* node)
    {
        if (node == nullptr) {
            return false;
        }
        if (!isShown(node)) {
            ADD_FAILURE() << "the node to press is hidden";
            return false;
        }
        tapView(viewCentreOf(node));
        return true;
    }
    // The text the named label shows: of the topmost screen (or of the screen the name gives),
    // else of the open alert dialog; "tip" is the floating tip's. "" (failing the test with the
    // reason) when no such label shows.
    static std::string shownText(const std::string& name)
    {
        NodeName parsed;
        std::string text;
        std::string error;
        if (!parseNodeName(name, parsed)) {
            ADD_FAILURE() << "\"" << name << "\" is not NAME, Screen.NAME, NAME#TAG or Screen.NAME#TAG";
        } else if (!::shownText(parsed, text, error)) {
            ADD_FAILURE() << error;
        }
        return text;
    }
    // The text of the label at the path of child tags under root; "" (failing the test) when
    // the path misses or ends at another node.
    static std::string textAt(TDNode* root, std::initializer_list<int> tags)
    {
        std::string text;
        TDNode* node = nodeAtPath(root, tags);
        EXPECT_TRUE(node != nullptr && labelText(node, text)) << "no label at the path";
        return text;
    }
    // Whether a node stands at the path of child tags under root and is visible itself.
    static bool visibleAt(TDNode* root, std::initializer_list<int> tags)
    {
        TDNode* node = nodeAtPath(root, tags);
        return node != nullptr && node->isVisible();
    }
    // Touches down on every shown, enabled button of the screen's table without calling it:
    // one line per button that does not take the touch, naming what took it instead. A
    // screen whose buttons all answer gives none:
    //     EXPECT_EQ(std::vector<std::string>{}, deadControls(screen));
    static std::vector<std::string> deadControls(TDNode* screen) { return unansweredControls(screen); }

    // Hides every picture under node (sprites and nine-slices, not labels), so that tests of
    // what a screen draws beneath them see it whatever placeholders the bundle holds.
    static void hidePictures(TDNode* node)
    {
        const bool picture =
            (dynamic_cast<TDSprite*>(node) != nullptr && dynamic_cast<TDLabelProtocol*>(node) == nullptr) ||
            dynamic_cast<extension::TDScale9Sprite*>(node) != nullptr;
        if (picture) {
            node->setVisible(false);
            return;
        }
        if (TDArray* children = node->getChildren()) {
            for (TDObject* child : *children) {
                hidePictures(static_cast<TDNode*>(child));
            }
        }
    }

    // Whether the sound effect of that name (under "res/sound/") has been played since it was
    // last unloaded (unloadSoundEffect): the sound engine holds its file. False while the sound
    // engine is off.
    static bool effectPlayed(const std::string& name)
    {
        TABufferManager* buffers = ::AudioEngine::bufferManager();
        std::string path;
        getResFullPath(path, name, "sound/");
        return buffers != nullptr &&
               buffers->bufferForFile(TDFileUtils::sharedFileUtils()->fullPathForFilename(path), false) != -1;
    }

    // Weak references to the node and everything under it, and to their user objects (the
    // timeline players of layouts).
    static void watchTree(TDNode* node, std::vector<TDWeakRef>& watched)
    {
        watched.emplace_back(node);
        if (node->getUserObject() != nullptr) {
            watched.emplace_back(node->getUserObject());
        }
        if (TDArray* children = node->getChildren()) {
            for (TDObject* child : *children) {
                watchTree(static_cast<TDNode*>(child), watched);
            }
        }
    }
    static int living(const std::vector<TDWeakRef>& watched)
    {
        int count = 0;
        for (const TDWeakRef& ref : watched) {
            count += ref.expired() ? 0 : 1;
        }
        return count;
    }

    TDDirector* director = nullptr;
    TDScene* scene = nullptr;
    QuietAudioDoor audio;

private:
    void touchPhase(void (TDEGLViewProtocol::*phase)(int, int[], float[], float[]), float x, float y)
    {
        int id = 1;
        float xs[] = {x};
        float ys[] = {y};
        (director->getOpenGLView()->*phase)(1, &id, xs, ys);
    }

    timeval m_now{1700000000, 0};
};

}  // namespace tide::test
