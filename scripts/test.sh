#!/usr/bin/env bash
# Set-up, build and every test. This is the README's test command.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh" "${DS_BUILD_DIR:-$root/build}" "$@"
cd "${DS_BUILD_DIR:-$root/build}"
ctest --output-on-failure -j "$(nproc)"
