#!/bin/sh
# To the end of a large file, a change on its last line, and the save:
# BOTTOM *, a typed character and END, headless, beside ne doing the same
# (MoveEOF, a typed character, Save) at a pseudo-terminal, when ne is
# installed. Prints the medians of RUNS runs (3) and their ratio.
# Usage: bottom_bench.sh VELTRANE [MEGABYTES] [DIRECTORY]
bench=bottom_bench
. "$(dirname "$0")/bench_common"

awk -v total=$((megabytes * 1024 * 1024)) 'BEGIN {
    srand(3); size = 0
    while (size < total) {
        n = 20 + int(rand() * 100); line = ""
        for (i = 0; i < n; i++) line = line ((i % 17 == 0) ? "\t" : sprintf("%c", 97 + int(rand() * 26)))
        printf "%s\r\n", line; size += n + 2
    }
}' >original.txt
# Into editing, BOTTOM * on the command line, back to the text (the cursor
# on the last line), one character typed over, END.
printf '<Enter><Enter><F9><F2>BOTTOM *<Enter><F2>x<F1><F3>' >keys
printf 'MoveEOF\nLineUp\nInsertString x\nSave\nExit\n' >ne.macro

run_veltrane() {
    rm -f big.tmp big.bak '$$edit$$.ckp' txt.prf dump
    cp original.txt big.txt
    t0=$(now); "$veltrane" --keys keys --dump dump big.txt; t1=$(now)
    echo "$t1 - $t0" | bc
}
run_ne() {
    cp original.txt ne.txt
    t0=$(now); TERM=xterm script -qfc "ne --macro ne.macro ne.txt" /dev/null >/dev/null; t1=$(now)
    echo "$t1 - $t0" | bc
}

veltrane_time=$(for _ in $(seq "$runs"); do run_veltrane; done | median)
if cmp -s original.txt big.txt || [ -e big.tmp ]; then result=WRONG; else result="changed near the end"; fi
echo "To the end of a $megabytes MB file, a change, the save; medians of $runs:"
printf '  BOTTOM *, change, END  %8.3f s   output %s\n' "$veltrane_time" "$result"
if command -v ne >/dev/null && command -v script >/dev/null; then
    ne_time=$(for _ in $(seq "$runs"); do run_ne; done | median)
    printf '  ne MoveEOF, change, Save %6.3f s\n' "$ne_time"
    printf '  BOTTOM * time / ne time: %6.2f (goal: 2 or less)\n' "$(ratio "$veltrane_time" "$ne_time")"
else
    echo "  (ne is not installed: apt-get install ne)"
fi
