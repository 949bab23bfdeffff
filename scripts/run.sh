#!/usr/bin/env bash
# Installs what is missing, builds, and starts Pictavo.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
# Same configuration as scripts/test.sh; only the program itself is built.
"$root/scripts/build.sh" --target Pictavo
exec "${PICTAVO_BUILD_DIR:-$root/build}/Pictavo"
