#!/bin/sh
# Printing follows the text: PRINTS of "Café ─" from a UTF-8 file sends é
# and the box glyph as UTF-8, from a DOS file as their CP437 bytes; the
# set-up line (12 1B 32) goes as it is in both. A new text prints as UTF-8,
# with --dos as CP437 bytes. A printer out of paper at
# the second byte of é sends that byte on R, and not the first again. The
# log's print line and the --printer file hold the same bytes.
veltrane=$1
case "$veltrane" in /*) ;; *) veltrane=$(pwd)/$veltrane ;; esac
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0

# name, the file's bytes (printf; "" for a new text, Café typed into it),
# more arguments, keys after PRINTS, the bytes printed (hex)
check()
{
    dir="$work/$1"
    mkdir "$dir"
    if [ -n "$2" ]; then
        printf "$2" >"$dir/notes.txt"
        start='<Enter><Enter><F9>'
    else
        # the input field emptied: a new text, typed in INPUT mode
        start='<Enter><C-End>x<BS><Enter>notes.txt<Enter><F9>Café<Enter><Enter>'
    fi
    printf '%s<F1><F1><F1><F2>%s' "$start" "$4" >"$dir/keys"
    (cd "$dir" && "$veltrane" --keys keys --dump dump --log log --printer out.prn $3 notes.txt) \
        || { echo "$1: exit status $?"; fail=1; return; }
    printed=$(od -An -tx1 "$dir/out.prn" | tr -s ' \n' '  ' | sed 's/^ //; s/ $//')
    logged=$(sed -n 's/^print 0 //p' "$dir/log" | tr 'A-F\n' 'a-f ' | sed 's/ $//')
    [ "$printed" = "$5" ] || { echo "$1: printed $printed, expected $5"; fail=1; }
    [ "$logged" = "$5" ] || { echo "$1: logged $logged, expected $5"; fail=1; }
}

check utf8 'Caf\303\251 \342\224\200\n' '' '' \
    '12 1b 32 0d 0a 43 61 66 c3 a9 20 e2 94 80 0d 0a'
check dos 'Caf\202 \304\n' '' '' \
    '12 1b 32 0d 0a 43 61 66 82 20 c4 0d 0a'
# A new text is UTF-8, with --dos CP437 bytes.
check new '' '' '' '12 1b 32 0d 0a 43 61 66 c3 a9 0d 0a'
check new-dos '' '--dos' '' '12 1b 32 0d 0a 43 61 66 82 0d 0a'
# The 9th byte is A9: it fails once, R sends it.
check utf8-paper 'Caf\303\251 \342\224\200\n' '--fault prn:paper@9*1' 'R' \
    '12 1b 32 0d 0a 43 61 66 c3 a9 20 e2 94 80 0d 0a'
grep -q 'tone ErrorTone' "$work/utf8-paper/log" || { echo "utf8-paper: no fault prompt"; fail=1; }
exit $fail
