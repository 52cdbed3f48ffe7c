/*
 * Keeps an array of quads in memory and mirrors it in a GL vertex buffer, then draws runs of it
 * through an index buffer that holds the same pattern for each quad. Initialisation allocates both
 * arrays, fills the indices, then creates the GL objects from them, so that order matters. Edits
 * touch only the memory array and raise a dirty flag; the next draw uploads the range it draws.
 * Where vertex-array objects exist, they carry the attribute pointers and the index buffer
 * binding; otherwise each draw sets these up itself. The memory array is also the source from
 * which the buffers are refilled after a resize or a return to the foreground.
 */
#include "engine/render/TDTextureAtlas.h"

#include <EGL/egl.h>
#include <GLES2/gl2ext.h>

#include <cstddef>
#include <cstring>
#include <new>

#include "base/TDLog.h"
#include "engine/core/TDGLStateCache.h"
#include "engine/core/TDNotificationCenter.h"
#include "engine/render/TDTexture2D.h"
#include "engine/render/TDTextureCache.h"

namespace tide {

namespace {

// Registration and removal of the observer must use the same name, or the destructor would leave
// the atlas registered.
constexpr const char* kEventComeToForeground = "event_come_to_foreground";

// The vertex-array-object entry points; all null when the extension is missing, and the
// atlas then points the attributes itself before each draw.
struct VertexArrayFunctions {
    PFNGLGENVERTEXARRAYSOESPROC gen = nullptr;
    PFNGLBINDVERTEXARRAYOESPROC bind = nullptr;
    PFNGLDELETEVERTEXARRAYSOESPROC remove = nullptr;
    bool available() const { return gen != nullptr && bind != nullptr && remove != nullptr; }
};

const VertexArrayFunctions& vertexArrays()
{
    // The lookup runs once, on the first call; later calls return the same table.
    static const VertexArrayFunctions functions = [] {
        VertexArrayFunctions f;
        f.gen = reinterpret_cast<PFNGLGENVERTEXARRAYSOESPROC>(eglGetProcAddress("glGenVertexArraysOES"));
        f.bind = reinterpret_cast<PFNGLBINDVERTEXARRAYOESPROC>(eglGetProcAddress("glBindVertexArrayOES"));
        f.remove = reinterpret_cast<PFNGLDELETEVERTEXARRAYSOESPROC>(eglGetProcAddress("glDeleteVertexArraysOES"));
        // All or nothing: a partly filled table is cleared, so that testing available() once
        // covers gen, bind and remove together.
        if (!f.available()) {
            f = VertexArrayFunctions{};
        }
        return f;
    }();
    return functions;
}

// Quads the index buffer covers: one draw call's worth at most.
unsigned int indexedQuads(unsigned int capacity)
{
    // A capacity of 10000 gives 10000 quads (60000 indices), while 20000 gives 16384 (98304
    // indices); the quads past that are reached by moving the attribute pointers, not by more
    // indices.
    return capacity < kTextureAtlasQuadsPerDraw ? capacity : kTextureAtlasQuadsPerDraw;
}

}  // namespace

TDTextureAtlas* TDTextureAtlas::create(const char* file, unsigned int capacity)
{
    TDTextureAtlas* atlas = new TDTextureAtlas();
    if (atlas->initWithFileCapacity(file, capacity)) {
        atlas->autorelease();
        return atlas;
    }
    // Dropping the only reference runs the destructor, which copes with an atlas whose
    // initialisation stopped early.
    atlas->release();
    return nullptr;
}

TDTextureAtlas* TDTextureAtlas::createWithTexture(TDTexture2D* texture, unsigned int capacity)
{
    TDTextureAtlas* atlas = new TDTextureAtlas();
    if (atlas->initWithTextureCapacity(texture, capacity)) {
        atlas->autorelease();
        return atlas;
    }
    atlas->release();
    return nullptr;
}

TDTextureAtlas::~TDTextureAtlas()
{
    delete[] m_pQuads;
    delete[] m_pIndices;
    if (m_pBuffersVBO[0] != 0 || m_pBuffersVBO[1] != 0) {
        glDeleteBuffers(2, m_pBuffersVBO);
    }
    // The name is non-zero only if gen made it, so the remove entry point is known to exist here.
    if (m_uVertexArray != 0) {
        vertexArrays().remove(1, &m_uVertexArray);
    }
    safeRelease(m_pTexture);
    if (m_bObserving) {
        TDNotificationCenter::sharedNotificationCenter()->removeObserver(this, kEventComeToForeground);
    }
}

bool TDTextureAtlas::initWithFileCapacity(const char* file, unsigned int capacity)
{
    // Unlike initWithTextureCapacity, which accepts a null texture, this path fails without one.
    // The later retain gives the atlas its own reference beside the cache's.
    TDTexture2D* texture = file != nullptr ? TDTextureCache::sharedTextureCache()->addImage(file) : nullptr;
    if (texture == nullptr) {
        logMessage("TDTextureAtlas: no texture for %s", file != nullptr ? file : "(null)");
        return false;
    }
    return initWithTextureCapacity(texture, capacity);
}

bool TDTextureAtlas::initWithTextureCapacity(TDTexture2D* texture, unsigned int capacity)
{
    if (capacity > kTextureAtlasMaxQuads) {
        logMessage("TDTextureAtlas: a capacity of %u quads is past the limit of %u", capacity, kTextureAtlasMaxQuads);
        return false;
    }
    m_uTotalQuads = 0;
    m_uCapacity = capacity;
    // Retained before the old one is released, so passing the texture already held cannot destroy
    // it in between.
    if (texture != nullptr) {
        texture->retain();
    }
    safeRelease(m_pTexture);
    m_pTexture = texture;

    // The trailing parentheses zero the quads, so slots that were never written hold zeros rather
    // than garbage. The nothrow form reports failure as null, which is checked below.
    m_pQuads = new (std::nothrow) QuadV3C4T2[capacity]();
    m_pIndices = new (std::nothrow) GLushort[static_cast<size_t>(indexedQuads(capacity)) * 6]();
    // A capacity of 0 is valid: such an atlas holds nothing until resizeCapacity gives it room.
    if (capacity > 0 && (m_pQuads == nullptr || m_pIndices == nullptr)) {
        logMessage("TDTextureAtlas: out of memory for %u quads", capacity);
        delete[] m_pQuads;
        delete[] m_pIndices;
        m_pQuads = nullptr;
        m_pIndices = nullptr;
        safeRelease(m_pTexture);
        return false;
    }
    if (!m_bObserving) {
        TDNotificationCenter::sharedNotificationCenter()->addObserver(
            this, callfuncO_selector(TDTextureAtlas::onComeToForeground), kEventComeToForeground, nullptr);
        m_bObserving = true;
    }
    buildIndices();
    createBuffers();
    m_bDirty = true;
    return true;
}

void TDTextureAtlas::buildIndices()
{
    // Each quad becomes two triangles, tl-bl-tr and br-tr-bl, which wind the same way. Quad 2
    // starts at vertex 8 and gets 8, 9, 10, 11, 10, 9. The last quad possible, 16383, ends at
    // vertex 65535, the largest value a GLushort holds.
    for (unsigned int i = 0; i < indexedQuads(m_uCapacity); ++i) {
        const GLushort first = static_cast<GLushort>(i * 4);
        GLushort* index = m_pIndices + static_cast<size_t>(i) * 6;
        index[0] = first;
        index[1] = static_cast<GLushort>(first + 1);
        index[2] = static_cast<GLushort>(first + 2);
        index[3] = static_cast<GLushort>(first + 3);
        index[4] = static_cast<GLushort>(first + 2);
        index[5] = static_cast<GLushort>(first + 1);
    }
}

// The pointers are byte offsets into whatever buffer is bound to GL_ARRAY_BUFFER, so the caller
// must bind the vertex buffer first. Within a vertex the position is at 0, the colour at 12 and
// the texture coordinates at 16; with first = 2 all three move on by 192 bytes.
void TDTextureAtlas::setUpVertexAttribs(unsigned int first)
{
    constexpr GLsizei kStride = sizeof(V3C4T2);
    const size_t base = sizeof(QuadV3C4T2) * first;
    glEnableVertexAttribArray(kVertexAttribPosition);
    glVertexAttribPointer(kVertexAttribPosition, 3, GL_FLOAT, GL_FALSE, kStride,
                          reinterpret_cast<const void*>(base + offsetof(V3C4T2, vertices)));
    glEnableVertexAttribArray(kVertexAttribColor);
    // GL_TRUE scales the colour bytes from 0..255 to 0..1 for the shader.
    glVertexAttribPointer(kVertexAttribColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, kStride,
                          reinterpret_cast<const void*>(base + offsetof(V3C4T2, colors)));
    glEnableVertexAttribArray(kVertexAttribTexCoords);
    glVertexAttribPointer(kVertexAttribTexCoords, 2, GL_FLOAT, GL_FALSE, kStride,
                          reinterpret_cast<const void*>(base + offsetof(V3C4T2, texCoords)));
}

void TDTextureAtlas::createBuffers()
{
    const VertexArrayFunctions& vao = vertexArrays();
    if (vao.available()) {
        vao.gen(1, &m_uVertexArray);
        bindGLVertexArray(m_uVertexArray);
    }
    glGenBuffers(2, m_pBuffersVBO);
    glBindBuffer(GL_ARRAY_BUFFER, m_pBuffersVBO[0]);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(QuadV3C4T2) * m_uCapacity), m_pQuads, GL_DYNAMIC_DRAW);
    if (vao.available()) {
        setUpVertexAttribs();
    }
    // Bound while the vertex-array object is still bound, because that object records the index
    // buffer binding; the draw relies on it.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_pBuffersVBO[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(GLushort) * 6 * indexedQuads(m_uCapacity)),
                 m_pIndices, GL_STATIC_DRAW);
    // The vertex-array object is unbound before the index buffer; the other way round, it would
    // record 0 as its index buffer.
    if (vao.available()) {
        bindGLVertexArray(0);
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void TDTextureAtlas::reloadBuffers()
{
    // With no vertex-array object bound, the index buffer binds below cannot alter one. The buffer
    // names stay the same, so the atlas's own object remains valid and only the storage behind it
    // is replaced.
    bindGLVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, m_pBuffersVBO[0]);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(QuadV3C4T2) * m_uCapacity), m_pQuads, GL_DYNAMIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_pBuffersVBO[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(GLushort) * 6 * indexedQuads(m_uCapacity)),
                 m_pIndices, GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void TDTextureAtlas::onComeToForeground(TDObject* /*sender*/)
{
    // The old names died with the old context; they are not deleted, only replaced.
    m_uVertexArray = 0;
    m_pBuffersVBO[0] = m_pBuffersVBO[1] = 0;
    createBuffers();
    m_bDirty = true;
}

