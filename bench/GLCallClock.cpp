/*
 * Stands between a program and the GL library for nine entry points, adding up the processor time
 * the calling thread spends in each. A call lands in the extern "C" definition here, which looks
 * up the next definition of the same name on its first use, keeps the pointer in a local static,
 * and passes it with the arguments to timed(). The totals only grow, so a caller measures a
 * stretch of work by reading them before and after and subtracting.
 */
#include "bench/GLCallClock.h"

#include <GLES2/gl2.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace harbour::bench {

namespace {

// Per thread, like the clock that feeds them: no lock is needed, and GL calls made on another
// thread do not show in this thread's totals.
thread_local double g_inside = 0;
thread_local unsigned long g_calls = 0;

double threadNow()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The driver's own entry point of that name, found once.
template <typename Function>
Function driverEntry(const char* name)
{
    // RTLD_NEXT searches the libraries loaded after the object holding this code. A lookup that
    // began with the program itself could return the wrapper below, which would then call itself
    // without end.
    void* found = dlsym(RTLD_NEXT, name);
    if (found == nullptr) {
        std::fprintf(stderr, "GLCallClock: the driver has no %s\n", name);
        // The result is kept in a static and called without a check, so a missing name stops the
        // program here rather than at a null call.
        std::abort();
    }
    return reinterpret_cast<Function>(found);
}

// Calls the driver's function, adding the time it took to the thread's count.
template <typename Function, typename... Arguments>
void timed(Function function, Arguments... arguments)
{
    const double start = threadNow();
    function(arguments...);
    g_inside += threadNow() - start;
    ++g_calls;
}

}  // namespace

double glCallSeconds()
{
    return g_inside;
}

unsigned long glCallCount()
{
    return g_calls;
}

double clockReadSeconds()
{
    static const double cost = [] {
        constexpr int kRounds = 5;
        constexpr int kReads = 2000;
        double cheapest = 1.0;
        for (int round = 0; round < kRounds; ++round) {
            const double start = threadNow();
            for (int read = 0; read < kReads; ++read) {
                threadNow();
            }
            // The closing reading is one more.
            const double each = (threadNow() - start) / (kReads + 1);
            // Interruptions and cold caches can only add to a round, so the smallest average is
            // the closest to the bare cost. A round of 400.2 microseconds gives 400.2 / 2001 = 0.2
            // microseconds a reading.
            cheapest = each < cheapest ? each : cheapest;
        }
        return cheapest;
    }();
    return cost;
}

}  // namespace harbour::bench

using harbour::bench::driverEntry;
using harbour::bench::timed;

extern "C" {

GL_APICALL void GL_APIENTRY glDrawArrays(GLenum mode, GLint first, GLsizei count)
{
    // The lookup runs before timed() takes its first reading, so its one-time cost stays out of
    // the driver's total.
    static const auto entry = driverEntry<void (*)(GLenum, GLint, GLsizei)>("glDrawArrays");
    timed(entry, mode, first, count);
}

GL_APICALL void GL_APIENTRY glDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices)
{
    static const auto entry = driverEntry<void (*)(GLenum, GLsizei, GLenum, const void*)>("glDrawElements");
    timed(entry, mode, count, type, indices);
}

GL_APICALL void GL_APIENTRY glClear(GLbitfield mask)
{
    static const auto entry = driverEntry<void (*)(GLbitfield)>("glClear");
    timed(entry, mask);
}

GL_APICALL void GL_APIENTRY glFinish(void)
{
    static const auto entry = driverEntry<void (*)()>("glFinish");
    timed(entry);
}

GL_APICALL void GL_APIENTRY glFlush(void)
{
    static const auto entry = driverEntry<void (*)()>("glFlush");
    timed(entry);
}

GL_APICALL void GL_APIENTRY glBufferData(GLenum target, GLsizeiptr size, const void* data, GLenum usage)
{
    static const auto entry = driverEntry<void (*)(GLenum, GLsizeiptr, const void*, GLenum)>("glBufferData");
    timed(entry, target, size, data, usage);
}

GL_APICALL void GL_APIENTRY glBufferSubData(GLenum target, GLintptr offset, GLsizeiptr size, const void* data)
{
    static const auto entry = driverEntry<void (*)(GLenum, GLintptr, GLsizeiptr, const void*)>("glBufferSubData");
    timed(entry, target, offset, size, data);
}

GL_APICALL void GL_APIENTRY glTexImage2D(GLenum target, GLint level, GLint internalformat, GLsizei width,
                                         GLsizei height, GLint border, GLenum format, GLenum type, const void* pixels)
{
    // The cast in driverEntry checks nothing: this type must match the GL prototype parameter for
    // parameter.
    static const auto entry =
        driverEntry<void (*)(GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum, const void*)>(
            "glTexImage2D");
    timed(entry, target, level, internalformat, width, height, border, format, type, pixels);
}

GL_APICALL void GL_APIENTRY glTexSubImage2D(GLenum target, GLint level, GLint xoffset, GLint yoffset, GLsizei width,
                                            GLsizei height, GLenum format, GLenum type, const void* pixels)
{
    static const auto entry =
        driverEntry<void (*)(GLenum, GLint, GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, const void*)>(
            "glTexSubImage2D");
    timed(entry, target, level, xoffset, yoffset, width, height, format, type, pixels);
}

GL_APICALL void GL_APIENTRY glReadPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type,
                                         void* pixels)
{
    static const auto entry =
        driverEntry<void (*)(GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void*)>("glReadPixels");
    timed(entry, x, y, width, height, format, type, pixels);
}

}  // extern "C"
