#!/bin/sh
# A disk that learns it is full only at the fsync gives what --fault
# B:syncfull gives: END of a 60 KB text to B:NEW.TXT meets the disk-full
# dialog (never a write fault), B:NEW.TXT keeps nothing (no sync confirmed
# any of it) and goes, and "1" and drive C take the whole text; END says
# that all of it is there. The real one is thin-provisioned storage: an ext4 image on a
# loop device whose backing tmpfs is already full, so that every write
# returns and the fsync fails with ENOSPC. When this may mount one, it must
# show the same screen, log the same events and leave the same files.
#   sync_full.sh VELTRANE        (77: prlimit is not there)
. "$(dirname "$0")/full_disk_run"

# END the merged text and take drive C in the dialog; the screen is END's
# message.
merged_text 'end<Enter>1C'

run fault "" "$veltrane" --fault B:syncfull

loop=""
back="$work/back"
cleanup()
{
    umount "$work/real/b" 2>/dev/null
    [ -n "$loop" ] && losetup -d "$loop" 2>/dev/null
    umount "$back" 2>/dev/null
    rm -rf "$work"
}
# A signal (a closed pipe, a time-out) ends the script through its exit,
# which lets the drive go.
trap 'exit 1' HUP INT PIPE TERM
# thin_drive DIR: DIR becomes an ext4 of 16 MB whose backing store has no
# room left, or false.
thin_drive()
{
    command -v losetup >/dev/null 2>&1 && command -v mkfs.ext4 >/dev/null 2>&1 || return 1
    mkdir -p "$back" "$1"
    mount -t tmpfs -o size=2m tmpfs "$back" 2>/dev/null || return 1
    truncate -s 16M "$back/b.img" &&
        mkfs.ext4 -q -F -O ^has_journal -E lazy_itable_init=0,nodiscard "$back/b.img" >/dev/null 2>&1 ||
        return 1
    loop=$(losetup -f --show "$back/b.img" 2>/dev/null) || return 1
    mount -o errors=continue "$loop" "$1" 2>/dev/null || return 1
    dd if=/dev/zero of="$back/filler" bs=4096 >/dev/null 2>&1
    sync
    return 0
}
ways=""
if thin_drive "$work/real/b"; then
    run real "" "$veltrane"
    ways="real"
else
    echo "no thin-provisioned drive could be made here: only the injected fault is tested"
fi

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
