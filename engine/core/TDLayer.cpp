/*
 * Implements nodes that take input and nodes that draw a coloured rectangle. A layer stores its
 * enabled flags; while it runs, their setters pass a change to the director's dispatchers at once,
 * and otherwise onEnter() applies the stored flags and onExit() undoes the registrations. In the
 * coloured layers, the colour, opacity and gradient setters end in the virtual updateColor(),
 * which rewrites the four corner colours, while setContentSize() rewrites the corner positions.
 * draw() sends both arrays as they stand, so a new displayed colour shows only after updateColor()
 * has run.
 */
#include "engine/core/TDLayer.h"

#include <cmath>

#include "base/TDLog.h"
#include "engine/core/TDArray.h"
#include "engine/core/TDDirector.h"
#include "engine/core/TDGLProgram.h"
#include "engine/core/TDGLStateCache.h"
#include "engine/core/TDShaderCache.h"
#include "engine/core/TDTexturePurge.h"
#include "engine/core/TDTouchDispatcher.h"

namespace tide {

namespace {

// Pairs construction with init(): on success the reference from new passes to the autorelease
// pool, so a caller that wants to keep the layer must retain it. On failure that reference is
// released here and the caller gets null.
template <typename T>
T* createInitialised()
{
    T* layer = new T();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    layer->release();
    return nullptr;
}

TDAccelerometer* accelerometer()
{
    return TDDirector::sharedDirector()->getAccelerometer();
}

TDKeypadDispatcher* keypadDispatcher()
{
    return TDDirector::sharedDirector()->getKeypadDispatcher();
}

TDTouchDispatcher* touchDispatcher()
{
    return TDDirector::sharedDirector()->getTouchDispatcher();
}

}  // namespace

// ---- TDLayer ----

TDLayer* TDLayer::create()
{
    return createInitialised<TDLayer>();
}

TDLayer::TDLayer()
{
    m_bIgnoreAnchorPointForPosition = true;
    setAnchorPoint(TDPoint(0.5f, 0.5f));
}

bool TDLayer::init()
{
    // A null director fails the init before any size is read, and through createInitialised() that
    // makes create() return null.
    TDDirector* director = TDDirector::peekSharedDirector();
    if (director == nullptr) {
        logMessage("TDLayer::init: layer %p has no director", static_cast<void*>(this));
        return false;
    }
    setContentSize(director->getWinSize());
    m_bTouchEnabled = false;
    m_bAccelerometerEnabled = false;
    return true;
}

void TDLayer::registerWithTouchDispatcher()
{
    TDTouchDispatcher* dispatcher = touchDispatcher();
    if (dispatcher == nullptr) {
        return;
    }
    if (m_eTouchMode == kTouchModeAllAtOnce) {
        dispatcher->addStandardDelegate(this, 0);
    } else {
        dispatcher->addTargetedDelegate(this, m_nTouchPriority, true);
    }
}

bool TDLayer::isTouchEnabled()
{
    return m_bTouchEnabled;
}

void TDLayer::setTouchEnabled(bool enabled)
{
    if (enabled == m_bTouchEnabled) {
        return;
    }
    // Stored before the running check, so that a layer off the tree still remembers the request
    // for its next onEnter().
    m_bTouchEnabled = enabled;
    if (!m_bRunning) {
        return;
    }
    if (enabled) {
        registerWithTouchDispatcher();
    } else if (TDTouchDispatcher* dispatcher = touchDispatcher()) {
        dispatcher->removeDelegate(this);
    }
}

void TDLayer::setTouchMode(TouchMode mode)
{
    if (mode == m_eTouchMode) {
        return;
    }
    // The new mode must be in place before the toggle below, since registerWithTouchDispatcher()
    // reads it.
    m_eTouchMode = mode;
    if (m_bTouchEnabled) {
        // Off first, then on: setTouchEnabled(true) alone would return early because the flag is
        // already true. While the layer is not running, the pair changes nothing but the flag and
        // ends where it began.
        setTouchEnabled(false);
        setTouchEnabled(true);
    }
}

int TDLayer::getTouchMode()
{
    return m_eTouchMode;
}

void TDLayer::setTouchPriority(int priority)
{
    if (priority == m_nTouchPriority) {
        return;
    }
    // As with the mode, the value is stored first and the toggle re-registers with it. In
    // all-at-once mode the registration uses 0 whatever is stored here.
    m_nTouchPriority = priority;
    if (m_bTouchEnabled) {
        setTouchEnabled(false);
        setTouchEnabled(true);
    }
}

int TDLayer::getTouchPriority()
{
    return m_nTouchPriority;
}

bool TDLayer::isAccelerometerEnabled()
{
    return m_bAccelerometerEnabled;
}

void TDLayer::setAccelerometerEnabled(bool enabled)
{
    if (enabled == m_bAccelerometerEnabled) {
        return;
    }
    m_bAccelerometerEnabled = enabled;
    if (m_bRunning) {
        if (TDAccelerometer* device = accelerometer()) {
            // The device is handed a single delegate, so switching off means passing null instead
            // of removing this layer from a list.
            device->setDelegate(enabled ? this : nullptr);
        }
    }
}

void TDLayer::setAccelerometerInterval(double interval)
{
    if (m_bAccelerometerEnabled && m_bRunning) {
        if (TDAccelerometer* device = accelerometer()) {
            device->setAccelerometerInterval(static_cast<float>(interval));
        }
    }
}

bool TDLayer::isKeypadEnabled()
{
    return m_bKeypadEnabled;
}

void TDLayer::setKeypadEnabled(bool enabled)
{
    if (enabled == m_bKeypadEnabled) {
        return;
    }
    m_bKeypadEnabled = enabled;
    if (!m_bRunning) {
        return;
    }
    if (TDKeypadDispatcher* dispatcher = keypadDispatcher()) {
        if (enabled) {
            dispatcher->addDelegate(this);
        } else {
            dispatcher->removeDelegate(this);
        }
    }
}

void TDLayer::onEnter()
{
    // The flags are tested directly instead of calling the setters, which would return early on an
    // unchanged flag. Touch registration comes before TDNode::onEnter(), so this layer is
    // registered ahead of anything that call registers.
    if (m_bTouchEnabled) {
        registerWithTouchDispatcher();
    }
    TDNode::onEnter();
    if (m_bAccelerometerEnabled) {
        if (TDAccelerometer* device = accelerometer()) {
            device->setDelegate(this);
        }
    }
    if (m_bKeypadEnabled) {
        if (TDKeypadDispatcher* dispatcher = keypadDispatcher()) {
            dispatcher->addDelegate(this);
        }
    }
}

void TDLayer::onEnterTransitionDidFinish()
{
    // Sets the delegate a second time: another layer's onExit() that ran after this layer's
    // onEnter() will have set it to null, and this puts it back.
    if (m_bAccelerometerEnabled) {
        if (TDAccelerometer* device = accelerometer()) {
            device->setDelegate(this);
        }
    }
    TDNode::onEnterTransitionDidFinish();
}

void TDLayer::onExit()
{
    // Mirrors onEnter(): what the flags switched on is switched off again, but the flags
    // themselves stay set, so entering again restores the same input.
    if (m_bTouchEnabled) {
        if (TDTouchDispatcher* dispatcher = touchDispatcher()) {
            dispatcher->removeDelegate(this);
        }
    }
    if (m_bAccelerometerEnabled) {
        if (TDAccelerometer* device = accelerometer()) {
            device->setDelegate(nullptr);
        }
    }
    if (m_bKeypadEnabled) {
        if (TDKeypadDispatcher* dispatcher = keypadDispatcher()) {
            dispatcher->removeDelegate(this);
        }
    }
    TDNode::onExit();
    // Comes after TDNode::onExit(), so textures let go during that call can be dropped as well.
    removeUnusedTextures();
}

bool TDLayer::tdTouchBegan(TDTouch* touch, TDEvent* event)
{
    return true;
}

void TDLayer::tdTouchMoved(TDTouch* touch, TDEvent* event) {}

void TDLayer::tdTouchEnded(TDTouch* touch, TDEvent* event) {}

void TDLayer::tdTouchCancelled(TDTouch* touch, TDEvent* event) {}

void TDLayer::tdTouchesBegan(TDSet* touches, TDEvent* event) {}

void TDLayer::tdTouchesMoved(TDSet* touches, TDEvent* event) {}

void TDLayer::tdTouchesEnded(TDSet* touches, TDEvent* event) {}

void TDLayer::tdTouchesCancelled(TDSet* touches, TDEvent* event) {}

void TDLayer::didAccelerate(TDAcceleration* acceleration) {}

void TDLayer::keyBackClicked() {}

void TDLayer::keyMenuClicked() {}

// ---- TDLayerRGBA ----

TDLayerRGBA* TDLayerRGBA::create()
{
    return createInitialised<TDLayerRGBA>();
}

// ---- TDLayerColor ----

TDLayerColor* TDLayerColor::create()
{
    return createInitialised<TDLayerColor>();
}

TDLayerColor* TDLayerColor::create(const tdColor4B& color)
{
    // Repeats the steps of createInitialised() because that template calls init(), which takes no
    // colour.
    TDLayerColor* layer = new TDLayerColor();
    if (layer->initWithColor(color)) {
        layer->autorelease();
        return layer;
    }
    layer->release();
    return nullptr;
}

TDLayerColor::TDLayerColor() : m_tBlendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA} {}

