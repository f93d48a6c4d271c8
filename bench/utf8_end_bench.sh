#!/bin/sh
# The cost of UTF-8 on END of a large file, headless: the same lines of
# text with é, box glyphs and other characters of the PC set written three
# ways (UTF-8, which END reads and writes transcoded; the PC set's own bytes,
# as a DOS file, byte for byte; ASCII, each such character an ASCII letter),
# so that each file has the same characters, beside cp of each file.
# Prints the medians of RUNS runs (3) and their ratios.
# Usage: utf8_end_bench.sh VELTRANE [MEGABYTES] [DIRECTORY]
# The directory defaults to /dev/shm (a tmpfs: the disk's own cost left out).
bench=utf8_end_bench
. "$(dirname "$0")/bench_common"

# Lines of 20 to 119 characters, one in six of them beyond ASCII, LF ends;
# a thousand different lines repeated to the size of the UTF-8 file.
python3 - "$((megabytes * 1024 * 1024))" <<'EOF'
import random, sys
total = int(sys.argv[1])
random.seed(3)
beyond = "éèàçüöäÉ─│┌┐└┘├┤═║╔╗░▒½°±ßµ"
plain = "eeacuoaE-|++++++=|++##2o+bu"
pool = []
for _ in range(1000):
    n = random.randint(20, 119)
    pool.append("".join(random.choice(beyond) if random.random() < 1 / 6
                        else random.choice("abcdefghijklmnopqrstuvwxyz ") for _ in range(n)) + "\n")
block = "".join(pool)
count = max(1, total // len(block.encode()))
text = block * count
ascii_text = text.translate(str.maketrans(beyond, plain))
open("utf8.orig", "wb").write(text.encode())
open("dos.orig", "wb").write(text.encode("cp437"))
open("ascii.orig", "wb").write(ascii_text.encode())
EOF
# Through the start-up screens into editing, then END on the unmodified
# text, answered Y to save it anyway.
printf '<Enter><Enter><F9><F1><F3>Y' >end.keys

# Each run starts from the input alone.
fresh() {
    rm -f big.tmp big.bak '$$edit$$.ckp' txt.prf copy.txt dump
    cp "$1.orig" big.txt
}

# timed KIND COMMAND...: the seconds of one command, after fresh.
timed() {
    kind=$1
    shift
    fresh "$kind"
    sync
    t0=$(now); "$@" >/dev/null 2>&1; t1=$(now)
    echo "$t1 - $t0" | bc
}

time_of() { for _ in $(seq "$runs"); do timed "$@"; done | median; }

echo "In $place ($(stat -f -c %T "$work")), END of $(wc -l <utf8.orig) lines, medians of $runs:"
for kind in utf8 dos ascii; do
    cp_time=$(time_of "$kind" cp big.txt copy.txt)
    end_time=$(time_of "$kind" "$veltrane" --keys end.keys --dump dump big.txt)
    if cmp -s "$kind.orig" big.txt && [ ! -e big.tmp ]; then result=exact; else result=WRONG; fi
    eval "${kind}_end=$end_time"
    printf '  %-6s %10d bytes   cp %7.3f s   END %7.3f s   %6.2f x cp   output %s\n' "$kind" \
        "$(wc -c <"$kind.orig")" "$cp_time" "$end_time" "$(ratio "$end_time" "$cp_time")" "$result"
done
printf '  END of UTF-8: %.2f x the DOS bytes, %.2f x ASCII\n' \
    "$(ratio "$utf8_end" "$dos_end")" "$(ratio "$utf8_end" "$ascii_end")"
