#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs every one for the given number of seconds of processor time
# (default 60), all side by side: with more fuzzers than cores each runs longer, so that none waits for a core
# and none leaves one idle. A second number caps the whole run's seconds, shortening each fuzzer's time on a
# machine of few cores. A crash leaves its input in build-fuzz/crashes and fails the run. The libraries compile
# in batches of sources, as in CI's other fresh trees. "fuzz.sh build" only builds them.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_only=0
if [ "${1:-}" = build ]; then
    build_only=1
    shift
fi
seconds=${1:-60}
limit=${2:-0}
cmake -S "$root" -B "$root/build-fuzz" -G Ninja -DQFO_WITH_GUI=OFF -DQFO_BENCH=OFF -DQFO_TESTS=OFF -DQFO_FUZZ=ON \
      -DQFO_UNITY_BUILD=ON -DQFO_WERROR=ON -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
      -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" >/dev/null
cmake --build "$root/build-fuzz"
[ "$build_only" -eq 1 ] && exit 0
crashes="$root/build-fuzz/crashes"
logs="$root/build-fuzz/fuzz-logs"
mkdir -p "$crashes" "$logs"

fuzz_one() {
    local fuzzer=$1 name work status
    name=$(basename "$fuzzer")
    work=$(mktemp -d)
    local args=("$work")
    [ -d "$root/tests/fuzz/seeds/${name#qfo-fuzz-}" ] && args+=("$root/tests/fuzz/seeds/${name#qfo-fuzz-}")
    status=0
    "$fuzzer" -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$crashes/$name-" "${args[@]}" \
        >"$logs/$name.log" 2>&1 || status=$?
    rm -rf "$work"
    echo "== $name ($([ $status -eq 0 ] && echo passed || echo "FAILED, exit $status"))"
    tail -n 5 "$logs/$name.log"
    return $status
}
export -f fuzz_one

shopt -s nullglob
fuzzers=("$root"/build-fuzz/bin/qfo-fuzz-*)
if [ ${#fuzzers[@]} -gt "$(nproc)" ]; then
    seconds=$(( (seconds * ${#fuzzers[@]} + $(nproc) - 1) / $(nproc) ))
fi
if [ "$limit" -gt 0 ] && [ "$seconds" -gt "$limit" ]; then
    seconds=$limit
fi
export root seconds crashes logs
echo "fuzzing ${#fuzzers[@]} readers for ${seconds}s each, side by side on $(nproc) cores"
printf '%s\0' "${fuzzers[@]}" | xargs -0 -n 1 -P "${#fuzzers[@]}" bash -c 'fuzz_one "$0"'
