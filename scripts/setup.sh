#!/usr/bin/env bash
# Installs, with apt-get, exactly the Debian packages that the build, the game and the tests need
# and that this machine does not have yet. Safe to run again: with nothing missing it does nothing
# and prints nothing.
#
# - Only missing packages are named, with --no-upgrade, and the package lists are refreshed only
#   when one of them has no install candidate: what is installed stays as it is, unless a missing
#   package cannot work without a newer version of something (apt then says so, and so do we).
# - Quiet: apt's and dpkg's output goes to a log file; one line says what was installed, and on a
#   failure the end of the log is shown.
# - When another package manager holds the package lock, it waits for it (up to 15 minutes).
#
# With --web, also what the browser build and its tests need (scripts/build-web.sh, test-web.sh);
# with --bench, what bench/run_all.sh needs besides the build (a virtual X server, for the window
# start-up figures). Both may be given.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  libsdl2-dev libgl-dev libegl-dev libgl1-mesa-dri libglx-mesa0 libegl-mesa0
  libbullet-dev librecast-dev libsqlite3-dev libcurl4-openssl-dev libpugixml-dev
  libglm-dev nlohmann-json3-dev libstb-dev fonts-dejavu-core
  libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev
)
for option in "$@"; do
  case $option in
    --web) packages+=(emscripten dpkg-dev patch tcl googletest fonttools chromium-headless-shell node-ws) ;;
    --bench) packages+=(xvfb) ;;
    *) echo "setup: unknown option $option (--web, --bench)" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]} == 0)); then
  exit 0
fi

sudo_cmd=()
if [[ $(id -u) -ne 0 ]]; then sudo_cmd=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
log=$(mktemp -t dinostomp-setup.XXXXXX.log)

# Runs apt-get with its output in the log; while the package lock is held elsewhere, waits and
# tries again.
apt_quiet() {
  local waited=0
  while true; do
    if "${sudo_cmd[@]}" apt-get -q -o Dpkg::Use-Pty=0 -o DPkg::Lock::Timeout=60 "$@" >>"$log" 2>&1; then
      return 0
    fi
    if tail -n 5 "$log" | grep -qiE "could not get lock|unable to acquire|is another process using it"; then
      if ((waited == 0)); then echo "setup: another package manager is running; waiting for it"; fi
      if ((waited >= 900)); then break; fi
      sleep 5
      waited=$((waited + 5))
      continue
    fi
    break
  done
  echo "setup: apt-get $1 failed; the end of $log:" >&2
  tail -n 20 "$log" >&2
  return 1
}

needs_lists=false
for p in "${missing[@]}"; do
  if ! apt-cache policy "$p" 2>/dev/null | grep -q "Candidate: [^(]"; then needs_lists=true; fi
done
if $needs_lists; then apt_quiet update; fi

upgrades=$(apt-get -s install --no-upgrade --no-install-recommends "${missing[@]}" 2>/dev/null |
  grep -c '^Inst .* \[' || true)
echo "setup: installing ${missing[*]}"
if ((upgrades > 0)); then
  echo "setup: $upgrades installed package(s) must be upgraded for them (their versions must match)"
fi
apt_quiet install -y --no-upgrade --no-install-recommends "${missing[@]}"
rm -f "$log"
