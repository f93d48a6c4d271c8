#!/bin/bash
# Each file comes back in its own format: a table of small files edited
# headless, saved with END, and again with PUT of the first line before END
# (the command line stays for END); the bytes on disk are compared with what
# the format keeps. A case marked "asks" has bytes the loader changes: END
# (or PUT) asks once, answered Y; a question where none is due would type
# its Y into the text.
veltrane=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0
long=$(printf 'x%.0s' $(seq 140))
short=$(printf 'x%.0s' $(seq 139))

# name | input (printf) | after END (printf) | asks
cases=(
    "LF|a\nb\n|a\nb\n|"
    "CR LF|a\r\nb\r\n|a\r\nb\r\n|"
    "no line end|ab|ab\n|"
    "first LF, then CR LF|a\nb\r\n|a\nb\n|asks"
    "first CR LF, then LF|a\r\nb\n|a\r\nb\r\n|asks"
    "LF with end mark|a\nb\n\032|a\nb\n\032|"
    "CR LF with end mark|a\r\nb\r\n\032|a\r\nb\r\n\032|"
    "0x1A inside an LF line|a\032b\n|a\032b\n|"
    "CR LF after its end mark|a\r\n\032b\r\n|a\r\n|asks"
    "NUL|a\000b\n|ab\n|asks"
    "0xFF|a\377b\n|a b\n|asks"
    "lone CR|a\rb\n|ab\n|asks"
    "line of 140|$long\n|$short\nx\n|asks"
)

# run KEYS: edits notes.txt from the start-up screens with the keys given.
run()
{
    printf '<Enter><Enter><F9>%s' "$1" >"$work/keys"
    (cd "$work/a" && "$veltrane" --keys "$work/keys" --dump "$work/dump" notes.txt) || fail=1
}

for row in "${cases[@]}"; do
    IFS='|' read -r name input output asks <<<"$row"
    answer=""
    [ -n "$asks" ] && answer=y
    # the split warning of the long line takes a key of its own
    warn=""
    [ "$name" = "line of 140" ] && warn=" "
    for how in END PUT; do
        rm -rf "$work/a"; mkdir "$work/a"
        printf "$input" >"$work/a/notes.txt"
        if [ $how = END ]; then
            run "$warn<F2>END<Enter>y$answer"
        else
            run "$warn<F2>PUT 1<Enter>${answer}END<Enter>y"
        fi
        printf "$output" >"$work/want"
        if ! cmp -s "$work/want" "$work/a/notes.txt"; then
            echo "$name, $how: notes.txt holds"; od -c "$work/a/notes.txt"
            echo "  instead of"; od -c "$work/want"; fail=1
        fi
        [ -e "$work/a/notes.tmp" ] && { echo "$name, $how: notes.tmp left"; fail=1; }
    done
done
exit $fail
