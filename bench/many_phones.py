#!/usr/bin/env python3
"""What each phone costs Kestrova itself when many compile at once. A report,
never a test.

  bench/many_phones.py KESTROVA STAND_IN_DIR [ROUNDS]

STAND_IN_DIR holds the stand-in adb of the tests (build/release/tests/
fake-adb-bin, built with -DKESTROVA_TESTS=ON), here as 1, 32 and 128 ready
phones of 40 apps each, every phone writing a line every 20 ms:
choice 2, then A (all phones at once) where there are several. Once the
result waits for Enter, the CPU time of Kestrova's own process (all its
threads, none of the processes it started: they are adb's cost, not ours)
is read from the kernel's clock of that process, then Enter and the end of
input end the run. Figure: that time divided by the phones, median of ROUNDS
(default 3). What one phone costs should not grow with the phones beside it:
the start and the menu are shared, so it rather falls.
"""

import os
import pty
import select
import statistics
import sys
import tempfile
import time

PHONE_COUNTS = (1, 32, 128)
APPS = 40
# Between two lines of a phone. Started one after another, the phones drift
# apart over this gap, so their lines come one by one, as from real phones,
# mostly a wake-up each (at 5 ms, lines of many phones come together and a
# wake-up's cost is shared among them).
LINE_GAP_MS = 20
PRESS_ENTER = "按 Enter 键以继续.".encode()
DONE = "编译完成!!".encode()
MENU_END = b"( 1 / 2 / 3 / 4 / 5 )"
ALL_PHONES_QUESTION = "输入 A 编译全部手机".encode()
WAIT_LIMIT_S = 120


def process_cpu_seconds(pid):
    """The CPU time of process `pid`, all its threads, ended ones too: its
    clock as clock_getcpuclockid names it (CPUCLOCK_SCHED of the process)."""
    return time.clock_gettime(((~pid) << 3) | 2)


class Terminal:
    """Kestrova in a pseudo-terminal, its output read as a terminal would."""

    def __init__(self, argv, env, cwd):
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            try:
                os.chdir(cwd)
                os.execve(argv[0], argv, env)
            finally:
                os._exit(127)
        self.output = b""

    def wait_for(self, *texts, after=0):
        """Reads until each of `texts`, in order, has come after `after`;
        where the last one ends."""
        deadline = time.monotonic() + WAIT_LIMIT_S
        while True:
            at = after
            for text in texts:
                at = self.output.find(text, at)
                if at < 0:
                    break
                at += len(text)
            if at >= 0:
                return at
            if not self.read(deadline - time.monotonic()):
                raise RuntimeError(f"no {texts[-1].decode()!r} in Kestrova's output")

    def read(self, timeout):
        if timeout <= 0 or not select.select([self.fd], [], [], timeout)[0]:
            return False
        try:
            chunk = os.read(self.fd, 65536)
        except OSError:  # EIO: Kestrova has ended
            return False
        self.output += chunk
        return bool(chunk)

    def type(self, text):
        """Types `text` once Kestrova waits for it: what comes while it still
        runs a command is dropped, as a key pressed meanwhile is."""
        self.idle_cpu_seconds()
        os.write(self.fd, text)

    def idle_cpu_seconds(self):
        """Kestrova's CPU time once it has stopped using any: it waits for
        the user, the last of its output read."""
        cpu = process_cpu_seconds(self.pid)
        while True:
            self.read(0.05)
            now = process_cpu_seconds(self.pid)
            if now - cpu < 1e-4:
                return now
            cpu = now

    def end(self):
        """Enter, then the end of input; Kestrova ends at the menu."""
        self.type(b"\n")
        self.wait_for(MENU_END, after=len(self.output))
        self.type(b"\x04")
        deadline = time.monotonic() + WAIT_LIMIT_S
        while self.read(deadline - time.monotonic()):
            pass
        os.close(self.fd)
        _, status = os.waitpid(self.pid, 0)
        if os.waitstatus_to_exitcode(status) != 0:
            raise RuntimeError(f"Kestrova ended with status {os.waitstatus_to_exitcode(status)}")


def compile_cpu_seconds(kestrova, env, cwd, phones):
    """Kestrova's own CPU time from its start to the result of a compile on
    all `phones` at once."""
    serials = [f"FAKE{number:04d}" for number in range(1, phones + 1)]
    stand_in = {"FAKE_ADB_PACKAGE_COUNT": str(APPS), "FAKE_ADB_DELAY_MS": str(LINE_GAP_MS)}
    if phones > 1:
        stand_in["FAKE_ADB_PHONES"] = ";".join(f"device,Pixel_7,{serial}" for serial in serials)
    terminal = Terminal([kestrova], {**env, **stand_in}, cwd)
    terminal.wait_for(MENU_END)
    terminal.type(b"2\n")
    if phones > 1:
        terminal.wait_for(ALL_PHONES_QUESTION)
        terminal.type(b"A\n")
    terminal.wait_for(DONE, PRESS_ENTER)
    cpu = terminal.idle_cpu_seconds()
    terminal.end()
    return cpu


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    kestrova, stand_in_dir = (os.path.realpath(path) for path in sys.argv[1:3])
    rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 3
    with tempfile.TemporaryDirectory() as scratch:
        env = {"PATH": f"{stand_in_dir}:/usr/bin:/bin", "HOME": scratch, "LANG": "C.UTF-8", "TERM": "xterm",
               "FAKE_ADB_FORM": "pm"}
        figures = {phones: [] for phones in PHONE_COUNTS}
        for _ in range(rounds):
            for phones in PHONE_COUNTS:
                figures[phones].append(compile_cpu_seconds(kestrova, env, scratch, phones) / phones)
    print(f"\nMany phones at once: {APPS} apps each, a line every {LINE_GAP_MS} ms; Kestrova's own CPU "
          f"(not adb's) from its start to the result, per phone, median of {rounds} rounds; "
          f"load average {os.getloadavg()[0]:.2f}")
    for phones in PHONE_COUNTS:
        values = figures[phones]
        print(f"{f'CPU per phone, {phones} phones':<64} {statistics.median(values) * 1e3:.2f} ms "
              f"({min(values) * 1e3:.2f}-{max(values) * 1e3:.2f})")


if __name__ == "__main__":
    main()
