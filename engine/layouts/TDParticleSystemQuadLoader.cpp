/*
 * Creates a particle system and passes the values read from its record to the matching setters.
 * Each apply method casts the node to TDParticleSystem, compares the property name and, when
 * either test fails, hands the call on to TDNodeLoader. Which method sees a property depends on
 * its stored type, so a name is tested just in the method for that type.
 */
#include "engine/layouts/TDParticleSystemQuadLoader.h"

#include "base/TDLog.h"
#include "engine/render/TDParticleSystemQuad.h"

namespace tide::extension {

// The system starts without emitter values from the record; those arrive later through the apply
// methods, one property at a time.
TDNode* TDParticleSystemQuadLoader::createNode(TDNode* /*parent*/, TDBReader* /*reader*/)
{
    return TDParticleSystemQuad::create();
}

// The value goes to the system as stored, with no range check here.
void TDParticleSystemQuadLoader::applyLabeledIntegerProperty(TDNode* node, TDNode* parent, const char* propertyName,
                                                             int value, TDBReader* reader)
{
    TDParticleSystem* system = dynamic_cast<TDParticleSystem*>(node);
    if (system != nullptr && isNamed(propertyName, "emitterMode")) {
        system->setEmitterMode(value);
    } else {
        TDNodeLoader::applyLabeledIntegerProperty(node, parent, propertyName, value, reader);
    }
}

// "posVar" is a plain point here, not a value with a variance, so it does not pass through
// applyFloatVarianceProperty.
void TDParticleSystemQuadLoader::applyPointProperty(TDNode* node, TDNode* parent, const char* propertyName,
                                                    const TDPoint& point, TDBReader* reader)
{
    TDParticleSystem* system = dynamic_cast<TDParticleSystem*>(node);
    if (system != nullptr && isNamed(propertyName, "posVar")) {
        system->setPosVar(point);
    } else if (system != nullptr && isNamed(propertyName, "gravity")) {
        system->setGravity(point);
    } else {
        TDNodeLoader::applyPointProperty(node, parent, propertyName, point, reader);
    }
}

// An unknown name must reach the base, which keeps unknown floats as custom properties instead of
// dropping them.
void TDParticleSystemQuadLoader::applyFloatProperty(TDNode* node, TDNode* parent, const char* propertyName, float value,
                                                    TDBReader* reader)
{
    TDParticleSystem* system = dynamic_cast<TDParticleSystem*>(node);
    if (system != nullptr && isNamed(propertyName, "emissionRate")) {
        system->setEmissionRate(value);
    } else if (system != nullptr && isNamed(propertyName, "duration")) {
        system->setDuration(value);
    } else {
        TDNodeLoader::applyFloatProperty(node, parent, propertyName, value, reader);
    }
}

void TDParticleSystemQuadLoader::applyIntegerProperty(TDNode* node, TDNode* parent, const char* propertyName, int value,
                                                      TDBReader* reader)
{
    TDParticleSystem* system = dynamic_cast<TDParticleSystem*>(node);
    if (system != nullptr && isNamed(propertyName, "totalParticles")) {
        // The setter takes an unsigned count, so a stored -1 would turn into 4294967295 with a
        // 32-bit unsigned int. The refused value also stays away from the base, which would
        // otherwise keep "totalParticles" as a custom property.
        if (value < 0) {
            logMessage("TDParticleSystemQuadLoader: a total of %d particles; the total stays", value);
        } else {
            system->setTotalParticles(static_cast<unsigned int>(value));
        }
    } else {
        TDNodeLoader::applyIntegerProperty(node, parent, propertyName, value, reader);
    }
}

void TDParticleSystemQuadLoader::applyFloatVarianceProperty(TDNode* node, TDNode* parent, const char* propertyName,
                                                            const TDBFloatPair& valueAndVariance, TDBReader* reader)
{
    if (TDParticleSystem* system = dynamic_cast<TDParticleSystem*>(node)) {
        // The names and their pairs of setters come from the table in TDParticleSystem, so a
        // property added there is loaded without a change here. The first entry with the name
        // takes both numbers: a stored (5, 2) sets the value to 5 and its variance to 2. When no
        // entry matches, the loop ends and the base gets the property.
        for (const TDParticleSystem::VarianceProperty& property : TDParticleSystem::varianceProperties()) {
            if (isNamed(propertyName, property.name)) {
                (system->*property.set)(valueAndVariance[0]);
                (system->*property.setVariance)(valueAndVariance[1]);
                return;
            }
        }
    }
    TDNodeLoader::applyFloatVarianceProperty(node, parent, propertyName, valueAndVariance, reader);
}

void TDParticleSystemQuadLoader::applyColorVarianceProperty(TDNode* node, TDNode* parent, const char* propertyName,
                                                            const TDBColorVariance& colorAndVariance, TDBReader* reader)
{
    // Element 0 is the colour and element 1 its variance, in the order that TDBColorVariance lays
    // down; swapping them would still compile.
    TDParticleSystem* system = dynamic_cast<TDParticleSystem*>(node);
    if (system != nullptr && isNamed(propertyName, "startColor")) {
        system->setStartColor(colorAndVariance[0]);
        system->setStartColorVar(colorAndVariance[1]);
    } else if (system != nullptr && isNamed(propertyName, "endColor")) {
        system->setEndColor(colorAndVariance[0]);
        system->setEndColorVar(colorAndVariance[1]);
    } else {
        TDNodeLoader::applyColorVarianceProperty(node, parent, propertyName, colorAndVariance, reader);
    }
}

void TDParticleSystemQuadLoader::applyBlendFuncProperty(TDNode* node, TDNode* parent, const char* propertyName,
                                                        const tdBlendFunc& blendFunc, TDBReader* reader)
{
    // The shared helper tests both the name and the node and returns false if it set nothing,
    // which is the one case where the base is called.
    if (!applyBlendFuncTo(node, propertyName, blendFunc)) {
        TDNodeLoader::applyBlendFuncProperty(node, parent, propertyName, blendFunc, reader);
    }
}

void TDParticleSystemQuadLoader::applyTextureProperty(TDNode* node, TDNode* parent, const char* propertyName,
                                                      TDTexture2D* texture, TDBReader* reader)
{
    // The name is compared here as well, so a texture stored under another name never replaces the
    // particle image.
    TDParticleSystem* system = dynamic_cast<TDParticleSystem*>(node);
    if (system != nullptr && isNamed(propertyName, "texture")) {
        system->setTexture(texture);
    } else {
        TDNodeLoader::applyTextureProperty(node, parent, propertyName, texture, reader);
    }
}

}  // namespace tide::extension
