/*
 * Keeps one file-wide program pointer and an initialised flag: freeing drops the held reference
 * and clears the flag, and the two getters just report them.
 */
#include "engine/render/TDDrawingPrimitives.h"

#include "engine/core/TDGLProgram.h"

namespace tide {

namespace {
TDGLProgram* g_primitivesProgram = nullptr;  // retained
bool g_primitivesInitialised = false;
}  // namespace

void freeDrawingPrimitives()
{
    safeRelease(g_primitivesProgram);
    g_primitivesInitialised = false;
}

TDGLProgram* drawingPrimitivesProgram()
{
    return g_primitivesProgram;
}

bool drawingPrimitivesInitialised()
{
    return g_primitivesInitialised;
}

}  // namespace tide
