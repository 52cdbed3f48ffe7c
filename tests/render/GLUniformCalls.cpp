/*
 * Counts uniform uploads by standing between the engine and GL. Each wrapper records its call in
 * one shared Counts and then forwards it unchanged, so rendering is not affected. Counting happens
 * only while a GLUniformCalls object lives: its constructor clears and activates the counts, its
 * destructor clears them again. The state has no lock.
 */
#include "tests/render/GLUniformCalls.h"

#include <map>

// The linker sends the engine's glUniform* calls here (--wrap) and the real ones to GL.
extern "C" {
void __real_glUniform1i(GLint location, GLint value);
void __real_glUniform1f(GLint location, GLfloat value);
void __real_glUniform4f(GLint location, GLfloat x, GLfloat y, GLfloat z, GLfloat w);
void __real_glUniformMatrix4fv(GLint location, GLsizei count, GLboolean transpose, const GLfloat* value);
}

namespace {

struct Counts {
    bool active = false;
    int total = 0;
    // Keyed by location alone, so programs that share a location number are added together.
    std::map<GLint, int> matrices;
};

Counts& counts()
{
    static Counts instance;
    return instance;
}

void count(GLint location, bool matrix)
{
    Counts& c = counts();
    if (!c.active) {
        return;
    }
    ++c.total;
    if (matrix) {
        ++c.matrices[location];
    }
}

}  // namespace

extern "C" {

void __wrap_glUniform1i(GLint location, GLint value)
{
    count(location, false);
    __real_glUniform1i(location, value);
}

void __wrap_glUniform1f(GLint location, GLfloat value)
{
    count(location, false);
    __real_glUniform1f(location, value);
}

void __wrap_glUniform4f(GLint location, GLfloat x, GLfloat y, GLfloat z, GLfloat w)
{
    count(location, false);
    __real_glUniform4f(location, x, y, z, w);
}

void __wrap_glUniformMatrix4fv(GLint location, GLsizei count_, GLboolean transpose, const GLfloat* value)
{
    // One call counts once, however many matrices count_ holds.
    count(location, true);
    __real_glUniformMatrix4fv(location, count_, transpose, value);
}

}  // extern "C"

namespace tide::test {

GLUniformCalls::GLUniformCalls()
{
    counts() = Counts();
    counts().active = true;
}

GLUniformCalls::~GLUniformCalls()
{
    counts() = Counts();
}

int GLUniformCalls::matrixUploads(GLint location) const
{
    // Looks up with find, so asking about an unused location adds no entry.
    auto found = counts().matrices.find(location);
    return found != counts().matrices.end() ? found->second : 0;
}

int GLUniformCalls::total() const
{
    return counts().total;
}

}  // namespace tide::test
