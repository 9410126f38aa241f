"""Runs a program in a tmux pane, for the Windows build under Wine: there,
Wine's console host draws the console on the terminal with escape sequences
of its own, so what can be checked is what the pane shows, not the bytes the
program wrote. The same methods as Terminal, on what the pane shows."""

import os
import re
import shlex
import subprocess
import termios
import time

from late_screen import MARKER, LateScreen
from texts import screen_matches

WIDTH, HEIGHT = 120, 40
TITLE_SEQUENCE = re.compile(rb"\x1b\]0;.*?\x07")
# Until the pane first shows anything, a wait is given this long instead of
# the terminal's timeout: Wine starting a program (its console host and
# services with it) on a loaded 2-core machine has taken well over 30 s
# before the first screen. The terminal's own timeout counts from that
# first screen on.
FIRST_SCREEN_TIMEOUT = 180.0


class TmuxTerminal:
    # Title and clear sequences reach the pane only as their effects.
    shows_control_sequences = False
    # Wine and its sound libraries write messages of their own on stderr, so
    # the program's stderr, which the commands it runs share, goes to a file.
    shows_stderr = False
    # Wine's console takes Ctrl+Z as a line-editing key, so the end of input
    # cannot be typed (a Windows console reads it as the end).
    can_end_input = False
    # The console shows each line as it is typed, until the screen is cleared.
    echoes_input = True

    def __init__(self, argv, cwd, env, folder, timeout=30.0, wine=None):
        self.timeout = timeout
        self.first_shown = None  # when the pane first showed anything
        self.status = None
        os.makedirs(folder)
        self.socket = os.path.join(folder, "tmux.socket")
        self.status_file = os.path.join(folder, "status")
        self.stderr_file = os.path.join(folder, "stderr")
        # The pane's shell reports the exit status through a file: the pane,
        # and tmux with it, is gone once the program has ended.
        command = (f"{shlex.join(argv)} 2>{shlex.quote(self.stderr_file)}; "
                   f"echo $? >{shlex.quote(self.status_file)}.new && "
                   f"mv {shlex.quote(self.status_file)}.new {shlex.quote(self.status_file)}")
        marker = f"{MARKER}={folder}"
        self.late = LateScreen(self._pane_pid, marker, wine, folder)
        self._tmux("new-session", "-d", "-s", "kestrova", "-x", str(WIDTH), "-y", str(HEIGHT), "-c", cwd,
                   command, env={**env, MARKER: folder})

    def _tmux(self, *args, env=None):
        return subprocess.run(["tmux", "-f", "/dev/null", "-S", self.socket, *args], env=env,
                              capture_output=True, check=True, timeout=10).stdout

    # --- reading -----------------------------------------------------------

    @staticmethod
    def visible(text):
        """What `text`, written to a fresh screen, leaves on the pane: no
        title sequence, CR LF as a line end, tabs as blanks, no blanks at line
        ends and no empty lines at the bottom, in the form screen() returns."""
        text = TITLE_SEQUENCE.sub(b"", text).replace(b"\r\n", b"\n").decode()
        rows = [row.expandtabs(8).rstrip(" ") for row in text.split("\n")]
        while rows and not rows[-1]:
            rows.pop()
        return "".join(row + "\n" for row in rows).encode()

    def screen(self):
        """The pane's rows, each followed by a line end, the empty rows at the bottom left out."""
        try:
            shown = self.visible(self._tmux("capture-pane", "-p", "-t", "kestrova"))
        except subprocess.CalledProcessError:  # the program ended and took the pane with it
            return b""
        if shown and self.first_shown is None:
            self.first_shown = time.monotonic()
        return shown

    def screen_in_colour(self):
        """The pane's rows with the colours of its text, as SGR sequences."""
        try:
            return self._tmux("capture-pane", "-e", "-p", "-t", "kestrova")
        except subprocess.CalledProcessError:
            return b""

    def screen_ends_with(self, suffix):
        """Whether the pane's last rows show `suffix`, which starts at a line start."""
        return self.screen().endswith(self.visible(suffix))

    def title(self):
        return self._tmux("display-message", "-p", "-t", "kestrova", "#{pane_title}").decode().rstrip("\n")

    def _pane_pid(self):
        try:
            return int(self._tmux("display-message", "-p", "-t", "kestrova", "#{pane_pid}"))
        except (subprocess.CalledProcessError, ValueError):
            return None

    def _waited_too_long(self, since):
        """Whether a wait that began at `since` has outlasted its time."""
        if self.first_shown is None:
            self.screen()  # notes the first screen, whatever the wait looks at
            self.late.note(self.first_shown is not None)
        now = time.monotonic()
        if self.first_shown is None:
            return now > since + max(self.timeout, FIRST_SCREEN_TIMEOUT)
        return now > max(since, self.first_shown) + self.timeout

    def wait_for(self, condition, what):
        since = time.monotonic()
        while not condition():
            # A start that failed (Wine could not start the program, say)
            # ends the pane before anything shows: nothing more will come.
            if self.first_shown is None and not self.running():
                raise AssertionError(f"the program ended (status {self.wait_exit()}) before showing anything, while"
                                     f" waiting for {what}\n--- stderr ---\n{self.stderr()}")
            if self._waited_too_long(since):
                self.late.timed_out(what)
                raise AssertionError(f"timed out waiting for {what}\n--- pane now ---\n"
                                     f"{self.screen().decode(errors='replace')}\n--- stderr ---\n{self.stderr()}")
            time.sleep(0.05)

    def expect_screen(self, expected, what="the screen"):
        """Waits until the pane shows exactly what `expected` leaves on a fresh screen."""
        try:
            self.wait_for(lambda: screen_matches(self.visible(expected), self.screen()), what)
        except AssertionError as error:
            raise AssertionError(f"{error}\n--- expected ---\n{self.visible(expected).decode()}") from None

    def settle(self, seconds=0.3):
        time.sleep(seconds)

    def stderr(self):
        try:
            with open(self.stderr_file, errors="replace") as stderr:
                return stderr.read()
        except FileNotFoundError:
            return ""

    # --- typing --------------------------------------------------------------

    @staticmethod
    def can_type(line):
        """A console line holds no CR: Enter ends the line there."""
        return b"\r" not in (line if isinstance(line, bytes) else line.encode())

    def _pane_tty(self):
        try:
            return self._tmux("display-message", "-p", "-t", "kestrova", "#{pane_tty}").decode().strip() or None
        except subprocess.CalledProcessError:
            return None

    def _console_reads_keys(self):
        """Whether Wine's console has taken the pane's terminal for its own:
        it sets it raw only when the program first asks for input, so the
        first screen shows while the terminal still cooks the keys itself.
        Typed then, Enter arrives as a line feed, which the console takes as
        Ctrl+J, not as the end of the line, and the line never ends ("2",
        then the console's "2^J"). True once the pane is gone: nothing waits."""
        tty = self._pane_tty()
        if tty is None:
            return True
        try:
            fd = os.open(tty, os.O_RDWR | os.O_NOCTTY)
        except OSError:
            return True
        try:
            return not termios.tcgetattr(fd)[3] & termios.ICANON
        except termios.error:
            return True
        finally:
            os.close(fd)

    def _type(self, *keys):
        """Sends `keys` to the pane as tmux's send-keys reads them, each time
        only once Wine's console reads the pane's keys itself."""
        self.wait_for(self._console_reads_keys, "Wine's console to read keys from the pane")
        self._tmux("send-keys", "-t", "kestrova", *keys)

    def send_keys(self, text):
        """Types `text` without pressing Enter."""
        if isinstance(text, bytes):
            text = text.decode()
        if text:
            self._type("-l", "--", text)

    def send_line(self, text):
        self.send_keys(text)
        self._type("Enter")

    def type_while_it_writes(self, line, keys):
        """Types `line` and Enter, then `keys` at once: Wine's console draws
        on the pane on its own, so the program's writes cannot be held; the
        keys come as soon after the line as the pane takes them."""
        self.send_line(line)
        self._type("-l", "--", keys)

    def send_interrupt(self):
        self._type("C-c")

    # --- ending --------------------------------------------------------------

    def running(self):
        """Whether the program has not ended yet."""
        return not os.path.exists(self.status_file)

    def wait_exit(self):
        """Waits for the program to end; its exit status as Wine passes it on (the low 8 bits)."""
        since = time.monotonic()
        while not self._waited_too_long(since):
            if os.path.exists(self.status_file):
                with open(self.status_file) as status:
                    self.status = int(status.read())
                return self.status
            time.sleep(0.05)
        raise AssertionError("the program did not end")

    def close(self):
        self.late.finish()
        try:
            self._tmux("kill-server")
        except subprocess.CalledProcessError:
            pass  # already gone with the program
