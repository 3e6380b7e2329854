#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for a bounded time from its seed corpus, side by side:
#   scripts/run-fuzzers.sh BUILD_DIR SECONDS
# A target NAME_fuzz takes its seeds from tests/fuzz/NAME/ (copied, so the seeds stay as they are).
# Fails when any target finds a fault, and shows the end of that target's log.
set -euo pipefail
build=$(cd "$1" && pwd)
seconds=$2
names=()
pids=()
for src in tests/fuzz/*_fuzz.cpp; do
    name=$(basename "$src" .cpp)
    corpus="$build/corpus/$name"
    mkdir -p "$corpus"
    seeds="tests/fuzz/${name%_fuzz}"
    [ -d "$seeds" ] && cp -r "$seeds"/. "$corpus"/
    work="$build/fuzz-work/$name"
    mkdir -p "$work"
    echo "-- $name for ${seconds}s"
    (cd "$work" && exec "$build/$name" -max_total_time="$seconds" -timeout=10 \
        -rss_limit_mb=2048 -print_final_stats=1 "$corpus" >"$build/$name.log" 2>&1) &
    names+=("$name")
    pids+=($!)
done
status=0
for i in "${!pids[@]}"; do
    name=${names[$i]}
    if wait "${pids[$i]}"; then
        echo "$name: $(grep -a -E '^Done' "$build/$name.log" | tail -n 1)"
    else
        echo "$name found a fault:"
        tail -n 60 "$build/$name.log"
        status=1
    fi
done
exit $status
