"""What Wine is doing when a program's first screen is late: every process
of that start (the pane's own, and the Windows processes the program
started, which Wine detaches from the pane), the state of each on Linux, and
the backtrace of every thread as Wine's debugger sees it. Printed once, on
the test's output, while the wait goes on; and when a later wait
runs out of time, before the test fails."""

import os
import re
import struct
import subprocess
import threading
import time

# Wine has shown the first screen within 3 s with 15 starts at once on a
# loaded machine; later than this, something is stuck rather than slow.
LATE_AFTER = 30.0
# A debugger that does not finish in this time is stuck itself.
TOOL_TIMEOUT = 90.0
# The variable that marks the processes of one start: Wine hands a Windows
# program's environment on to every process it starts, and each of them is
# a Linux process with that environment.
MARKER = "KESTROVA_E2E_PANE"
# A 64-bit TEB: NtTib.Self, ClientId.UniqueProcess. x86-64 Wine puts the
# first thread's TEB in the low 2 GiB.
TEB_SELF, TEB_PROCESS_ID = 0x30, 0x40
TEB_AREA_END = 0x80000000


def _read(path):
    try:
        with open(path, "rb") as file:
            return file.read()
    except OSError:
        return b""


def _all_pids():
    return [int(pid) for pid in os.listdir("/proc") if pid.isdigit()]


def _parent(pid):
    stat = _read(f"/proc/{pid}/stat")
    # The name, in parentheses, may hold blanks: the fields after it count.
    return int(stat[stat.rfind(b")") + 2:].split()[1]) if stat else None


def _descendants(root):
    children = {}
    for pid in _all_pids():
        children.setdefault(_parent(pid), []).append(pid)
    found, todo = [], [root]
    while todo:
        pid = todo.pop()
        found.append(pid)
        todo.extend(children.get(pid, []))
    return found


def _marked(marker):
    return [pid for pid in _all_pids() if marker in _read(f"/proc/{pid}/environ").split(b"\0")]


