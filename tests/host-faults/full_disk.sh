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

# PUT all of the merged text.
merged_text 'put *<Enter>1C'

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
    same_as_fault "$way" b/new.txt c/new.txt
done
[ "$(wc -c <"$work/fault/b/new.txt")" -eq 32768 ] ||
    { echo "B:NEW.TXT holds $(wc -c <"$work/fault/b/new.txt") bytes, not the 32,768 that fit"; fail=1; }
# (the line ends as the output's format has them)
cat "$work/fault/b/new.txt" "$work/fault/c/new.txt" | tr -d '\r' | cmp -s - "$work/src.txt" ||
    { echo "B and C together do not hold the whole text"; fail=1; }
exit $fail
