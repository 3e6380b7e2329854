#!/usr/bin/env bash
# Times the renderer benchmark of an earlier commit against this work tree, side by side in one
# run: the two binaries take turns viewpoint by viewpoint (which one goes first alternates), so
# that both see the same machine, and the table gives each viewpoint's median over all
# repetitions of both.
#
#   scripts/bench-compare.sh BASE [ROUNDS] [REPETITIONS]
#
# BASE is any commit (e.g. the main commit before a change); it is checked out in a worktree
# under build-compare/ and its orvan_bench built there. The worktree is removed when the script
# ends, however it ends, so that no second copy of the sources stays in the tree; the base's
# build folder stays for the next run. The work tree's own benchmark is built in build/
# (RelWithDebInfo, as for any timing). Both draw the world of build/game, so both time the same
# triangles. ROUNDS (default 3) times REPETITIONS (default 5) gives each viewpoint's number
# of timings per binary. Each binary runs pinned to one CPU when taskset is there (ORVAN_CPU, by
# default the last one). On a busy machine the numbers are noisy; run it on a quiet one.
set -euo pipefail

if [ $# -lt 1 ]; then
    sed -n '2,16p' "$0" >&2
    exit 2
fi
base=$1
rounds=${2:-3}
reps=${3:-5}

root=$(git rev-parse --show-toplevel)
cd "$root"
sha=$(git rev-parse --short "$base^{commit}")
work=$root/build-compare/$sha

times=
cleanup() {
    [ -z "$times" ] || rm -f "$times"
    git worktree remove --force "$work/src" 2>/dev/null || true
    git worktree prune
}
trap cleanup EXIT
if [ ! -d "$work/src" ]; then
    mkdir -p "$work"
    git worktree add --detach "$work/src" "$sha" >/dev/null
fi
echo "Building the benchmark of $sha in $work/build and of the work tree in build/" >&2
cmake -S "$work/src" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$work/build" --target orvan_bench >/dev/null
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target orvan_bench game_data >/dev/null

before=$work/build/orvan_bench
after=$root/build/orvan_bench
world=$root/build/game
pin=()
if command -v taskset >/dev/null; then
    pin=(taskset -c "${ORVAN_CPU:-$(($(nproc) - 1))}")
fi

# The viewpoints that both binaries know, in the order the new one lists them.
list() { "$1" --world "$world" --benchmark_list_tests 2>/dev/null || true; }
views=$(comm -12 <(list "$before" | sort) <(list "$after" | sort))
if [ -z "$views" ]; then
    echo "No viewpoint that both benchmarks draw (does each accept the world in $world?)" >&2
    exit 1
fi
views=$(list "$after" | grep -Fx "$views")

# One line per timing: binary, viewpoint, real time in ms.
times=$(mktemp)
run() {
    local label=$1 binary=$2 view=$3
    "${pin[@]}" "$binary" --world "$world" --benchmark_filter="^$view\$" \
        --benchmark_repetitions="$reps" --benchmark_min_time=0.2 2>/dev/null |
        awk -v label="$label" -v view="$view" '
            $1 == view && $3 ~ /^(ns|us|ms)$/ {
                t = $2; if ($3 == "ns") t /= 1e6; if ($3 == "us") t /= 1e3
                print label, view, t
            }' >>"$times"
}
turn=0
for ((r = 1; r <= rounds; r++)); do
    for view in $views; do
        echo "round $r/$rounds: $view" >&2
        if ((turn % 2 == 0)); then
            run before "$before" "$view"; run after "$after" "$view"
        else
            run after "$after" "$view"; run before "$before" "$view"
        fi
        turn=$((turn + 1))
    done
done

median() { grep "^$1 $2 " "$times" | awk '{print $3}' | sort -g |
           awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
echo "Medians of $((rounds * reps)) timings each; before: $sha, after: the work tree"
echo
echo "| view | before (ms) | after (ms) | after / before |"
echo "|---|---|---|---|"
for view in $views; do
    b=$(median before "$view")
    a=$(median after "$view")
    awk -v v="${view#frame/}" -v b="$b" -v a="$a" 'BEGIN {printf "| %s | %.3f | %.3f | %.2f |\n", v, b, a, a / b}'
done