// The dirty flag stays as it is, since the vertex buffer holds nothing that depends on the texture
// object.
void TDTextureAtlas::setTexture(TDTexture2D* texture)
{
    if (texture != nullptr) {
        texture->retain();
    }
    safeRelease(m_pTexture);
    m_pTexture = texture;
}

// The flag is raised at the time of the call, so a caller that keeps the pointer and writes again
// after a draw must call this again. The pointer dies when setQuads replaces the array or
// resizeCapacity reallocates it.
QuadV3C4T2* TDTextureAtlas::getQuads()
{
    m_bDirty = true;
    return m_pQuads;
}

void TDTextureAtlas::setQuads(QuadV3C4T2* quads)
{
    // Handing back the atlas's own array must not free it. A new array must come from new[] and
    // hold at least m_uCapacity entries, as the buffer uploads read that many.
    if (quads != m_pQuads) {
        delete[] m_pQuads;
        m_pQuads = quads;
    }
    m_bDirty = true;
}

void TDTextureAtlas::updateQuad(const QuadV3C4T2* quad, unsigned int index)
{
    if (quad == nullptr || index >= m_uCapacity) {
        logMessage("TDTextureAtlas::updateQuad: index %u is past the capacity of %u", index, m_uCapacity);
        return;
    }
    // Writing past the end extends the run over the gap: with 2 quads in use, index 5 makes it 6,
    // and slots 2 to 4 are drawn with whatever they hold.
    if (index + 1 > m_uTotalQuads) {
        m_uTotalQuads = index + 1;
    }
    m_pQuads[index] = *quad;
    m_bDirty = true;
}

