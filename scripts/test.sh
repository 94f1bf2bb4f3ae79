#!/usr/bin/env bash
# Builds and runs the whole test suite twice (optimised, then under AddressSanitizer and
# UndefinedBehaviorSanitizer), checks that the benchmarks build and start, and runs every
# fuzz target for a bounded time over its saved corpus.
#   TAVELO_FUZZ_SECONDS  seconds per fuzz target (default 20; 0 only replays the corpus)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=$(nproc)

echo "== release build and tests"
"$root/scripts/build.sh" release
ctest --test-dir "$root/build/release" --output-on-failure -j "$jobs"

echo "== benchmarks (smoke run)"
for bench in "$root"/build/release/bench/bench_*; do
    [[ -x "$bench" ]] || continue
    "$bench" --benchmark_min_time=0.001 --benchmark_filter=. >/dev/null
done

echo "== fuzz targets"
"$root/scripts/build.sh" fuzz
seconds=${TAVELO_FUZZ_SECONDS:-20}
for target in "$root"/build/fuzz/fuzz/fuzz_*; do
    [[ -x "$target" ]] || continue
    name=$(basename "$target"); name=${name#fuzz_}
    corpus="$root/fuzz/corpus/$name"
    work=$(mktemp -d)
    if ((seconds > 0)); then
        "$target" -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
            "$work" "$corpus" >"$work.log" 2>&1 || { tail -40 "$work.log"; exit 1; }
    fi
    # Replays the saved corpus (and every crash kept there) once more, alone.
    "$target" -runs=0 "$corpus" >"$work.log" 2>&1 || { tail -40 "$work.log"; exit 1; }
    echo "fuzz_$name: ok"
    rm -rf "$work" "$work.log"
done

echo "== sanitizer build and tests"
"$root/scripts/build.sh" asan
ASAN_OPTIONS=halt_on_error=1:detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    ctest --test-dir "$root/build/asan" --output-on-failure -j "$jobs"
