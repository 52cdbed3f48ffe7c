#pragma once

#include <vector>

#include "engine/core/TDActionInterval.h"
#include "engine/core/TDNodeRGBA.h"
#include "engine/render/TDTextureAtlas.h"

namespace tide {

class TDSprite;

enum TDProgressTimerType {
    // A pie swept clockwise from 12 o'clock around the midpoint.
    kTDProgressRadial = 0,
    // A rectangle growing from the midpoint along the axes the change rate names.
    kTDProgressBar = 1,
};

struct Vertex2F {
    GLfloat x;
    GLfloat y;
};

// One vertex as the timer sends it to GL (20 bytes).
struct VertexV2C4T2 {
    Vertex2F vertices;
    tdColor4B colors;
    Tex2F texCoords;
};
static_assert(sizeof(VertexV2C4T2) == 20, "a progress vertex is 20 bytes");

// Shows the share of a sprite's image that a percentage names, as a radial sweep or a
// bar. It does not draw the sprite (which is not its child): it builds its own vertices
// over the sprite's quad and texture, in the sprite's quad coordinates, coloured by the
// sprite. Points of the image are given in alpha space: the unit square, (0, 0) at the
// image's lower left. Main thread only.
class TDProgressTimer : public TDNodeRGBA {
public:
    // Autoreleased; null (logged) without a sprite. Radial, 0 %, midpoint (0.5, 0.5),
    // change rate (1, 1).
    static TDProgressTimer* create(TDSprite* sprite);

    TDProgressTimer() = default;
    // Releases the sprite.
    ~TDProgressTimer() override;

    bool initWithSprite(TDSprite* sprite);

    // Clamped to 0..100; an equal value rebuilds nothing.
    void setPercentage(float percentage);
    float getPercentage() const { return m_fPercentage; }
    // A change drops the vertices until the percentage next changes.
    void setType(TDProgressTimerType type);
    TDProgressTimerType getType() const { return m_eType; }
    // The timer takes the sprite's size; the vertices are dropped until the percentage
    // next changes.
    void setSprite(TDSprite* sprite);
    TDSprite* getSprite() const { return m_pSprite; }

    void draw() override;

    // Clamped to the unit square; takes effect at the next percentage change.
    virtual const TDPoint& getMidpoint() const;
    virtual void setMidpoint(const TDPoint& midpoint);
    // Per axis, how far the bar follows the percentage: 0 always full, 1 proportional.
    virtual const TDPoint& getBarChangeRate() const;
    virtual void setBarChangeRate(const TDPoint& rate);

    // The vertices of the last update, in drawing order.
    const std::vector<VertexV2C4T2>& getVertexData() const { return m_vertexData; }

protected:
    void updateProgress();
    void updateRadial();
    void updateBar();
    void updateColor();
    Tex2F textureCoordFromAlphaPoint(TDPoint alpha) const;
    Vertex2F vertexFromAlphaPoint(TDPoint alpha) const;
    // Corner i of the image clockwise from the top right: (1, 1), (1, 0), (0, 0), (0, 1).
    static TDPoint boundaryTexCoord(unsigned int index);

private:
    VertexV2C4T2 vertexAt(const TDPoint& alpha) const;

    TDProgressTimerType m_eType = kTDProgressRadial;
    float m_fPercentage = 0.0f;
    TDSprite* m_pSprite = nullptr;  // retained
    std::vector<VertexV2C4T2> m_vertexData;
    TDPoint m_tMidpoint;
    TDPoint m_tBarChangeRate;
};

// Drives a progress timer's percentage from where it stands (0 when it stands at 100) to
// the given one. Any other target is left as it is (logged at start).
class TDProgressTo : public TDActionInterval {
public:
    static TDProgressTo* create(float duration, float percentage);

    bool initWithDuration(float duration, float percentage);
    TDObject* copyWithZone(TDZone* zone) override;
    void startWithTarget(TDNode* target) override;
    void update(float t) override;

private:
    float m_fTo = 0.0f;
    float m_fFrom = 0.0f;
};

}  // namespace tide
