#include "bench/RawQuadBatch.h"

#include <cstddef>

namespace harbour::bench {

namespace {

const char* const kVertexShader =
    "attribute vec2 a_position; attribute vec2 a_texCoord; attribute vec4 a_color;\n"
    "varying mediump vec2 v_texCoord; varying lowp vec4 v_color;\n"
    "void main() {\n"
    "  gl_Position = vec4(a_position.x / 480.0 - 1.0, a_position.y / 320.0 - 1.0, 0.0, 1.0);\n"
    "  v_texCoord = a_texCoord; v_color = a_color;\n"
    "}\n";
const char* const kTintedFragmentShader =
    "precision lowp float; varying mediump vec2 v_texCoord; varying lowp vec4 v_color;\n"
    "uniform sampler2D u_texture;\n"
    "void main() { gl_FragColor = v_color * texture2D(u_texture, v_texCoord); }\n";
const char* const kUntintedFragmentShader =
    "precision lowp float; varying mediump vec2 v_texCoord; uniform sampler2D u_texture;\n"
    "void main() { gl_FragColor = texture2D(u_texture, v_texCoord); }\n";

GLuint compile(GLenum type, const char* source)
{
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    return shader;
}

}  // namespace

RawQuadBatch::RawQuadBatch(int count, bool tinted, GLuint texture)
    : m_count(count), m_vertices(static_cast<size_t>(count) * 4)
{
    m_program = glCreateProgram();
    GLuint vertexShader = compile(GL_VERTEX_SHADER, kVertexShader);
    GLuint fragmentShader = compile(GL_FRAGMENT_SHADER, tinted ? kTintedFragmentShader : kUntintedFragmentShader);
    glAttachShader(m_program, vertexShader);
    glAttachShader(m_program, fragmentShader);
    glBindAttribLocation(m_program, 0, "a_position");
    glBindAttribLocation(m_program, 1, "a_texCoord");
    glBindAttribLocation(m_program, 2, "a_color");
    glLinkProgram(m_program);
    glDeleteShader(vertexShader);
    glDeleteShader(fragmentShader);
    glUseProgram(m_program);
    glUniform1i(glGetUniformLocation(m_program, "u_texture"), 0);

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
    glGenBuffers(2, m_buffers);
    glBindBuffer(GL_ARRAY_BUFFER, m_buffers[0]);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_vertices.size() * sizeof(RawVertex)), nullptr,
                 GL_DYNAMIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_buffers[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLushort)), indices.data(),
                 GL_STATIC_DRAW);

    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(RawVertex), nullptr);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(RawVertex), reinterpret_cast<const void*>(8));
    if (tinted) {
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(RawVertex), reinterpret_cast<const void*>(16));
    } else {
        glDisableVertexAttribArray(2);
    }
    glClearColor(0, 0, 0, 1);
}

RawQuadBatch::~RawQuadBatch()
{
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glDeleteBuffers(2, m_buffers);
    glDeleteProgram(m_program);
}

void RawQuadBatch::draw()
{
    glClear(GL_COLOR_BUFFER_BIT);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(m_vertices.size() * sizeof(RawVertex)),
                    m_vertices.data());
    glDrawElements(GL_TRIANGLES, m_count * 6, GL_UNSIGNED_SHORT, nullptr);
}

}  // namespace harbour::bench
