#!/bin/sh
# UTF-8 text whose characters are all in the PC set is edited one character
# a cell and written back as UTF-8; other files stay byte for byte. A table of
# files, each loaded, edited (é and x typed at the start of its first line)
# and ended: the screen row, the load message and the bytes on disk.
veltrane=$1
exec python3 - "$veltrane" <<'EOF'
import os, subprocess, sys, tempfile

veltrane = os.path.abspath(sys.argv[1])
e = "é"
# name, the file's bytes, the bytes END writes, the first line on screen
# after the typing, a text the load's message holds ("" when it says no
# SPLIT and no change)
lines = lambda n: ("a" * 99 + "\n") * n           # 100 bytes a line
cases = [
    ("ascii", b"top\nplain\n", b"\x82xtop\nplain\n", "\u00e9xtop", ""),
    ("dos-bytes", b"top\nCaf\x82\n", b"\x82xtop\nCaf\x82\n", "\u00e9xtop", ""),
    ("utf8-cafe", "Café ─ no\n½°±\n".encode(), "éxCafé ─ no\n½°±\n".encode(),
     "éxCafé ─ no", ""),
    ("utf8-crlf", "top\r\nCafé\r\n".encode(), "éxtop\r\nCafé\r\n".encode(), "éxtop", ""),
    ("utf8-139", ("top\n" + e * 139 + "\n").encode(), ("éxtop\n" + e * 139 + "\n").encode(),
     "éxtop", ""),
    ("utf8-140", ("top\n" + e * 140 + "\n").encode(),
     ("éxtop\n" + e * 139 + "\n" + e + "\n").encode(), "éxtop", "SPLIT"),
    # é's two bytes at host offsets 511 and 512: across a 512-byte record
    ("utf8-record", ("top\n" + lines(5) + "a" * 7 + e + "\n").encode(),
     ("éxtop\n" + lines(5) + "a" * 7 + e + "\n").encode(), "éxtop", ""),
    # across the host's 4 KB read
    ("utf8-piece", ("top\n" + lines(40) + "a" * 91 + e + "\n").encode(),
     ("éxtop\n" + lines(40) + "a" * 91 + e + "\n").encode(), "éxtop", ""),
    # across 64 KB: the buffer's segment and the host's read run
    ("utf8-64k", ("top\n" + lines(655) + "a" * 31 + e + "\n" + "end\n").encode(),
     ("éxtop\n" + lines(655) + "a" * 31 + e + "\n" + "end\n").encode(), "éxtop", ""),
]
start = "<Enter><Enter><F9>"
typing = "<Down><Ins>éx<Ins>\n"
fail = 0


def run(given, keys):
    """A fresh drive with the file, the keys typed: the exit status, the
    screen's 25 rows and the file's bytes after."""
    with tempfile.TemporaryDirectory() as top:
        a = os.path.join(top, "a")
        os.mkdir(a)
        path = os.path.join(a, "text.txt")
        with open(path, "wb") as f:
            f.write(given)
        with open(os.path.join(top, "keys"), "w", encoding="utf-8") as f:
            f.write(keys)
        r = subprocess.run([veltrane, "--keys", "../keys", "--dump", "../dump", "text.txt"],
                           cwd=a, capture_output=True)
        with open(os.path.join(top, "dump"), encoding="utf-8") as f:
            rows = f.read().split("\n")[2:27]
        with open(path, "rb") as f:
            return r.returncode, rows, f.read()


for name, given, written, row, message in cases:
    _, rows, _ = run(given, start + "\n")
    said = rows[24]
    if (message and message not in said) or (not message and ("SPLIT" in said or "changed" in said)):
        print(f"{name}: the load says {said!r}")
        fail = 1
    # A key takes a warning away first.
    typed = start + ("<Esc>" if message else "") + typing
    _, rows, _ = run(given, typed)
    if not any(r.startswith(".......║" + row + " ") for r in rows):
        print(f"{name}: no row begins {row!r}:", *rows[:5], sep="\n  ")
        fail = 1
    # END asks before it writes a split line back as two: Y.
    status, _, got = run(given, typed + "<F2>END<Enter>" + ("Y" if message else "") + "\n")
    if status != 0 or got != written:
        at = next((i for i in range(min(len(got), len(written))) if got[i] != written[i]),
                  min(len(got), len(written)))
        print(f"{name}: END exits {status}, writes {len(got)} bytes (expected "
              f"{len(written)}), first difference at {at}: {got[at:at+8]!r} "
              f"for {written[at:at+8]!r}")
        fail = 1
sys.exit(fail)
EOF
