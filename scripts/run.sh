#!/usr/bin/env bash
# Runs the game on this machine: installs what is missing, builds the Release configuration
# under build/release, starts the stand-in game server with the demo scenario on a free
# loopback port and the harbour program against it. Closing the window or Ctrl-C stops both.
# A first argument --returning-player starts the demo at its returning level-12 player, so the
# first Start goes straight to the city. A first argument --tour plays the tour of every screen
# (tests/fixtures/taps/tour.taps, with its sidecar) as the returning player: in a window with a
# pause before each tap to watch it by, or at full pace with --headless, its pictures written in
# the current folder. The other arguments are passed on to harbour (for example --headless
# --frames 300, or --headless --script FILE); harbour reads the server's call log (--call-log)
# for the script's expect-call.
#
# A road played with --script FILE brings its sidecar, FILE with .json in place of .taps, as
# the road test reads it: its "player" ("returning" starts at the returning player) and its
# "replies" (in place of the demo's, on a copy of the scenario) set the stand-in up.
#
# JOBS (default: the number of processors) sets how many compilers run at once. When all is
# built it starts in well under two seconds: the package check runs again only when
# scripts/deps.sh changes, and the build folder is configured only when it has no cache
# (after that the build itself configures again when a CMake file changes).
# HARBOUR_BUILD=DIR plays with the programs already built in DIR instead (another
# configuration's build folder): no package check, no configuring, no building.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

SERVER_OPTIONS=()
case "${1:-}" in
  --returning-player)
    # The demo's second player load is the returning player's.
    SERVER_OPTIONS=(--start-at rplayer.init=2)
    shift
    ;;
  --tour)
    TOUR="$ROOT/tests/fixtures/taps/tour.taps"
    if [ ! -f "$TOUR" ]; then
      echo "run.sh: there is no tour to play ($TOUR is missing)" >&2
      exit 2
    fi
    SERVER_OPTIONS=(--start-at rplayer.init=2)
    shift
    set -- "$@" --script "$TOUR"
    ;;
esac

# The sidecar of the road a script plays, when it has one.
SIDECAR=""
previous=""
for argument in "$@"; do
  if [ "$previous" = "--script" ] && [ -f "${argument%.taps}.json" ]; then
    SIDECAR="${argument%.taps}.json"
  fi
  previous="$argument"
done

if [ -n "${HARBOUR_BUILD:-}" ]; then
  BUILD="$(cd "$HARBOUR_BUILD" && pwd)"
else
  BUILD="$ROOT/build/release"
  JOBS="${JOBS:-$(nproc)}"
  if ! [[ "$JOBS" =~ ^[1-9][0-9]*$ ]]; then
    echo "run.sh: JOBS must be a positive number, not '$JOBS'" >&2
    exit 2
  fi

  # The packages are checked again only when their list changed since the last good check.
  DEPS_STAMP="$BUILD/.deps-checked"
  if [ ! -f "$DEPS_STAMP" ] || [ "$ROOT/scripts/deps.sh" -nt "$DEPS_STAMP" ]; then
    "$ROOT/scripts/deps.sh"
    mkdir -p "$BUILD"
    touch "$DEPS_STAMP"
  fi

  export CCACHE_DIR="${CCACHE_DIR:-$ROOT/build/ccache}"
  if [ ! -f "$BUILD/CMakeCache.txt" ] || [ ! -f "$BUILD/build.ninja" ]; then
    cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  fi
  cmake --build "$BUILD" --parallel "$JOBS" --target harbour standin_server
fi

RUN_DIR="$(mktemp -d "${TMPDIR:-/tmp}/harbour-run.XXXXXX")"
SERVER_PID=""
GAME_PID=""
stop_all() {
  # Each child is stopped by its own id, and only if still running.
  if [ -n "$GAME_PID" ] && kill -0 "$GAME_PID" 2>/dev/null; then
    kill -TERM "$GAME_PID" 2>/dev/null || true
    wait "$GAME_PID" 2>/dev/null || true
  fi
  if [ -n "$SERVER_PID" ] && kill -0 "$SERVER_PID" 2>/dev/null; then
    kill -TERM "$SERVER_PID" 2>/dev/null || true
    wait "$SERVER_PID" 2>/dev/null || true
  fi
  rm -rf "$RUN_DIR"
}
trap stop_all EXIT
trap 'exit 130' INT TERM

SCENARIO="$ROOT/content/scenarios/demo"
if [ -n "$SIDECAR" ]; then
  # The road's replies go over a copy of the demo; its player says where the demo starts.
  SCENARIO="$RUN_DIR/scenario"
  cp -R "$ROOT/content/scenarios/demo" "$SCENARIO"
  # It writes the replies and prints the player and how many replies it wrote.
  SIDECAR_READ="$(python3 - "$SIDECAR" "$SCENARIO" <<'EOF'
import json
import re
import sys

with open(sys.argv[1]) as sidecar:
    road = json.load(sidecar)
replies = road.get("replies")
for name, reply in (replies if isinstance(replies, dict) else {}).items():
    if not re.fullmatch(r"[A-Za-z0-9_]+(\.[A-Za-z0-9_]+)*", name):
        sys.exit(f"run.sh: {sys.argv[1]}: \"{name}\" is not a request name")
    with open(f"{sys.argv[2]}/{name}.json", "w") as out:
        json.dump(reply, out)
print(road.get("player", "new"), len(replies) if isinstance(replies, dict) else 0)
EOF
)"
  read -r PLAYER REPLIES <<<"$SIDECAR_READ"
  # The road says which player it plays, whatever the first argument asked.
  SERVER_OPTIONS=()
  if [ "$PLAYER" = "returning" ]; then
    SERVER_OPTIONS=(--start-at rplayer.init=2)
  fi
  echo "run.sh: the road's sidecar $SIDECAR: the $PLAYER player; requests it answers itself: $REPLIES"
fi

"$BUILD/tools/standin-server/standin-server" --port 0 \
  --scenario "$SCENARIO" \
  --log "$RUN_DIR/calls.log" ${SERVER_OPTIONS[@]+"${SERVER_OPTIONS[@]}"} >"$RUN_DIR/server.out" &
SERVER_PID=$!

PORT=""
# Until the server's line comes (its output may not even exist yet), or it has gone.
for _ in $(seq 1 600); do
  PORT="$(sed -n 's/^listening 127\.0\.0\.1:\([0-9]*\)$/\1/p' "$RUN_DIR/server.out" 2>/dev/null || true)"
  if [ -n "$PORT" ]; then
    break
  fi
  if ! kill -0 "$SERVER_PID" 2>/dev/null; then
    echo "run.sh: the stand-in server did not start" >&2
    exit 1
  fi
  sleep 0.1
done
if [ -z "$PORT" ]; then
  echo "run.sh: the stand-in server did not report its port" >&2
  exit 1
fi
echo "run.sh: stand-in server on 127.0.0.1:$PORT (calls logged in $RUN_DIR/calls.log while running)"

"$BUILD/harbour" --server "http://127.0.0.1:$PORT/router" --call-log "$RUN_DIR/calls.log" "$@" &
GAME_PID=$!
status=0
wait "$GAME_PID" || status=$?
GAME_PID=""
exit "$status"
