#pragma once

#include "engine/core/TDAccelerometer.h"
#include "engine/core/TDBlendProtocol.h"
#include "engine/core/TDKeypadDispatcher.h"
#include "engine/core/TDNodeRGBA.h"
#include "engine/core/TDTouch.h"

namespace tide {

enum TouchMode {
    // One standard handler for the whole set of touches, at priority 0.
    kTouchModeAllAtOnce = 0,
    // A targeted, swallowing handler at the layer's touch priority.
    kTouchModeOneByOne = 1,
};

// The node that receives input: touches, accelerometer samples and the back and menu keys.
// The enabled flags are remembered off the tree; entering registers with the dispatchers
// and leaving unregisters, then drops the textures that only the texture cache still holds.
// A registered layer is retained by its touch and keypad handlers, so it must leave the tree
// (or switch input off) before it can be freed.
class TDLayer : public TDNode, public TDTouchDelegate, public TDAccelerometerDelegate, public TDKeypadDelegate {
public:
    static TDLayer* create();

    // Full-window, anchored at its centre, ignoring the anchor point for its position.
    TDLayer();

    // Takes the director's window size.
    bool init() override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;

    // Claims every touch unless overridden.
    bool tdTouchBegan(TDTouch* touch, TDEvent* event) override;
    void tdTouchMoved(TDTouch* touch, TDEvent* event) override;
    void tdTouchEnded(TDTouch* touch, TDEvent* event) override;
    void tdTouchCancelled(TDTouch* touch, TDEvent* event) override;
    void tdTouchesBegan(TDSet* touches, TDEvent* event) override;
    void tdTouchesMoved(TDSet* touches, TDEvent* event) override;
    void tdTouchesEnded(TDSet* touches, TDEvent* event) override;
    void tdTouchesCancelled(TDSet* touches, TDEvent* event) override;
    void didAccelerate(TDAcceleration* acceleration) override;

    // All at once: a standard handler at priority 0; one by one: a targeted, swallowing
    // handler at the touch priority. Screens may register differently.
    virtual void registerWithTouchDispatcher();
    virtual bool isTouchEnabled();
    // Registers or unregisters at once while running.
    virtual void setTouchEnabled(bool enabled);
    // A change re-registers an enabled layer.
    virtual void setTouchMode(TouchMode mode);
    virtual int getTouchMode();
    // A change re-registers an enabled layer. Lower values are served first.
    virtual void setTouchPriority(int priority);
    virtual int getTouchPriority();
    virtual bool isAccelerometerEnabled();
    virtual void setAccelerometerEnabled(bool enabled);
    // Forwarded only while the accelerometer is enabled and the layer runs; not stored.
    virtual void setAccelerometerInterval(double interval);
    virtual bool isKeypadEnabled();
    virtual void setKeypadEnabled(bool enabled);
    void keyBackClicked() override;
    void keyMenuClicked() override;

protected:
    bool m_bTouchEnabled = false;
    bool m_bAccelerometerEnabled = false;
    bool m_bKeypadEnabled = false;
    int m_nTouchPriority = 0;
    TouchMode m_eTouchMode = kTouchModeAllAtOnce;
};

extern template class TDCascadingRGBA<TDLayer>;

// A layer with colour and opacity that can cascade to its children, as TDNodeRGBA does.
class TDLayerRGBA : public TDCascadingRGBA<TDLayer> {
public:
    static TDLayerRGBA* create();
};

// A solid colour rectangle of the layer's size (dimmed dialog backdrops).
class TDLayerColor : public TDLayerRGBA, public TDBlendProtocol {
public:
    // Transparent black, full window.
    static TDLayerColor* create();
    // Full window.
    static TDLayerColor* create(const tdColor4B& color);

    TDLayerColor();

    bool init() override;
    // False when the layer itself cannot be initialised.
    virtual bool initWithColor(const tdColor4B& color, float width, float height);
    virtual bool initWithColor(const tdColor4B& color);
    tdBlendFunc getBlendFunc() override;
    void setBlendFunc(tdBlendFunc blendFunc) override;
    // Refreshes the corner colours from the displayed colour and opacity.
    virtual void updateColor();

    void setContentSize(const TDSize& size) override;
    void draw() override;
    void setOpacity(GLubyte opacity) override;
    void setColor(const tdColor3B& color) override;
    void setOpacityModifyRGB(bool value) override;
    bool isOpacityModifyRGB() const override;

    // Corner i: 0 (0, 0), 1 (w, 0), 2 (0, h), 3 (w, h).
    const tdColor4F& getSquareColor(int corner) const { return m_pSquareColors[corner]; }

protected:
    GLfloat m_pSquareVertices[4 * 2] = {};
    tdColor4F m_pSquareColors[4] = {};
    tdBlendFunc m_tBlendFunc;
};

// A two-colour gradient along a vector; the start colour is the layer's own colour.
class TDLayerGradient : public TDLayerColor {
public:
    // Opaque black to opaque black.
    static TDLayerGradient* create();

    bool init() override;
    // Along (0, -1): top to bottom.
    virtual bool initWithColor(const tdColor4B& start, const tdColor4B& end);
    virtual bool initWithColor(const tdColor4B& start, const tdColor4B& end, const TDPoint& vector);
    using TDLayerColor::initWithColor;

    virtual const tdColor3B& getStartColor();
    virtual void setStartColor(const tdColor3B& color);
    virtual const tdColor3B& getEndColor();
    virtual void setEndColor(const tdColor3B& color);
    virtual GLubyte getStartOpacity();
    virtual void setStartOpacity(GLubyte opacity);
    virtual GLubyte getEndOpacity();
    virtual void setEndOpacity(GLubyte opacity);
    virtual const TDPoint& getVector();
    virtual void setVector(const TDPoint& vector);
    // On by default: diagonal vectors stretch so the full range reaches the corners.
    virtual void setCompressedInterpolation(bool compressed);
    virtual bool isCompressedInterpolation();

    void updateColor() override;

private:
    tdColor3B m_endColor = kColorBlack;
    GLubyte m_cStartOpacity = 255;
    GLubyte m_cEndOpacity = 255;
    TDPoint m_alongVector;
    bool m_bCompressedInterpolation = true;
};

}  // namespace tide
