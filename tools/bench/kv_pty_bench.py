#!/usr/bin/python3
"""How quickly kv's screen answers keys, measured the way a user meets it.

Installs Kolvaran onto a fresh demo drive, runs the real kv in a pseudo-terminal whose screen
is a terminal model (pyte), answers kv's start-up queries as an xterm-like terminal would and
reports, per kind of key, the time from the key to its visible effect and the bytes kv wrote
for it; the time and bytes of the first frame; the CPU kv uses over 10 s of idling; its peak
resident memory. With --peer, a peer editor (its command line, options included) gets the same editing keys on
the same file in the same terminal size, and its figures are printed beside kv's.

Run by hand, never as a test:
    /usr/bin/python3 tools/bench/kv_pty_bench.py --dist build/release/dist [--peer 'EDITOR OPTIONS']

Times are wall-clock and vary with the machine; compare runs made side by side.
"""

import argparse
import fcntl
import os
import re
import select
import shlex
import shutil
import signal
import statistics
import struct
import subprocess
import sys
import tempfile
import termios
import time

try:
    import pyte
except ImportError:
    sys.exit("kv_pty_bench: needs python3-pyte (run it with /usr/bin/python3)")

QUERY = re.compile(rb"\x1b\[(\?u|\?2026\$p|0?c|6n|5n)")
CLOCK = re.compile(r"\d[: ]\d\d[ap]m")


class PtyProgram:
    """A program on a pty of its own, its output fed to a pyte screen as it arrives."""

    def __init__(self, argv, env, cwd, columns, rows, sync_output):
        self.columns, self.rows = columns, rows
        self.sync_output = sync_output
        master, slave = os.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, 0, 0))
        self.screen = pyte.Screen(columns, rows)
        self.stream = pyte.ByteStream(self.screen)
        self.master = master
        self.bytes_read = 0
        self.tail = b""
        self.started = time.monotonic()
        self.proc = subprocess.Popen(
            argv, env=env, cwd=cwd, stdin=slave, stdout=slave, stderr=slave,
            start_new_session=True,
            preexec_fn=lambda: fcntl.ioctl(0, termios.TIOCSCTTY, 0))
        os.close(slave)

    def send(self, data):
        os.write(self.master, data)

    def display(self):
        return "\n".join(self.screen.display)

    def look(self):
        # The status bar's clock blinks once a second: it is no effect of a key.
        rows = tuple(CLOCK.sub("#", row) for row in self.screen.display)
        return (rows, self.screen.cursor.x, self.screen.cursor.y, self.screen.cursor.hidden)

    def _answer(self, query):
        if query == b"c" or query == b"0c":
            return b"\x1b[?62;22c"
        if query == b"6n":
            return b"\x1b[%d;%dR" % (self.screen.cursor.y + 1, self.screen.cursor.x + 1)
        if query == b"5n":
            return b"\x1b[0n"
        if query == b"?2026$p":
            return b"\x1b[?2026;%d$y" % (2 if self.sync_output else 0)
        return b""  # no kitty keyboard protocol: the query goes unanswered, as in xterm

    def _feed(self, data):
        # Each query is answered once the bytes before it are on the model's screen, so a
        # cursor report tells where the cursor really is.
        joined = self.tail + data
        start = len(self.tail)
        fed = 0
        for m in QUERY.finditer(joined):
            if m.end() <= start:
                continue
            upto = m.end() - start
            self.stream.feed(data[fed:upto])
            fed = upto
            reply = self._answer(m.group(1))
            if reply:
                self.send(reply)
        self.stream.feed(data[fed:])
        self.tail = joined[-12:]

    def pump(self, timeout):
        """Reads what arrives within timeout seconds; the time of the last read, or None."""
        ready, _, _ = select.select([self.master], [], [], max(0.0, timeout))
        if not ready:
            return None
        try:
            data = os.read(self.master, 65536)
        except OSError:
            return None
        now = time.monotonic()
        if not data:
            return None
        self.bytes_read += len(data)
        self._feed(data)
        return now

    def drain(self, quiet, limit=5.0):
        """Reads until nothing came for `quiet` seconds; the time of the last change."""
        deadline = time.monotonic() + limit
        last_change = None
        before = self.look()
        while time.monotonic() < deadline:
            t = self.pump(quiet)
            if t is None:
                break
            now = self.look()
            if now != before:
                last_change, before = t, now
        return last_change

    def wait_for(self, predicate, limit):
        """Reads until predicate(display) holds; the time it first held, or None."""
        deadline = time.monotonic() + limit
        if predicate(self.display()):
            return time.monotonic()
        while time.monotonic() < deadline:
            t = self.pump(deadline - time.monotonic())
            if t is not None and predicate(self.display()):
                return t
        return None

    def cpu_seconds(self):
        with open("/proc/%d/stat" % self.proc.pid) as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")

    def peak_rss_kb(self):
        with open("/proc/%d/status" % self.proc.pid) as f:
            for line in f:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1])
        return 0

    def close(self):
        if self.proc.poll() is None:
            self.proc.send_signal(signal.SIGKILL)
        self.proc.wait()
        os.close(self.master)


