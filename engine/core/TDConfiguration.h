#pragma once

#include <GLES2/gl2.h>

#include "engine/core/TDObject.h"

namespace tide {

// What the GL implementation supports, read once from the current context.
class TDConfiguration : public TDObject {
public:
    // Made and initialised on first use; needs a current GL context.
    static TDConfiguration* sharedConfiguration();
    static void purgeConfiguration();

    TDConfiguration() = default;

    bool init();
    // True when the extension text exists and contains the name.
    bool checkForGLExtension(const char* name) const;

    int getMaxTextureSize() const { return m_nMaxTextureSize; }
    int getMaxTextureUnits() const { return m_nMaxTextureUnits; }
    int getMaxSamplesAllowed() const { return m_nMaxSamplesAllowed; }
    bool supportsPVRTC() const { return m_bSupportsPVRTC; }
    bool supportsNPOT() const { return m_bSupportsNPOT; }
    bool supportsBGRA8888() const { return m_bSupportsBGRA8888; }
    bool supportsDiscardFramebuffer() const { return m_bSupportsDiscardFramebuffer; }
    bool supportsShareableVAO() const { return m_bSupportsShareableVAO; }

private:
    GLint m_nMaxTextureSize = 0;
    bool m_bSupportsPVRTC = false;
    bool m_bSupportsNPOT = false;
    bool m_bSupportsBGRA8888 = false;
    bool m_bSupportsDiscardFramebuffer = false;
    bool m_bSupportsShareableVAO = false;
    GLint m_nMaxSamplesAllowed = 0;
    GLint m_nMaxTextureUnits = 0;
    const char* m_pGlExtensions = nullptr;  // GL's own text, not copied
};

}  // namespace tide
