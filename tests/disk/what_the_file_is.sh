#!/bin/bash
# What the file is comes back from END: its permission bits (600, 640, 755
# under umask 022), its owner and group (as root), a symbolic link that
# stays a link with its target replaced, a hard link that both names see
# rewritten, each with BACKUP FILE off and on (the backup of a linked input
# a copy, of a plain one the old file itself); a link that leads out of the
# drive is not written through. The saves are synced (strace, when there).
veltrane=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
umask 022
fail=0
backup_profile="$here/../scenarios/startup/backup-input-kept/in/bak.prf"

say() { echo "$*"; fail=1; }

# edit DIR [KEYS]: a line typed at the top of notes.txt in DIR, then END.
edit()
{
    printf '<Enter><Enter><F9><Down><Ins>new <Ins><F2>END<Enter>%s' "$2" >"$work/keys"
    (cd "$1" && "$veltrane" --keys "$work/keys" --dump "$work/dump" --log "$work/log" notes.txt)
}

fresh() { rm -rf "$work/a" "$work/out"; mkdir "$work/a" "$work/out"; printf 'old\n' >"$1"; }
holds() { [ "$(cat "$1")" = "$2" ] || say "$3: $1 holds '$(cat "$1")', not '$2'"; }
with_backup() { [ "$1" = on ] && cp "$backup_profile" "$work/a/txt.prf"; true; }

for mode in 600 640 755; do
    fresh "$work/a/notes.txt"; chmod $mode "$work/a/notes.txt"
    edit "$work/a"
    [ "$(stat -c %a "$work/a/notes.txt")" = $mode ] || say "mode $mode became $(stat -c %a "$work/a/notes.txt")"
    holds "$work/a/notes.txt" "new old" "mode $mode"
done

if [ "$(id -u)" = 0 ]; then
    fresh "$work/a/notes.txt"; chown nobody:nogroup "$work/a/notes.txt"
    edit "$work/a"
    [ "$(stat -c %U:%G "$work/a/notes.txt")" = nobody:nogroup ] ||
        say "owner became $(stat -c %U:%G "$work/a/notes.txt")"
fi

for backup in off on; do
    # a symbolic link to a file beside it
    fresh "$work/a/target.txt"; ln -s target.txt "$work/a/notes.txt"; with_backup $backup
    edit "$work/a"
    [ -L "$work/a/notes.txt" ] || say "link, backup $backup: notes.txt is no longer a link"
    holds "$work/a/target.txt" "new old" "link, backup $backup"
    if [ $backup = on ]; then
        [ -f "$work/a/notes.bak" ] && [ ! -L "$work/a/notes.bak" ] || say "link: the backup is no copy"
        holds "$work/a/notes.bak" "old" "link, backup"
    fi

    # a second hard link
    fresh "$work/a/notes.txt"; ln "$work/a/notes.txt" "$work/out/other.txt"; with_backup $backup
    inode=$(stat -c %i "$work/a/notes.txt")
    edit "$work/a"
    holds "$work/out/other.txt" "new old" "hard link, backup $backup"
    [ "$(stat -c %i "$work/a/notes.txt")" = "$inode" ] || say "hard link, backup $backup: a new inode"
    [ -e "$work/a/notes.tmp" ] && say "hard link, backup $backup: notes.tmp left"
    if [ $backup = on ]; then
        holds "$work/a/notes.bak" "old" "hard link, backup"
        [ "$(stat -c %i "$work/a/notes.bak")" != "$inode" ] || say "hard link: the backup is a link"
    fi

    # a plain file: the backup is the old file itself, the new text a new file
    fresh "$work/a/notes.txt"; with_backup $backup
    inode=$(stat -c %i "$work/a/notes.txt")
    edit "$work/a"
    holds "$work/a/notes.txt" "new old" "plain, backup $backup"
    if [ $backup = on ]; then
        holds "$work/a/notes.bak" "old" "plain, backup"
        [ "$(stat -c %i "$work/a/notes.bak")" = "$inode" ] || say "plain: the backup is not the old file"
    fi
done

# a link out of the drive: the write is refused (answered P), nothing changes
fresh "$work/out/target.txt"; ln -s ../out/target.txt "$work/a/notes.txt"
edit "$work/a" P
holds "$work/out/target.txt" "old" "link out of the drive"
[ -L "$work/a/notes.txt" ] || say "link out of the drive: no longer a link"
grep -q '^disk-error 0 A P' "$work/log" || say "link out of the drive: no write-protected error logged"

if command -v strace >/dev/null; then
    fresh "$work/a/notes.txt"
    printf '<Enter><Enter><F9><Down><Ins>new <Ins><F2>END<Enter>' >"$work/keys"
    (cd "$work/a" && strace -f -o "$work/trace" -e trace=fsync,fdatasync,rename,renameat,renameat2 \
        "$veltrane" --keys "$work/keys" --dump "$work/dump" notes.txt)
    # the new text synced, renamed over the input, then its directory synced
    grep -E 'fsync|rename' "$work/trace" | grep -A2 -E 'rename.*"notes.tmp".*"notes.txt"' >"$work/order"
    grep -qE 'rename.*"notes.tmp".*"notes.txt"' "$work/order" || say "strace: no rename over notes.txt"
    [ "$(grep -cE 'fsync' "$work/trace")" -ge 2 ] || say "strace: fewer than two fsync calls"
    sed -n 2p "$work/order" | grep -q fsync || say "strace: the directory is not synced after the rename"
fi
exit $fail
