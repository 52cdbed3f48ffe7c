#pragma once

#include <GLES2/gl2.h>

#include "engine/core/TDObject.h"
#include "engine/core/TDTypes.h"

namespace tide {

class TDTexture2D;

struct Vertex3F {
    GLfloat x;
    GLfloat y;
    GLfloat z;
};

struct Tex2F {
    GLfloat u;
    GLfloat v;
};

// One vertex of a quad: position, colour, texture coordinates (24 bytes).
struct V3C4T2 {
    Vertex3F vertices;
    tdColor4B colors;
    Tex2F texCoords;
};

// Four vertices in the order top-left, bottom-left, top-right, bottom-right (96 bytes).
struct QuadV3C4T2 {
    V3C4T2 tl;
    V3C4T2 bl;
    V3C4T2 tr;
    V3C4T2 br;
};

static_assert(sizeof(V3C4T2) == 24, "a vertex is 24 bytes");
static_assert(sizeof(QuadV3C4T2) == 96, "a quad is 96 bytes");

// Indices are 16 bits wide (all that OpenGL ES 2.0 has without an extension), so one indexed
// draw call reaches at most this many quads.
constexpr unsigned int kTextureAtlasQuadsPerDraw = 65536 / 4;
// The most quads one atlas holds (12 MB of them, and as much again in GL): past
// kTextureAtlasQuadsPerDraw a run is drawn a call per kTextureAtlasQuadsPerDraw quads.
constexpr unsigned int kTextureAtlasMaxQuads = 8 * kTextureAtlasQuadsPerDraw;

// Quads that share one texture, mirrored in a GL vertex buffer over a fixed index buffer
// and drawn, any run of them, with one indexed draw call (a run past
// kTextureAtlasQuadsPerDraw quads, with one call per that many). The quads in use always sit
// at the front. Only the drawn range of changed quads is sent to GL. Main thread only.
class TDTextureAtlas : public TDObject {
public:
    // Autoreleased; null when initialisation fails.
    static TDTextureAtlas* create(const char* file, unsigned int capacity);
    static TDTextureAtlas* createWithTexture(TDTexture2D* texture, unsigned int capacity);

    TDTextureAtlas() = default;
    // Frees the quads and deletes the GL buffers and vertex-array object.
    ~TDTextureAtlas() override;

    // An empty atlas over the texture (retained; may be null). False when the capacity is
    // past kTextureAtlasMaxQuads or memory runs out.
    bool initWithTextureCapacity(TDTexture2D* texture, unsigned int capacity);
    // The texture cache's texture for the file; false when there is none.
    bool initWithFileCapacity(const char* file, unsigned int capacity);

    // Writes one quad; the quads in use reach at least index + 1.
    void updateQuad(const QuadV3C4T2* quad, unsigned int index);
    // Inserts one quad, moving the later ones up. Refused (logged) when the atlas is full.
    void insertQuad(const QuadV3C4T2* quad, unsigned int index);
    // Inserts amount quads at index, moving the later ones up. Refused when they do not fit.
    void insertQuads(const QuadV3C4T2* quads, unsigned int index, unsigned int amount);
    // Removes one quad, moving the later ones down.
    void removeQuadAt(unsigned int index);
    // Forgets every quad in use (the memory is kept as it is).
    void removeAllQuads();
    // Changes the capacity, keeping the first quads that fit. False past kTextureAtlasMaxQuads
    // (nothing changes) or when memory runs out (the atlas is left empty).
    bool resizeCapacity(unsigned int capacity);
    // Draws every quad in use with one call (one per kTextureAtlasQuadsPerDraw quads).
    void drawQuads();
    // Draws n quads from start with one call (one per kTextureAtlasQuadsPerDraw quads); the
    // caller has set up program, blend and matrices.
    void drawQuadRange(unsigned int n, unsigned int start);

    virtual unsigned int getTotalQuads() const { return m_uTotalQuads; }
    virtual unsigned int getCapacity() const { return m_uCapacity; }
    virtual TDTexture2D* getTexture() const { return m_pTexture; }
    // Retains the new texture, releases the old.
    virtual void setTexture(TDTexture2D* texture);
    // The quad array; marks the atlas dirty, since the caller may change quads in place.
    virtual QuadV3C4T2* getQuads();
    // Replaces the array pointer; the atlas takes ownership (delete[]) and marks itself dirty.
    virtual void setQuads(QuadV3C4T2* quads);

    bool isDirty() const { return m_bDirty; }
    // Rebuilds the GL objects from the quads in memory (after the GL context was lost).
    void onComeToForeground(TDObject* sender);

private:
    void buildIndices();
    void createBuffers();
    void reloadBuffers();
    // Points the attributes (through the bound vertex buffer) at the quads from `first` on.
    void setUpVertexAttribs(unsigned int first = 0);

    // The same six indices a quad repeat for every quad of one draw call: owned, 6 for each
    // of min(capacity, kTextureAtlasQuadsPerDraw) quads.
    GLushort* m_pIndices = nullptr;
    GLuint m_uVertexArray = 0;
    GLuint m_pBuffersVBO[2] = {0, 0};  // vertex buffer, index buffer
    bool m_bDirty = false;
    unsigned int m_uTotalQuads = 0;
    unsigned int m_uCapacity = 0;
    TDTexture2D* m_pTexture = nullptr;  // retained
    QuadV3C4T2* m_pQuads = nullptr;     // owned, capacity entries
    bool m_bObserving = false;
};

}  // namespace tide
