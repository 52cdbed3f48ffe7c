/*
 * Draws a fixed number of textured quads, tinted or not, with direct OpenGL ES calls. The
 * constructor builds the program, one vertex buffer and one index buffer, and leaves them bound
 * along with the texture and blend state. draw() then uploads the whole vertex array and issues
 * the indexed draws without binding anything again, so other GL code that changes those bindings
 * between construction and a draw breaks it. The index width chosen at construction decides
 * whether a frame is one draw or several.
 */
#include "bench/RawQuadBatch.h"

#include <cstddef>
#include <cstring>

namespace harbour::bench {

namespace {

// Maps x from 0..960 and y from 0..640 to clip space: x = 480 gives 0 and x = 960 gives 1.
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

// Quads one 16-bit indexed draw reaches.
constexpr int kQuadsPerShortDraw = 65536 / 4;

GLuint compile(GLenum type, const char* source)
{
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    return shader;
}

}  // namespace

RawQuadBatch::RawQuadBatch(int count, bool tinted, GLuint texture)
    : m_count(count), m_tinted(tinted), m_vertices(static_cast<size_t>(count) * 4)
{
    m_program = glCreateProgram();
    GLuint vertexShader = compile(GL_VERTEX_SHADER, kVertexShader);
    GLuint fragmentShader = compile(GL_FRAGMENT_SHADER, tinted ? kTintedFragmentShader : kUntintedFragmentShader);
    glAttachShader(m_program, vertexShader);
    glAttachShader(m_program, fragmentShader);
    // Locations must be bound before the link to take effect; pointAttributes() and the enabling
    // of arrays rely on 0, 1 and 2.
    glBindAttribLocation(m_program, 0, "a_position");
    glBindAttribLocation(m_program, 1, "a_texCoord");
    glBindAttribLocation(m_program, 2, "a_color");
    glLinkProgram(m_program);
    // The shaders stay attached, so GL only marks them here and frees them with the program.
    glDeleteShader(vertexShader);
    glDeleteShader(fragmentShader);
    glUseProgram(m_program);
    glUniform1i(glGetUniformLocation(m_program, "u_texture"), 0);

    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    // Wide indices are used only when 16-bit ones cannot reach every quad and the context offers
    // the extension; a small batch keeps short indices either way.
    m_wideIndices = count > kQuadsPerShortDraw && extensions != nullptr &&
                    std::strstr(extensions, "GL_OES_element_index_uint") != nullptr;
    // Quad i takes the vertices 4i..4i+3; 16-bit indices start again at each draw's first quad.
    const int indexed = m_wideIndices || count <= kQuadsPerShortDraw ? count : kQuadsPerShortDraw;
    std::vector<GLuint> indices(static_cast<size_t>(indexed) * 6);
    for (int i = 0; i < indexed; ++i) {
        const GLuint first = static_cast<GLuint>(i) * 4;
        // Two triangles sharing the edge between the second and third vertices: quad 1 gives 4, 5,
        // 6 and 7, 6, 5.
        const GLuint quad[6] = {first, first + 1, first + 2, first + 3, first + 2, first + 1};
        for (int k = 0; k < 6; ++k) {
            indices[static_cast<size_t>(i) * 6 + static_cast<size_t>(k)] = quad[k];
        }
    }
    glGenBuffers(2, m_buffers);
    glBindBuffer(GL_ARRAY_BUFFER, m_buffers[0]);
    // Only reserves the storage; draw() fills it each frame.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_vertices.size() * sizeof(RawVertex)), nullptr,
                 GL_DYNAMIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_buffers[1]);
    if (m_wideIndices) {
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLuint)), indices.data(),
                     GL_STATIC_DRAW);
    } else {
        // No index is cut short here: at most 16384 quads are indexed, so the largest is 16383 * 4
        // + 3 = 65535.
        const std::vector<GLushort> shortIndices(indices.begin(), indices.end());
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(shortIndices.size() * sizeof(GLushort)),
                     shortIndices.data(), GL_STATIC_DRAW);
    }

    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    if (tinted) {
        glEnableVertexAttribArray(2);
    } else {
        // Enabled arrays are context state, so one left on by an earlier tinted batch would
        // otherwise still be fetched.
        glDisableVertexAttribArray(2);
    }
    pointAttributes(0);
    glClearColor(0, 0, 0, 1);
}

RawQuadBatch::~RawQuadBatch()
{
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glDeleteBuffers(2, m_buffers);
    glDeleteProgram(m_program);
}

// Offsets are taken from the buffer bound to GL_ARRAY_BUFFER, with position at byte 0 of a vertex,
// texture coordinates at 8 and colour at 16, its bytes scaled to 0..1.
void RawQuadBatch::pointAttributes(int firstQuad)
{
    const size_t base = static_cast<size_t>(firstQuad) * 4 * sizeof(RawVertex);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(RawVertex), reinterpret_cast<const void*>(base));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(RawVertex), reinterpret_cast<const void*>(base + 8));
    if (m_tinted) {
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(RawVertex),
                              reinterpret_cast<const void*>(base + 16));
    }
}

int RawQuadBatch::drawCalls() const
{
    // Rounds up: 40000 quads with short indices take 3 draws, of 16384, 16384 and 7232.
    return m_wideIndices ? 1 : (m_count + kQuadsPerShortDraw - 1) / kQuadsPerShortDraw;
}

void RawQuadBatch::draw()
{
    glClear(GL_COLOR_BUFFER_BIT);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(m_vertices.size() * sizeof(RawVertex)),
                    m_vertices.data());
    if (m_wideIndices) {
        glDrawElements(GL_TRIANGLES, m_count * 6, GL_UNSIGNED_INT, nullptr);
        return;
    }
    for (int first = 0; first < m_count; first += kQuadsPerShortDraw) {
        const int quads = m_count - first < kQuadsPerShortDraw ? m_count - first : kQuadsPerShortDraw;
        // Short indices restart at 0 in each draw, so the attribute pointers move instead. A batch
        // of several draws also resets them for its first, since the previous frame left them at
        // its last group.
        if (first > 0 || m_count > kQuadsPerShortDraw) {
            pointAttributes(first);
        }
        glDrawElements(GL_TRIANGLES, quads * 6, GL_UNSIGNED_SHORT, nullptr);
    }
}

}  // namespace harbour::bench
