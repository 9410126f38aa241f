"""Kestrova with its console as two pipes instead of a terminal: for input
no terminal passes on unchanged (NUL bytes, lines of megabytes, a lone CR)
and for long runs watched from outside through /proc."""

import os
import subprocess
import threading
import time

MENU_END = b"( 1 / 2 / 3 / 4 / 5 )\n"


class PipedRun:
    def __init__(self, ws, argv=None, keep_output=True, timeout=60.0, **env):
        self.timeout = timeout
        self.output = bytearray()
        self.menus = 0
        self.status = None
        self._changed = threading.Condition()
        # stderr joins stdout: a library's or a sanitizer's complaint then
        # shows up as a wrong screen.
        self.proc = subprocess.Popen(
            argv or [ws.kestrova], cwd=ws.work, env={**ws.env, **env}, stdin=subprocess.PIPE,
            stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
        )
        self._keep_output = keep_output
        self._reader = threading.Thread(target=self._read_all, daemon=True)
        self._reader.start()

    def _read_all(self):
        tail = b""
        while chunk := self.proc.stdout.read1(1 << 20):
            with self._changed:
                if self._keep_output:
                    self.output += chunk
                self.menus += (tail + chunk).count(MENU_END)
                tail = (tail + chunk)[-(len(MENU_END) - 1):]
                self._changed.notify_all()
        with self._changed:
            self._changed.notify_all()

    # --- input --------------------------------------------------------------

    def send(self, data):
        self.proc.stdin.write(data)
        self.proc.stdin.flush()

    def send_in_background(self, data):
        """For input larger than a pipe holds while nobody reads the output."""
        writer = threading.Thread(target=self.send, args=(data,), daemon=True)
        writer.start()
        return writer

    def end_input(self):
        self.proc.stdin.close()

    # --- output -------------------------------------------------------------

    def wait_until(self, condition, what):
        deadline = time.monotonic() + self.timeout
        with self._changed:
            while not condition():
                remaining = deadline - time.monotonic()
                if remaining <= 0 or (self.proc.poll() is not None and not self._reader.is_alive()):
                    raise AssertionError(f"gave up waiting for {what}\n"
                                         f"--- last output ---\n{bytes(self.output[-1500:])!r}")
                self._changed.wait(min(remaining, 0.5))

    def wait_for_menus(self, count):
        self.wait_until(lambda: self.menus >= count, f"menu number {count} ({self.menus} drawn)")

    # --- the process, seen from outside ---------------------------------------

    def threads(self):
        return len(os.listdir(f"/proc/{self.proc.pid}/task"))

    def open_files(self):
        return len(os.listdir(f"/proc/{self.proc.pid}/fd"))

    def _status_kib(self, field):
        with open(f"/proc/{self.proc.pid}/status") as status:
            for line in status:
                if line.startswith(field + ":"):
                    return int(line.split()[1])
        raise AssertionError(f"no {field}")

    def resident_kib(self):
        return self._status_kib("VmRSS")

    def peak_resident_kib(self):
        """The most memory resident at any time since the program started."""
        return self._status_kib("VmHWM")

    def threads_once_sounds_end(self, expected=1):
        """Notification threads outlive their compile: waits, within a
        generous bound, for them to end."""
        deadline = time.monotonic() + 60
        while self.threads() > expected and time.monotonic() < deadline:
            time.sleep(0.02)
        return self.threads()

    # --- ending -------------------------------------------------------------

    def wait_exit(self):
        """Waits for the program to end; its exit status (or -signal)."""
        try:
            self.status = self.proc.wait(self.timeout)
        except subprocess.TimeoutExpired:
            raise AssertionError("the program did not end") from None
        self._reader.join(self.timeout)
        return self.status

    def close(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()