def _state(path):
    """A process's or thread's state, CPU seconds and what it waits in, from /proc."""
    stat = _read(f"{path}/stat")
    fields = stat[stat.rfind(b")") + 2:].split()
    if not fields:
        return "gone"
    cpu = (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")
    wchan = _read(f"{path}/wchan").decode(errors="replace") or "-"
    return f"{fields[0].decode()} cpu {cpu:6.2f} s  {wchan:<24}"


def _describe(pid, windows_pid=None):
    """A process and each of its threads, as lines."""
    command = _read(f"/proc/{pid}/cmdline").replace(b"\0", b" ").decode(errors="replace").strip()
    windows = f" (Windows process {windows_pid:04x})" if windows_pid is not None else ""
    lines = [f"  {pid:>7} {_state(f'/proc/{pid}')} {command[:160]}{windows}"]
    try:
        tids = sorted(map(int, os.listdir(f"/proc/{pid}/task")))
    except OSError:
        tids = []
    for tid in tids:
        path = f"/proc/{pid}/task/{tid}"
        lines.append(f"      thread {tid:>7} {_state(path)} {_read(f'{path}/comm').decode(errors='replace').strip()}")
    return lines


def _run(argv, env=None):
    try:
        done = subprocess.run(argv, env=env, stdin=subprocess.DEVNULL, capture_output=True, timeout=TOOL_TIMEOUT)
        return done.stdout.decode(errors="replace") + done.stderr.decode(errors="replace")
    except subprocess.TimeoutExpired as stuck:
        return f"{argv[0]} gave no answer in {TOOL_TIMEOUT:.0f} s\n" + (stuck.stdout or b"").decode(errors="replace")
    except OSError as error:
        return f"{argv[0]}: {error}\n"


def _is_wine(pid):
    try:
        program = os.path.basename(os.readlink(f"/proc/{pid}/exe"))
    except OSError:
        return False
    return program.startswith("wine") and not program.startswith("wineserver")


def _windows_pid(pid):
    """The Windows process id of a Wine process, read from its first
    thread's TEB (found as the page whose NtTib.Self points at itself)
    without stopping it: None before Wine has set the thread up."""
    try:
        with open(f"/proc/{pid}/maps") as maps, open(f"/proc/{pid}/mem", "rb", buffering=0) as memory:
            for line in maps:
                fields = line.split()
                start, end = (int(bound, 16) for bound in fields[0].split("-"))
                if start >= TEB_AREA_END or not fields[1].startswith("rw"):
                    continue
                for page in range(start, end, 0x1000):
                    memory.seek(page)
                    teb = memory.read(TEB_PROCESS_ID + 8)
                    if len(teb) == TEB_PROCESS_ID + 8 and struct.unpack_from("<Q", teb, TEB_SELF)[0] == page:
                        return struct.unpack_from("<Q", teb, TEB_PROCESS_ID)[0]
    except OSError:
        pass
    return None


def _winedbg(wine, *arguments):
    env = {name: value for name, value in os.environ.items() if not name.startswith("WINE")}
    return _run([*wine, "winedbg", *arguments], env)


def _threads(info_thread):
    """Each Windows process's thread ids, from winedbg's `info thread`."""
    threads, process = {}, None
    for line in info_thread.splitlines():
        if re.match(r"^[0-9a-f]{8} ", line):
            process = int(line.split()[0], 16)
            threads[process] = []
        elif process is not None and re.match(r"^\t[0-9a-f]{8} ", line):
            threads[process].append(int(line.split()[0], 16))
    return threads


def _wine_backtraces(wine, windows_pids, folder):
    """winedbg's backtrace of every thread of the given Windows processes,
    attached to one at a time (the prefix's other processes, other tests'
    among them, are left alone), and its list of the prefix's processes."""
    processes = _winedbg(wine, "--command", "info process")
    threads = _threads(_winedbg(wine, "--command", "info thread"))
    script = os.path.join(folder, "winedbg-commands")
    sections = []
    for windows_pid in sorted(windows_pids):
        with open(script, "w") as commands:
            commands.write(f"attach 0x{windows_pid:x}\n")
            commands.writelines(f"bt 0x{tid:x}\n" for tid in threads.get(windows_pid, []))
            commands.write("detach\n")
        sections.append(f"--- winedbg, Windows process {windows_pid:04x}, threads "
                        f"{' '.join('%04x' % tid for tid in threads.get(windows_pid, []))}:\n"
                        + _winedbg(wine, "--file", "Z:" + script.replace("/", "\\")).rstrip())
    return processes.rstrip(), sections


def _wineservers(wine):
    prefix = f"WINEPREFIX={wine[1]}/prefix".encode() if wine else None
    return [pid for pid in _all_pids() if _read(f"/proc/{pid}/comm").startswith(b"wineserver")
            and (prefix is None or prefix in _read(f"/proc/{pid}/environ").split(b"\0"))]


def _terminal(pane_pid):
    """The pane's terminal settings, and every process that has it open: Wine's
    console reads keys from it raw, and a terminal left in another mode (Enter
    read as a line feed, keys echoed) is seen only here."""
    try:
        tty = os.readlink(f"/proc/{pane_pid}/fd/0")
    except (OSError, TypeError):
        return ["--- the pane's terminal: gone"]
    lines = [f"--- the pane's terminal {tty}:", _run(["stty", "-a", "-F", tty]).rstrip(), "  open in:"]
    for pid in _all_pids():
        try:
            fds = os.listdir(f"/proc/{pid}/fd")
        except OSError:
            continue
        if any(_readlink(f"/proc/{pid}/fd/{fd}") == tty for fd in fds):
            lines += _describe(pid)[:1]
    return lines


def _readlink(path):
    try:
        return os.readlink(path)
    except OSError:
        return None


def report(pane_pid, marker, wine, folder, why):
    """The whole picture of one start, as text; `why`: what was late."""
    pids = sorted(set(_descendants(pane_pid) if pane_pid else []) | set(_marked(marker)))
    windows_pids = {pid: _windows_pid(pid) for pid in pids if _is_wine(pid)}
    lines = [f"=== {why} (load {os.getloadavg()[0]:.1f}); the processes of its start on Linux (pid, state, CPU"
             " time, where it waits):"]
    for pid in pids:
        lines += _describe(pid, windows_pids.get(pid))
    lines += _terminal(pane_pid)
    lines.append("--- Wine's server for the prefix:")
    for pid in _wineservers(wine):
        lines += _describe(pid)
    if wine:
        processes, backtraces = _wine_backtraces(wine, set(filter(None, windows_pids.values())), folder)
        lines += ["--- winedbg, the prefix's processes:", processes, *backtraces]
    lines.append("=== end of the report")
    return "\n".join(lines)


class LateScreen:
    """Watches one start: once LATE_AFTER has passed with nothing shown,
    prints the report from a thread of its own, so the wait for the
    screen goes on meanwhile."""

    def __init__(self, pane_pid, marker, wine, folder):
        """`pane_pid`: gives the pane's process, `marker`: the environment
        entry (NAME=VALUE) that this start's processes have, `wine`:
        wine-run and its folder, `folder`: one for the report's own files."""
        self.started = time.monotonic()
        self.pane_pid = pane_pid
        self.marker = marker.encode()
        self.wine = wine
        self.folder = folder
        self.thread = None

    def note(self, shown):
        """Called at every look at the pane; `shown`: whether it has shown anything yet."""
        waited = time.monotonic() - self.started
        if shown or self.thread or waited < LATE_AFTER:
            return
        self.thread = threading.Thread(target=self._print, args=(waited,), daemon=True)
        self.thread.start()

    def _print(self, waited):
        why = f"first screen late: nothing shown after {waited:.0f} s, waiting goes on"
        print(report(self.pane_pid(), self.marker, self.wine, self.folder, why), flush=True)

    def timed_out(self, what):
        """Prints the report at once, for a later wait that has run out of time."""
        self.finish()
        print(report(self.pane_pid(), self.marker, self.wine, self.folder, f"timed out waiting for {what}"),
              flush=True)

    def finish(self):
        """Lets a report that is being written end, so that the test's output holds it."""
        if self.thread:
            self.thread.join(TOOL_TIMEOUT * 3)
