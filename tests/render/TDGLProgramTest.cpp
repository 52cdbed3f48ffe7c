/*
 * Exercises the built-in shader programs on a headless GL context: that they compile and link,
 * where their attributes sit, and which uniform values are really sent. The programs come from the
 * shared shader cache, and the matrices from a global matrix stack, so tests share both. A program
 * has to be in use before its built-in uniforms are set, and the stacks are freed after a test
 * that touches them. GL itself is asked for the values it holds, while a call counter shows which
 * uploads were skipped.
 */
#include "engine/core/TDGLProgram.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/TDMatrix.h"
#include "engine/core/TDShaderCache.h"
#include "tests/render/GLUniformCalls.h"
#include "tests/support/HeadlessGL.h"
#include "tests/support/LogCapture.h"

namespace tide {
namespace {

class GLProgramTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so no GL call is made without a
    // context.
    void SetUp() override { ASSERT_NE(test::HeadlessGL::surface(), nullptr); }
};

TEST_F(GLProgramTest, EveryBuiltinProgramCompilesAndLinks)
{
    const char* keys[] = {kShaderPositionTextureColor,  kShaderPositionTextureColorAlphaTest,
                          kShaderPositionColor,         kShaderPositionTexture,
                          kShaderPositionTextureUColor, kShaderPositionTextureA8Color,
                          kShaderPositionUColor,        kShaderPositionLengthTextureColor};
    test::LogCapture capture;
    TDShaderCache* cache = TDShaderCache::sharedShaderCache();
    ASSERT_NE(cache, nullptr);
    for (const char* key : keys) {
        SCOPED_TRACE(key);
        TDGLProgram* program = cache->getProgram(key);
        ASSERT_NE(program, nullptr);
        GLint linked = 0;
        glGetProgramiv(program->getProgram(), GL_LINK_STATUS, &linked);
        EXPECT_EQ(linked, GL_TRUE);
        // The only reference is the cache's own: getProgram hands out the pointer without
        // retaining it for the caller.
        EXPECT_EQ(program->retainCount(), 1u);
        EXPECT_NE(program->getUniformLocation(kUniformMVPMatrix), -1);
        EXPECT_FALSE(program->usesTime());
    }
    // An unknown key gives null silently, as the empty log on the next line confirms.
    EXPECT_EQ(cache->getProgram("NoSuchProgram"), nullptr);
    EXPECT_EQ(capture.text(), "");

    // Attribute locations are the engine's fixed ones.
    GLuint colorProgram = cache->getProgram(kShaderPositionColor)->getProgram();
    EXPECT_EQ(glGetAttribLocation(colorProgram, "a_position"), 0);
    EXPECT_EQ(glGetAttribLocation(colorProgram, "a_color"), 1);
    GLuint lengthProgram = cache->getProgram(kShaderPositionLengthTextureColor)->getProgram();
    EXPECT_EQ(glGetAttribLocation(lengthProgram, "a_texcoord"), 2);
}

TEST_F(GLProgramTest, UnchangedMatricesAreUploadedOnce)
{
    TDGLProgram* program = TDShaderCache::sharedShaderCache()->getProgram(kShaderPositionColor);
    program->use();
    matrixStackSetMode(kMatrixModeModelView);
    matrixStackLoadIdentity();
    matrixStackTranslate(5, 6, 0);
    // The colour program uses only the combined matrix.
    const GLint location = program->getUniformLocation(kUniformMVPMatrix);
    // This first call brings the shared program in line with the current matrices, whatever it was
    // sent before. Only then can the counts below start from a known state.
    program->setBuiltinUniforms();
    GLfloat sent[16] = {};
    glGetUniformfv(program->getProgram(), location, sent);
    // GL stores matrices by column, so elements 12 and 13 are the x and y of the translation.
    EXPECT_FLOAT_EQ(sent[12], 5);
    EXPECT_FLOAT_EQ(sent[13], 6);

    test::GLUniformCalls calls;
    program->setBuiltinUniforms();
    program->setBuiltinUniforms();
    EXPECT_EQ(0, calls.total()) << "nothing changed, so nothing reaches GL";

    matrixStackTranslate(1, 0, 0);
    // The x translation is now 5 + 1 = 6. The first call uploads it and the second finds it
    // unchanged, which makes one upload for two calls.
    program->setBuiltinUniforms();
    program->setBuiltinUniforms();
    EXPECT_EQ(1, calls.matrixUploads(location));
    EXPECT_EQ(1, calls.total());
    glGetUniformfv(program->getProgram(), location, sent);
    EXPECT_FLOAT_EQ(sent[12], 6);
    // The stacks are global, so the translation would otherwise still be there for a later test.
    matrixStackFreeAll();
}

TEST_F(GLProgramTest, ALargerUploadReplacesTheCachedValueInsteadOfOverrunningIt)
{
    TDGLProgram* program = TDShaderCache::sharedShaderCache()->getProgram(kShaderPositionColor);
    const GLint location = program->getUniformLocation(kUniformMVPMatrix);
    float one[16] = {2};
    float two[32] = {1};
    // Index 20 lies beyond the 16 floats of the smaller array, so this value is kept only if the
    // cached copy grows.
    two[20] = 3;
    // The result tells whether the value differs from the cached one. The sizes go 64, 128, 128,
    // 64 bytes: the repeated 128-byte value gives false, and the last call gives true because its
    // first float is 2 and not 1.
    EXPECT_TRUE(program->updateUniformValue(location, one, sizeof(one)));
    EXPECT_TRUE(program->updateUniformValue(location, two, sizeof(two)));
    EXPECT_FALSE(program->updateUniformValue(location, two, sizeof(two)));
    EXPECT_TRUE(program->updateUniformValue(location, one, sizeof(one)));
}

TEST_F(GLProgramTest, AProgramWithoutRandomOrTimeUniformsLeavesTheRandomSequenceAlone)
{
    TDGLProgram* program = TDShaderCache::sharedShaderCache()->getProgram(kShaderPositionTextureColor);
    program->use();
    // Seeding twice with the same number repeats the sequence, so a single rand() call inside
    // setBuiltinUniforms would shift it and change the value compared below.
    std::srand(7);
    const int expected = std::rand();
    std::srand(7);
    program->setBuiltinUniforms();
    EXPECT_EQ(std::rand(), expected);
    matrixStackFreeAll();
}

TEST_F(GLProgramTest, AShaderThatDoesNotCompileIsReportedInsteadOfEndingTheProcess)
{
    test::LogCapture capture;
    TDGLProgram* program = new TDGLProgram();
    EXPECT_FALSE(program->initWithSources("void main() { this is not glsl }", nullptr));
    // Linking after a failed compile has to fail with a result and a log line, and the object must
    // still be releasable afterwards.
    EXPECT_FALSE(program->link());
    program->release();
    EXPECT_TRUE(capture.contains("TDGLProgram: failed to compile vertex shader"));
    EXPECT_TRUE(capture.contains("TDGLProgram: failed to link program"));
}

}  // namespace
}  // namespace tide
