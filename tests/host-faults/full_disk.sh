#!/bin/sh
# A real full disk gives what --fault B:full=N gives: PUT * of a 60 KB text
# to drive B, which takes 32,768 bytes, meets the disk-full dialog (never a
# write fault), whose "1" and drive C take the rest. The three ways of
# filling drive B (a file-size limit through prlimit, a tmpfs of 32 KB when
# this may mount one, and the injected fault) must show the same screen,
# log the same events and leave the same files; B:NEW.TXT then holds the
# 32,768 bytes that reached it, and B and C together hold every byte.
#   full_disk.sh VELTRANE        (77: prlimit is not there)
. "$(dirname "$0")/full_disk_run"

python3 - "$work/src.txt" <<'EOF'
import sys
open(sys.argv[1], 'w').write(''.join('line %04d of the merged text, some words to fill it\n' % i
                                     for i in range(1, 1201)))
EOF
# A new input whose output is B:NEW.TXT and no profile (so that nothing else
# takes room on B); MERGE the text and PUT all of it.
printf '%s' '<Enter>b:new.txt<Enter><C-End><F9><F2>merge a:src.txt<Enter>put *<Enter>1C' >"$work/keys"

run fault "" "$veltrane" --fault B:full=32768
run_limited limit "" 32768
ways="limit"
mkdir -p "$work/tmpfs/b"
if mount -t tmpfs -o size=32k tmpfs "$work/tmpfs/b" 2>/dev/null; then
    mounted="$work/tmpfs/b"
    run tmpfs "" "$veltrane"
    ways="limit tmpfs"
else
    echo "no tmpfs could be mounted here: the file-size limit stands for the full disk"
fi

grep -q disk-error "$work/fault.log" && { echo "a disk error was raised"; fail=1; }
for way in $ways; do
    cmp -s "$work/fault.dump" "$work/$way.dump" ||
        { echo "$way: the screen differs from the injected fault's"; diff "$work/fault.dump" "$work/$way.dump" | head -20; fail=1; }
    cmp -s "$work/fault.log" "$work/$way.log" ||
        { echo "$way: the log differs"; diff "$work/fault.log" "$work/$way.log"; fail=1; }
    cmp -s "$work/fault.status" "$work/$way.status" || { echo "$way: the exit status differs"; fail=1; }
    for f in b/new.txt c/new.txt; do
        cmp -s "$work/fault/$f" "$work/$way/$f" ||
            { echo "$way: $f differs: $(wc -c <"$work/$way/$f" 2>/dev/null) bytes, the fault's $(wc -c <"$work/fault/$f")"; fail=1; }
    done
done
[ "$(wc -c <"$work/fault/b/new.txt")" -eq 32768 ] ||
    { echo "B:NEW.TXT holds $(wc -c <"$work/fault/b/new.txt") bytes, not the 32,768 that fit"; fail=1; }
# (the line ends as the output's format has them)
cat "$work/fault/b/new.txt" "$work/fault/c/new.txt" | tr -d '\r' | cmp -s - "$work/src.txt" ||
    { echo "B and C together do not hold the whole text"; fail=1; }
exit $fail
