"""A scratch world for one run of Kestrova: an empty working directory, a
stand-in adb on PATH that records its calls, and a HOME whose ALSA default
device writes the sound to a file instead of a speaker.

The Windows build runs under Wine (through cmake/wine-run), in a tmux pane
instead of a pseudo-terminal; what differs between the two systems is kept
here, so the scenarios read the same for both."""

import os
import shutil
import signal
import subprocess
import tempfile
import time

from checks import check, check_equal
from phone import Phone, UnknownSetting
from terminal import Terminal
from texts import ADB_MISSING, ADB_MISSING_HERE, CLEAR, COMPILE_ADB_MISSING, COMPILE_ADB_MISSING_HERE
from tmux_terminal import FIRST_SCREEN_TIMEOUT, TmuxTerminal

TONE_BYTES = 44100 // 2 * 2 * 2  # the fixture tone: 0.5 s of 16-bit stereo
SANITIZER_OPTIONS = ("ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS", "TSAN_OPTIONS")
# How long a sound is given to be heard: to play, and to stay unheard.
SOUND_TIMEOUT = 5.0
# Wine's first sound in a prefix has GStreamer find its plugins and open
# the device: on a loaded machine that has taken longer than the above.
# Waiting ends as soon as the sound is heard.
WINE_SOUND_TIMEOUT = 30.0

ASOUNDRC = """pcm.!default {{
  type file
  slave.pcm "null"
  file "{played}"
  format "raw"
}}
"""


class Passed(bytes):
    """Bytes the phone printed, which reach the program's output unchanged,
    among the program's own text."""


def windows_path(path):
    """A host path as Windows programs under Wine name it: the host's / is drive Z:."""
    return "Z:" + path.replace("/", "\\")


