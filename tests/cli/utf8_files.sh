#!/bin/sh
# UTF-8 text whose characters are all in the PC set is edited one character
# a cell and written back as UTF-8, and so are a file of ASCII alone and a
# new file (with --dos they are DOS text: CP437 bytes); other files stay
# byte for byte. A table of files, each loaded, edited (é and x typed at the
# start of its first line, or what the case types) and ended: the screen
# row, the load message, the message after the typing and the bytes on
# disk; the checkpoint and a profile stay byte for byte.
veltrane=$1
exec python3 - "$veltrane" "$(dirname "$0")/../scenarios" <<'EOF'
import os, random, subprocess, sys, tempfile

veltrane = os.path.abspath(sys.argv[1])
# A profile that sets EDIT IN PLACE; it holds bytes beyond ASCII.
with open(os.path.join(sys.argv[2], "files/utf8-edit-in-place-refused/in/txt.prf"), "rb") as f:
    in_place = f.read()
checkpoint_size = 11174
e = "é"
new_start = "<Enter>\ntext.txt<Enter>\n<F9>\n"   # a new input: INPUT mode
new_typing = "éx<Enter>\n"
extract_typing = ("<Down><Ins>éx<Ins>\n<F2>eopen ext.txt<Enter><F2>\n<F3>e<Enter><Down>e<Enter>\n"
                  "<F2>eclose<Enter>\nmerge ext.txt<Enter><F2>\n")
