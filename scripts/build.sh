#!/usr/bin/env bash
# Configures (once) and builds one flavour of the project.
#   scripts/build.sh release|asan|tsan|fuzz [ninja targets...]
# release: optimised build of everything; asan: the same with AddressSanitizer and
# UndefinedBehaviorSanitizer; tsan: the same with ThreadSanitizer; fuzz: the libFuzzer targets,
# built with clang.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
flavour=${1:?usage: scripts/build.sh release|asan|tsan|fuzz [targets...]}
shift
"$root/scripts/deps.sh"
dir="$root/build/$flavour"
case "$flavour" in
    release) args=(-DCMAKE_BUILD_TYPE=Release) ;;
    asan)    args=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVELO_SANITIZE=ON) ;;
    tsan)    args=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVELO_SANITIZE_THREAD=ON) ;;
    fuzz)    args=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVELO_FUZZ=ON
                   -DCMAKE_C_COMPILER=clang-16 -DCMAKE_CXX_COMPILER=clang++-16) ;;
    *) echo "tavelo: unknown build flavour '$flavour'" >&2; exit 2 ;;
esac
if [[ ! -f "$dir/build.ninja" ]]; then
    cmake -S "$root" -B "$dir" -G Ninja "${args[@]}" >/dev/null
fi
cmake --build "$dir" ${1:+--target "$@"}
