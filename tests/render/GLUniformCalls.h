#pragma once

#include <GLES2/gl2.h>

namespace tide::test {

// Counts the glUniform* calls that really reach GL (the render test binary links them
// through counting wrappers), from construction on. One at a time, main thread.
class GLUniformCalls {
public:
    GLUniformCalls();
    ~GLUniformCalls();
    GLUniformCalls(const GLUniformCalls&) = delete;
    GLUniformCalls& operator=(const GLUniformCalls&) = delete;

    // glUniformMatrix4fv calls for the location.
    int matrixUploads(GLint location) const;
    // Every glUniform1i, glUniform1f, glUniform4f and glUniformMatrix4fv call.
    int total() const;
};

}  // namespace tide::test
