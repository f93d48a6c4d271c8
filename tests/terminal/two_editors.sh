#!/bin/bash
# Two editors at once in one directory, in two tmux windows: each has its
# own checkpoint, so both edit, and after the second has left (QUIT, F10)
# the first ends its file with END and recycles without a word about the
# other. A second editor of a file the first is editing is told at EDIT
# that another running editor has it, and its input stays as it is.
. "$(dirname "$0")/tmux_helpers"
start_tmux "$1"

printf 'one\n' >"$work/one.txt"
printf 'two\n' >"$work/two.txt"
servers=1
t="tmux -u -L veltrane-$$-1 -f /dev/null"
$t start-server \; set-option -g remain-on-exit on \; \
    new-session -d -s s -x 80 -y 25 -c "$work" "$veltrane --no-logo one.txt; echo status \$? >status1; sleep 60" || exit 1
$t new-window -t s -c "$work" "$veltrane --no-logo two.txt; echo status \$? >status2; sleep 60" || exit 1

on() { $t capture-pane -p -t "s:$1"; }
has() { on "$1" | grep -q -- "$2"; }
wait_on()
{
    poll has "$1" "$2" && return 0
    echo "window $1 never showed: $2"; on "$1"; return 1
}
edit_in()
{
    wait_on "$1" ' Primary Options ' || return 1
    $t send-keys -t "s:$1" Enter
    wait_on "$1" 'OUTPUT FILE ══► [A-D]:' || return 1
    $t send-keys -t "s:$1" Enter
    wait_on "$1" '9 EDIT ' || return 1
    $t send-keys -t "s:$1" F9
}

edit_in 0 || exit 1
wait_on 0 'END OF TEXT' || exit 1
edit_in 1 || exit 1
wait_on 1 'END OF TEXT' || exit 1
ls "$work" | grep -qx '$$edit$$.ckp' && ls "$work" | grep -qx '$$edit1$.ckp' ||
    { echo "not two checkpoints:"; ls -a "$work"; exit 1; }

# the second leaves: QUIT, then F10 at the options
$t send-keys -t s:1 F2; $t send-keys -t s:1 -l QUIT; $t send-keys -t s:1 Enter
wait_on 1 ' Primary Options ' || exit 1
$t send-keys -t s:1 F10
poll test -s "$work/status2" || { echo "the second editor did not end"; exit 1; }

# the first ends its file and recycles
$t send-keys -t s:0 Down; $t send-keys -t s:0 -l X
wait_on 0 'Xne' || exit 1
$t send-keys -t s:0 F2; $t send-keys -t s:0 -l END; $t send-keys -t s:0 Enter
wait_on 0 ' Primary Options ' || exit 1
has 0 'Recycle FAILED' && { echo "the first editor's recycle failed"; exit 1; }
[ "$(cat "$work/one.txt")" = Xne ] || { echo "one.txt holds $(cat "$work/one.txt")"; exit 1; }

# the same input twice: the first edits two.txt, a second editor of it is told
$t send-keys -t s:0 C-End; $t send-keys -t s:0 -l two.txt; $t send-keys -t s:0 Enter
wait_on 0 'OUTPUT FILE ══► [A-D]:' || exit 1
$t send-keys -t s:0 Enter
wait_on 0 '9 EDIT ' || exit 1
$t send-keys -t s:0 F9
wait_on 0 'END OF TEXT' || exit 1
rm -f "$work/status2"
$t kill-window -t s:1
$t new-window -t s -c "$work" "$veltrane --no-logo two.txt; echo status \$? >status2; sleep 60" || exit 1
edit_in 1 || exit 1
wait_on 1 'being edited by another running editor' || exit 1
$t send-keys -t s:1 F10
poll test -s "$work/status2" || { echo "the second editor did not end"; exit 1; }
[ "$(cat "$work/two.txt")" = two ] || { echo "two.txt holds $(cat "$work/two.txt")"; exit 1; }
$t send-keys -t s:0 F2; $t send-keys -t s:0 -l QUIT; $t send-keys -t s:0 Enter
wait_on 0 ' Primary Options ' || exit 1
$t send-keys -t s:0 F10
poll test -s "$work/status1" || { echo "the first editor did not end"; exit 1; }
[ "$(cat "$work/status1")" = "status 0" ] || { echo "the first editor: $(cat "$work/status1")"; exit 1; }
exit 0
