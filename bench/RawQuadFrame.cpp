#include "bench/RawQuadFrame.h"

#include <GLES2/gl2.h>

#include <cstdint>
#include <vector>

#include "bench/FrameCost.h"
#include "engine/core/TDDirector.h"
#include "engine/core/TDGLStateCache.h"

namespace harbour::bench {

namespace {

constexpr int kSide = 32;

const char* const kVertexShader =
    "attribute vec2 a_position; attribute vec2 a_texCoord; attribute vec4 a_color;\n"
    "varying mediump vec2 v_texCoord; varying lowp vec4 v_color;\n"
    "void main() {\n"
    "  gl_Position = vec4(a_position.x / 480.0 - 1.0, a_position.y / 320.0 - 1.0, 0.0, 1.0);\n"
    "  v_texCoord = a_texCoord; v_color = a_color;\n"
    "}\n";
const char* const kFragmentShader =
    "precision lowp float; varying mediump vec2 v_texCoord; varying lowp vec4 v_color;\n"
    "uniform sampler2D u_texture;\n"
    "void main() { gl_FragColor = v_color * texture2D(u_texture, v_texCoord); }\n";

struct Vertex {
    float x, y, u, v;
    uint8_t r, g, b, a;
};

GLuint compile(GLenum type, const char* source)
{
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    return shader;
}

// A half-transparent square with an opaque middle: every pixel blends.
GLuint squareTexture()
{
    std::vector<uint8_t> pixels(kSide * kSide * 4);
    for (int i = 0; i < kSide * kSide; ++i) {
        const int x = i % kSide;
        const int y = i / kSide;
        const bool middle = x > 4 && x < kSide - 4 && y > 4 && y < kSide - 4;
        pixels[static_cast<size_t>(i) * 4 + 0] = static_cast<uint8_t>(128 + x * 4);
        pixels[static_cast<size_t>(i) * 4 + 1] = static_cast<uint8_t>(64 + y * 6);
        pixels[static_cast<size_t>(i) * 4 + 2] = 200;
        pixels[static_cast<size_t>(i) * 4 + 3] = middle ? 230 : 110;
    }
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kSide, kSide, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return texture;
}

}  // namespace

void rawQuadFrames(benchmark::State& state)
{
    if (!driverRasterizesApart(state)) {
        return;
    }
    const int count = static_cast<int>(state.range(0));
    GLuint program = glCreateProgram();
    GLuint vertexShader = compile(GL_VERTEX_SHADER, kVertexShader);
    GLuint fragmentShader = compile(GL_FRAGMENT_SHADER, kFragmentShader);
    glAttachShader(program, vertexShader);
    glAttachShader(program, fragmentShader);
    glBindAttribLocation(program, 0, "a_position");
    glBindAttribLocation(program, 1, "a_texCoord");
    glBindAttribLocation(program, 2, "a_color");
    glLinkProgram(program);
    glDeleteShader(vertexShader);
    glDeleteShader(fragmentShader);
    const GLuint texture = squareTexture();

    // Spread over the surface in rows, each frame shifted by a pixel so no frame repeats.
    std::vector<Vertex> vertices(static_cast<size_t>(count) * 4);
    std::vector<GLushort> indices(static_cast<size_t>(count) * 6);
    for (int i = 0; i < count; ++i) {
        const auto first = static_cast<GLushort>(i * 4);
        const GLushort quad[6] = {first,
                                  static_cast<GLushort>(first + 1),
                                  static_cast<GLushort>(first + 2),
                                  static_cast<GLushort>(first + 3),
                                  static_cast<GLushort>(first + 2),
                                  static_cast<GLushort>(first + 1)};
        for (int k = 0; k < 6; ++k) {
            indices[static_cast<size_t>(i) * 6 + static_cast<size_t>(k)] = quad[k];
        }
    }
    GLuint buffers[2];
    glGenBuffers(2, buffers);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), nullptr, GL_DYNAMIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLushort)), indices.data(),
                 GL_STATIC_DRAW);
    glUseProgram(program);
    glUniform1i(glGetUniformLocation(program, "u_texture"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<const void*>(8));
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), reinterpret_cast<const void*>(16));
    glClearColor(0, 0, 0, 1);

    int shift = 0;
    {
        FrameCost cost(state);
        for (auto _ : state) {
            cost.frame([&] {
                shift = (shift + 1) % kSide;
                for (int i = 0; i < count; ++i) {
                    const auto x = static_cast<float>((i * 23) % (960 - 2 * kSide) + shift);
                    const auto y = static_cast<float>((i * 17) % (640 - 2 * kSide) + shift);
                    Vertex* v = vertices.data() + static_cast<size_t>(i) * 4;
                    v[0] = {x, y + kSide, 0, 0, 255, 255, 255, 255};
                    v[1] = {x, y, 0, 1, 255, 255, 255, 255};
                    v[2] = {x + kSide, y + kSide, 1, 0, 255, 255, 255, 255};
                    v[3] = {x + kSide, y, 1, 1, 255, 255, 255, 255};
                }
                glClear(GL_COLOR_BUFFER_BIT);
                glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)),
                                vertices.data());
                glDrawElements(GL_TRIANGLES, count * 6, GL_UNSIGNED_SHORT, nullptr);
                ++tide::g_uNumberOfDraws;
                glFinish();
            });
        }
    }

    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glDeleteBuffers(2, buffers);
    glDeleteTextures(1, &texture);
    glDeleteProgram(program);
    // The engine's GL state cache no longer knows what is bound; it starts afresh.
    tide::invalidateGLStateCache();
    if (tide::TDDirector* director = tide::TDDirector::peekSharedDirector()) {
        director->setGLDefaultValues();
    }
}

}  // namespace harbour::bench
