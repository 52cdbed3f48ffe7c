/*
 * Provides 4x4 matrix arithmetic and three matrix stacks in the style of OpenGL's fixed pipeline.
 * Matrices are column-major: row r of column c is mat[c * 4 + r], and vectors are multiplied as
 * columns on the right. One stack is current, and push, pop, load, multiply, translate and scale
 * act on its top. The stacks are built on first use, but pop, translate and scale do not build
 * them, so another call such as matrixStackSetMode() or matrixStackPush() must come first.
 */
#include "engine/core/TDMatrix.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace tide {

namespace {

constexpr int kStackInitialCapacity = 30;
constexpr int kStackGrowth = 50;

Mat4Stack g_modelViewStack;
Mat4Stack g_projectionStack;
Mat4Stack g_textureStack;
Mat4Stack* g_currentStack = nullptr;
bool g_initialised = false;

// Puts an identity matrix on each stack, because the other functions read and write through top,
// which is null on an empty stack. After matrixStackFreeAll() the next call here builds everything
// anew.
void lazyInitialise()
{
    if (g_initialised) {
        return;
    }
    mat4StackInit(&g_modelViewStack);
    mat4StackInit(&g_projectionStack);
    mat4StackInit(&g_textureStack);
    g_currentStack = &g_modelViewStack;
    g_initialised = true;
    Matrix4 identity;
    mat4Identity(&identity);
    mat4StackPush(&g_modelViewStack, &identity);
    mat4StackPush(&g_projectionStack, &identity);
    mat4StackPush(&g_textureStack, &identity);
}

Mat4Stack* stackForMode(unsigned int mode)
{
    switch (mode) {
        case kMatrixModeModelView:
            return &g_modelViewStack;
        case kMatrixModeProjection:
            return &g_projectionStack;
        case kMatrixModeTexture:
            return &g_textureStack;
        default:
            return nullptr;
    }
}

// Needs a vector of nonzero length: for (0, 0, 0) the inverse length is infinite and the
// components become NaN.
Vector3 normalise(Vector3 v)
{
    float inv = 1.0f / std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return Vector3{v.x * inv, v.y * inv, v.z * inv};
}

Vector3 cross(const Vector3& a, const Vector3& b)
{
    return Vector3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

}  // namespace

void mat4StackInit(Mat4Stack* stack)
{
    stack->capacity = kStackInitialCapacity;
    stack->count = 0;
    stack->top = nullptr;
    stack->storage = static_cast<Matrix4*>(std::malloc(sizeof(Matrix4) * kStackInitialCapacity));
}

// Keeps one free slot at all times, so the write needs no check beforehand. Growth follows the
// write: the 30th push fills the first block and moves it to one of 80. The matrix is copied in
// before the old block is freed, so it may itself point into the stack.
void mat4StackPush(Mat4Stack* stack, const Matrix4* matrix)
{
    stack->storage[stack->count] = *matrix;
    stack->top = &stack->storage[stack->count];
    ++stack->count;
    if (stack->count >= stack->capacity) {
        int newCapacity = stack->capacity + kStackGrowth;
        Matrix4* grown = static_cast<Matrix4*>(std::malloc(sizeof(Matrix4) * newCapacity));
        std::memcpy(grown, stack->storage, sizeof(Matrix4) * stack->capacity);
        std::free(stack->storage);
        stack->storage = grown;
        stack->capacity = newCapacity;
        // top pointed into the freed block and must be set again. For the same reason, a pointer
        // to an entry must not be kept across a push.
        stack->top = &stack->storage[stack->count - 1];
    }
}

// Needs at least two entries, so that top still points at a matrix afterwards. The identity from
// lazyInitialise() is meant to stay at the bottom.
void mat4StackPop(Mat4Stack* stack)
{
    --stack->count;
    stack->top = &stack->storage[stack->count - 1];
}

void mat4StackRelease(Mat4Stack* stack)
{
    std::free(stack->storage);
    stack->storage = nullptr;
    stack->top = nullptr;
    stack->capacity = 0;
    stack->count = 0;
}

void matrixStackSetMode(unsigned int mode)
{
    lazyInitialise();
    if (Mat4Stack* stack = stackForMode(mode)) {
        // An unknown mode leaves the current stack as it was.
        g_currentStack = stack;
    }
}

// Duplicates the top, so later changes work on the copy and the matching pop brings back the
// earlier matrix.
void matrixStackPush()
{
    lazyInitialise();
    Matrix4 copy = *g_currentStack->top;
    mat4StackPush(g_currentStack, &copy);
}

void matrixStackPop()
{
    mat4StackPop(g_currentStack);
}

void matrixStackLoadIdentity()
{
    lazyInitialise();
    mat4Identity(g_currentStack->top);
}

void matrixStackMultiply(const Matrix4* matrix)
{
    lazyInitialise();
    // Multiplies on the right, so the transform added last acts on a point first: translating by
    // 10 and then scaling by 2 takes x = 1 to 12. The top can be both input and output because
    // mat4Multiply() works in a local array.
    mat4Multiply(g_currentStack->top, g_currentStack->top, matrix);
}

void matrixStackTranslate(float x, float y, float z)
{
    Matrix4 translation;
    mat4Translation(&translation, x, y, z);
    mat4Multiply(g_currentStack->top, g_currentStack->top, &translation);
}

void matrixStackScale(float x, float y, float z)
{
    Matrix4 scaling;
    mat4Scaling(&scaling, x, y, z);
    mat4Multiply(g_currentStack->top, g_currentStack->top, &scaling);
}

void matrixStackGet(unsigned int mode, Matrix4* out)
{
    // For an unknown mode the output stays untouched.
    lazyInitialise();
    if (Mat4Stack* stack = stackForMode(mode)) {
        *out = *stack->top;
    }
}

void matrixStackFreeAll()
{
    // The contents of the stacks are lost; clearing the flag lets the next initialising call start
    // again from identity matrices.
    mat4StackRelease(&g_modelViewStack);
    mat4StackRelease(&g_projectionStack);
    mat4StackRelease(&g_textureStack);
    g_initialised = false;
    g_currentStack = nullptr;
}

// Does not build the stacks: it gives 0 before first use and for an unknown mode, and 1 for a
// freshly built stack.
int matrixStackDepth(unsigned int mode)
{
    Mat4Stack* stack = stackForMode(mode);
    return (g_initialised && stack != nullptr) ? stack->count : 0;
}

Matrix4* mat4Identity(Matrix4* out)
{
    std::memset(out->mat, 0, sizeof(out->mat));
    out->mat[0] = out->mat[5] = out->mat[10] = out->mat[15] = 1.0f;
    return out;
}

Matrix4* mat4Assign(Matrix4* out, const Matrix4* in)
{
    // memcpy() is not defined for overlapping memory, so assigning a matrix to itself is skipped.
    if (out != in) {
        std::memcpy(out->mat, in->mat, sizeof(out->mat));
    }
    return out;
}

Matrix4* mat4Multiply(Matrix4* out, const Matrix4* a, const Matrix4* b)
{
    // Column by column: each output column is a 4-lane combination of a's columns.
    float result[16];
    const float* m1 = a->mat;
    const float* m2 = b->mat;
    for (int c = 0; c < 4; ++c) {
        const float b0 = m2[c * 4 + 0];
        const float b1 = m2[c * 4 + 1];
        const float b2 = m2[c * 4 + 2];
        const float b3 = m2[c * 4 + 3];
        for (int r = 0; r < 4; ++r) {
            result[c * 4 + r] = m1[r] * b0 + m1[4 + r] * b1 + m1[8 + r] * b2 + m1[12 + r] * b3;
        }
    }
    // Written only once the product is complete, so out may be the same matrix as a or b.
    std::memcpy(out->mat, result, sizeof(result));
    return out;
}

Matrix4* mat4Translation(Matrix4* out, float x, float y, float z)
{
    mat4Identity(out);
    // Elements 12 to 14 are the fourth column, which a point with w = 1 adds to its coordinates.
    out->mat[12] = x;
    out->mat[13] = y;
    out->mat[14] = z;
    return out;
}

Matrix4* mat4Scaling(Matrix4* out, float x, float y, float z)
{
    std::memset(out->mat, 0, sizeof(out->mat));
    out->mat[0] = x;
    out->mat[5] = y;
    out->mat[10] = z;
    out->mat[15] = 1.0f;
    return out;
}

// Returns null for a singular matrix and then leaves out untouched. It works on a copy, so out and
// in may be the same matrix.
Matrix4* mat4Inverse(Matrix4* out, const Matrix4* in)
{
    // Gauss-Jordan elimination with full pivoting; a[r][c] is row r, column c.
    float a[4][4];
    float b[4][4];
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            a[r][c] = in->mat[c * 4 + r];
            b[r][c] = (r == c) ? 1.0f : 0.0f;
        }
    }
    int indexCol[4] = {0, 0, 0, 0};
    int indexRow[4] = {0, 0, 0, 0};
    int pivotUsed[4] = {0, 0, 0, 0};
    for (int pass = 0; pass < 4; ++pass) {
        float big = 0.0f;
        int row = 0;
        int col = 0;
        for (int j = 0; j < 4; ++j) {
            // A used index is barred both as row and as column, since each pivot is swapped onto
            // the diagonal at its column.
            if (pivotUsed[j] == 1) {
                continue;
            }
            for (int k = 0; k < 4; ++k) {
                // With >= a zero can still be picked, so row and col name an unused position even
                // when all the remaining entries are zero. The test for a zero pivot then catches
                // that case.
                if (pivotUsed[k] == 0 && std::fabs(a[j][k]) >= big) {
                    big = std::fabs(a[j][k]);
                    row = j;
                    col = k;
                }
            }
        }
        ++pivotUsed[col];
        if (row != col) {
            for (int l = 0; l < 4; ++l) {
                float t = a[row][l];
                a[row][l] = a[col][l];
                a[col][l] = t;
                t = b[row][l];
                b[row][l] = b[col][l];
                b[col][l] = t;
            }
        }
        // Records the swap so that the loop after the elimination can undo it.
        indexRow[pass] = row;
        indexCol[pass] = col;
        if (a[col][col] == 0.0f) {
            return nullptr;
        }
        const float inverse = 1.0f / a[col][col];
        // Lets a turn into its own inverse in place: the pivot becomes 1 before the row is scaled,
        // so a pivot of 4 ends up as 0.25.
        a[col][col] = 1.0f;
        for (int l = 0; l < 4; ++l) {
            a[col][l] *= inverse;
            b[col][l] *= inverse;
        }
        for (int ll = 0; ll < 4; ++ll) {
            if (ll == col) {
                continue;
            }
            // Read before the entry is cleared; the subtraction then puts this row's part of the
            // inverse into the cleared place.
            const float factor = a[ll][col];
            a[ll][col] = 0.0f;
            for (int l = 0; l < 4; ++l) {
                a[ll][l] -= a[col][l] * factor;
                b[ll][l] -= b[col][l] * factor;
            }
        }
    }
    // Row swaps in the input appear as column swaps in the inverse, so the columns are swapped
    // back, last swap first.
    for (int l = 3; l >= 0; --l) {
        if (indexRow[l] != indexCol[l]) {
            for (int k = 0; k < 4; ++k) {
                float t = a[k][indexRow[l]];
                a[k][indexRow[l]] = a[k][indexCol[l]];
                a[k][indexCol[l]] = t;
            }
        }
    }
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            out->mat[c * 4 + r] = a[r][c];
        }
    }
    return out;
}

