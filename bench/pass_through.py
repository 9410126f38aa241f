#!/usr/bin/env python3
"""What passing a compile's output through Kestrova costs, against the same
output written straight to the terminal. A report, never a test.

  bench/pass_through.py KESTROVA STAND_IN_DIR [ROUNDS]

STAND_IN_DIR holds the stand-in adb of the tests (build/release/tests/
fake-adb-bin, built with -DKESTROVA_TESTS=ON). Every way runs in a
pseudo-terminal whose output this script reads as a terminal would:
  - straight: `sh -c "adb shell < Everything.txt"`, the command line
    Kestrova hands to the command interpreter, writing to the terminal;
  - through a pipe reader: the same into `cat`, which writes to the terminal:
    what one more pipe hop costs at least;
  - through Kestrova: choice 2, then Enter, then the end of input.

Figures:
  - CPU time (user + system of the process and everything it waited for)
    over 100,000 "N/M: PKG" lines (about 3 MB) with real-looking package
    names, full of the "k" that starts the end marker, median of ROUNDS
    (default 31), the ways alternating, every way on one processor. The
    stand-in writes the lines in 64 KiB chunks each way, so the terminal
    gets the same writes whichever way they come (a
    reader of a pipe gets what a writer wrote, up to the pipe's 64 KiB).
    What each way costs besides the lines (its start, Kestrova's menu, its
    phone list and end) is measured with a 3-line compile and taken off.
    Target: the lines cost at most 20 % more CPU through Kestrova than
    through the bare pipe reader, which only copies them on.
    Beside it, the instructions Kestrova itself runs a line (valgrind), a
    figure that a busy machine does not move.
  - latency a line gains on its way: the stand-in writes a line every 2 ms
    with the monotonic clock in the package name; the time until this script
    reads it from the terminal, median and 99th percentile. Target: the
    added median under 1 ms.
"""

import os
import pty
import re
import select
import shutil
import statistics
import sys
import tempfile
import time

LINES = 100_000
# The command lines of each way, given Kestrova.
STRAIGHT_COMMAND = "adb shell < Everything.txt"
WAYS = {
    "straight": lambda kestrova: ["/bin/sh", "-c", STRAIGHT_COMMAND],
    "pipe reader": lambda kestrova: ["/bin/sh", "-c", STRAIGHT_COMMAND + " | cat"],
    "Kestrova": lambda kestrova: [kestrova],
}
LATENCY_LINES = 500
LATENCY_GAP_MS = 2
STAMP = re.compile(rb"stamp\.t(\d+)")
CPU_TARGET = 0.20
# Names as phones print them; numbered so that each app is a new one.
PACKAGES = ("com.android.packageinstaller", "com.kakao.talk", "com.google.android.keep", "com.android.keychain",
            "com.kakaobank.channel", "com.samsung.android.kidsinstaller", "com.android.bookmarkprovider",
            "com.kt.olleh.storefront", "com.skt.skaf.OA00018282", "com.android.backupconfirm")
LATENCY_TARGET_MS = 1.0


def run_in_terminal(argv, env, cwd, stdin_path, on_output=lambda chunk, now: None):
    """Runs argv with its output on a pseudo-terminal, reading everything it
    writes; the CPU seconds of the process and of all it waited for, and
    their page faults (a first touch of memory: on a virtual machine one can
    cost as much as a hundred lines' reading)."""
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
    return usage.ru_utime + usage.ru_stime, usage.ru_minflt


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
        # The many lines, written out after the first app's line.
        self.lines_file = os.path.join(scratch, "lines")
        with open(self.lines_file, "w") as lines:
            lines.writelines(f"{index}/{LINES}: {PACKAGES[index % len(PACKAGES)]}{index}\n"
                             for index in range(1, LINES + 1))

    def run(self, way, on_output=lambda chunk, now: None, **stand_in):
        env = {**self.env, **stand_in}
        return run_in_terminal(WAYS[way](self.kestrova), env, self.work, self.input, on_output)

    def cpu(self, rounds):
        """Median CPU seconds and page faults of each way: with the many
        lines, and with 3."""
        many = {"FAKE_ADB_OUTPUT_FILE": self.lines_file}
        figures = {(way, size): [] for way in WAYS for size in ("many", "few")}
        for _ in range(rounds):
            for way in WAYS:
                figures[way, "many"].append(self.run(way, **many))
                figures[way, "few"].append(self.run(way))
        return ({key: statistics.median(cpu for cpu, _ in values) for key, values in figures.items()},
                {key: statistics.median(faults for _, faults in values) for key, values in figures.items()})

    def instructions(self, **stand_in):
        """Instructions Kestrova itself runs (not the stand-in), counted by
        valgrind: the same however busy the machine is. None without valgrind."""
        valgrind = shutil.which("valgrind")
        if not valgrind:
            return None
        log = os.path.join(self.scratch, "valgrind.log")
        argv = [valgrind, "--tool=callgrind", "--callgrind-out-file=/dev/null", f"--log-file={log}", self.kestrova]
        run_in_terminal(argv, {**self.env, **stand_in}, self.work, self.input)
        with open(log) as report:
            return int(re.search(r"Collected : (\d+)", report.read()).group(1))

    def latency(self, way):
        """Milliseconds from the stand-in's write to this script's read, per line."""
        delays = []

        def read(chunk, now):
            delays.extend((now - int(stamp)) / 1e6 for stamp in STAMP.findall(chunk))

        self.run(way, read, FAKE_ADB_PACKAGE_COUNT=str(LATENCY_LINES), FAKE_ADB_STAMP_NAMES="1",
                 FAKE_ADB_DELAY_MS=str(LATENCY_GAP_MS))
        if len(delays) != LATENCY_LINES:
            raise RuntimeError(f"{len(delays)} stamped lines read instead of {LATENCY_LINES}")
        return delays