void TDTextureAtlas::insertQuad(const QuadV3C4T2* quad, unsigned int index)
{
    insertQuads(quad, index, 1);
}

void TDTextureAtlas::insertQuads(const QuadV3C4T2* quads, unsigned int index, unsigned int amount)
{
    if (quads == nullptr || amount == 0) {
        return;
    }
    // Comparing with the free room instead of adding avoids overflow for a huge amount; the
    // subtraction cannot wrap because the quads in use never exceed the capacity.
    if (index > m_uTotalQuads || amount > m_uCapacity - m_uTotalQuads) {
        logMessage("TDTextureAtlas::insertQuads: %u quads at index %u do not fit (%u of %u in use)", amount, index,
                   m_uTotalQuads, m_uCapacity);
        return;
    }
    // With 5 in use, inserting 2 at index 3 moves quads 3 and 4 to 5 and 6, then fills 3 and 4.
    // The ranges may overlap, hence memmove.
    const unsigned int moved = m_uTotalQuads - index;
    m_uTotalQuads += amount;
    if (moved > 0) {
        std::memmove(m_pQuads + index + amount, m_pQuads + index, sizeof(QuadV3C4T2) * moved);
    }
    std::memcpy(m_pQuads + index, quads, sizeof(QuadV3C4T2) * amount);
    m_bDirty = true;
}

