// A raw GLES 2 batch of plain quads, written here without the engine: one program, one vertex
// buffer, one draw, on the context current on this thread. Positions are in pixels of a
// 960 x 640 surface; each quad is four vertices (top left, bottom left, top right, bottom
// right). The benchmarks draw it beside the engine's frames as the machine's limit. Past the
// 16,384 quads 16-bit indices reach, the indices are 32-bit where the driver takes them
// (GL_OES_element_index_uint: still one draw), else the quads are drawn 16,384 a call.
#pragma once

#include <GLES2/gl2.h>

#include <cstdint>
#include <vector>

namespace harbour::bench {

struct RawVertex {
    float x, y, u, v;
    uint8_t r, g, b, a;
};

class RawQuadBatch {
public:
    // Tinted, the texture times the vertex colour, as every sprite's shader does; untinted,
    // the texture alone. Binds the texture, the program and the buffers, blending on.
    RawQuadBatch(int count, bool tinted, GLuint texture);
    // Unbinds and deletes the program and the buffers (not the texture).
    ~RawQuadBatch();
    RawQuadBatch(const RawQuadBatch&) = delete;
    RawQuadBatch& operator=(const RawQuadBatch&) = delete;

    // Four a quad, filled by the caller before each draw.
    std::vector<RawVertex>& vertices() { return m_vertices; }
    // Clears the surface, uploads the vertices and draws every quad in one call (or, without
    // 32-bit indices, one per 16,384 quads).
    void draw();
    // The draw calls draw() makes.
    int drawCalls() const;

private:
    void pointAttributes(int firstQuad);

    int m_count;
    bool m_tinted;
    bool m_wideIndices = false;  // 32-bit
    std::vector<RawVertex> m_vertices;
    GLuint m_program = 0;
    GLuint m_buffers[2] = {0, 0};
};

}  // namespace harbour::bench
