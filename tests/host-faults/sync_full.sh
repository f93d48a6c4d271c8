#!/bin/sh
# A disk that learns it is full only at the fsync gives what --fault
# B:syncfull gives: END of a 60 KB text to B:NEW.TXT meets the disk-full
# dialog (never a write fault), B:NEW.TXT keeps nothing (no sync confirmed
# any of it) and goes, and "1" and drive C take the whole text; END says
# that all of it is there. The real one is thin-provisioned storage that is
# full (thin_drive): every write returns and the fsync fails with ENOSPC.
# When this may mount one, it must show the same screen, log the same
# events and leave the same files.
#   sync_full.sh VELTRANE        (77: prlimit is not there)
. "$(dirname "$0")/full_disk_run"

# END the merged text and take drive C in the dialog; the screen is END's
# message.
merged_text 'end<Enter>1C'

run fault "" "$veltrane" --fault B:syncfull

run_thin b ""

grep -q disk-error "$work/fault.log" && { echo "a disk error was raised"; fail=1; }
grep -q "Output MOVED by a full disk: the whole text is in C:NEW.TXT." "$work/fault.dump" ||
    { echo "END does not say where the text is"; fail=1; }
cmp -s "$work/fault/c/new.txt" "$work/src.txt" || { echo "C:NEW.TXT is not the whole text"; fail=1; }
cmp -s "$work/fault/a/src.txt" "$work/src.txt" || { echo "the merged file changed"; fail=1; }
for way in fault $ways; do
    [ -e "$work/$way/b/new.txt" ] &&
        { echo "$way: B:NEW.TXT, which no sync confirmed any of, is left ($(wc -c <"$work/$way/b/new.txt") bytes)"; fail=1; }
done
for way in $ways; do
    same_as_fault "$way" c/new.txt
done
exit $fail