void TDTextureAtlas::removeQuadAt(unsigned int index)
{
    if (index >= m_uTotalQuads) {
        logMessage("TDTextureAtlas::removeQuadAt: index %u is past the %u quads in use", index, m_uTotalQuads);
        return;
    }
    // With 5 in use, removing index 1 moves quads 2 to 4 down to 1 to 3. Slot 4 keeps its old
    // contents but lies outside the run.
    const unsigned int moved = m_uTotalQuads - index - 1;
    if (moved > 0) {
        std::memmove(m_pQuads + index, m_pQuads + index + 1, sizeof(QuadV3C4T2) * moved);
    }
    --m_uTotalQuads;
    m_bDirty = true;
}

void TDTextureAtlas::removeAllQuads()
{
    m_uTotalQuads = 0;
}

bool TDTextureAtlas::resizeCapacity(unsigned int capacity)
{
    if (capacity == m_uCapacity) {
        return true;
    }
    if (capacity > kTextureAtlasMaxQuads) {
        logMessage("TDTextureAtlas: a capacity of %u quads is past the limit of %u", capacity, kTextureAtlasMaxQuads);
        return false;
    }
    // Covers the whole old capacity, not just the quads in use. Going from 10 to 4 with 7 in use
    // keeps 4; going from 10 to 20 copies 10 and leaves the rest zero.
    const unsigned int kept = m_uCapacity < capacity ? m_uCapacity : capacity;
    QuadV3C4T2* quads = new (std::nothrow) QuadV3C4T2[capacity]();
    GLushort* indices = new (std::nothrow) GLushort[static_cast<size_t>(indexedQuads(capacity)) * 6]();
    if (capacity > 0 && (quads == nullptr || indices == nullptr)) {
        logMessage("TDTextureAtlas: out of memory for %u quads; the atlas is emptied", capacity);
        delete[] quads;
        delete[] indices;
        delete[] m_pQuads;
        delete[] m_pIndices;
        m_pQuads = nullptr;
        m_pIndices = nullptr;
        // With both counts at 0, later updates, inserts and draws are refused before they touch
        // the null arrays.
        m_uCapacity = m_uTotalQuads = 0;
        return false;
    }
    if (kept > 0) {
        std::memcpy(quads, m_pQuads, sizeof(QuadV3C4T2) * kept);
    }
    delete[] m_pQuads;
    delete[] m_pIndices;
    m_pQuads = quads;
    m_pIndices = indices;
    // Set before the calls below, which size their loops and uploads by it.
    m_uCapacity = capacity;
    if (m_uTotalQuads > capacity) {
        m_uTotalQuads = capacity;
    }
    buildIndices();
    reloadBuffers();
    m_bDirty = true;
    return true;
}

