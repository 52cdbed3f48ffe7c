// The processor time this thread has spent inside the GL driver's heavy entry points: the
// draws, clears, buffer and texture uploads, read-backs and the finish. A benchmark program
// that links GLCallClock.cpp defines those entry points itself, so the engine's calls reach
// them first; each times the driver's own function on the thread's clock around the call.
// What the driver does inside a cheap state call (a bind, a uniform) stays uncounted, so the
// time left to our own work errs high, never low.
#pragma once

namespace harbour::bench {

// Seconds so far, on this thread. Every program that uses it links GLCallClock.cpp.
double glCallSeconds();

// The timed calls so far, on this thread.
unsigned long glCallCount();

// What one reading of the thread's processor clock costs this thread, in seconds (measured
// once, the cheapest of a few rounds). Each timed call reads the clock twice; about one
// reading's worth falls outside the timed span, on the caller's side: the benchmark's own
// cost, which is neither ours nor the driver's.
double clockReadSeconds();

}  // namespace harbour::bench
