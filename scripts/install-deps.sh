#!/usr/bin/env bash
# Installs the Debian 12 packages Pictavo builds and tests with.
# Quiet and quick when everything is already there.
#
# --bench also installs what only the benchmarks measure against (scripts/bench.sh passes
# it; a benchmark skips that half when its tool is missing): ffprobe for the song-duration
# readers, vipsthumbnail for the scan's thumbnails, and the accessibility bus, its registry
# and libatspi for the window benchmarks' screen-reader mode (PICTAVO_BENCH_A11Y=1).
set -euo pipefail

PACKAGES=(
  g++ make cmake pkg-config
  libwxgtk3.2-dev libgtk-3-dev juce-modules-source libsqlite3-dev libcurl4-openssl-dev
  libssl-dev nlohmann-json3-dev libgtest-dev libbenchmark-dev
  libflac-dev libvorbis-dev libogg-dev libasound2-dev libmpg123-dev
  libexpat1-dev zlib1g-dev libjpeg-dev libpng-dev libfontconfig-dev libx11-dev xvfb xauth xdg-utils libglib2.0-bin libxml2-utils openssl
)

BENCH_PACKAGES=(
  ffmpeg libvips-tools libxtst-dev libxdamage-dev dbus-daemon at-spi2-core libatspi2.0-dev
)

if [ "${1:-}" = "--bench" ]; then
  PACKAGES+=("${BENCH_PACKAGES[@]}")
fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "Installing: ${missing[*]}"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