in_place_refusal = "ASCII file edited in place: characters beyond ASCII NOT accepted."
# name, the file's bytes (None: a new input), the bytes END writes, the
# first line on screen after the typing, a text the load's message holds
# ("" when it says no SPLIT and no change), and what else the case has:
# args, profile (txt.prf given), start, typing, typed (the message after
# it), prefix (of the row: the prefix area, or INPUT mode's), ending (the
# keys of END), status (its exit status), other (the bytes END leaves in
# other files), given (other files there before the start)
lines = lambda n: ("a" * 99 + "\n") * n           # 100 bytes a line
cases = [
    ("ascii", b"top\nplain\n", "éxtop\nplain\n".encode(), "éxtop", ""),
    ("ascii-dos", b"top\nplain\n", b"\x82xtop\nplain\n", "éxtop", "", {"args": ["--dos"]}),
    # in place: é refused (one byte here, two on disk), x goes in
    ("ascii-in-place", b"top\nplain\n", b"xtop\nplain\n", "xtop", "",
     {"profile": in_place, "typing": "<Down><Ins>xé\n", "typed": in_place_refusal}),
    ("ascii-in-place-dos", b"top\r\nplain\r\n", b"\x82xtop\r\nplain\r\n", "éxtop", "",
     {"profile": in_place, "args": ["--dos"]}),
    # a change argument is CP437 like the text: in place é is refused,
    ("ascii-in-place-change", b"top\nplain\n", b"xtop\nplain\n", "xtop", "",
     {"profile": in_place, "typing": "<Down><Ins>x<Ins>\n<F2>cd /p/é/ *<Enter>\n",
      "typed": in_place_refusal, "ending": "END<Enter>"}),
    # and so is a text macro's
    ("ascii-in-place-macro", b"top\nplain\n", b"xtop\nplain\n", "xtop", "",
     {"profile": in_place, "typing": "<F2>macro a p /é/<Enter><F2>\n<Down><Ins>x<Ins><A-a>\n",
      "typed": in_place_refusal}),
    # a no-break space (the PC set's FFh, a blank in the text) keeps the file
    # byte for byte
    ("utf8-no-break-space", "top\nCafé\u00a0!\n".encode(), "xtop\nCafé\u00a0!\n".encode(), "xtop", "",
     {"typing": "<Down><Ins>x<Ins>\n"}),
    # UTF-8 shown byte by byte: a line of 139 bytes and more is split before
    # the character its 139th byte begins, loaded or merged
    ("utf8-bytes-split", ("top\n" + "€" * 50 + "\n").encode(),
     ("xtop\n" + "€" * 46 + "\n" + "€" * 4 + "\n").encode(), "xtop", "SPLIT",
     {"typing": "<Down><Ins>x<Ins>\n"}),
    ("utf8-bytes-merge-split", "top €\n".encode(),
     ("xtop €\naa" + "€" * 45 + "\n" + "€" * 5 + "\n").encode(), "xtop Γé¼", "",
     {"typing": "<Down><Ins>x<Ins><F2>merge m.txt<Enter>x\n", "ending": "END<Enter>",
      "given": {"m.txt": ("aa" + "€" * 50 + "\n").encode()}}),
    # a paste refuses what typing refuses there
    ("ascii-in-place-paste", b"top\nplain\n", b"xatop\nplain\n", "xatop", "",
     {"profile": in_place, "typing": "<Down><Paste>xÇa</Paste>\n", "typed": in_place_refusal}),
    ("utf8-bytes-paste", "top €\n".encode(), "xatop €\n".encode(), "xatop Γé¼", "",
     {"typing": "<Down><Paste>xÇa</Paste>\n",
      "typed": "UTF-8 file shown byte by byte: characters beyond ASCII NOT accepted."}),
    ("new", None, "éx\n".encode(), "éx", "", {"start": new_start, "typing": new_typing}),
    ("new-dos", None, b"\x82x\r\n\x1a", "éx", "",
     {"start": new_start, "typing": new_typing, "args": ["--dos"]}),
    # a hangup saves a new text as NAME.save, in the new text's kind
    ("new-hangup", None, b"", "éx", "",
     {"start": new_start, "typing": "éx", "prefix": "INSERT►►", "ending": "<Hangup>", "status": 129,
      "other": {"text.txt.save": "éx\n".encode()}}),
    ("new-hangup-dos", None, b"", "éx", "",
     {"start": new_start, "typing": "éx", "prefix": "INSERT►►", "ending": "<Hangup>", "status": 129, "args": ["--dos"],
      "other": {"text.txt.save": b"\x82x\r\n\x1a"}}),
    ("dos-bytes", b"top\nCaf\x82\n", b"\x82xtop\nCaf\x82\n", "\u00e9xtop", ""),
    ("utf8-change", "top\nCafé et été\n".encode(), "top\nCafe et ete\n".encode(), "Cafe et ete",
     "", {"typing": "<F2>cd /é/e/ *<Enter>\n", "ending": "END<Enter>"}),
    # E on each line (the extract file opened again for the second), and
    # the extract file merged back in
    ("utf8-extract", "top\nCafé\n".encode(), "éxtop\nCafé\néxtop\nCafé\n".encode(), "éxtop", "",
     {"typing": extract_typing, "other": {"ext.txt": "éxtop\nCafé\n".encode()}}),
    ("dos-extract", b"top\nCaf\x82\n", b"\x82xtop\nCaf\x82\n\x82xtop\nCaf\x82\n", "éxtop", "",
     {"typing": extract_typing, "other": {"ext.txt": b"\x82xtop\nCaf\x82\n"}}),
    # PUT of the first two lines to a new output, END the rest
    ("utf8-put", "top\nCafé\nend\n".encode(), "top\nCafé\nend\n".encode(), "end", "",
     {"start": "<Enter><C-End>out.txt<Enter><F9>\n",
      "typing": "<Down><Ins>éx<Ins><Down>\n<F2>put<Enter><F2>\n",
      "other": {"out.txt": "éxtop\nCafé\nend\n".encode()}}),
    ("utf8-cafe", "Café ─ no\n½°±\n".encode(), "éxCafé ─ no\n½°±\n".encode(),
     "éxCafé ─ no", ""),
    ("utf8-crlf", "top\r\nCafé\r\n".encode(), "éxtop\r\nCafé\r\n".encode(), "éxtop", ""),
    # MERGE of 56,700 characters in 170,100 bytes: its characters fit
    ("utf8-merge-large", b"top\n", ("éxtop\n" + ("é─" * 40 + "\n") * 700).encode(), "éxtop", "",
     {"typing": "<Down><Ins>éx<Ins><F2>merge m.txt<Enter>\n", "ending": "END<Enter>",
      "given": {"m.txt": (("é─" * 40 + "\n") * 700).encode()}}),
    # a read of the rest fails at END (answered P) and the next END opens the
    # input again: the rest is still read as UTF-8
    ("utf8-read-again", ("top\n" + (e * 99 + "\n") * 1500).encode(),
     ("éxtop\n" + (e * 99 + "\n") * 1500).encode(), "éxtop", "",
     {"args": ["--fault", "A:readerror=100000*1"], "ending": "<F2>END<Enter>PEND<Enter>"}),
    # the end mark is in the last block the host reads, after the file is closed
    ("utf8-end-mark", "top\nCafé\n\x1a".encode(), "éxtop\nCafé\n\x1a".encode(), "éxtop", ""),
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


def run(given, keys, extra):
    """A fresh drive with the file, the keys typed: the exit status, the
    screen's 25 rows and the file's bytes after."""
    global fail
    with tempfile.TemporaryDirectory() as top:
        a = os.path.join(top, "a")
        os.mkdir(a)
        path = os.path.join(a, "text.txt")
        if given is not None:
            with open(path, "wb") as f:
                f.write(given)
        for other, bytes_there in extra.get("given", {}).items():
            with open(os.path.join(a, other), "wb") as f:
                f.write(bytes_there)
        profile = os.path.join(a, "txt.prf")
        if "profile" in extra:
            with open(profile, "wb") as f:
                f.write(extra["profile"])
            given_inode = os.stat(profile).st_ino
        with open(os.path.join(top, "keys"), "w", encoding="utf-8") as f:
            f.write(keys)
        named = [] if given is None else ["text.txt"]
        r = subprocess.run([veltrane, *extra.get("args", []), "--keys", "../keys",
                            "--dump", "../dump", *named], cwd=a, capture_output=True)
        with open(os.path.join(top, "dump"), encoding="utf-8") as f:
            rows = f.read().split("\n")[2:27]
        # The checkpoint and the profile are written byte for byte.
        ckp = os.path.join(a, "$$edit$$.ckp")
        if os.path.exists(ckp) and os.path.getsize(ckp) != checkpoint_size:
            print(f"{name}: the checkpoint holds {os.path.getsize(ckp)} bytes")
            fail = 1
        if "profile" in extra:
            with open(profile, "rb") as f:
                kept = f.read()
            if kept != extra["profile"] or os.stat(profile).st_ino == given_inode:
                print(f"{name}: the profile is not written again as it was: {len(kept)} bytes")
                fail = 1
        got = {}
        for named in ["text.txt", *extra.get("other", {})]:
            if os.path.exists(os.path.join(a, named)):
                with open(os.path.join(a, named), "rb") as f:
                    got[named] = f.read()
        return r.returncode, rows, got


for name, given, written, row, message, *more in cases:
    extra = more[0] if more else {}
    begin = extra.get("start", start)
    if given is not None:
        _, rows, _ = run(given, begin + "\n", extra)
        said = rows[24]
        if (message and message not in said) or (not message and ("SPLIT" in said or "changed" in said)):
            print(f"{name}: the load says {said!r}")
            fail = 1
    # A key takes a warning away first.
    typed = begin + ("<Esc>" if message else "") + extra.get("typing", typing)
    _, rows, _ = run(given, typed, extra)
    if not any(r.startswith(extra.get("prefix", ".......║") + row + " ") for r in rows):
        print(f"{name}: no row begins {row!r}:", *rows[:5], sep="\n  ")
        fail = 1
    if extra.get("typed", "") not in rows[24]:
        print(f"{name}: after the typing the message line says {rows[24]!r}")
        fail = 1
    # END asks before it writes a split line back as two: Y.
    ending = extra.get("ending", "<F2>END<Enter>") + ("Y" if message else "") + "\n"
    status, _, files = run(given, typed + ending, extra)
    for other, bytes_there in extra.get("other", {}).items():
        if files.get(other) != bytes_there:
            print(f"{name}: {other} holds {files.get(other)!r}, not {bytes_there!r}")
            fail = 1
    got = files.get("text.txt", b"")
    if status != extra.get("status", 0) or got != written:
        at = next((i for i in range(min(len(got), len(written))) if got[i] != written[i]),
                  min(len(got), len(written)))
        print(f"{name}: END exits {status}, writes {len(got)} bytes (expected "
              f"{len(written)}), first difference at {at}: {got[at:at+8]!r} "
              f"for {written[at:at+8]!r}")
        fail = 1

# A line of UTF-8 shown byte by byte longer than the buffer: each segment
# ends between two characters, and END writes UTF-8 whose bytes without
# the line ends of the splits are the file's.
random.seed(4)
given = ("".join(random.choice("é€a─") for _ in range(150000)) + "\n").encode()
name = "utf8-bytes-one-long-line"
status, _, files = run(given, start + "<Esc><F2>END<Enter>Y" + "<Esc>" * 40, {})
got = files.get("text.txt", b"")
try:
    got.decode()
except UnicodeDecodeError as error:
    print(f"{name}: END wrote no UTF-8: {error}")
    fail = 1
if got.replace(b"\n", b"") != given.replace(b"\n", b""):
    print(f"{name}: END wrote other bytes ({len(got)} of them)")
    fail = 1
sys.exit(fail)
EOF
