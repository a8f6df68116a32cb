#!/usr/bin/env bash
# Builds the browser version of the game into build-web/ (open it with scripts/serve-web.sh).
#
# The libraries are built once from Debian's own source packages with Debian's emscripten and kept
# in $XDG_CACHE_HOME/dinostomp-web/, one folder per library named after its version and a hash of
# its recipe below, so a new version or a changed recipe builds again and nothing else does.
# Emscripten's ready-made library ports need downloads, so none of them is used.
#
# Usage: scripts/build-web.sh [--libs-only] [extra cmake args...]
# Environment: DS_JOBS (parallel jobs, default: the number of cores), DS_WEB_BUILD_DIR (default
# build-web), XDG_CACHE_HOME.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=${DS_JOBS:-$(nproc)}
out=${DS_WEB_BUILD_DIR:-$root/build-web}
cache=${XDG_CACHE_HOME:-${HOME:-/tmp}/.cache}/dinostomp-web
libs_only=0
if [[ ${1:-} == --libs-only ]]; then
  libs_only=1
  shift
fi

"$root/scripts/setup.sh" --web

# emcc's JS optimiser needs the node modules Debian installs outside node's own search path.
export NODE_PATH=/usr/share/nodejs
em_version=$(emcc -dumpversion)
libroot=$cache/em-$em_version
mkdir -p "$libroot"

# ---- sources: Debian's source packages, fetched with apt from the machine's own archive -------
# A private source list and list folder, so the machine's apt configuration is left as it is.
apt_dir=$cache/apt
apt_opts=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o "Dir::Etc::SourceParts=$apt_dir/none"
  -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache" -o "APT::Sandbox::User=root")
