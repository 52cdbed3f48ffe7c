/*
 * Draws the quads of one shared texture atlas with a single draw call. initWithTexture makes the
 * atlas and chooses the blend factors and the shader, and draw uses all three, doing nothing while
 * the atlas, the shader or the quads are missing.
 */
#include "engine/render/ParticleBatchNode.h"

#include "engine/core/TDGLProgram.h"
#include "engine/core/TDGLStateCache.h"
#include "engine/core/TDShaderCache.h"
#include "engine/render/TDTexture2D.h"
#include "engine/render/TDTextureAtlas.h"

namespace tide {

ParticleBatchNode* ParticleBatchNode::createWithTexture(TDTexture2D* texture, unsigned int capacity)
{
    auto* node = new ParticleBatchNode();
    if (!node->initWithTexture(texture, capacity)) {
        node->release();
        return nullptr;
    }
    node->autorelease();
    return node;
}

ParticleBatchNode::~ParticleBatchNode()
{
    safeRelease(m_textureAtlas);
}

bool ParticleBatchNode::initWithTexture(TDTexture2D* texture, unsigned int capacity)
{
    auto* atlas = new TDTextureAtlas();
    if (!atlas->initWithTextureCapacity(texture, capacity)) {
        atlas->release();
        return false;
    }
    // The old atlas goes only after the new one is ready, so a failed call leaves the node as it
    // was.
    safeRelease(m_textureAtlas);
    m_textureAtlas = atlas;
    // Without premultiplied colours the blend must apply alpha itself: a texel of 1.0 at alpha 0.5
    // then adds 0.5, where the default GL_ONE would add 1.0.
    if (texture != nullptr && !texture->hasPremultipliedAlpha()) {
        m_blendFunc = tdBlendFunc{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
    }
    setShaderProgram(TDShaderCache::sharedShaderCache()->getProgram(kShaderPositionTextureColor));
    return true;
}

TDTexture2D* ParticleBatchNode::getTexture() const
{
    return m_textureAtlas != nullptr ? m_textureAtlas->getTexture() : nullptr;
}

void ParticleBatchNode::disableParticle(unsigned int index)
{
    if (m_textureAtlas == nullptr || index >= m_textureAtlas->getCapacity()) {
        return;
    }
    QuadV3C4T2& quad = m_textureAtlas->getQuads()[index];
    for (V3C4T2* v : {&quad.tl, &quad.bl, &quad.tr, &quad.br}) {
        v->vertices.x = 0;
        v->vertices.y = 0;
    }
}

void ParticleBatchNode::draw()
{
    if (m_textureAtlas == nullptr || m_pShaderProgram == nullptr || m_textureAtlas->getTotalQuads() == 0) {
        return;
    }
    enableGLServerState(static_cast<unsigned int>(m_eGLServerState));
    // The program must be current before its uniforms are set.
    m_pShaderProgram->use();
    m_pShaderProgram->setBuiltinUniforms();
    setGLBlendFunc(m_blendFunc.src, m_blendFunc.dst);
    m_textureAtlas->drawQuads();
}

}  // namespace tide
