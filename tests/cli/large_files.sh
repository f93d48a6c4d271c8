#!/bin/sh
# A file of 16 MB or more is scanned for its format in parts at once: what
# only its last part holds still decides the whole file's format. A table
# of 20 MB files: the load's message, END's question, and the bytes of a
# character typed at the start and END (UTF-8 or the PC set's byte).
veltrane=$1
exec python3 - "$veltrane" <<'EOF'
import os, subprocess, sys, tempfile

veltrane = os.path.abspath(sys.argv[1])
crlf = b"a" * 98 + b"\r\n"
lf = b"a" * 99 + b"\n"
many = 200_000  # lines: 20 MB
open_keys = "<Enter><Enter><F9>"
end_keys = open_keys + "<F1><F3>Y"
typing_keys = open_keys + "<Down><Ins>é<Ins><F2>END<Enter>"
# name, the file, the keys, the message on row 25 (None: not looked at),
# the bytes END leaves (None: not looked at)
cases = [
    ("plain CR LF", crlf * many, open_keys, "File size exceeds buffer. First segment read.", None),
    ("0xFF in the last part", crlf * many + b"x\xffy\r\n", open_keys,
     "First segment read. The file has bytes the editor cannot keep.", None),
    ("0xFF in the last part, END", crlf * many + b"x\xffy\r\n", end_keys,
     "Saving will CHANGE bytes the editor could not keep. SAVE anyway?  {Y or N}", None),
    ("an LF line end in the last part", crlf * many + b"z\n", open_keys,
     "First segment read. The file has bytes the editor cannot keep.", None),
    ("UTF-8 in the last part only", lf * many + "café\n".encode(), typing_keys, None,
     "é".encode() + lf * many + "café\n".encode()),
    ("a PC byte in the last part only", lf * many + b"caf\x82\n", typing_keys, None,
     b"\x82" + lf * many + b"caf\x82\n"),
    ("broken UTF-8 in the first part, UTF-8 in the last", b"\xc3\n" + lf * many + "é\n".encode(),
     typing_keys, None, b"\x82\xc3\n" + lf * many + "é\n".encode()),
]
failures = 0
for name, data, keys, message, after in cases:
    with tempfile.TemporaryDirectory() as work:
        path = os.path.join(work, "big.txt")
        with open(path, "wb") as f:
            f.write(data)
        with open(os.path.join(work, "keys"), "w") as f:
            f.write(keys)
        run = subprocess.run([veltrane, "--keys", "keys", "--dump", "dump", "big.txt"], cwd=work)
        with open(os.path.join(work, "dump"), encoding="utf-8") as f:
            row = f.read().split("\n")[2 + 24]
        problems = []
        if run.returncode != 0:
            problems.append(f"exit status {run.returncode}")
        if message is not None and not row.startswith(message):
            problems.append(f"row 25 is {row.rstrip()!r}, not {message!r}")
        if after is not None:
            with open(path, "rb") as f:
                got = f.read()
            if got != after:
                problems.append(f"the file begins {got[:8]!r} and ends {got[-8:]!r} ({len(got)} bytes), "
                                f"not {after[:8]!r} ... {after[-8:]!r} ({len(after)} bytes)")
        for problem in problems:
            print(f"FAIL {name}: {problem}")
        failures += len(problems)
        if not problems:
            print(f"ok   {name}")
sys.exit(1 if failures else 0)
EOF
