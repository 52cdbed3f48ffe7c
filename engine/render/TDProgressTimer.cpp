/*
 * Shows part of a sprite according to a percentage, either as a radial sweep or as a bar. Shapes
 * are worked out in a unit square with (0, 0) at the sprite's bottom left, then mapped onto the
 * positions and texture coordinates of the sprite's quad. The result is kept in m_vertexData,
 * which draw() passes to GL. Only a changed percentage triggers a rebuild: a new type or sprite
 * empties the vertices, while a new midpoint or bar rate is merely stored until then. TDProgressTo
 * animates the timer by calling setPercentage() at each step.
 */
#include "engine/render/TDProgressTimer.h"

#include <algorithm>
#include <cfloat>
#include <cstddef>
#include <utility>

#include "base/TDLog.h"
#include "engine/core/TDGLProgram.h"
#include "engine/core/TDGLStateCache.h"
#include "engine/core/TDPointMath.h"
#include "engine/core/TDShaderCache.h"
#include "engine/render/TDSprite.h"
#include "engine/render/TDTexture2D.h"

namespace tide {

namespace {

// The sweep's angle is computed with pi as a float.
constexpr float kPi = 3.1415927f;
// The bits of the four corners, two per corner: x the higher, y the lower.
constexpr unsigned int kProgressTextureCoords = 0x4B;

// The point at alpha of the way from low to high, per axis.
TDPoint between(const TDPoint& low, const TDPoint& high, const TDPoint& alpha)
{
    return TDPoint(low.x * (1.0f - alpha.x) + high.x * alpha.x, low.y * (1.0f - alpha.y) + high.y * alpha.y);
}

}  // namespace

TDProgressTimer* TDProgressTimer::create(TDSprite* sprite)
{
    if (sprite == nullptr) {
        logMessage("TDProgressTimer: a timer needs a sprite");
        return nullptr;
    }
    TDProgressTimer* timer = new TDProgressTimer();
    timer->initWithSprite(sprite);
    timer->autorelease();
    return timer;
}

TDProgressTimer::~TDProgressTimer()
{
    safeRelease(m_pSprite);
}

// Leaves the percentage at 0 and the vertices empty. Since setPercentage() ignores an unchanged
// value, nothing is drawn until a percentage other than 0 is set.
bool TDProgressTimer::initWithSprite(TDSprite* sprite)
{
    TDNodeRGBA::init();
    setPercentage(0.0f);
    m_vertexData.clear();
    setAnchorPoint(TDPoint(0.5f, 0.5f));
    m_eType = kTDProgressRadial;
    m_tMidpoint = TDPoint(0.5f, 0.5f);
    m_tBarChangeRate = TDPoint(1.0f, 1.0f);
    setSprite(sprite);
    setShaderProgram(TDShaderCache::sharedShaderCache()->getProgram(kShaderPositionTextureColor));
    return true;
}

// ---- settings ----

void TDProgressTimer::setPercentage(float percentage)
{
    // The raw argument is compared with the clamped value. Passing 150 stores 100, and passing 150
    // again rebuilds the same shape. NaN comes out of the clamp as 0.
    if (percentage != m_fPercentage) {
        m_fPercentage = std::min(100.0f, std::max(0.0f, percentage));
        updateProgress();
    }
}

void TDProgressTimer::setType(TDProgressTimerType type)
{
    if (type != m_eType) {
        // The two types order their vertices differently, one as a fan and the other as a strip,
        // so old vertices cannot be drawn under the new type.
        m_vertexData.clear();
        m_eType = type;
    }
}

void TDProgressTimer::setSprite(TDSprite* sprite)
{
    if (sprite == m_pSprite) {
        return;
    }
    if (sprite != nullptr) {
        // The new sprite is retained before the old one is released, in case the old one was all
        // that kept it alive.
        sprite->retain();
    }
    safeRelease(m_pSprite);
    m_pSprite = sprite;
    setContentSize(sprite != nullptr ? sprite->getContentSize() : kSizeZero);
    m_vertexData.clear();
}

const TDPoint& TDProgressTimer::getMidpoint() const
{
    return m_tMidpoint;
}

void TDProgressTimer::setMidpoint(const TDPoint& midpoint)
{
    m_tMidpoint = pointClamp(midpoint, kPointZero, TDPoint(1.0f, 1.0f));
}

const TDPoint& TDProgressTimer::getBarChangeRate() const
{
    return m_tBarChangeRate;
}

void TDProgressTimer::setBarChangeRate(const TDPoint& rate)
{
    m_tBarChangeRate = rate;
}

// ---- geometry ----

TDPoint TDProgressTimer::boundaryTexCoord(unsigned int index)
{
    if (index >= 4) {
        return kPointZero;
    }
    // Yields the corners clockwise from the top right: 0 is (1, 1), 1 is (1, 0), 2 is (0, 0) and 3
    // is (0, 1). updateRadial() relies on this order.
    return TDPoint(static_cast<float>((kProgressTextureCoords >> (2 * index + 1)) & 1u),
                   static_cast<float>((kProgressTextureCoords >> (2 * index)) & 1u));
}

Tex2F TDProgressTimer::textureCoordFromAlphaPoint(TDPoint alpha) const
{
    if (m_pSprite == nullptr) {
        return Tex2F{0.0f, 0.0f};
    }
    const QuadV3C4T2& quad = m_pSprite->getQuad();
    // A frame stored turned in its sheet has its axes swapped in the texture.
    if (m_pSprite->isTextureRectRotated()) {
        // alpha is a by-value copy, so the swap affects only the texture lookup.
        // vertexFromAlphaPoint() uses the unswapped point, because the sprite's position on screen
        // is not turned.
        std::swap(alpha.x, alpha.y);
    }
    const TDPoint coords = between(TDPoint(quad.bl.texCoords.u, quad.bl.texCoords.v),
                                   TDPoint(quad.tr.texCoords.u, quad.tr.texCoords.v), alpha);
    return Tex2F{coords.x, coords.y};
}

Vertex2F TDProgressTimer::vertexFromAlphaPoint(TDPoint alpha) const
{
    if (m_pSprite == nullptr) {
        return Vertex2F{0.0f, 0.0f};
    }
    const QuadV3C4T2& quad = m_pSprite->getQuad();
    const TDPoint position = between(TDPoint(quad.bl.vertices.x, quad.bl.vertices.y),
                                     TDPoint(quad.tr.vertices.x, quad.tr.vertices.y), alpha);
    return Vertex2F{position.x, position.y};
}

// The colour is only a filler. Whoever builds vertices with this must call updateColor()
// afterwards, or they stay fully transparent black.
VertexV2C4T2 TDProgressTimer::vertexAt(const TDPoint& alpha) const
{
    return VertexV2C4T2{vertexFromAlphaPoint(alpha), tdColor4B{0, 0, 0, 0}, textureCoordFromAlphaPoint(alpha)};
}

void TDProgressTimer::updateColor()
{
    if (m_pSprite == nullptr) {
        return;
    }
    // One corner's colour stands for the whole sprite, so a gradient across its corners is not
    // reproduced.
    const tdColor4B colour = m_pSprite->getQuad().tl.colors;
    for (VertexV2C4T2& vertex : m_vertexData) {
        vertex.colors = colour;
    }
}

void TDProgressTimer::updateProgress()
{
    if (m_eType == kTDProgressRadial) {
        updateRadial();
    } else if (m_eType == kTDProgressBar) {
        updateBar();
    }
}

// Builds a triangle fan: the midpoint, the top point above it, each corner the hand has passed,
// and the point where the hand meets the border. At 25% with a centred midpoint the hand points at
// (1, 0.5) on the right edge. Index is then 1, and the four vertices are (0.5, 0.5), (0.5, 1), (1,
// 1) and (1, 0.5).
void TDProgressTimer::updateRadial()
{
    if (m_pSprite == nullptr) {
        return;
    }
    const float alpha = m_fPercentage / 100.0f;
    const float angle = 2.0f * kPi * (1.0f - alpha);
    const TDPoint topMid(m_tMidpoint.x, 1.0f);
    // As alpha grows the hand moves clockwise from 12 o'clock.
    const TDPoint percentagePt = pointRotateByAngle(topMid, m_tMidpoint, angle);

    unsigned int index = 0;
    TDPoint hit;
    // At both ends the hand points straight up, where the first and last edges meet, so a search
    // could not tell empty from full. Index 0 gives a slice with no area; index 4 takes in all
    // four corners.
    if (alpha == 0.0f) {
        hit = topMid;
        index = 0;
    } else if (alpha == 1.0f) {
        hit = topMid;
        index = 4;
    } else {
        // The edge the hand crosses first; the top edge is split at the midpoint, its two
        // halves being the first and the last edge of the sweep.
        float minT = FLT_MAX;
        for (unsigned int e = 0; e <= 4; ++e) {
            TDPoint edgeA = boundaryTexCoord(e % 4);
            TDPoint edgeB = boundaryTexCoord((e + 3) % 4);
            if (e == 0) {
                // Corner 0 has x 1 and corner 3 has x 0, so this weight lands exactly above the
                // midpoint. For a midpoint x of 0.25 the weight is 0.75 and the split falls at x
                // 0.25.
                edgeB = pointLerp(edgeA, edgeB, 1.0f - m_tMidpoint.x);
            } else if (e == 4) {
                edgeA = pointLerp(edgeA, edgeB, 1.0f - m_tMidpoint.x);
            }
            float s = 0.0f;
            float t = 0.0f;
            if (!pointLineIntersect(edgeA, edgeB, m_tMidpoint, percentagePt, &s, &t)) {
                continue;
            }
            // Both halves of the top edge lie on one line and give the same t, so only s, the
            // position along the edge, tells them apart. The other edges need no such test, as the
            // smallest forward t picks the right one.
            if ((e == 0 || e == 4) && !(s >= 0.0f && s <= 1.0f)) {
                continue;
            }
            // A negative t lies behind the midpoint, on the side away from the hand.
            if (t >= 0.0f && t < minT) {
                minT = t;
                index = e;
            }
        }
        // t counts in lengths of the hand, so scaling the hand by minT reaches the border. If no
        // edge qualified, index is still 0 and the slice is empty.
        hit = minT < FLT_MAX ? m_tMidpoint + (percentagePt - m_tMidpoint) * minT : topMid;
    }

    // Every vertex is rebuilt, so a midpoint changed since the last update is honoured.
    m_vertexData.resize(index + 3);
    m_vertexData[0] = vertexAt(m_tMidpoint);
    m_vertexData[1] = vertexAt(topMid);
    for (unsigned int k = 0; k < index; ++k) {
        m_vertexData[2 + k] = vertexAt(boundaryTexCoord(k));
    }
    m_vertexData[index + 2] = vertexAt(hit);
    updateColor();
}

// Each axis of the bar rate says how far that side follows the percentage: at 0 it keeps full
// length, at 1 it follows entirely. With midpoint (0, 0.5), rate (1, 0) and 25%, offset is (0.125,
// 0.5). That spans x from -0.125 to 0.125, which is pushed back to 0 to 0.25, the left quarter at
// full height.
void TDProgressTimer::updateBar()
{
    if (m_pSprite == nullptr) {
        return;
    }
    const float alpha = m_fPercentage / 100.0f;
    const TDPoint offset(((1.0f - m_tBarChangeRate.x) + alpha * m_tBarChangeRate.x) * 0.5f,
                         ((1.0f - m_tBarChangeRate.y) + alpha * m_tBarChangeRate.y) * 0.5f);
    TDPoint min = m_tMidpoint - offset;
    TDPoint max = m_tMidpoint + offset;
    // Pushed back into the unit square, so a bar at an edge grows away from it.
    if (min.x < 0.0f) {
        // The opposite side moves first because it needs the overhang, which is lost once min.x is
        // set to 0. The other three sides follow the same order.
        max.x += -min.x;
        min.x = 0.0f;
    }
    if (max.x > 1.0f) {
        min.x -= max.x - 1.0f;
        max.x = 1.0f;
    }
    if (min.y < 0.0f) {
        max.y += -min.y;
        min.y = 0.0f;
    }
    if (max.y > 1.0f) {
        min.y -= max.y - 1.0f;
        max.y = 1.0f;
    }
    // A triangle strip: top left, bottom left, top right, bottom right.
    m_vertexData.resize(4);
    m_vertexData[0] = vertexAt(TDPoint(min.x, max.y));
    m_vertexData[1] = vertexAt(TDPoint(min.x, min.y));
    m_vertexData[2] = vertexAt(TDPoint(max.x, max.y));
    m_vertexData[3] = vertexAt(TDPoint(max.x, min.y));
    updateColor();
}

// ---- drawing ----

void TDProgressTimer::draw()
{
    // The vertices are empty after a change of type or sprite, until the next rebuild.
    if (m_vertexData.empty() || m_pSprite == nullptr || m_pShaderProgram == nullptr) {
        return;
    }
    enableGLServerState(static_cast<unsigned int>(m_eGLServerState));
    m_pShaderProgram->use();
    m_pShaderProgram->setBuiltinUniforms();
    const tdBlendFunc blend = m_pSprite->getBlendFunc();
    setGLBlendFunc(blend.src, blend.dst);
    enableGLVertexAttribs(kVertexAttribFlagPosColorTex);
    TDTexture2D* texture = m_pSprite->getTexture();
    bindGLTexture2D(texture != nullptr ? texture->getName() : 0);

    constexpr GLsizei kStride = sizeof(VertexV2C4T2);
    // The attributes point straight into the vector's memory. GL reads them as addresses only
    // while no buffer is bound to GL_ARRAY_BUFFER, and the vector must not change before the draw
    // call.
    const auto* first = reinterpret_cast<const unsigned char*>(m_vertexData.data());
    glVertexAttribPointer(kVertexAttribPosition, 2, GL_FLOAT, GL_FALSE, kStride,
                          first + offsetof(VertexV2C4T2, vertices));
    glVertexAttribPointer(kVertexAttribTexCoords, 2, GL_FLOAT, GL_FALSE, kStride,
                          first + offsetof(VertexV2C4T2, texCoords));
    // GL_TRUE makes GL scale the colour bytes from 0..255 to 0..1.
    glVertexAttribPointer(kVertexAttribColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, kStride,
                          first + offsetof(VertexV2C4T2, colors));
    const GLsizei count = static_cast<GLsizei>(m_vertexData.size());
    if (m_eType == kTDProgressRadial) {
        glDrawArrays(GL_TRIANGLE_FAN, 0, count);
    } else if (m_eType == kTDProgressBar) {
        glDrawArrays(GL_TRIANGLE_STRIP, 0, count);
    }
    ++g_uNumberOfDraws;
}

// ---- TDProgressTo ----

TDProgressTo* TDProgressTo::create(float duration, float percentage)
{
    TDProgressTo* action = new TDProgressTo();
    return autoreleased(action, action->initWithDuration(duration, percentage));
}

bool TDProgressTo::initWithDuration(float duration, float percentage)
{
    TDActionInterval::initWithDuration(duration);
    m_fTo = percentage;
    return true;
}

TDObject* TDProgressTo::copyWithZone(TDZone* zone)
{
    TDProgressTo* copy = actionCopyTarget<TDProgressTo>(zone);
    // The carrier hands the existing copy to the base class, so that both levels fill the same
    // object. m_fFrom is not copied, as startWithTarget() sets it for each run.
    TDZone carrier(copy);
    TDActionInterval::copyWithZone(&carrier);
    copy->initWithDuration(m_fDuration, m_fTo);
    return copy;
}

void TDProgressTo::startWithTarget(TDNode* target)
{
    TDActionInterval::startWithTarget(target);
    auto* timer = dynamic_cast<TDProgressTimer*>(target);
    // With another kind of target the action still runs, but update() makes the same cast and does
    // nothing.
    if (timer == nullptr) {
        logMessage("TDProgressTo: the target (tag %d) is not a progress timer",
                   target != nullptr ? target->getTag() : 0);
        return;
    }
    // A full bar starts over from empty.
    m_fFrom = timer->getPercentage() == 100.0f ? 0.0f : timer->getPercentage();
}

void TDProgressTo::update(float t)
{
    if (auto* timer = dynamic_cast<TDProgressTimer*>(m_pTarget)) {
        // Moves linearly from start to goal: from 20 to 80, t 0.5 gives 50. If t overshoots 0..1,
        // setPercentage() clamps the result.
        timer->setPercentage(m_fFrom + (m_fTo - m_fFrom) * t);
    }
}

}  // namespace tide
