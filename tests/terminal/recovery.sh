#!/bin/bash
# Nothing typed is lost to a kill -9 or a power loss: 2 s after the last
# key the editor keeps a recovery image beside the checkpoint (private, and
# then it waits without a time again); the next start of the input offers it
# and Y rebuilds the text as NOTES.TXT.save, the input untouched. An image
# that is short, damaged or of another version is never trusted: it is
# removed with a message.
. "$(dirname "$0")/tmux_helpers"
start_tmux "$1"

original=$(printf 'first line\r\nsecond line\r\n')
image() { ls "$work"/.veltrane-*.rcv 2>/dev/null; }
image_there() { [ -n "$(image)" ]; }

# headless KEYS: a headless run in the work directory on notes.txt; the dump's row 25.
headless()
{
    printf '%s' "$1" >"$work/keys"
    (cd "$work" && "$veltrane" --keys keys --dump dump notes.txt 2>"$work/stderr")
    sed -n 27p "$work/dump" | sed 's/ *$//'
}

# The editor waits for a key without a time: in ppoll(2) with no timeout.
waits_untimed()
{
    read -r number _ _ timeout _ <"/proc/$(program_pid)/syscall" 2>/dev/null
    [ "$number" = 271 ] && [ "$timeout" = 0x0 ]
}

# recovered_at_next_start NAME: the next start of notes.txt asks about the
# image and Y rebuilds the text as notes.txt.save.
recovered_at_next_start()
{
    local shown
    shown=$(headless '<Enter>')
    [ "$shown" = 'A:NOTES.TXT has unsaved changes of a run that ended. RECOVER?  {Y or N} ►' ] ||
        { echo "$1: the next start shows: $shown"; return 1; }
    shown=$(headless '<Enter>Y')
    [ "$shown" = 'Recovered as notes.txt.save; the input is unchanged.' ] ||
        { echo "$1: after Y: $shown"; return 1; }
}

check_kill_recovered()
{
    rm -f "$work"/pid "$work"/notes.* "$work"/.veltrane-* "$work"/*.ckp
    printf '%s' "$original" >"$work/notes.txt"
    new_pane "TERM=tmux-256color sh -c 'echo \$\$ >pid; exec $veltrane --no-logo notes.txt'"
    type_into_notes || return 1
    poll image_there || { echo "no recovery image after the pause"; return 1; }
    [ "$(stat -c %a "$(image)")" = 600 ] || { echo "the image is not private"; return 1; }
    poll waits_untimed || { echo "after the image the wait is not untimed: $(cat "/proc/$(program_pid)/syscall")"; return 1; }
    kill -9 "$(program_pid)"
    wait_for_format '#{pane_dead}' 1 || return 1
    recovered_at_next_start kill || return 1
    [ "$(cat "$work/notes.txt.save")" = "$(printf 'TYPED line\r\nsecond line\r\n')" ] ||
        { echo "notes.txt.save holds: $(od -c "$work/notes.txt.save")"; return 1; }
    [ "$(cat "$work/notes.txt")" = "$original" ] || { echo "the input changed"; return 1; }
    ! image_there && [ ! -e "$work/notes.tmp" ] || { echo "left behind: $(ls -a "$work")"; return 1; }
}

# A new text (no input, the output named) has its image kept for the output.
# check_new_text_recovered NAME TYPED HEAD: TYPED after the start, then the
# rebuild's new.txt.save begins with HEAD. A UTF-8 text that PUT wrote a
# part of is rebuilt on that part, cut to what the image counts on.
check_new_text_recovered()
{
    local name=$1 keys='<Enter><Del><Enter>new.txt<Enter><F9>'"$2" head=$3 shown
    rm -f "$work"/new.* "$work"/.veltrane-* "$work"/*.ckp
    (cd "$work" && printf '%s' "$keys" >keys && "$veltrane" --keys keys --dump dump)
    image_there || { echo "$name: a new text keeps no image"; return 1; }
    printf '%s' '<Enter><Del><Enter>new.txt<Enter>Y' >"$work/keys"
    shown=$(cd "$work" && "$veltrane" --keys keys --dump dump; sed -n 27p dump | sed 's/ *$//')
    [ "$shown" = 'Recovered as new.txt.save; the input is unchanged.' ] ||
        { echo "$name: a new text at the next start: $shown"; return 1; }
    [ "$(head -c "$(printf '%s' "$head" | wc -c)" "$work/new.txt.save")" = "$head" ] &&
        [ ! -e "$work/new.txt" ] &&
        ! image_there || { echo "$name: a new text: $(ls -a "$work")"; return 1; }
}

# An input of LINES lines of é and ─, in UTF-8 or (ENCODE) CP437 bytes,
# has its image taken at the next start and rebuilt in its own kind: all in
# the buffer (the input closed after its last block) and larger than the
# buffer (the input still open). One é is typed over the first letter, then
# 200 keys that change nothing.
check_input_recovered()
{
    local name=$1 lines=$2 encode=$3 keys='<Enter><Enter><F9><Down>é' i
    rm -f "$work"/notes.* "$work"/.veltrane-* "$work"/*.ckp
    seq "$lines" | sed 's/.*/Café ─ & au lait/' | $encode >"$work/notes.txt"
    for i in $(seq 100); do keys="$keys"'<Right><Left>'; done
    headless "$keys" >/dev/null
    image_there || { echo "$name: no image"; return 1; }
    recovered_at_next_start "$name" || return 1
    cmp -s "$work/notes.txt.save" <(seq "$lines" | sed 's/.*/Café ─ & au lait/; 1s/^C/é/' | $encode) ||
        { echo "$name: notes.txt.save holds: $(head -c 40 "$work/notes.txt.save" | od -c)"; return 1; }
}

