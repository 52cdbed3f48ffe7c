#pragma once

// Logs what holds the program's memory, one "memory: " line a holder and a last
// "memory: end": the textures by size (from their own sizes), the design tables and the reply
// declarations (the allocators' bytes their building left in use), the player record (what a
// copy of it takes), the running scene's nodes (the layouts kept), the sound effects' buffers,
// what the allocators keep free, and last the bytes in use that none of these names: the GL
// driver's own memory (compiled shaders, the surface, draw state) for the most part. Main
// thread, between frames.
void logMemoryReport();
