#pragma once

#include <GLES2/gl2.h>

#include "engine/core/TDObject.h"

namespace tide {

class TDNode;

// Redirects drawing into a framebuffer and back, keeping the clear colour of the outside.
class TDGridCapture {
public:
    // Takes a framebuffer made by the grid kind; not owned.
    explicit TDGridCapture(GLuint framebuffer) : m_uFramebuffer(framebuffer) {}

    // Binds the capture framebuffer and clears it to transparent black.
    void begin();
    // Binds the previous framebuffer again and restores its clear colour.
    void end();

private:
    GLuint m_uFramebuffer;
    GLint m_nPreviousFramebuffer = 0;
    GLfloat m_previousClearColor[4] = {0, 0, 0, 0};
};

// A grid effect on a node: the node's subtree is drawn into the grid's texture, which
// the grid kind then draws as a mesh. The engine ships no grid kinds; these are the
// hooks node visiting calls while a grid is active.
class TDGridBase : public TDObject {
public:
    TDGridBase() = default;
    ~TDGridBase() override;

    bool isActive() const { return m_bActive; }
    void setActive(bool active) { m_bActive = active; }
    // The capture is owned by the grid from here on; the texture name is the render target.
    void setCapture(TDGridCapture* capture, GLuint textureName);

    // Saves the director's projection, switches to a pixel projection and starts capturing.
    void beforeDraw();
    // Stops capturing, restores the projection, applies the target's camera and draws the mesh.
    void afterDraw(TDNode* target);
    void applyPixelProjection();
    // Draws the captured texture; a grid kind provides the mesh.
    virtual void drawMesh() {}

private:
    bool m_bActive = false;
    GLuint m_uTextureName = 0;
    TDGridCapture* m_pCapture = nullptr;  // owned
    int m_nSavedProjection = 0;
};

}  // namespace tide
