#!/usr/bin/env bash
# Installs what is missing, then configures and builds the whole tree in build/. Arguments go to the
# configuration (CI passes -DQFO_WERROR=ON).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup-debian.sh"
cmake -S "$root" -B "$root/build" -G Ninja "$@" >/dev/null
cmake --build "$root/build"
