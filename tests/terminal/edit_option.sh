#!/bin/bash
# veltrane --edit at a terminal: after the logo the text is there at once
# (no options screen); END writes the file and ends the program, with the
# terminal restored. A name that does not exist starts a new file in INPUT
# mode, and QUIT (answered Y) ends the program without writing it.
. "$(dirname "$0")/tmux_helpers"
start_tmux "$1"

printf 'first line\nsecond line\n' >"$work/notes.txt"
cat >"$work/run.sh" <<'EOF2'
"$@"
echo "$?" >status
printf 'type> '
read -r answer
EOF2

new_pane "TERM=tmux-256color sh run.sh $veltrane --edit notes.txt"
wait_for_screen 'START OF TEXT' || exit 1
wait_for_screen 'first line' || exit 1
$t send-keys -t 0 Down
$t send-keys -t 0 -l 'FIRST'
wait_for_screen 'FIRST line' || exit 1
$t send-keys -t 0 F2
wait_for_format '#{cursor_y},#{cursor_x}' 23,9 || exit 1
$t send-keys -t 0 -l 'end'
$t send-keys -t 0 Enter
wait_for_screen '^type>' || { echo "END did not end the program"; exit 1; }
[ "$(cat "$work/status")" = 0 ] || { echo "exit status $(cat "$work/status")"; exit 1; }
[ "$(pane_format '#{alternate_on} #{cursor_flag}')" = "0 1" ] || { echo "the terminal was not restored"; exit 1; }
$t send-keys -t 0 Enter
grep -q '^FIRST line' "$work/notes.txt" || { echo "notes.txt holds:"; od -c "$work/notes.txt"; exit 1; }
[ ! -e "$work/\$\$edit\$\$.ckp" ] || { echo "the checkpoint file was left"; exit 1; }

rm -f "$work/status"
new_pane "TERM=tmux-256color sh run.sh $veltrane --no-logo -e new.txt"
wait_for_screen 'New File. Editor has entered INPUT mode.' || exit 1
$t send-keys -t 0 -l 'typed'
wait_for_screen 'INSERT►►typed' || exit 1
$t send-keys -t 0 F2
$t send-keys -t 0 -l 'quit'
$t send-keys -t 0 Enter
wait_for_screen 'QUIT anyway?' || exit 1
# The question discards keys typed before it waits (its tone may show it a
# moment earlier): Y again only if the first one was discarded.
answered=no
for try in 1 2 3 4 5; do
    $t send-keys -t 0 -l 'Y'
    tries=10
    while [ "$tries" -gt 0 ] && ! screen_has '^type>'; do
        sleep 0.05
        tries=$((tries - 1))
    done
    screen_has '^type>' && { answered=yes; break; }
done
[ "$answered" = yes ] || { echo "QUIT did not end the program"; screen; exit 1; }
[ "$(cat "$work/status")" = 0 ] || { echo "exit status $(cat "$work/status")"; exit 1; }
$t send-keys -t 0 Enter
[ ! -s "$work/new.txt" ] || { echo "QUIT wrote new.txt:"; od -c "$work/new.txt"; exit 1; }
exit 0
