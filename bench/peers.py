#!/usr/bin/env python3
"""Side-by-side figures for Veltrane and its peers at a terminal.

For each editor found (veltrane, vim, nano, ne) on the same file, in a
pseudo terminal of 80 x 25 with TERM=xterm-256color:
  - first screen: milliseconds from the start until the file's text is drawn
  - bytes sent to the terminal, once the screen has settled, for one cursor
    move down, one character typed in the insert state at the start of a
    line with text after it (vim's i, Veltrane's Ins first; nano and ne
    insert anyway) and one page down (the second of two)
  - maximum resident memory in MB
  - for Veltrane, how long a command refused with an error message (and
    its tone), typed 30 ms after another such, takes to show its message: a
    key typed meanwhile waits as long (a tone must not hold the keys)
and `cp` of the same file for a time baseline. Prints figures and ratios.
"""
import fcntl, os, pty, select, shutil, struct, subprocess, sys, tempfile, termios, time

TERM = "xterm-256color"

def cap(name, fallback):
    return subprocess.run(["tput", "-T", TERM, name], capture_output=True).stdout or fallback

def settle(fd, quiet=0.15, limit=3.0):
    """Reads until the output has been quiet for `quiet` seconds."""
    data = b""
    end = time.monotonic() + limit
    while time.monotonic() < end:
        ready, _, _ = select.select([fd], [], [], quiet)
        if not ready:
            break
        try:
            chunk = os.read(fd, 65536)
        except OSError:
            break
        if not chunk:
            break
        data += chunk
    return data

def wait_for(fd, marker, seen, start):
    while time.monotonic() - start < 10:
        ready, _, _ = select.select([fd], [], [], 0.5)
        if ready:
            try:
                seen += os.read(fd, 65536)
            except OSError:
                return None, seen
            if marker in seen:
                return (time.monotonic() - start) * 1000, seen
    return None, seen

def tone_hold(fd, first, then, shown):
    """Types `first` (keys whose message sounds a tone), waits 30 ms once its
    screen is out, types `then` (another such message): ms until `shown`,
    from the second message, is out. The editor does nothing else meanwhile,
    so a key typed then waits as long."""
    os.write(fd, first)
    settle(fd, quiet=0.01)  # its screen is out; its tone may still sound
    time.sleep(0.03)
    start = time.monotonic()
    os.write(fd, then)
    seen = b""
    while time.monotonic() - start < 2.0:
        ready, _, _ = select.select([fd], [], [], 2.0)
        if not ready:
            break
        seen += os.read(fd, 65536)
        if shown in seen:
            delay = (time.monotonic() - start) * 1000
            settle(fd)
            return delay
    return float("nan")

def run(editor, cwd):
    """editor: dict with argv, marker, first (screen marker, keys) or None,
    steps: [(name or None, keys)], tone: (before, key) or None."""
    # A folder of its own for each run: what a killed editor leaves (its
    # checkpoint, swap or lock files) must not change the next start.
    cwd = tempfile.mkdtemp(dir=cwd)
    argv = [os.path.join(cwd, a) if a == "sample.txt" else a for a in editor["argv"]]
    shutil.copy(os.path.join(os.path.dirname(cwd), "sample.txt"), cwd)
    pid, fd = pty.fork()
    if pid == 0:
        os.chdir(cwd)
        env = dict(os.environ, TERM=TERM, LANG="C.UTF-8", LC_ALL="C.UTF-8")
        os.execvpe(argv[0], argv, env)
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    start = time.monotonic()
    seen = b""
    if editor.get("first"):
        _, seen = wait_for(fd, editor["first"][0], seen, start)
        os.write(fd, editor["first"][1])
        seen = b""
    first, seen = wait_for(fd, editor["marker"], seen, start)
    settle(fd)
    sizes = {}
    for name, keys in editor["steps"]:
        os.write(fd, keys)
        got = len(settle(fd))
        if name:
            sizes[name] = got
    tone_ms = None
    if editor.get("tone"):
        os.write(fd, editor["tone_first"])
        settle(fd)
        tone_ms = tone_hold(fd, *editor["tone"])
    peak_kb = 0
    with open("/proc/%d/status" % pid) as status:
        for line in status:
            if line.startswith("VmHWM:"):
                peak_kb = int(line.split()[1])
    os.kill(pid, 9)
    os.waitpid(pid, 0)
    os.close(fd)
    shutil.rmtree(cwd)
    return first, sizes, peak_kb / 1024.0, tone_ms

