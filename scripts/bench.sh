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
# answer) or whose figure broke its bound names it last and ends with a non-zero status. Every
# program still runs; the script then names each one that failed, with what it named, and exits
# with status 1. A filter that matches nothing in any program fails it too, named.
#
# JOBS (default: the number of processors) sets how many compilers run at once.
# HARBOUR_BUILD=DIR runs the programs already built in DIR/bench instead: no package check, no
# configuring, no building.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

if [ -n "${HARBOUR_BUILD:-}" ]; then
  BUILD="$(cd "$HARBOUR_BUILD" && pwd)"
else
  BUILD="$ROOT/build/bench"
  JOBS="${JOBS:-$(nproc)}"
  if ! [[ "$JOBS" =~ ^[1-9][0-9]*$ ]]; then
    echo "bench.sh: JOBS must be a positive number, not '$JOBS'" >&2
    exit 2
  fi

  "$ROOT/scripts/deps.sh"

  cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DHARBOUR_TESTS=ON >/dev/null
  cmake --build "$BUILD" --parallel "$JOBS" --target benchmarks
fi

programs=("$BUILD"/bench/bench_*)
if [ ! -e "${programs[0]}" ]; then
  echo "bench.sh: no benchmark program in $BUILD/bench" >&2
  exit 1
fi

# Each program's output, its failures (on standard error) in their place after its figures.
output="$(mktemp)"
trap 'rm -f "$output"' EXIT
failed=()
matched=0
for program in "${programs[@]}"; do
  name="$(basename "$program")"
  echo "== $name"
  set +e
  "$program" "$@" 2>&1 | tee "$output"
  status=${PIPESTATUS[0]}
  set -e
  if [ "$status" -ne 0 ]; then
    failed+=("$name (status $status)")
    while IFS= read -r line; do
      failed+=("  $line")
    done < <(grep -F "$name: FAILED: " "$output" || true)
  fi
  # A program in which the filter matches nothing says so.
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
  echo "bench.sh: failed:" >&2
  printf '%s\n' "${failed[@]}" | sed 's/^/  /' >&2
  exit 1
fi
