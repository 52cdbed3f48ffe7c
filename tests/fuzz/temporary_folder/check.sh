#!/usr/bin/env bash
# Fuzz targets that keep files for their whole run keep them in $TMPDIR and leave nothing there:
# each target replays one seed and then waits on a pipe as its next input, while its temporary
# folder is looked at; then it ends, and the folder must be empty.
#
#   check.sh WORK PROGRAM SEED [PROGRAM SEED...]
set -uo pipefail

WORK="$1"
shift

# fail MESSAGE [LOG]: the end of the log shows under the message.
fail() {
  echo "FAIL: $1"
  if [ $# -gt 1 ]; then
    tail -n 40 "$2"
  fi
  exit 1
}

rm -rf "$WORK"
while [ $# -ge 2 ]; do
  program="$1"
  seed="$2"
  shift 2
  name="$(basename "$program")"
  folder="$WORK/$name"
  mkdir -p "$folder/tmp" "$folder/inputs"
  cp "$seed" "$folder/inputs/a-seed"
  mkfifo "$folder/inputs/b-pipe"
  TMPDIR="$folder/tmp" "$program" "$folder/inputs" >"$folder/log" 2>&1 &
  pid=$!
  # Opening the pipe waits until the replay opens it, the seed replayed; closing it ends the
  # replay's last input.
  timeout 60 bash -c 'exec 3>"$1"; ls -A "$2" >"$3"' _ "$folder/inputs/b-pipe" "$folder/tmp" "$folder/kept" ||
    fail "$name did not reach the pipe after its seed" "$folder/log"
  wait "$pid" || fail "$name's replay failed" "$folder/log"
  [ -s "$folder/kept" ] || fail "$name kept nothing in \$TMPDIR while it ran: its files are elsewhere"
  left="$(ls -A "$folder/tmp")"
  [ -z "$left" ] || fail "$name left in \$TMPDIR: $left"
  echo "$name kept $(tr '\n' ' ' <"$folder/kept")in \$TMPDIR while it ran and left nothing there"
done
