#!/bin/bash
# A terminal smaller than 80 x 24 shows a one-line notice, and keys typed
# meanwhile are refused; once it is large enough again the screen comes
# back as the program left it. The key echo of --show-keys is the program.
. "$(dirname "$0")/tmux_helpers"
start_tmux "$1"

new_pane "TERM=tmux-256color $veltrane --show-keys"
wait_for_screen 'Press Esc twice' || exit 1
$t send-keys -t 0 a
wait_for_screen '^61 1E  a$' || exit 1

$t resize-window -t 0 -x 60 -y 20
wait_for_screen '^Veltrane needs 80 x 24 (now 60 x 20)\.$' || exit 1
$t send-keys -t 0 b
$t resize-window -t 0 -x 79 -y 30
wait_for_screen '^Veltrane needs 80 x 24 (now 79 x 30)\.$' || exit 1

$t resize-window -t 0 -x 80 -y 25
wait_for_screen 'Press Esc twice' || exit 1
$t send-keys -t 0 c
wait_for_screen '^63 2E  c$' || exit 1
got=$(screen | grep -E '^[0-9A-F]{2} [0-9A-F]{2}  ' | tr '\n' '|')
[ "$got" = '61 1E  a|63 2E  c|' ] || { echo "the keys shown are $got"; screen; exit 1; }
! screen | grep -q 'needs 80 x 24' || { echo "the notice stayed"; exit 1; }

# Below 80 x 24 the notice says how to leave: Ctrl+Q leaves as a hangup
# would, the changed text kept in NOTES.TXT.save beside the untouched input,
# status 129, the terminal given back.
printf 'first line\r\nsecond line\r\n' >"$work/notes.txt"
cat >"$work/run.sh" <<'EOF2'
"$@"
echo "status $?"
stty -a | tr ' ;' '\n\n' | grep -xE -- '-?(icanon|echo|isig)' | sort | tr '\n' ' '
echo
printf 'type> '
read -r answer
EOF2
new_pane "TERM=tmux-256color sh run.sh $veltrane --no-logo notes.txt"
begin_editing || exit 1
wait_for_screen 'first line' || exit 1
$t send-keys -t 0 Down
$t send-keys -t 0 -l 'TYPED '
wait_for_screen 'TYPED line' || exit 1
$t resize-window -t 0 -x 60 -y 20
wait_for_screen '^Ctrl+Q leaves (changes kept in a \.save file)\.$' || exit 1
$t send-keys -t 0 q x
$t send-keys -t 0 C-q
wait_for_screen '^status 129$' || exit 1
wait_for_screen '^echo icanon isig$' || { echo "the terminal was not restored"; exit 1; }
wait_for_screen '^type>' || exit 1
flags=$(pane_format '#{alternate_on} #{cursor_flag} #{keypad_flag}')
[ "$flags" = "0 1 0" ] || { echo "alternate screen, cursor and keypad flags are $flags"; exit 1; }
[ "$(cat "$work/notes.txt.save")" = "$(printf 'TYPED line\r\nsecond line\r\n')" ] ||
    { echo "notes.txt.save holds: $(od -c "$work/notes.txt.save" 2>&1)"; exit 1; }
[ "$(cat "$work/notes.txt")" = "$(printf 'first line\r\nsecond line\r\n')" ] || { echo "the input changed"; exit 1; }
