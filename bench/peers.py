#!/usr/bin/env python3
"""Side-by-side figures for Veltrane and its peers at a terminal.

For each editor found (veltrane, vim, nano) on the same file, in a pseudo
terminal of 80 x 25 with TERM=xterm-256color:
  - first screen: milliseconds from the start until the file's text is drawn
  - bytes sent to the terminal for one cursor move down and for one typed
    character, once the screen has settled
  - maximum resident memory in MB
and `cp` of the same file for a time baseline. Prints figures and ratios.
"""
import fcntl, os, pty, select, shutil, struct, subprocess, sys, tempfile, termios, time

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

def run(argv, marker, keys_after, keys_first=b"", cwd=None):
    """keys_first: (screen marker, keys) typed once that screen is drawn."""
    pid, fd = pty.fork()
    if pid == 0:
        if cwd:
            os.chdir(cwd)  # the editor's files (its checkpoint) stay in the work folder
        env = dict(os.environ, TERM="xterm-256color", LANG="C.UTF-8", LC_ALL="C.UTF-8")
        os.execvpe(argv[0], argv, env)
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    start = time.monotonic()
    seen = b""
    if keys_first:
        _, seen = wait_for(fd, keys_first[0], seen, start)
        os.write(fd, keys_first[1])
        seen = b""
    first, seen = wait_for(fd, marker, seen, start)
    settle(fd)
    sizes = []
    for key in keys_after:
        os.write(fd, key)
        sizes.append(len(settle(fd)))
    peak_kb = 0
    with open("/proc/%d/status" % pid) as status:
        for line in status:
            if line.startswith("VmHWM:"):
                peak_kb = int(line.split()[1])
    os.kill(pid, 9)
    os.waitpid(pid, 0)
    os.close(fd)
    return first, sizes, peak_kb / 1024.0

def main():
    veltrane = sys.argv[1] if len(sys.argv) > 1 else "build/veltrane"
    work = tempfile.mkdtemp()
    path = os.path.join(work, "sample.txt")
    with open(path, "w") as f:
        for i in range(20000):
            f.write("Line %05d of the sample text, some words to fill it out a bit.\n" % i)
    marker = b"Line 00001"
    f9 = subprocess.run(["tput", "-T", "xterm-256color", "kf9"], capture_output=True).stdout or b"\x1b[20~"
    # Veltrane's first screen is its options screen; the file's text follows
    # Enter, Enter and F9, typed as soon as the options screen is drawn.
    editors = [("veltrane", [veltrane, "--no-logo", path], b"Primary Options", b""),
               ("veltrane-text", [veltrane, "--no-logo", path], marker, (b"Primary Options", b"\r\r" + f9))]
    if shutil.which("vim"):
        editors.append(("vim", ["vim", "-u", "NONE", "-N", "-n", path], marker, b""))
    if shutil.which("nano"):
        editors.append(("nano", ["nano", "--ignorercfiles", path], marker, b""))
    t = time.monotonic()
    shutil.copy(path, path + ".copy")
    cp_ms = (time.monotonic() - t) * 1000
    # The key as the terminal sends it in keypad mode, from its terminfo entry.
    down = subprocess.run(["tput", "-T", "xterm-256color", "kcud1"], capture_output=True).stdout or b"\x1bOB"
    typed = b"x"
    results = {}
    for name, argv, wanted, first_keys in editors:
        firsts = []
        sizes = None
        # The first key may clear a start-up message; the second move and the
        # typed key are the ones counted.
        for _ in range(5):
            first, run_sizes, mb = run(argv, wanted, [down, down, typed], first_keys, work)
            if first is not None:
                firsts.append(first)
                sizes = run_sizes
        firsts.sort()
        first = firsts[len(firsts) // 2] if firsts else float("nan")
        results[name] = (first, sizes[1:], mb)
    print("file: %d bytes, 20000 lines; cp of it: %.2f ms" % (os.path.getsize(path), cp_ms))
    print("%-13s %14s %16s %14s %10s" % ("editor", "first screen", "bytes/cursor move", "bytes/typed key", "peak MB"))
    for name, (first, sizes, mb) in results.items():
        print("%-13s %11.1f ms %16d %14d %10.1f" % (name, first, sizes[0], sizes[1], mb))
    base = results["veltrane-text"]
    for name, (first, sizes, mb) in results.items():
        if name.startswith("veltrane"):
            continue
        print("veltrane (file text) / %s: first screen %.2f, cursor move bytes %.2f, typed key bytes %.2f, memory %.2f"
              % (name, base[0] / first, base[1][0] / max(sizes[0], 1), base[1][1] / max(sizes[1], 1), base[2] / mb))
    shutil.rmtree(work)

if __name__ == "__main__":
    main()
