#!/usr/bin/env bash
# Installs what is missing, builds, and starts Pictavo.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" -DPICTAVO_BUILD_TESTS=OFF -DPICTAVO_BUILD_BENCH=OFF
exec "${PICTAVO_BUILD_DIR:-$root/build}/Pictavo"