void TDTextureAtlas::drawQuads()
{
    drawQuadRange(m_uTotalQuads, 0);
}

void TDTextureAtlas::drawQuadRange(unsigned int n, unsigned int start)
{
    if (n == 0) {
        return;
    }
    // Written as a subtraction so that start + n cannot wrap: with 8 in use, 4 quads from 5 are
    // refused because only 3 remain.
    if (start >= m_uTotalQuads || n > m_uTotalQuads - start) {
        logMessage("TDTextureAtlas::drawQuadRange: %u quads from %u are past the %u in use", n, start, m_uTotalQuads);
        return;
    }
    bindGLTexture2D(m_pTexture != nullptr ? m_pTexture->getName() : 0);
    if (m_bDirty) {
        glBindBuffer(GL_ARRAY_BUFFER, m_pBuffersVBO[0]);
        glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(sizeof(QuadV3C4T2) * start),
                        static_cast<GLsizeiptr>(sizeof(QuadV3C4T2) * n), m_pQuads + start);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        m_bDirty = false;
    }
    const VertexArrayFunctions& vao = vertexArrays();
    if (vao.available()) {
        // Bound directly: the state cache keeps believing 0 is bound, which it is again below.
        vao.bind(m_uVertexArray);
    } else {
        enableGLVertexAttribs(kVertexAttribFlagPosColorTex);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_pBuffersVBO[1]);
    }
    // The end of the run decides, not its length: 500 quads from 16000 end at 16500, past the
    // indices available, so they take the loop even though one call is enough there.
    const bool inOneCall = start + n <= kTextureAtlasQuadsPerDraw;
    if (inOneCall) {
        // The common case: the attributes from the first quad, the indices from start's.
        if (!vao.available()) {
            glBindBuffer(GL_ARRAY_BUFFER, m_pBuffersVBO[0]);
            setUpVertexAttribs();
        }
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(n * 6), GL_UNSIGNED_SHORT,
                       reinterpret_cast<const void*>(sizeof(GLushort) * 6 * start));
        ++g_uNumberOfDraws;
    } else {
        // Past what 16-bit indices reach: a call per kTextureAtlasQuadsPerDraw quads, each with
        // the attributes pointed at its own first quad and the indices from the first.
        glBindBuffer(GL_ARRAY_BUFFER, m_pBuffersVBO[0]);
        // A run of 40000 quads is drawn as 16384, 16384 and 7232.
        for (unsigned int done = 0; done < n; done += kTextureAtlasQuadsPerDraw) {
            const unsigned int count = n - done < kTextureAtlasQuadsPerDraw ? n - done : kTextureAtlasQuadsPerDraw;
            setUpVertexAttribs(start + done);
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count * 6), GL_UNSIGNED_SHORT, nullptr);
            ++g_uNumberOfDraws;
        }
        if (vao.available()) {
            // The vertex-array object keeps its attributes from the first quad for the common case.
            setUpVertexAttribs();
        }
    }
    if (vao.available()) {
        vao.bind(0);
    } else {
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }
    // Only the one-call path with a vertex-array object leaves GL_ARRAY_BUFFER untouched after the
    // upload.
    if (!vao.available() || !inOneCall) {
        glBindBuffer(GL_ARRAY_BUFFER, 0);
    }
}

}  // namespace tide
