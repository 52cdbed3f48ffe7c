#!/usr/bin/env bash
# The fuzzing's bounds (fuzz_one.sh, and the bound the libFuzzer builds hold themselves), on a
# libFuzzer build of a fixture that never ends on an input starting "spin" (using processor time)
# nor on one starting "wait" (using none, as a deadlocked target), over seeds run once each:
# - the spinning input goes past the bound of processor time: the run fails with a line naming
#   the input's copy, kept among the findings as the target's timeout, and one saying where its
#   time went;
# - the waiting input is stopped from outside once the run is past its time: the runner ends,
#   names the target as hung, and keeps the input among the findings as its hang.
#
#   check.sh FIXTURE WORK
set -uo pipefail

HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
RUNNER="$HERE/../fuzz_one.sh"
FIXTURE="$1"
WORK="$2"
name="$(basename "$FIXTURE")"
# How long past its budget (none here) a run may go: for the spinning input, wall time enough for
# the bound's 2 s of processor time on a machine 15 times as busy as it has processors; for the
# waiting one, for the fixture's start, well under a second on an idle machine.
SPIN_GRACE=40
WAIT_GRACE=10

# fail MESSAGE [LOG]: the end of the log shows under the message.
fail() {
  echo "FAIL: $1"
  if [ $# -gt 1 ]; then
    tail -n 40 "$2"
  fi
  exit 1
}

# fuzz KIND GRACE: the fixture over a quick seed and one starting KIND; the runner's log is
# WORK/KIND.log.
fuzz() {
  local kind="$1" grace="$2"
  mkdir -p "$WORK/$kind/seeds"
  printf 'quick' >"$WORK/$kind/seeds/a-quick"
  printf '%s' "$kind" >"$WORK/$kind/seeds/b-$kind"
  FUZZ_GRACE_SECONDS="$grace" timeout --kill-after=5 100 "$RUNNER" "$FIXTURE" "$WORK/$kind/findings" \
    "$WORK/$kind/corpus" "$WORK/$kind/seeds" -runs=0 >"$WORK/$kind.log" 2>&1
  local status=$?
  case "$status" in
    0) fail "the run over a seed that never ends ($kind) passed" "$WORK/$kind.log" ;;
    124 | 137) fail "the runner did not end within 100 s over a seed that never ends ($kind)" "$WORK/$kind.log" ;;
  esac
}

# kept KIND WHAT: the findings are the seed starting KIND alone, kept as the target's WHAT.
kept() {
  local kind="$1" what="$2"
  local expected="$name-$what-$(printf '%s' "$kind" | sha1sum | cut -d' ' -f1)"
  [ "$(ls "$WORK/$kind/findings")" = "$expected" ] ||
    fail "the findings are not the $kind seed kept as $expected: $(ls "$WORK/$kind/findings")" "$WORK/$kind.log"
  cmp -s "$WORK/$kind/seeds/b-$kind" "$WORK/$kind/findings/$expected" ||
    fail "the kept $what is not the $kind seed" "$WORK/$kind.log"
}

rm -rf "$WORK"
mkdir -p "$WORK"

fuzz spin "$SPIN_GRACE"
grep -q "^input .*/$name-timeout took more than [0-9]* s of processor time, the bound of one fuzz input$" \
  "$WORK/spin.log" || fail "the spinning input was not named as past the bound" "$WORK/spin.log"
# Where its time went: at least the bound on its own thread, split, beside the clock.
grep -Eq "^its thread: [0-9]+\.[0-9]{3} s of processor time \([0-9]+\.[0-9]{3} s user, [0-9]+\.[0-9]{3} s system\) in [0-9]+\.[0-9]{3} s of the clock$" \
  "$WORK/spin.log" || fail "the spinning input's line does not say where its time went" "$WORK/spin.log"
grep -q "^hung:" "$WORK/spin.log" && fail "the spinning input was left to the runner's stop" "$WORK/spin.log"
kept spin timeout

fuzz wait "$WAIT_GRACE"
grep -q "^input .*/$name-hang was stopped from outside while it ran" "$WORK/wait.log" ||
  fail "the waiting input was not named as stopped from outside" "$WORK/wait.log"
grep -q "^hung: $name was still running $WAIT_GRACE s past its budget of 0 s and was stopped$" "$WORK/wait.log" ||
  fail "the runner did not name the target as hung" "$WORK/wait.log"
kept wait hang

echo "a spinning input is a timeout and a waiting one a hang, each named and kept, and the runs end"
