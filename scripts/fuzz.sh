#!/usr/bin/env bash
# Builds the libFuzzer targets of tests/fuzz with clang (address and undefined-behaviour
# sanitizers on the targets and on pictavo_core) into build-fuzz/ (or
# $PICTAVO_FUZZ_BUILD_DIR) and runs each one for the given number of seconds
# (default 60) from a scratch copy of its seed corpus in tests/fuzz/corpus/<target>/.
# Prints one summary line per target; exits non-zero when a target found a crash.
#   scripts/fuzz.sh [seconds] [target...]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${PICTAVO_FUZZ_BUILD_DIR:-$root/build-fuzz}"
seconds="${1:-60}"
shift || true

# Needed only here, so they stay out of the main install list.
FUZZ_PACKAGES=(clang libclang-rt-14-dev)

"$root/scripts/install-deps.sh"
missing=()
for p in "${FUZZ_PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  echo "Installing: ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

targets=(fuzz_trivia fuzz_edl_summary fuzz_track_manifest fuzz_settings_json
         fuzz_database_map fuzz_scan_queue fuzz_update_answer fuzz_audio_header
         fuzz_exif_orientation fuzz_show_build_journal fuzz_audio_rename_journal)
if [ $# -gt 0 ]; then targets=("$@"); fi

# fuzzer-no-link instruments the core for coverage; the targets add -fsanitize=fuzzer.
flags="-fsanitize=address,undefined -fsanitize=fuzzer-no-link -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
cmake -S "$root" -B "$build" \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DPICTAVO_BUILD_FUZZ=ON -DPICTAVO_BUILD_TESTS=OFF -DPICTAVO_BUILD_BENCH=OFF >/dev/null
# Only the core and the targets: the window and audio sides are never needed here.
cmake --build "$build" -j"${PICTAVO_JOBS:-$(nproc)}" --target "${targets[@]}"

scratch="$(mktemp -d /tmp/pictavo-fuzz-run-XXXXXX)"
trap 'rm -rf "$scratch"' EXIT
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

summary=()
failed=0
for t in "${targets[@]}"; do
  corpus="$scratch/$t/corpus"
  artifacts="$scratch/$t/artifacts"
  mkdir -p "$corpus" "$artifacts"
  seeds="$root/tests/fuzz/corpus/$t"
  [ -d "$seeds" ] && cp -R "$seeds/." "$corpus/"
  log="$scratch/$t/log"
  start=$(date +%s)
  set +e
  (cd "$scratch/$t" && "$build/tests/fuzz/$t" -max_total_time="$seconds" -max_len=65536 \
     -artifact_prefix="$artifacts/" -print_final_stats=1 "$corpus") >"$log" 2>&1
  rc=$?
  set -e
  took=$(( $(date +%s) - start ))
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  crashes=$(find "$artifacts" -type f | wc -l)
  summary+=("$(printf '%-22s runs=%-10s time=%ss crashes=%s exit=%s' "$t" "${runs:-?}" "$took" "$crashes" "$rc")")
  if [ "$rc" -ne 0 ] || [ "$crashes" -ne 0 ]; then
    failed=1
    keep="$root/build-fuzz-findings/$t"
    mkdir -p "$keep"
    cp "$log" "$keep/log"
    cp -R "$artifacts/." "$keep/" 2>/dev/null || true
    echo "$t: findings kept in $keep" >&2
    grep -m1 -A25 -E 'ERROR: |runtime error|broken property' "$log" >&2 || tail -30 "$log" >&2
  fi
done

printf '%s\n' "${summary[@]}"
exit "$failed"