class Workspace:
    def __init__(self, kestrova, adb_dir, tone, wine=None):
        self.kestrova = kestrova
        self.adb_dir = adb_dir
        self.tone = tone
        self.wine = wine  # wine-run and its folder, for the Windows build
        self.root = tempfile.mkdtemp(prefix="kestrova-e2e-")
        self.work, self.record, self.home, self.empty_bin, self.steps = (
            os.path.join(self.root, name) for name in ("work", "record", "home", "empty-bin", "steps")
        )
        for folder in (self.work, self.record, self.home, self.empty_bin, self.steps):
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
        # A sanitizer build reads its settings from these; the tests' own
        # settings reach it through this environment built from scratch.
        self.env.update({name: os.environ[name] for name in SANITIZER_OPTIONS if name in os.environ})
        if wine:
            # Windows programs are found on WINEPATH; PATH is for Wine itself.
            self.env.update(PATH="/usr/bin:/bin", WINEPATH=windows_path(adb_dir))
        self.terminals = []

    def argv(self):
        return [*(self.wine or []), self.kestrova]

    def start(self, *phones, **env):
        """Starts Kestrova with the stand-in adb as the Phone descriptions
        say (the later one's settings where two set one); keyword arguments
        add to or override its environment."""
        return self.start_command(self.argv(), *phones, **env)

    def start_echoing(self, *phones, **env):
        """As start, in a terminal that shows the keys typed, as a user's
        console does (Wine's console always does)."""
        return self.start_command(self.argv(), *phones, echo=True, **env)

    def start_command(self, argv, *phones, echo=False, **env):
        """Starts a command line in Kestrova's place: in a terminal of the same
        kind, in the working directory, with the same environment."""
        env = self.environment(phones, env)
        if self.wine:
            folder = os.path.join(self.root, f"pane-{len(self.terminals)}")
            terminal = TmuxTerminal(argv, self.work, env, folder, wine=self.wine)
        else:
            terminal = Terminal(argv, self.work, env, echo=echo)
        self.terminals.append(terminal)
        return terminal

    def environment(self, phones, env):
        """The workspace's environment with the stand-in's settings of
        `phones` and the variables `env`, which may not hold the stand-in's:
        those come only from a Phone, which knows them all."""
        by_hand = sorted(name for name in env if name.startswith("FAKE_ADB_"))
        if by_hand:
            raise UnknownSetting(f"the stand-in's settings by hand, past a Phone: {', '.join(by_hand)}")
        phone = Phone()
        for one in phones:
            phone |= one
        return {**self.env, **phone.stand_in_env(), **env}

    def stand_in_refusals(self):
        """The stand-in adb's words for each setting it refused (it also
        failed the call that had it): a setting it does not have."""
        try:
            with open(os.path.join(self.record, "refused.txt")) as refused:
                return refused.read().splitlines()
        except FileNotFoundError:
            return []

    def forget_refusals(self):
        os.remove(os.path.join(self.record, "refused.txt"))

    def without_adb(self):
        return {"WINEPATH": windows_path(self.empty_bin)} if self.wine else {"PATH": self.empty_bin}

    # --- what differs between the systems --------------------------------------

    def run_piped(self, input_bytes, phone=Phone()):
        """Runs Kestrova with its input and output redirected, as from a
        script; under Wine, with the time Wine may take to start it."""
        return subprocess.run(self.argv(), cwd=self.work, env=self.environment([phone], {}), input=input_bytes,
                              capture_output=True,
                              timeout=60 + (FIRST_SCREEN_TIMEOUT if self.wine else 0))

    def piped_output(self, screens):
        """The output of run_piped that shows these screens, each the
        program's text or a list of parts, some of them Passed. Windows
        writes text files with CRLF line ends (what the phone printed passes
        unchanged); there "cls" writes nothing into a pipe under Wine (a real
        Windows writes a form feed)."""

        def written(part):
            return part.replace(b"\n", b"\r\n") if self.wine and not isinstance(part, Passed) else part

        screens = [b"".join(map(written, screen if isinstance(screen, list) else [screen])) for screen in screens]
        return b"".join(screens) if self.wine else CLEAR.join(screens)

    def adb_missing_lines(self):
        """What the program says when the interpreter finds no adb, started
        outside the temp folder: Linux names the Platform-Tools and PATH,
        Windows the zip (cmd.exe looks in the working folder first)."""
        return ADB_MISSING_HERE if self.wine else ADB_MISSING

    def compile_adb_missing_lines(self):
        """The same on a compile's result: the cause first, that nothing was compiled, then the step."""
        return COMPILE_ADB_MISSING_HERE if self.wine else COMPILE_ADB_MISSING

    def console_passes_any_byte(self):
        """Whether every byte written reaches the terminal unchanged. A
        Windows console takes text, not bytes (kestrova.exe writes UTF-8
        through WriteConsoleW): NUL and bytes that are not UTF-8 cannot
        arrive as they were."""
        return not self.wine

    def peak_memory_kib(self, term):
        """The most memory the program has held at once (VmHWM). Under Wine,
        kestrova.exe is a Linux process of its own: the one started with
        this workspace's environment."""
        pid = self._wine_program_pid() if self.wine else term.pid
        with open(f"/proc/{pid}/status") as status:
            return next(int(line.split()[1]) for line in status if line.startswith("VmHWM:"))

    def _wine_program_pid(self):
        program = os.path.basename(self.kestrova).encode()
        mark = f"FAKE_ADB_RECORD={self.record}".encode()
        found = []
        for pid in filter(str.isdigit, os.listdir("/proc")):
            try:
                with open(f"/proc/{pid}/cmdline", "rb") as cmdline, open(f"/proc/{pid}/environ", "rb") as environ:
                    # Wine gives the program's Windows path as its first argument.
                    if cmdline.read().split(b"\0")[0].endswith(program) and mark in environ.read().split(b"\0"):
                        found.append(int(pid))
            except OSError:
                continue  # gone meanwhile, or not ours to read
        if len(found) != 1:
            raise AssertionError(f"{len(found)} processes of {program.decode()} in this workspace")
        return found[0]

    def can_end_console_input(self):
        return (TmuxTerminal if self.wine else Terminal).can_end_input

    def folder_in_the_way(self):
        """The system's reason when a file to be written is a folder: on
        Windows the system's own message, not msvcrt's English one."""
        return "Access denied." if self.wine else "Is a directory"

    def window_of_its_own(self):
        """Whether the program has its console to itself, as when a user
        starts it by a double click on Windows: under Wine, started
        straight in the pane, it does."""
        return bool(self.wine)

    def interrupt_status(self):
        """The exit status after Ctrl+C, or None where it tells nothing: Wine's
        console ends the program with 0 (Windows with 0xC000013A)."""
        return None if self.wine else -signal.SIGINT

    def played_tone(self):
        """Whether the fixture tone reached the sound device, whole. What
        Wine writes to the device is its mixer's output, not the tone's bytes
        (on this device we only ever found silence there), so under Wine the
        device being opened and written to is what can be seen."""
        if self.wine:
            return self.played_bytes(expect=1, timeout=WINE_SOUND_TIMEOUT) > 0
        return self.played_bytes(expect=TONE_BYTES) == TONE_BYTES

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

    # --- the stand-in adb's output --------------------------------------------

    def stepped(self):
        """A stand-in whose output is let through one write at a time."""
        return Phone(step_dir=self.steps)

    def let_through(self, write):
        """Lets the stand-in make its write number `write` (from 2)."""
        open(os.path.join(self.steps, str(write)), "wb").close()

    def output_file(self, data, name="phone-output.bin"):
        """A stand-in that writes `data` after the first app's line."""
        path = os.path.join(self.root, name)
        with open(path, "wb") as file:
            file.write(data)
        return Phone(output_file=path)

    def stand_in(self):
        """The command line that runs the stand-in adb itself."""
        return [*(self.wine or []), os.path.join(self.adb_dir, "adb.exe" if self.wine else "adb")]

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

    def played_bytes(self, expect, timeout=SOUND_TIMEOUT):
        """Bytes of audio played, once `expect` (a count) is reached or time is up."""
        deadline = time.monotonic() + timeout
        while True:
            size = os.path.getsize(self.played) if os.path.exists(self.played) else 0
            if size >= expect or time.monotonic() > deadline:
                return size
            time.sleep(0.05)

    def check_nothing_played(self, what, *terms):
        """Checks that no sound is heard while the programs in `terms` live on
        for as long as a sound is given to play: one that ended meanwhile
        would have taken its sound with it."""
        check_equal(self.played_bytes(expect=1), 0, f"audio played {what}")
        for term in terms:
            check(term.running(), f"the program lived while a sound {what} could be heard")

    def forget_played(self):
        os.remove(self.played)  # each sound rewrites the file from the start

    def close(self):
        for terminal in self.terminals:
            terminal.close()
        shutil.rmtree(self.root, ignore_errors=True)
