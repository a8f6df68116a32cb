#!/usr/bin/env bash
# Set-up, build and every test. This is the README's test command. Arguments go to CMake's
# configure step; DS_BUILD_DIR picks the build tree and DS_CTEST_ARGS adds ctest arguments.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${DS_BUILD_DIR:-$root/build}
"$root/scripts/setup.sh"
"$root/scripts/build.sh" "$dir" "$@"
cd "$dir"
# Tests must not touch the player's own data.
export XDG_DATA_HOME="$dir/test-data"
# shellcheck disable=SC2086
ctest --output-on-failure -j "$(nproc)" ${DS_CTEST_ARGS:-}
