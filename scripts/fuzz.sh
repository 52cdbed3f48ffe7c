#!/usr/bin/env bash
# Fuzzes every target of tests/fuzz for the given number of seconds each (default 60),
# with clang's libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer, through
# tests/fuzz/fuzz_one.sh, which holds the settings (one input may take the processor time of
# tests/fuzz/input_seconds, as in the test build's replays; leaks are checked at exit, as the
# replays check them) and stops a target's run that goes on well past its time: a target that
# hangs is a finding, and the next target's run follows. New inputs go to
# build/fuzz/corpus/<target>/, crashes, timeouts, hangs and leaks to build/fuzz/findings/ (a
# leak's report beside the input that leaks); copy a finding's input into
# tests/fuzz/corpus/<target>/ once its fault is mended, so CI replays it. Non-zero when anything
# was found or a target's run failed.
#
# JOBS (default: the number of processors) sets how many compilers run at once.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="$ROOT/build/fuzz"
SECONDS_EACH="${1:-60}"
JOBS="${JOBS:-$(nproc)}"

"$ROOT/scripts/deps.sh"

export CCACHE_DIR="${CCACHE_DIR:-$ROOT/build/ccache}"
CC=clang CXX=clang++ cmake -S "$ROOT" -B "$BUILD" -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHARBOUR_FUZZ=ON >/dev/null
# The fuzz targets and what they link, not the game, the stand-in server and the content tools.
mapfile -t targets < <(cmake --build "$BUILD" --target help | sed -n 's/^\(fuzz_[A-Za-z0-9_]*\): .*/\1/p' | sort -u)
if [ "${#targets[@]}" -eq 0 ]; then
  echo "fuzz.sh: the build in $BUILD names no fuzz target" >&2
  exit 1
fi
cmake --build "$BUILD" --parallel "$JOBS" --target "${targets[@]}"

mkdir -p "$BUILD/findings"
failed=()
for target in "${targets[@]}"; do
  program="$BUILD/tests/fuzz/$target"
  name="${target#fuzz_}"
  echo "== $name (${SECONDS_EACH} s)"
  # A target's dictionary (tests/fuzz/<target>.dict), where it has one, steers the mutations.
  dictionary=()
  if [ -f "$ROOT/tests/fuzz/$name.dict" ]; then
    dictionary=(-dict="$ROOT/tests/fuzz/$name.dict")
  fi
  # A finding ends that target's run, not the others'.
  "$ROOT/tests/fuzz/fuzz_one.sh" "$program" "$BUILD/findings" "$BUILD/corpus/$name" "$ROOT/tests/fuzz/corpus/$name" \
    -max_total_time="$SECONDS_EACH" "${dictionary[@]}" >"$BUILD/$name.log" 2>&1 || failed+=("$name")
  tail -n 3 "$BUILD/$name.log"
done
findings="$(find "$BUILD/findings" -type f | wc -l)"
echo "findings: $findings (in $BUILD/findings; each target's output in $BUILD/<target>.log)"
if [ "${#failed[@]}" -gt 0 ]; then
  echo "runs that failed: ${failed[*]}"
fi
[ "$findings" -eq 0 ] && [ "${#failed[@]}" -eq 0 ]
