/*
 * Keeps a view given by eye, centre and up vectors and rebuilds its matrix lazily. The setters
 * store values and mark it dirty, so several changes cost one look-at in the next locate.
 */
#include "engine/core/TDCamera.h"

#include <cfloat>

namespace tide {

TDCamera::TDCamera()
{
    restore();
}

void TDCamera::restore()
{
    m_fEyeX = m_fEyeY = 0.0f;
    // Not 0: the eye must differ from the centre, or the view would have no direction.
    m_fEyeZ = FLT_EPSILON;
    m_fCenterX = m_fCenterY = m_fCenterZ = 0.0f;
    m_fUpX = 0.0f;
    m_fUpY = 1.0f;
    m_fUpZ = 0.0f;
    mat4Identity(&m_lookupMatrix);
    // The matrix was just set directly, so locate skips the look-at until something marks it
    // dirty.
    m_bDirty = false;
}

void TDCamera::locate()
{
    if (m_bDirty) {
        Vector3 eye{m_fEyeX, m_fEyeY, m_fEyeZ};
        Vector3 centre{m_fCenterX, m_fCenterY, m_fCenterZ};
        Vector3 up{m_fUpX, m_fUpY, m_fUpZ};
        mat4LookAt(&m_lookupMatrix, &eye, &centre, &up);
        m_bDirty = false;
    }
    matrixStackMultiply(&m_lookupMatrix);
}

void TDCamera::setEye(float x, float y, float z)
{
    m_fEyeX = x;
    m_fEyeY = y;
    m_fEyeZ = z;
    m_bDirty = true;
}

void TDCamera::setCenter(float x, float y, float z)
{
    m_fCenterX = x;
    m_fCenterY = y;
    m_fCenterZ = z;
    m_bDirty = true;
}

void TDCamera::setUp(float x, float y, float z)
{
    m_fUpX = x;
    m_fUpY = y;
    m_fUpZ = z;
    m_bDirty = true;
}

}  // namespace tide
