#pragma once

#include <string>

namespace harbour::bench {

// Declares that the benchmark `ours` is to be reported as a ratio of `peer`'s time,
// both measured in the same run. Use through HARBOUR_BENCH_RATIO at file scope.
bool addRatio(const std::string& label, const std::string& ours, const std::string& peer);

}  // namespace harbour::bench

#define HARBOUR_BENCH_CONCAT_(a, b) a##b
#define HARBOUR_BENCH_CONCAT(a, b) HARBOUR_BENCH_CONCAT_(a, b)
#define HARBOUR_BENCH_RATIO(label, ours, peer) \
    static const bool HARBOUR_BENCH_CONCAT(harbourBenchRatio, __LINE__) = ::harbour::bench::addRatio(label, ours, peer)
