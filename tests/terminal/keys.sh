#!/bin/bash
# Every key the terminal host decodes, sent as the terminal sends it, into
# `veltrane --show-keys`, against the BIOS pair a PC keyboard gives. For
# TERM=xterm-256color the keys are the terminfo strings of that terminal,
# byte for byte; for tmux-256color and screen-256color they are what tmux
# itself sends for its key names. screen-256color describes no modified
# function or cursor keys: those must be refused whole, never typed as text.
# Whatever TERM says, the strings other terminals send for Home, End, F1-F4,
# the cursor keys and the keypad are taken too; a sequence nobody names is
# refused (the viewer shows "refused") and none of it is typed.
. "$(dirname "$0")/tmux_helpers"
start_tmux "$1"
# The viewer, then a line and a wait: what a pane writes just before it dies
# may never reach the screen, so the pane stays.
show_keys="$veltrane --show-keys; echo the viewer ended; read -r stay"

# Keys that are plain bytes on every terminal: tmux key name, expected line
# (none: the PC cannot type the character, it is dropped).
plain_keys='
Enter|0D 1C  Enter
Tab|09 0F  Tab
BSpace|08 0E  BS
C-h|08 0E  BS
Space|20 39  Space
a|61 1E  a
Z|5A 2C  Z
7|37 08  7
é|82 00  é
░|B0 00  ░
€|refused
M-a|00 1E  A-a
M-z|00 2C  A-z
M-1|00 78  A-1
M-0|00 81  A-0
C-a|01 1E  C-a
C-s|13 1F  C-s
C-q|11 10  C-q
C-z|1A 2C  C-z
C-c|03 2E  C-c
C-j|0A 24  C-j
'
# Keys the terminal description names: tmux key name, terminfo capability,
# expected lines (";" between two).
described_keys='
F1|kf1|00 3B  F1
F5|kf5|00 3F  F5
F10|kf10|00 44  F10
Up|kcuu1|00 48  Up
Down|kcud1|00 50  Down
Left|kcub1|00 4B  Left
Right|kcuf1|00 4D  Right
Home|khome|00 47  Home
End|kend|00 4F  End
PPage|kpp|00 49  PgUp
NPage|knp|00 51  PgDn
IC|kich1|00 52  Ins;shift 80  Insert on
DC|kdch1|00 53  Del
BTab|kcbt|00 0F  S-Tab
F11|kf11|shift A0  NumLock on
F12|kf12|shift B0  ScrollLock on
'
# The modified keys, which only the larger descriptions name.
modified_keys='
S-F1|kf13|00 54  S-F1
S-F5|kf17|00 58  S-F5
S-F10|kf22|00 5D  S-F10
C-F1|kf25|00 5E  C-F1
C-F5|kf29|00 62  C-F5
C-F10|kf34|00 67  C-F10
M-F1|kf49|00 68  A-F1
M-F5|kf53|00 6C  A-F5
M-F10|kf58|00 71  A-F10
C-Left|kLFT5|00 73  C-Left
C-Right|kRIT5|00 74  C-Right
C-Home|kHOM5|00 77  C-Home
C-End|kEND5|00 75  C-End
C-PPage|kPRV5|00 84  C-PgUp
C-NPage|kNXT5|00 76  C-PgDn
'
# The Linux console: its own strings, its numbering of the shifted keys
# (kf13 is Shift+F3), and Shift+Tab as Esc Tab.
linux_keys='
kf1|00 3B  F1
kf5|00 3F  F5
kf10|00 44  F10
kf13|00 56  S-F3
kf20|00 5D  S-F10
kcuu1|00 48  Up
kcub1|00 4B  Left
khome|00 47  Home
kend|00 4F  End
kdch1|00 53  Del
kcbt|00 0F  S-Tab
kbs|08 0E  BS
kf11|shift 20  NumLock on
'

# The strings of other terminals: bytes (hex), expected lines (";" between
# two). Each TERM takes all of them. F11 toggles Num Lock for the keypad's
# digits; the last ones are sequences no terminal description names.
variant_keys='
1b 5b 31 7e|00 47  Home
1b 5b 48|00 47  Home
1b 4f 48|00 47  Home
1b 5b 34 7e|00 4F  End
1b 5b 46|00 4F  End
1b 4f 46|00 4F  End
1b 4f 50|00 3B  F1
1b 4f 51|00 3C  F2
1b 4f 52|00 3D  F3
1b 4f 53|00 3E  F4
1b 5b 31 31 7e|00 3B  F1
1b 5b 31 32 7e|00 3C  F2
1b 5b 31 33 7e|00 3D  F3
1b 5b 31 34 7e|00 3E  F4
1b 5b 41|00 48  Up
1b 4f 44|00 4B  Left
1b 4f 77|00 47  Home
1b 4f 78|00 48  Up
1b 4f 70|00 52  Ins;shift 80  Insert on
1b 4f 6e|00 53  Del
1b 4f 73|00 51  PgDn
1b 4f 4d|0D 1C  Enter
1b 4f 6b|2B 4E  +
1b 4f 75|refused
1b 5b 32 33 7e|shift A0  NumLock on
1b 4f 77|37 47  7
1b 4f 71|31 4F  1
1b 4f 70|30 52  0
1b 4f 6e|2E 53  .
1b 4f 6d|2D 4A  -
1b 5b 32 33 7e|shift 80  NumLock off
1b 5b 39 39 7e 78|refused;78 2D  x
1b 4f 5a 78|refused;78 2D  x
1b 4f 32 5a 78|refused;78 2D  x
1b 5b 31 3b 39 39 51 78|refused;78 2D  x
'