def percentile(values, share):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(share * len(ordered)))]


def row(what, value, target="", met=""):
    print(f"{what:<64} {value:<34} {target:<14} {met}")


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    kestrova, stand_in_dir = (os.path.realpath(path) for path in sys.argv[1:3])
    rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 31
    # Every way on one processor, this script's reading of the terminal too:
    # with two, where the writer and the reader of each pipe happen to run
    # changed the cost of every handover between them by more than the
    # reading costs, from round to round.
    os.sched_setaffinity(0, {max(os.sched_getaffinity(0))})
    with tempfile.TemporaryDirectory() as scratch:
        bench = Bench(kestrova, stand_in_dir, scratch)
        cpu, faults = bench.cpu(rounds)
        latency_straight = bench.latency("straight")
        latency_through = bench.latency("Kestrova")
        instructions_many = bench.instructions(FAKE_ADB_OUTPUT_FILE=bench.lines_file)
        instructions_few = bench.instructions()

    # Each way's cost of the lines alone: its run less its 3-line run.
    lines_cost = {way: cpu[way, "many"] - cpu[way, "few"] for way in WAYS}
    added = lines_cost["Kestrova"] - lines_cost["straight"]
    share = added / cpu["straight", "many"]
    hop = lines_cost["pipe reader"] - lines_cost["straight"]
    over_pipe = lines_cost["Kestrova"] / lines_cost["pipe reader"] - 1
    added_latency = statistics.median(latency_through) - statistics.median(latency_straight)
    print(f"\nPass-through of the compile's output: {LINES} lines in 64 KiB writes, median of {rounds} rounds "
          f"on one processor; load average {os.getloadavg()[0]:.2f}")
    row("what", "figure", "target", "met")
    for way in WAYS:
        row(f"CPU, {way}", f"{cpu[way, 'many'] * 1e3:.1f} ms (3 lines: {cpu[way, 'few'] * 1e3:.1f} ms)")
    row("  the lines through Kestrova, more than through the pipe reader",
        f"{(lines_cost['Kestrova'] - lines_cost['pipe reader']) * 1e3:+.2f} ms ({over_pipe * 100:+.2f} %)",
        f"at most {CPU_TARGET * 100:.0f} %", "yes" if over_pipe <= CPU_TARGET else "NO")
    row("  the lines through Kestrova, more than straight", f"{added * 1e3:+.2f} ms ({share * 100:+.2f} %)")
    hop_share = hop / cpu["straight", "many"]
    own_cost = cpu["Kestrova", "few"] - cpu["straight", "few"]
    row("  the lines through a pipe reader, more", f"{hop * 1e3:+.2f} ms ({hop_share * 100:+.2f} %)")
    if instructions_many is not None:
        row("  Kestrova's own instructions a line (valgrind; steady)",
            f"{(instructions_many - instructions_few) / LINES:.0f}")
    lines_faults = {way: faults[way, "many"] - faults[way, "few"] for way in WAYS}
    row("  page faults for the lines, through Kestrova / the pipe reader",
        f"{lines_faults['Kestrova']:+.0f} / {lines_faults['pipe reader']:+.0f}")
    row("  Kestrova's start, menu, phone list, end", f"{own_cost * 1e3:+.2f} ms")
    row(f"latency of a line, straight ({LATENCY_LINES} lines)",
        f"{statistics.median(latency_straight):.3f} ms (p99 {percentile(latency_straight, 0.99):.3f})")
    row("latency of a line, through Kestrova",
        f"{statistics.median(latency_through):.3f} ms (p99 {percentile(latency_through, 0.99):.3f})")
    row("  added by the pass-through (medians)", f"{added_latency:+.3f} ms", f"under {LATENCY_TARGET_MS:g} ms",
        "yes" if added_latency < LATENCY_TARGET_MS else "NO")


if __name__ == "__main__":
    main()
