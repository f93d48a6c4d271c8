#!/bin/bash
# After the updates that move text on the terminal (typing in the insert
# state, deleting, erasing to the line's end, paging both ways, scrolling by
# one row at the window's edge) the terminal shows, row for row, the screen
# the headless host dumps for the same keys: under a terminal with insert
# and delete character and scrolling regions (tmux-256color) and one that
# also erases in the current colours (xterm-256color).
. "$(dirname "$0")/tmux_helpers"
start_tmux "$1"

# Lines that differ all along, so that moving them costs less than rewriting them in place.
awk 'BEGIN { for (n = 1; n <= 200; n++) { s = ""; for (w = 0; w < 6; w++) s = s sprintf("%c%c%c%c%c ", 97 + (n * 7 + w * 3) % 26, 97 + (n * 11 + w) % 26, 97 + (n * 5 + w * 7) % 26, 97 + (n + w * 13) % 26, 97 + (n * 3 + w * 5) % 26); printf "%d %s\r\n", n, s } }' >"$work/lines.txt"
mkdir -p "$work/headless"

# Each step: tmux keys | the same keys in the key-script notation.
steps='
Down Down|<Down><Down>
IC|<Ins>
-l ab|ab
Left Left DC DC|<Left><Left><Del><Del>
Down Right Right Right Right End|<Down><Right><Right><Right><Right><End>
NPage|<PgDn>
NPage|<PgDn>
PPage|<PgUp>
Down Down Down Down Down Down Down Down Down Down Down Down Down Down Down Down Down Down Down Down Down Down|<Down><Down><Down><Down><Down><Down><Down><Down><Down><Down><Down><Down><Down><Down><Down><Down><Down><Down><Down><Down><Down><Down>
'

# The rows the headless host shows after the keys so far, blanks at the ends dropped.
headless_rows()
{
    rm -rf "$work/headless"/* && cp "$work/lines.txt" "$work/headless/"
    (cd "$work/headless" && "$veltrane" --keys "$work/keys" --dump "$work/dump" lines.txt) || return 1
    sed -n 3,27p "$work/dump" | sed 's/ *$//' >"$work/want"
}
terminal_rows_match() { screen | sed 's/ *$//' | cmp -s - "$work/want"; }

check_updates()
{
    # A folder for each terminal: what the last pane leaves as it is killed
    # (its checkpoint, its recovery image) must not change this start.
    mkdir -p "$work/$1" && cp "$work/lines.txt" "$work/$1/"
    new_pane "cd '$work/$1' && TERM=$1 $veltrane --no-logo lines.txt"
    begin_editing || return 1
    # Keys typed before the file's message shows would be discarded with the keyboard buffer.
    wait_for_screen 'Complete file has been read into buffer' || return 1
    printf '<Enter><Enter><F9>\n' >"$work/keys"
    local tmux_keys script_keys
    while IFS='|' read -r tmux_keys script_keys; do
        [ -n "$tmux_keys" ] || continue
        # One step at a time: each row begins in overtype, so Ins must come after the move.
        $t send-keys -t 0 $tmux_keys
        echo "$script_keys" >>"$work/keys"
        headless_rows || { echo "the headless run failed"; return 1; }
        poll terminal_rows_match ||
            { echo "TERM=$1, after $script_keys:"; screen | sed 's/ *$//' | diff "$work/want" -; return 1; }
    done <<<"$steps"
}

fail=0
check_updates tmux-256color || fail=1
check_updates xterm-256color || fail=1
exit $fail
