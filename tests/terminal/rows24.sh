#!/bin/bash
# A terminal of 80 x 24 shows row 25 (messages, prompts, key labels) at its
# bottom and 23 of rows 1 to 24 above it: row 24 hidden while the cursor is
# on row 1, row 1 hidden once it reaches row 24, the view kept in between.
# A prompt on row 25 has the cursor on the terminal's last row. Resized to
# 80 x 25 the whole screen shows; back at 80 x 24 the view follows again.
. "$(dirname "$0")/tmux_helpers"
start_tmux "$1"

seq -f 'line %g' 1 100 | sed 's/$/\r/' >"$work/lines.txt"
new_pane "TERM=tmux-256color $veltrane --no-logo lines.txt" 80 24
begin_editing || exit 1
fail=0
# The cursor starts on row 1: rows 1 to 23, row 25 below.
wait_for_row 1 '.......║╞═* START OF TEXT' || exit 1
wait_for_row 24 'Complete file has been read into buffer\.' || fail=1
wait_for_row 23 '.......║line 22$' || fail=1
wait_for_format '#{cursor_y},#{cursor_x}' 0,8 || fail=1
! screen_has 'line 23$' || { echo "row 24 shows beside row 1"; fail=1; }

# Down to row 22: nothing moves.
for _ in $(seq 21); do $t send-keys -t 0 Down; done
wait_for_format '#{cursor_y},#{cursor_x}' 21,8 || fail=1
row_is 1 '.......║╞═* START OF TEXT' || { echo "the view moved before row 24"; fail=1; }
# Row 24: rows 2 to 24 show.
$t send-keys -t 0 Down Down
wait_for_format '#{cursor_y},#{cursor_x}' 22,8 || fail=1
wait_for_row 1 '.......║line 1$' || fail=1
wait_for_row 23 '.......║line 23$' || fail=1
row_is 24 '01 KEYS 2 SWAP' || { echo "row 25 is not at the bottom"; screen; fail=1; }
# Back up to row 2: the view stays.
for _ in $(seq 22); do $t send-keys -t 0 Up; done
wait_for_format '#{cursor_y},#{cursor_x}' 0,8 || fail=1
row_is 1 '.......║line 1$' || { echo "the view moved on row 2"; fail=1; }
# Row 1 again: rows 1 to 23.
$t send-keys -t 0 Up
wait_for_row 1 '.......║╞═* START OF TEXT' || fail=1
wait_for_format '#{cursor_y},#{cursor_x}' 0,8 || fail=1

# 80 x 25: every row at its place; back at 80 x 24, the view of row 1.
$t resize-window -t 0 -x 80 -y 25
wait_for_row 24 '.......║line 23$' || fail=1
wait_for_row 25 '01 KEYS 2 SWAP' || fail=1
wait_for_format '#{cursor_y},#{cursor_x}' 0,8 || fail=1
$t resize-window -t 0 -x 80 -y 24
wait_for_row 23 '.......║line 22$' || fail=1
wait_for_row 24 '01 KEYS 2 SWAP' || fail=1
wait_for_row 1 '.......║╞═* START OF TEXT' || fail=1

# A question on row 25 (NOTES.TMP is there already): the cursor waits on the
# terminal's last row, below rows 1 to 23 of the options screen.
printf 'text\r\n' >"$work/notes.txt"
printf 'old\r\n' >"$work/notes.tmp"
new_pane "TERM=tmux-256color $veltrane --no-logo notes.txt" 80 24
begin_editing || exit 1
wait_for_row 24 'A:NOTES\.TMP was left by an earlier run\. OVER WRITE it?' || fail=1
wait_for_format '#{cursor_y},#{cursor_x}' 23,67 || fail=1
row_is 1 '╔═*╗$' || { echo "the options screen's top is not at the top"; fail=1; }
row_is 22 ' *Text Buffer Size is 65535 Characters' || { echo "row 22 is not at its place"; fail=1; }
exit $fail
