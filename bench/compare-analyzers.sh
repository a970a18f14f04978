#!/bin/sh
# Loads the generated benchmark logs (the real log repeated to 2,000,000 and 10,000,000 lines, and 2,000,000
# lines of sparse visits) with qfo-load (cold, then replayed from the cache) and with analog, webalizer and
# goaccess, one after the other in one run, and prints each tool's wall time and peak memory (from
# /usr/bin/time -v) with our ratio to each, then the targets.
#
#   bench/compare-analyzers.sh [BUILD_DIR] [WORK_DIR]
#
# BUILD_DIR defaults to ./build, WORK_DIR (generated logs, outputs, our data folder) to /tmp/qfo-compare.
set -eu

BUILD=$(cd "${1:-build}" && pwd)
WORK=${2:-/tmp/qfo-compare}
mkdir -p "$WORK"
WORK=$(cd "$WORK" && pwd)
BIN=$BUILD/bin
for tool in analog webalizer goaccess /usr/bin/time "$BIN/qfo-load" "$BIN/qfo-gen-bench-log"; do
    command -v "$tool" >/dev/null || { echo "missing: $tool" >&2; exit 1; }
done

# run NAME COMMAND...: runs the command under /usr/bin/time -v; sets SECONDS_TAKEN and PEAK_KB.
run() {
    name=$1
    shift
    /usr/bin/time -v -o "$WORK/$name.time" "$@" >"$WORK/$name.out" 2>"$WORK/$name.err"
    SECONDS_TAKEN=$(awk -F': ' '/Elapsed \(wall clock\)/ {
        n = split($2, p, ":"); s = 0; for (i = 1; i <= n; i++) s = s * 60 + p[i]; print s }' "$WORK/$name.time")
    PEAK_KB=$(awk -F': ' '/Maximum resident set size/ { print $2 }' "$WORK/$name.time")
}

value() { sed -n "s/^$1=//p" "$WORK/$2.out"; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }

: >"$WORK/ours-empty.log"
# The first run installs the reference data into the data folder, which takes memory of its own: the
# empty model is the second.
run ours-empty "$BIN/qfo-load" --no-cache --data-dir "$WORK/data" "$WORK/ours-empty.log"
run ours-empty "$BIN/qfo-load" --no-cache --data-dir "$WORK/data" "$WORK/ours-empty.log"
EMPTY_KB=$PEAK_KB

for shape in bench-2000000 bench-10000000 sparse-2000000; do
    lines=${shape#*-}
    log=$WORK/$shape.log
    case $shape in
    sparse-*) [ -s "$log" ] || "$BIN/qfo-gen-bench-log" --sparse-visits "$log" "$lines" ;;
    *) [ -s "$log" ] || "$BIN/qfo-gen-bench-log" "$log" "$lines" ;;
    esac
    # Every tool reads the log from the page cache, the first as the last.
    cat "$log" >/dev/null
    echo "== $shape: $lines lines ($(du -m "$log" | cut -f1) MB)"
    printf '%-22s %10s %10s %12s %12s\n' tool seconds peak_MB our_time_x our_memory_x

    run "cold-$shape" "$BIN/qfo-load" --clear-cache --data-dir "$WORK/data" "$log"
    cold_s=$SECONDS_TAKEN cold_kb=$PEAK_KB
    hits=$(value hits "cold-$shape")
    run "replay-$shape" "$BIN/qfo-load" --data-dir "$WORK/data" "$log"
    replay_s=$SECONDS_TAKEN replay_kb=$PEAK_KB
    printf '%-22s %10s %10s\n' "qfo-load cold" "$cold_s" "$((cold_kb / 1024))"
    printf '%-22s %10s %10s\n' "qfo-load from cache" "$replay_s" "$((replay_kb / 1024))"

    rm -rf "$WORK/webalizer" && mkdir -p "$WORK/webalizer"
    run "analog-$shape" analog -G +C'LOGFORMAT COMBINED' +C"LOGFILE $log" +O"$WORK/analog.html"
    analog_s=$SECONDS_TAKEN
    printf '%-22s %10s %10s %12s %12s\n' analog "$SECONDS_TAKEN" "$((PEAK_KB / 1024))" \
        "$(ratio "$cold_s" "$SECONDS_TAKEN")" "$(ratio "$cold_kb" "$PEAK_KB")"
    run "webalizer-$shape" webalizer -Q -F clf -o "$WORK/webalizer" "$log"
    printf '%-22s %10s %10s %12s %12s\n' webalizer "$SECONDS_TAKEN" "$((PEAK_KB / 1024))" \
        "$(ratio "$cold_s" "$SECONDS_TAKEN")" "$(ratio "$cold_kb" "$PEAK_KB")"
    run "goaccess-$shape" goaccess "$log" --log-format=COMBINED --no-global-config -o "$WORK/goaccess.html"
    goaccess_s=$SECONDS_TAKEN
    printf '%-22s %10s %10s %12s %12s\n' goaccess "$SECONDS_TAKEN" "$((PEAK_KB / 1024))" \
        "$(ratio "$cold_s" "$SECONDS_TAKEN")" "$(ratio "$cold_kb" "$PEAK_KB")"

    echo "qfo-load: hits=$hits clients=$(value clients "cold-$shape")" \
        "timed_sessions=$(value timed_sessions "cold-$shape") client_sessions=$(value client_sessions "cold-$shape")"
    echo "qfo-load: of the cold seconds, completing the model took $(value finish_seconds "cold-$shape")" \
        "(from cache: $(value finish_seconds "replay-$shape"))"
    echo "target: cold <= analog x 0.7: $(ratio "$cold_s" "$analog_s") (<= 0.7, stretch 0.5)"
    echo "target: cold < goaccess / 10: $(ratio "$cold_s" "$goaccess_s") (< 0.1)"
    echo "target: from cache <= cold / 2: $(ratio "$replay_s" "$cold_s") (<= 0.5)"
    echo "target: bytes per hit above an empty model: $(awk -v p="$cold_kb" -v e="$EMPTY_KB" -v h="$hits" \
        'BEGIN { printf "%.0f", (p - e) * 1024 / h }') (<= 160)"
    eval "cold_$(echo "$shape" | tr - _)=$cold_s"
done
echo "target: 10,000,000 lines in at most 5 x the 2,000,000-line time: $(ratio "$cold_bench_10000000" "$cold_bench_2000000") (<= 5)"
