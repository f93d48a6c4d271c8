#!/bin/bash
# A bracketed paste from tmux (paste-buffer -p) is text, never keys: in the
# key viewer it is one paste; in the text it goes in at the cursor with the
# insert state off, each line end making a new line, a tab kept, an Esc
# and F2's string as text, a character with no PC form left out; a key
# typed right after it is a key again. END writes the bytes.
. "$(dirname "$0")/tmux_helpers"
start_tmux "$1"

fail=0
new_pane "TERM=tmux-256color $veltrane --show-keys"
wait_for_screen 'Press Esc twice' || exit 1
$t set-buffer -b text "$(printf 'ab\ncd\033OQ\033[1~é€')"
$t paste-buffer -p -b text -t 0
$t send-keys -t 0 x
wait_for_screen '^78 2D  x$' || fail=1
screen_has '^paste of 13 characters, 1 left out$' || { echo "the paste was not one paste"; screen; fail=1; }
[ "$(screen | grep -cE '^[0-9A-F]{2} [0-9A-F]{2}  ')" = 1 ] || { echo "keys came out of the paste"; screen; fail=1; }

printf 'first line\r\nsecond line\r\n' >"$work/notes.txt"
new_pane "TERM=tmux-256color $veltrane --no-logo notes.txt"
begin_editing || exit 1
wait_for_screen 'first line' || exit 1
$t send-keys -t 0 Down Right Right Right Right Right
$t set-buffer -b text "$(printf 'XY\nnew\ttab\nesc\033F2\033OQ€!')"
$t paste-buffer -p -b text -t 0
wait_for_screen '^\.\.\.\.\.\.\.║firstXY$' || fail=1
wait_for_screen '^\.\.\.\.\.\.\.║new     tab$' || fail=1
wait_for_screen '^\.\.\.\.\.\.\.║esc←F2←OQ! line$' || fail=1
wait_for_format '#{cursor_y},#{cursor_x}' 3,18 || fail=1
# Keys after the paste are keys: SWAP, then END on the command line.
$t send-keys -t 0 F2
wait_for_format '#{cursor_y},#{cursor_x}' 23,9 || fail=1
$t send-keys -t 0 -l 'END'
$t send-keys -t 0 Enter
wait_for_screen ' Primary Options ' || fail=1
want=$(printf 'firstXY\r\nnew\ttab\r\nesc\033F2\033OQ! line\r\nsecond line\r\n' | od -An -c)
have=$(od -An -c "$work/notes.txt")
[ "$have" = "$want" ] || { echo "notes.txt holds:"; od -c "$work/notes.txt"; fail=1; }
exit $fail
