#!/bin/sh
# END of a large text that passes through unchanged, on a drive without room
# for its output: the host cannot take the space to copy the unread rest at
# once, so END goes on segment by segment and meets the full disk as ever.
# Once for CP437 CR LF text, once for UTF-8 (an é on every line), whose
# writes wait within space taken ahead as a byte file's do.
# The screen, the log, the exit status and the files must be those of the
# same END with a fault on B that never comes into force (any fault on a
# drive keeps the host from copying there), and B and C together hold the
# whole text.
#   end_full_disk.sh VELTRANE        (77: no tmpfs can be mounted here)
veltrane=$1
case "$veltrane" in /*) ;; *) veltrane=$(pwd)/$veltrane ;; esac
work=$(mktemp -d)
mounted=""
cleanup()
{
    [ -n "$mounted" ] && umount "$mounted" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/b"
mount -t tmpfs -o size=2m tmpfs "$work/b" 2>/dev/null || exit 77
mounted="$work/b"
fail=0

for kind in cp437 utf8; do
python3 - "$work/big.txt" "$kind" <<'PY'
import sys
utf8 = sys.argv[2] == 'utf8'
line = 'line %06d of the long text, caf\u00e9 and words\n' if utf8 else \
       'line %06d of the long text, some words to fill it\r\n'
open(sys.argv[1], 'wb').write(''.join(line % i for i in range(1, 30001)).encode())
PY
# END of the text as loaded, saved anyway; the disk-full dialog's "1" and C.
printf '<Enter><Enter><F9><F1><F3>Y1C<Enter>' >"$work/keys"

# run NAME ARGS...: the edit with B holding only the input, C empty.
run()
{
    name=$1
    shift
    rm -rf "$work/b/"* "$work/$name" && cp "$work/big.txt" "$work/b/"
    mkdir -p "$work/$name/a" "$work/$name/c"
    (cd "$work/$name/a" && "$veltrane" "$@" --keys "$work/keys" --dump "$work/$name.dump" \
        --log "$work/$name.log" --drive "B=$work/b" --drive "C=$work/$name/c" "$work/b/big.txt") \
        >/dev/null 2>&1
    echo $? >"$work/$name.status"
    cp "$work/b/big.tmp" "$work/$name/b.tmp" 2>/dev/null
}

run copy
run dormant --fault B:notready@1000
for part in .dump .log .status /b.tmp /c/big.tmp; do
    cmp -s "$work/dormant$part" "$work/copy$part" ||
        { echo "$kind: $part differs from the END that never asks for a copy"; diff "$work/dormant$part" "$work/copy$part" | head -20; fail=1; }
done
size=$(wc -c <"$work/copy/b.tmp" 2>/dev/null || echo 0)
[ "$size" -gt 0 ] && [ "$size" -lt "$(wc -c <"$work/big.txt")" ] ||
    { echo "$kind: B:BIG.TMP holds $size bytes: the disk was not met full"; fail=1; }
cat "$work/copy/b.tmp" "$work/copy/c/big.tmp" | cmp -s - "$work/big.txt" ||
    { echo "$kind: B and C together do not hold the whole text"; fail=1; }
done
exit $fail
