#pragma once

#include <GLES2/gl2.h>

namespace tide {

// Colour of three bytes.
struct tdColor3B {
    GLubyte r;
    GLubyte g;
    GLubyte b;
};

// Colour of four bytes.
struct tdColor4B {
    GLubyte r;
    GLubyte g;
    GLubyte b;
    GLubyte a;
};

// Colour of four floats in 0..1.
struct tdColor4F {
    GLfloat r;
    GLfloat g;
    GLfloat b;
    GLfloat a;
};

// Source and destination blend factors.
struct tdBlendFunc {
    GLenum src;
    GLenum dst;
};

inline bool operator==(const tdColor3B& a, const tdColor3B& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

inline tdColor3B tdc3(GLubyte r, GLubyte g, GLubyte b)
{
    return tdColor3B{r, g, b};
}

inline tdColor4B tdc4(GLubyte r, GLubyte g, GLubyte b, GLubyte a)
{
    return tdColor4B{r, g, b, a};
}

constexpr tdColor3B kColorWhite = {255, 255, 255};
constexpr tdColor3B kColorBlack = {0, 0, 0};

}  // namespace tide
