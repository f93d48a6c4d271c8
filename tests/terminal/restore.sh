#!/bin/bash
# The terminal is given back as it was on every way out: the normal end
# (--show-keys ended with Esc twice), the signals that end the program as a
# hangup (status 129) and the crashes (the program dies of the signal
# itself). Afterwards the main screen is back, the cursor shows, the keypad
# is in its normal mode and the line discipline is cooked again (a line
# typed at a prompt is echoed and read).
# A terminal type that has no description is refused before curses starts.
# The bytes the program writes end, on every way out, with the cursor style
# reset (the description's Se, or ESC [ 0 q where it has none) and
# bracketed paste off.
. "$(dirname "$0")/tmux_helpers"
start_tmux "$1"

write_run_script

# end_by HOW: "keys" types Esc twice, anything else is a signal name.
end_by()
{
    if [ "$1" = keys ]; then
        $t send-keys -t 0 Escape Escape
    else
        kill -s "$1" "$(program_pid)"
    fi
}

# check_way_out HOW STATUS ARGS...
check_way_out()
{
    local how=$1 status=$2
    shift 2
    rm -f "$work/pid"
    new_pane "ulimit -c 0; TERM=tmux-256color sh run.sh $veltrane $*"
    wait_for_format '#{alternate_on}' 1 || return 1
    poll test -s "$work/pid" || return 1
    end_by "$how"
    check_given_back "$status" "$how"
}

# A terminal type without a description: a message, status 1, curses never started.
check_unknown_terminal()
{
    # Started by a key: what a program writes as the pane starts up can be lost.
    new_pane "read -r go; TERM=no-such-terminal $veltrane --no-logo; echo status \$?"
    $t send-keys -t 0 Enter
    wait_for_screen '^veltrane: cannot use the terminal type no-such-terminal$' || return 1
    wait_for_screen '^status 1$' || return 1
}

# check_output_ends TERMINFO-DIR HOW TAIL: the program's bytes captured
# from its start (HOW: "keys" leaves by F10 on the options screen, or a
# signal), with bracketed paste on at the start, end with TAIL. A mark
# written after the program shows that all its bytes are captured (the pane
# stays: what a pane writes as it dies may never reach the pipe). bash runs
# it, as its report of a crash goes to its own stderr, not among the bytes.
check_output_ends()
{
    local dir=$1 how=$2 tail=$3 mark='<ended>'
    rm -f "$work/pid" "$work/out"
    new_pane "bash -c 'read -r go; ulimit -c 0; exec 3>&2 2>/dev/null; TERMINFO=$dir TERM=tmux-256color sh -c \"echo \\\$\\\$ >pid; exec $veltrane --no-logo\" 2>&3; printf \"$mark\"; read -r stay'"
    $t pipe-pane -t 0 -o "cat >'$work/out'"
    $t send-keys -t 0 Enter
    wait_for_screen ' Primary Options ' || return 1
    if [ "$how" = keys ]; then $t send-keys -t 0 F10; else kill -s "$how" "$(program_pid)"; fi
    poll grep -qF "$mark" "$work/out" || { echo "ending by $how, the program never ended"; return 1; }
    grep -q "$(printf '\033\\[?2004h')" "$work/out" || { echo "bracketed paste never turned on"; return 1; }
    local want got
    want=$(printf "$tail$mark" | od -An -c)
    got=$(tail -c "$(printf "$tail$mark" | wc -c)" "$work/out" | od -An -c)
    [ "$got" = "$want" ] || { echo "ending by $how, the output ends with"; tail -c 80 "$work/out" | od -c; return 1; }
}

fail=0
# The description as installed, and one without Se.
infocmp -x tmux-256color | grep -v '^[[:space:]]*Se=' >"$work/no-se.src"
sed -i 's/\tSe=[^,]*,//; s/ Se=[^,]*,//' "$work/no-se.src"
mkdir -p "$work/terminfo"
tic -x -o "$work/terminfo" "$work/no-se.src" || exit 1
check_output_ends /usr/share/terminfo keys '\033[2 q\033[?2004l' || fail=1
check_output_ends "$work/terminfo" keys '\033[0 q\033[?2004l' || fail=1
# SIGTERM leaves by the normal way out (a hangup), a crash by the prepared text.
check_output_ends /usr/share/terminfo TERM '\033[2 q\033[?2004l' || fail=1
check_output_ends /usr/share/terminfo SEGV '\033[2 q\033[?2004l\033[?1049l' || fail=1
check_unknown_terminal || fail=1
check_way_out keys 0 --show-keys || fail=1
check_way_out TERM 129 --show-keys || fail=1
for case in TERM:129 HUP:129 INT:129 QUIT:129 USR1:129 USR2:129 ALRM:129 PROF:129 \
            SEGV:139 BUS:135 FPE:136 ILL:132 ABRT:134; do
    check_way_out "${case%%:*}" "${case#*:}" --no-logo || fail=1
done
exit $fail
