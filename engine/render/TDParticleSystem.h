#pragma once

#include <vector>

#include "engine/core/TDNode.h"
#include "engine/core/TDTypes.h"
#include "engine/render/TDTextureProtocol.h"

namespace tide {

class ParticleBatchNode;
class TDDictionary;
class TDTexture2D;

// Sentinels: a duration that never ends, an end size or end radius equal to the start.
constexpr float kParticleDurationInfinity = -1;
constexpr float kParticleStartSizeEqualToEndSize = -1;
constexpr float kParticleStartRadiusEqualToEndRadius = -1;

// One particle. Both motion modes' fields are always present.
struct Particle {
    TDPoint pos;
    TDPoint startPos;
    tdColor4F color;
    tdColor4F deltaColor;  // per second
    float size;
    float deltaSize;
    float rotation;  // degrees
    float deltaRotation;
    float timeToLive;
    unsigned int atlasIndex;
    // gravity mode
    TDPoint dir;  // velocity
    float radialAccel;
    float tangentialAccel;
    // radius mode
    float angle;             // radians
    float degreesPerSecond;  // radians per second, despite the name
    float radius;
    float deltaRadius;
};

// A node that emits, moves, ages and removes particles from its emitter properties, each
// new particle drawn with its own random variance (the C library's rand). Two motion modes:
// gravity (velocity under gravity with radial and tangential acceleration) and radius
// (circling the source). Live particles fill slots 0 .. count - 1. Drawing is the
// subclass's (TDParticleSystemQuad). The update is scheduled at priority 1 and runs while
// the node is in the running scene. Main thread only.
class TDParticleSystem : public TDNode, public TDTextureProtocol {
public:
    enum PositionType { PositionTypeFree = 0, PositionTypeRelative = 1, PositionTypeGrouped = 2 };
    enum EmitterMode { EmitterModeGravity = 0, EmitterModeRadius = 1 };
    // Capacity limit: a quad per particle, addressed by 16-bit indices.
    static const unsigned int kMaxParticles;

    TDParticleSystem() = default;
    ~TDParticleSystem() override;

    // 150 particles.
    bool init() override;
    // Emission, motion and removal for one time step (seconds).
    void update(float dt) override;

