#!/usr/bin/env bash
# Builds the optimised benchmarks under build/bench and runs each, printing its ratios
# against the peers measured in the same run.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="$ROOT/build/bench"

"$ROOT/scripts/deps.sh"

cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DHARBOUR_TESTS=ON >/dev/null
cmake --build "$BUILD" --parallel "$(nproc)"

for program in "$BUILD"/bench/bench_*; do
  echo "== $(basename "$program")"
  "$program" "$@"
done
