#!/bin/sh
# EDIT IN PLACE on a disk that learns it is full only at the fsync gives
# what --fault A:syncfull gives: END of the 60 KB text, changed, meets the
# disk-full dialog (never a write fault) when the sync that is to confirm
# the blocks written over the input fails; "1" and drive C take the whole
# text, and END says so; the input, over which nothing was confirmed, is
# cut to nothing. The real one is full thin-provisioned storage as drive A
# (thin_drive), holding the input: it must show the same screen, log the
# same events and leave the same files.
#   in_place_full.sh VELTRANE        (77: prlimit is not there)
. "$(dirname "$0")/full_disk_run"

merged_text ''
# EDIT IN PLACE set, "NEW " over the start of the first line, END, "1" and
# drive C. The text is read in segments, so END writes the first over the
# input and passes the rest after the move. (The full drive's "Checkpoint
# FAILED" at the start takes some of the typed keys.)
printf '%s' '<Enter><F4><Down>Y<F3><F9><Down>NEW <F2>end<Enter>1C' >"$work/keys"

tail -n +2 "$work/src.txt" >"$work/src.txt.rest"
run fault src.txt "$veltrane" --fault A:syncfull

run_thin a src.txt

grep -q disk-error "$work/fault.log" && { echo "a disk error was raised"; fail=1; }
grep -q "Output MOVED by a full disk: the whole text is in C:SRC.TXT." "$work/fault.dump" ||
    { echo "END does not say where the text is"; fail=1; }
tail -n +2 "$work/fault/c/src.txt" | cmp -s - "$work/src.txt.rest" && ! cmp -s "$work/fault/c/src.txt" "$work/src.txt" ||
    { echo "C:SRC.TXT is not the whole changed text"; fail=1; }
[ -f "$work/fault/a/src.txt" ] && [ ! -s "$work/fault/a/src.txt" ] ||
    { echo "A:SRC.TXT holds $(wc -c <"$work/fault/a/src.txt") bytes that no sync confirmed"; fail=1; }
for way in $ways; do
    same_as_fault "$way" a/src.txt c/src.txt
done
exit $fail
