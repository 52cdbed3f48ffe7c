#pragma once

namespace tide {

class TDGLProgram;

// Releases the primitives' program and marks them uninitialised (the director's purge).
void freeDrawingPrimitives();
// The program slot of line and shape drawing; null until primitives are drawn.
TDGLProgram* drawingPrimitivesProgram();
bool drawingPrimitivesInitialised();

}  // namespace tide
