#!/bin/sh
# The README's "First five minutes" and its new-file recipes, key for key,
# headless on a copy of doc/sample.txt: what each step promises is on the
# screen or on disk.
veltrane=$1
top=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0
start='<Enter><Enter><F9>'

# run NAME KEYS ARGS...: a fresh copy of the sample in $work/NAME, the keys
# typed there; the dump in $work/NAME.dump, the status in $status.
run() {
    name=$1 keys=$2
    shift 2
    mkdir -p "$work/$name"
    cp "$top/doc/sample.txt" "$work/$name/"
    printf '%s' "$keys" >"$work/$name.keys"
    (cd "$work/$name" && "$veltrane" --keys "$work/$name.keys" --dump "$work/$name.dump" "$@")
    status=$?
}
# row NAME N: the characters of screen row N; attrs NAME N: its attributes.
row() { sed -n "$(($2 + 2))p" "$work/$1.dump"; }
attrs() { sed -n "$(($2 + 27))p" "$work/$1.dump"; }
expect() {  # expect WHAT TEXT PATTERN
    case $2 in
    *$3*) ;;
    *) echo "$1: expected \"$3\" in: $2"; fail=1 ;;
    esac
}

run open "$start" sample.txt
expect "1. open" "$(row open 2)" "A sample file to try the editor on."
run open-edit "" --edit sample.txt
cmp -s "$work/open.dump" "$work/open-edit.dump" || { echo "1. --edit differs from Enter, Enter, F9"; fail=1; }

run type "$start<Down><Ins>Hello. <Del><BS>" sample.txt
expect "3. type" "$(row type 2)" "Hello. sample file"
run undo "$start<Down><Ins>Hello. <F8>" sample.txt
expect "3. undo" "$(row undo 2)" ".║A sample file"
run undo-left "$start<Down><Ins>Hello. <Down><F8>" sample.txt
expect "3. undo after leaving the line" "$(row undo-left 2)" ".║A sample file"
run redo "$start<Down><Ins>Hello. <F8><F1><F2>" sample.txt
expect "3. redo" "$(row redo 2)" ".║Hello. A sample file"
run insert "$start<Down><F5>A new line<Enter>and another<Down>" sample.txt
expect "4. insert" "$(row insert 3)" "A new line"
expect "4. insert" "$(row insert 4)" "and another"

run search "$start<F2>sd /editor/<Enter><F9><F2>" sample.txt
# the second "editor" is on row 12 (the first on row 2), text columns 27-32,
# screen columns 35-40
expect "5. search" "$(row search 12)" 'the word "editor"'
expect "5. search" "$(attrs search 12 | cut -c 100-123)" "1E 9E 9E 9E 9E 9E 9E 1E"
expect "5. search" "$(head -1 "$work/search.dump")" "cursor 12 "

run change "$start<F2>cd /colour/color/ *<Enter>" sample.txt
expect "6. change" "$(row change 25)" "4 Changes were made."

down16=$(printf '<Down>%.0s' 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16)
run linecmd "$start$down16<F3>d<Enter>" sample.txt
expect "7. line command" "$(row linecmd 17)" "This line is here to be copied."
run copy "$start$down16<Down><F3>c<Up><Up><Up>a<Enter>" sample.txt
expect "7. copy" "$(row copy 16)" "This line is here to be copied."

run end "$start<Down><Ins>Hello. <F2>end<Enter>" sample.txt
expect "8. end" "$(row end 7)" "INPUT FILE ═══► A:SAMPLE.TXT"
expect "8. end" "$(head -1 "$work/end/sample.txt")" "Hello. A sample file"
run end-leave "$start<Down><Ins>Hello. <F2>end<Enter><F10>" sample.txt
[ "$status" = 0 ] || { echo "8. F10 after END exits $status"; fail=1; }
[ -e "$work/end-leave/\$\$edit\$\$.ckp" ] && { echo "8. the checkpoint stays after F10"; fail=1; }
run end-edit "<Down><Ins>Hello. <F2>end<Enter>" --edit sample.txt
[ "$status" = 0 ] || { echo "8. END with --edit exits $status"; fail=1; }
expect "8. end with --edit" "$(head -1 "$work/end-edit/sample.txt")" "Hello. A sample file"

run quit "$start<Down><Ins>Hello. <F2>quit<Enter>" sample.txt
expect "9. quit" "$(row quit 25)" "File has been modified. QUIT anyway?"
run quit-leave "$start<Down><Ins>Hello. <F2>quit<Enter>Y<F10>" sample.txt
[ "$status" = 0 ] || { echo "9. QUIT, Y, F10 exits $status"; fail=1; }
cmp -s "$top/doc/sample.txt" "$work/quit-leave/sample.txt" || { echo "9. QUIT changed the file"; fail=1; }

# New files: with no file, and with a name that does not exist yet.
run new-none "<Enter>new.txt<Enter><F9>"
expect "new file" "$(row new-none 25)" "New File. Editor has entered INPUT mode."
run new-named "<Enter><End><Enter>new.txt<Enter><F9>" new.txt
expect "new file named" "$(row new-named 25)" "New File. Editor has entered INPUT mode."
run new-edit "one<Enter>two<Enter><F2>end<Enter>" --edit new.txt
[ "$(cat "$work/new-edit/new.txt" | tr -d '\r\032')" = "$(printf 'one\ntwo')" ] \
    || { echo "new file with --edit: new.txt holds: $(od -c "$work/new-edit/new.txt")"; fail=1; }

# The sample fits the screen's lines and the editor's line length.
awk 'length($0) > 72 { print "doc/sample.txt:" NR ": wider than the window"; bad = 1 } END { exit bad }' \
    "$top/doc/sample.txt" || fail=1
exit $fail
