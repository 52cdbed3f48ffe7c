// The raw GL limit beside a game frame: a frame of plain quads through the same GL, written
// here without the engine (one program, one vertex buffer, one draw), cleared, drawn and
// finished as the engine's frames are, on the context current on this thread.
#pragma once

#include <benchmark/benchmark.h>

namespace harbour::bench {

// Frames of state.range(0) blended, textured 32 x 32 quads over a 960 x 640 surface, timed
// through FrameCost (the driver's recording of the draw is the only "own work" there). The
// engine's GL state cache is told afterwards that its picture of the state is stale.
void rawQuadFrames(benchmark::State& state);

}  // namespace harbour::bench
