/*
 * Keeps one textured quad per particle slot and draws the live ones together. The quads sit in an
 * atlas owned by the system or, once it is attached, in the batch node's atlas from m_atlasIndex
 * onward. Texture coordinates change rarely and are written for all slots at once, while
 * writeParticleQuad() rewrites only colours and corner positions as particles move. Anything that
 * replaces the atlas must therefore fill in the texture coordinates again. draw() covers the
 * system's own quads from slot 0 up to m_particleIdx.
 */
#include "engine/render/TDParticleSystemQuad.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "base/TDLog.h"
#include "engine/core/TDDictionary.h"
#include "engine/core/TDDirector.h"
#include "engine/core/TDFileUtils.h"
#include "engine/core/TDGLProgram.h"
#include "engine/core/TDGLStateCache.h"
#include "engine/core/TDShaderCache.h"
#include "engine/render/ParticleBatchNode.h"
#include "engine/render/TDTexture2D.h"
#include "engine/render/TDTextureAtlas.h"

namespace tide {

TDParticleSystemQuad* TDParticleSystemQuad::create()
{
    auto* system = new TDParticleSystemQuad();
    if (!system->init()) {
        system->release();
        return nullptr;
    }
    system->autorelease();
    return system;
}

TDParticleSystemQuad* TDParticleSystemQuad::createWithPropertyList(const char* fileName)
{
    // Building a std::string from a null pointer is undefined, so a null name is replaced before
    // the path lookup and the log calls use it.
    const std::string name = fileName != nullptr ? fileName : "";
    TDFileUtils* files = TDFileUtils::sharedFileUtils();
    TDDictionary* properties = files->createTDDictionaryWithContentsOfFile(files->fullPathForFilename(name));
    TDParticleSystemQuad* system = nullptr;
    if (properties == nullptr || properties->count() == 0) {
        logMessage("TDParticleSystemQuad: no emitter properties in %s", name.c_str());
    } else {
        system = create();
        if (system != nullptr && !system->setUpWithProperties(properties)) {
            logMessage("TDParticleSystemQuad: %s cannot be set up", name.c_str());
            system = nullptr;  // autoreleased: the pool takes it
        }
    }
    // The dictionary is released on the failure path too, since only this function holds it.
    safeRelease(properties);
    return system;
}

TDParticleSystemQuad::~TDParticleSystemQuad()
{
    safeRelease(m_quads);
}

bool TDParticleSystemQuad::initWithTotalParticles(unsigned int total)
{
    // The base goes first because allocateQuads() sizes the atlas from m_totalParticles and hands
    // it m_texture.
    if (!TDParticleSystem::initWithTotalParticles(total) || !allocateQuads()) {
        return false;
    }
    setShaderProgram(TDShaderCache::sharedShaderCache()->getProgram(kShaderPositionTextureColor));
    return true;
}

// Builds the new atlas completely before letting go of the old one, so a failure leaves m_quads as
// it was. The rollback in setTotalParticles() depends on this.
bool TDParticleSystemQuad::allocateQuads()
{
    auto* atlas = new TDTextureAtlas();
    if (!atlas->initWithTextureCapacity(m_texture, m_totalParticles)) {
        logMessage("TDParticleSystemQuad: no quads for %u particles", m_totalParticles);
        atlas->release();
        return false;
    }
    // Every slot is in use from the start; the draw covers only those written.
    const QuadV3C4T2 zero{};
    // Writing the highest slot is enough to bring them all into use, for example index 149 for 150
    // particles. With a total of 0 the unsigned subtraction would wrap round, hence the test.
    if (m_totalParticles > 0) {
        atlas->updateQuad(&zero, m_totalParticles - 1);
    }
    safeRelease(m_quads);
    m_quads = atlas;
    return true;
}

// Allocates only when the total exceeds the largest one allocated so far. After growing to 400,
// setting 100 and then 300 just moves the limit. Both allocations are made before the old
// particles are deleted, so running out of memory leaves the system usable.
void TDParticleSystemQuad::setTotalParticles(unsigned int total)
{
    if (total > kMaxParticles) {
        logMessage("TDParticleSystemQuad: %u particles asked; at most %u can be drawn", total, kMaxParticles);
        return;
    }
    if (total > m_allocatedParticles) {
        auto* particles = new (std::nothrow) Particle[total]();
        if (particles == nullptr) {
            logMessage("TDParticleSystemQuad: no memory for %u particles", total);
            return;
        }
        const unsigned int previous = m_totalParticles;
        // allocateQuads() reads m_totalParticles, so the new total has to be stored before the
        // call and put back if the call fails.
        m_totalParticles = total;
        if (m_batchNode == nullptr && !allocateQuads()) {
            m_totalParticles = previous;
            delete[] particles;
            return;
        }
        delete[] m_particles;
        m_particles = particles;
        m_particleCount = 0;
        m_allocatedParticles = total;
        if (m_batchNode != nullptr) {
            for (unsigned int i = 0; i < total; ++i) {
                // writeParticleQuad() adds this index to m_atlasIndex, so each particle gets its
                // own slot in the system's stretch of the shared atlas.
                m_particles[i].atlasIndex = i;
            }
        }
        // The new quads would otherwise show one corner texel of the texture.
        if (m_texture != nullptr) {
            setTexCoordsFromRect(m_texRect);
        }
    } else {
        m_totalParticles = total;
    }
    resetSystem();
}

void TDParticleSystemQuad::setTexture(TDTexture2D* texture)
{
    const TDSize size = texture != nullptr ? texture->getContentSize() : TDSize();
    setTextureWithRect(texture, TDRect(0, 0, size.width, size.height));
}

void TDParticleSystemQuad::setTextureWithRect(TDTexture2D* texture, const TDRect& rect)
{
    // Textures are compared by GL name. The coordinates are rewritten even when the name matches,
    // so the same texture can be passed again with another region.
    if (m_texture == nullptr || texture == nullptr || m_texture->getName() != texture->getName()) {
        // The qualified call avoids endless recursion, because this class's setTexture() calls
        // back into this method.
        TDParticleSystem::setTexture(texture);
        if (m_quads != nullptr) {
            m_quads->setTexture(texture);
        }
    }
    setTexCoordsFromRect(rect);
}

// Turns points into pixels and then into fractions of the texture. At a content scale of 2, a
// 32x32 point region at (16, 0) becomes 64x64 pixels at (32, 0). In a 128x128 pixel texture that
// gives left 0.25, right 0.75, top 0 and bottom 0.5.
void TDParticleSystemQuad::setTexCoordsFromRect(const TDRect& pointRect)
{
    m_texRect = pointRect;
    const float scale = TDDirector::sharedDirector()->getContentScaleFactor();
    const TDRect rect(pointRect.origin.x * scale, pointRect.origin.y * scale, pointRect.size.width * scale,
                      pointRect.size.height * scale);
    float wide = pointRect.size.width;
    float high = pointRect.size.height;
    if (m_texture != nullptr) {
        wide = static_cast<float>(m_texture->getPixelsWide());
        high = static_cast<float>(m_texture->getPixelsHigh());
    }
    auto fraction = [](float value, float whole) { return whole != 0.0f ? value / whole : 0.0f; };
    const float left = fraction(rect.origin.x, wide);
    const float top = fraction(rect.origin.y, high);
    const float right = left + fraction(rect.size.width, wide);
    const float bottom = top + fraction(rect.size.height, high);

    QuadV3C4T2* quads = nullptr;
    unsigned int first = 0;
    unsigned int count = m_totalParticles;
    if (m_batchNode != nullptr) {
        TDTextureAtlas* atlas = m_batchNode->getTextureAtlas();
        quads = atlas->getQuads();
        first = m_atlasIndex;
        const unsigned int capacity = atlas->getCapacity();
        // The comparison comes first because capacity - first is unsigned and would wrap. With a
        // capacity of 100 and a total of 150, first 90 yields 10 quads and first 100 yields none.
        count = first >= capacity ? 0 : std::min(count, capacity - first);
    } else if (m_quads != nullptr) {
        quads = m_quads->getQuads();
        count = std::min(count, m_quads->getCapacity());
    }
    if (quads == nullptr) {
        return;
    }
    for (unsigned int i = first; i < first + count; ++i) {
        // The rectangle is measured from the top of the image, so the lower corners take the
        // larger v.
        quads[i].bl.texCoords = Tex2F{left, bottom};
        quads[i].br.texCoords = Tex2F{right, bottom};
        quads[i].tl.texCoords = Tex2F{left, top};
        quads[i].tr.texCoords = Tex2F{right, top};
    }
}

// The slot depends on the owner of the atlas. In a batch node's atlas it follows the particle's
// own atlasIndex; in the system's atlas it is m_particleIdx, the counter draw() uses as its quad
// count. A slot beyond the capacity is skipped. Texture coordinates and z are left alone.
void TDParticleSystemQuad::writeParticleQuad(Particle* particle, const TDPoint& position)
{
    QuadV3C4T2* quad = nullptr;
    if (m_batchNode != nullptr) {
        TDTextureAtlas* atlas = m_batchNode->getTextureAtlas();
        const unsigned int index = m_atlasIndex + particle->atlasIndex;
        if (index >= atlas->getCapacity()) {
            return;
        }
        quad = atlas->getQuads() + index;
    } else {
        if (m_quads == nullptr || m_particleIdx >= m_quads->getCapacity()) {
            return;
        }
        quad = m_quads->getQuads() + m_particleIdx;
    }

    tdColor4F c = particle->color;
    if (m_opacityModifyRGB) {
        // Premultiplies the colour while alpha stays as it is: (1, 0.5, 0, 0.5) becomes (0.5,
        // 0.25, 0, 0.5).
        c = tdColor4F{c.r * c.a, c.g * c.a, c.b * c.a, c.a};
    }
    auto byte = [](float component) {
        // Colours drift past 0..1 as particles age; the bytes keep their low eight bits.
        const float scaled = component * 255;
        // Converting a float outside the int range is undefined. The test is written negated so
        // that NaN, which fails both comparisons, also ends up as 0.
        if (!(scaled > -2147483648.0f && scaled < 2147483648.0f)) {
            return static_cast<GLubyte>(0);
        }
        // The step through int makes the wrap well defined: 1.1 scales to 280.5, truncates to 280
        // and is stored as 24.
        return static_cast<GLubyte>(static_cast<int>(scaled));
    };
    const tdColor4B colour{byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
    quad->bl.colors = quad->br.colors = quad->tl.colors = quad->tr.colors = colour;

    const float s = particle->size / 2;
    const float x = position.x;
    const float y = position.y;
    if (particle->rotation != 0) {
        // The sign flip makes positive degrees turn clockwise with y pointing up. At 90 degrees cr
        // is 0 and sr is -1, so the top left corner (-s, s) lands at (s, s).
        const float r = -particle->rotation * 0.017453292f;
        const float cr = std::cos(r);
        const float sr = std::sin(r);
        const float x1 = -s;
        const float y1 = -s;
        const float x2 = s;
        const float y2 = s;
        quad->bl.vertices.x = x1 * cr - y1 * sr + x;
        quad->bl.vertices.y = x1 * sr + y1 * cr + y;
        quad->br.vertices.x = x2 * cr - y1 * sr + x;
        quad->br.vertices.y = x2 * sr + y1 * cr + y;
        quad->tr.vertices.x = x2 * cr - y2 * sr + x;
        quad->tr.vertices.y = x2 * sr + y2 * cr + y;
        quad->tl.vertices.x = x1 * cr - y2 * sr + x;
        quad->tl.vertices.y = x1 * sr + y2 * cr + y;
    } else {
        quad->bl.vertices.x = x - s;
        quad->bl.vertices.y = y - s;
        quad->br.vertices.x = x + s;
        quad->br.vertices.y = y - s;
        quad->tl.vertices.x = x - s;
        quad->tl.vertices.y = y + s;
        quad->tr.vertices.x = x + s;
        quad->tr.vertices.y = y + s;
    }
}

void TDParticleSystemQuad::afterUpdate()
{
    // The quads changed in place: the atlas sends them to GL at the next draw.
    if (m_quads != nullptr) {
        m_quads->getQuads();
    }
}

void TDParticleSystemQuad::setBatchNode(ParticleBatchNode* batchNode)
{
    if (m_batchNode == batchNode) {
        return;
    }
    ParticleBatchNode* old = m_batchNode;
    TDParticleSystem::setBatchNode(batchNode);
    if (batchNode == nullptr) {
        // Fresh quads are zeroed, so setTexture() has to follow to give them texture coordinates.
        if (allocateQuads() && old != nullptr) {
            setTexture(old->getTexture());
        }
    } else if (old == nullptr) {
        TDTextureAtlas* atlas = batchNode->getTextureAtlas();
        if (m_quads != nullptr) {
            const QuadV3C4T2* own = m_quads->getQuads();
            for (unsigned int i = 0; i < m_totalParticles && m_atlasIndex + i < atlas->getCapacity(); ++i) {
                // Copying whole quads carries the texture coordinates into the shared atlas, where
                // writeParticleQuad() would never set them. It must happen before the system's own
                // atlas is released.
                atlas->updateQuad(own + i, m_atlasIndex + i);
            }
        }
        safeRelease(m_quads);
    }
}

void TDParticleSystemQuad::draw()
{
    if (m_texture == nullptr || m_quads == nullptr || m_pShaderProgram == nullptr) {
        return;
    }
    enableGLServerState(static_cast<unsigned int>(m_eGLServerState));
    m_pShaderProgram->use();
    // GL sets uniforms on the program in use, so use() has to come first.
    m_pShaderProgram->setBuiltinUniforms();
    setGLBlendFunc(m_blendFunc.src, m_blendFunc.dst);
    m_quads->drawQuadRange(m_particleIdx, 0);
}

}  // namespace tide