// fovY is the full vertical angle in degrees, halved and turned into radians. Equal planes, a zero
// angle or a zero aspect return null before out is written.
Matrix4* mat4PerspectiveProjection(Matrix4* out, float fovY, float aspect, float zNear, float zFar)
{
    const float radians = (fovY * 0.5f) * 0.017453f;
    const double sine = std::sin(static_cast<double>(radians));
    const float deltaZ = zFar - zNear;
    if (deltaZ == 0.0f || static_cast<float>(sine) == 0.0f || aspect == 0.0f) {
        return nullptr;
    }
    const float cotangent = static_cast<float>(std::cos(static_cast<double>(radians)) / sine);
    std::memset(out->mat, 0, sizeof(out->mat));
    out->mat[0] = cotangent / aspect;
    out->mat[5] = cotangent;
    // Together with element 14 this maps the near plane to -1 and the far plane to 1 after the
    // division by w = -z. With near 1 and far 3 the elements are -2 and -3: z = -1 gives -1 / 1,
    // and z = -3 gives 3 / 3.
    out->mat[10] = -(zFar + zNear) / deltaZ;
    out->mat[11] = -1.0f;
    out->mat[14] = -2.0f * zNear * zFar / deltaZ;
    out->mat[15] = 0.0f;
    return out;
}

