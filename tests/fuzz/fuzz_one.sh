#!/usr/bin/env bash
# Fuzzes one libFuzzer build of a target with the project's settings: scripts/fuzz.sh runs it
# for every target, and the fuzz folder's leak-check and hang tests on their fixtures.
#
#   tests/fuzz/fuzz_one.sh PROGRAM FINDINGS CORPUS SEEDS [LIBFUZZER_FLAG...]
#
# New inputs go to CORPUS, findings to FINDINGS/<target>-*. The flags (a time or run budget)
# follow the project's own, so they win. Non-zero when the run ended on a finding.
#
# One input may take the seconds of tests/fuzz/input_seconds of processor time, as in the test
# build's replays: the build holds that bound itself (InputBound.h), and keeps an input past it as
# <target>-timeout-<sha1>. libFuzzer's own timeout, which counts the clock, is off.
#
# Every libFuzzer process is stopped from outside when it runs past its budget (-max_total_time,
# or none) by more than FUZZ_GRACE_SECONDS (default: 60, and a second for each ten stored inputs
# it replays first), and killed 10 seconds later if it has not ended: a target that hangs
# (deadlocked, or waiting on what never comes) is then a finding, named, with the input it was
# running kept as <target>-hang-<sha1> when it can be.
#
# Leaks are checked where the test build's replays of the corpora check them: when the process
# ends, after it has released what it keeps for its life, with the same suppressions. fontconfig
# holds the game's font set through pointers the leak checker cannot follow until the set is
# released at exit, so libFuzzer's own check after each input would call it lost. A leak at
# exit is a finding: its report, and the first input that leaks when replayed alone.
set -uo pipefail

if [ $# -lt 4 ]; then
  echo "usage: tests/fuzz/fuzz_one.sh PROGRAM FINDINGS CORPUS SEEDS [LIBFUZZER_FLAG...]" >&2
  exit 2
fi
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
PROGRAM="$1"
FINDINGS="$2"
CORPUS="$3"
SEEDS="$4"
shift 4

export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$ROOT/tests/support/lsan.supp"
# As scripts/test.sh runs the replays: the check at exit skips the GL driver's dynamically
# allocated thread-local blocks, which it can misread and crash on.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=1:intercept_tls_get_addr=0"
SETTINGS=(-detect_leaks=0 -rss_limit_mb=1024 -timeout=0)

name="$(basename "$PROGRAM")"
name="${name#fuzz_}"
mkdir -p "$FINDINGS" "$CORPUS"
budget=0
for flag in "$@"; do
  case "$flag" in
    -max_total_time=*) budget="${flag#-max_total_time=}" ;;
  esac
done
stored="$(find "$SEEDS" "$CORPUS" -type f | wc -l)"
grace="${FUZZ_GRACE_SECONDS:-$((60 + stored / 10))}"
# libFuzzer writes its findings here first: the one it writes when the check at exit fails is
# not an input (see below).
# It lies in $TMPDIR (mktemp's own choice) and goes on every exit, a stop from outside included.
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM
log="$scratch/log"
mkdir "$scratch/found"

leaked() { grep -q "ERROR: LeakSanitizer: detected memory leaks" "$1"; }

# run LIBFUZZER_ARG...: the program with the project's settings, its output in $log, stopped
# from outside past its time. Its status; 124 or 137 when it was stopped so (it hung).
run() {
  timeout --foreground --kill-after=10 "$((budget + grace))" \
    "$PROGRAM" "${SETTINGS[@]}" -artifact_prefix="$scratch/found/$name-" "$@" >"$log" 2>&1
}

# Moves what the run found to FINDINGS: libFuzzer names its own by their digest, the build's
# bound names its two fixed places, which get theirs here.
keep_findings() {
  local found kept
  for found in "$scratch/found"/*; do
    [ -e "$found" ] || continue
    kept="$FINDINGS/$(basename "$found")"
    case "$found" in
      *-timeout | *-hang) kept="$kept-$(sha1sum "$found" | cut -d' ' -f1)" ;;
    esac
    mv "$found" "$kept"
    echo "kept: $kept"
  done
}

run "$@" "$CORPUS" "$SEEDS"
status=$?
cat "$log"
if [ "$status" -eq 124 ] || [ "$status" -eq 137 ]; then
  echo "hung: $name was still running $grace s past its budget of $budget s and was stopped"
  keep_findings
  exit 1
fi
if ! leaked "$log"; then
  keep_findings
  exit "$status"
fi

# Only a process that ran to its end checks at exit, so nothing else was found; libFuzzer then
# takes the check's failure for a crash of the input in hand, of which none is left.
report="$FINDINGS/$name-leak-report.txt"
sed -n '/ERROR: LeakSanitizer/,/^SUMMARY:/p' "$log" >"$report"
echo "leak at exit: its report is $report"
# libFuzzer, given files, runs each once and exits, so the check at exit covers that input alone.
while IFS= read -r -d '' input; do
  run "$@" "$input"
  if leaked "$log"; then
    copy="$FINDINGS/$name-leak-$(sha1sum "$input" | cut -d' ' -f1)"
    cp "$input" "$copy"
    echo "leaks alone: $input (copied to $copy)"
    exit 1
  fi
done < <(find "$SEEDS" "$CORPUS" -type f -print0 | sort -z)
echo "no input of $SEEDS or $CORPUS leaks alone"
exit 1
