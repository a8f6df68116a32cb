#!/usr/bin/env bash
# Set-up, build and play. This is the README's play command. Extra arguments go to the game.
# With no display (neither DISPLAY nor WAYLAND_DISPLAY) it plays the headless autoplay demo of the
# highest open level instead (or of the level given with --level).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh" "$root/build" >/dev/null
game="$root/build/dinostomp"
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  level=""
  args=()
  while [[ $# -gt 0 ]]; do
    case "$1" in
      --level) level="${2:-}"; shift 2 || shift ;;
      --headless|--autoplay) shift ;;
      *) args+=("$1"); shift ;;
    esac
  done
  if [[ -z "$level" ]]; then level=$("$game" --highest-level 2>/dev/null || echo 1); fi
  echo "dinostomp: no display found (DISPLAY and WAYLAND_DISPLAY are unset), so this is the headless autoplay demo: the game plays level $level by itself"
  exec "$game" --headless --autoplay --level "$level" ${args[@]+"${args[@]}"}
fi
exec "$game" "$@"
