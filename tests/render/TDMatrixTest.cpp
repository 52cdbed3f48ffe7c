/*
 * Tests the 4 x 4 matrix functions and the three matrix stacks built on them. The stacks are
 * shared state: the stack tests change the current mode and the matrices, and end with
 * matrixStackFreeAll so that the next one starts from a single identity again. The math tests work
 * on local matrices, and check results as well as the rule that a refused call returns null and
 * leaves its output alone.
 */
#include "engine/core/TDMatrix.h"

#include <gtest/gtest.h>

namespace tide {
namespace {

// Fills a matrix with uneven values, so that swapped or transposed elements show up. For base 1,
// element 5 is 1 + 25 % 7 - 2.5 = 2.5.
Matrix4 sample(float base)
{
    Matrix4 m;
    for (int i = 0; i < 16; ++i) {
        m.mat[i] = base + static_cast<float>(i * i % 7) - static_cast<float>(i) * 0.5f;
    }
    return m;
}

void expectNear(const Matrix4& a, const Matrix4& b, float tolerance = 1e-4f)
{
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(a.mat[i], b.mat[i], tolerance) << "element " << i;
    }
}

TEST(MatrixStackTest, EachStackStartsWithOneIdentityAndTheModelViewIsCurrent)
{
    Matrix4 identity;
    mat4Identity(&identity);
    for (unsigned int mode : {kMatrixModeModelView, kMatrixModeProjection, kMatrixModeTexture}) {
        // The output starts with other values, so a read that wrote nothing would fail the
        // comparison.
        Matrix4 top = sample(3);
        matrixStackGet(mode, &top);
        EXPECT_TRUE(mat4AreEqual(&top, &identity));
        EXPECT_EQ(matrixStackDepth(mode), 1);
    }
    // No mode was set before this call, so finding the translation in the model view stack shows
    // which one is current. The offsets land in elements 12 to 14, the last column.
    matrixStackTranslate(1, 2, 3);
    Matrix4 top;
    matrixStackGet(kMatrixModeModelView, &top);
    EXPECT_FLOAT_EQ(top.mat[12], 1);
    EXPECT_FLOAT_EQ(top.mat[13], 2);
    EXPECT_FLOAT_EQ(top.mat[14], 3);
    matrixStackFreeAll();
}

TEST(MatrixStackTest, ThirtyMatricesGrowTheStorageAndTheTopReadsBackThePushedMatrix)
{
    matrixStackSetMode(kMatrixModeModelView);
    // A push copies the top, so the translations add up: after 29 pushes there are 30 matrices
    // with the first one, and x is 29. One pop brings back 28.
    for (int i = 0; i < 29; ++i) {
        matrixStackPush();
        matrixStackTranslate(1, 0, 0);
    }
    EXPECT_EQ(matrixStackDepth(kMatrixModeModelView), 30);
    Matrix4 top;
    matrixStackGet(kMatrixModeModelView, &top);
    EXPECT_FLOAT_EQ(top.mat[12], 29);
    matrixStackPop();
    matrixStackGet(kMatrixModeModelView, &top);
    EXPECT_FLOAT_EQ(top.mat[12], 28);
    matrixStackFreeAll();
    EXPECT_EQ(matrixStackDepth(kMatrixModeModelView), 0);
}

TEST(MatrixStackTest, MultiplyPostMultipliesAndUnknownModesChangeNothing)
{
    const Matrix4 a = sample(1);
    const Matrix4 b = sample(-2);
    matrixStackSetMode(kMatrixModeProjection);
    matrixStackMultiply(&a);
    matrixStackMultiply(&b);
    matrixStackSetMode(0);  // ignored: projection stays current
    // Projection holds a times b at this point, so finding the identity there afterwards proves
    // that this call still reached projection.
    matrixStackLoadIdentity();
    Matrix4 projection;
    matrixStackGet(kMatrixModeProjection, &projection);
    Matrix4 identity;
    EXPECT_TRUE(mat4AreEqual(&projection, mat4Identity(&identity)));

    matrixStackMultiply(&a);
    matrixStackMultiply(&b);
    Matrix4 expected;
    mat4Multiply(&expected, &a, &b);
    matrixStackGet(kMatrixModeProjection, &projection);
    expectNear(projection, expected);

    Matrix4 untouched = sample(9);
    const Matrix4 before = untouched;
    matrixStackGet(0, &untouched);
    EXPECT_TRUE(mat4AreEqual(&untouched, &before));
    matrixStackFreeAll();
}

TEST(MatrixMathTest, MultiplyIntoAnOperandGivesTheSameProduct)
{
    const Matrix4 a = sample(1);
    const Matrix4 b = sample(4);
    Matrix4 separate;
    mat4Multiply(&separate, &a, &b);
    // The output is also an operand here, so a product written element by element would overwrite
    // values still to be read.
    Matrix4 aliasA = a;
    mat4Multiply(&aliasA, &aliasA, &b);
    Matrix4 aliasB = b;
    mat4Multiply(&aliasB, &a, &aliasB);
    EXPECT_TRUE(mat4AreEqual(&separate, &aliasA));
    EXPECT_TRUE(mat4AreEqual(&separate, &aliasB));
    // Row 0, column 1 by hand.
    float expected = 0;
    // Element (row, column) sits at column * 4 + row, so row 0 of a is 0, 4, 8, 12, column 1 of b
    // is 4 to 7, and the result is element 4.
    for (int k = 0; k < 4; ++k) {
        expected += a.mat[k * 4 + 0] * b.mat[1 * 4 + k];
    }
    EXPECT_FLOAT_EQ(separate.mat[4], expected);
}

TEST(MatrixMathTest, InverseUndoesAMatrixAndRefusesSingularOnes)
{
    Matrix4 scaling;
    Matrix4 inverse;
    mat4Scaling(&scaling, 0.5f, 0.5f, 0.5f);
    ASSERT_NE(mat4Inverse(&inverse, &scaling), nullptr);
    Matrix4 expected;
    expectNear(inverse, *mat4Scaling(&expected, 2, 2, 2));

    // The larger diagonal gives a matrix that can be inverted although it has values off the
    // diagonal too.
    Matrix4 general = sample(2);
    general.mat[0] += 10;
    general.mat[5] += 10;
    general.mat[10] += 10;
    general.mat[15] += 10;
    ASSERT_NE(mat4Inverse(&inverse, &general), nullptr);
    Matrix4 product;
    Matrix4 identity;
    expectNear(*mat4Multiply(&product, &general, &inverse), *mat4Identity(&identity));

    Matrix4 singular = sample(1);
    singular.mat[1] = singular.mat[5] = singular.mat[9] = singular.mat[13] = 0;  // row 1 is zero
    Matrix4 out = sample(7);
    const Matrix4 before = out;
    EXPECT_EQ(mat4Inverse(&out, &singular), nullptr);
    EXPECT_TRUE(mat4AreEqual(&out, &before));
}

TEST(MatrixMathTest, PerspectiveRefusesDegenerateInputAndMapsTheNearPlaneToMinusOne)
{
    Matrix4 out = sample(3);
    const Matrix4 before = out;
    // Equal near and far distances, a zero aspect and a zero angle would each mean a division by
    // zero, so the call must refuse them and leave the output as it was.
    EXPECT_EQ(mat4PerspectiveProjection(&out, 60, 1.5f, 10, 10), nullptr);
    EXPECT_EQ(mat4PerspectiveProjection(&out, 60, 0, 0.1f, 10), nullptr);
    EXPECT_EQ(mat4PerspectiveProjection(&out, 0, 1.5f, 0.1f, 10), nullptr);
    EXPECT_TRUE(mat4AreEqual(&out, &before));

    ASSERT_NE(mat4PerspectiveProjection(&out, 60, 1.5f, 0.1f, 100), nullptr);
    // The view looks down minus z, so the near plane at distance 0.1 is at z = -0.1. It maps to -1
    // after the division by w.
    Vector3 nearPoint{0, 0, -0.1f};
    Vector3 mapped;
    vec3TransformCoord(&mapped, &nearPoint, &out);
    EXPECT_NEAR(mapped.z, -1.0f, 1e-4f);
}

TEST(MatrixMathTest, LookAtPutsTheEyeAtTheOriginLookingDownMinusZ)
{
    // The eye stands 553.35 straight in front of the centre, so in view space the centre must come
    // out on the axis at z = -553.35.
    Vector3 eye{480, 320, 553.35f};
    Vector3 centre{480, 320, 0};
    Vector3 up{0, 1, 0};
    Matrix4 view;
    mat4LookAt(&view, &eye, &centre, &up);
    Vector3 mapped;
    vec3TransformCoord(&mapped, &centre, &view);
    EXPECT_NEAR(mapped.x, 0, 1e-3f);
    EXPECT_NEAR(mapped.y, 0, 1e-3f);
    EXPECT_NEAR(mapped.z, -553.35f, 1e-2f);
}

}  // namespace
}  // namespace tide
