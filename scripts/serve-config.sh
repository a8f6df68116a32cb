#!/usr/bin/env bash
# Serves the configuration documents over HTTP on 127.0.0.1 only, so the game can be tried against
# a configuration server of its own: the build's copy (build/config/, or $DS_BUILD_DIR/config/),
# which has the pictures the documents name painted beside them, else content/config/ (the
# documents alone, without pictures). Ctrl-C stops it.
#
#   scripts/serve-config.sh [PORT]        PORT defaults to 8765
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
dir="${DS_BUILD_DIR:-$root/build}/config"
[[ -f $dir/allcomman.xml ]] || dir="$root/content/config"
port="${1:-8765}"

if ! [[ $port =~ ^[0-9]+$ ]] || ((port < 1 || port > 65535)); then
    echo "serve-config: PORT must be a number from 1 to 65535, not '$port'" >&2
    exit 2
fi
if [[ ! -d $dir ]]; then
    echo "serve-config: $dir is missing" >&2
    exit 1
fi
if ! command -v python3 >/dev/null; then
    echo "serve-config: needs python3 (apt-get install python3)" >&2
    exit 1
fi

base="http://127.0.0.1:$port/"
# How the game finds the documents; one line, to keep in step with the settings' names.
hint="point the game at it with the settings config.common_url=${base}allcomman.xml and config.category_base_url=${base}, e.g. ./build/dinostomp --set config.common_url=${base}allcomman.xml --set config.category_base_url=${base}"

echo "serve-config: serving $dir at $base"
echo "serve-config: $hint"
exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$dir"
