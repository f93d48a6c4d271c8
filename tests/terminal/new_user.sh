#!/bin/bash
# The whole path as a new user sees it, in an 80 x 25 pane: veltrane
# notes.txt shows the logo, then the Primary Options; Enter, Enter and F9
# begin editing; a typed word changes the first line; SWAP leaves the text
# for the command line, where END writes the file; the options come back
# (RE-CYCLE is on) and F10 ends the program. On disk: the change with the
# file's CR LF line ends, and no checkpoint file; the terminal is restored.
. "$(dirname "$0")/tmux_helpers"
start_tmux "$1"

printf 'first line\r\nsecond line\r\n' >"$work/notes.txt"
cat >"$work/run.sh" <<'EOF2'
"$@"
echo "$?" >status
stty -a | tr ' ;' '\n\n' | grep -xE -- '-?(icanon|echo|isig)' | sort | tr '\n' ' '
echo
printf 'type> '
read -r answer
EOF2

new_pane "TERM=tmux-256color sh run.sh $veltrane notes.txt"
wait_for_screen 'Veltrane Text Editor' || exit 1            # the logo
wait_for_screen ' Primary Options ' || exit 1               # a key or two seconds later
wait_for_screen 'INPUT FILE ═══► NOTES.TXT' || exit 1
$t send-keys -t 0 Enter
wait_for_screen 'OUTPUT FILE ══► A:NOTES.TXT' || exit 1
$t send-keys -t 0 Enter
wait_for_screen '9 EDIT ' || exit 1
$t send-keys -t 0 F9
# Type over the first line's first word, SWAP to the command line, END there.
type_first_then_swap || exit 1
$t send-keys -t 0 -l 'END'
$t send-keys -t 0 Enter
wait_for_screen ' Primary Options ' || exit 1
wait_for_screen 'INPUT FILE ═══► A:NOTES.TXT' || exit 1
[ -e "$work/\$\$edit\$\$.ckp" ] ||
    { echo "no checkpoint while a recycle is possible"; ls -a "$work"; exit 1; }
$t send-keys -t 0 F10
wait_for_screen '^echo icanon isig$' || { echo "the terminal was not restored"; exit 1; }
[ "$(cat "$work/status")" = 0 ] || { echo "exit status $(cat "$work/status")"; exit 1; }
wait_for_screen '^type>' || exit 1
flags=$(pane_format '#{alternate_on} #{cursor_flag}')
[ "$flags" = "0 1" ] || { echo "alternate screen and cursor flags are $flags"; exit 1; }
$t send-keys -t 0 Enter

want=$(printf 'FIRST line\r\nsecond line\r\n' | od -An -c)
have=$(od -An -c "$work/notes.txt")
[ "$have" = "$want" ] || { echo "notes.txt holds:"; od -c "$work/notes.txt"; exit 1; }
[ ! -e "$work/\$\$edit\$\$.ckp" ] || { echo "the checkpoint file was left"; exit 1; }
exit 0