send_name() { $t send-keys -t 0 "$1"; }
send_capability() # TERM CAPABILITY: the terminfo string, byte for byte
{
    local hex
    hex=$(tput -T "$1" "$2" | od -An -tx1) || { echo "no $2 for $1"; exit 1; }
    $t send-keys -t 0 -H $hex
}

# finish_keys EXPECT WHAT: Esc twice ends the viewer; the key lines it
# printed last (no alternate screen on the Linux console: the last screen
# stays above the list printed at the end) are the expected ones.
finish_keys()
{
    $t send-keys -t 0 Escape Escape
    printf '1B 01  Esc\n1B 01  Esc\n' >>"$1"
    wait_for_screen '^the viewer ended$' || return 1
    $t capture-pane -p -t 0 -S - | grep -E '^([0-9A-F]{2} [0-9A-F]{2}  |shift |refused$)' |
        tail -n "$(wc -l <"$1")" >"$1.got"
    diff -u "$1" "$1.got" || { echo "keys differ for $2"; return 1; }
}

# check_terminal TERM HOW: HOW is "names", "strings" or "screen".
check_terminal()
{
    local term=$1 how=$2 expect="$work/expected-$1" line name cap lines
    new_pane "TERM=$term $show_keys"
    wait_for_screen 'Press Esc twice' || return 1
    # A lone Esc first, on its own, so that nothing follows it closely.
    send_name Escape
    wait_for_screen '^1B 01  Esc' || return 1
    echo '1B 01  Esc' >"$expect"
    while IFS='|' read -r name lines; do
        [ -n "$name" ] || continue
        send_name "$name"
        [ -z "$lines" ] || echo "$lines" >>"$expect"
    done <<<"$plain_keys"
    while IFS='|' read -r name cap lines; do
        [ -n "$name" ] || continue
        if [ "$how" = strings ]; then send_capability "$term" "$cap"; else send_name "$name"; fi
        tr ';' '\n' <<<"$lines" >>"$expect"
    done <<<"$described_keys"
    while IFS='|' read -r name cap lines; do
        [ -n "$name" ] || continue
        case $how in
        strings) send_capability "$term" "$cap"; echo "$lines" >>"$expect" ;;
        names) send_name "$name"; echo "$lines" >>"$expect" ;;
        screen) send_name "$name"; send_name x; printf 'refused\n78 2D  x\n' >>"$expect" ;;
        esac
    done <<<"$modified_keys"
    finish_keys "$expect" "TERM=$term"
}

check_linux_console()
{
    local expect="$work/expected-linux" cap lines
    new_pane "TERM=linux $show_keys"
    wait_for_screen 'Press Esc twice' || return 1
    : >"$expect"
    while IFS='|' read -r cap lines; do
        [ -n "$cap" ] || continue
        send_capability linux "$cap"
        echo "$lines" >>"$expect"
    done <<<"$linux_keys"
    finish_keys "$expect" "TERM=linux"
}

# check_variants TERM: every string of variant_keys, sent byte for byte.
check_variants()
{
    local term=$1 expect="$work/variants-expected-$1" bytes lines
    new_pane "TERM=$term $show_keys"
    wait_for_screen 'Press Esc twice' || return 1
    : >"$expect"
    while IFS='|' read -r bytes lines; do
        [ -n "$bytes" ] || continue
        # One at a time: a sequence split across reads must still be taken whole.
        $t send-keys -t 0 -H $bytes
        tr ';' '\n' <<<"$lines" >>"$expect"
        local want
        want=$(tail -n 1 "$expect")
        poll last_line_is "$want" || { echo "TERM=$term: after $bytes the last line is not $want"; screen; return 1; }
    done <<<"$variant_keys"
    finish_keys "$expect" "the variants under TERM=$term"
}
last_line_is() { [ "$(screen | grep -v '^$' | tail -n 1)" = "$1" ]; }

fail=0
for term in xterm-256color tmux-256color screen-256color linux; do
    check_variants "$term" || fail=1
done
check_linux_console || fail=1
check_terminal xterm-256color strings || fail=1
check_terminal tmux-256color names || fail=1
check_terminal screen-256color screen || fail=1
exit $fail
