#!/usr/bin/env bash
# Set-up, build and play. This is the README's play command. Extra arguments go to the game.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh" "$root/build" >/dev/null
exec "$root/build/dinostomp" "$@"