# A good image from a headless run whose script ends while the text is
# modified (200 keys store one at once), kept as $work/good.rcv.
make_image()
{
    rm -f "$work"/notes.* "$work"/.veltrane-* "$work"/*.ckp
    printf '%s' "$original" >"$work/notes.txt"
    local keys='<Enter><Enter><F9><Down>' i
    for i in $(seq 25); do keys="$keys"'12345678'; done
    headless "$keys" >/dev/null
    image_there || { echo "the headless run left no image"; return 1; }
    cp "$(image)" "$work/good.rcv"
    good_name=$(image)
}

# flip OFFSET FILE: one byte of the file inverted.
flip()
{
    local byte
    byte=$(od -An -tu1 -j"$1" -N1 "$2" | tr -d ' ')
    printf "$(printf '\\%03o' $((byte ^ 255)))" | dd of="$2" bs=1 seek="$1" conv=notrunc status=none
}

# check_damaged NAME HOW: the good image changed by HOW (shell words on
# $file, whose size is $size), then the start.
check_damaged()
{
    local name=$1 how=$2 file=$good_name size
    cp "$work/good.rcv" "$file"
    size=$(stat -c %s "$file")
    eval "$how"
    local shown
    shown=$(headless '<Enter>')
    [ "$shown" = "ERROR: A:NOTES.TXT's recovery image is damaged or not ours: removed." ] ||
        { echo "$name: the start shows: $shown"; return 1; }
    ! image_there || { echo "$name: the image stays"; return 1; }
    [ ! -e "$work/notes.txt.save" ] && [ "$(cat "$work/notes.txt")" = "$original" ] ||
        { echo "$name: files changed: $(ls -a "$work")"; return 1; }
}

fail=0
check_kill_recovered || fail=1
keys=; for i in $(seq 25); do keys="$keys"'abcdefgh'; done
check_new_text_recovered ascii "$keys" abcdefghabcdefgh || fail=1
keys=; for i in $(seq 5); do keys="$keys"'abcdéfgh<Enter>'; done
keys="$keys"'<F2>put<Enter><F2>'; for i in $(seq 70); do keys="$keys"'xyzé'; done
check_new_text_recovered utf8 "$keys" "$(printf 'abcd\303\251fgh\n%.0s' 1 2 3 4 5; printf 'xyz\303\251')" ||
    fail=1
check_input_recovered utf8-in-buffer 100 cat || fail=1
check_input_recovered utf8-beyond-buffer 8000 cat || fail=1
check_input_recovered dos-in-buffer 100 "iconv -f UTF-8 -t CP437" || fail=1
check_input_recovered dos-beyond-buffer 8000 "iconv -f UTF-8 -t CP437" || fail=1
make_image || exit 1
shown=$(cp "$work/good.rcv" "$good_name" && headless '<Enter>')
case $shown in *RECOVER*) ;; *) echo "the good image is not offered: $shown"; fail=1 ;; esac
# The image: 56 bytes of who stored it, the 64-byte record, 512 waiting
# bytes, then the text.
while IFS='|' read -r name how; do
    check_damaged "$name" "$how" || fail=1
done <<'EOF'
empty|truncate -s 0 "$file"
cut in who stored it|truncate -s 30 "$file"
cut in the record|truncate -s 90 "$file"
cut in the waiting bytes|truncate -s 300 "$file"
last text byte missing|truncate -s $((size - 1)) "$file"
a byte too many|printf x >>"$file"
magic|flip 56 "$file"
version|flip 64 "$file"
text length|flip 68 "$file"
unread rest|flip 72 "$file"
line ends|flip 108 "$file"
checksum|flip 116 "$file"
a waiting byte|flip 200 "$file"
a text byte|flip 640 "$file"
EOF
exit $fail
