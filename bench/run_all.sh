#!/usr/bin/env bash
# Installs what the benchmarks need (scripts/setup.sh --bench: Xvfb, for the window start-up
# figures), builds the Release benchmark tree (build-bench, -DCMAKE_BUILD_TYPE=Release) and runs every
# bench/*_bench program in it, then prints a summary of each program's result lines: the lines
# that end its output, "<name> ratio R (ours A, bare B)" or a figure such as
# "campaign speed X (game s / wall s)".
#
#   bench/run_all.sh                               every benchmark
#   bench/run_all.sh --benchmark_min_time=0.05     extra arguments go to every program
#   bench/run_all.sh --benchmark_repetitions=5     medians, steadier on a busy machine (core_bench)
#
# Exits non-zero when a program failed to build or run, or printed no result line.
set -u -o pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build-bench"
logs="$build/bench-logs"

# What the benchmarks need besides the build (a virtual X server for the window figures).
"$root/scripts/setup.sh" --bench || { echo "run_all: installing the benchmarks' packages failed" >&2; exit 1; }

# Configuring is cheap and picks up bench files added since the last run.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDINOSTOMP_BENCH=ON >/dev/null ||
    { echo "run_all: configuring $build failed" >&2; exit 1; }
mkdir -p "$logs"

shopt -s nullglob
sources=("$root"/bench/*_bench.cpp)
if ((${#sources[@]} == 0)); then
    echo "run_all: no bench/*_bench.cpp" >&2
    exit 1
fi

status=0
summary=()
for src in "${sources[@]}"; do
    name="$(basename "$src" .cpp)"
    echo "==== $name"
    # One target at a time, so a bench that does not build does not stop the others.
    if ! cmake --build "$build" --target "$name" >"$logs/$name.build.log" 2>&1; then
        tail -n 20 "$logs/$name.build.log"
        summary+=("$name: build failed (see $logs/$name.build.log)")
        status=1
        continue
    fi
    # Run from the build tree: benches that write files put them beside it, not in /tmp.
    (cd "$build" && "./$name" "$@") 2>&1 | tee "$logs/$name.log"
    rc=${PIPESTATUS[0]}
    # The result lines are the last lines of the output.
    mapfile -t ratios < <(awk '/ ratio |^campaign speed |^start ms |^scene load ms |^heap MB |^game heap MB |^peak resident MB |^menu interactive |^start to menu ms |^web download / { block = block $0 "\n"; next } { block = "" } END { printf "%s", block }' \
        "$logs/$name.log")
    if ((${#ratios[@]} == 0)); then
        summary+=("$name: no result line (exit $rc; last line: $(tail -n 1 "$logs/$name.log"))")
        status=1
        continue
    fi
    ((rc != 0)) && { summary+=("$name: exited with $rc"); status=1; }
    for line in "${ratios[@]}"; do summary+=("$name: $line"); done
done

echo
echo "==== summary"
printf '%s\n' "${summary[@]}"
exit "$status"
