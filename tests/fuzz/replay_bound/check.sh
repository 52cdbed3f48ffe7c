#!/usr/bin/env bash
# The replays' bound on each input: a fixture target replaying a quick input and one that never
# ends fails, with a line naming the endless one. Should the bound be gone, the check stops the
# replay itself and says so, well before the test's own time-out.
#
#   check.sh FIXTURE WORK
set -uo pipefail

FIXTURE="$1"
WORK="$2"
# Wall time enough for the bound's 2 s of processor time on a machine 15 times as busy as it has
# processors.
STOP_AFTER=40

rm -rf "$WORK"
mkdir -p "$WORK/corpus"
printf 'quick' >"$WORK/corpus/a-quick"
printf 'spin' >"$WORK/corpus/b-endless"

timeout --foreground --kill-after=5 "$STOP_AFTER" "$FIXTURE" "$WORK/corpus" >"$WORK/log" 2>&1
status=$?
cat "$WORK/log"
if [ "$status" -eq 124 ] || [ "$status" -eq 137 ]; then
  echo "FAIL: the replay of an endless input was still running after $STOP_AFTER s: no bound ended it"
  exit 1
fi
if [ "$status" -eq 0 ]; then
  echo "FAIL: the replay of an endless input succeeded"
  exit 1
fi
if ! grep -q "^input $WORK/corpus/b-endless took more than [0-9]* s of processor time, the bound of one fuzz input$" "$WORK/log"; then
  echo "FAIL: the replay did not name the endless input as past the bound"
  exit 1
fi
echo "the endless input failed by name"
