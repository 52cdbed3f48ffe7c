/*
 * Asks the GL implementation for its limits and extensions and keeps the answers in one shared
 * object. init fetches the extension text before anything else, because the checks after it search
 * that text.
 */
#include "engine/core/TDConfiguration.h"

#include <cstring>

namespace tide {

namespace {

TDConfiguration* g_sharedConfiguration = nullptr;

// GL_MAX_SAMPLES_APPLE: asked only where the extension that defines it exists.
constexpr GLenum kMaxSamplesApple = 0x8D57;

}  // namespace

TDConfiguration* TDConfiguration::sharedConfiguration()
{
    if (g_sharedConfiguration == nullptr) {
        g_sharedConfiguration = new TDConfiguration();
        g_sharedConfiguration->init();
    }
    return g_sharedConfiguration;
}

void TDConfiguration::purgeConfiguration()
{
    safeRelease(g_sharedConfiguration);
}

bool TDConfiguration::init()
{
    m_pGlExtensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &m_nMaxTextureSize);
    glGetIntegerv(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, &m_nMaxTextureUnits);
    // Stays 0 without the extension, where the query would only raise a GL error.
    m_nMaxSamplesAllowed = 0;
    if (checkForGLExtension("GL_APPLE_framebuffer_multisample")) {
        glGetIntegerv(kMaxSamplesApple, &m_nMaxSamplesAllowed);
    }
    m_bSupportsPVRTC = checkForGLExtension("GL_IMG_texture_compression_pvrtc");
    // Set without asking GL.
    m_bSupportsNPOT = true;
    m_bSupportsBGRA8888 = checkForGLExtension("GL_IMG_texture_format_BGRA888");
    m_bSupportsDiscardFramebuffer = checkForGLExtension("GL_EXT_discard_framebuffer");
    // Given without a vendor prefix, so GL_OES_vertex_array_object and
    // GL_APPLE_vertex_array_object both match.
    m_bSupportsShareableVAO = checkForGLExtension("vertex_array_object");
    return true;
}

bool TDConfiguration::checkForGLExtension(const char* name) const
{
    // glGetString gives null when it fails; every extension then counts as absent.
    return m_pGlExtensions != nullptr && name != nullptr && std::strstr(m_pGlExtensions, name) != nullptr;
}

}  // namespace tide
