#!/usr/bin/env bash
# Fails when an include crosses the library's floors: a folder of tavelo/ may include only its
# own floor and those below it, and the two engines, which share a floor, never include each
# other. platform/ includes nothing of tavelo/. Files directly in tavelo/ (the gathered public
# interface, the version) stand above every floor.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# From the ground up; the engines stand on one floor.
floors=(decoding core model dynamic api packages rendering "coreanimation mainthread" playback ui)
declare -A floor
for i in "${!floors[@]}"; do
    for folder in ${floors[$i]}; do floor[$folder]=$i; done
done

failed=0
report() { echo "$1: includes $2 ($3)" >&2; failed=1; }

while IFS=: read -r file line include; do
    target=${include#*\"tavelo/}
    target=${target%%/*}
    target=${target%\"}
    report "$file:$line" "tavelo/$target" "platform/ includes nothing of tavelo/"
done < <(cd "$root" && grep -rnoE '#include "tavelo/[^"]+"' platform || true)

while IFS=: read -r file line include; do
    folder=${file#tavelo/}
    folder=${folder%%/*}
    target=${include#*\"tavelo/}
    target=${target%%/*}
    target=${target%\"}
    [[ "$folder" == "$target" ]] && continue
    if [[ "$target" == *.* ]]; then
        report "$file:$line" "tavelo/$target" "the files directly in tavelo/ stand above every floor"
    elif [[ -z "${floor[$folder]:-}" ]]; then
        report "$file:$line" "tavelo/$target" "tavelo/$folder is on no floor: add it to scripts/check-layers.sh"
    elif [[ -z "${floor[$target]:-}" ]]; then
        report "$file:$line" "tavelo/$target" "tavelo/$target is on no floor"
    elif ((floor[$target] > floor[$folder])); then
        report "$file:$line" "tavelo/$target" "a floor above tavelo/$folder"
    elif ((floor[$target] == floor[$folder])); then
        report "$file:$line" "tavelo/$target" "the other engine"
    fi
done < <(cd "$root" && grep -rnoE '#include "tavelo/[^"]+"' tavelo --include='*.hpp' --include='*.cpp' |
    grep -vE '^tavelo/[^/]+:' || true)

if ((failed)); then
    echo "layers: includes cross the floors (decoding, core, model, dynamic, api, packages, rendering," \
        "coreanimation | mainthread, playback, ui)" >&2
    exit 1
fi
echo "layers: ok"
