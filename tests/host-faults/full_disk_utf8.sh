#!/bin/sh
# A UTF-8 output meets a full disk: END of a UTF-8 text to drive B, which
# takes 32,768 bytes, with an é whose two bytes would be the 32,768th and
# the 32,769th. A file-size limit through prlimit and --fault B:full=32768
# give the same screen and log, B:NEW.TXT ends before that é (only whole
# characters are counted written) and B and C together hold the text. Two
# texts: characters beyond ASCII from the first line on, and ASCII up to
# that é (the output goes out as plain bytes until then). A third: the
# drive takes 32,800 bytes and the é begins at the 32,769th, so the last
# whole unit ends between two characters: the 32 bytes a real disk took
# past it are taken back, as the fault never writes them.
#   full_disk_utf8.sh VELTRANE        (77: prlimit is not there)
. "$(dirname "$0")/full_disk_run"

# kind, the offset of the é, the drive's bytes, B:NEW.TXT's bytes after
while read -r kind at space kept; do
    python3 - "$work/src.txt" "$kind" "$at" <<'EOF'
import sys
at = int(sys.argv[3])
line = "ligne du café, é è à ½ ░ des mots pour la remplir\n"
if sys.argv[2] == "ascii-first":
    line = "a line of plain ASCII words to fill it up\n"
text = line * (at // len(line.encode()))
text += "a" * (at - len(text.encode())) + "é\n" + line * 300
assert text.encode()[at:at + 2] == "é".encode()
open(sys.argv[1], "w").write(text)
EOF
    printf '%s' '<Enter><Tab><C-End>b:new.txt<Enter><F9><F2>end<Enter>Y1C' >"$work/keys"
    run "$kind-fault" src.txt "$veltrane" --fault "B:full=$space"
    run_limited "$kind-limit" src.txt "$space"
    cmp -s "$work/$kind-fault.dump" "$work/$kind-limit.dump" || { echo "$kind: the screens differ"; fail=1; }
    cmp -s "$work/$kind-fault.log" "$work/$kind-limit.log" || { echo "$kind: the logs differ"; fail=1; }
    grep -q "Output SPLIT by a full disk" "$work/$kind-fault.dump" || { echo "$kind: no split message"; fail=1; }
    for way in fault limit; do
        b=$work/$kind-$way/b/new.txt
        [ "$(wc -c <"$b")" -eq "$kept" ] ||
            { echo "$kind $way: B:NEW.TXT holds $(wc -c <"$b") bytes, not the $kept before the é"; fail=1; }
        cat "$b" "$work/$kind-$way/c/new.txt" | cmp -s - "$work/src.txt" ||
            { echo "$kind $way: B and C together do not hold the text"; fail=1; }
    done
done <<'CASES'
mixed 32767 32768 32767
ascii-first 32767 32768 32767
unit-between 32768 32800 32768
CASES
exit $fail
