#!/usr/bin/env bash
# Builds the program and its reference data (no tests, no benchmarks) and starts it: on the shipped sample
# project when no argument is given, whose log folder is relative to the shipped data folder.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/build.sh" run
if [ $# -eq 0 ]; then
    cd "$root/build/data"
    set -- "$root/build/data/Example/Vara.qfo"
fi
exec "$root/build/bin/quarry-fen-orbit" "$@"
