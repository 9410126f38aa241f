#!/usr/bin/env python3
"""What compiling only what was lost saves: a report, never a test.

  bench/compile_lost.py KESTROVA STAND_IN_DIR [ROUNDS]

STAND_IN_DIR holds the stand-in adb of the tests (build/release/tests/
fake-adb-bin, built with -DKESTROVA_TESTS=ON), here as a phone of 212 apps
that takes LINE_GAP_MS for each app it compiles. Three runs of choice 3
(Speed), each timed from the choice to "编译完成!!":
  - a first compile: no app holds one, every app is compiled;
  - 180 apps hold Speed, 16 were updated and 16 set back by a system
    update: R, only the 32 lost ones, one app at a time;
  - the same phone: A, every app again.
The phone's own time is what a compile costs: the figure to read is how the
second run's time stands to the first's, against 32/212. Median of ROUNDS
(default 3). Where the build offers no R before the compile, the second
run is said to have compiled everything.
"""

import os
import statistics
import sys
import tempfile
import time

from many_phones import DONE, MENU_END, PRESS_ENTER, Terminal

APPS = 212
HELD = 180
UPDATED = 16
SYSTEM_UPDATED = APPS - HELD - UPDATED
LINE_GAP_MS = 20
COMPILING = "编译中, 请耐心等待....".encode()
ONLY_LOST = "输入 R 并按 Enter".encode()


def timed_compile(kestrova, env, scratch, stand_in, letter):
    """Seconds from choice 3 to the compile's result, and whether `letter`
    was offered before the compile (and typed)."""
    record = tempfile.mkdtemp(dir=scratch)
    terminal = Terminal([kestrova], {**env, **stand_in, "FAKE_ADB_RECORD": record}, scratch)
    terminal.wait_for(MENU_END)
    start = len(terminal.output)
    terminal.type(b"3\n")
    began = time.monotonic()
    offered = False
    if letter:
        deadline = time.monotonic() + 60
        while COMPILING not in terminal.output[start:] and ONLY_LOST not in terminal.output[start:]:
            if not terminal.read(deadline - time.monotonic()):
                raise RuntimeError("neither the compile nor its offers came")
        offered = ONLY_LOST in terminal.output[start:]
        if offered:
            terminal.type(letter + b"\n")
    terminal.wait_for(DONE, PRESS_ENTER, after=start)
    took = time.monotonic() - began
    terminal.end()
    return took, offered


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    kestrova, stand_in_dir = (os.path.realpath(path) for path in sys.argv[1:3])
    rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 3
    phone = {"FAKE_ADB_PACKAGE_COUNT": str(APPS), "FAKE_ADB_DELAY_MS": str(LINE_GAP_MS), "FAKE_ADB_ANDROID": "12"}
    kept = {**phone, "FAKE_ADB_HELD": f"speed:{HELD}", "FAKE_ADB_UPDATED": str(UPDATED),
            "FAKE_ADB_SYSTEM_UPDATED": str(SYSTEM_UPDATED)}
    runs = [("first compile, every app", phone, None), (f"only the {APPS - HELD} lost (R)", kept, b"R"),
            ("every app again (A)", kept, b"A")]
    with tempfile.TemporaryDirectory() as scratch:
        env = {"PATH": f"{stand_in_dir}:/usr/bin:/bin", "HOME": scratch, "LANG": "C.UTF-8", "TERM": "xterm"}
        figures = {name: [] for name, _, _ in runs}
        offered = {}
        for _ in range(rounds):
            for name, stand_in, letter in runs:
                took, offered[name] = timed_compile(kestrova, env, scratch, stand_in, letter)
                figures[name].append(took)
    first = statistics.median(figures[runs[0][0]])
    print(f"\nCompiling what was lost: {APPS} apps, {APPS - HELD} of them lost, {LINE_GAP_MS} ms an app; "
          f"choice 3 to the result, median of {rounds} rounds; load average {os.getloadavg()[0]:.2f}")
    for name, _, letter in runs:
        values = figures[name]
        said = "" if not letter or offered[name] else " (not offered: every app compiled)"
        print(f"{name + said:<64} {statistics.median(values):.2f} s ({min(values):.2f}-{max(values):.2f}), "
              f"{statistics.median(values) / first:.2f} of a first compile")
    print(f"{'  the lost apps of all':<64} {(APPS - HELD) / APPS:.2f}")


if __name__ == "__main__":
    main()