bool TDLayerColor::init()
{
    return initWithColor(tdc4(0, 0, 0, 0));
}

bool TDLayerColor::initWithColor(const tdColor4B& color)
{
    const TDSize size = TDDirector::sharedDirector()->getWinSize();
    return initWithColor(color, size.width, size.height);
}

bool TDLayerColor::initWithColor(const tdColor4B& color, float width, float height)
{
    // The qualified call matters. A virtual init() would come back to TDLayerColor::init() or the
    // gradient's, which call initWithColor() again without end.
    if (!TDLayer::init()) {
        return false;
    }
    m_tBlendFunc = tdBlendFunc{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
    m_tDisplayedColor = m_tRealColor = tdc3(color.r, color.g, color.b);
    m_cDisplayedOpacity = m_cRealOpacity = color.a;
    // Clears all eight coordinates because setContentSize() writes just four of them. It must run
    // before the setContentSize() call below, which would otherwise have its values wiped.
    for (GLfloat& coordinate : m_pSquareVertices) {
        coordinate = 0.0f;
    }
    // Virtual: for a gradient this runs the gradient's version, so its fields must be set before
    // this method is entered.
    updateColor();
    setContentSize(TDSize(width, height));
    setShaderProgram(TDShaderCache::sharedShaderCache()->getProgram(kShaderPositionColor));
    return true;
}

tdBlendFunc TDLayerColor::getBlendFunc()
{
    return m_tBlendFunc;
}

void TDLayerColor::setBlendFunc(tdBlendFunc blendFunc)
{
    m_tBlendFunc = blendFunc;
}

void TDLayerColor::updateColor()
{
    // Maps bytes to the range 0 to 1: 255 becomes 1.0 and 51 becomes 0.2. Colour and alpha stay
    // separate; the colour is not multiplied by the alpha.
    const tdColor4F colour{m_tDisplayedColor.r / 255.0f, m_tDisplayedColor.g / 255.0f, m_tDisplayedColor.b / 255.0f,
                           m_cDisplayedOpacity / 255.0f};
    for (tdColor4F& corner : m_pSquareColors) {
        corner = colour;
    }
}

void TDLayerColor::setContentSize(const TDSize& size)
{
    // Indices 0, 1, 3 and 4 stay zero. A size of 480 by 320 gives the corners (0, 0), (480, 0),
    // (0, 320) and (480, 320).
    m_pSquareVertices[2] = size.width;   // (w, 0)
    m_pSquareVertices[5] = size.height;  // (0, h)
    m_pSquareVertices[6] = size.width;   // (w, h)
    m_pSquareVertices[7] = size.height;
    TDLayerRGBA::setContentSize(size);
}

void TDLayerColor::draw()
{
    if (m_pShaderProgram == nullptr) {
        return;
    }
    enableGLServerState(static_cast<unsigned int>(m_eGLServerState));
    m_pShaderProgram->use();
    m_pShaderProgram->setBuiltinUniforms();
    enableGLVertexAttribs(kVertexAttribFlagPosition | kVertexAttribFlagColor);
    // Both pointers lead straight into this object's arrays, two floats per position and four per
    // colour, tightly packed. This holds only while no buffer is bound to GL_ARRAY_BUFFER;
    // otherwise GL would read them as offsets into it.
    glVertexAttribPointer(kVertexAttribPosition, 2, GL_FLOAT, GL_FALSE, 0, m_pSquareVertices);
    glVertexAttribPointer(kVertexAttribColor, 4, GL_FLOAT, GL_FALSE, 0, m_pSquareColors);
    setGLBlendFunc(m_tBlendFunc.src, m_tBlendFunc.dst);
    // The strip forms triangles from corners 0, 1, 2 and 1, 2, 3, which together cover the
    // rectangle. Another corner order would leave part of it unpainted.
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    ++g_uNumberOfDraws;
}

void TDLayerColor::setOpacity(GLubyte opacity)
{
    // The base call goes first because updateColor() reads the displayed values, not the argument.
    TDLayerRGBA::setOpacity(opacity);
    updateColor();
}

void TDLayerColor::setColor(const tdColor3B& color)
{
    TDLayerRGBA::setColor(color);
    updateColor();
}

// Ignored, in line with the getter's constant false: colours are sent without being multiplied by
// alpha, and the blend function chosen in initWithColor() does that multiplication.
void TDLayerColor::setOpacityModifyRGB(bool value) {}

bool TDLayerColor::isOpacityModifyRGB() const
{
    return false;
}

// ---- TDLayerGradient ----

TDLayerGradient* TDLayerGradient::create()
{
    return createInitialised<TDLayerGradient>();
}

bool TDLayerGradient::init()
{
    return initWithColor(tdc4(0, 0, 0, 255), tdc4(0, 0, 0, 255));
}

bool TDLayerGradient::initWithColor(const tdColor4B& start, const tdColor4B& end)
{
    return initWithColor(start, end, TDPoint(0.0f, -1.0f));
}

bool TDLayerGradient::initWithColor(const tdColor4B& start, const tdColor4B& end, const TDPoint& vector)
{
    // These fields must be set before the base call at the end, which reaches updateColor() and
    // reads them.
    m_endColor = tdc3(end.r, end.g, end.b);
    m_cEndOpacity = end.a;
    m_cStartOpacity = start.a;
    m_alongVector = vector;
    m_bCompressedInterpolation = true;
    // The start alpha lives in m_cStartOpacity, so the layer's own opacity begins at 255 and then
    // scales both ends alike.
    return TDLayerColor::initWithColor(tdc4(start.r, start.g, start.b, 255));
}

void TDLayerGradient::updateColor()
{
    // Fills the corners with the plain displayed colour, which is what remains when the vector has
    // no length and the method returns below.
    TDLayerColor::updateColor();
    const float h = sqrtf(m_alongVector.x * m_alongVector.x + m_alongVector.y * m_alongVector.y);
    if (h == 0.0f) {
        return;
    }
    const float c = 1.4142135f;
    TDPoint u(m_alongVector.x / h, m_alongVector.y / h);
    if (m_bCompressedInterpolation) {
        // Scales u until |x| + |y| equals c, so the weights span exactly 0 to 1. An axis vector
        // such as (0, -1) grows by 1.414, while an even diagonal already has that sum and keeps
        // its length.
        const float stretch = c / (fabsf(u.x) + fabsf(u.y));
        u = u * stretch;
    }
    // The displayed opacity multiplies each end's own opacity: with both at 51, the alpha is 0.2 *
    // 0.2 = 0.04.
    const float opacity = m_cDisplayedOpacity / 255.0f;
    const tdColor4F startColour{m_tDisplayedColor.r / 255.0f, m_tDisplayedColor.g / 255.0f,
                                m_tDisplayedColor.b / 255.0f, m_cStartOpacity * opacity / 255.0f};
    const tdColor4F endColour{m_endColor.r / 255.0f, m_endColor.g / 255.0f, m_endColor.b / 255.0f,
                              m_cEndOpacity * opacity / 255.0f};
    const float twoC = 2.828427f;
    // The share of the start colour at each corner, largest where the vector starts. For (0, -1),
    // compressed, u is (0, -1.414): corners 0 and 1 at the bottom get 0 and corners 2 and 3 at the
    // top get 1. Uncompressed they get about 0.15 and 0.85, so neither pure colour is reached.
    const float weights[4] = {(c + u.x + u.y) / twoC, (c - u.x + u.y) / twoC, (c + u.x - u.y) / twoC,
                              (c - u.x - u.y) / twoC};
    for (int i = 0; i < 4; ++i) {
        const float w = weights[i];
        m_pSquareColors[i] =
            tdColor4F{endColour.r + (startColour.r - endColour.r) * w, endColour.g + (startColour.g - endColour.g) * w,
                      endColour.b + (startColour.b - endColour.b) * w, endColour.a + (startColour.a - endColour.a) * w};
    }
}

const tdColor3B& TDLayerGradient::getStartColor()
{
    // Returns the layer's real colour, whereas the gradient is drawn from the displayed one, which
    // can differ when colour cascades.
    return m_tRealColor;
}

void TDLayerGradient::setStartColor(const tdColor3B& color)
{
    setColor(color);
}

const tdColor3B& TDLayerGradient::getEndColor()
{
    return m_endColor;
}

void TDLayerGradient::setEndColor(const tdColor3B& color)
{
    // Kept apart from the layer's colour, so setColor() changes the start colour and leaves this
    // one as it is.
    m_endColor = color;
    updateColor();
}

GLubyte TDLayerGradient::getStartOpacity()
{
    return m_cStartOpacity;
}

void TDLayerGradient::setStartOpacity(GLubyte opacity)
{
    m_cStartOpacity = opacity;
    updateColor();
}

GLubyte TDLayerGradient::getEndOpacity()
{
    return m_cEndOpacity;
}

void TDLayerGradient::setEndOpacity(GLubyte opacity)
{
    m_cEndOpacity = opacity;
    updateColor();
}

const TDPoint& TDLayerGradient::getVector()
{
    return m_alongVector;
}

void TDLayerGradient::setVector(const TDPoint& vector)
{
    // The length does not matter, as updateColor() normalises it; a zero vector gives a solid
    // colour.
    m_alongVector = vector;
    updateColor();
}

void TDLayerGradient::setCompressedInterpolation(bool compressed)
{
    m_bCompressedInterpolation = compressed;
    updateColor();
}

bool TDLayerGradient::isCompressedInterpolation()
{
    return m_bCompressedInterpolation;
}

}  // namespace tide
