#pragma once

#include <GLES2/gl2.h>

namespace tide {

// Fixed vertex attribute locations for the whole engine.
constexpr GLuint kVertexAttribPosition = 0;
constexpr GLuint kVertexAttribColor = 1;
constexpr GLuint kVertexAttribTexCoords = 2;

// Flags of enableGLVertexAttribs.
constexpr unsigned int kVertexAttribFlagNone = 0;
constexpr unsigned int kVertexAttribFlagPosition = 1;
constexpr unsigned int kVertexAttribFlagColor = 2;
constexpr unsigned int kVertexAttribFlagTexCoords = 4;
constexpr unsigned int kVertexAttribFlagPosColorTex = 7;

constexpr int kMaxActiveTextureUnits = 16;

// The GL state cache remembers what it last told GL and skips calls that would change
// nothing. All of it runs on the thread that owns the GL context.
void useGLProgram(GLuint program);
// Forgets the program when it is current, then deletes it.
void deleteGLProgram(GLuint program);
// GL_ONE / GL_ZERO switches blending off; any other pair switches it on.
void setGLBlendFunc(GLenum source, GLenum destination);
void bindGLTexture2D(GLuint textureName);
// Leaves the active texture unit at `unit`. Units at or past kMaxActiveTextureUnits are refused.
void bindGLTexture2DN(unsigned int unit, GLuint textureName);
// Forgets the texture when it is bound on unit 0, then deletes it.
void deleteGLTexture(GLuint textureName);
// Needs the vertex-array-object extension; without it only a return to 0 is accepted.
void bindGLVertexArray(GLuint vertexArray);
// Enables exactly the attribute arrays whose bits are set; unbinds any vertex-array object first.
void enableGLVertexAttribs(unsigned int flags);
// Blending is switched by setGLBlendFunc alone; nodes still pass their server state here.
void enableGLServerState(unsigned int flags);
// Programs re-send the projection whenever its value changes, so nothing is needed here.
void setProjectionMatrixDirty();
// Forgets everything cached (except the vertex-array object) and frees the matrix stacks.
void invalidateGLStateCache();

// How many GL calls the cache has let through since the last reset, by kind; the
// cache's whole point is keeping these low, so tests and benchmarks read them.
struct GLStateCacheCounts {
    unsigned int programSwitches;
    unsigned int blendChanges;
    unsigned int textureBinds;
    unsigned int vertexArrayBinds;
    unsigned int attribToggles;
};
GLStateCacheCounts glStateCacheCounts();
void resetGLStateCacheCounts();

// Draw calls issued by every renderer; the director reads it for its statistics and
// sets it back to 0 after each frame.
extern unsigned int g_uNumberOfDraws;

// Prints "OpenGL error 0x%04X in %s %d" when GL reports an error; never fatal.
void checkGLError(const char* operation, int line);

}  // namespace tide
