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
