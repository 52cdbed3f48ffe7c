/*
 * Checks how a particle emitter makes, moves, removes and draws its particles, with time stepped
 * by hand so that counts and positions can be worked out beforehand. A test takes an emitter from
 * the fixture, changes its settings and calls step(), which runs one update; the update emits what
 * is due, moves the living particles and passes their places to the overridden quad writer, where
 * they are recorded. The tests then read particle slots, recorded places, vertex quads or screen
 * pixels. Emitter values are set before the first step in which they should count.
 */
#include "engine/render/TDParticleSystem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/core/TDScene.h"
#include "engine/render/ParticleBatchNode.h"
#include "engine/render/TDParticleSystemQuad.h"
#include "engine/render/TDTexture2D.h"
#include "engine/render/TDTextureAtlas.h"
#include "engine/render/TDTextureCache.h"
#include "tests/render/SpriteTestSupport.h"
#include "tests/support/FileSandbox.h"
#include "tests/support/LogCapture.h"

namespace tide {
namespace {

// A quad system that shows its particle slots and records where each update drew them.
class ProbedSystem : public TDParticleSystemQuad {
public:
    // Gives an autoreleased system, or null when the total is refused. A refused object still
    // holds the reference that new gave it, so that is released first.
    static ProbedSystem* create(unsigned int total)
    {
        auto* system = new ProbedSystem();
        if (!system->initWithTotalParticles(total)) {
            system->release();
            return nullptr;
        }
        system->autorelease();
        // Time is stepped by hand here, never by the director's clock.
        system->unscheduleUpdate();
        return system;
    }
    void writeParticleQuad(Particle* particle, const TDPoint& position) override
    {
        written.push_back(position);
        TDParticleSystemQuad::writeParticleQuad(particle, position);
    }
    // No range check is made: i must lie within the allocated particles. Slots from
    // getParticleCount() upwards hold no living particle.
    Particle& slot(unsigned int i) { return m_particles[i]; }
    // Valid only while the system has its own atlas; with a batch node attached getQuadAtlas() is
    // null.
    const QuadV3C4T2& quad(unsigned int i) { return getQuadAtlas()->getQuads()[i]; }
    void step(float dt)
    {
        written.clear();
        update(dt);
    }

    std::vector<TDPoint> written;
};

class TDParticleSystemTest : public test::SceneTest {
protected:
    // 8 x 8 opaque white, not premultiplied.
    static TDTexture2D* white(int width = 8, int height = 8)
    {
        return test::textureFromPixels(std::vector<uint8_t>(static_cast<size_t>(width * height * 4), 255), width,
                                       height);
    }
    // A plain emitter: fixed values, no variance, living long.
    static ProbedSystem* emitter(unsigned int total = 150)
    {
        ProbedSystem* system = ProbedSystem::create(total);
        system->setLife(10);
        system->setStartSize(10);
        system->setEndSize(kParticleStartSizeEqualToEndSize);
        system->setStartColor(tdColor4F{1, 0, 0, 1});
        system->setEndColor(tdColor4F{1, 0, 0, 1});
        // Duration is 0 unless set, and the system would then stop after its first update.
        system->setDuration(kParticleDurationInfinity);
        system->setTexture(white());
        return system;
    }

