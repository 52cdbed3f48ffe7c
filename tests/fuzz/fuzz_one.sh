#!/usr/bin/env bash
# Fuzzes one libFuzzer build of a target with the project's settings: scripts/fuzz.sh runs it
# for every target, and the fuzz folder's leak-check test on its fixtures.
#
#   tests/fuzz/fuzz_one.sh PROGRAM FINDINGS CORPUS SEEDS [LIBFUZZER_FLAG...]
#
# New inputs go to CORPUS, findings to FINDINGS/<target>-*. The flags (a time or run budget)
# follow the project's own, so they win. Non-zero when the run ended on a finding.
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
SETTINGS=(-detect_leaks=0 -rss_limit_mb=1024 -timeout="$(grep -E '^[0-9]+$' "$ROOT/tests/fuzz/input_seconds")")

name="$(basename "$PROGRAM")"
name="${name#fuzz_}"
mkdir -p "$FINDINGS" "$CORPUS"
# libFuzzer writes its findings here first: the one it writes when the check at exit fails is
# not an input (see below).
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
log="$scratch/log"
mkdir "$scratch/found"

leaked() { grep -q "ERROR: LeakSanitizer: detected memory leaks" "$1"; }

"$PROGRAM" "${SETTINGS[@]}" -artifact_prefix="$scratch/found/$name-" "$@" "$CORPUS" "$SEEDS" >"$log" 2>&1
status=$?
cat "$log"
if ! leaked "$log"; then
  find "$scratch/found" -type f -exec mv -t "$FINDINGS" {} +
  exit "$status"
fi

# Only a process that ran to its end checks at exit, so nothing else was found; libFuzzer then
# takes the check's failure for a crash of the input in hand, of which none is left.
report="$FINDINGS/$name-leak-report.txt"
sed -n '/ERROR: LeakSanitizer/,/^SUMMARY:/p' "$log" >"$report"
echo "leak at exit: its report is $report"
# libFuzzer, given files, runs each once and exits, so the check at exit covers that input alone.
while IFS= read -r -d '' input; do
  "$PROGRAM" "${SETTINGS[@]}" -artifact_prefix="$scratch/found/" "$@" "$input" >"$log" 2>&1
  if leaked "$log"; then
    copy="$FINDINGS/$name-leak-$(sha1sum "$input" | cut -d' ' -f1)"
    cp "$input" "$copy"
    echo "leaks alone: $input (copied to $copy)"
    exit 1
  fi
done < <(find "$SEEDS" "$CORPUS" -type f -print0 | sort -z)
echo "no input of $SEEDS or $CORPUS leaks alone"
exit 1
