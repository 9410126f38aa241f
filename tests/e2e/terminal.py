"""Runs a program in a pseudo-terminal the way a user's console would, and
reads back what it wrote, screen by screen."""

import fcntl
import os
import pty
import re
import select
import signal
import struct
import termios
import time

from texts import (
    CLEAR, PROGRAM_TITLE_START, PROGRESS_TITLE_SEQUENCE_START, TASKBAR_START, TIMING_TITLE_SEQUENCE_START,
    UNDO_TITLE_SEQUENCE_START, WAITING_TITLE_SEQUENCE_START, screen_matches,
)

# The program's own sequences that a terminal takes in without showing them:
# the window title (the program's own, or the work it does first) and the
# taskbar progress. A phone's output holds none of these starts.
SEQUENCE_STARTS = (PROGRAM_TITLE_START, PROGRESS_TITLE_SEQUENCE_START, UNDO_TITLE_SEQUENCE_START,
                   TIMING_TITLE_SEQUENCE_START, WAITING_TITLE_SEQUENCE_START, TASKBAR_START)
SEQUENCE_END = b"\x07"
# A start with no end within this many bytes is no sequence of the program's.
LONGEST_SEQUENCE = 4096
# The number /proc/PID/syscall shows for write(), on this machine's kind.
WRITE_SYSCALL = {"x86_64": "1", "aarch64": "64", "i686": "4"}[os.uname().machine]
SEQUENCES = re.compile(b"(?:" + b"|".join(map(re.escape, SEQUENCE_STARTS)) + b")[^\x07]*\x07")


