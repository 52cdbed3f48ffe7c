#!/usr/bin/env bash
# Fuzzes every target of tests/fuzz for the given number of seconds each (default 60),
# with clang's libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer. New inputs go
# to build/fuzz/corpus/<target>/, crashes and timeouts to build/fuzz/findings/; copy a
# finding into tests/fuzz/corpus/<target>/ once its fault is mended, so CI replays it.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="$ROOT/build/fuzz"
SECONDS_EACH="${1:-60}"

"$ROOT/scripts/deps.sh"

export CCACHE_DIR="${CCACHE_DIR:-$ROOT/build/ccache}"
CC=clang CXX=clang++ cmake -S "$ROOT" -B "$BUILD" -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHARBOUR_FUZZ=ON >/dev/null
cmake --build "$BUILD" --parallel "$(nproc)"

mkdir -p "$BUILD/findings"
for program in "$BUILD"/tests/fuzz/fuzz_*; do
  name="$(basename "$program")"
  name="${name#fuzz_}"
  mkdir -p "$BUILD/corpus/$name"
  echo "== $name (${SECONDS_EACH} s)"
  # A finding ends that target's run, not the others'.
  "$program" -max_total_time="$SECONDS_EACH" -rss_limit_mb=1024 -timeout=2 \
    -artifact_prefix="$BUILD/findings/$name-" \
    "$BUILD/corpus/$name" "$ROOT/tests/fuzz/corpus/$name" >"$BUILD/$name.log" 2>&1 || true
  tail -n 3 "$BUILD/$name.log"
done
findings="$(find "$BUILD/findings" -type f | wc -l)"
echo "findings: $findings (in $BUILD/findings; each target's output in $BUILD/<target>.log)"
[ "$findings" -eq 0 ]
