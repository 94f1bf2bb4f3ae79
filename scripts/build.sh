#!/usr/bin/env bash
# Configures (once) and builds one flavour of the project.
#   scripts/build.sh release|asan|tsan|fuzz [ninja targets and options...]
# release: optimised build of everything; asan: the same with AddressSanitizer and
# UndefinedBehaviorSanitizer; tsan: the same with ThreadSanitizer; fuzz: the libFuzzer targets,
# built with clang. Words that start with "-" go to ninja as options (-j6, -v), the others name
# targets.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
flavour=${1:?usage: scripts/build.sh release|asan|tsan|fuzz [targets...] [-ninja options...]}
shift
targets=() options=()
for word in "$@"; do
    if [[ "$word" == -* ]]; then options+=("$word"); else targets+=("$word"); fi
done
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
cmake --build "$dir" ${targets[0]:+--target "${targets[@]}"} -- "${options[@]}"
