#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test. Tests that
# need a display get a private Xvfb when none is there; HOME and the XDG
# folders point at a temporary folder so no real user file is touched.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${PICTAVO_BUILD_DIR:-$root/build}"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" -DPICTAVO_BUILD_TESTS=ON -DPICTAVO_BUILD_BENCH=ON

scratch="$(mktemp -d /tmp/pictavo-tests-XXXXXX)"
xvfb_pid=""
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT

export HOME="$scratch/home"
export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share"
export XDG_CACHE_HOME="$HOME/.cache" XDG_RUNTIME_DIR="$scratch/run"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
export NO_AT_BRIDGE=1 GTK_A11Y=none

# -noreset: without it the server resets whenever its last client leaves, and a
# toolkit connecting during that reset fails at random.
start_xvfb() {
  local n
  for n in $(seq 90 140); do
    { [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; } && continue
    Xvfb ":$n" -screen 0 1600x1000x24 -nolisten tcp -noreset >"$scratch/xvfb.log" 2>&1 &
    xvfb_pid=$!
    local _
    for _ in $(seq 100); do
      [ -S "/tmp/.X11-unix/X$n" ] && { export DISPLAY=":$n"; return 0; }
      kill -0 "$xvfb_pid" 2>/dev/null || break
      sleep 0.1
    done
    # This number was taken by a server starting at the same time; try the next.
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=""
  done
  echo "Could not start Xvfb (see $scratch/xvfb.log):" >&2
  cat "$scratch/xvfb.log" >&2 || true
  return 1
}
if [ -z "${DISPLAY:-}" ]; then
  start_xvfb
fi

cd "$build"
ctest --output-on-failure -j"${PICTAVO_JOBS:-$(nproc)}" "$@"
