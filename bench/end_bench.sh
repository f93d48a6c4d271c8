#!/bin/sh
# The first screen of a large file, END of it and a pass of NEXT * commands
# over it, headless,
# beside cp (and dd conv=fsync, which syncs as END does) on the same file in
# the same run, for a file of CR LF lines and one of LF lines; then the CR LF
# file again with 5,000 other files in the directory.
# Prints the medians of RUNS runs (3) and their ratios.
# Usage: end_bench.sh VELTRANE [MEGABYTES] [DIRECTORY ...]
# The directories default to /dev/shm (a tmpfs, where syncing costs nothing)
# and one on the disk ($TMPDIR or /var/tmp).
veltrane=$(realpath "$1")
megabytes=${2:-100}
shift $(($# < 2 ? $# : 2))
[ $# -gt 0 ] || set -- /dev/shm "${TMPDIR:-/var/tmp}"
runs=${RUNS:-3}

now() { date +%s.%N; }
# The median of the times on standard input, one a line.
median() { sort -n | awk '{ t[NR] = $1 } END { print t[int((NR + 1) / 2)] }'; }
ratio() { echo "$1 / $2" | bc -l; }

# Lines of 20 to 119 characters with tabs, ended by $2 (CR LF or LF): no
# line is split, so the output is the input as it was.
make_text() {
    awk -v total=$((megabytes * 1024 * 1024)) -v eol="$2" 'BEGIN {
        srand(3); size = 0
        while (size < total) {
            n = 20 + int(rand() * 100); line = ""
            for (i = 0; i < n; i++) line = line ((i % 17 == 0) ? "\t" : sprintf("%c", 97 + int(rand() * 26)))
            printf "%s%s", line, eol; size += n + length(eol)
        }
    }' >"$1"
}

# Each run starts from the input alone (and the other files).
fresh() {
    rm -f big.tmp big.bak '$$edit$$.ckp' txt.prf copy.txt dump
    cp "$original" big.txt
}

# Times one command, after fresh; prints the seconds.
timed() {
    fresh
    sync
    t0=$(now); "$@" >/dev/null 2>&1; t1=$(now)
    echo "$t1 - $t0" | bc
}


bench_in() {
    place=$1
    work=$(mktemp -d "$place/end_bench.XXXXXX") || return 1
    original=$place/end_bench_original.$$
    eol=$2
    make_text "$original" "$eol"
    size=$(wc -c <"$original")
    cd "$work" || return 1
    # Through the start-up screens into editing, then END on the unmodified
    # text, answered Y to save it anyway.
    printf '<Enter><Enter><F9><F1><F3>Y' >"$work.end"
    # Through the start-up screens to the first screen of the text, which
    # waits for the whole file's format scan.
    printf '<Enter><Enter><F9>' >"$work.open"
    # NEXT * writes the whole text and reads the next segment; enough of
    # them to pass the whole file (one more at the end writes the last).
    segments=$((size / 40000 + 2))
    { printf '<Enter><Enter><F9><F2>'; yes 'NEXT *<Enter>' | head -n "$segments"; } >"$work.next"
    others_list="0 5000"
    [ "$eol" = "\n" ] && others_list=0
    for others in $others_list; do
        if [ "$others" -gt 0 ]; then
            mkdir -p many && (cd many && seq -f 'other file %g.txt' "$others" | xargs -d '\n' touch)
            mv many/* . && rmdir many
        fi
        # The five take turns in each round, so that a machine that speeds up
        # or slows down during the runs weighs on each of them alike.
        end_result=exact
        next_result=exact
        : >"$work.times"
        for _ in $(seq "$runs"); do
            echo "cp $(timed cp big.txt copy.txt)" >>"$work.times"
            echo "dd $(timed dd if=big.txt of=copy.txt bs=1M conv=fsync)" >>"$work.times"
            echo "open $(timed "$veltrane" --keys "$work.open" --dump dump big.txt)" >>"$work.times"
            echo "end $(timed "$veltrane" --keys "$work.end" --dump dump big.txt)" >>"$work.times"
            if ! cmp -s "$original" big.txt || [ -e big.tmp ]; then end_result=WRONG; fi
            echo "next $(timed "$veltrane" --keys "$work.next" --dump dump big.txt)" >>"$work.times"
            if ! cmp -s "$original" big.tmp; then next_result=WRONG; fi
        done
        median_of() { awk -v tool="$1" '$1 == tool { print $2 }' "$work.times" | median; }
        cp_time=$(median_of cp)
        dd_time=$(median_of dd)
        open_time=$(median_of open)
        end_time=$(median_of end)
        next_time=$(median_of next)
        format=$([ "$eol" = "\n" ] && echo LF || echo "CR LF")
        echo "In $place ($(stat -f -c %T "$work")), $megabytes MB of $format ($size bytes), $others other files, medians of $runs:"
        printf '  cp              %8.3f s\n' "$cp_time"
        printf '  dd conv=fsync   %8.3f s\n' "$dd_time"
        printf '  first screen    %8.3f s   %6.2f x cp\n' "$open_time" "$(ratio "$open_time" "$cp_time")"
        printf '  END             %8.3f s   %6.2f x cp  %6.2f x dd  output %s\n' "$end_time" \
            "$(ratio "$end_time" "$cp_time")" "$(ratio "$end_time" "$dd_time")" "$end_result"
        printf '  NEXT * pass     %8.3f s   %6.2f x cp               output %s\n' "$next_time" \
            "$(ratio "$next_time" "$cp_time")" "$next_result"
    done
    cd / && rm -rf "$work" "$work.open" "$work.end" "$work.next" "$work.times" "$original"
}

trap 'rm -rf "$work" "$work.open" "$work.end" "$work.next" "$work.times" "$original"' EXIT
# Other work on the machine shows in every figure: the load says how much.
echo "Load average at the start: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
for place in "$@"; do
    bench_in "$place" '\r\n'
    bench_in "$place" '\n'
done
echo "Load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "Goals: on a tmpfs END <= 2.0 x cp, NEXT * pass <= 3.0 x cp; on a disk END <= 2.0 x dd;"
echo "none slower with the other files."
