#pragma once

#include "engine/core/TDNode.h"
#include "engine/core/TDTypes.h"

namespace tide {

class TDTexture2D;
class TDTextureAtlas;

// One texture atlas shared by several particle systems, each writing its quads from its own
// atlas index on (set with TDParticleSystem::setAtlasIndex before attaching it with
// setBatchNode); the node draws them all with one call. Main thread only.
class ParticleBatchNode : public TDNode {
public:
    // Autoreleased; null when the atlas cannot be made.
    static ParticleBatchNode* createWithTexture(TDTexture2D* texture, unsigned int capacity);

    ~ParticleBatchNode() override;

    bool initWithTexture(TDTexture2D* texture, unsigned int capacity);
    // Moves all four corners of quad index to (0, 0), so its slot draws nothing. Indices past
    // the atlas are ignored.
    void disableParticle(unsigned int index);
    void draw() override;

    TDTextureAtlas* getTextureAtlas() const { return m_textureAtlas; }
    TDTexture2D* getTexture() const;
    tdBlendFunc getBlendFunc() const { return m_blendFunc; }
    void setBlendFunc(tdBlendFunc blendFunc) { m_blendFunc = blendFunc; }

private:
    TDTextureAtlas* m_textureAtlas = nullptr;  // owned
    tdBlendFunc m_blendFunc = {GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
};

}  // namespace tide
