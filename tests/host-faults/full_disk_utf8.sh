#!/bin/sh
# A UTF-8 output meets a full disk: END of a UTF-8 text to drive B, which
# takes 32,768 bytes, with an é whose two bytes would be the 32,768th and
# the 32,769th. A file-size limit through prlimit and --fault B:full=32768
# give the same screen and log, B:NEW.TXT ends before that é (only whole
# characters are counted written) and B and C together hold the text.
#   full_disk_utf8.sh VELTRANE        (77: prlimit is not there)
. "$(dirname "$0")/full_disk_run"

python3 - "$work/src.txt" <<'EOF'
import sys
line = "ligne du café, é è à ½ ░ des mots pour la remplir\n"
text = line * (32767 // len(line.encode()))
text += "a" * (32767 - len(text.encode())) + "é\n" + line * 300
assert text.encode()[32767:32769] == "é".encode()
open(sys.argv[1], "w").write(text)
EOF
printf '%s' '<Enter><Tab><C-End>b:new.txt<Enter><F9><F2>end<Enter>Y1C' >"$work/keys"
run fault src.txt "$veltrane" --fault B:full=32768
run_limited limit src.txt 32768
cmp -s "$work/fault.dump" "$work/limit.dump" || { echo "the screens differ"; fail=1; }
cmp -s "$work/fault.log" "$work/limit.log" || { echo "the logs differ"; fail=1; }
grep -q "Output SPLIT by a full disk" "$work/fault.dump" || { echo "no split message"; fail=1; }
for way in fault limit; do
    [ "$(wc -c <"$work/$way/b/new.txt")" -eq 32767 ] ||
        { echo "$way: B:NEW.TXT holds $(wc -c <"$work/$way/b/new.txt") bytes, not the 32,767 before the é"; fail=1; }
    cat "$work/$way/b/new.txt" "$work/$way/c/new.txt" | cmp -s - "$work/src.txt" ||
        { echo "$way: B and C together do not hold the text"; fail=1; }
done
exit $fail
