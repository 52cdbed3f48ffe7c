#!/usr/bin/env bash
# Sets up a fresh machine, builds the Debug test configuration with the sanitizers and
# warnings as errors under build/test, and runs every test. Non-zero on any failure.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="$ROOT/build/test"

"$ROOT/scripts/deps.sh"

export CCACHE_DIR="${CCACHE_DIR:-$ROOT/build/ccache}"
cmake -S "$ROOT" -B "$BUILD" -G Ninja \
  -DCMAKE_BUILD_TYPE=Debug \
  -DHARBOUR_TESTS=ON \
  -DHARBOUR_SANITIZE=ON \
  -DHARBOUR_WERROR=ON >/dev/null
cmake --build "$BUILD" --parallel "$(nproc)"

# The code must also build warning-free with clang: compile it all once more with clang.
if command -v clang++ >/dev/null; then
  CC=clang CXX=clang++ cmake -S "$ROOT" -B "$ROOT/build/clang" -G Ninja \
    -DCMAKE_BUILD_TYPE=Debug -DHARBOUR_TESTS=ON -DHARBOUR_WERROR=ON >/dev/null
  cmake --build "$ROOT/build/clang" --parallel "$(nproc)"
fi

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
cd "$BUILD"
ctest --output-on-failure --parallel "$(nproc)" --timeout 300
