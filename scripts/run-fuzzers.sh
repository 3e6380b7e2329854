#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for a bounded time from its seed corpus:
#   scripts/run-fuzzers.sh BUILD_DIR SECONDS
# A target NAME_fuzz takes its seeds from tests/fuzz/NAME/ (copied, so the seeds stay as they are).
set -euo pipefail
build=$(cd "$1" && pwd)
seconds=$2
status=0
for src in tests/fuzz/*_fuzz.cpp; do
    name=$(basename "$src" .cpp)
    corpus="$build/corpus/$name"
    mkdir -p "$corpus"
    seeds="tests/fuzz/${name%_fuzz}"
    [ -d "$seeds" ] && cp -r "$seeds"/. "$corpus"/
    work="$build/fuzz-work/$name"
    mkdir -p "$work"
    echo "-- $name for ${seconds}s"
    if ! (cd "$work" && "$build/$name" -max_total_time="$seconds" -timeout=10 \
            -rss_limit_mb=2048 -print_final_stats=1 "$corpus" >"$build/$name.log" 2>&1); then
        echo "$name found a fault:"
        tail -n 60 "$build/$name.log"
        status=1
    else
        grep -E "stat::number_of_executed_units|Done" "$build/$name.log" | tail -n 2
    fi
done
exit $status
