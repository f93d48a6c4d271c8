#!/bin/bash
# Characters typed at a UTF-8 terminal: é typed over the first letter of
# "Café" shows as é, € (which the PC set has no place for) rings the bell
# and takes no column, x goes in after the é. END writes é back as the
# file is: C3 A9 in a UTF-8 file, the CP437 byte 82 in a DOS file. The bell
# of € is the terminal's own (the key never reaches the editor): the log
# holds the start's tones alone.
. "$(dirname "$0")/tmux_helpers"
start_tmux "$1"
write_run_script

bells() { [ -f "$work/bells" ] && wc -l <"$work/bells" || echo 0; }
bells_are() { [ "$(bells)" -eq "$1" ]; }

# check NAME GIVEN WRITTEN: the file NAME holding GIVEN (printf), typed
# into and ended; its bytes after END are WRITTEN (od -tx1).
check()
{
    rm -f "$work/bells"
    printf "$2" >"$work/$1"
    new_pane "TERM=tmux-256color sh run.sh $veltrane --edit --log $1.log $1"
    wait_for_screen '║Café' || return 1
    $t send-keys -t 0 Down
    $t send-keys -t 0 -l 'é'
    wait_for_screen '║éafé' || return 1
    # The bell as the terminal meets it, counted by tmux from here on (the
    # start's tones rang before the é was drawn).
    $t set-hook -g alert-bell "run-shell 'echo bell >>$work/bells'"
    $t send-keys -t 0 -l '€'
    poll bells_are 1 || { echo "$1: € rang $(bells) bells"; return 1; }
    $t send-keys -t 0 -l 'x'
    wait_for_screen '║éxfé' || { echo "$1: € took a column"; return 1; }
    ! screen_has '€' || { echo "$1: € is shown"; return 1; }
    $t send-keys -t 0 F2
    $t send-keys -t 0 -l 'end'
    $t send-keys -t 0 Enter
    check_given_back 0 "END of $1" || return 1
    local have
    have=$(od -An -tx1 "$work/$1" | tr -s ' \n' '  ' | sed 's/^ //; s/ $//')
    [ "$have" = "$3" ] || { echo "$1 holds $have, expected $3"; return 1; }
    local tones
    tones=$(sed -n 's/^tone //p' "$work/$1.log" | tr '\n' ' ')
    [ "$tones" = "ClickLow InfoTone " ] || { echo "$1: the tones were $tones"; return 1; }
}

fail=0
check utf8.txt 'Caf\303\251\n' 'c3 a9 78 66 c3 a9 0a' || fail=1
check dos.txt 'Caf\202\n' '82 78 66 82 0a' || fail=1
exit $fail
