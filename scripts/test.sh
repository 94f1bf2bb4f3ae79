#!/usr/bin/env bash
# Checks that includes keep to the library's floors, builds and runs the whole test suite twice
# (optimised, then under AddressSanitizer and UndefinedBehaviorSanitizer), checks that the benchmarks build and start, builds the README's
# quick start and the C interface's program against the installed library, runs every fuzz target for a bounded time over
# its saved corpus, and runs the threaded tests (loading, caching, URL session, paths measured
# by several threads) under ThreadSanitizer.
#   TAVELO_FUZZ_SECONDS  seconds per fuzz target (default 20; 0 only replays the corpus)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=$(nproc)

echo "== include floors"
"$root/scripts/check-layers.sh"

echo "== release build and tests"
"$root/scripts/build.sh" release
ctest --test-dir "$root/build/release" --output-on-failure -j "$jobs"

echo "== benchmarks (smoke run)"
# Each run's context and Debian's Google Benchmark's warning that it was built for debugging
# go to standard error: shown only when a run fails, the warning once.
build_warning="***WARNING*** Library was built as DEBUG. Timings may be affected."
warned=""
for bench in "$root"/build/release/bench/bench_*; do
    [[ -x "$bench" ]] || continue
    log=$(mktemp)
    "$bench" --benchmark_min_time=0.001 --benchmark_filter=. >/dev/null 2>"$log" || { cat "$log"; exit 1; }
    if grep -qxF "$build_warning" "$log"; then warned=1; fi
    rm -f "$log"
done
if [[ -n "$warned" ]]; then echo "(the benchmark library was built for debugging: timings may be affected)"; fi

echo "== installed library (the README's quick start, the C interface)"
prefix=$(mktemp -d)
cmake --install "$root/build/release" --prefix "$prefix" >/dev/null
consumer="$prefix/quickstart"
mkdir "$consumer"
# The README's first cmake and cpp blocks are the project, byte for byte.
readme_block() { awk -v fence="\`\`\`$1" '$0 == fence { on = 1; next } on && $0 == "```" { exit } on' "$root/README.md"; }
readme_block cmake >"$consumer/CMakeLists.txt"
readme_block cpp >"$consumer/main.cpp"
cmake -S "$consumer" -B "$consumer/build" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$consumer/build" >/dev/null
# The same program, built with the flags of the pkg-config file.
pcdir=$(dirname "$(find "$prefix" -name tavelo.pc)")
read -ra flags < <(PKG_CONFIG_PATH="$pcdir" pkg-config --cflags --libs tavelo)
c++ -std=c++20 "$consumer/main.cpp" -o "$consumer/quickstart-pkg-config" "${flags[@]}"
expected="200 x 120, 30 fps"
for program in "$consumer/build/quickstart" "$consumer/quickstart-pkg-config"; do
    output=$("$program" "$root/fixtures/shapes.json")
    [[ "$output" == "$expected" ]] || { echo "$program: printed '$output', not '$expected'" >&2; exit 1; }
done
"$prefix/bin/tavelo" info "$root/fixtures/shapes.json" >/dev/null
echo "quickstart: ok"
# The C interface's test program, built as C against the installed header with the same flags
# (which bring the C++ runtime).
cc -std=c11 -Wall -Wextra -Wpedantic -Werror "$root/tests/c/CompatibleAPITest.c" -o "$consumer/compatible-api" \
    "${flags[@]}"
"$consumer/compatible-api" "$root/fixtures/shapes.json"
echo "C interface: ok"
rm -rf "$prefix"

echo "== fuzz targets"
"$root/scripts/build.sh" fuzz
seconds=${TAVELO_FUZZ_SECONDS:-20}
# An input that takes more than 10 s or 2 GB fails the run, found now or saved in the corpus.
bounds=(-timeout=10 -rss_limit_mb=2048)
for target in "$root"/build/fuzz/fuzz/fuzz_*; do
    [[ -x "$target" ]] || continue
    name=$(basename "$target"); name=${name#fuzz_}
    corpus="$root/fuzz/corpus/$name"
    work=$(mktemp -d)
    if ((seconds > 0)); then
        "$target" -max_total_time="$seconds" -max_len=65536 "${bounds[@]}" \
            "$work" "$corpus" >"$work.log" 2>&1 || { tail -40 "$work.log"; exit 1; }
    fi
    # Replays the saved corpus (and every crash kept there) once more, alone.
    "$target" -runs=0 "${bounds[@]}" "$corpus" >"$work.log" 2>&1 || { tail -40 "$work.log"; exit 1; }
    echo "fuzz_$name: ok"
    rm -rf "$work" "$work.log"
done

echo "== sanitizer build and tests"
"$root/scripts/build.sh" asan
ASAN_OPTIONS=halt_on_error=1:detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    ctest --test-dir "$root/build/asan" --output-on-failure -j "$jobs"

echo "== thread sanitizer: configuration, loading and caching, the URL session, shared paths"
"$root/scripts/build.sh" tsan test_tavelo_api test_platform_foundation test_tavelo_core
for program in test_tavelo_api test_platform_foundation test_tavelo_core; do
    TSAN_OPTIONS=halt_on_error=1 "$root/build/tsan/tests/$program" >"$root/build/tsan/$program.log" 2>&1 ||
        { tail -60 "$root/build/tsan/$program.log"; exit 1; }
    echo "$program: ok"
done
