"""A scratch world for one run of Kestrova: an empty working directory, a
stand-in adb on PATH that records its calls, and a HOME whose ALSA default
device writes the sound to a file instead of a speaker."""

import os
import shutil
import tempfile
import time

from terminal import Terminal

ASOUNDRC = """pcm.!default {{
  type file
  slave.pcm "null"
  file "{played}"
  format "raw"
}}
"""


class Workspace:
    def __init__(self, kestrova, adb_dir, tone):
        self.kestrova = kestrova
        self.tone = tone
        self.root = tempfile.mkdtemp(prefix="kestrova-e2e-")
        self.work, self.record, self.home, self.empty_bin = (
            os.path.join(self.root, name) for name in ("work", "record", "home", "empty-bin")
        )
        for folder in (self.work, self.record, self.home, self.empty_bin):
            os.mkdir(folder)
        self.played = os.path.join(self.home, "played.raw")
        with open(os.path.join(self.home, ".asoundrc"), "w") as asoundrc:
            asoundrc.write(ASOUNDRC.format(played=self.played))
        self.env = {
            "PATH": f"{adb_dir}:/usr/bin:/bin",
            "HOME": self.home,
            "LANG": "C.UTF-8",
            "TERM": "xterm",
            "FAKE_ADB_RECORD": self.record,
        }
        self.terminals = []

    def start(self, **env):
        """Starts Kestrova; keyword arguments add to or override its environment."""
        terminal = Terminal([self.kestrova], self.work, {**self.env, **env})
        self.terminals.append(terminal)
        return terminal

    def without_adb(self):
        return {"PATH": self.empty_bin}

    # --- the working directory ------------------------------------------------

    def path(self, name):
        return os.path.join(self.work, name)

    def read(self, name):
        try:
            with open(self.path(name), "rb") as file:
                return file.read()
        except FileNotFoundError:
            return None

    def write(self, name, data):
        with open(self.path(name), "wb") as file:
            file.write(data)

    def remove(self, name):
        if os.path.isfile(self.path(name)):
            os.remove(self.path(name))

    def add_sound_file(self):
        shutil.copy(self.tone, self.path("NotificationSound.mp3"))

    # --- what the stand-in adb saw --------------------------------------------

    def adb_calls(self):
        try:
            with open(os.path.join(self.record, "calls.txt")) as calls:
                return calls.read().splitlines()
        except FileNotFoundError:
            return []

    def adb_stdin(self):
        with open(os.path.join(self.record, "shell-stdin.bin"), "rb") as stdin:
            return stdin.read()

    # --- what was heard ----------------------------------------------------------

    def played_bytes(self, expect, timeout=5.0):
        """Bytes of audio played, once `expect` (a count) is reached or time is up."""
        deadline = time.monotonic() + timeout
        while True:
            size = os.path.getsize(self.played) if os.path.exists(self.played) else 0
            if size >= expect or time.monotonic() > deadline:
                return size
            time.sleep(0.05)

    def forget_played(self):
        os.remove(self.played)  # each sound rewrites the file from the start

    def close(self):
        for terminal in self.terminals:
            terminal.close()
        shutil.rmtree(self.root, ignore_errors=True)
