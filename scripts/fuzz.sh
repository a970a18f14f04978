#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs the log line parser's for the given number of seconds
# (default 60) and every other one for half as long.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
cmake -S "$root" -B "$root/build-fuzz" -G Ninja -DQFO_WITH_GUI=OFF -DQFO_BENCH=OFF -DQFO_TESTS=OFF -DQFO_FUZZ=ON \
      -DQFO_WERROR=ON -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build-fuzz"
shopt -s nullglob
for fuzzer in "$root"/build-fuzz/bin/qfo-fuzz-*; do
    name=$(basename "$fuzzer")
    seeds="$root/tests/fuzz/seeds/${name#qfo-fuzz-}"
    work=$(mktemp -d)
    args=("$work")
    [ -d "$seeds" ] && args+=("$seeds")
    budget=$seconds
    [ "$name" = qfo-fuzz-LogLineParserFuzz ] || budget=$(( (seconds + 1) / 2 ))
    echo "fuzzing $name for ${budget}s"
    "$fuzzer" -max_total_time="$budget" -print_final_stats=1 "${args[@]}" 2>&1 | tail -n 5
    rm -rf "$work"
done
