#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/TDDirector.h"
#include "engine/core/TDScene.h"
#include "engine/core/TDScheduler.h"
#include "engine/core/TDTouchDispatcher.h"
#include "engine/core/TDTouchHandler.h"
#include "engine/layouts/TDControl.h"
#include "engine/platform/TDEGLView.h"
#include "tests/render/SpriteTestSupport.h"

namespace tide::test {

// The target of control actions: notes each call as "<action>:<event>" with its sender.
class ControlRecorder : public TDObject {
public:
    void onFirst(TDObject* sender, extension::TDControlEvent event) { note("first", sender, event); }
    void onSecond(TDObject* sender, extension::TDControlEvent event) { note("second", sender, event); }

    std::vector<std::string> calls;
    std::vector<TDObject*> senders;
    // Runs after a call is noted.
    std::function<void(TDObject* sender, extension::TDControlEvent event)> then;

private:
    void note(const char* action, TDObject* sender, extension::TDControlEvent event)
    {
        calls.push_back(std::string(action) + ":" + std::to_string(event));
        senders.push_back(sender);
        if (then) {
            then(sender, event);
        }
    }
};

// A layer behind the controls (a higher priority value): it counts the touches they leave.
class TouchCatcher : public TDLayer {
public:
    static TouchCatcher* create()
    {
        TouchCatcher* layer = new TouchCatcher();
        layer->init();
        layer->setTouchMode(kTouchModeOneByOne);
        layer->setTouchPriority(10);
        layer->setTouchEnabled(true);
        layer->autorelease();
        return layer;
    }
    bool tdTouchBegan(TDTouch* /*touch*/, TDEvent* /*event*/) override
    {
        ++began;
        return true;
    }
    int began = 0;
};

// Controls on a running scene of the headless view. Touches go in through the view as a
// finger's, at points in GL coordinates (origin at the lower left); time is stepped.
class ControlTest : public SceneTest {
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        recorder = new ControlRecorder();
        catcher = TouchCatcher::create();
        m_scene->addChild(catcher);
    }
    void TearDown() override
    {
        recorder->release();
        SceneTest::TearDown();
    }

    // Adds the node to the scene and lets a frame pass, so it runs and takes touches.
    void show(TDNode* node)
    {
        m_scene->addChild(node);
        drawFrame();
    }
    void began(float x, float y) { touch(&TDEGLViewProtocol::handleTouchesBegin, x, y); }
    void moved(float x, float y) { touch(&TDEGLViewProtocol::handleTouchesMove, x, y); }
    void ended(float x, float y) { touch(&TDEGLViewProtocol::handleTouchesEnd, x, y); }
    void cancelled(float x, float y) { touch(&TDEGLViewProtocol::handleTouchesCancel, x, y); }
    void step(float dt) { m_director->getScheduler()->update(dt); }

    ControlRecorder* recorder = nullptr;  // owned
    TouchCatcher* catcher = nullptr;

private:
    void touch(void (TDEGLViewProtocol::*phase)(int, int[], float[], float[]), float x, float y)
    {
        int ids[] = {1};
        float xs[] = {x};
        float ys[] = {static_cast<float>(HeadlessGL::kHeight) - y};
        (m_director->getOpenGLView()->*phase)(1, ids, xs, ys);
    }
};

}  // namespace tide::test
