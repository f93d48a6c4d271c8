#!/bin/sh
# A UTF-8 output meets a full disk: END of a UTF-8 text to drive B, which
# takes 32,768 bytes, with an é whose two bytes would be the 32,768th and
# the 32,769th. A file-size limit through prlimit and --fault B:full=32768
# give the same screen and log, B:NEW.TXT ends before that é (only whole
# characters are counted written) and B and C together hold the text. Two
# texts: characters beyond ASCII from the first line on, and ASCII up to
# that é (the output goes out as plain bytes until then).
#   full_disk_utf8.sh VELTRANE        (77: prlimit is not there)
. "$(dirname "$0")/full_disk_run"

for kind in mixed ascii-first; do
    python3 - "$work/src.txt" "$kind" <<'EOF'
import sys
line = "ligne du café, é è à ½ ░ des mots pour la remplir\n"
if sys.argv[2] == "ascii-first":
    line = "a line of plain ASCII words to fill it up\n"
text = line * (32767 // len(line.encode()))
text += "a" * (32767 - len(text.encode())) + "é\n" + line * 300
assert text.encode()[32767:32769] == "é".encode()
open(sys.argv[1], "w").write(text)
EOF
    printf '%s' '<Enter><Tab><C-End>b:new.txt<Enter><F9><F2>end<Enter>Y1C' >"$work/keys"
    run "$kind-fault" src.txt "$veltrane" --fault B:full=32768
    run_limited "$kind-limit" src.txt 32768
    cmp -s "$work/$kind-fault.dump" "$work/$kind-limit.dump" || { echo "$kind: the screens differ"; fail=1; }
    cmp -s "$work/$kind-fault.log" "$work/$kind-limit.log" || { echo "$kind: the logs differ"; fail=1; }
    grep -q "Output SPLIT by a full disk" "$work/$kind-fault.dump" || { echo "$kind: no split message"; fail=1; }
    for way in fault limit; do
        b=$work/$kind-$way/b/new.txt
        [ "$(wc -c <"$b")" -eq 32767 ] ||
            { echo "$kind $way: B:NEW.TXT holds $(wc -c <"$b") bytes, not the 32,767 before the é"; fail=1; }
        cat "$b" "$work/$kind-$way/c/new.txt" | cmp -s - "$work/src.txt" ||
            { echo "$kind $way: B and C together do not hold the text"; fail=1; }
    done
done
exit $fail