Matrix4* mat4OrthographicProjection(Matrix4* out, float left, float right, float bottom, float top, float nearVal,
                                    float farVal)
{
    // Maps the box to -1 to 1 on each axis, so opposite sides must differ. With left 0 and right
    // 480, x = 0 goes to -1 and x = 480 to 1.
    mat4Identity(out);
    out->mat[0] = 2.0f / (right - left);
    out->mat[5] = 2.0f / (top - bottom);
    out->mat[10] = -2.0f / (farVal - nearVal);
    out->mat[12] = -((right + left) / (right - left));
    out->mat[13] = -((top + bottom) / (top - bottom));
    out->mat[14] = -((farVal + nearVal) / (farVal - nearVal));
    return out;
}

Matrix4* mat4LookAt(Matrix4* out, const Vector3* eye, const Vector3* centre, const Vector3* up)
{
    const Vector3 f = normalise(Vector3{centre->x - eye->x, centre->y - eye->y, centre->z - eye->z});
    const Vector3 u1 = normalise(*up);
    // The view direction and up must not be parallel, or the cross product is zero and cannot be
    // normalised. u needs no normalising, as s and f are perpendicular unit vectors.
    const Vector3 s = normalise(cross(f, u1));
    const Vector3 u = cross(s, f);
    Matrix4 m;
    mat4Identity(&m);
    m.mat[0] = s.x;
    m.mat[4] = s.y;
    m.mat[8] = s.z;
    m.mat[1] = u.x;
    m.mat[5] = u.y;
    m.mat[9] = u.z;
    m.mat[2] = -f.x;
    m.mat[6] = -f.y;
    m.mat[10] = -f.z;
    Matrix4 translation;
    mat4Translation(&translation, -eye->x, -eye->y, -eye->z);
    // The translation stands on the right, so the eye moves to the origin before the axes are
    // rotated.
    return mat4Multiply(out, &m, &translation);
}