def median(values):
    values = sorted(v for v in values if v is not None)
    return values[len(values) // 2] if values else float("nan")

def main():
    veltrane = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build/veltrane")
    work = tempfile.mkdtemp()
    path = os.path.join(work, "sample.txt")
    with open(path, "w") as f:
        for i in range(20000):
            f.write("Line %05d of the sample text, some words to fill it out a bit.\n" % i)
    marker = b"Line 00001"
    down, pgdn, ins = cap("kcud1", b"\x1bOB"), cap("knp", b"\x1b[6~"), cap("kich1", b"\x1b[2~")
    f2, f9 = cap("kf2", b"\x1bOQ"), cap("kf9", b"\x1b[20~")
    # The same moves for every editor: two lines down (the first may clear a
    # start-up message; the second is counted), into the insert state, two
    # characters at the start of the line (the second counted), two pages
    # down (the second counted: a first may only take the cursor to the
    # window's bottom).
    def steps(enter_insert, leave_insert=b""):
        return [(None, down), ("cursor down", down), (None, enter_insert), (None, b"x"),
                ("typed key", b"y"), (None, leave_insert), (None, pgdn), ("page down", pgdn)]
    editors = [
        # Veltrane's first screen is its options screen; the file's text
        # follows Enter, Enter and F9, typed as soon as the options screen is drawn.
        dict(name="veltrane", argv=[veltrane, "--no-logo", "sample.txt"], marker=marker,
             first=(b"Primary Options", b"\r\r" + f9), steps=steps(ins),
             tone=(b"qq\r", b"down x\r", b"INVALID count"), tone_first=f2),
    ]
    if shutil.which("vim"):
        editors.append(dict(name="vim", argv=["vim", "-u", "NONE", "-N", "-n", "sample.txt"], marker=marker,
                            steps=steps(b"i", b"\x1b")))
    if shutil.which("nano"):
        editors.append(dict(name="nano", argv=["nano", "--ignorercfiles", "sample.txt"], marker=marker,
                            steps=steps(b"")))
    if shutil.which("ne"):
        editors.append(dict(name="ne", argv=["ne", "--no-config", "sample.txt"], marker=marker,
                            steps=steps(b"")))
    t = time.monotonic()
    shutil.copy(path, path + ".copy")
    cp_ms = (time.monotonic() - t) * 1000
    names = ["cursor down", "typed key", "page down"]
    results = {}
    for editor in editors:
        runs = [run(editor, work) for _ in range(5)]
        ok = [r for r in runs if r[0] is not None]
        if not ok:
            continue
        results[editor["name"]] = (median([r[0] for r in ok]),
                                   {n: median([r[1].get(n) for r in ok]) for n in names},
                                   max(r[2] for r in ok),
                                   median([r[3] for r in ok]) if editor.get("tone") else None)
    print("file: %d bytes, 20000 lines; cp of it: %.2f ms" % (os.path.getsize(path), cp_ms))
    print("%-10s %13s %12s %12s %12s %9s" % ("editor", "first screen", "cursor down", "typed key",
                                             "page down", "peak MB"))
    for name, (first, sizes, mb, _) in results.items():
        print("%-10s %10.1f ms %12d %12d %12d %9.1f" % (name, first, sizes["cursor down"],
                                                        sizes["typed key"], sizes["page down"], mb))
    base = results.get("veltrane")
    if base is None:
        return
    if base[3] is not None:
        print("veltrane: an error message 30 ms after another shows after %.1f ms" % base[3])
    for name, (first, sizes, mb, _) in results.items():
        if name == "veltrane":
            continue
        print("veltrane / %s: first screen %.2f, cursor down bytes %.2f, typed key bytes %.2f, "
              "page down bytes %.2f, memory %.2f"
              % (name, base[0] / first, base[1]["cursor down"] / max(sizes["cursor down"], 1),
                 base[1]["typed key"] / max(sizes["typed key"], 1),
                 base[1]["page down"] / max(sizes["page down"], 1), base[2] / mb))
    shutil.rmtree(work)

if __name__ == "__main__":
    main()
