#!/usr/bin/env bash
# Counts the instructions of one frame of every benchmark viewpoint under callgrind: a measure
# that, unlike the time, does not depend on what else the machine is doing.
#
#   scripts/bench-callgrind.sh [ORVAN_BENCH] [WORLD]
#
# ORVAN_BENCH defaults to build/orvan_bench, WORLD to build/game. Prints "viewpoint instructions".
# Installs valgrind from Debian's archive when it is missing (as root, or through sudo).
# Counts include the clearing of the frame; valgrind counts the byte-wise clearing as one
# instruction per step, so the clear weighs more here than in time.
set -euo pipefail
root=$(git rev-parse --show-toplevel)
source "$root/scripts/setup.sh"
orvan_install valgrind
bench=${1:-$root/build/orvan_bench}
world=${2:-$root/build/game}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
for view in $("$bench" --world "$world" --benchmark_list_tests 2>/dev/null); do
    # One timed iteration (a minimum time of 0), counted only inside the timing loop.
    valgrind --tool=callgrind --toggle-collect='*drawFrame*' --toggle-collect='*clearOnly*' --callgrind-out-file="$out/cg" \
        "$bench" --world "$world" --benchmark_filter="^$view\$" --benchmark_min_time=0 \
        >/dev/null 2>&1
    echo "${view#frame/} $(awk '/^totals:/ {print $2}' "$out/cg")"
done