class Results:
    def __init__(self):
        self.rows = {}  # name -> list of (ms or None, bytes)
        self.facts = {}

    def add(self, name, ms, nbytes):
        self.rows.setdefault(name, []).append((ms, nbytes))


def timed_key(prog, results, name, keys, appears=None, quiet=0.15, limit=3.0):
    """Sends keys; with `appears`, the time until that text is on the screen, else the time of
    the last change of the screen or the cursor before it rested. The bytes are all the
    program wrote until it rested."""
    prog.drain(0.05)
    before = prog.look()
    count0 = prog.bytes_read
    t0 = time.monotonic()
    prog.send(keys)
    if appears is not None:
        shown = prog.wait_for(lambda d: appears in d, limit)
        prog.drain(quiet)
        ms = None if shown is None else (shown - t0) * 1000
    else:
        changed = prog.wait_for(lambda d: prog.look() != before, limit)
        last = prog.drain(quiet)
        end = last if last is not None else changed
        ms = None if end is None else (end - t0) * 1000
    results.add(name, ms, prog.bytes_read - count0)


def settle_gone(prog, keys, text, limit=3.0):
    prog.send(keys)
    prog.wait_for(lambda d: text not in d, limit)
    prog.drain(0.15)


def first_frame(prog, results, limit=5.0, quiet=0.3):
    first = None
    last = None
    deadline = time.monotonic() + limit
    before = prog.look()
    while time.monotonic() < deadline:
        t = prog.pump(quiet)
        if t is None:
            if first is not None:
                break
            continue
        if prog.look() != before:
            before = prog.look()
            first = first or t
            last = t
    results.facts["first output (ms)"] = "%.1f" % ((first - prog.started) * 1000) if first else "none"
    results.facts["first screen complete (ms)"] = "%.1f" % ((last - prog.started) * 1000) if last else "none"
    results.facts["first frame bytes"] = str(prog.bytes_read)
    results.facts["clock in first screen"] = "yes" if CLOCK.search(prog.screen.display[-1]) else "no"


def idle(prog, results, seconds):
    prog.drain(0.2)
    cpu0, count0, t0 = prog.cpu_seconds(), prog.bytes_read, time.monotonic()
    while time.monotonic() - t0 < seconds:
        prog.pump(t0 + seconds - time.monotonic())
    cpu = prog.cpu_seconds() - cpu0
    results.facts["idle CPU over %d s" % seconds] = "%.2f%% (%.3f s)" % (100 * cpu / seconds, cpu)
    results.facts["idle bytes over %d s" % seconds] = str(prog.bytes_read - count0)


WORDS = ("boot menu config device driver himem files buffers path prompt set temp mouse "
         "keyboard display colour entry variant link select restart shell editor window "
         "print search replace option drive home directory program batch").split()


def make_sample(path, lines):
    # Lines of varied words and lengths, the same on every run, so that a page of them has
    # little in common with the next.
    seed = 12345
    with open(path, "wb") as f:
        for i in range(1, lines + 1):
            words = ["Line", str(i)]
            for _ in range(3 + i % 9):
                seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
                words.append(WORDS[seed % len(WORDS)])
            f.write((" ".join(words) + "\r\n").encode())


