"""Runs a program in a pseudo-terminal the way a user's console would, and
reads back what it wrote, screen by screen."""

import os
import pty
import select
import signal
import termios
import time

from texts import CLEAR


class Terminal:
    # Every byte the program writes arrives here, the title and clear
    # sequences included, and its stderr too; any line can be typed, Ctrl+D
    # included.
    shows_control_sequences = True
    shows_stderr = True
    can_end_input = True

    @staticmethod
    def can_type(line):
        return True

    def __init__(self, argv, cwd, env, timeout=10.0):
        self.timeout = timeout
        # Grown in place and searched for clears only where it grew: a
        # compile may write tens of megabytes, in reads of at most 4 KiB
        # (the pseudo-terminal's buffer).
        self.output = bytearray()
        self.screen_start = 0
        self.status = None
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            self._exec_child(argv, cwd, env)

    @staticmethod
    def _exec_child(argv, cwd, env):
        try:
            # Bytes in and out exactly as sent and written: no echo of the
            # typed keys, no CR added to line ends, no CR turned into LF.
            attrs = termios.tcgetattr(0)
            attrs[0] &= ~termios.ICRNL
            attrs[1] &= ~termios.OPOST
            attrs[3] &= ~termios.ECHO
            termios.tcsetattr(0, termios.TCSANOW, attrs)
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
            return None
        search_from = max(self.screen_start, len(self.output) - len(CLEAR) + 1)
        self.output += chunk
        clear = self.output.rfind(CLEAR, search_from)
        if clear >= 0:
            self.screen_start = clear + len(CLEAR)
        return True

    @property
    def transcript(self):
        """Every byte written so far."""
        return bytes(self.output)

    def screens(self):
        """Everything written, cut where the screen was cleared."""
        return self.transcript.split(CLEAR)

    def screen(self):
        with memoryview(self.output) as output:
            return bytes(output[self.screen_start:])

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
                    f"\n--- last 2000 bytes ---\n{bytes(self.output[-2000:])!r}"
                )

    def expect_screen(self, expected, what="the screen"):
        """Waits until the current screen holds exactly `expected`."""
        try:
            self.wait_for(lambda: self.screen() == expected, what)
        except AssertionError as error:
            raise AssertionError(f"{error}\n--- expected ---\n{expected.decode(errors='replace')}") from None

    def settle(self, seconds=0.3):
        """Reads whatever arrives for a short while (for checking that nothing more does)."""
        deadline = time.monotonic() + seconds
        while (remaining := deadline - time.monotonic()) > 0:
            if self._read_some(remaining) is None:
                break

    # --- typing --------------------------------------------------------------

    def send_line(self, text):
        if isinstance(text, str):
            text = text.encode()
        os.write(self.fd, text + b"\n")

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
