/*
 * Takes a census of GL objects by probing the whole range of names in the current context, so that
 * two snapshots can be compared around a piece of work. Only the counts are kept: deleting one
 * texture and creating another leaves the snapshots equal.
 */
#include "tests/render/LiveGLObjects.h"

#include <EGL/egl.h>
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

namespace tide::test {

namespace {

// Names are small integers the driver hands out from 1, reusing freed ones.
constexpr GLuint kHighestName = 65535;

}  // namespace

bool LiveGLObjects::operator==(const LiveGLObjects& other) const
{
    return textures == other.textures && buffers == other.buffers && vertexArrays == other.vertexArrays &&
           framebuffers == other.framebuffers && renderbuffers == other.renderbuffers && programs == other.programs;
}

LiveGLObjects liveGLObjects()
{
    // The OES entry point belongs to an extension, so it is looked up at run time, once; without
    // it vertex arrays count as 0.
    static const auto isVertexArray =
        reinterpret_cast<PFNGLISVERTEXARRAYOESPROC>(eglGetProcAddress("glIsVertexArrayOES"));
    LiveGLObjects live;
    for (GLuint name = 1; name <= kHighestName; ++name) {
        // Each query yields 1 or 0 and can be summed directly. A texture name that was generated
        // but never bound is not yet an object and adds nothing.
        live.textures += glIsTexture(name);
        live.buffers += glIsBuffer(name);
        live.vertexArrays += isVertexArray != nullptr ? isVertexArray(name) : 0;
        live.framebuffers += glIsFramebuffer(name);
        live.renderbuffers += glIsRenderbuffer(name);
        live.programs += glIsProgram(name);
    }
    return live;
}

void PrintTo(const LiveGLObjects& live, std::ostream* out)
{
    *out << live.textures << " textures, " << live.buffers << " buffers, " << live.vertexArrays << " vertex arrays, "
         << live.framebuffers << " framebuffers, " << live.renderbuffers << " renderbuffers, " << live.programs
         << " programs";
}

}  // namespace tide::test
