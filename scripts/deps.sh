#!/usr/bin/env bash
# The one list of Debian packages the project needs. Installs only what is missing, so
# a second run costs a second; apt-get update runs only when something must be installed.
set -euo pipefail

PACKAGES=(
  # build (lld: the linker the build uses when it is there, several times faster)
  build-essential cmake ninja-build ccache clang lld
  # tests and benchmarks
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  # peers of the JSON benchmark (bench/ only; nlohmann-json3-dev is listed below)
  rapidjson-dev
  # engine core
  uthash-dev pkg-config
  # files, settings and compressed data
  zlib1g-dev libminizip-dev libtinyxml2-dev
  # server link (OpenSSL and cpp-httplib only for tests, benchmarks and the stand-in server)
  libcurl4-openssl-dev libssl-dev libcpp-httplib-dev
  # the stand-in game server (tools/standin-server) and the layout writer (tools/content) read
  # JSON with nlohmann::json: strict errors with their place, keys in the order written
  nlohmann-json3-dev
  # rendering: OpenGL ES 2.0 through EGL, Mesa's headless (surfaceless) platform and llvmpipe
  libegl-dev libgles-dev libegl-mesa0 libgl1-mesa-dri
  # property lists (XML and binary) are read through libplist
  libplist-dev
  # fuzz targets: clang's libFuzzer runtime
  libclang-rt-14-dev
  # images and system-font text (stb_image only as a benchmark peer); WenQuanYi Micro Hei
  # draws the Chinese, Japanese and Korean characters DejaVu lacks, so names in any script show
  libpng-dev libjpeg62-turbo-dev libwebp-dev libtiff-dev libfreetype-dev libfontconfig-dev
  fonts-dejavu-core fonts-wqy-microhei libstb-dev
  # skeletal-animation sheets
  librapidxml-dev
  # audio: OpenAL Soft, with libsndfile and mpg123 to decode
  libopenal-dev libsndfile1-dev libmpg123-dev
  # the content tools encode the generated tones as MP3
  libmp3lame-dev
  # the desktop window and input; Xvfb for the windowed test
  libsdl2-dev xvfb xauth
  # the include check and the road sidecars that run.sh reads
  python3
)

# One query for the whole list: dpkg reads its database once, not once per package. It fails
# when a package is unknown to it, which only means that one is missing.
installed=" $(dpkg-query -W -f='${Package} ${Status}\n' "${PACKAGES[@]}" 2>/dev/null |
  awk '/ install ok installed$/ { sub(/:.*/, "", $1); printf "%s ", $1 }' || true)"
missing=()
for package in "${PACKAGES[@]}"; do
  if [[ "$installed" != *" $package "* ]]; then
    missing+=("$package")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

# Another package manager (an unattended upgrade, a second shell) may hold apt's or dpkg's
# lock: wait for it rather than fail at once, up to DEPS_LOCK_WAIT seconds (default 600).
# DEPS_LOCK_FILES (space-separated) replaces the lock files watched, to try the wait by hand.
LOCK_WAIT="${DEPS_LOCK_WAIT:-600}"
LOCK_FILES=(/var/lib/dpkg/lock-frontend /var/lib/dpkg/lock /var/lib/apt/lists/lock /var/cache/apt/archives/lock)
if [ -n "${DEPS_LOCK_FILES:-}" ]; then
  read -r -a LOCK_FILES <<<"$DEPS_LOCK_FILES"
fi
if ! [[ "$LOCK_WAIT" =~ ^[0-9]+$ ]]; then
  echo "deps.sh: DEPS_LOCK_WAIT must be a number of seconds, not '$LOCK_WAIT'" >&2
  exit 2
fi
START=$SECONDS

# The command and id of a process holding one of the locks, or nothing.
lock_holder() {
  lslocks --noheadings --raw --output COMMAND,PID,PATH 2>/dev/null |
    awk -v files="${LOCK_FILES[*]}" '
      BEGIN { split(files, list, " "); for (i in list) held[list[i]] = 1 }
      $3 in held { print $1 " (process " $2 ")"; exit }'
}

wait_for_package_lock() {
  local holder told=""
  while holder="$(lock_holder)" && [ -n "$holder" ]; do
    local waited=$((SECONDS - START))
    if [ "$waited" -ge "$LOCK_WAIT" ]; then
      echo "deps.sh: $holder still holds the package manager's lock after ${LOCK_WAIT} s;" \
        "let it finish (or stop it) and run scripts/deps.sh again" >&2
      exit 1
    fi
    if [ -z "$told" ]; then
      echo "deps.sh: $holder holds the package manager's lock; waiting up to ${LOCK_WAIT} s for it" >&2
      told=1
    fi
    sleep 2
  done
}

# The seconds of the limit still left, for apt's own wait on dpkg's lock.
remaining_wait() {
  local left=$((LOCK_WAIT - (SECONDS - START)))
  echo $((left > 0 ? left : 0))
}

echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi
wait_for_package_lock
$SUDO apt-get -o DPkg::Lock::Timeout="$(remaining_wait)" update -qq
wait_for_package_lock
DEBIAN_FRONTEND=noninteractive $SUDO apt-get -o DPkg::Lock::Timeout="$(remaining_wait)" \
  install -y -qq --no-install-recommends "${missing[@]}"
