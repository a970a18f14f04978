#!/bin/sh
# Loads the generated benchmark logs (the real log repeated to 2,000,000 and 10,000,000 lines, and 2,000,000
# lines of sparse visits) with qfo-load (cold, then replayed from the cache) and with analog, webalizer and
# goaccess, one after the other in one run, and prints each tool's wall time, processor time (user + system),
# busy cores (processor / wall) and peak memory (from /usr/bin/time -v) with our ratios to each, then the
# targets. Processor time does not depend on how many cores happen to be free; wall time does, so the load
# average is printed before each log.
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

# run NAME COMMAND...: runs the command under /usr/bin/time -v; sets SECONDS_TAKEN, CPU_SECONDS (user + system)
# and PEAK_KB.
run() {
    name=$1
    shift
    /usr/bin/time -v -o "$WORK/$name.time" "$@" >"$WORK/$name.out" 2>"$WORK/$name.err"
    SECONDS_TAKEN=$(awk -F': ' '/Elapsed \(wall clock\)/ {
        n = split($2, p, ":"); s = 0; for (i = 1; i <= n; i++) s = s * 60 + p[i]; print s }' "$WORK/$name.time")
    CPU_SECONDS=$(awk -F': ' '/User time|System time/ { s += $2 } END { printf "%.2f", s }' "$WORK/$name.time")
    PEAK_KB=$(awk -F': ' '/Maximum resident set size/ { print $2 }' "$WORK/$name.time")
}

# row TOOL [WALL_REFERENCE CPU_REFERENCE PEAK_KB_REFERENCE]: one row of the table for the last run, with our
# cold load's ratios to it when the references are given.
row() {
    printf '%-22s %8s %8s %6s %8s' "$1" "$SECONDS_TAKEN" "$CPU_SECONDS" \
        "$(ratio "$CPU_SECONDS" "$SECONDS_TAKEN")" "$((PEAK_KB / 1024))"
    [ $# -gt 1 ] && printf ' %10s %10s %10s' "$(ratio "$2" "$SECONDS_TAKEN")" "$(ratio "$3" "$CPU_SECONDS")" \
        "$(ratio "$4" "$PEAK_KB")"
    echo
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
    echo "== $shape: $lines lines ($(du -m "$log" | cut -f1) MB), load average $(cut -d' ' -f1-3 /proc/loadavg)"
    printf '%-22s %8s %8s %6s %8s %10s %10s %10s\n' tool seconds cpu_s cores peak_MB our_time_x our_cpu_x our_mem_x

    run "cold-$shape" "$BIN/qfo-load" --clear-cache --data-dir "$WORK/data" "$log"
    cold_s=$SECONDS_TAKEN cold_cpu=$CPU_SECONDS cold_kb=$PEAK_KB
    hits=$(value hits "cold-$shape")
    row "qfo-load cold"
    run "replay-$shape" "$BIN/qfo-load" --data-dir "$WORK/data" "$log"
    replay_s=$SECONDS_TAKEN
    row "qfo-load from cache"

    rm -rf "$WORK/webalizer" && mkdir -p "$WORK/webalizer"
    run "analog-$shape" analog -G +C'LOGFORMAT COMBINED' +C"LOGFILE $log" +O"$WORK/analog.html"
    analog_s=$SECONDS_TAKEN analog_cpu=$CPU_SECONDS
    row analog "$cold_s" "$cold_cpu" "$cold_kb"
    run "goaccess-$shape" goaccess "$log" --log-format=COMBINED --no-global-config -o "$WORK/goaccess.html"
    row goaccess "$cold_s" "$cold_cpu" "$cold_kb"
    run "webalizer-$shape" webalizer -Q -F clf -o "$WORK/webalizer" "$log"
    row webalizer "$cold_s" "$cold_cpu" "$cold_kb"

    echo "qfo-load: hits=$hits clients=$(value clients "cold-$shape")" \
        "timed_sessions=$(value timed_sessions "cold-$shape") client_sessions=$(value client_sessions "cold-$shape")"
    finish_s=$(value finish_seconds "cold-$shape")
    echo "qfo-load: of the cold seconds, completing the model took $finish_s" \
        "(from cache: $(value finish_seconds "replay-$shape"))"
    echo "target: cold <= analog x 0.6: $(ratio "$cold_s" "$analog_s") (<= 0.6, stretch 0.4)"
    echo "target: cold processor time <= analog's x 2: $(ratio "$cold_cpu" "$analog_cpu") (<= 2)"
    echo "target: completing the model <= 30 % of the cold load: $(ratio "$finish_s" "$(value seconds "cold-$shape")") (<= 0.30)"
    echo "target: from cache <= cold / 2: $(ratio "$replay_s" "$cold_s") (<= 0.5)"
    echo "target: bytes per hit above an empty model: $(awk -v p="$cold_kb" -v e="$EMPTY_KB" -v h="$hits" \
        'BEGIN { printf "%.0f", (p - e) * 1024 / h }') (<= 128)"
    eval "cold_$(echo "$shape" | tr - _)=$cold_s"
done
echo "target: 10,000,000 lines in at most 5 x the 2,000,000-line time: $(ratio "$cold_bench_10000000" "$cold_bench_2000000") (<= 5)"
