#!/usr/bin/env bash
# Builds everything and starts the program (on the shipped sample project when no argument is given).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/build.sh"
exec "$root/build/bin/quarry-fen-orbit" "$@"