def install_demo(dist, drive):
    os.makedirs(os.path.join(drive, "DOS"))
    with open(os.path.join(drive, "AUTOEXEC.BAT"), "wb") as f:
        f.write(b"@ECHO OFF\r\nPROMPT $P$G\r\nPATH C:\\DOS;C:\\\r\n")
    with open(os.path.join(drive, "CONFIG.SYS"), "wb") as f:
        f.write(b"FILES=30\r\nBUFFERS=20\r\n")
    env = dict(os.environ, KOLVARAN_DRIVE_C=drive, KOLVARAN_RESTART="true")
    r = subprocess.run(["./install"], cwd=dist, input=b"\n\n\ny\n", env=env,
                       stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    if r.returncode != 0 or not os.path.exists(os.path.join(drive, "KOLVARAN", "kv")):
        sys.exit("kv_pty_bench: install failed: " + r.stderr.decode(errors="replace"))


def terminal_env(drive):
    env = {k: v for k, v in os.environ.items() if not k.startswith("KOLVARAN_")}
    env.update(TERM="xterm-256color", LANG="C.UTF-8", LC_ALL="C.UTF-8", KOLVARAN_DRIVE_C=drive)
    env.pop("TMUX", None)
    return env


def edit_keys(prog, results, reps):
    for _ in range(reps):
        timed_key(prog, results, "typed character", b"x")
    for _ in range(reps):
        timed_key(prog, results, "Down", b"\x1b[B")
    for _ in range(min(reps, 5)):
        timed_key(prog, results, "PgDn", b"\x1b[6~")


def run_kv(args, drive, results):
    prog = PtyProgram([os.path.join(drive, "KOLVARAN", "kv")], terminal_env(drive), drive,
                      args.columns, args.rows, args.sync)
    try:
        first_frame(prog, results)
        settle_gone(prog, b"\x1b", "Run A Program")
        reps = args.repeat

        def dialogs(suffix):
            # (menu, its item, the step's name, the item's key, what the dialog shows)
            for menu, item, name, key, shown in (
                (b"\x1bf", "Open...", "File Open", b"o", "Open File"),
                (b"\x1bo", "Display...", "Display", b"d", "Texture"),
                (b"\x1bh", "About...", "About", b"a", "About Kolvaran"),
            ):
                for _ in range(reps):
                    prog.send(menu)
                    prog.wait_for(lambda d, item=item: item in d, 3)
                    prog.drain(0.1)
                    timed_key(prog, results, name + suffix, key, appears=shown)
                    settle_gone(prog, b"\x1b", shown)
            for _ in range(reps):
                timed_key(prog, results, "exit question" + suffix, b"\x1bx", appears="Exit Kolvaran?")
                settle_gone(prog, b"n", "Exit Kolvaran?")

        dialogs("")
        # The sample file in an editor window.
        prog.send(b"\x1bf")
        prog.wait_for(lambda d: "Open..." in d, 3)
        prog.send(b"o")
        prog.wait_for(lambda d: "Open File" in d, 3)
        prog.drain(0.1)
        prog.send(b"SAMPLE.TXT\r")
        if prog.wait_for(lambda d: "Line 1 " in d, 3) is None:
            sys.exit("kv_pty_bench: kv did not open the sample file")
        prog.drain(0.2)
        edit_keys(prog, results, reps)
        idle(prog, results, args.idle)
        # The status bar off (Options, Display, Status bar), then the dialogs again.
        prog.send(b"\x1bo")
        prog.wait_for(lambda d: "Display..." in d, 3)
        prog.send(b"d")
        prog.wait_for(lambda d: "Texture" in d, 3)
        prog.drain(0.1)
        for key in (b"\t", b"\t", b" "):  # to Status bar, which Space clears
            prog.send(key)
            prog.drain(0.2)
        settle_gone(prog, b"\r", "Texture")
        if "F1 Help" in prog.screen.display[-1]:
            results.facts["status bar off"] = "failed: the status bar still shows"
        dialogs(" (no status bar)")
        results.facts["peak RSS (KB)"] = str(prog.peak_rss_kb())
    finally:
        prog.close()


def run_peer(args, drive, results):
    words = shlex.split(args.peer)
    editor = shutil.which(words[0]) if words else None
    if editor is None:
        print("kv_pty_bench: %s is not installed; no peer run" % args.peer, file=sys.stderr)
        return False
    # The options, such as one that keeps the user's own start-up file out of the run.
    argv = [editor] + words[1:] + ["SAMPLE.TXT"]
    prog = PtyProgram(argv, terminal_env(drive), drive, args.columns, args.rows, args.sync)
    try:
        first_frame(prog, results)
        edit_keys(prog, results, args.repeat)
        idle(prog, results, args.idle)
        results.facts["peak RSS (KB)"] = str(prog.peak_rss_kb())
    finally:
        prog.close()
    return True


def summary(samples):
    times = [ms for ms, _ in samples if ms is not None]
    never = len(samples) - len(times)
    sizes = sorted(b for _, b in samples)
    if times:
        t = "%7.1f %7.1f %7.1f" % (min(times), statistics.median(times), max(times))
    else:
        t = "%7s %7s %7s" % ("-", "-", "-")
    return "%s  %5s  %5d %5d %5d" % (t, never or "", sizes[0], int(statistics.median(sizes)), sizes[-1])


def report(title, results):
    print("== %s" % title)
    print("%-30s %7s %7s %7s  %5s  %5s %5s %5s" % ("key", "min ms", "med ms", "max ms", "never",
                                                   "min B", "med B", "max B"))
    for name, samples in results.rows.items():
        print("%-30s %s" % (name, summary(samples)))
    for name, value in results.facts.items():
        print("%-30s %s" % (name, value))
    print()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--dist", required=True, help="the dist folder of a kv build")
    parser.add_argument("--peer", default=None, metavar="'EDITOR OPTIONS'",
                        help="also run this editor, with its options, on the same keys")
    parser.add_argument("--columns", type=int, default=80)
    parser.add_argument("--rows", type=int, default=25)
    parser.add_argument("--repeat", type=int, default=10, help="samples per key")
    parser.add_argument("--idle", type=int, default=10, help="seconds of idling measured")
    parser.add_argument("--lines", type=int, default=200, help="lines of the sample file")
    parser.add_argument("--sync", action="store_true",
                        help="the terminal claims synchronized output (mode 2026)")
    args = parser.parse_args()

    work = tempfile.mkdtemp(prefix="kvbench-")
    try:
        drive = os.path.join(work, "drive_c")
        install_demo(os.path.abspath(args.dist), drive)
        make_sample(os.path.join(drive, "SAMPLE.TXT"), args.lines)
        kv = Results()
        run_kv(args, drive, kv)
        report("kv (%dx%d)" % (args.columns, args.rows), kv)
        if args.peer:
            make_sample(os.path.join(drive, "SAMPLE.TXT"), args.lines)
            peer = Results()
            if run_peer(args, drive, peer):
                report("%s (%dx%d)" % (args.peer, args.columns, args.rows), peer)
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
