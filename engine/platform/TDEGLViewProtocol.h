#pragma once

#include "engine/core/TDGeometry.h"

namespace tide {

class EGLTouchDelegate;
class TDTouch;

// How the design area is mapped onto the surface.
enum ResolutionPolicy {
    ResolutionStretch = 0,
    ResolutionCover = 1,
    ResolutionShowAll = 2,
    ResolutionFixedHeight = 3,
    ResolutionFixedWidth = 4,
    ResolutionUnset = 5,
};

// At most this many touches are tracked at a time.
constexpr int kMaxTouches = 5;

// The platform-independent view: the surface size in pixels, the design resolution in
// points, the policy that maps one onto the other, and the five touch slots through which
// platform touches reach the touch delegate in design points. Main thread only.
class TDEGLViewProtocol {
public:
    TDEGLViewProtocol();
    virtual ~TDEGLViewProtocol();

    // Stops the frame clock and takes the view off the screen.
    virtual void end() = 0;
    virtual bool isOpenGLReady() = 0;
    // Presents the frame.
    virtual void swapBuffers() = 0;
    virtual void setIMEKeyboardState(bool open) = 0;

    virtual const TDSize& getFrameSize() const;
    // Sets the frame size and the design size both; scales, viewport and policy stay.
    virtual void setFrameSize(float width, float height);
    virtual TDSize getVisibleSize() const;
    virtual TDPoint getVisibleOrigin() const;
    // Ignored for a zero width or height. Updates the director's window size and GL
    // defaults when this is the director's view.
    virtual void setDesignResolutionSize(float width, float height, int policy);
    virtual const TDSize& getDesignResolutionSize() const;
    // Not owned.
    virtual void setTouchDelegate(EGLTouchDelegate* delegate);
    // The GL viewport of a design-space rectangle.
    virtual void setViewPortInPoints(float x, float y, float w, float h);
    virtual void setScissorInPoints(float x, float y, float w, float h);
    virtual bool isScissorEnabled();
    virtual TDRect getScissorRect();
    // Copies at most kViewNameLength characters; null or empty changes nothing.
    virtual void setViewName(const char* name);

    // Platform touches: ids and positions in surface pixels, origin top left.
    virtual void handleTouchesBegin(int count, int ids[], float xs[], float ys[]);
    virtual void handleTouchesMove(int count, int ids[], float xs[], float ys[]);
    virtual void handleTouchesEnd(int count, int ids[], float xs[], float ys[]);
    virtual void handleTouchesCancel(int count, int ids[], float xs[], float ys[]);

    const TDRect& getViewPortRect() const { return m_obViewPortRect; }
    float getScaleX() const { return m_fScaleX; }
    float getScaleY() const { return m_fScaleY; }
    int getResolutionPolicy() const { return m_eResolutionPolicy; }
    const char* getViewName() const { return m_szViewName; }
    EGLTouchDelegate* getTouchDelegate() const { return m_pDelegate; }

    // Forgets every live touch (process-wide tables); for shutting down and for tests.
    static void resetTouches();

    static constexpr int kViewNameLength = 50;

protected:
    // How far the platform view is moved up on the surface, in pixels (the keyboard's lift).
    virtual float getViewShiftInPixels() const { return 0.0f; }

    EGLTouchDelegate* m_pDelegate = nullptr;  // borrowed
    TDSize m_obScreenSize;                    // the frame, in pixels
    TDSize m_obDesignResolutionSize;
    TDRect m_obViewPortRect;
    char m_szViewName[kViewNameLength + 1] = {};
    float m_fScaleX = 1.0f;
    float m_fScaleY = 1.0f;
    int m_eResolutionPolicy = ResolutionUnset;

private:
    // Stores a view position (pixels) on the touch in design points, through the viewport.
    void placeTouch(TDTouch* touch, int slot, float viewX, float viewY) const;
    void takeEndedTouches(int count, int ids[], float xs[], float ys[], bool cancelled);
};

}  // namespace tide
