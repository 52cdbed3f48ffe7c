#pragma once

namespace tide {

// 4x4 float matrix, column-major: the element of row r and column c is at index c*4 + r.
struct Matrix4 {
    float mat[16];
};

struct Vector3 {
    float x, y, z;
};

struct Vector4 {
    float x, y, z, w;
};

// The three matrix stacks, selected by the classic mode values.
constexpr unsigned int kMatrixModeModelView = 0x1700;
constexpr unsigned int kMatrixModeProjection = 0x1701;
constexpr unsigned int kMatrixModeTexture = 0x1702;

// One stack of matrices; storage grows by 50 matrices once it is full.
struct Mat4Stack {
    int capacity;
    int count;
    Matrix4* top;  // points into storage; null once released
    Matrix4* storage;
};

void mat4StackInit(Mat4Stack* stack);
void mat4StackPush(Mat4Stack* stack, const Matrix4* matrix);
void mat4StackPop(Mat4Stack* stack);
void mat4StackRelease(Mat4Stack* stack);

// Stack operations act on the current stack. Those that initialise lazily build the three
// stacks, each holding the identity, with the model-view stack current.
void matrixStackSetMode(unsigned int mode);
void matrixStackPush();
// Drops the top; the caller keeps pushes and pops balanced.
void matrixStackPop();
void matrixStackLoadIdentity();
// top = top x matrix
void matrixStackMultiply(const Matrix4* matrix);
void matrixStackTranslate(float x, float y, float z);
void matrixStackScale(float x, float y, float z);
// Copies the top of the given stack without changing the current one; other modes leave out alone.
void matrixStackGet(unsigned int mode, Matrix4* out);
// Releases the stacks; the next lazily initialising call builds them again.
void matrixStackFreeAll();
// Matrices on the current stack (0 while released); for balance checks.
int matrixStackDepth(unsigned int mode);

// Matrix maths; each returns its output, or null where stated.
Matrix4* mat4Identity(Matrix4* out);
Matrix4* mat4Assign(Matrix4* out, const Matrix4* in);
// out = a x b; out may alias a or b.
Matrix4* mat4Multiply(Matrix4* out, const Matrix4* a, const Matrix4* b);
Matrix4* mat4Translation(Matrix4* out, float x, float y, float z);
Matrix4* mat4Scaling(Matrix4* out, float x, float y, float z);
// Null (out untouched) when in is singular.
Matrix4* mat4Inverse(Matrix4* out, const Matrix4* in);
// fovY in degrees; null (out untouched) for a zero depth range, a zero angle or aspect 0.
Matrix4* mat4PerspectiveProjection(Matrix4* out, float fovY, float aspect, float zNear, float zFar);
Matrix4* mat4OrthographicProjection(Matrix4* out, float left, float right, float bottom, float top, float nearVal,
                                    float farVal);
Matrix4* mat4LookAt(Matrix4* out, const Vector3* eye, const Vector3* centre, const Vector3* up);
bool mat4AreEqual(const Matrix4* a, const Matrix4* b);

Vector3* vec3Fill(Vector3* out, float x, float y, float z);
// The point (w = 1) transformed by m, divided by the resulting w.
Vector3* vec3TransformCoord(Vector3* out, const Vector3* v, const Matrix4* m);
Vector4* vec4Transform(Vector4* out, const Vector4* v, const Matrix4* m);

}  // namespace tide
