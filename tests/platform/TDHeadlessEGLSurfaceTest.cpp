#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <cstring>

#include "engine/core/TDGLProgram.h"
#include "engine/platform/TDGLSurface.h"
#include "tests/support/HeadlessGL.h"

namespace tide {
namespace {

// A frame the software renderer takes a good while to draw: many blended quads over the whole
// surface, each colour another than the last.
void drawHeavyFrame()
{
    const char* vertex = "attribute vec4 a_position; void main() { gl_Position = a_position; }";
    const char* fragment = "uniform vec4 u_colour; void main() { gl_FragColor = u_colour; }";
    auto* program = new TDGLProgram();
    ASSERT_TRUE(program->initWithSources(vertex, fragment));
    program->bindAttribute("a_position", 0);
    ASSERT_TRUE(program->link());
    program->use();
    const GLint colour = program->getUniformLocationForName("u_colour");
    const GLfloat corners[8] = {-1, -1, 1, -1, -1, 1, 1, 1};
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, corners);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glClear(GL_COLOR_BUFFER_BIT);
    for (int quad = 0; quad < 200; ++quad) {
        program->setUniformVec4(colour, 0.1f - 0.01f * static_cast<float>(quad % 2), 0.0f, 0.0f, 0.1f);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    }
    glDisable(GL_BLEND);
    glDisableVertexAttribArray(0);
    program->release();
}

// The driver draws a frame on threads of its own. Presenting a frame only sent on its way let
// the program record frame after frame while the driver was still drawing the first, with every
// queued frame's draws held in memory.
TEST(TDHeadlessEGLSurfaceTest, TheSurfaceIsRGBA8WithoutADepthBuffer)
{
    ASSERT_NE(test::HeadlessGL::surface(), nullptr);
    const struct {
        GLenum query;
        GLint bits;
    } cases[] = {{GL_RED_BITS, 8}, {GL_GREEN_BITS, 8}, {GL_BLUE_BITS, 8}, {GL_ALPHA_BITS, 8}, {GL_DEPTH_BITS, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        GLint bits = -1;
        glGetIntegerv(c.query, &bits);
        EXPECT_EQ(bits, c.bits);
    }
}

TEST(TDHeadlessEGLSurfaceTest, PresentingReturnsOnceTheFrameIsDrawn)
{
    TDGLSurface* surface = test::HeadlessGL::surface();
    ASSERT_NE(surface, nullptr);
    const EGLDisplay display = eglGetCurrentDisplay();
    const char* extensions = eglQueryString(display, EGL_EXTENSIONS);
    if (extensions == nullptr || std::strstr(extensions, "EGL_KHR_fence_sync") == nullptr) {
        GTEST_SKIP() << "the EGL display has no fence syncs to watch the frame with";
    }
    auto createSync = reinterpret_cast<PFNEGLCREATESYNCKHRPROC>(eglGetProcAddress("eglCreateSyncKHR"));
    auto getSyncAttribute = reinterpret_cast<PFNEGLGETSYNCATTRIBKHRPROC>(eglGetProcAddress("eglGetSyncAttribKHR"));
    auto destroySync = reinterpret_cast<PFNEGLDESTROYSYNCKHRPROC>(eglGetProcAddress("eglDestroySyncKHR"));
    ASSERT_TRUE(createSync != nullptr && getSyncAttribute != nullptr && destroySync != nullptr);

    ASSERT_NO_FATAL_FAILURE(drawHeavyFrame());
    // Signalled once everything drawn before it is done.
    const EGLSyncKHR drawn = createSync(display, EGL_SYNC_FENCE_KHR, nullptr);
    ASSERT_NE(drawn, EGL_NO_SYNC_KHR);
    EXPECT_TRUE(surface->swapBuffers());
    EGLint status = 0;
    ASSERT_EQ(getSyncAttribute(display, drawn, EGL_SYNC_STATUS_KHR, &status), EGL_TRUE);
    EXPECT_EQ(status, EGL_SIGNALED_KHR);
    destroySync(display, drawn);
    // The frame is there: 200 quads of a tenth of red over black leave nearly full red.
    EXPECT_GT(test::HeadlessGL::readPixel(480, 320).r, 200);
}

}  // namespace
}  // namespace tide
