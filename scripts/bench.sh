#!/usr/bin/env bash
# Installs what the benchmarks need (ffprobe among it), builds them and runs them:
# every bench/*_bench program, or only those named (scripts/bench.sh audio_scan_bench).
# Extra Google Benchmark flags go in PICTAVO_BENCH_FLAGS.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
# Their own tree: the benchmarks' configuration would otherwise rebuild build/ for the
# program and tests every time the two commands alternate.
build="${PICTAVO_BUILD_DIR:-$root/build-bench}"
"$root/scripts/install-deps.sh" --bench
export PICTAVO_BUILD_DIR="$build"
"$root/scripts/build.sh" -DPICTAVO_BUILD_BENCH=ON
names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  for src in "$root"/bench/*_bench.cpp; do names+=("$(basename "$src" .cpp)"); done
fi
for name in "${names[@]}"; do
  echo "== $name"
  # shellcheck disable=SC2086
  "$build/bench/$name" ${PICTAVO_BENCH_FLAGS:-}
done
