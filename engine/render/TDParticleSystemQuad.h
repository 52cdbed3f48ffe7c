#pragma once

#include "engine/render/TDParticleSystem.h"

namespace tide {

class TDTextureAtlas;

// The drawable particle system: a textured quad per particle slot, rewritten for the live
// particles at every update and drawn with one call. Attached to a ParticleBatchNode it
// writes into the batch node's atlas instead. Main thread only.
class TDParticleSystemQuad : public TDParticleSystem {
public:
    // Autoreleased, 150 particles; null on failure.
    static TDParticleSystemQuad* create();
    // A system set up from a property list's emitter keys (see setUpWithProperties);
    // autoreleased, or null (logged) when the file cannot be read or the total cannot be set.
    static TDParticleSystemQuad* createWithPropertyList(const char* fileName);

    TDParticleSystemQuad() = default;
    ~TDParticleSystemQuad() override;

    bool initWithTotalParticles(unsigned int total) override;
    // Growing past the allocation clears every live particle; any change restarts emission.
    // Past kMaxParticles, or out of memory, nothing changes (logged).
    void setTotalParticles(unsigned int total) override;
    // The whole texture.
    void setTexture(TDTexture2D* texture) override;
    void writeParticleQuad(Particle* particle, const TDPoint& position) override;
    void afterUpdate() override;
    void setBatchNode(ParticleBatchNode* batchNode) override;
    // The quads of the particles written by the last update, with one draw call.
    void draw() override;

    // rect in points, measured from the image's top-left corner.
    void setTextureWithRect(TDTexture2D* texture, const TDRect& rect);
    void setTexCoordsFromRect(const TDRect& rect);
    // The own quads (null while attached to a batch node).
    TDTextureAtlas* getQuadAtlas() const { return m_quads; }

private:
    // An atlas of totalParticles zeroed quads; false when it cannot be made.
    bool allocateQuads();

    TDTextureAtlas* m_quads = nullptr;  // owned: the quads, their vertex and index buffers
    TDRect m_texRect;                   // the region of the texture every quad shows
};

}  // namespace tide