    virtual ParticleBatchNode* getBatchNode() { return m_batchNode; }
    virtual void setBatchNode(ParticleBatchNode* batchNode);
    virtual unsigned int getAtlasIndex() { return m_atlasIndex; }
    virtual void setAtlasIndex(unsigned int index) { m_atlasIndex = index; }
    virtual unsigned int getParticleCount() { return m_particleCount; }
    virtual float getDuration() { return m_duration; }
    virtual void setDuration(float duration) { m_duration = duration; }
    virtual const TDPoint& getSourcePosition() { return m_sourcePosition; }
    virtual void setSourcePosition(const TDPoint& position) { m_sourcePosition = position; }
    virtual const TDPoint& getPosVar() { return m_posVar; }
    virtual void setPosVar(const TDPoint& posVar) { m_posVar = posVar; }
    virtual float getLife() { return m_life; }
    virtual void setLife(float life) { m_life = life; }
    virtual float getLifeVar() { return m_lifeVar; }
    virtual void setLifeVar(float lifeVar) { m_lifeVar = lifeVar; }
    virtual float getAngle() { return m_angle; }
    virtual void setAngle(float angle) { m_angle = angle; }
    virtual float getAngleVar() { return m_angleVar; }
    virtual void setAngleVar(float angleVar) { m_angleVar = angleVar; }
    virtual const TDPoint& getGravity() { return m_gravity; }
    virtual void setGravity(const TDPoint& gravity) { m_gravity = gravity; }
    virtual float getSpeed() { return m_speed; }
    virtual void setSpeed(float speed) { m_speed = speed; }
    virtual float getSpeedVar() { return m_speedVar; }
    virtual void setSpeedVar(float speedVar) { m_speedVar = speedVar; }
    virtual float getTangentialAccel() { return m_tangentialAccel; }
    virtual void setTangentialAccel(float accel) { m_tangentialAccel = accel; }
    virtual float getTangentialAccelVar() { return m_tangentialAccelVar; }
    virtual void setTangentialAccelVar(float accelVar) { m_tangentialAccelVar = accelVar; }
    virtual float getRadialAccel() { return m_radialAccel; }
    virtual void setRadialAccel(float accel) { m_radialAccel = accel; }
    virtual float getRadialAccelVar() { return m_radialAccelVar; }
    virtual void setRadialAccelVar(float accelVar) { m_radialAccelVar = accelVar; }
    virtual bool getRotationIsDir() { return m_rotationIsDir; }
    virtual void setRotationIsDir(bool rotationIsDir) { m_rotationIsDir = rotationIsDir; }
    virtual float getStartRadius() { return m_startRadius; }
    virtual void setStartRadius(float radius) { m_startRadius = radius; }
    virtual float getStartRadiusVar() { return m_startRadiusVar; }
    virtual void setStartRadiusVar(float radiusVar) { m_startRadiusVar = radiusVar; }
    virtual float getEndRadius() { return m_endRadius; }
    virtual void setEndRadius(float radius) { m_endRadius = radius; }
    virtual float getEndRadiusVar() { return m_endRadiusVar; }
    virtual void setEndRadiusVar(float radiusVar) { m_endRadiusVar = radiusVar; }
    virtual float getRotatePerSecond() { return m_rotatePerSecond; }
    virtual void setRotatePerSecond(float degrees) { m_rotatePerSecond = degrees; }
    virtual float getRotatePerSecondVar() { return m_rotatePerSecondVar; }
    virtual void setRotatePerSecondVar(float degreesVar) { m_rotatePerSecondVar = degreesVar; }
    virtual bool isActive() { return m_isActive; }
    // The pair is GL_SRC_ALPHA / GL_ONE.
    virtual bool isBlendAdditive();
    virtual void setBlendAdditive(bool additive);
    virtual float getStartSize() { return m_startSize; }
    virtual void setStartSize(float size) { m_startSize = size; }
    virtual float getStartSizeVar() { return m_startSizeVar; }
    virtual void setStartSizeVar(float sizeVar) { m_startSizeVar = sizeVar; }
    virtual float getEndSize() { return m_endSize; }
    virtual void setEndSize(float size) { m_endSize = size; }
    virtual float getEndSizeVar() { return m_endSizeVar; }
    virtual void setEndSizeVar(float sizeVar) { m_endSizeVar = sizeVar; }
    virtual const tdColor4F& getStartColor() { return m_startColor; }
    virtual void setStartColor(const tdColor4F& color) { m_startColor = color; }
    virtual const tdColor4F& getStartColorVar() { return m_startColorVar; }
    virtual void setStartColorVar(const tdColor4F& color) { m_startColorVar = color; }
    virtual const tdColor4F& getEndColor() { return m_endColor; }
    virtual void setEndColor(const tdColor4F& color) { m_endColor = color; }
    virtual const tdColor4F& getEndColorVar() { return m_endColorVar; }
    virtual void setEndColorVar(const tdColor4F& color) { m_endColorVar = color; }
    virtual float getStartSpin() { return m_startSpin; }
    virtual void setStartSpin(float spin) { m_startSpin = spin; }
    virtual float getStartSpinVar() { return m_startSpinVar; }
    virtual void setStartSpinVar(float spinVar) { m_startSpinVar = spinVar; }
    virtual float getEndSpin() { return m_endSpin; }
    virtual void setEndSpin(float spin) { m_endSpin = spin; }
    virtual float getEndSpinVar() { return m_endSpinVar; }
    virtual void setEndSpinVar(float spinVar) { m_endSpinVar = spinVar; }
    virtual float getEmissionRate() { return m_emissionRate; }
    virtual void setEmissionRate(float rate) { m_emissionRate = rate; }
    virtual unsigned int getTotalParticles() { return m_totalParticles; }
    // Not past the particles allocated (logged).
    virtual void setTotalParticles(unsigned int total);
    TDTexture2D* getTexture() override { return m_texture; }
    // A different texture is retained (the old released) and the blend function adapted.
    void setTexture(TDTexture2D* texture) override;
    tdBlendFunc getBlendFunc() override { return m_blendFunc; }
    void setBlendFunc(tdBlendFunc blendFunc) override;
    virtual bool getOpacityModifyRGB() { return m_opacityModifyRGB; }
    virtual void setOpacityModifyRGB(bool modify) { m_opacityModifyRGB = modify; }
    virtual int getPositionType() { return m_positionType; }
    virtual void setPositionType(int type) { m_positionType = type; }
    virtual bool isAutoRemoveOnFinish() { return m_isAutoRemoveOnFinish; }
    virtual void setAutoRemoveOnFinish(bool autoRemove) { m_isAutoRemoveOnFinish = autoRemove; }
    virtual int getEmitterMode() { return m_emitterMode; }
    virtual void setEmitterMode(int mode) { m_emitterMode = mode; }
    // n zeroed particles, emitting, scheduled. False (logged) past kMaxParticles or when
    // memory runs out; the caller then releases the system.
    virtual bool initWithTotalParticles(unsigned int total);
    // The drawing hooks of a subclass: one live particle at its drawing position, and the
    // end of an update (without a batch node).
    virtual void writeParticleQuad(Particle* particle, const TDPoint& position) {}
    virtual void afterUpdate() {}
    virtual void updateWithZeroTime() { update(0); }
    // Premultiplied textures keep GL_ONE / GL_ONE_MINUS_SRC_ALPHA and premultiply vertex
    // colours; other textures switch that pair to GL_SRC_ALPHA / GL_ONE_MINUS_SRC_ALPHA.
    virtual void updateBlendFunc();

