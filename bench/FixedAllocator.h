// Fixed thresholds of the general allocator for a benchmark program whose benchmarks allocate
// and free megabytes, so that freed megabytes stay in the heap for ours and every peer alike.
// With the allocator's sliding defaults, whether a benchmark's freed buffers go back to the
// kernel (and are faulted in again on every iteration, at over ten microseconds a page on a
// virtual machine) depends on what the benchmarks before it allocated: the same code then
// measures anywhere from 3 to 25 ms per megabyte of JSON, and a JPEG decode 1.00x or 1.13x of
// its peer's.
#pragma once

#include <malloc.h>

namespace harbour::bench {

// Call before the benchmarks run (at file scope through HARBOUR_BENCH_FIXED_ALLOCATOR).
inline bool fixAllocatorThresholds()
{
    mallopt(M_MMAP_THRESHOLD, 64 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
    return true;
}

}  // namespace harbour::bench

#define HARBOUR_BENCH_FIXED_ALLOCATOR() \
    static const bool harbourBenchFixedAllocator = ::harbour::bench::fixAllocatorThresholds()
