/*
 * Wraps the drawing of a node's subtree so that it lands in a texture, then draws that texture as
 * a mesh. beforeDraw and afterDraw must be called as a pair, because the projection, framebuffer
 * and clear colour saved by the first are put back by the second. Each is kept in a single slot,
 * so pairs on one grid cannot nest.
 */
#include "engine/core/TDGrid.h"

#include "engine/core/TDCamera.h"
#include "engine/core/TDDirector.h"
#include "engine/core/TDGLStateCache.h"
#include "engine/core/TDMatrix.h"
#include "engine/core/TDNode.h"

namespace tide {

void TDGridCapture::begin()
{
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &m_nPreviousFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, m_uFramebuffer);
    // The clear colour is global GL state, so it is saved before being replaced and end puts it
    // back.
    glGetFloatv(GL_COLOR_CLEAR_VALUE, m_previousClearColor);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void TDGridCapture::end()
{
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(m_nPreviousFramebuffer));
    glClearColor(m_previousClearColor[0], m_previousClearColor[1], m_previousClearColor[2], m_previousClearColor[3]);
}

TDGridBase::~TDGridBase()
{
    delete m_pCapture;
}

// The held capture is deleted first, so the new one must be a different object. Null is accepted:
// drawing is then not redirected.
void TDGridBase::setCapture(TDGridCapture* capture, GLuint textureName)
{
    delete m_pCapture;
    m_pCapture = capture;
    m_uTextureName = textureName;
}

void TDGridBase::beforeDraw()
{
    m_nSavedProjection = static_cast<int>(TDDirector::sharedDirector()->getProjection());
    applyPixelProjection();
    if (m_pCapture != nullptr) {
        m_pCapture->begin();
    }
}

void TDGridBase::afterDraw(TDNode* target)
{
    if (m_pCapture != nullptr) {
        m_pCapture->end();
    }
    TDDirector::sharedDirector()->setProjection(static_cast<TDDirector::Projection>(m_nSavedProjection));
    TDCamera* camera = target != nullptr ? target->peekCamera() : nullptr;
    if (camera != nullptr && camera->isDirty()) {
        const TDPoint anchor = target->getAnchorPointInPoints();
        // Moves the anchor to the origin around the camera transform, so the view turns about the
        // node's anchor point rather than its corner.
        matrixStackTranslate(anchor.x, anchor.y, 0);
        camera->locate();
        matrixStackTranslate(-anchor.x, -anchor.y, 0);
    }
    bindGLTexture2D(m_uTextureName);
    drawMesh();
}

// Viewport and orthographic box share one width and height, so one unit covers one pixel, with the
// origin at the bottom left. Both current matrices are overwritten, not pushed, and model-view
// mode is left selected.
void TDGridBase::applyPixelProjection()
{
    TDDirector* director = TDDirector::sharedDirector();
    const TDSize size = director->getWinSizeInPixels();
    const float scale = director->getContentScaleFactor();
    const float width = size.width * scale;
    const float height = size.height * scale;
    glViewport(0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height));
    matrixStackSetMode(kMatrixModeProjection);
    matrixStackLoadIdentity();
    Matrix4 orthographic;
    mat4OrthographicProjection(&orthographic, 0, width, 0, height, -1, 1);
    matrixStackMultiply(&orthographic);
    matrixStackSetMode(kMatrixModeModelView);
    matrixStackLoadIdentity();
    setProjectionMatrixDirty();
}

}  // namespace tide
