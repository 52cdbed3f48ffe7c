/*
 * Declares the loader that turns a particle record into a node, by overriding createNode and the
 * apply step of each property type that an emitter uses. The read operations are inherited
 * unchanged, so the stream is consumed in the same way as for a plain node. Names that an override
 * does not know go on to the base.
 */
#pragma once

#include "engine/layouts/TDNodeLoader.h"

namespace tide::extension {

// Loader of "TDParticleSystemQuad" records: an empty particle system given its emitter
// properties; a value with a variance sets both.
class TDParticleSystemQuadLoader : public TDNodeLoader {
public:
    static TDParticleSystemQuadLoader* create() { return createLoader<TDParticleSystemQuadLoader>(); }

protected:
    TDNode* createNode(TDNode* parent, TDBReader* reader) override;
    void applyLabeledIntegerProperty(TDNode* node, TDNode* parent, const char* propertyName, int value,
                                     TDBReader* reader) override;
    void applyPointProperty(TDNode* node, TDNode* parent, const char* propertyName, const TDPoint& point,
                            TDBReader* reader) override;
    void applyFloatProperty(TDNode* node, TDNode* parent, const char* propertyName, float value,
                            TDBReader* reader) override;
    // A negative total is refused (logged).
    void applyIntegerProperty(TDNode* node, TDNode* parent, const char* propertyName, int value,
                              TDBReader* reader) override;
    // Takes the emitter values that have a random spread, looked up by name in a table of the
    // particle system.
    void applyFloatVarianceProperty(TDNode* node, TDNode* parent, const char* propertyName,
                                    const TDBFloatPair& valueAndVariance, TDBReader* reader) override;
    // Handles "startColor" and "endColor"; each sets a colour and its variance together.
    void applyColorVarianceProperty(TDNode* node, TDNode* parent, const char* propertyName,
                                    const TDBColorVariance& colorAndVariance, TDBReader* reader) override;
    // Relies on applyBlendFuncTo, which other drawn nodes' loaders can use too.
    void applyBlendFuncProperty(TDNode* node, TDNode* parent, const char* propertyName, const tdBlendFunc& blendFunc,
                                TDBReader* reader) override;
    void applyTextureProperty(TDNode* node, TDNode* parent, const char* propertyName, TDTexture2D* texture,
                              TDBReader* reader) override;
};

}  // namespace tide::extension
