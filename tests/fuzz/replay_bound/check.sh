#!/usr/bin/env bash
# The replays' bound on each input: a fixture target replaying a quick input and one that never
# ends fails, with a line naming the endless one.
#
#   check.sh FIXTURE WORK
set -uo pipefail

FIXTURE="$1"
WORK="$2"

rm -rf "$WORK"
mkdir -p "$WORK/corpus"
printf 'quick' >"$WORK/corpus/a-quick"
printf 'spin' >"$WORK/corpus/b-endless"

"$FIXTURE" "$WORK/corpus" >"$WORK/log" 2>&1
status=$?
cat "$WORK/log"
if [ "$status" -eq 0 ]; then
  echo "FAIL: the replay of an endless input succeeded"
  exit 1
fi
if ! grep -q "^input $WORK/corpus/b-endless took more than [0-9]* s of processor time, the bound of one fuzz input$" "$WORK/log"; then
  echo "FAIL: the replay did not name the endless input as past the bound"
  exit 1
fi
echo "the endless input failed by name"
