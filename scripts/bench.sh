#!/usr/bin/env bash
# Builds the optimised benchmarks (and the bundle they read, nothing else) under build/bench
# and runs each, printing its ratios against the peers measured in the same run, its budgets
# and its rates, each from alternating runs of ours and the peer: the best, the median and the
# first run, and which one the line is judged on. A ratio is judged on the median of its rounds'
# own ratios (ours over the peer's run of the same round); a budget on the median for cold,
# first or fresh figures, on the best for steady work.
# Arguments go to every program, such as --benchmark_filter=REGEX or --harbour_runs=N (runs of
# each benchmark a ratio or budget names; 5 by default).
#
# The game's own budgets are among them: bench_game starts the built program (start-up time,
# also held to one processor that a spinning process shares; memory over the tour:
# HARBOUR_TOUR=FILE plays another tap script in place of tests/fixtures/taps/tour.taps),
# bench_city and bench_battle time its frames, our own work apart from the GL driver's
# rasterizing.
#
# A program whose benchmark went wrong (a road that did not play through, a screen that did not
# answer) names it and ends with a non-zero status. Every program still runs; the script then
# names each one that failed and exits with status 1.
#
# JOBS (default: the number of processors) sets how many compilers run at once.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="$ROOT/build/bench"
JOBS="${JOBS:-$(nproc)}"
if ! [[ "$JOBS" =~ ^[1-9][0-9]*$ ]]; then
  echo "bench.sh: JOBS must be a positive number, not '$JOBS'" >&2
  exit 2
fi

"$ROOT/scripts/deps.sh"

cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DHARBOUR_TESTS=ON >/dev/null
cmake --build "$BUILD" --parallel "$JOBS" --target benchmarks

# A program in which the filter matches nothing says so; a filter that matches nothing in any
# program fails the script, named.
output="$(mktemp)"
trap 'rm -f "$output"' EXIT
failed=()
matched=0
for program in "$BUILD"/bench/bench_*; do
  echo "== $(basename "$program")"
  set +e
  "$program" "$@" | tee "$output"
  status=${PIPESTATUS[0]}
  set -e
  if [ "$status" -ne 0 ]; then
    failed+=("$(basename "$program") (status $status)")
  fi
  if ! grep -q ": no benchmark matches the filter '" "$output"; then
    matched=1
  fi
done
if [ "$matched" -eq 0 ]; then
  filter=""
  for argument in "$@"; do
    case "$argument" in
      --benchmark_filter=*) filter="${argument#--benchmark_filter=}" ;;
    esac
  done
  failed+=("the filter '$filter' matches no benchmark of any program")
fi
if [ "${#failed[@]}" -gt 0 ]; then
  echo "bench.sh: failed: ${failed[*]}" >&2
  exit 1
fi