apt_ready=0
apt_prepare() {
  ((apt_ready)) && return 0
  mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/none"
  # The archive this machine installs from, as its own sources name it.
  local uri
  uri=$(awk '/^URIs:/ && $2 !~ /security/ {print $2; exit}' /etc/apt/sources.list.d/*.sources 2>/dev/null || true)
  if [[ -z $uri && -f /etc/apt/sources.list ]]; then
    uri=$(awk '$1 == "deb" && $0 !~ /security/ {for (i = 2; i <= NF; i++) if ($i ~ /:\/\//) {print $i; exit}}' \
      /etc/apt/sources.list)
  fi
  [[ -n $uri ]] || { echo "build-web: no Debian archive found in /etc/apt" >&2; exit 1; }
  local key=/usr/share/keyrings/debian-archive-keyring.gpg
  printf 'deb-src [signed-by=%s] %s %s main\n' "$key" "$uri" bookworm "$key" "$uri" sid >"$apt_dir/sources.list"
  apt-get "${apt_opts[@]}" update -qq
  apt_ready=1
}

# fetch_source PACKAGE SUITE VERSION-PREFIX -> prints the folder with the unpacked, patched tree.
# apt checks each file against the signed Sources index. Where the archive does not serve a
# package's .dsc (Recast), the tarballs apt did fetch are checked against that index here and
# Debian's patches are applied in their series order.
fetch_source() {
  local pkg=$1 suite=$2 want=$3
  local dir=$cache/src/$pkg-$want
  if [[ -f $dir/.unpacked ]]; then
    echo "$dir"
    return
  fi
  apt_prepare >&2
  local dl=$cache/src/dl-$pkg
  rm -rf "$dl" "$dir"
  mkdir -p "$dl"
  # A cache folder of its own: several sources are fetched at once.
  local own=(-o "Dir::Cache=$dl/cache")
  mkdir -p "$dl/cache/archives/partial"
  local record version
  record=$(apt-cache "${apt_opts[@]}" "${own[@]}" showsrc "$pkg" | awk -v v="$want" '
    /^Package:/ {keep = 0} /^Version:/ {keep = index($2, v) == 1} keep')
  version=$(awk '/^Version:/ {print $2; exit}' <<<"$record")
  [[ -n $version ]] || { echo "build-web: no $pkg $want in $suite" >&2; exit 1; }
  (cd "$dl" && apt-get "${apt_opts[@]}" "${own[@]}" source --download-only -qq "$pkg=$version" >&2) || true
  local dsc
  dsc=$(ls "$dl"/*.dsc 2>/dev/null | head -1 || true)
  if [[ -n $dsc ]]; then
    (cd "$dl" && dpkg-source -x --no-check "$(basename "$dsc")" tree >&2)
  else
    # Check every file the index lists (other than the .dsc) by its SHA-256.
    local sums
    sums=$(awk '/^Checksums-Sha256:/ {on = 1; next} /^[^ ]/ {on = 0} on && $3 !~ /\.dsc$/ {print $1 "  " $3}' \
      <<<"$record")
    [[ -n $sums ]] || { echo "build-web: no checksums for $pkg $version" >&2; exit 1; }
    (cd "$dl" && sha256sum --quiet -c - <<<"$sums" >&2)
    mkdir -p "$dl/tree"
    tar -C "$dl/tree" --strip-components=1 -xf "$(ls "$dl"/*.orig.tar.* | head -1)"
    tar -C "$dl/tree" -xf "$(ls "$dl"/*.debian.tar.* | head -1)"
    if [[ -f $dl/tree/debian/patches/series ]]; then
      local p
      while read -r p _; do
        [[ -z $p || $p == \#* ]] && continue
        patch -d "$dl/tree" -p1 -s <"$dl/tree/debian/patches/$p" >&2
      done <"$dl/tree/debian/patches/series"
    fi
  fi
  mkdir -p "$(dirname "$dir")"
  mv "$dl/tree" "$dir"
  rm -rf "$dl"
  echo "$version" >"$dir/.unpacked"
  echo "$dir"
}

# ---- a small static-library builder: one ninja file, compiled with emcc in parallel -----------
# ninja_lib OUT.a BUILD_DIR "CFLAGS" SOURCES...
ninja_lib() {
  local lib=$1 bdir=$2 cflags=$3
  shift 3
  mkdir -p "$bdir"
  {
    echo "cflags = $cflags"
    echo "rule cc"
    echo "  command = emcc \$cflags -MD -MF \$out.d -c \$in -o \$out"
    echo "  depfile = \$out.d"
    echo "rule cxx"
    echo "  command = em++ \$cflags -MD -MF \$out.d -c \$in -o \$out"
    echo "  depfile = \$out.d"
    echo "rule ar"
    echo "  command = rm -f \$out && emar rcs \$out \$in"
    local objs=() s o
    for s in "$@"; do
      o=obj/$(basename "$(dirname "$s")")_$(basename "$s").o
      objs+=("$o")
      case $s in
        *.c) echo "build $o: cc $s" ;;
        *) echo "build $o: cxx $s" ;;
      esac
    done
    echo "build $lib: ar ${objs[*]}"
  } >"$bdir/build.ninja"
  if ! ninja -C "$bdir" -j "$jobs" >"$bdir/ninja.log" 2>&1; then
    tail -40 "$bdir/ninja.log" >&2
    echo "build-web: $lib failed" >&2
    exit 1
  fi
}

lib_flags="-O2 -fexceptions"

build_sdl2() {  # SDL with its own browser back ends and its shipped emscripten config; no threads
  local src=$1 dest=$2
  local dirs=(src src/atomic src/audio src/audio/emscripten src/audio/dummy src/audio/disk src/cpuinfo src/dynapi
    src/events src/file src/filesystem/emscripten src/haptic src/haptic/dummy src/joystick
    src/joystick/emscripten src/loadso/dlopen src/locale src/locale/emscripten src/misc
    src/misc/emscripten src/power src/power/emscripten src/render src/render/opengles2
    src/render/software src/sensor src/sensor/dummy src/stdlib src/thread src/thread/generic
    src/timer src/timer/unix src/video src/video/emscripten src/video/yuv2rgb src/libm)
  local files=() d
  for d in "${dirs[@]}"; do files+=("$src/$d"/*.c); done
  ninja_lib "$dest/lib/libSDL2.a" "$dest/build" "$lib_flags -I$src/include -Wno-deprecated-declarations" \
    "${files[@]}"
  mkdir -p "$dest/include/SDL2"
  cp "$src"/include/*.h "$dest/include/SDL2/"
}

build_bullet() {  # the three libraries the game uses, each from its single-file source
  local src=$1 dest=$2
  ninja_lib "$dest/lib/libbullet.a" "$dest/build" "$lib_flags -I$src/src -Wno-unused-but-set-variable" \
    "$src/src/btLinearMathAll.cpp" "$src/src/btBulletCollisionAll.cpp" "$src/src/btBulletDynamicsAll.cpp"
  (cd "$src/src" && find LinearMath BulletCollision BulletDynamics btBulletCollisionCommon.h \
    btBulletDynamicsCommon.h -name '*.h' -exec install -D -m 644 {} "$dest/include/bullet/{}" \;)
}

# SQLite calls the game's browser storage layer when it starts (src/platform/web/BrowserStorage.h).
sqlite_init=-DSQLITE_EXTRA_INIT=dsBrowserStorageInit
build_sqlite() {  # the single-file source is generated on the host (needs tclsh), then compiled
  local src=$1 dest=$2
  local gen=$dest/gen
  mkdir -p "$gen"
  (cd "$gen" && "$src/configure" --disable-tcl >/dev/null && make -j "$jobs" sqlite3.c >/dev/null)
  ninja_lib "$dest/lib/libsqlite3.a" "$dest/build" \
    "$lib_flags -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DQS=0 $sqlite_init" \
    "$gen/sqlite3.c"
  install -D -m 644 "$gen/sqlite3.h" "$dest/include/sqlite3.h"
  rm -rf "$gen"
}

build_recast() {
  local src=$1 dest=$2
  ninja_lib "$dest/lib/librecastnav.a" "$dest/build" \
    "$lib_flags -I$src/Recast/Include -I$src/Detour/Include -I$src/DetourCrowd/Include" \
    "$src"/Recast/Source/*.cpp "$src"/Detour/Source/*.cpp "$src"/DetourCrowd/Source/*.cpp
  mkdir -p "$dest/include/recastnavigation"
  cp "$src"/Recast/Include/*.h "$src"/Detour/Include/*.h "$src"/DetourCrowd/Include/*.h \
    "$dest/include/recastnavigation/"
}

build_pugixml() {
  local src=$1 dest=$2
  ninja_lib "$dest/lib/libpugixml.a" "$dest/build" "$lib_flags" "$src/src/pugixml.cpp"
  install -D -m 644 -t "$dest/include" "$src/src/pugixml.hpp" "$src/src/pugiconfig.hpp"
}

build_stb() {  # the implementations of the single-header libraries the game includes
  local src=$1 dest=$2
  mkdir -p "$dest/build"
  printf '#define %s\n#include <%s>\n' STB_IMAGE_IMPLEMENTATION stb_image.h \
    STB_IMAGE_WRITE_IMPLEMENTATION stb_image_write.h STB_TRUETYPE_IMPLEMENTATION stb_truetype.h \
    >"$dest/build/stb.c"
  mkdir -p "$dest/include/stb"
  cp "$src"/stb_image.h "$src"/stb_image_write.h "$src"/stb_truetype.h "$dest/include/stb/"
  ninja_lib "$dest/lib/libstb.a" "$dest/build" "$lib_flags -I$dest/include/stb" "$dest/build/stb.c"
}

build_googletest() {  # for the unit tests under node; from the source Debian installs
  local src=$1 dest=$2
  local gt=$src/googletest gm=$src/googlemock
  ninja_lib "$dest/lib/libgtest.a" "$dest/build" "$lib_flags -I$gt -I$gt/include -I$gm -I$gm/include" \
    "$gt/src/gtest-all.cc" "$gm/src/gmock-all.cc"
  ninja_lib "$dest/lib/libgtest_main.a" "$dest/build-main" "$lib_flags -I$gt/include" "$gt/src/gtest_main.cc"
  mkdir -p "$dest/include"
  cp -r "$gt/include/gtest" "$gm/include/gmock" "$dest/include/"
}

# lib NAME PACKAGE SUITE VERSION: builds NAME into the cache unless its folder is complete. The
# libraries build at the same time (each also in parallel inside): their one-file sources and
# configure steps would otherwise leave cores idle.
lib_dirs=()
lib_jobs=()
lib() {
  local name=$1 pkg=$2 suite=$3 want=$4
  local recipe
  recipe=$( (declare -f "build_$name" ninja_lib; echo "$lib_flags $sqlite_init") | sha256sum | cut -c1-10)
  local dest=$libroot/$name-$want-$recipe
  lib_dirs+=("$dest")
  [[ -f $dest/.done ]] && return
  [[ $pkg == /* ]] || apt_prepare
  (
    start=$SECONDS
    rm -rf "$libroot/$name"-*  # other versions or recipes of it
    if [[ $pkg == /* ]]; then src=$pkg; else src=$(fetch_source "$pkg" "$suite" "$want"); fi
    "build_$name" "$src" "$dest"
    rm -rf "$dest/build" "$dest/build-main"
    touch "$dest/.done"
    echo "build-web: $name $want built in $((SECONDS - start)) s"
  ) &
  lib_jobs+=("$!:$name")
}

libs_start=$SECONDS
lib sdl2 libsdl2 bookworm 2.26.5
lib bullet bullet bookworm 3.24
lib sqlite sqlite3 bookworm 3.40.1
lib recast recastnavigation sid 1.6.0
lib pugixml pugixml bookworm 1.13
lib stb /usr/include/stb - "$(dpkg-query -W -f='${Version}' libstb-dev)"
lib googletest /usr/src/googletest - "$(dpkg-query -W -f='${Version}' googletest | cut -d- -f1)"
failed=()
for j in "${lib_jobs[@]}"; do wait "${j%%:*}" || failed+=("${j#*:}"); done
if ((${#failed[@]})); then
  echo "build-web: could not build ${failed[*]}" >&2
  exit 1
fi
echo "build-web: libraries ready in $((SECONDS - libs_start)) s ($libroot)"
((libs_only)) && exit 0

# ---- the game --------------------------------------------------------------------------------
prefix_path=$(IFS=';'; echo "${lib_dirs[*]}")
# Configured every time: quick once the tree exists, and it picks up new library folders.
emcmake cmake -S "$root" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Release "-DDS_WEB_PREFIXES=$prefix_path" "$@" >/dev/null
cmake --build "$out" -j "$jobs"