bool mat4AreEqual(const Matrix4* a, const Matrix4* b)
{
    // Compares bytes with no tolerance: 0.0 and -0.0 count as different, and rounding differences
    // do too.
    return std::memcmp(a->mat, b->mat, sizeof(a->mat)) == 0;
}

Vector3* vec3Fill(Vector3* out, float x, float y, float z)
{
    out->x = x;
    out->y = y;
    out->z = z;
    return out;
}

Vector4* vec4Transform(Vector4* out, const Vector4* v, const Matrix4* m)
{
    const float* e = m->mat;
    // A local result lets out be the same vector as v.
    Vector4 r;
    r.x = v->x * e[0] + v->y * e[4] + v->z * e[8] + v->w * e[12];
    r.y = v->x * e[1] + v->y * e[5] + v->z * e[9] + v->w * e[13];
    r.z = v->x * e[2] + v->y * e[6] + v->z * e[10] + v->w * e[14];
    r.w = v->x * e[3] + v->y * e[7] + v->z * e[11] + v->w * e[15];
    *out = r;
    return out;
}

Vector3* vec3TransformCoord(Vector3* out, const Vector3* v, const Matrix4* m)
{
    const Vector4 in{v->x, v->y, v->z, 1.0f};
    Vector4 t;
    vec4Transform(&t, &in, m);
    // Divides by w to undo perspective, so the transformed w must not be zero. Under an affine
    // matrix w stays 1 and the division changes nothing.
    out->x = t.x / t.w;
    out->y = t.y / t.w;
    out->z = t.z / t.w;
    return out;
}

}  // namespace tide
