#pragma once

#include "engine/core/TDMatrix.h"
#include "engine/core/TDObject.h"

namespace tide {

// A look-at view that a node applies after its own transform. Nothing in the engine
// moves a camera yet, so locating one multiplies by the identity.
class TDCamera : public TDObject {
public:
    TDCamera();

    // Back to the defaults: eye (0, 0, float epsilon), centre (0, 0, 0), up (0, 1, 0).
    void restore();
    // Rebuilds the look-at matrix when dirty, then multiplies the model-view top by it.
    void locate();

    void setEye(float x, float y, float z);
    void setCenter(float x, float y, float z);
    void setUp(float x, float y, float z);
    bool isDirty() const { return m_bDirty; }
    void setDirty(bool dirty) { m_bDirty = dirty; }
    const Matrix4& getLookupMatrix() const { return m_lookupMatrix; }

private:
    float m_fEyeX, m_fEyeY, m_fEyeZ;
    float m_fCenterX, m_fCenterY, m_fCenterZ;
    float m_fUpX, m_fUpY, m_fUpZ;
    bool m_bDirty;
    Matrix4 m_lookupMatrix;
};

}  // namespace tide
