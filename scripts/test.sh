#!/usr/bin/env bash
# Installs what is missing, builds the program and its tests and runs every test. Tests that
# need a display get a private Xvfb when none is there; HOME and the XDG
# folders point at a temporary folder so no real user file is touched.
#
# PICTAVO_SANITIZE=1 builds with AddressSanitizer and UndefinedBehaviorSanitizer into
# build-sanitize/ (unless PICTAVO_BUILD_DIR is set) and runs the tests with the
# toolkit's known noise suppressed (tests/sanitize/); any report fails its test.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
if [ "${PICTAVO_SANITIZE:-0}" = 1 ]; then
  build="${PICTAVO_BUILD_DIR:-$root/build-sanitize}"
else
  build="${PICTAVO_BUILD_DIR:-$root/build}"
fi
export PICTAVO_BUILD_DIR="$build"
"$root/scripts/install-deps.sh"
if [ "${PICTAVO_SANITIZE:-0}" = 1 ]; then
  sanitize="-fsanitize=address,undefined -fno-omit-frame-pointer"
  "$root/scripts/build.sh" -DCMAKE_C_FLAGS="$sanitize" -DCMAKE_CXX_FLAGS="$sanitize" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined"
  supp="$root/tests/sanitize"
  export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:detect_stack_use_after_return=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
  export LSAN_OPTIONS="suppressions=$supp/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
  export UBSAN_OPTIONS="suppressions=$supp/ubsan.supp:halt_on_error=1:print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
else
  "$root/scripts/build.sh"
fi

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
echo "Running the tests ..."
ctest --output-on-failure -j"${PICTAVO_JOBS:-$(nproc)}" "$@"
