#!/usr/bin/env bash
# The one list of Debian packages the project needs. Installs only what is missing, so
# a second run costs a second; apt-get update runs only when something must be installed.
set -euo pipefail

PACKAGES=(
  # build
  build-essential cmake ninja-build ccache clang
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
  # images and system-font text (stb_image only as a benchmark peer)
  libpng-dev libjpeg62-turbo-dev libwebp-dev libtiff-dev libfreetype-dev libfontconfig-dev
  fonts-dejavu-core libstb-dev
  # skeletal-animation sheets
  librapidxml-dev
  # audio: OpenAL Soft, with libsndfile and mpg123 to decode
  libopenal-dev libsndfile1-dev libmpg123-dev
  # the content tools encode the generated tones as MP3
  libmp3lame-dev
  # the desktop window and input; Xvfb for the windowed test
  libsdl2-dev xvfb xauth
)

missing=()
for package in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
