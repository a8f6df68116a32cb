#!/usr/bin/env bash
# Serves the browser build (scripts/build-web.sh) on this machine only and prints the address to
# open. Usage: scripts/serve-web.sh [PORT]   (default 8080). Flags go in the address:
# http://127.0.0.1:8080/?level=3&autoplay=1
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${DS_WEB_BUILD_DIR:-$root/build-web}
port=${1:-8080}
if [[ ! -f $dir/index.html ]]; then
  echo "serve-web: no page in $dir yet: run scripts/build-web.sh first" >&2
  exit 1
fi
echo "Open http://127.0.0.1:$port/  (levels and flags: http://127.0.0.1:$port/?level=3&autoplay=1)"
cd "$dir"
exec python3 -m http.server --bind 127.0.0.1 "$port"