    test::FileSandbox m_sandbox;
};

TEST_F(TDParticleSystemTest, EmissionOwesTimeAndStopsWithTheDuration)
{
    ProbedSystem* system = emitter();
    // A particle is due every 1 / 10 = 0.1 s. A step of 0.25 s holds two of these, and the
    // remaining 0.05 s stays in the emit counter for the next update.
    system->setEmissionRate(10);
    system->step(0.25f);
    EXPECT_EQ(system->getParticleCount(), 2u);
    EXPECT_NEAR(system->getEmitCounter(), 0.05f, 1e-6);

    // Owed time equal to the rate emits nothing: the test is strictly greater.
    ProbedSystem* exact = emitter();
    // 1 / 4 and 0.25 are both exact in binary floating point, so the comparison really is between
    // equal values.
    exact->setEmissionRate(4);
    exact->step(0.25f);
    EXPECT_EQ(exact->getParticleCount(), 0u);

    // Duration 0 (as created) stops after the first frame's particles; -1 never stops.
    ProbedSystem* once = ProbedSystem::create(150);
    once->setLife(10);
    once->setEmissionRate(10);
    once->step(0.25f);
    EXPECT_EQ(once->getParticleCount(), 2u);
    EXPECT_FALSE(once->isActive());
    EXPECT_FLOAT_EQ(once->getElapsed(), 0);
    once->step(1);
    EXPECT_EQ(once->getParticleCount(), 2u);
    // The longer life goes to particles made from now on. 50 steps of 0.5 s at 10 a second make
    // 250 due, well above the total of 150, so the count must stop at the limit.
    system->setLife(1000);
    for (int i = 0; i < 50; ++i) {
        system->step(0.5f);
    }
    EXPECT_TRUE(system->isActive());
    // Never past the total.
    EXPECT_EQ(system->getParticleCount(), 150u);

    // An invisible system still emits but moves and writes nothing.
    ProbedSystem* hidden = emitter();
    hidden->setEmissionRate(10);
    hidden->setVisible(false);
    hidden->step(0.35f);
    EXPECT_EQ(hidden->getParticleCount(), 3u);
    EXPECT_TRUE(hidden->written.empty());
    EXPECT_EQ(hidden->getParticleIdx(), 0u);
}

TEST_F(TDParticleSystemTest, ParticlesAgeDieAndTheLastTakesADeadOnesSlot)
{
    ProbedSystem* system = emitter();
    system->setLife(0);
    system->setEmissionRate(10);
    system->step(0.25f);
    // Life 0: made and removed in the same update.
    EXPECT_EQ(system->getParticleCount(), 0u);

    system = emitter();
    system->setEmissionRate(10);
    system->step(0.35f);
    ASSERT_EQ(system->getParticleCount(), 3u);
    system->slot(0).pos = TDPoint(1, 0);
    system->slot(1).pos = TDPoint(2, 0);
    system->slot(2).pos = TDPoint(3, 0);
    // Less than the coming step of 0.1 s, so the middle particle dies in it while its neighbours
    // have nearly 10 s left.
    system->slot(1).timeToLive = 0.01f;
    system->setEmissionRate(0);
    system->step(0.1f);
    ASSERT_EQ(system->getParticleCount(), 2u);
    // The particle from slot 2 now fills slot 1. Living particles thus stay packed at the front,
    // and slot order is not age order.
    EXPECT_FLOAT_EQ(system->slot(1).pos.x, 3);
    // The moved particle was updated in the same pass: both survivors were written.
    EXPECT_EQ(system->written.size(), 2u);
    EXPECT_EQ(system->getParticleIdx(), 2u);

    // A reset kills them all at the next update and emits afresh.
    system->resetSystem();
    system->step(0);
    EXPECT_EQ(system->getParticleCount(), 0u);
}

TEST_F(TDParticleSystemTest, GravityModeMovesByVelocityGravityAndBothAccelerations)
{
    ProbedSystem* system = emitter();
    system->setEmissionRate(1000);
    system->setTotalParticles(1);
    // The particle starts at (10, 0), which gives the radial direction (1, 0); a start at (0, 0)
    // would give no direction to push along.
    system->setSourcePosition(TDPoint(10, 0));
    system->setAngle(90);
    system->setSpeed(10);
    system->setGravity(TDPoint(0, -10));
    system->setRadialAccel(5);
    system->setTangentialAccel(2);
    system->step(0.01f);
    ASSERT_EQ(system->getParticleCount(), 1u);
    Particle& p = system->slot(0);
    // The first frame moves it too: radial (1, 0) x 5, tangential (0, 1) x 2, gravity.
    const float dt = 0.01f;
    // The factor turns degrees into radians. With cos 90 close to 0, vx is 5 x 0.01 = 0.05, and vy
    // is 10 - 8 x 0.01 = 9.92.
    const float vx = std::cos(90 * 0.017453292f) * 10 + 5 * dt;
    const float vy = 10 + (2 - 10) * dt;
    EXPECT_NEAR(p.dir.x, vx, 1e-4);
    EXPECT_NEAR(p.dir.y, vy, 1e-4);
    // The position moves by the velocity already changed in this step: y is 9.92 x 0.01 = 0.0992.
    // Moving by the old velocity would give 0.1, outside the tolerance.
    EXPECT_NEAR(p.pos.x, 10 + vx * dt, 1e-4);
    EXPECT_NEAR(p.pos.y, vy * dt, 1e-4);
    ASSERT_EQ(system->written.size(), 1u);
    EXPECT_NEAR(system->written[0].x, p.pos.x, 1e-4);

    // The same seed gives the same particles; variance stays in its band.
    auto seeded = [] {
        // Restarting the C library's random sequence before each system makes both draw the same
        // numbers; without it the second would continue where the first ended.
        std::srand(7);
        ProbedSystem* s = emitter(10);
        s->setEmissionRate(1000);
        s->setSpeed(20);
        s->setSpeedVar(5);
        s->setAngleVar(180);
        s->setLifeVar(2);
        s->step(0.1f);
        return s;
    };
    ProbedSystem* a = seeded();
    ProbedSystem* b = seeded();
    ASSERT_EQ(a->getParticleCount(), 10u);
    // The two systems would also be equal if variance were ignored, so at least one life must
    // differ from that in slot 0.
    bool varied = false;
    for (unsigned int i = 0; i < 10; ++i) {
        EXPECT_EQ(a->slot(i).dir.x, b->slot(i).dir.x);
        EXPECT_EQ(a->slot(i).timeToLive, b->slot(i).timeToLive);
        const float speed = std::hypot(a->slot(i).dir.x, a->slot(i).dir.y);
        // Speed 20 with variance 5 lies between 15 and 25; no gravity or acceleration is set to
        // change it after emission.
        EXPECT_GE(speed, 15 - 1e-3);
        EXPECT_LE(speed, 25 + 1e-3);
        varied = varied || a->slot(i).timeToLive != a->slot(0).timeToLive;
    }
    EXPECT_TRUE(varied);
}

TEST_F(TDParticleSystemTest, RadiusModeCirclesTheSourceWithAChangingRadius)
{
    ProbedSystem* system = emitter();
    system->setEmitterMode(TDParticleSystem::EmitterModeRadius);
    system->setEmissionRate(1000);
    system->setTotalParticles(2);
    system->setStartRadius(10);
    system->setEndRadius(kParticleStartRadiusEqualToEndRadius);
    system->setRotatePerSecond(90);
    system->step(0.0025f);
    ASSERT_EQ(system->getParticleCount(), 2u);
    system->setEmissionRate(0);
    // Together the two steps last 1 s, a quarter turn at 90 degrees a second. The particle ends at
    // (0, -10), still 10 from the source.
    system->step(1.0f - 0.0025f);
    const Particle& p = system->slot(0);
    EXPECT_NEAR(p.radius, 10, 1e-4);
    EXPECT_NEAR(p.pos.x, 0, 1e-3);
    EXPECT_NEAR(p.pos.y, -10, 1e-3);

    // With an end radius the radius moves towards it over the particle's life.
    ProbedSystem* growing = emitter();
    growing->setEmitterMode(TDParticleSystem::EmitterModeRadius);
    growing->setEmissionRate(1000);
    growing->setTotalParticles(1);
    growing->setStartRadius(10);
    growing->setEndRadius(20);
    growing->step(0.002f);
    growing->step(1.0f);
    EXPECT_NEAR(growing->slot(0).radius, 10 + 1.002f, 1e-3);  // 10 more over the life of 10 s
    // End size -1 keeps the start size.
    EXPECT_FLOAT_EQ(growing->slot(0).size, 10);
}

TEST_F(TDParticleSystemTest, TheLastParticleRemovesAnAutoRemovingSystemFromItsParent)
{
    ProbedSystem* system = emitter();
    system->setAutoRemoveOnFinish(true);
    system->setLife(1);
    system->setEmissionRate(10);
    // Emission ends within the first step: 0.15 s exceeds the duration of 0.05 s, but the particle
    // due at 0.1 s is still made.
    system->setDuration(0.05f);
    m_scene->addChild(system);
    // Removal drops the scene's reference. This one keeps the object alive for the checks that
    // follow and is given back at the end.
    system->retain();
    system->step(0.15f);
    EXPECT_EQ(system->getParticleCount(), 1u);
    EXPECT_EQ(system->getParent(), m_scene);
    system->step(0.5f);
    EXPECT_EQ(system->getParent(), m_scene);
    // This makes 1.25 s in all: the last particle dies, and the same update takes the system out
    // of the scene.
    system->step(0.6f);
    EXPECT_EQ(system->getParent(), nullptr);
    EXPECT_FALSE(system->isRunning());
    system->release();
}

TEST_F(TDParticleSystemTest, BlendRulesFollowTheTexturesPremultiplication)
{
    m_sandbox.write("bundle/p.png", test::quadrantPNG(8, 8));
    TDTexture2D* premultiplied = TDTextureCache::sharedTextureCache()->addImage("p.png");
    ASSERT_NE(premultiplied, nullptr);
    auto pair = [](TDParticleSystem* s) { return std::make_pair(s->getBlendFunc().src, s->getBlendFunc().dst); };
    // Colours not yet multiplied by alpha need GL_SRC_ALPHA as source factor. Premultiplied ones
    // need GL_ONE, or alpha would be applied twice.
    const auto normal = std::make_pair(GLenum(GL_SRC_ALPHA), GLenum(GL_ONE_MINUS_SRC_ALPHA));
    const auto premultipliedPair = std::make_pair(GLenum(GL_ONE), GLenum(GL_ONE_MINUS_SRC_ALPHA));
    const auto additive = std::make_pair(GLenum(GL_SRC_ALPHA), GLenum(GL_ONE));

    ProbedSystem* system = ProbedSystem::create(4);
    EXPECT_EQ(pair(system), premultipliedPair);
    system->setTexture(premultiplied);
    EXPECT_EQ(pair(system), premultipliedPair);
    EXPECT_TRUE(system->getOpacityModifyRGB());
    system->setTexture(white());
    EXPECT_EQ(pair(system), normal);
    EXPECT_FALSE(system->getOpacityModifyRGB());
    system->setBlendAdditive(true);
    EXPECT_TRUE(system->isBlendAdditive());
    EXPECT_EQ(pair(system), additive);
    system->setBlendAdditive(false);
    EXPECT_EQ(pair(system), normal);
    system->setTexture(premultiplied);
    system->setBlendAdditive(false);
    EXPECT_EQ(pair(system), premultipliedPair);
    // A blend function set by hand counts as well: its source factor applies alpha, so the flag
    // goes off although the texture is premultiplied.
    system->setBlendFunc(tdBlendFunc{GL_SRC_ALPHA, GL_ONE});
    EXPECT_FALSE(system->getOpacityModifyRGB());
}

TEST_F(TDParticleSystemTest, QuadsAreWrittenFromSizeRotationAndColour)
{
    ProbedSystem* system = emitter();
    system->setEmissionRate(1000);
    system->setTotalParticles(1);
    system->step(0.002f);
    Particle& p = system->slot(0);
    p.size = 10;
    // The quad written is the one at the frame's drawing index.
    const unsigned int at = system->getParticleIdx();
    system->writeParticleQuad(&p, TDPoint(100, 50));
    const QuadV3C4T2& quad = system->quad(at);
    EXPECT_FLOAT_EQ(quad.bl.vertices.x, 95);
    EXPECT_FLOAT_EQ(quad.bl.vertices.y, 45);
    EXPECT_FLOAT_EQ(quad.br.vertices.x, 105);
    EXPECT_FLOAT_EQ(quad.tl.vertices.y, 55);
    EXPECT_FLOAT_EQ(quad.tr.vertices.x, 105);
    p.rotation = 90;
    system->writeParticleQuad(&p, TDPoint(100, 50));
    // Rotation is clockwise in degrees: the corner at (-5, -5) from the centre goes to (-5, 5), so
    // y becomes 55.
    EXPECT_NEAR(system->quad(at).bl.vertices.x, 95, 1e-3);
    EXPECT_NEAR(system->quad(at).bl.vertices.y, 55, 1e-3);

    p.color = tdColor4F{1, 0.5f, 0, 0.5f};
    system->setOpacityModifyRGB(true);
    system->writeParticleQuad(&p, TDPoint(100, 50));
    // Colour times alpha times 255, cut to whole numbers: 1 x 0.5 x 255 = 127.5 gives 127, and 0.5
    // x 0.5 x 255 = 63.75 gives 63.
    EXPECT_EQ(system->quad(at).tr.colors, (tdColor4B{127, 63, 0, 127}));

    // Texture coordinates cover the whole texture, top row first.
    system->setTexture(white(64, 32));
    EXPECT_FLOAT_EQ(system->quad(0).bl.texCoords.u, 0);
    EXPECT_FLOAT_EQ(system->quad(0).bl.texCoords.v, 1);
    EXPECT_FLOAT_EQ(system->quad(0).tr.texCoords.u, 1);
    EXPECT_FLOAT_EQ(system->quad(0).tr.texCoords.v, 0);
    // In a 64 x 32 texture the left edge is 16 / 64 = 0.25, and the bottom is (8 + 16) / 32 =
    // 0.75, with v counted from the top row.
    system->setTextureWithRect(system->getTexture(), TDRect(16, 8, 32, 16));
    EXPECT_FLOAT_EQ(system->quad(0).tl.texCoords.u, 0.25f);
    EXPECT_FLOAT_EQ(system->quad(0).br.texCoords.v, 0.75f);
}

TEST_F(TDParticleSystemTest, TheTotalGrowsByClearingShrinksInPlaceAndHasALimit)
{
    ProbedSystem* system = emitter();
    system->setEmissionRate(1000);
    system->step(0.05f);
    const unsigned int emitted = system->getParticleCount();
    // About 50 are due; repeated float arithmetic with a period of 1 / 1000 s may lose one, so the
    // real number is kept instead of assumed.
    ASSERT_GT(emitted, 45u);
    system->setTextureWithRect(system->getTexture(), TDRect(0, 0, 4, 4));

    system->setTotalParticles(300);
    EXPECT_EQ(system->getParticleCount(), 0u);
    EXPECT_EQ(system->getAllocatedParticles(), 300u);
    EXPECT_EQ(system->getQuadAtlas()->getCapacity(), 300u);
    // New quads keep showing the region that was set.
    EXPECT_FLOAT_EQ(system->quad(299).tr.texCoords.u, 0.5f);
    system->step(0.05f);
    EXPECT_EQ(system->getParticleCount(), emitted);

    system->setTotalParticles(100);
    EXPECT_EQ(system->getAllocatedParticles(), 300u);
    system->step(0);
    EXPECT_EQ(system->getParticleCount(), 0u);
    EXPECT_TRUE(system->isActive());

    // Indices are 16 bits wide: past 16,384 quads they would wrap.
    test::LogCapture log;
    // With four vertices a quad, 16,384 quads use 65,536 vertices, the indices 0 to 65,535. The
    // refused total leaves the old one of 100 in force.
    system->setTotalParticles(20000);
    EXPECT_EQ(system->getTotalParticles(), 100u);
    EXPECT_EQ(ProbedSystem::create(16385), nullptr);
    EXPECT_TRUE(log.contains("TDParticleSystemQuad: 20000 particles asked; at most 16384 can be drawn")) << log.text();
    EXPECT_TRUE(log.contains("TDParticleSystem: 16385 particles asked")) << log.text();
}

TEST_F(TDParticleSystemTest, TheWholeSystemDrawsWithOneCallOnThePixels)
{
    ProbedSystem* system = emitter();
    system->setEmissionRate(1000);
    system->setTotalParticles(40);
    system->setSourcePosition(TDPoint(200, 200));
    system->setPosVar(TDPoint(100, 100));
    // Each quad reaches 4 points around its centre, so the pixel at the truncated coordinates
    // still lies inside it.
    system->setStartSize(8);
    m_scene->addChild(system);
    // Repeated after addChild, so that step() stays the sole source of time while frames are
    // drawn.
    system->unscheduleUpdate();
    system->step(0.05f);
    ASSERT_EQ(system->getParticleIdx(), 40u);
    EXPECT_EQ(drawFrame(), 1u);
    for (const TDPoint& at : system->written) {
        EXPECT_EQ(pixel(static_cast<int>(at.x), static_cast<int>(at.y)), (tdColor4B{255, 0, 0, 255}));
    }
    // Only the particles written by the last update are drawn.
    system->setVisible(false);
    system->step(0);
    system->setVisible(true);
    EXPECT_EQ(system->getParticleIdx(), 0u);
    drawFrame();
    EXPECT_EQ(pixel(static_cast<int>(system->written.empty() ? 200 : 0), 200), (tdColor4B{0, 0, 0, 255}));

    // Without a texture nothing draws.
    ProbedSystem* bare = ProbedSystem::create(4);
    m_scene->addChild(bare);
    bare->unscheduleUpdate();
    system->removeFromParent();
    EXPECT_EQ(drawFrame(), 0u);
}

TEST_F(TDParticleSystemTest, ABatchNodeCarriesTheQuadsOfItsSystems)
{
    ParticleBatchNode* batch = ParticleBatchNode::createWithTexture(white(), 20);
    ASSERT_NE(batch, nullptr);
    ProbedSystem* system = emitter(4);
    // The index is set before the batch node, because attaching reserves the quads from there on:
    // 10 + 4 = 14.
    system->setAtlasIndex(10);
    system->setBatchNode(batch);
    EXPECT_EQ(system->getQuadAtlas(), nullptr);
    EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 14u);
    system->setEmissionRate(1000);
    system->setSourcePosition(TDPoint(30, 40));
    system->step(0.0025f);
    ASSERT_EQ(system->getParticleCount(), 2u);
    EXPECT_FLOAT_EQ(batch->getTextureAtlas()->getQuads()[10].bl.vertices.x, 25);
    // A dead particle's slot is emptied.
    system->slot(0).timeToLive = 0;
    system->setEmissionRate(0);
    system->step(0.001f);
    const QuadV3C4T2& emptied = batch->getTextureAtlas()->getQuads()[10];
    EXPECT_EQ(emptied.tr.vertices.x, 0);
    EXPECT_EQ(emptied.tr.vertices.y, 0);
    // The survivor moved to slot 0 and keeps its own quad, so the vacated slot takes the dead
    // particle's index 0. The two slots then never share a quad.
    EXPECT_EQ(system->slot(1).atlasIndex, 0u);

