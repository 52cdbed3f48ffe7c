#pragma once

namespace tide {

// A GL drawing surface with its context: what the GL view draws into and presents. The
// headless EGL pbuffer is one; a desktop window is another.
class TDGLSurface {
public:
    virtual ~TDGLSurface() = default;

    // Makes the surface's context current on this thread.
    virtual bool makeCurrent() = 0;
    // Presents the frame; false when the platform refused.
    virtual bool swapBuffers() = 0;
    virtual bool isReady() const = 0;
    // Size of the drawable in pixels.
    virtual int getWidth() const = 0;
    virtual int getHeight() const = 0;
    // Surface pixels per window point (2 on a high-density screen).
    virtual float getContentScaleFactor() const { return 1.0f; }
    // Takes up a change of the drawable's size; true when the pixel size changed.
    virtual bool layout() { return false; }
};

}  // namespace tide
