#!/usr/bin/env python3
"""What passing a compile's output through Kestrova costs, against the same
output written straight to the terminal. A report, never a test.

  bench/pass_through.py KESTROVA STAND_IN_DIR [ROUNDS]

STAND_IN_DIR holds the stand-in adb of the tests (build/release/tests/
fake-adb-bin, built with -DKESTROVA_TESTS=ON). Both ways run in a
pseudo-terminal whose output this script reads as a terminal would:
  - straight: `sh -c "adb shell < Everything.txt"`, the command line
    Kestrova hands to the command interpreter;
  - through Kestrova: choice 2, then Enter, then the end of input.

Figures:
  - CPU time (user + system of the process and everything it waited for)
    over 100,000 "N/M: PKG" lines, median of ROUNDS (default 5), the two ways
    alternating; Kestrova's own start, menu and end are measured apart with a
    3-line compile. Target: under 2 % more.
  - latency a line gains on its way: the stand-in writes a line every 2 ms
    with the monotonic clock in the package name; the time until this script
    reads it from the terminal, median and 99th percentile. Target: the
    added median under 1 ms.
"""

import os
import pty
import re
import select
import statistics
import sys
import tempfile
import time

LINES = 100_000
LATENCY_LINES = 500
LATENCY_GAP_MS = 2
STAMP = re.compile(rb"stamp\.t(\d+)")
CPU_TARGET = 0.02
LATENCY_TARGET_MS = 1.0


def run_in_terminal(argv, env, cwd, stdin_path, on_output=lambda chunk, now: None):
    """Runs argv with its output on a pseudo-terminal, reading everything it
    writes; the CPU seconds of the process and of all it waited for."""
    pid, fd = pty.fork()
    if pid == 0:
        try:
            os.chdir(cwd)
            stdin = os.open(stdin_path, os.O_RDONLY)
            os.dup2(stdin, 0)
            os.execve(argv[0], argv, env)
        finally:
            os._exit(127)
    while True:
        select.select([fd], [], [])
        try:
            chunk = os.read(fd, 65536)
        except OSError:  # EIO: every writer has closed the terminal
            break
        if not chunk:
            break
        on_output(chunk, time.monotonic_ns())
    os.close(fd)
    _, status, usage = os.wait4(pid, 0)
    if os.waitstatus_to_exitcode(status) != 0:
        raise RuntimeError(f"{argv[-1]} ended with status {os.waitstatus_to_exitcode(status)}")
    return usage.ru_utime + usage.ru_stime


class Bench:
    def __init__(self, kestrova, stand_in_dir, scratch):
        self.kestrova = kestrova
        self.scratch = scratch
        self.work = os.path.join(scratch, "work")
        os.mkdir(self.work)
        with open(os.path.join(self.work, "Everything.txt"), "w") as script:
            script.write("cmd package compile -m everything -f -a")
        # Choice 2, Enter after the verdict, then the end of input.
        self.input = os.path.join(scratch, "input")
        with open(self.input, "w") as typed:
            typed.write("2\n\n")
        self.env = {"PATH": f"{stand_in_dir}:/usr/bin:/bin", "HOME": scratch, "LANG": "C.UTF-8", "TERM": "xterm",
                    "FAKE_ADB_FORM": "pm"}

    def run(self, through_kestrova, on_output=lambda chunk, now: None, **stand_in):
        env = {**self.env, **stand_in}
        argv = [self.kestrova] if through_kestrova else ["/bin/sh", "-c", "adb shell < Everything.txt"]
        return run_in_terminal(argv, env, self.work, self.input, on_output)

    def cpu(self, rounds):
        """Median CPU seconds: straight, through Kestrova, Kestrova on 3 lines."""
        straight, through, fixed = [], [], []
        many = {"FAKE_ADB_PACKAGE_COUNT": str(LINES)}
        for _ in range(rounds):
            straight.append(self.run(False, **many))
            through.append(self.run(True, **many))
            fixed.append(self.run(True))
        return statistics.median(straight), statistics.median(through), statistics.median(fixed)

    def latency(self, through_kestrova):
        """Milliseconds from the stand-in's write to this script's read, per line."""
        delays = []

        def read(chunk, now):
            delays.extend((now - int(stamp)) / 1e6 for stamp in STAMP.findall(chunk))

        self.run(through_kestrova, read, FAKE_ADB_PACKAGE_COUNT=str(LATENCY_LINES), FAKE_ADB_STAMP_NAMES="1",
                 FAKE_ADB_DELAY_MS=str(LATENCY_GAP_MS))
        if len(delays) != LATENCY_LINES:
            raise RuntimeError(f"{len(delays)} stamped lines read instead of {LATENCY_LINES}")
        return delays


def percentile(values, share):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(share * len(ordered)))]


def row(what, value, target="", met=""):
    print(f"{what:<44} {value:<34} {target:<14} {met}")


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    kestrova, stand_in_dir = (os.path.realpath(path) for path in sys.argv[1:3])
    rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 5
    with tempfile.TemporaryDirectory() as scratch:
        bench = Bench(kestrova, stand_in_dir, scratch)
        straight, through, fixed = bench.cpu(rounds)
        latency_straight = bench.latency(False)
        latency_through = bench.latency(True)

    added = (through - straight) / straight
    added_net = (through - fixed - straight) / straight
    added_ms = statistics.median(latency_through) - statistics.median(latency_straight)
    print(f"\nPass-through of the compile's output: {LINES} lines, median of {rounds} rounds; "
          f"load average {os.getloadavg()[0]:.2f}")
    row("what", "figure", "target", "met")
    row("CPU, straight to the terminal", f"{straight * 1e3:.1f} ms")
    row("CPU, through Kestrova (choice 2)", f"{through * 1e3:.1f} ms")
    row("  more than straight", f"{added * 100:+.2f} %", f"under {CPU_TARGET * 100:.0f} %",
        "yes" if added < CPU_TARGET else "NO")
    row("  less a 3-line compile through Kestrova", f"{added_net * 100:+.2f} % ({fixed * 1e3:.1f} ms)")
    row(f"latency of a line, straight ({LATENCY_LINES} lines)",
        f"{statistics.median(latency_straight):.3f} ms (p99 {percentile(latency_straight, 0.99):.3f})")
    row("latency of a line, through Kestrova",
        f"{statistics.median(latency_through):.3f} ms (p99 {percentile(latency_through, 0.99):.3f})")
    row("  added by the pass-through (medians)", f"{added_ms:+.3f} ms", f"under {LATENCY_TARGET_MS:g} ms",
        "yes" if added_ms < LATENCY_TARGET_MS else "NO")


if __name__ == "__main__":
    main()
