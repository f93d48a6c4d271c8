#!/bin/bash
# veltrane --edit at a terminal: after the logo the text is there at once
# (no options screen); END writes the file and ends the program, with the
# terminal given back. A name that does not exist starts a new file in
# INPUT mode, and QUIT (answered Y) ends the program without writing it.
. "$(dirname "$0")/tmux_helpers"
start_tmux "$1"
write_run_script

printf 'first line\nsecond line\n' >"$work/notes.txt"
new_pane "TERM=tmux-256color sh run.sh $veltrane --edit notes.txt"
type_first_then_swap || exit 1
$t send-keys -t 0 -l 'end'
$t send-keys -t 0 Enter
check_given_back 0 "END with --edit" || exit 1
grep -q '^FIRST line' "$work/notes.txt" || { echo "notes.txt holds:"; od -c "$work/notes.txt"; exit 1; }
[ ! -e "$work/\$\$edit\$\$.ckp" ] || { echo "the checkpoint file was left"; exit 1; }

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
for try in 1 2 3 4 5; do
    $t send-keys -t 0 -l 'Y'
    tries=10
    while [ "$tries" -gt 0 ] && ! screen_has '^status '; do
        sleep 0.05
        tries=$((tries - 1))
    done
    screen_has '^status ' && break
done
check_given_back 0 "QUIT with --edit" || exit 1
[ ! -s "$work/new.txt" ] || { echo "QUIT wrote new.txt:"; od -c "$work/new.txt"; exit 1; }
exit 0