    // Detached, it draws its own quads again with the batch node's texture.
    system->setBatchNode(nullptr);
    ASSERT_NE(system->getQuadAtlas(), nullptr);
    EXPECT_EQ(system->getTexture(), batch->getTexture());
}

TEST_F(TDParticleSystemTest, APropertyListSetsTheEmitterUp)
{
    using namespace test;
    m_sandbox.write("bundle/spark.png", quadrantPNG(8, 8));
    auto pair = [](double a, double b) { return plistArray({plistReal(a), plistReal(b)}); };
    auto colour = [](double r, double g, double b, double a) {
        return plistArray({plistReal(r), plistReal(g), plistReal(b), plistReal(a)});
    };
    // Mode 1 is the radius mode. The entries speed, a bare number without variance, and gravity, a
    // string in place of two numbers, are malformed on purpose.
    m_sandbox.write("bundle/spark.plist",
                    plistDocument(plistDict({
                        {"emitterMode", plistInteger(1)},
                        {"totalParticles", plistInteger(64)},
                        {"posVar", pair(3, 4)},
                        {"emissionRate", plistReal(25)},
                        {"duration", plistReal(-1)},
                        {"life", pair(2, 0.5)},
                        {"endRadius", pair(-1, 0)},
                        {"rotatePerSecond", pair(45, 5)},
                        {"startColor", plistArray({colour(1, 0.5, 0, 1), colour(0, 0, 0, 0.25)})},
                        {"blendFunc", plistArray({plistInteger(GL_SRC_ALPHA), plistInteger(GL_ONE)})},
                        {"texture", plistString("spark.png")},
                        {"speed", plistReal(3)},
                        {"gravity", plistArray({plistString("up")})},
                    })));
    LogCapture log;
    TDParticleSystemQuad* system = TDParticleSystemQuad::createWithPropertyList("spark.plist");
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->getEmitterMode(), TDParticleSystem::EmitterModeRadius);
    EXPECT_EQ(system->getTotalParticles(), 64u);
    EXPECT_FLOAT_EQ(system->getPosVar().y, 4);
    EXPECT_FLOAT_EQ(system->getEmissionRate(), 25);
    EXPECT_FLOAT_EQ(system->getDuration(), kParticleDurationInfinity);
    EXPECT_FLOAT_EQ(system->getLifeVar(), 0.5f);
    EXPECT_FLOAT_EQ(system->getEndRadius(), kParticleStartRadiusEqualToEndRadius);
    EXPECT_FLOAT_EQ(system->getRotatePerSecondVar(), 5);
    EXPECT_FLOAT_EQ(system->getStartColor().g, 0.5f);
    EXPECT_FLOAT_EQ(system->getStartColorVar().a, 0.25f);
    // The pair named in the list must still hold once the texture is set, which on its own would
    // choose a non-additive pair.
    EXPECT_TRUE(system->isBlendAdditive());
    ASSERT_NE(system->getTexture(), nullptr);
    EXPECT_EQ(system->getTexture()->getPixelsWide(), 8u);
    // Wrong shapes are logged and skipped.
    EXPECT_FLOAT_EQ(system->getSpeed(), 0);
    EXPECT_TRUE(log.contains("TDParticleSystem: property speed has the wrong form; skipped")) << log.text();
    EXPECT_TRUE(log.contains("TDParticleSystem: property gravity has the wrong form; skipped")) << log.text();

    LogCapture failures;
    // A total above the quad limit fails the whole creation, while a malformed property costs no
    // more than itself.
    m_sandbox.write("bundle/huge.plist", plistDocument(plistDict({{"totalParticles", plistInteger(1000000)}})));
    EXPECT_EQ(TDParticleSystemQuad::createWithPropertyList("huge.plist"), nullptr);
    EXPECT_EQ(TDParticleSystemQuad::createWithPropertyList("missing.plist"), nullptr);
    EXPECT_TRUE(failures.contains("TDParticleSystemQuad: huge.plist cannot be set up")) << failures.text();
    EXPECT_TRUE(failures.contains("TDParticleSystemQuad: no emitter properties in missing.plist")) << failures.text();
}

}  // namespace
}  // namespace tide
