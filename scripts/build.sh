#!/usr/bin/env bash
# Configures and builds Pictavo into build/ (or $PICTAVO_BUILD_DIR).
#
# The program and the tests share one configuration (tests on, benchmarks off, warnings as
# errors for the project's own code), so scripts/run.sh and scripts/test.sh never
# reconfigure each other's tree. Extra arguments go to cmake's configure step; a
# --target NAME pair among them builds only that target.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${PICTAVO_BUILD_DIR:-$root/build}"
configure=()
targets=()
while [ $# -gt 0 ]; do
  if [ "$1" = "--target" ] && [ $# -ge 2 ]; then
    targets+=(--target "$2")
    shift 2
  else
    configure+=("$1")
    shift
  fi
done
mkdir -p "$build"
echo "Configuring Pictavo in $build ..."
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE="${PICTAVO_BUILD_TYPE:-RelWithDebInfo}" \
  -DPICTAVO_BUILD_TESTS=ON -DPICTAVO_BUILD_BENCH=OFF -DPICTAVO_WERROR=ON \
  ${configure[@]+"${configure[@]}"} >"$build/configure.log" 2>&1 || {
  cat "$build/configure.log" >&2
  exit 1
}
jobs="${PICTAVO_JOBS:-$(nproc)}"
echo "Building with $jobs parallel jobs (the first build takes several minutes) ..."
cmake --build "$build" -j"$jobs" ${targets[@]+"${targets[@]}"}
