#!/usr/bin/env bash
# Installs the Debian packages of one list and builds in build/: "run" builds the program and its reference
# data only, "test" the whole tree. Further arguments go to the configuration (CI passes -DQFO_WERROR=ON).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
kind=$1
shift
bash "$root/scripts/setup-debian.sh" "$kind"
if [ "$kind" = run ]; then
    options=(-DQFO_TESTS=OFF -DQFO_BENCH=OFF)
    targets=(--target quarry-fen-orbit qfo_ip2city)
else
    options=(-DQFO_TESTS=ON -DQFO_BENCH=ON)
    targets=()
fi
cmake -S "$root" -B "$root/build" -G Ninja "${options[@]}" "$@" >/dev/null
cmake --build "$root/build" "${targets[@]}"
