#!/usr/bin/env bash
# Sets up a fresh machine and runs every test twice, each time in a build with warnings as
# errors: a Debug build with the address and undefined-behaviour sanitizers (clang, under
# build/test), and an optimised one (g++, -O2, no sanitizers, under build/gcc) that also
# compiles the benchmarks, so that a test passing only unoptimised, or code building with only
# one compiler, is caught. The optimised pass builds and runs the tests of what optimisation
# can change (the hand-tuned codecs: JSON, the ciphers and digests, pictures; the engine's
# drawing; the battle; the program's roads and every screen at every size:
# OPTIMISED_TEST_FOLDERS). The rest (the screens' own logic, the kit, the player state, the
# parsers' fuzz corpora) is tested in the first pass only: repeating it was a third of the
# suite's time on two cores. Clang takes the sanitized build: it compiles it in well under half
# of g++'s time, and its sanitized tests run faster. (The tests' own code is compiled
# unoptimised in both, and under the address sanitizer only in the first.) The optimised pass plays every road and opens
# every screen at every window size; the sanitizer pass, where each of those runs costs several
# times as much, plays a third of the roads and opens every screen at the design size only
# (HARBOUR_SAMPLE_GL_RUNS). Non-zero on any failure.
#
# JOBS (default: the number of processors) sets how many compilers and tests run at once.
#
# --soak builds the sanitizer pass's tree and runs only the soak there: long seeded random walks
# of the game against a stand-in server failing a share of its calls (tests/soak/SoakTest.cpp),
# none of the other tests. HARBOUR_SOAK_SEEDS (blank-separated; default one from the clock),
# HARBOUR_SOAK_ACTIONS (default 20000), HARBOUR_SOAK_FAILURES (percent, default 5) and
# HARBOUR_SOAK_MALFORMED (percent of replies with a malformed declared field, default 5) set it up;
# each walk's output, call log and last picture stay in build/test/soak/.
set -euo pipefail

SOAK=0
if [ "${1:-}" = "--soak" ]; then
  SOAK=1
  shift
fi
if [ $# -gt 0 ]; then
  echo "usage: scripts/test.sh [--soak]" >&2
  exit 2
fi

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
JOBS="${JOBS:-$(nproc)}"

"$ROOT/scripts/deps.sh"

export CCACHE_DIR="${CCACHE_DIR:-$ROOT/build/ccache}"
# Headers written moments before a compile (a fresh clone, the generated ones) are cached all
# the same.
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-time_macros,include_file_mtime,include_file_ctime}"
# A file the cache has not seen is compiled once, not first run through the preprocessor to be
# looked up: the compiler's own list of the headers it read keys the result. On a cold cache
# (a fresh clone, CI) that is every file.
export CCACHE_DEPEND="${CCACHE_DEPEND:-1}"
# The leak checker's tracking of dynamically allocated thread-local blocks can read a garbage
# block of the GL driver's threads (glibc 2.36) and crash at exit, depending on what was drawn:
# those blocks are not scanned. Our own thread-locals are static and still are.
# A freed block waits in a 16 MB quarantine (not 256) before reuse, and a block's allocation and
# release are kept as 10 frames (not 30): on a virtual machine the page faults of ever-fresh
# memory and the stack walks were a quarter of the tests' time, and a use after release is
# still caught within the last 16 MB released.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0:intercept_tls_get_addr=0:quarantine_size_mb=16:malloc_context_size=10}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

configure() {
  local build="$1"
  shift
  # Each pass owns its folder and its compiler: a folder configured with another compiler
  # (by hand, or by an older version of this script) starts afresh.
  local compiler="${CXX:-c++}"
  if [ -f "$build/CMakeCache.txt" ] &&
    ! grep -q "^CMAKE_CXX_COMPILER:[A-Z]*=\(.*/\)\{0,1\}$(basename "$compiler")\$" "$build/CMakeCache.txt"; then
    echo "test.sh: $build was configured with another compiler; configuring it afresh"
    rm -rf "$build"
  fi
  # Asked before the first configure, so that it already describes the build for the include check.
  mkdir -p "$build/.cmake/api/v1/query"
  touch "$build/.cmake/api/v1/query/codemodel-v2"
  cmake -S "$ROOT" -B "$build" -G Ninja -DHARBOUR_TESTS=ON -DHARBOUR_WERROR=ON "$@" >/dev/null
}

build_and_test() {
  configure "$@"
  cmake --build "$1" --parallel "$JOBS"
  # The limit is a guard against a test that hangs, far beyond a busy machine's time: a dozen
  # roads sharing one test took over five minutes on two loaded cores, and up to two dozen now do.
  (cd "$1" && ctest --output-on-failure --parallel "$JOBS" --timeout 1200)
}

# The benchmarks are built (and run) optimised only. Line tables (-g1) are all the sanitizers'
# reports need, and compile and link in a fraction of the time of full debugging information.
SANITIZER_PASS=("$ROOT/build/test" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_FLAGS_DEBUG=-g1 -DCMAKE_CXX_FLAGS_DEBUG=-g1
  -DHARBOUR_SANITIZE=ON -DHARBOUR_BENCH=OFF -DHARBOUR_SAMPLE_GL_RUNS=ON)

if [ "$SOAK" = 1 ]; then
  CC=clang CXX=clang++ configure "${SANITIZER_PASS[@]}"
  cmake --build "$ROOT/build/test" --parallel "$JOBS"
  # Verbose: each walk's seed and result show as they come.
  (cd "$ROOT/build/test" && HARBOUR_SOAK=1 ctest --verbose -L soak)
  exit
fi

CC=clang CXX=clang++ build_and_test "${SANITIZER_PASS[@]}"

OPTIMISED_TEST_FOLDERS="platform;render;json;net;battle;screens;app"
CC=gcc CXX=g++ build_and_test "$ROOT/build/gcc" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DHARBOUR_SAMPLE_GL_RUNS=OFF \
  -DHARBOUR_TEST_FOLDERS="$OPTIMISED_TEST_FOLDERS"
