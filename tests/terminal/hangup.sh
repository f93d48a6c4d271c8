#!/bin/bash
# Nothing typed is lost when the terminal goes away or a signal ends the
# program: the text is completed under NOTES.TXT.save beside the untouched
# input, the checkpoint goes, the terminal is given back and the status is
# 129. A pane that is closed takes its terminal with it; a signal leaves
# the pane, so there the terminal itself is checked too.
. "$(dirname "$0")/tmux_helpers"
start_tmux "$1"

original=$(printf 'first line\r\nsecond line\r\n')

write_run_script

# edit_notes ARGS...: a fresh notes.txt edited in a new pane, "TYPED " typed on its first line.
edit_notes()
{
    rm -f "$work"/pid "$work"/notes.* "$work"/*.ckp "$work"/txt.prf
    printf '%s' "$original" >"$work/notes.txt"
    new_pane "ulimit -c 0; TERM=tmux-256color sh run.sh $veltrane --no-logo $* notes.txt"
    type_into_notes
}

program_gone() { ! kill -0 "$(program_pid)" 2>/dev/null; }

# check_saved WHAT: NOTES.TXT.save holds the typed text, the input is as it was,
# no checkpoint and no temporary output are left.
check_saved()
{
    [ "$(cat "$work/notes.txt.save")" = "$(printf 'TYPED line\r\nsecond line\r\n')" ] ||
        { echo "$1: notes.txt.save holds: $(od -c "$work/notes.txt.save" 2>&1)"; return 1; }
    [ "$(cat "$work/notes.txt")" = "$original" ] || { echo "$1: the input changed"; return 1; }
    local left
    left=$(cd "$work" && ls ./*.ckp notes.tmp 2>/dev/null)
    [ -z "$left" ] || { echo "$1: left behind: $left"; return 1; }
}

# The pane closed while the text is modified: the terminal goes away.
check_pane_closed()
{
    edit_notes || return 1
    $t kill-pane -t 0
    poll program_gone || { echo "the program still runs after its pane closed"; return 1; }
    check_saved "pane closed"
}

# check_signal SIGNAL: the pane stays; the terminal is as it was, the
# recovery file's name is on the screen.
check_signal()
{
    edit_notes || return 1
    kill -s "$1" "$(program_pid)"
    wait_for_screen '^veltrane: hangup: the text is saved in notes.txt.save$' || { echo "after $1"; return 1; }
    check_given_back 129 "$1" || return 1
    check_saved "$1"
}

fail=0
check_pane_closed || fail=1
for signal in HUP TERM USR1; do
    check_signal "$signal" || fail=1
done
exit $fail