    // Starts the next particle in the free slot; false when the system is full.
    bool addParticle();
    void initParticle(Particle* particle);
    // Emits again from the start; every live particle dies at the next update.
    void resetSystem();

    // An emitter property that is a value and its variance, by its property-list (and layout) name.
    struct VarianceProperty {
        const char* name;
        void (TDParticleSystem::*set)(float);
        void (TDParticleSystem::*setVariance)(float);
    };
    // Every one of them: "life", "startSize", "endSize", "startSpin", "endSpin", "angle",
    // "speed", "tangentialAccel", "radialAccel", "startRadius", "endRadius", "rotatePerSecond".
    static const std::vector<VarianceProperty>& varianceProperties();

    // Applies a property list's emitter keys (the layout keys; a value with a variance is
    // a [value, variance] array, a point [x, y], a colour with variance two [r, g, b, a]
    // arrays, a blend function [source, destination], a texture its file name). A key whose
    // value has the wrong shape is logged and skipped. False when the total cannot be set.
    bool setUpWithProperties(TDDictionary* properties);

    unsigned int getAllocatedParticles() const { return m_allocatedParticles; }
    unsigned int getParticleIdx() const { return m_particleIdx; }
    float getElapsed() const { return m_elapsed; }
    float getEmitCounter() const { return m_emitCounter; }
    // The live particles (slots 0 .. count - 1).
    const Particle* getParticles() const { return m_particles; }

protected:
    // The current position from which particles are measured: free -> the node's origin in
    // world space, relative -> the node's position, grouped -> (0, 0).
    TDPoint currentPosition();

    float m_elapsed = 0;
    TDPoint m_gravity;
    float m_speed = 0;
    float m_speedVar = 0;
    float m_tangentialAccel = 0;
    float m_tangentialAccelVar = 0;
    float m_radialAccel = 0;
    float m_radialAccelVar = 0;
    bool m_rotationIsDir = false;
    float m_startRadius = 0;
    float m_startRadiusVar = 0;
    float m_endRadius = 0;
    float m_endRadiusVar = 0;
    float m_rotatePerSecond = 0;
    float m_rotatePerSecondVar = 0;
    Particle* m_particles = nullptr;  // owned, m_allocatedParticles entries
    float m_emitCounter = 0;
    unsigned int m_particleIdx = 0;
    ParticleBatchNode* m_batchNode = nullptr;  // borrowed
    unsigned int m_atlasIndex = 0;
    unsigned int m_allocatedParticles = 0;
    bool m_isActive = true;
    unsigned int m_particleCount = 0;
    float m_duration = 0;
    TDPoint m_sourcePosition;
    TDPoint m_posVar;
    float m_life = 0;
    float m_lifeVar = 0;
    float m_angle = 0;
    float m_angleVar = 0;
    float m_startSize = 0;
    float m_startSizeVar = 0;
    float m_endSize = 0;
    float m_endSizeVar = 0;
    tdColor4F m_startColor = {0, 0, 0, 0};
    tdColor4F m_startColorVar = {0, 0, 0, 0};
    tdColor4F m_endColor = {0, 0, 0, 0};
    tdColor4F m_endColorVar = {0, 0, 0, 0};
    float m_startSpin = 0;
    float m_startSpinVar = 0;
    float m_endSpin = 0;
    float m_endSpinVar = 0;
    float m_emissionRate = 0;
    unsigned int m_totalParticles = 0;
    TDTexture2D* m_texture = nullptr;  // retained
    tdBlendFunc m_blendFunc = {GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
    bool m_opacityModifyRGB = false;
    int m_positionType = PositionTypeFree;
    bool m_isAutoRemoveOnFinish = false;
    int m_emitterMode = EmitterModeGravity;
};

}  // namespace tide
