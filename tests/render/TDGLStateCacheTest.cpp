/*
 * Checks that the state cache passes a request on to GL only when it differs from what the cache
 * remembers. The cache counts the changes it makes, and the tests compare those counts with the
 * state GL reports. Cache, counts and GL context outlive a single request, so each test starts by
 * forgetting the remembered state and zeroing the counts.
 */
#include "engine/core/TDGLStateCache.h"

#include <EGL/egl.h>
#include <GLES2/gl2ext.h>
#include <gtest/gtest.h>

#include "tests/support/HeadlessGL.h"

namespace tide {
namespace {

class GLStateCacheTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(test::HeadlessGL::surface(), nullptr);
        // Forgetting the cached state makes the first request of a test reach GL even if an
        // earlier test asked for the same thing. The counts are zeroed after it, so they cover the
        // test body alone.
        invalidateGLStateCache();
        resetGLStateCacheCounts();
    }

    static GLint intState(GLenum name)
    {
        GLint value = 0;
        glGetIntegerv(name, &value);
        return value;
    }
};

TEST_F(GLStateCacheTest, BlendChangesReachGLOnlyWhenThePairChanges)
{
    // Source times one plus destination times zero is plain overwriting, so the cache turns
    // blending off for this pair.
    setGLBlendFunc(GL_ONE, GL_ZERO);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    setGLBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(intState(GL_BLEND_SRC_RGB), GL_ONE);
    EXPECT_EQ(intState(GL_BLEND_DST_RGB), GL_ONE_MINUS_SRC_ALPHA);
    for (int i = 0; i < 5; ++i) {
        setGLBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
    // One change for each of the two pairs; the five repeats add none.
    EXPECT_EQ(glStateCacheCounts().blendChanges, 2u);
}

TEST_F(GLStateCacheTest, ProgramSwitchesAreSkippedUntilTheCacheIsInvalidated)
{
    GLuint program = glCreateProgram();
    useGLProgram(program);
    useGLProgram(program);
    EXPECT_EQ(glStateCacheCounts().programSwitches, 1u);
    invalidateGLStateCache();
    useGLProgram(program);
    EXPECT_EQ(glStateCacheCounts().programSwitches, 2u);
    deleteGLProgram(program);
    // Deleting the program and then asking for program 0 add one switch between them.
    useGLProgram(0);
    EXPECT_EQ(glStateCacheCounts().programSwitches, 3u);
}

TEST_F(GLStateCacheTest, ATextureIsBoundOnceAndAgainAfterItIsDeleted)
{
    GLuint texture = 0;
    glGenTextures(1, &texture);
    bindGLTexture2D(texture);
    bindGLTexture2D(texture);
    EXPECT_EQ(glStateCacheCounts().textureBinds, 1u);
    EXPECT_EQ(intState(GL_TEXTURE_BINDING_2D), static_cast<GLint>(texture));
    // GL binds texture 0 in place of a deleted texture that was bound. The cache has to forget the
    // name too, or the next bind would be skipped and nothing would be bound.
    deleteGLTexture(texture);
    bindGLTexture2D(texture);
    EXPECT_EQ(glStateCacheCounts().textureBinds, 2u);
    bindGLTexture2DN(3, 0);
    // Binding on a numbered unit leaves that unit active, so the call after this one goes back to
    // unit 0.
    EXPECT_EQ(intState(GL_ACTIVE_TEXTURE), GL_TEXTURE3);
    bindGLTexture2DN(0, 0);
}

TEST_F(GLStateCacheTest, AttributeArraysToggleOnlyWhereTheRequestDiffers)
{
    enableGLVertexAttribs(kVertexAttribFlagPosColorTex);
    EXPECT_EQ(glStateCacheCounts().attribToggles, 3u);
    enableGLVertexAttribs(kVertexAttribFlagPosColorTex);
    EXPECT_EQ(glStateCacheCounts().attribToggles, 3u);
    // Position and colour stay on and only the texture coordinates go off, so the count rises from
    // 3 to 4.
    enableGLVertexAttribs(kVertexAttribFlagPosition | kVertexAttribFlagColor);
    EXPECT_EQ(glStateCacheCounts().attribToggles, 4u);
    // Starts at 1 so that a query that writes nothing cannot pass for a disabled array.
    GLint enabled = 1;
    glGetVertexAttribiv(kVertexAttribTexCoords, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
    EXPECT_EQ(enabled, 0);
    glGetVertexAttribiv(kVertexAttribPosition, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
    EXPECT_EQ(enabled, 1);
    enableGLVertexAttribs(kVertexAttribFlagNone);
}

TEST_F(GLStateCacheTest, EnablingAttributesUnbindsACachedVertexArrayFirst)
{
    // Vertex array objects are an extension in GLES 2, so the function is looked up at run time
    // and the test skipped if there is none.
    auto genVertexArrays = reinterpret_cast<PFNGLGENVERTEXARRAYSOESPROC>(eglGetProcAddress("glGenVertexArraysOES"));
    if (genVertexArrays == nullptr) {
        GTEST_SKIP() << "no vertex-array objects on this GL";
    }
    GLuint vertexArray = 0;
    genVertexArrays(1, &vertexArray);
    bindGLVertexArray(vertexArray);
    bindGLVertexArray(vertexArray);
    EXPECT_EQ(glStateCacheCounts().vertexArrayBinds, 1u);
    EXPECT_EQ(intState(GL_VERTEX_ARRAY_BINDING_OES), static_cast<GLint>(vertexArray));
    // The enabled flags belong to the bound vertex array object. Object 0 has to be bound first,
    // or the toggles would alter the object bound above; that bind is the second one counted.
    enableGLVertexAttribs(kVertexAttribFlagPosColorTex);
    EXPECT_EQ(glStateCacheCounts().vertexArrayBinds, 2u);
    EXPECT_EQ(intState(GL_VERTEX_ARRAY_BINDING_OES), 0);
    enableGLVertexAttribs(kVertexAttribFlagPosColorTex);
    EXPECT_EQ(glStateCacheCounts().vertexArrayBinds, 2u);
    enableGLVertexAttribs(kVertexAttribFlagNone);
}

}  // namespace
}  // namespace tide
