/*
 * Stands between drawing code and GL: a setter compares the request with a file-level copy of the
 * last value sent, calls GL only when they differ, and counts what goes through. The copies match
 * GL only while program, blend, texture and attribute changes go through these functions. When the
 * state changes elsewhere, invalidateGLStateCache makes the next program, blend and texture
 * requests reach GL again.
 */
#include "engine/core/TDGLStateCache.h"

#include <EGL/egl.h>
#include <GLES2/gl2ext.h>

#include "base/TDLog.h"
#include "engine/core/TDMatrix.h"

namespace tide {

unsigned int g_uNumberOfDraws = 0;

namespace {

// Differs from the names and factors callers pass, so the first request after start or
// invalidation reaches GL. Zero would not do, because it is a valid request: no program, no
// texture, or GL_ZERO.
constexpr GLuint kUnknown = static_cast<GLuint>(-1);

GLuint g_currentProgram = kUnknown;
GLenum g_blendSource = kUnknown;
GLenum g_blendDestination = kUnknown;
GLuint g_boundTextures[kMaxActiveTextureUnits] = {kUnknown, kUnknown, kUnknown, kUnknown, kUnknown, kUnknown,
                                                  kUnknown, kUnknown, kUnknown, kUnknown, kUnknown, kUnknown,
                                                  kUnknown, kUnknown, kUnknown, kUnknown};
GLuint g_vertexArray = 0;
bool g_positionEnabled = false;
bool g_colorEnabled = false;
bool g_texCoordsEnabled = false;
GLStateCacheCounts g_counts = {};

// The lookup runs once and its result is kept, null included, so callers must test it.
PFNGLBINDVERTEXARRAYOESPROC vertexArrayBinder()
{
    static PFNGLBINDVERTEXARRAYOESPROC binder =
        reinterpret_cast<PFNGLBINDVERTEXARRAYOESPROC>(eglGetProcAddress("glBindVertexArrayOES"));
    return binder;
}

void setAttrib(bool wanted, bool& cached, GLuint location)
{
    if (wanted == cached) {
        return;
    }
    if (wanted) {
        glEnableVertexAttribArray(location);
    } else {
        glDisableVertexAttribArray(location);
    }
    cached = wanted;
    ++g_counts.attribToggles;
}

}  // namespace

void useGLProgram(GLuint program)
{
    if (program == g_currentProgram) {
        return;
    }
    g_currentProgram = program;
    glUseProgram(program);
    ++g_counts.programSwitches;
}

void deleteGLProgram(GLuint program)
{
    // GL may hand the deleted name out again; a stale match would then make useGLProgram skip the
    // new program.
    if (program == g_currentProgram) {
        g_currentProgram = kUnknown;
    }
    glDeleteProgram(program);
}

void setGLBlendFunc(GLenum source, GLenum destination)
{
    if (source == g_blendSource && destination == g_blendDestination) {
        return;
    }
    g_blendSource = source;
    g_blendDestination = destination;
    // This pair writes the source colour unchanged, which is what GL does with blending off, so
    // the factors need not be sent.
    if (source == GL_ONE && destination == GL_ZERO) {
        glDisable(GL_BLEND);
    } else {
        glEnable(GL_BLEND);
        glBlendFunc(source, destination);
    }
    ++g_counts.blendChanges;
}

void bindGLTexture2D(GLuint textureName)
{
    bindGLTexture2DN(0, textureName);
}

void bindGLTexture2DN(unsigned int unit, GLuint textureName)
{
    if (unit >= static_cast<unsigned int>(kMaxActiveTextureUnits)) {
        logMessage("bindGLTexture2DN: texture unit %u is out of range (0..%d)", unit, kMaxActiveTextureUnits - 1);
        return;
    }
    if (g_boundTextures[unit] == textureName) {
        return;
    }
    g_boundTextures[unit] = textureName;
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(GL_TEXTURE_2D, textureName);
    ++g_counts.textureBinds;
}

void deleteGLTexture(GLuint textureName)
{
    if (g_boundTextures[0] == textureName) {
        g_boundTextures[0] = kUnknown;
    }
    glDeleteTextures(1, &textureName);
}

void bindGLVertexArray(GLuint vertexArray)
{
    if (g_vertexArray == vertexArray) {
        return;
    }
    PFNGLBINDVERTEXARRAYOESPROC binder = vertexArrayBinder();
    if (binder == nullptr) {
        logMessage("bindGLVertexArray: vertex-array objects are not supported (asked for %u)", vertexArray);
        return;
    }
    // Recorded only after the binder is found, so a refused request leaves the cache describing
    // what GL really has bound.
    g_vertexArray = vertexArray;
    binder(vertexArray);
    ++g_counts.vertexArrayBinds;
}

void enableGLVertexAttribs(unsigned int flags)
{
    // Enabled arrays are part of the bound vertex-array object. The three cached flags describe
    // object 0, so it must be bound before they are compared or changed.
    if (g_vertexArray != 0) {
        g_vertexArray = 0;
        if (PFNGLBINDVERTEXARRAYOESPROC binder = vertexArrayBinder()) {
            binder(0);
        }
        ++g_counts.vertexArrayBinds;
    }
    // With only position enabled, flags 5 (1 + 4) leaves position alone, keeps colour off and
    // enables texture coordinates: one toggle counted.
    setAttrib((flags & kVertexAttribFlagPosition) != 0, g_positionEnabled, kVertexAttribPosition);
    setAttrib((flags & kVertexAttribFlagColor) != 0, g_colorEnabled, kVertexAttribColor);
    setAttrib((flags & kVertexAttribFlagTexCoords) != 0, g_texCoordsEnabled, kVertexAttribTexCoords);
}

void enableGLServerState(unsigned int /*flags*/) {}

void setProjectionMatrixDirty() {}

void invalidateGLStateCache()
{
    matrixStackFreeAll();
    // False rather than unknown: a fresh context starts with its attribute arrays disabled.
    g_positionEnabled = false;
    g_colorEnabled = false;
    g_texCoordsEnabled = false;
    g_currentProgram = kUnknown;
    for (GLuint& texture : g_boundTextures) {
        texture = kUnknown;
    }
    g_blendSource = kUnknown;
    g_blendDestination = kUnknown;
}

GLStateCacheCounts glStateCacheCounts()
{
    return g_counts;
}

void resetGLStateCacheCounts()
{
    g_counts = GLStateCacheCounts{};
}

void checkGLError(const char* operation, int line)
{
    // Reading the error also clears it, so a later check does not report it again.
    GLenum error = glGetError();
    if (error != GL_NO_ERROR) {
        logMessage("OpenGL error 0x%04X in %s %d", error, operation, line);
    }
}

}  // namespace tide
