#!/bin/bash
# PC characters reach the terminal as their glyphs: a file holding the bytes
# 01 B0 C9 CD DB shows ☺░╔═█ where the editor draws its line, in colour on
# a colour terminal and without colours on one that has none (mode 7).
. "$(dirname "$0")/tmux_helpers"
start_tmux "$1"

printf 'glyphs: \001\260\311\315\333 end\n' >"$work/glyphs.txt"

# The screen row that shows the file's line, with the escape codes of all
# its attributes (a row captured alone starts from the normal attributes).
glyph_row_codes()
{
    local row
    row=$(screen | grep -n -m1 'glyphs:' | cut -d: -f1)
    $t capture-pane -p -e -t 0 -S $((row - 1)) -E $((row - 1))
}

# check_glyphs TERM COLOURED
check_glyphs()
{
    # What an earlier run left: its output in the making, profile, checkpoint.
    rm -f "$work/glyphs.tmp" "$work/txt.prf" "$work/\$\$edit\$\$.ckp"
    new_pane "TERM=$1 $veltrane --no-logo glyphs.txt"
    begin_editing || return 1
    wait_for_screen 'glyphs: ☺░╔═█ end' || return 1
    local codes
    codes=$(glyph_row_codes)
    # Blue, the background of the colour attributes 17 and 1E, is SGR 44.
    if [ "$2" = yes ]; then
        grep -q $'\e\\[[0-9;]*44[m;]' <<<"$codes" || { echo "no blue background: $codes" | od -c | head; return 1; }
    else
        ! grep -q $'\e\\[[0-9;]*4[0-7][m;]' <<<"$codes" || { echo "colours on a monochrome terminal"; return 1; }
    fi
}

fail=0
check_glyphs tmux-256color yes || fail=1
check_glyphs xterm-mono no || fail=1
exit $fail
