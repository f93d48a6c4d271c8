#!/bin/bash
# The command line in a real terminal: lines typed over in the text, then
# SWAP to the command line, TOP, DOWN 3 and RIGHT 20. Row 1 shows line 3 as
# typed, from its position 21 on, and the command row shows WI  21: 92.
. "$(dirname "$0")/tmux_helpers"
start_tmux "$1"

for n in $(seq -w 1 40); do
    printf '%s %s| position 21 of line %s\n' "$n" '-----------------' "$n"
done >"$work/notes.txt"

new_pane "$veltrane --no-logo notes.txt"
begin_editing || exit 1
wait_for_screen 'position 21 of line 01' || exit 1

# One key at a time, each waited for: down three rows to line 3 (row 1 is
# START OF TEXT), type over it; then line 4 from its first position.
key() { $t send-keys -t 0 "$1"; }
for y in 1 2 3; do
    key Down
    wait_for_format '#{cursor_y}' "$y" || exit 1
done
$t send-keys -t 0 -l 'typed over line three now'
wait_for_screen 'typed over line three now' || exit 1
key Down
wait_for_format '#{cursor_y}' 4 || exit 1
key Home
wait_for_format '#{cursor_x}' 8 || exit 1
$t send-keys -t 0 -l 'and over line four'
wait_for_screen 'and over line four' || exit 1

key F2
wait_for_format '#{cursor_y},#{cursor_x}' 23,9 || exit 1
row() { screen | sed -n "$1p"; }
row_starts() { row "$1" | grep -q -- "^$2"; }
run_command() { $t send-keys -t 0 -l "$1"; key Enter; }
run_command top
run_command 'down 3'
poll row_starts 1 '.......║typed over line three now' || { echo "DOWN 3: $(row 1)"; exit 1; }
run_command 'right 20'
wait_for_screen 'WI→ 21: 92' || exit 1

fail=0
# Text position p shows in column p - 20 + 8: position 21 in column 9.
want1='.......║e nowition 21 of line 03'
want2='.......║| position 21 of line 04'
[ "$(row 1 | sed 's/ *$//')" = "$want1" ] || { echo "row 1: $(row 1)"; fail=1; }
[ "$(row 2 | sed 's/ *$//')" = "$want2" ] || { echo "row 2: $(row 2)"; fail=1; }
row 24 | grep -q '^COMMAND→' || { echo "row 24: $(row 24)"; fail=1; }
[ $fail = 0 ] || screen
exit $fail
