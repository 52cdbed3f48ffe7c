/*
 * Simulates a particle emitter on the CPU. update() starts particles at the emission rate, then
 * ages and moves the live ones and passes each drawing position to writeParticleQuad(). Live
 * particles stay packed at the front of m_particles, so a birth appends and a death moves the last
 * one into the gap. initParticle() turns the emitter's values and variances into start values and
 * changes per second, which update() integrates. An init has to come first, as it allocates the
 * particles and schedules the update. In a batch, atlasIndex names a particle's quad and has to
 * stay unique within the array.
 */
#include "engine/render/TDParticleSystem.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "base/TDLog.h"
#include "engine/core/TDArray.h"
#include "engine/core/TDDictionary.h"
#include "engine/core/TDString.h"
#include "engine/render/ParticleBatchNode.h"
#include "engine/render/TDTexture2D.h"
#include "engine/render/TDTextureAtlas.h"
#include "engine/render/TDTextureCache.h"

namespace tide {

// A particle system's quads are drawn with one call over 16-bit indices.
const unsigned int TDParticleSystem::kMaxParticles = kTextureAtlasQuadsPerDraw;

namespace {

constexpr float kTDParticleSystemDegreesToRadians = 0.017453292f;
constexpr float kTDParticleSystemRadiansToDegrees = -57.29578f;  // turns the direction into a clockwise rotation

// A fresh random term in [-1, 1).
float randomMinus1To1()
{
    // Scaled for a RAND_MAX of 2^31 - 1: a draw of 0 gives -1 and one of 2^30 gives 0. A smaller
    // RAND_MAX would reach only the lower part of the range.
    return static_cast<float>(std::rand()) / 2147483648.0f * 2.0f - 1.0f;
}

float clamp01(float value)
{
    return value < 0 ? 0 : (value > 1 ? 1 : value);
}

}  // namespace

TDParticleSystem::~TDParticleSystem()
{
    delete[] m_particles;
    safeRelease(m_texture);
}

bool TDParticleSystem::init()
{
    return initWithTotalParticles(150);
}

bool TDParticleSystem::initWithTotalParticles(unsigned int total)
{
    if (total > kMaxParticles) {
        logMessage("TDParticleSystem: %u particles asked; at most %u can be drawn", total, kMaxParticles);
        return false;
    }
    // The trailing () zeroes the particles. A total of 0 still allocates one, so m_particles is
    // not null after a successful init.
    auto* particles = new (std::nothrow) Particle[total == 0 ? 1 : total]();
    if (particles == nullptr) {
        logMessage("TDParticleSystem: no memory for %u particles", total);
        return false;
    }
    // The old array goes only once the new one exists, so a failed second init leaves the system
    // as it was.
    delete[] m_particles;
    m_particles = particles;
    // The allocated count is kept apart because setTotalParticles() can lower the total and later
    // raise it again, up to this size.
    m_totalParticles = m_allocatedParticles = total;
    m_particleCount = 0;
    if (m_batchNode != nullptr) {
        for (unsigned int i = 0; i < m_totalParticles; ++i) {
            m_particles[i].atlasIndex = i;
        }
    }
    m_isActive = true;
    m_blendFunc = tdBlendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
    m_positionType = PositionTypeFree;
    m_emitterMode = EmitterModeGravity;
    m_isAutoRemoveOnFinish = false;
    scheduleUpdateWithPriority(1);
    return true;
}

TDPoint TDParticleSystem::currentPosition()
{
    switch (m_positionType) {
        case PositionTypeFree:
            return convertToWorldSpace(kPointZero);
        case PositionTypeRelative:
            return m_obPosition;
        default:
            return kPointZero;
    }
}

bool TDParticleSystem::addParticle()
{
    if (m_particleCount >= m_totalParticles) {
        return false;
    }
    initParticle(&m_particles[m_particleCount]);
    ++m_particleCount;
    return true;
}

// Overwrites what the slot's last particle left, except atlasIndex, which update() hands on at
// deaths, and the motion fields of the mode not in use. update() moves all live particles by the
// current mode, so the mode should be chosen before any are emitted.
void TDParticleSystem::initParticle(Particle* p)
{
    p->timeToLive = std::fmax(0.0f, m_life + m_lifeVar * randomMinus1To1());
    p->pos.x = m_sourcePosition.x + m_posVar.x * randomMinus1To1();
    p->pos.y = m_sourcePosition.y + m_posVar.y * randomMinus1To1();

    // Both ends are clamped before the difference is taken, so a channel arrives at its end value
    // as the life runs out: from 1 to 0 over 2 s is -0.5 per second.
    tdColor4F start;
    start.r = clamp01(m_startColor.r + m_startColorVar.r * randomMinus1To1());
    start.g = clamp01(m_startColor.g + m_startColorVar.g * randomMinus1To1());
    start.b = clamp01(m_startColor.b + m_startColorVar.b * randomMinus1To1());
    start.a = clamp01(m_startColor.a + m_startColorVar.a * randomMinus1To1());
    tdColor4F end;
    end.r = clamp01(m_endColor.r + m_endColorVar.r * randomMinus1To1());
    end.g = clamp01(m_endColor.g + m_endColorVar.g * randomMinus1To1());
    end.b = clamp01(m_endColor.b + m_endColorVar.b * randomMinus1To1());
    end.a = clamp01(m_endColor.a + m_endColorVar.a * randomMinus1To1());
    // A life of 0 makes the divisions by it infinite or NaN, but update() drops such a particle
    // before it reads any of the changes.
    const float life = p->timeToLive;
    p->color = start;
    p->deltaColor = tdColor4F{(end.r - start.r) / life, (end.g - start.g) / life, (end.b - start.b) / life,
                              (end.a - start.a) / life};

    const float startSize = std::fmax(0.0f, m_startSize + m_startSizeVar * randomMinus1To1());
    p->size = startSize;
    // The sentinel is compared before any variance is added, so with it the size stays at the
    // start size and the end variance has no effect.
    if (m_endSize == kParticleStartSizeEqualToEndSize) {
        p->deltaSize = 0;
    } else {
        const float endSize = std::fmax(0.0f, m_endSize + m_endSizeVar * randomMinus1To1());
        p->deltaSize = (endSize - startSize) / life;
    }

    const float startSpin = m_startSpin + m_startSpinVar * randomMinus1To1();
    const float endSpin = m_endSpin + m_endSpinVar * randomMinus1To1();
    p->rotation = startSpin;
    p->deltaRotation = (endSpin - startSpin) / life;

    // Records the same point as currentPosition() returns, so that update() can tell how far the
    // emitter has moved since the birth; the two have to change together. Grouped particles need
    // none, as update() does not read their startPos.
    if (m_positionType == PositionTypeFree) {
        p->startPos = convertToWorldSpace(kPointZero);
    } else if (m_positionType == PositionTypeRelative) {
        p->startPos = m_obPosition;
    }

    // Degrees, counted from the positive x axis: an angle of 90 at speed 100 gives a velocity of
    // about (0, 100).
    const float direction = (m_angle + m_angleVar * randomMinus1To1()) * kTDParticleSystemDegreesToRadians;
    if (m_emitterMode == EmitterModeGravity) {
        const float speed = m_speed + m_speedVar * randomMinus1To1();
        p->dir = TDPoint(std::cos(direction) * speed, std::sin(direction) * speed);
        p->radialAccel = m_radialAccel + m_radialAccelVar * randomMinus1To1();
        p->tangentialAccel = m_tangentialAccel + m_tangentialAccelVar * randomMinus1To1();
        // Replaces the start spin once, at birth: a velocity of (0, 100) gives -90 degrees. The
        // change from the two spins still applies afterwards, and the rotation does not follow the
        // velocity as it bends.
        if (m_rotationIsDir) {
            p->rotation = std::atan2(p->dir.y, p->dir.x) * kTDParticleSystemRadiansToDegrees;
        }
    } else {
        const float startRadius = m_startRadius + m_startRadiusVar * randomMinus1To1();
        const float endRadius = m_endRadius + m_endRadiusVar * randomMinus1To1();
        p->radius = startRadius;
        // The sentinel is looked for in the plain end radius, so the varied one drawn above goes
        // unused and the circle keeps its size.
        p->deltaRadius = m_endRadius == kParticleStartRadiusEqualToEndRadius ? 0 : (endRadius - startRadius) / life;
        p->angle = direction;
        p->degreesPerSecond =
            (m_rotatePerSecond + m_rotatePerSecondVar * randomMinus1To1()) * kTDParticleSystemDegreesToRadians;
    }
}

void TDParticleSystem::update(float dt)
{
    if (m_isActive && m_emissionRate != 0) {
        // Seconds between two births: 50 particles per second give 0.02.
        const float rate = 1.0f / m_emissionRate;
        // Time is not saved up while the system is full; otherwise the first free slots would be
        // filled by a burst.
        if (m_particleCount < m_totalParticles) {
            m_emitCounter += dt;
        }
        // What is left over carries into the next update: at 0.02 s per particle, a counter of
        // 0.05 starts two and keeps 0.01. The new particles are also moved by this same dt below.
        while (m_particleCount < m_totalParticles && m_emitCounter > rate) {
            addParticle();
            m_emitCounter -= rate;
        }
        // The clock runs only while emitting at a rate other than 0. The duration is tested after
        // the births, so the update that passes it still emits; with the default duration of 0,
        // the first positive step is also the last to emit.
        m_elapsed += dt;
        if (m_duration != kParticleDurationInfinity && m_duration < m_elapsed) {
            m_isActive = false;
            m_elapsed = m_duration;
            m_emitCounter = 0;
        }
    }

    m_particleIdx = 0;
    const TDPoint current = currentPosition();
    // Hidden particles neither age nor move, and go on from where they were once the node is
    // visible again. The emission above continues meanwhile until the system is full.
    if (m_bVisible) {
        while (m_particleIdx < m_particleCount) {
            Particle* p = &m_particles[m_particleIdx];
            p->timeToLive -= dt;
            if (p->timeToLive > 0) {
                if (m_emitterMode == EmitterModeGravity) {
                    TDPoint radial;
                    const float length = std::sqrt(p->pos.x * p->pos.x + p->pos.y * p->pos.y);
                    // pos / length is the unit vector pointing away from the node's origin, not
                    // from the source position. At the origin itself there is no such direction,
                    // and the division has to be skipped.
                    if (length != 0) {
                        radial = TDPoint(p->pos.x / length, p->pos.y / length);
                    }
                    // The outward vector turned a quarter counter-clockwise: (1, 0) becomes (0, 1)
                    // times the acceleration. It has to be worked out before radial is scaled on
                    // the next line, as it needs the unit vector.
                    TDPoint tangential(-radial.y * p->tangentialAccel, radial.x * p->tangentialAccel);
                    radial = TDPoint(radial.x * p->radialAccel, radial.y * p->radialAccel);
                    // The velocity changes first and the move uses the new one: from rest, under a
                    // gravity of -100 for 0.1 s, dir.y becomes -10 and pos.y falls by 1.
                    p->dir.x += (radial.x + tangential.x + m_gravity.x) * dt;
                    p->dir.y += (radial.y + tangential.y + m_gravity.y) * dt;
                    p->pos.x += p->dir.x * dt;
                    p->pos.y += p->dir.y * dt;
                } else {
                    // The position is rebuilt from angle and radius about the node's origin, so
                    // the source position and its variance no longer count after the first step.
                    // The minus signs put angle 0 on the left: radius 50 gives (-50, 0).
                    p->angle += p->degreesPerSecond * dt;
                    p->radius += p->deltaRadius * dt;
                    p->pos = TDPoint(-std::cos(p->angle) * p->radius, -std::sin(p->angle) * p->radius);
                }
                p->color.r += p->deltaColor.r * dt;
                p->color.g += p->deltaColor.g * dt;
                p->color.b += p->deltaColor.b * dt;
                p->color.a += p->deltaColor.a * dt;
                p->size = std::fmax(0.0f, p->size + p->deltaSize * dt);
                p->rotation += p->deltaRotation * dt;

                TDPoint position = p->pos;
                // Takes back the emitter's own movement since the birth, so that the particle does
                // not travel with it. For a free system moved from x 100 to 130, a particle at
                // pos.x 5 is drawn at 5 - 30 = -25, which is still 105 in the world. A relative
                // system measures the node's position in its parent, so its particles do follow
                // the parent's movement.
                if (m_positionType == PositionTypeFree || m_positionType == PositionTypeRelative) {
                    position = TDPoint(p->pos.x - (current.x - p->startPos.x), p->pos.y - (current.y - p->startPos.y));
                }
                // In a batch the node's position goes into the quad itself; its rotation and scale
                // are not applied here.
                if (m_batchNode != nullptr) {
                    position = TDPoint(position.x + m_obPosition.x, position.y + m_obPosition.y);
                }
                writeParticleQuad(p, position);
                ++m_particleIdx;
                continue;
            }
            // Dead: the last live particle takes its slot and is examined next.
            const unsigned int slot = p->atlasIndex;
            // slot had to be read before the copy below, which overwrites the particle p points
            // at.
            const unsigned int last = m_particleCount - 1;
            if (m_particleIdx != last) {
                m_particles[m_particleIdx] = m_particles[last];
            }
            // The moved particle keeps its own quad, and the dead one's number goes to the slot
            // now free, so no two share a number. If slot 1 with quad 1 dies among five, slot 1
            // takes over quad 4 and slot 4 gets quad 1 for the next birth.
            if (m_batchNode != nullptr) {
                m_batchNode->disableParticle(m_atlasIndex + slot);
                m_particles[last].atlasIndex = slot;
            }
            --m_particleCount;
            // Tested only at a death, so a system that has not emitted yet stays in place.
            // m_isActive is not consulted.
            if (m_particleCount == 0 && m_isAutoRemoveOnFinish) {
                unscheduleUpdate();
                // The parent may hold the last reference: nothing of this object is touched after.
                removeFromParentAndCleanup(true);
                return;
            }
        }
    }
    if (m_batchNode == nullptr) {
        afterUpdate();
    }
}

void TDParticleSystem::resetSystem()
{
    m_isActive = true;
    m_elapsed = 0;
    // The particles are only marked here and leave through the death path of update(), which also
    // disables their quads in a batch. As update() emits before it removes, a full system starts
    // its new particles one update later. m_emitCounter is kept.
    for (unsigned int i = 0; i < m_particleCount; ++i) {
        m_particles[i].timeToLive = 0;
    }
    m_particleIdx = m_particleCount;
}

void TDParticleSystem::setTexture(TDTexture2D* texture)
{
    if (m_texture != texture) {
        if (texture != nullptr) {
            texture->retain();
        }
        safeRelease(m_texture);
        m_texture = texture;
    }
    // Also runs for an unchanged texture, since an init may have reset the blend pair in the
    // meantime.
    updateBlendFunc();
}

void TDParticleSystem::updateBlendFunc()
{
    if (m_texture == nullptr) {
        return;
    }
    // Vertex colours are premultiplied only for the pair tested below with a premultiplied
    // texture; another pair is left as it was chosen. A pair switched to GL_SRC_ALPHA is not
    // switched back by a later premultiplied texture.
    m_opacityModifyRGB = false;
    if (m_blendFunc.src == GL_ONE && m_blendFunc.dst == GL_ONE_MINUS_SRC_ALPHA) {
        if (m_texture->hasPremultipliedAlpha()) {
            m_opacityModifyRGB = true;
        } else {
            m_blendFunc = tdBlendFunc{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
        }
    }
}

void TDParticleSystem::setBlendFunc(tdBlendFunc blendFunc)
{
    if (m_blendFunc.src != blendFunc.src || m_blendFunc.dst != blendFunc.dst) {
        m_blendFunc = blendFunc;
        updateBlendFunc();
    }
}

bool TDParticleSystem::isBlendAdditive()
{
    return m_blendFunc.src == GL_SRC_ALPHA && m_blendFunc.dst == GL_ONE;
}

void TDParticleSystem::setBlendAdditive(bool additive)
{
    if (additive) {
        m_blendFunc = tdBlendFunc{GL_SRC_ALPHA, GL_ONE};
        return;
    }
    // No texture counts as premultiplied, which gives the default pair; setTexture() adapts it
    // once there is one.
    const bool premultiplied = m_texture == nullptr || m_texture->hasPremultipliedAlpha();
    m_blendFunc = tdBlendFunc{static_cast<GLenum>(premultiplied ? GL_ONE : GL_SRC_ALPHA), GL_ONE_MINUS_SRC_ALPHA};
}

void TDParticleSystem::setBatchNode(ParticleBatchNode* batchNode)
{
    if (m_batchNode == batchNode) {
        return;
    }
    m_batchNode = batchNode;
    if (batchNode != nullptr) {
        // Deaths in an earlier batch may have shuffled the numbers, so they start again in slot
        // order, for live particles too.
        for (unsigned int i = 0; i < m_totalParticles; ++i) {
            m_particles[i].atlasIndex = i;
        }
    }
}

void TDParticleSystem::setTotalParticles(unsigned int total)
{
    // The base has no quads to grow: more than it allocated would run past its particles.
    if (total > m_allocatedParticles) {
        logMessage("TDParticleSystem: %u particles asked; %u allocated", total, m_allocatedParticles);
        return;
    }
    // A total below the live count removes nothing: births just wait until enough particles have
    // died.
    m_totalParticles = total;
}

// ---- set-up from a property list ----

namespace {

// A property-list number (the reader keeps numbers as their decimal text).
bool numberOf(TDObject* object, float& out)
{
    auto* text = dynamic_cast<TDString*>(object);
    if (text == nullptr || text->length() == 0) {
        return false;
    }
    char* end = nullptr;
    const double value = std::strtod(text->getCString(), &end);
    // The whole text has to be a number: "12" passes, while "12px" stops at the p and is refused.
    // The limit lies just under the largest float, about 3.4e38, so the cast below cannot
    // overflow.
    if (end == nullptr || *end != '\0' || !std::isfinite(value) || std::fabs(value) > 3.0e38) {
        return false;
    }
    out = static_cast<float>(value);
    return true;
}

// An array of exactly n numbers.
bool numbersOf(TDObject* object, float* out, unsigned int n)
{
    auto* array = dynamic_cast<TDArray*>(object);
    if (array == nullptr || array->count() != n) {
        return false;
    }
    // A failure part of the way leaves out partly written, so callers use it only when the result
    // is true.
    for (unsigned int i = 0; i < n; ++i) {
        if (!numberOf(array->objectAtIndex(i), out[i])) {
            return false;
        }
    }
    return true;
}

bool colourPairOf(TDObject* object, tdColor4F& colour, tdColor4F& variance)
{
    auto* array = dynamic_cast<TDArray*>(object);
    float c[4];
    float v[4];
    // Both arrays are read before either output is written, so a bad variance does not leave a new
    // colour behind.
    if (array == nullptr || array->count() != 2 || !numbersOf(array->objectAtIndex(0), c, 4) ||
        !numbersOf(array->objectAtIndex(1), v, 4)) {
        return false;
    }
    colour = tdColor4F{c[0], c[1], c[2], c[3]};
    variance = tdColor4F{v[0], v[1], v[2], v[3]};
    return true;
}

bool wholeNumberIn(float value, float low, float high)
{
    // Callers cast the value to an integer type afterwards; this makes sure the cast loses
    // nothing.
    return value >= low && value <= high && std::floor(value) == value;
}

}  // namespace

const std::vector<TDParticleSystem::VarianceProperty>& TDParticleSystem::varianceProperties()
{
    // Built at the first call and shared by all systems. The setters are virtual, so a call
    // through these pointers still reaches a subclass's override.
    static const std::vector<VarianceProperty> properties = {
        {"life", &TDParticleSystem::setLife, &TDParticleSystem::setLifeVar},
        {"startSize", &TDParticleSystem::setStartSize, &TDParticleSystem::setStartSizeVar},
        {"endSize", &TDParticleSystem::setEndSize, &TDParticleSystem::setEndSizeVar},
        {"startSpin", &TDParticleSystem::setStartSpin, &TDParticleSystem::setStartSpinVar},
        {"endSpin", &TDParticleSystem::setEndSpin, &TDParticleSystem::setEndSpinVar},
        {"angle", &TDParticleSystem::setAngle, &TDParticleSystem::setAngleVar},
        {"speed", &TDParticleSystem::setSpeed, &TDParticleSystem::setSpeedVar},
        {"tangentialAccel", &TDParticleSystem::setTangentialAccel, &TDParticleSystem::setTangentialAccelVar},
        {"radialAccel", &TDParticleSystem::setRadialAccel, &TDParticleSystem::setRadialAccelVar},
        {"startRadius", &TDParticleSystem::setStartRadius, &TDParticleSystem::setStartRadiusVar},
        {"endRadius", &TDParticleSystem::setEndRadius, &TDParticleSystem::setEndRadiusVar},
        {"rotatePerSecond", &TDParticleSystem::setRotatePerSecond, &TDParticleSystem::setRotatePerSecondVar},
    };
    return properties;
}

// Expects an init to have run, because the base accepts a total only up to the particles
// allocated. Keys that are absent leave their properties unchanged.
bool TDParticleSystem::setUpWithProperties(TDDictionary* properties)
{
    // The lookups below go by string key, so a dictionary keyed by integers is turned away.
    if (properties == nullptr || properties->keyType() == TDDictionary::KeyType::Int) {
        logMessage("TDParticleSystem: no emitter properties");
        return false;
    }
    auto skip = [](const char* key) { logMessage("TDParticleSystem: property %s has the wrong form; skipped", key); };
    auto has = [properties](const char* key) { return properties->objectForKey(key) != nullptr; };
    // From here on only totalParticles can make the result false; another bad value is skipped and
    // the rest still applies.
    bool ok = true;

    float value = 0;
    if (has("emitterMode")) {
        if (numberOf(properties->objectForKey("emitterMode"), value) && wholeNumberIn(value, 0, 1)) {
            setEmitterMode(static_cast<int>(value));
        } else {
            skip("emitterMode");
        }
    }
    if (has("totalParticles")) {
        if (numberOf(properties->objectForKey("totalParticles"), value) &&
            wholeNumberIn(value, 0, static_cast<float>(kMaxParticles))) {
            const auto total = static_cast<unsigned int>(value);
            setTotalParticles(total);
            // The setter reports a refusal only to the log, so the total is read back: with 150
            // allocated, asking for 200 leaves the old total and gives false. An override that can
            // grow would pass.
            ok = getTotalParticles() == total;
        } else {
            skip("totalParticles");
            ok = false;
        }
    }
    struct PointKey {
        const char* key;
        void (TDParticleSystem::*set)(const TDPoint&);
    };
    for (const PointKey& entry :
         {PointKey{"posVar", &TDParticleSystem::setPosVar}, PointKey{"gravity", &TDParticleSystem::setGravity}}) {
        float xy[2];
        if (!has(entry.key)) {
            continue;
        }
        if (numbersOf(properties->objectForKey(entry.key), xy, 2)) {
            (this->*entry.set)(TDPoint(xy[0], xy[1]));
        } else {
            skip(entry.key);
        }
    }
    struct FloatKey {
        const char* key;
        void (TDParticleSystem::*set)(float);
    };
    for (const FloatKey& entry : {FloatKey{"emissionRate", &TDParticleSystem::setEmissionRate},
                                  FloatKey{"duration", &TDParticleSystem::setDuration}}) {
        if (!has(entry.key)) {
            continue;
        }
        if (numberOf(properties->objectForKey(entry.key), value)) {
            (this->*entry.set)(value);
        } else {
            skip(entry.key);
        }
    }
    for (const VarianceProperty& entry : varianceProperties()) {
        float pair[2];
        if (!has(entry.name)) {
            continue;
        }
        // Both numbers have to parse before either setter runs, so a value is not applied without
        // its variance.
        if (numbersOf(properties->objectForKey(entry.name), pair, 2)) {
            (this->*entry.set)(pair[0]);
            (this->*entry.setVariance)(pair[1]);
        } else {
            skip(entry.name);
        }
    }
    struct ColourKey {
        const char* key;
        void (TDParticleSystem::*set)(const tdColor4F&);
        void (TDParticleSystem::*setVar)(const tdColor4F&);
    };
    for (const ColourKey& entry :
         {ColourKey{"startColor", &TDParticleSystem::setStartColor, &TDParticleSystem::setStartColorVar},
          ColourKey{"endColor", &TDParticleSystem::setEndColor, &TDParticleSystem::setEndColorVar}}) {
        tdColor4F colour;
        tdColor4F variance;
        if (!has(entry.key)) {
            continue;
        }
        if (colourPairOf(properties->objectForKey(entry.key), colour, variance)) {
            (this->*entry.set)(colour);
            (this->*entry.setVar)(variance);
        } else {
            skip(entry.key);
        }
    }
    if (has("blendFunc")) {
        float pair[2];
        if (numbersOf(properties->objectForKey("blendFunc"), pair, 2) && wholeNumberIn(pair[0], 0, 65535) &&
            wholeNumberIn(pair[1], 0, 65535)) {
            // The numbers are the GL constants themselves: 770 and 771 are GL_SRC_ALPHA and
            // GL_ONE_MINUS_SRC_ALPHA. This comes before the texture so that setTexture() can adapt
            // the pair to the image it loads.
            setBlendFunc(tdBlendFunc{static_cast<GLenum>(pair[0]), static_cast<GLenum>(pair[1])});
        } else {
            skip("blendFunc");
        }
    }
    if (has("texture")) {
        auto* name = dynamic_cast<TDString*>(properties->objectForKey("texture"));
        TDTexture2D* texture = name != nullptr && name->length() > 0
                                   ? TDTextureCache::sharedTextureCache()->addImage(name->getCString())
                                   : nullptr;
        // A texture that cannot be had leaves the present one in place and does not make the
        // result false.
        if (texture != nullptr) {
            setTexture(texture);
        } else {
            logMessage("TDParticleSystem: no texture %s", name != nullptr ? name->getCString() : "(not a name)");
        }
    }
    return ok;
}

}  // namespace tide