class Terminal:
    # Every byte the program writes arrives here, the title and clear
    # sequences included, and its stderr too; any line can be typed, Ctrl+D
    # included. The screens hold what a terminal shows: the program's title
    # and taskbar sequences are taken out of them and kept apart, in order.
    shows_control_sequences = True
    shows_stderr = True
    can_end_input = True
    # The typed keys are not echoed unless the terminal is made to (see
    # _exec_child).

    @staticmethod
    def can_type(line):
        return True

    def __init__(self, argv, cwd, env, timeout=10.0, echo=False, columns=None):
        """`echo`: the terminal shows each key typed, as a user's does, until
        the program turns that off. `columns`: the terminal's width (25 rows);
        none by default, which the program takes as 80."""
        self.timeout = timeout
        self.echoes_input = echo
        # Grown in place and searched for clears only where it grew: a
        # compile may write tens of megabytes, in reads of at most 4 KiB
        # (the pseudo-terminal's buffer).
        self.raw = bytearray()
        self.output = bytearray()  # what was shown
        self.held = b""  # the start of a sequence cut off by the last read
        self.titles = []  # each title the program set, in order
        self.taskbar = []  # each taskbar progress, as "1;PERCENT", "3;0" or "0"
        self.screen_start = 0
        self.status = None
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            self._exec_child(argv, cwd, env, echo, columns)

    @staticmethod
    def _exec_child(argv, cwd, env, echo, columns):
        try:
            # Bytes in and out exactly as sent and written: no echo of the
            # typed keys (unless asked for), no CR added to line ends, no CR
            # turned into LF.
            attrs = termios.tcgetattr(0)
            attrs[0] &= ~termios.ICRNL
            attrs[1] &= ~termios.OPOST
            if not echo:
                attrs[3] &= ~termios.ECHO
            termios.tcsetattr(0, termios.TCSANOW, attrs)
            if columns:
                fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", 25, columns, 0, 0))
            os.chdir(cwd)
            os.execve(argv[0], argv, env)
        finally:
            os._exit(127)

    # --- reading -----------------------------------------------------------

    def _read_some(self, wait):
        ready, _, _ = select.select([self.fd], [], [], wait)
        if not ready:
            return False
        try:
            chunk = os.read(self.fd, 65536)
        except OSError:  # EIO: the program has ended and closed the terminal
            chunk = b""
        if not chunk:
            self.output += self.held
            self.held = b""
            return None
        self.raw += chunk
        search_from = max(self.screen_start, len(self.output) - len(CLEAR) + 1)
        self.output += self._take_sequences(self.held + chunk)
        clear = self.output.rfind(CLEAR, search_from)
        if clear >= 0:
            self.screen_start = clear + len(CLEAR)
        return True

    def _take_sequences(self, data):
        """`data` without the program's sequences, which are kept apart; the
        start of one that has not fully arrived is held for the next read."""
        shown = bytearray()
        at = 0
        while (start := data.find(b"\x1b]", at)) >= 0:
            shown += data[at:start]
            rest = data[start:start + LONGEST_SEQUENCE]
            end = rest.find(SEQUENCE_END)
            if any(rest.startswith(kind) for kind in SEQUENCE_STARTS) and end >= 0:
                self._keep(rest[:end])
                at = start + end + 1
            elif len(rest) < LONGEST_SEQUENCE and any(kind.startswith(rest[:len(kind)]) for kind in SEQUENCE_STARTS):
                self.held = data[start:]
                return bytes(shown)
            else:
                shown += data[start:start + 2]
                at = start + 2
        self.held = b""
        shown += data[at:]
        return bytes(shown)

    def _keep(self, sequence):
        if sequence.startswith(TASKBAR_START):
            self.taskbar.append(sequence[len(TASKBAR_START):].decode())
        else:
            self.titles.append(sequence[len(b"\x1b]0;"):].decode())

    @property
    def transcript(self):
        """Every byte written so far, the sequences too."""
        return bytes(self.raw)

    def screens(self):
        """What was shown, cut where the screen was cleared."""
        return bytes(self.output).split(CLEAR)

    def title(self):
        """The title the program set last, if any."""
        return self.titles[-1] if self.titles else None

    @staticmethod
    def visible(text):
        """What `text` shows: without the program's sequences."""
        return SEQUENCES.sub(b"", text)

    def screen(self):
        with memoryview(self.output) as output:
            return bytes(output[self.screen_start:])

    def screen_in_colour(self):
        """The screen with the program's colour sequences, which it keeps."""
        return self.screen()

    def screen_ends_with(self, suffix):
        """Whether the screen ends with `suffix`, without copying the screen."""
        return len(self.output) - self.screen_start >= len(suffix) and self.output.endswith(suffix)

    def wait_for(self, condition, what):
        deadline = time.monotonic() + self.timeout
        while not condition():
            remaining = deadline - time.monotonic()
            if remaining <= 0 or self._read_some(min(remaining, 0.2)) is None and not condition():
                raise AssertionError(
                    f"timed out waiting for {what}\n--- end of the screen now ---\n"
                    f"{self.screen()[-4000:].decode(errors='replace')}"
                    f"\n--- last 2000 bytes ---\n{bytes(self.raw[-2000:])!r}"
                )

    def expect_screen(self, expected, what="the screen"):
        """Waits until the current screen holds exactly `expected`."""
        expected = self.visible(expected)
        try:
            self.wait_for(lambda: screen_matches(expected, self.screen()), what)
        except AssertionError as error:
            raise AssertionError(f"{error}\n--- expected ---\n{expected.decode(errors='replace')}") from None

    def settle(self, seconds=0.3):
        """Reads whatever arrives for a short while (for checking that nothing more does)."""
        deadline = time.monotonic() + seconds
        while (remaining := deadline - time.monotonic()) > 0:
            if self._read_some(remaining) is None:
                break

    # --- typing --------------------------------------------------------------

    def send_keys(self, text):
        """Types `text` without pressing Enter."""
        if isinstance(text, str):
            text = text.encode()
        os.write(self.fd, text)

    def send_line(self, text):
        if isinstance(text, str):
            text = text.encode()
        os.write(self.fd, text + b"\n")

    def type_while_it_writes(self, line, keys):
        """Types `line` and Enter, then `keys` while the program is inside
        the write that comes next: the terminal holds the program's output
        (Ctrl+S, as a user's does) until the keys are typed, so they reach
        the terminal between that write's start and the program's next
        step, however fast the program is."""
        os.write(self.fd, b"\x13")  # Ctrl+S: writes wait
        try:
            self.send_line(line)
            self.wait_for(self._held_in_a_write, f"the program held writing, after {line!r}")
            self.send_keys(keys)
        finally:
            os.write(self.fd, b"\x11")  # Ctrl+Q: what was held goes out

    def _held_in_a_write(self):
        """Whether the program waits inside write(): its system call now."""
        try:
            with open(f"/proc/{self.pid}/syscall") as syscall:
                return syscall.read().split()[0] == WRITE_SYSCALL
        except OSError:
            return False

    def echoes(self):
        """Whether the terminal shows the keys typed now, as the program left it."""
        return bool(termios.tcgetattr(self.fd)[3] & termios.ECHO)

    def send_end_of_input(self):
        os.write(self.fd, b"\x04")  # Ctrl+D at the start of a line

    def send_interrupt(self):
        os.write(self.fd, b"\x03")  # Ctrl+C

    # --- ending --------------------------------------------------------------

    def running(self):
        """Whether the program has not ended yet."""
        if self.status is None:
            pid, status = os.waitpid(self.pid, os.WNOHANG)
            if pid:
                self.status = os.waitstatus_to_exitcode(status)
        return self.status is None

    def wait_exit(self):
        """Waits for the program to end; its exit status, or -signal."""
        deadline = time.monotonic() + self.timeout
        while time.monotonic() < deadline:
            self._read_some(0.05)
            pid, status = os.waitpid(self.pid, os.WNOHANG)
            if pid:
                self.status = os.waitstatus_to_exitcode(status)
                return self.status
        raise AssertionError("the program did not end")

    def close(self):
        if self.status is None:
            try:
                os.kill(self.pid, signal.SIGKILL)
                os.waitpid(self.pid, 0)
            except OSError:
                pass
        os.close(self.fd)
