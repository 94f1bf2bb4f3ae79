#!/usr/bin/env bash
# Builds the `tavelo` command when needed and runs it with the given arguments.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/build.sh" release tavelo_tool >&2
exec "$root/build/release/tools/tavelo/tavelo" "$@"
