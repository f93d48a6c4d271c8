#!/bin/sh
# END of a 100 MB file through all its segments, headless, beside cp and
# sed -n p on the same file in the same run. Prints the times and their
# ratios. Usage: end_bench.sh VELTRANE [MEGABYTES]
veltrane=$1
megabytes=${2:-100}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1

# Lines of 20 to 119 characters with tabs, CR LF ends: no line is split, so
# the output is the input with one 0x1A after it.
awk -v total=$((megabytes * 1024 * 1024)) 'BEGIN {
    srand(3); size = 0
    while (size < total) {
        n = 20 + int(rand() * 100); line = ""
        for (i = 0; i < n; i++) line = line ((i % 17 == 0) ? "\t" : sprintf("%c", 97 + int(rand() * 26)))
        printf "%s\r\n", line; size += n + 2
    }
}' >big.txt
cp big.txt original.txt
# Through the start-up screens into editing, then END on the unmodified
# text, answered Y to save it anyway.
printf '<Enter><Enter><F9><F1><F3>Y' >keys

now() { date +%s.%N; }
elapsed() { echo "$2 - $1" | bc; }

t0=$(now); cp original.txt copy.txt; t1=$(now)
cp_time=$(elapsed "$t0" "$t1")
t0=$(now); sed -n p original.txt >sed.txt; t1=$(now)
sed_time=$(elapsed "$t0" "$t1")
t0=$(now); "$veltrane" --keys keys --dump dump big.txt; t1=$(now)
end_time=$(elapsed "$t0" "$t1")

size=$(wc -c <original.txt)
printf '\032' >ctrlz
if cat original.txt ctrlz | cmp -s - big.txt && [ ! -e big.tmp ]; then result="exact"; else result="WRONG"; fi
echo "END of a ${megabytes} MB file ($size bytes), output $result"
printf 'cp        %8.3f s\n' "$cp_time"
printf 'sed -n p  %8.3f s\n' "$sed_time"
printf 'END       %8.3f s\n' "$end_time"
printf 'END time / cp time:       %6.2f (goal: 2 or less)\n' "$(echo "$end_time / $cp_time" | bc -l)"
printf 'sed -n p time / END time: %6.2f (goal: above 1)\n' "$(echo "$sed_time / $end_time" | bc -l)"
